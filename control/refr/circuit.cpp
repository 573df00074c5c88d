/*
 * Decides and carries out what one refrigeration circuit does: cool, idle, pump out, defrost,
 * equalize, drip, shut down or follow a manual override. Circuit_own_io_step reads the
 * dual-temperature input once and runs two steps in a fixed order. The state step measures,
 * applies the starting events and the status handler, and stores the resulting status. The outputs
 * step reads that status back and drives solenoid, valves, defrost outputs and fans. Flags and
 * countdowns per circuit carry the rest from pass to pass. Both steps work on the current suction
 * group and circuit, which must be set beforehand.
 */
#include "control/refr/circuit.h"

#include <cstring>
#include <initializer_list>

#include "control/refr/circuit_alarms.h"
#include "control/refr/circuit_nodes.h"
#include "control/refr/cond_io.h"
#include "control/refr/defrost.h"
#include "control/refr/eepr.h"
#include "control/common/outputs.h"
#include "control/common/pointio.h"
#include "control/refr/refr_state.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"
#include "kernel/countdown.h"

// Number of the scheduled defrost already taken up, or 0. It stays set for as long as that defrost
// is due, so one that terminates early is not started a second time.
uint8_t defrost_number[REFR_SCTN_GRPS][REFR_CIRCUITS];
// One-shot flag: set when a defrost or its pump-out starts, cleared once the outputs step has
// dealt with the fans for that start.
uint8_t check_fan_in_defrost[REFR_SCTN_GRPS][REFR_CIRCUITS];
// While set, the outputs step leaves the fans to Fan_delay_step instead of switching them on
// directly.
uint8_t take_care_of_fans[REFR_SCTN_GRPS][REFR_CIRCUITS];
// Armed at the end of drip when the fans are still off; disarmed when they are seen running or
// have been forced on.
uint8_t failsafe_fans_start[REFR_SCTN_GRPS][REFR_CIRCUITS];
uint8_t eepr_dlys_added[REFR_SCTN_GRPS][REFR_CIRCUITS];
uint16_t eepr_close_dly[REFR_SCTN_GRPS][REFR_CIRCUITS];
// Wanted state of each case's own defrost output, written out during a defrost and cleared when
// the main defrost output goes off.
uint8_t term_relay[REFR_SCTN_GRPS][REFR_CIRCUITS][REFR_CASES];
// Used here as a flag per rack: it is set to 1 when a hot-gas defrost output comes on, not counted
// up.
uint8_t number_of_hot_gas_defrosts[REFR_RACKS];
uint8_t case_sensor = 0;

namespace {
// Temperatures a control value is compared with are searched from these.
constexpr float LOWEST_START = 800.0f;
constexpr float HIGHEST_START = -800.0f;
// The thermostat range of a valve-controlled circuit.
constexpr float VALVE_CONTROL_RANGE = 0.5f;
// Control methods (rfct_temp_cntl_method) below the single-sensor ones.
enum CONTROL_METHOD : int32_t { CM_LOWEST = 0, CM_HIGHEST = 1, CM_AVERAGE = 2, CM_SINGLE = 3 };
// A drip interval of 0 is rewritten as this many seconds at each defrost end.
constexpr int32_t DRIP_DEFAULT_SECONDS = 60;
// The defrost-alarm delay after drip when almr_defrost_delay is 0.
constexpr uint16_t DEFROST_ALARM_MIN_SECONDS = 10;

// Tested first by the public steps, because the flag arrays and countdown rows are indexed from
// the current position.
bool Circuit_position_valid()
{
    return suction_group >= 1 && suction_group <= REFR_SCTN_GRPS && circuit >= 1 &&
           circuit <= REFR_CIRCUITS;
}

// Limits instead of wrapping: 1100 minutes are 66000 seconds and are held as 65534, where plain
// truncation would leave 464.
uint16_t Seconds16(int32_t s)
{
    // 0xFFFF would read as stopped.
    return static_cast<uint16_t>(s < 0 ? 0 : (s > 0xFFFE ? 0xFFFE : s));
}

// A byte parameter of the current circuit, written only when it changes.
void Put_circuit_byte(int32_t pnum, uint8_t stored, int32_t value)
{
    if (stored != value)
        Db_putval(value, pnum, suction_group, circuit);
}

void Put_status(int32_t status)
{
    Put_circuit_byte(rfct_algo_status, pv::rfct_algo_status(Sg(), Ct()), status);
}

// A zero drip interval is written as 60 s at every defrost end.
void Drip_interval_fix()
{
    if (pv::rfct_defr_dripdown_interval(Sg(), Ct()) == 0)
        Db_putval(DRIP_DEFAULT_SECONDS, rfct_defr_dripdown_interval, suction_group, circuit);
}

// With a configured delay of 0, the countdown is loaded with 0 and the next housekeeping stops it,
// unless at_least_ten asks for the ten-second minimum.
void Load_defrost_alarm_delay(bool at_least_ten)
{
    int32_t s = static_cast<int32_t>(pv::almr_defrost_delay(Sg(), Ct())) * 60;
    if (s == 0 && at_least_ten)
        s = DEFROST_ALARM_MIN_SECONDS;
    *Circuit_countdown(CTT_DEFROST_ALARM) = Seconds16(s);
}

// The end of a scheduled or manual defrost: equalizing, or drip.
int32_t End_of_defrost()
{
    const int32_t sg = Sg(), ct = Ct();
    // Where equalizing is enabled it comes before drip, and the drip interval is then checked when
    // equalizing ends.
    if (pv::rfct_equalize_enabl(sg, ct)) {
        *Circuit_countdown(CTT_EQUALIZE) = Seconds16(pv::rfct_defr_equalize_interval(sg, ct) * 60);
        return CIRC_EQUALIZE;
    }
    Drip_interval_fix();
    Load_defrost_alarm_delay(false);
    return CIRC_DRIP_DOWN;
}

bool Termination_says_stop()
{
    // A defrost that terminates by time never stops here; it ends with its schedule or with the
    // manual countdown.
    return pv::rfct_defr_term_type(Sg(), Ct()) != DEFR_TERM_TIME &&
           Defrost_continue() == 0;
}

// Thermostat settings of the circuit.
struct THERMOSTAT {
    float value;     // control value
    float target;
    float range;
    bool solenoid;   // the solenoid output is assigned
};

// Status 2 ends: drip done.
int32_t End_of_drip(const THERMOSTAT& th)
{
    const int32_t sg = Sg(), ct = Ct();
    Timer16_stop(Circuit_countdown(CTT_DRIP));
    int32_t status = CIRC_THERMOSTAT_CUTOUT;
    // A valve-controlled circuit resumes cooling at once, while one with a solenoid does so only
    // if it is already warm enough. Otherwise it waits in cut-out for the thermostat.
    if (pv::rfct_temp_cntl_enabl(sg, ct) == TEMP_CNTL_EEPR_VALVE ||
        (th.solenoid && th.value >= th.target + th.range))
        status = CIRC_THERMOSTAT_CUTIN;
    Load_defrost_alarm_delay(true);
    *Circuit_countdown(CTT_POST_DEFROST) = Seconds16(pv::rfsg_post_defrost_delay(sg) * 60);
    if (pv::rfct_defr_skip_enable(sg, ct))
        Db_putval(pv::syst_current_tot_sec(), rfct_defr_time_completed, suction_group, circuit);
    const int32_t fans = pv::rfct_fan_cntl(sg, ct);
    // Arms the forced fan start only where it can be needed: the fans wait on a delay after
    // defrost, have no start time of their own, and are now off without an override.
    if (pv::rfct_fan_control_enable(sg, ct) && pv::rfct_defr_fan_delay_cntl(sg, ct) &&
        !pv::rfct_defr_strt_fan_ontime(sg, ct) && Digi_value(fans) == 0 && Digi_override(fans) == 0) {
        *Circuit_countdown(CTT_FAN_SAFE_START) = Seconds16(pv::rfct_fan_start_safe_time(sg, ct) * 60);
        failsafe_fans_start[sg][ct] = 1;
    }
    // An end request left standing would keep Starting_events from beginning the next scheduled
    // defrost.
    Put_circuit_byte(rfct_manual_defr_state, pv::rfct_manual_defr_state(sg, ct), MANUAL_DEFR_NONE);
    return status;
}

// The countdown has run out (a stopped countdown counts as run out, so a status never waits on a
// countdown nobody loaded).
bool Ran_out(const SW_TIMER16* t) { return *t == 0 || *t == SW_TIMER16_STOPPED; }

// Step 6 of the state step: the status handler.  Returns the new status.
int32_t Status_handler(int32_t status, const THERMOSTAT& th)
{
    const int32_t sg = Sg(), ct = Ct();
    const int32_t enabl = pv::rfct_temp_cntl_enabl(sg, ct);
    const int32_t manual = pv::rfct_manual_defr_state(sg, ct);
    switch (status) {
    case CIRC_THERMOSTAT_CUTIN:
        // Together with the cut-out case this forms a dead band around the target. With a target
        // of 36.0 and a range of 2.0, cooling stops below 34.0 and starts again at 38.0; in
        // between the status holds.
        if (enabl == 1 && th.solenoid && th.value < th.target - th.range)
            return CIRC_THERMOSTAT_CUTOUT;
        return status;
    case CIRC_THERMOSTAT_CUTOUT:
        // Without a thermostat, or with a valve doing the regulating, the circuit does not rest in
        // cut-out: it goes back to cut-in in the same call.
        if (enabl == 0 || enabl == TEMP_CNTL_EEPR_VALVE)
            return CIRC_THERMOSTAT_CUTIN;
        if (enabl == 1 && th.solenoid && th.value >= th.target + th.range)
            return CIRC_THERMOSTAT_CUTIN;
        return status;
    case CIRC_DEFROSTING:
        // Three things end a scheduled defrost: its termination condition, the end of its schedule
        // (the number has gone to 0), or a manual end request.
        if (Termination_says_stop() || defrost_number[sg][ct] == 0 || manual == MANUAL_DEFR_END)
            return End_of_defrost();
        return status;
    case CIRC_MANUAL_DEFROST: {
        SW_TIMER16* t = Circuit_countdown(CTT_MANUAL_DEFROST);
        // Anything other than a standing start request ends a manual defrost, so withdrawing the
        // request is enough to stop it.
        if (Termination_says_stop() || Ran_out(t) || manual != MANUAL_DEFR_START) {
            Timer16_stop(t);
            Put_circuit_byte(rfct_manual_defr_state, static_cast<uint8_t>(manual), MANUAL_DEFR_NONE);
            return End_of_defrost();
        }
        return status;
    }
    case CIRC_PUMP_OUT: {
        SW_TIMER16* t = Circuit_countdown(CTT_PUMP_OUT);
        if (Ran_out(t)) {
            Timer16_stop(t);
            // If the termination condition is already met when pump-out ends, the defrost itself
            // is left out and the circuit goes straight to drip.
            if (Termination_says_stop()) {
                if (manual == MANUAL_DEFR_START)
                    Db_putval(MANUAL_DEFR_NONE, rfct_manual_defr_state, suction_group, circuit);
                Drip_interval_fix();
                return CIRC_DRIP_DOWN;
            }
            // A manual request decides which defrost follows the pump-out. Its countdown is loaded
            // here because Ran_out would take a stopped one as finished.
            if (manual == MANUAL_DEFR_START) {
                *Circuit_countdown(CTT_MANUAL_DEFROST) =
                    Seconds16(pv::rfct_manual_defr_interval(sg, ct) * 60);
                return CIRC_MANUAL_DEFROST;
            }
            return CIRC_DEFROSTING;
        }
        // The reason for the defrost went away during pump-out: either the schedule ended with no
        // manual start standing, or a manual end was requested. The circuit goes to drip without
        // defrosting.
        if ((defrost_number[sg][ct] == 0 && manual != MANUAL_DEFR_START) ||
            (defrost_number[sg][ct] != 0 && manual == MANUAL_DEFR_END)) {
            Timer16_stop(t);
            Drip_interval_fix();
            return CIRC_DRIP_DOWN;
        }
        return status;
    }
    case CIRC_EQUALIZE:
        if (Ran_out(Circuit_countdown(CTT_EQUALIZE))) {
            Timer16_stop(Circuit_countdown(CTT_EQUALIZE));
            Drip_interval_fix();
            return CIRC_DRIP_DOWN;
        }
        return status;
    case CIRC_DRIP_DOWN:
        // The transitions into drip load no countdown, so the count begins with this call. The
        // outputs step loads it anew if the defrost or equalize output goes off only later.
        if (Timer16_start_expired(Circuit_countdown(CTT_DRIP),
                                  Seconds16(pv::rfct_defr_dripdown_interval(sg, ct))))
            return End_of_drip(th);
        return status;
    case CIRC_SHUTDOWN:
        // The circuit leaves shutdown by way of cut-out, so the thermostat decides afresh on a
        // later pass whether to cool.
        if (!Circuit_shutdown_due()) {
            Load_defrost_alarm_delay(true);
            return CIRC_THERMOSTAT_CUTOUT;
        }
        return status;
    default:   // 5 and 6: the override has its own handling
        return status;
    }
}

// Step 5 of the state step: the events that start a defrost or a shutdown.  Returns the new status.
int32_t Starting_events(int32_t status, bool dual)
{
    // The order sets the priority: a new manual start comes before a shutdown, and a shutdown
    // before a scheduled defrost.
    const int32_t sg = Sg(), ct = Ct();
    int32_t manual = pv::rfct_manual_defr_state(sg, ct);
    const bool pump_out = pv::rfct_pump_out_enabl(sg, ct) != 0;
    // A manual request while a scheduled defrost runs is ignored: it is withdrawn, or it would
    // wait and start a full manual defrost the moment the scheduled one ends, cutting its drip.
    if (manual == MANUAL_DEFR_START && status == CIRC_DEFROSTING) {
        Db_putval(MANUAL_DEFR_NONE, rfct_manual_defr_state, suction_group, circuit);
        manual = MANUAL_DEFR_NONE;
    }
    if (manual == MANUAL_DEFR_START && status != CIRC_DEFROSTING && status != CIRC_MANUAL_DEFROST &&
        status != CIRC_PUMP_OUT) {
        // Overrides on the defrost output, and for hot gas on the rack's master valve, are
        // released so that the new defrost can drive them.
        Put_digi_override_status(OVR_AUTO, rfct_defr, suction_group, circuit);
        if (pv::rfct_defr_type(sg, ct) == DEFR_HOT_GAS)
            Put_digi_override_status(OVR_AUTO, rfct_defr_mast_hot_gas_vlv, rack);
        check_fan_in_defrost[sg][ct] = 1;
        // The countdown has to be loaded before the status is returned, because the handler looks
        // at it in this same pass and treats a stopped one as run out.
        if (pump_out) {
            *Circuit_countdown(CTT_PUMP_OUT) = Seconds16(pv::rfct_defr_pump_out_interval(sg, ct) * 60);
            return CIRC_PUMP_OUT;
        }
        *Circuit_countdown(CTT_MANUAL_DEFROST) = Seconds16(pv::rfct_manual_defr_interval(sg, ct) * 60);
        return CIRC_MANUAL_DEFROST;
    }
    if (Circuit_shutdown_due())
        return CIRC_SHUTDOWN;
    const int32_t d = Defrost_due(dual);
    if (d == 0) {
        // The schedule no longer calls for a defrost. Clearing the number ends one that is running
        // and allows the next to start.
        defrost_number[sg][ct] = 0;
        return status;
    }
    // Starts only when no number is held yet, and not while a manual start or end request stands.
    if (defrost_number[sg][ct] == 0 && manual != MANUAL_DEFR_START && manual != MANUAL_DEFR_END) {
        defrost_number[sg][ct] = static_cast<uint8_t>(d);
        check_fan_in_defrost[sg][ct] = 1;
        if (pump_out) {
            *Circuit_countdown(CTT_PUMP_OUT) = Seconds16(pv::rfct_defr_pump_out_interval(sg, ct) * 60);
            return CIRC_PUMP_OUT;
        }
        return CIRC_DEFROSTING;
    }
    return status;
}

// The valve loop's mode for the status the state step ends with.
int32_t Valve_mode(int32_t status, bool valve_control, bool valve_assigned)
{
    // With valve control, cut-in regulates and defrost, drip and manual on hold. What is left
    // closes the valve, except that an assigned valve is opened for pump-out whether or not it
    // controls the temperature.
    if (valve_control) {
        switch (status) {
        case CIRC_THERMOSTAT_CUTIN: return EEPR_REGULATE;
        case CIRC_DRIP_DOWN:
        case CIRC_DEFROSTING:
        case CIRC_MANUAL_DEFROST:
        case CIRC_MAN_ON: return EEPR_RESET_HOLD;
        default: break;
        }
    }
    if (status == CIRC_PUMP_OUT && valve_assigned)
        return EEPR_RESET_OPEN;
    return EEPR_RESET_CLOSE;
}

// Every case's per-case defrost output and flag off, and the master valve released.
void Defrost_output_went_off()
{
    const int32_t sg = Sg(), ct = Ct();
    for (int32_t c = 1; c <= REFR_CASES; ++c) {
        term_relay[sg][ct][c - 1] = 0;
        Digi_output(0, pv::rfct_defr_term(sg, ct, c - 1));
    }
    Hot_gas_master_release();
}

void Defrost_output(int32_t on)
{
    const int32_t sg = Sg(), ct = Ct();
    const int32_t p = pv::rfct_defr(sg, ct);
    const int32_t was = Digi_value(p);
    if (on) {
        Digi_output(1, p);
        // Only the change from off to on opens the rack's master valve, so later passes of the
        // same defrost do not write it again.
        if (!was && pv::rfct_defr_type(sg, ct) == DEFR_HOT_GAS) {
            Digi_output(1, pv::rfct_defr_mast_hot_gas_vlv(Rk()));
            number_of_hot_gas_defrosts[Rk()] = 1;
        }
        return;
    }
    Digi_output(0, p);
    // Whatever status switches a running defrost off (drip, equalize, shutdown, a manual override
    // of the solenoid), the per-case outputs and the master hot-gas valve follow.
    if (was && Digi_value(p) == 0)
        Defrost_output_went_off();
}

// The pump-out and equalize valves: written only with their features enabled, except that
// status 8 writes the pump-out valve and status 9 the equalize valve whenever they are assigned.
// Returns whether the valve went from on to off.
bool Feature_valve(int32_t p, bool enabled, bool forced, int32_t on)
{
    if (!enabled && !forced)
        return false;
    // The value is read back after the write, so the result reports a real change from on to off
    // and not just a request for one.
    const int32_t was = Digi_value(p);
    Digi_output(on, p);
    return was && !Digi_value(p);
}

void Fans_direct(int32_t on)
{
    const int32_t p = pv::rfct_fan_cntl(Sg(), Ct());
    // An overridden fan output is left alone; otherwise it is written directly.
    if (Digi_override(p) == OVR_AUTO)
        Digi_output_direct(on, p);
}

// Step 3 of the outputs step: fans forced on some time after drip if the restart did not happen.
void Fan_safe_start(int32_t status)
{
    const int32_t sg = Sg(), ct = Ct();
    if ((status != CIRC_THERMOSTAT_CUTIN && status != CIRC_THERMOSTAT_CUTOUT) ||
        !pv::rfct_fan_control_enable(sg, ct) || !pv::rfct_defr_fan_delay_cntl(sg, ct) ||
        pv::rfct_defr_strt_fan_ontime(sg, ct) || !failsafe_fans_start[sg][ct])
        return;
    const int32_t p = pv::rfct_fan_cntl(sg, ct);
    SW_TIMER16* t = Circuit_countdown(CTT_FAN_SAFE_START);
    // The fans came on by themselves, so the forced start is no longer needed.
    if (Digi_value(p) && Digi_override(p) == OVR_AUTO) {
        Timer16_stop(t);
        failsafe_fans_start[sg][ct] = 0;
        return;
    }
    if (Timer16_start_expired(t, Seconds16(pv::rfct_fan_start_safe_time(sg, ct) * 60))) {
        Timer16_stop(t);
        // The delayed restart is given up together with the forced start; otherwise Fan_delay_step
        // would go on handling the fans.
        take_care_of_fans[sg][ct] = 0;
        Fans_direct(1);
        failsafe_fans_start[sg][ct] = 0;
    }
}

// Step 1 of the outputs step: the countdowns that stop at 0 and the minutes the screens show.
// The position is valid: the circuit's own countdowns are taken as one row.
void Countdown_housekeeping()
{
    const int32_t sg = Sg(), ct = Ct();
    SW_TIMER16* const row = refr_countdowns.circ[sg][ct];
    for (int which : {CTT_DEFROST_ALARM, CTT_POST_DEFROST, CTT_EVAP_CLOSE}) {
        SW_TIMER16* t = &row[which];
        // A countdown that has reached 0 is marked as stopped, so that 0 is met only once as the
        // moment of expiry.
        if (*t == 0)
            Timer16_stop(t);
    }
    // Minutes left, rounded up; 0 for a stopped countdown.
    const auto show_minutes = [&](const SW_TIMER16* t) {
        const int32_t left = *t == SW_TIMER16_STOPPED ? 0 : *t;
        // 61 seconds show as 2 minutes and 1 second as 1, so the display reaches 0 only when the
        // time is really up.
        const int32_t minutes = (left + 59) / 60;
        if (pv::rfct_mmi_disp_timer(sg, ct) != minutes)
            Db_putval(minutes, rfct_mmi_disp_timer, suction_group, circuit);
    };
    SW_TIMER16* ovr = &row[CTT_ALARM_OVERRIDE];
    if (*ovr == 0) {
        Timer16_stop(ovr);
        show_minutes(ovr);
        // State 4 lasts as long as this countdown, for the clean input and the alarm inhibit
        // alike. Other states are left for their own handling.
        if (pv::rfct_clean_oi_active(sg, ct) == 4)
            Db_putval(0, rfct_clean_oi_active, suction_group, circuit);
        if (pv::rfct_mon_pt_alrm_inhibit(sg, ct) == 4)
            Db_putval(0, rfct_mon_pt_alrm_inhibit, suction_group, circuit);
    } else if (*ovr != SW_TIMER16_STOPPED) {
        show_minutes(ovr);
    }
    // Shares the displayed minutes with the alarm override. Being written later, the clean
    // countdown is the one that shows when both run.
    SW_TIMER16* clean = &row[CTT_CLEAN];
    if (*clean == 0) {
        Timer16_stop(clean);
        show_minutes(clean);
    } else if (*clean != SW_TIMER16_STOPPED) {
        show_minutes(clean);
    }
    if (row[CTT_MON_PT_INHIBIT] == 0)
        Put_circuit_byte(rfct_mon_pt_alrm_inhibit, pv::rfct_mon_pt_alrm_inhibit(sg, ct), 0);
}

const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/circuit", Circuit_flags_reset};
}   // namespace

bool Dual_temp_active()
{
    const int32_t sg = Sg(), ct = Ct();
    if (!pv::rfct_dual_temp_enable(sg, ct))
        return false;
    int32_t on = 0;
    // An input that cannot be read counts as off, which keeps the normal setpoints in force.
    return Digi_read(BDPT_KIND_OI, pv::rfct_dual_temp(sg, ct), &on) && on != 0;
}

float Circuit_control_value()
{
    const int32_t sg = Sg(), ct = Ct();
    const int32_t n = pv::rfct_num_of_sensors_per_circ(sg, ct);
    int32_t m = pv::rfct_temp_cntl_method(sg, ct);
    // With one sensor, lowest, highest and average would all be the same, so the method is
    // replaced by the one that takes sensor 1.
    if (n == 1)
        m = CM_SINGLE;
    float lowest = LOWEST_START, highest = HIGHEST_START, sum = 0.0f, single = 0.0f;
    int32_t valid = 0;
    bool single_valid = false;
    for (int32_t i = 1; i <= n && i <= REFR_CASES; ++i) {
        float t = 0.0f;
        if (!Anlg_read_valid(BDPT_KIND_SI, pv::rfct_case_temp(sg, ct, i - 1), &t))
            continue;
        ++valid;
        lowest = t < lowest ? t : lowest;
        highest = t > highest ? t : highest;
        sum += t;
        // Methods from 3 up name one sensor: 3 takes sensor 1, 4 takes sensor 2, and so on.
        if (i == m - 2) {
            single = t;
            single_valid = true;
        }
    }
    float value = CIRCUIT_NO_SENSOR_VALUE;
    // Invalid readings have been left out already: 30 and 38 with a failed third sensor give a
    // lowest of 30, a highest of 38 and an average of 34. A single-sensor method does not fall
    // back on the others, so if its own sensor fails the result is CIRCUIT_NO_SENSOR_VALUE.
    switch (m) {
    case CM_LOWEST:
        if (valid)
            value = lowest;
        break;
    case CM_HIGHEST:
        if (valid)
            value = highest;
        break;
    case CM_AVERAGE:
        if (valid)
            value = sum / static_cast<float>(valid);
        break;
    default:
        if (single_valid)
            value = single;
        break;
    }
    Putf_changed(pv::rfct_temp_cntl_value(sg, ct), value, rfct_temp_cntl_value, suction_group, circuit);
    return value;
}

// The overloads without an argument read the dual input anew. The steps pass dual along instead,
// so that one pass works with one reading.
float Circuit_target_temp() { return Circuit_target_temp(Dual_temp_active()); }

float Circuit_target_temp(bool dual)
{
    const int32_t sg = Sg(), ct = Ct();
    const int16_t t = dual ? pv::rfct_alt_target_temp(sg, ct) : pv::rfct_target_temp(sg, ct);
    // Compared in stored tenths, so the database is written only when the target in force changes,
    // for example when dual temperature switches: 365 is written as 36.5.
    if (pv::rfct_current_target_temp(sg, ct) != t)
        Db_putfval(t / 10.0, rfct_current_target_temp, suction_group, circuit);
    return static_cast<float>(t) / 10.0f;
}

float Circuit_temp_range() { return Circuit_temp_range(Dual_temp_active()); }

float Circuit_temp_range(bool dual)
{
    const int32_t sg = Sg(), ct = Ct();
    // The dual setting plays no part here, since a valve-controlled circuit has one fixed range.
    if (pv::rfct_temp_cntl_enabl(sg, ct) == TEMP_CNTL_EEPR_VALVE)
        return VALVE_CONTROL_RANGE;
    const int16_t r = dual ? pv::rfct_alt_temp_range(sg, ct) : pv::rfct_temp_range(sg, ct);
    return static_cast<float>(r) / 10.0f;
}

int32_t Box_door_open()
{
    const int32_t sg = Sg(), ct = Ct();
    const int32_t n = pv::rfct_num_of_sensors_per_circ(sg, ct);
    for (int32_t c = 1; c <= n && c <= REFR_CASES; ++c) {
        int32_t on = 0;
        // One door that can be read and is open is enough; inputs that cannot be read count as
        // closed.
        if (Digi_read(BDPT_KIND_OI, pv::rfct_box_door(sg, ct, c - 1), &on) && on)
            return 1;
    }
    return 0;
}

// Handles the clean input of a circuit given by 1-based numbers. It returns 1 while the input is
// on, which shuts the circuit down. Once the input is off, it moves the stored clean state on to
// its end.
int32_t Case_clean_step(int32_t sg1, int32_t ct1)
{
    const int32_t sg = sg1 - 1, ct = ct1 - 1;
    if (sg < 0 || sg >= REFR_SCTN_GRPS || ct < 0 || ct >= REFR_CIRCUITS || !pv::rfct_clean_oi_enab(sg, ct))
        return 0;
    int32_t on = 0;
    if (Digi_read(BDPT_KIND_OI, pv::rfct_clean_oi(sg, ct), &on) && on)
        return 1;
    Timer16_stop(&refr_countdowns.circ[sg][ct][CTT_CLEAN]);
    const int32_t active = pv::rfct_clean_oi_active(sg, ct);
    // State 3 passes to state 4, in which alarms stay overridden for the configured delay; 15
    // minutes load 900 seconds. A circuit without sensors falls through to the last branch and
    // goes straight to 0.
    if (active == 3 && pv::rfct_num_of_sensors_per_circ(sg, ct) >= 1) {
        Db_putval(4, rfct_clean_oi_active, sg1, ct1);
        const int32_t delay = pv::almr_post_clean_delay(sg, ct);
        refr_countdowns.circ[sg][ct][CTT_ALARM_OVERRIDE] = Seconds16(delay * 60);
        Db_putval(delay, rfct_mmi_disp_timer, sg1, ct1);
    } else if (active == 4) {
        // State 4 waits for the override countdown and then ends the cleaning.
        if (!Timer16_running(&refr_countdowns.circ[sg][ct][CTT_ALARM_OVERRIDE]))
            Db_putval(0, rfct_clean_oi_active, sg1, ct1);
    } else if (active != 0) {
        Db_putval(0, rfct_clean_oi_active, sg1, ct1);
    }
    return 0;
}

int32_t Circuit_shutdown_due()
{
    const int32_t sg = Sg(), ct = Ct();
    // The causes are tried in turn and the first one found is enough. The clean step comes last,
    // so its state moves on only when no earlier cause applies.
    if (pv::rfct_shut_num_of_scheds(sg, ct) != 0 &&
        Schedule_window_active(rfct_shut_num_of_scheds, rfct_shut_on_time, rfct_shut_off_time,
                               rfct_shut_days, rfct_shut_hdays) != 0)
        return 1;
    int32_t on = 0;
    if (pv::rfct_shutdown_oi_type(sg, ct) != 0 &&
        Digi_read(BDPT_KIND_OI, pv::rfct_shutdown_circ(sg, ct), &on) && on)
        return 1;
    // An open door does not shut the circuit down during a defrost. The status tested is the one
    // stored in the database.
    if (pv::rfct_box_door_enable(sg, ct) && pv::rfct_box_door_shutdown(sg, ct) &&
        !Circuit_status_in_defrost(pv::rfct_algo_status(sg, ct)) && Box_door_open())
        return 1;
    if (pv::rfct_leak_shutdown(sg, ct) && pv::rfct_leak_monitor(sg, ct) != 0 &&
        Circuit_leak_level() > pv::rfct_leak_shutd_cutout(sg, ct))
        return 1;
    return Case_clean_step(suction_group, circuit);
}

void Circuit_state_step()
{
    if (Circuit_position_valid())
        Circuit_state_step(Dual_temp_active());
}

void Circuit_state_step(bool dual)
{
    if (!Circuit_position_valid())
        return;
    const int32_t sg = Sg(), ct = Ct();
    THERMOSTAT th;
    // Value, target and range are taken once up front, so that the thermostat and the end of drip
    // judge by the same figures.
    th.value = Circuit_control_value();
    th.target = Circuit_target_temp(dual);
    th.range = Circuit_temp_range(dual);
    th.solenoid = Point_assigned(BDPT_KIND_RO, pv::rfct_temp_cntl(sg, ct));

    Alarm_override_input_step();

    int32_t status = pv::rfct_algo_status(sg, ct);
    const bool valve_control = pv::rfct_temp_cntl_enabl(sg, ct) == TEMP_CNTL_EEPR_VALVE;
    const int32_t valve = pv::rfct_temp_cntl_vo(sg, ct);
    const bool valve_assigned = Point_assigned(BDPT_KIND_VO, valve);
    // Manual override of the control output.
    int32_t override = OVR_AUTO;
    // The output that does the controlling decides: the valve with valve control, the solenoid
    // otherwise. An unassigned output leaves the override at automatic.
    if (valve_control) {
        if (valve_assigned) {
            override = Anlg_override(valve);
            if (override == OVR_MANUAL)
                status = pvn::anlg_current_value(valve) > 0 ? CIRC_MAN_ON : CIRC_MAN_OFF;
        }
    } else {
        const int32_t solenoid = pv::rfct_temp_cntl(sg, ct);
        if (th.solenoid) {
            override = Digi_override(solenoid);
            if (override == OVR_MANUAL)
                status = Digi_value(solenoid) ? CIRC_MAN_ON : CIRC_MAN_OFF;
        }
    }
    // Starting events and handler run only in automatic. Under a manual override the status simply
    // follows the output, and no defrost or shutdown begins.
    if (override == OVR_AUTO) {
        // After an override the circuit starts from cut-out, and the handler may take it back to
        // cut-in in this same pass.
        if (status == CIRC_MAN_ON || status == CIRC_MAN_OFF)
            status = CIRC_THERMOSTAT_CUTOUT;
        status = Starting_events(status, dual);
        // The handler's decisions (termination of a manual defrost) read the status just set.
        Put_status(status);
        status = Status_handler(status, th);
    }
    Put_status(status);

    Leak_outputs_step();
    // Comes last because the valve's mode depends on the final status, whether it was set by the
    // handler or by an override.
    Eepr_valve_step(sg, ct, Valve_mode(status, valve_control, valve_assigned));
}

void Circuit_outputs_step()
{
    if (Circuit_position_valid())
        Circuit_outputs_step(Dual_temp_active());
}

void Circuit_outputs_step(bool dual)
{
    if (!Circuit_position_valid())
        return;
    const int32_t sg = Sg(), ct = Ct();
    const int32_t status = pv::rfct_algo_status(sg, ct);
    const bool valve_control = pv::rfct_temp_cntl_enabl(sg, ct) == TEMP_CNTL_EEPR_VALVE;
    const int32_t solenoid = pv::rfct_temp_cntl(sg, ct);
    const int32_t pump = pv::rfct_pump_out_valve(sg, ct);
    const int32_t equalize = pv::rfct_equalize_valve(sg, ct);
    const bool pump_enabled = pv::rfct_pump_out_enabl(sg, ct) != 0;
    const bool equalize_enabled = pv::rfct_equalize_enabl(sg, ct) != 0;
    const bool defrost_output = pv::rfct_defr_type(sg, ct) != DEFR_NO_OUTPUT;

    Countdown_housekeeping();
    Circuit_case_alarms(status, dual);
    Fan_safe_start(status);

    // Pump-out counts as the start of a defrost too, so the fans are dealt with before the defrost
    // output comes on.
    if (check_fan_in_defrost[sg][ct] &&
        (status == CIRC_DEFROSTING || status == CIRC_MANUAL_DEFROST || status == CIRC_PUMP_OUT)) {
        Fans_on_at_defrost_start();
        check_fan_in_defrost[sg][ct] = 0;
    }

    switch (status) {
    case CIRC_THERMOSTAT_CUTIN:
    case CIRC_PUMP_OUT:
        // The solenoid stays on during pump-out as in cooling. The two statuses differ in the
        // pump-out valve, which is 1 in cut-in and 0 in pump-out.
        Digi_output(1, solenoid);
        if (valve_control)
            eepr_loop[sg][ct].cooling_mark = 1;
        Defrost_output(0);
        Feature_valve(pump, pump_enabled, status == CIRC_PUMP_OUT, status == CIRC_PUMP_OUT ? 0 : 1);
        Feature_valve(equalize, equalize_enabled, false, 0);
        break;
    case CIRC_THERMOSTAT_CUTOUT:
        if (!valve_control)
            Digi_output(0, solenoid);
        Defrost_output(0);
        Feature_valve(pump, pump_enabled, false, 1);
        Feature_valve(equalize, equalize_enabled, false, 0);
        break;
    case CIRC_DEFROSTING:
    case CIRC_MANUAL_DEFROST: {
        Digi_output(0, solenoid);
        bool ready = true;
        // With an assigned control valve, the defrost output waits for Eepr_defrost_ready. Until
        // then it is not written at all and keeps its present state.
        if (valve_control && Point_assigned(BDPT_KIND_VO, pv::rfct_temp_cntl_vo(sg, ct)))
            ready = Eepr_defrost_ready();
        if (defrost_output && ready)
            Defrost_output(1);
        Feature_valve(pump, pump_enabled, false, 0);
        Feature_valve(equalize, equalize_enabled, false, 0);
        const int32_t n = pv::rfct_num_of_sensors_per_circ(sg, ct);
        // Circuits with an output per case copy their flags out on every defrost pass, up to the
        // configured number of sensors.
        if (pv::rfct_term_output_each_case(sg, ct))
            for (int32_t c = 1; c <= n && c <= REFR_CASES; ++c)
                Digi_output(term_relay[sg][ct][c - 1], pv::rfct_defr_term(sg, ct, c - 1));
        Defrost_fans_step(status);
        break;
    }
    case CIRC_DRIP_DOWN:
    case CIRC_EQUALIZE: {
        if (!valve_control)
            Digi_output(0, solenoid);
        const int32_t was_on = Digi_value(pv::rfct_defr(sg, ct));
        Defrost_output(0);
        // Drip time should count from the moment the heat or the equalize valve really goes off.
        // If either is seen going off during drip, the countdown is loaded anew with the full
        // interval.
        bool restart_drip = was_on && !Digi_value(pv::rfct_defr(sg, ct));
        Feature_valve(pump, pump_enabled, false, 0);
        const bool equalize_off =
            Feature_valve(equalize, equalize_enabled, status == CIRC_EQUALIZE, status == CIRC_EQUALIZE);
        restart_drip |= equalize_off;
        if (status == CIRC_DRIP_DOWN && restart_drip)
            *Circuit_countdown(CTT_DRIP) = Seconds16(pv::rfct_defr_dripdown_interval(sg, ct));
        Defrost_fans_step(status);
        break;
    }
    case CIRC_MAN_ON:
    case CIRC_MAN_OFF:
        if (!valve_control)
            Digi_output_direct(status == CIRC_MAN_ON, solenoid);
        Defrost_output(0);
        Feature_valve(pump, pump_enabled, false, status == CIRC_MAN_ON);
        Feature_valve(equalize, equalize_enabled, false, 0);
        break;
    case CIRC_SHUTDOWN:
        if (!valve_control)
            Digi_output(0, solenoid);
        Defrost_output(0);
        Feature_valve(pump, pump_enabled, false, 0);
        Feature_valve(equalize, equalize_enabled, false, 0);
        Fans_direct(0);
        // Leaves before the common fan code below, which would switch the fans on again.
        return;
    default:
        break;
    }

    // Reports which setpoints are in force; in a shutdown this output is not written.
    Digi_output(dual ? 1 : 0, pv::rfct_dual_temp_ro(sg, ct));
    // During a defrost Defrost_fans_step already handles the fans, so they are switched on here
    // only in the other statuses and only with fan control enabled.
    if (take_care_of_fans[sg][ct])
        Fan_delay_step();
    else if (pv::rfct_fan_control_enable(sg, ct) && status != CIRC_DEFROSTING &&
             status != CIRC_MANUAL_DEFROST)
        Fans_direct(1);
}

void Circuit_own_io_step()
{
    if (!Circuit_position_valid())
        return;
    // Read once and passed to both steps, so an input that changes in between cannot mix normal
    // and alternate settings within a pass.
    const bool dual = Dual_temp_active();
    Circuit_state_step(dual);
    Circuit_outputs_step(dual);
}

void Circuit_flags_reset()
{
    std::memset(defrost_number, 0, sizeof defrost_number);
    std::memset(check_fan_in_defrost, 0, sizeof check_fan_in_defrost);
    std::memset(take_care_of_fans, 0, sizeof take_care_of_fans);
    std::memset(failsafe_fans_start, 0, sizeof failsafe_fans_start);
    std::memset(eepr_dlys_added, 0, sizeof eepr_dlys_added);
    std::memset(eepr_close_dly, 0, sizeof eepr_close_dly);
    std::memset(term_relay, 0, sizeof term_relay);
    std::memset(number_of_hot_gas_defrosts, 0, sizeof number_of_hot_gas_defrosts);
    case_sensor = 0;
}

void Circuit_state_clear()
{
    if (!Circuit_position_valid())
        return;
    // Defrost_output works on the current position and clears the per-case outputs only if the
    // main output was on, so it has to run before the flags are wiped.
    const int32_t sg = Sg(), ct = Ct();
    // A defrost it runs ends here: its output, the per-case outputs and the master valve go off.
    Defrost_output(0);
    check_fan_in_defrost[sg][ct] = 0;
    take_care_of_fans[sg][ct] = 0;
    failsafe_fans_start[sg][ct] = 0;
    eepr_dlys_added[sg][ct] = 0;
    eepr_close_dly[sg][ct] = 0;
    std::memset(term_relay[sg][ct], 0, sizeof term_relay[sg][ct]);
    Circuit_state_init();
}

void Circuit_state_init()
{
    if (!Circuit_position_valid())
        return;
    const int32_t sg = Sg(), ct = Ct();
    // With the number at 0, a defrost that is due now counts as new and will be started.
    defrost_number[sg][ct] = 0;
    Circuit_nodes_init();
    // The valve loop is told to drop what it has learned, in place of the mode it normally gets
    // from the circuit's status.
    Eepr_valve_step(sg, ct, EEPR_RESET_LEARNED);
}
