/*
 * Runs the supply fan of a unit in three steps that share the HVAC_UNIT and the stored fan status.
 * The proof step compares the relay with its proof and sets fan_failed, the control step works out
 * the next status from overrides, demand, proof and countdowns, and the output step turns that
 * stored status into relays, run commands and a speed. Proof and control both go through Speed_io,
 * so they look at the same inputs for the requested speed. The fan_hi_on and fan_lo_on flags carry
 * over between passes: the output step sets them for a running two-speed fan and Manual_overrides
 * reads and clears them.
 */
#include "control/hvac/hvac_fan.h"

#include "alarm/alarmcheck.h"
#include "control/hvac/hvac_drive.h"
#include "control/hvac/hvac_io.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"

namespace {
// A relay on without its proof for this long fails the fan.
constexpr int32_t FAN_PROOF_SECONDS = 15;
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr int32_t DRIVE_NODES = DIM_SIZE_OCTL;

// The proof, relay, countdown and alarm of one supervised speed, with the unit's value of the
// alarm's slot parameter.
struct FAN_SPEED_IO {
    int32_t proof;
    int32_t relay;
    int which;
    ALARM_DEF_NUM alarm;
    uint16_t slot;
};

// Inline: the fan steps ask for two or three of them per unit and pass.
[[gnu::always_inline]] inline FAN_SPEED_IO Speed_io(int32_t u0, uint8_t speed)
{
    // A fan without two speeds ignores the speed argument and uses the low proof countdown. For a
    // two-speed fan, a value other than FAN_HIGH selects the low-speed row.
    if (hvac_fan_type != FAN_TWO_SPEED)
        return {pv::hvfn_inp(u0), pv::hvfn_outp(u0), HUT_PROOF_LO, ALARM_DEF_HVAC_FAN_DOWN, pv::almh_fan_down(u0)};
    if (speed == FAN_HIGH)
        return {pv::hvfn_hi_speed_inp(u0), pv::hvfn_hi_speed(u0), HUT_PROOF_HI, ALARM_DEF_HVAC_HI_FAN_DOWN,
                pv::almh_hifan_down(u0)};
    return {pv::hvfn_lo_speed_inp(u0), pv::hvfn_lo_speed(u0), HUT_PROOF_LO, ALARM_DEF_HVAC_LO_FAN_DOWN, pv::almh_lofan_down(u0)};
}

// The speed's alarm checked with the value.  An alarm whose slot parameter holds no slot is not
// checked: the check would find none (most units have none, and a two-speed fan checks the speed
// it does not run at on every pass).
void Speed_alarm(const HVAC_UNIT& unit, const FAN_SPEED_IO& io, int32_t value)
{
    if (io.slot != ALARM_NO_SLOT)
        Alarm_check_int(io.alarm, unit.no, 0, 0, value);
}

// HTS_DESIRED has to count as heating: a stage waits in that state until the fan is proven, so a
// fan on demand that ignored it would never start and the stage would never leave it. Locked,
// manual and no-fan states make no demand.
bool Heating_state(uint8_t x)
{
    return x == HTS_ON || x == HTS_ON_VERIFYING || x == HTS_ON_NO_RESPONSE || x == HTS_DEHUMIDIFYING ||
           x == HTS_DESIRED || x == HTS_LOW_FIRE || x == HTS_POST_DELAY || x == HTS_MIN_RUN;
}

bool Variable_speed() { return hvac_fan_type == FAN_VARIABLE_VO || hvac_fan_type == FAN_VARIABLE_RXT; }

void Write_status(const HVAC_UNIT& unit, uint8_t x)
{
    Hvac_put(pv::hvac_fan_status(unit.ix), x, hvac_fan_status, unit.no);
}

// Manual overrides of the fan relays: a relay held by hand shows Manual On or Off.
void Manual_overrides(HVAC_UNIT& unit, uint8_t* x)
{
    const int32_t u0 = unit.ix;
    if (hvac_fan_type != FAN_TWO_SPEED) {
        const int32_t r = pv::hvfn_outp(u0);
        if (!Hvac_ro_assigned(r))
            return;
        // Releasing the override takes a manual status back to FNS_ON, and the switch in
        // Hvac_fan_control then settles the real state in the same pass. Other statuses pass
        // through untouched.
        if (Hvac_ro_override(r) == 0) {
            if (*x == FNS_MANUAL_OFF || *x == FNS_MANUAL_ON)
                *x = FNS_ON;
        } else {
            *x = pvn::digi_current_value(r) != 0 ? FNS_MANUAL_ON : FNS_MANUAL_OFF;
        }
        return;
    }
    const int32_t lo = pv::hvfn_lo_speed(u0);
    const int32_t hi = pv::hvfn_hi_speed(u0);
    if (!Hvac_ro_assigned(lo))
        return;
    // The low relay is examined first, and a hold on it settles the status without a look at the
    // high relay. Held on, it shows Manual On only while the high speed is not flagged as running.
    if (Hvac_ro_override(lo) != 0) {
        if (pvn::digi_current_value(lo) != 0 && !unit.fan_hi_on) {
            unit.fan_lo_on = 1;
            *x = FNS_MANUAL_ON;
        } else {
            unit.fan_lo_on = 0;
            *x = FNS_MANUAL_OFF;
        }
        return;
    }
    if (!Hvac_ro_assigned(hi))
        return;
    if (Hvac_ro_override(hi) == 0) {
        // With neither relay held, both flags are cleared here on each pass; Hvac_fan_outputs sets
        // the right one again while the fan runs.
        unit.fan_hi_on = unit.fan_lo_on = 0;
        if (*x == FNS_MANUAL_OFF || *x == FNS_MANUAL_ON)
            *x = FNS_ON;
    } else if (pvn::digi_current_value(hi) != 0 && !unit.fan_lo_on) {
        unit.fan_hi_on = 1;
        *x = FNS_MANUAL_ON;
    } else {
        // A high relay held off does not mean the fan stands still: if the low speed is flagged
        // on, the status is left as it was.
        unit.fan_hi_on = 0;
        if (!unit.fan_lo_on)
            *x = FNS_MANUAL_OFF;
    }
}

bool Any_demand(const HVAC_UNIT& unit)
{
    return Hvac_heat_is_on(unit) || Hvac_cool_is_on(unit) || Hvac_desiccant_running(unit);
}

// Drive outputs of a variable-speed fan that runs: main relay, run command and speed.
void Drive_running(HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    int32_t out = 0;
    // The drive's proof delay is loaded while the main relay still reads off, that is, when the
    // fan starts. The test therefore has to come before the relay is switched on; loading the
    // delay on later passes would keep pushing its end back.
    if (Hvac_ro(pv::hvfn_outp(u0), &out) && out == 0)
        Hvac_timer_set(Hvac_unit_countdown(unit, HUT_DRIVE_PROOF), pv::hvfn_inv_proof_delay(u0));
    Hvac_relay(1, pv::hvfn_outp(u0));
    const bool bypassed = pv::hvfn_inv_bypass_stat(u0) != 0;
    float pct = Hvac_from_tenths(unit.fan_pct);
    if (hvac_fan_type == FAN_VARIABLE_VO) {
        // On bypass the run command is withheld, while the main relay above stays on and the speed
        // below is still written.
        if (!bypassed) {
            Hvac_relay(1, pv::hvfn_inv_run(u0));
            unit.inv_running = 1;
        }
        const float max = Hvac_from_tenths(pv::hvfn_inv_speed_max(u0));
        if (pct > max)
            pct = max;
        // The stored percentage is the limited one, so it matches what goes to the analog output:
        // a request of 95.0 with a maximum of 80.0 stores and sends 80.0.
        Hvac_putf(pv::hvfn_inv_percentage(u0), pct, hvfn_inv_percentage, unit.no);
        Hvac_analog_out(pct, pv::hvfn_inv_speed(u0));
        return;
    }
    const int32_t node = pv::hvfn_inv_rxt(u0);
    // The node number indexes the octl table, so a value outside 1 to DRIVE_NODES gets no run
    // command.
    if (!bypassed && node >= 1 && node <= DRIVE_NODES)
        Hvac_put(pvn::octl_rxt_run(node), 1, octl_rxt_run, DB_IDX_POINT, node);
    Hvac_putf(pv::hvfn_inv_percentage(u0), pct, hvfn_inv_percentage, unit.no);
}

// Drive outputs of a variable-speed fan that is stopped (`main_relay` false: on its bypass).
void Drive_stopped(HVAC_UNIT& unit, bool main_relay)
{
    const int32_t u0 = unit.ix;
    // On bypass the main relay is left as it stands, while the drive itself is still told to stop
    // and its speed goes to 0.
    if (main_relay)
        Hvac_relay(0, pv::hvfn_outp(u0));
    if (hvac_fan_type == FAN_VARIABLE_VO) {
        Hvac_analog_out(0.0f, pv::hvfn_inv_speed(u0));
        Hvac_relay(0, pv::hvfn_inv_run(u0));
        unit.inv_running = 0;
    } else {
        const int32_t node = pv::hvfn_inv_rxt(u0);
        if (node >= 1 && node <= DRIVE_NODES)
            Hvac_put(pvn::octl_rxt_run(node), 0, octl_rxt_run, DB_IDX_POINT, node);
    }
    Hvac_putf(pv::hvfn_inv_percentage(u0), 0.0f, hvfn_inv_percentage, unit.no);
}
}  // namespace

void Hvac_fan_proof(HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const FAN_SPEED_IO io = Speed_io(u0, unit.fan_speed);
    SW_TIMER16* t = Hvac_unit_countdown(unit, io.which);
    int32_t proof = 0, relay = 0;
    const bool proof_ok = Hvac_oi(io.proof, &proof);
    if (!proof_ok || !Hvac_ro(io.relay, &relay) || relay != 1) {
        // Nothing to supervise: a fan that is off (or has no proof) has not failed.
        Hvac_timer_stop(t);
        unit.fan_failed = 0;
    } else if (proof == 1) {
        unit.fan_failed = 0;
        Hvac_timer_stop(t);
        Speed_alarm(unit, io, 1);
    } else if (Hvac_timer_start_expired(t, FAN_PROOF_SECONDS)) {
        // Reached after the proof has been missing for 15 seconds in a row with the relay on;
        // until then fan_failed keeps its earlier value. The heating stages read this flag and go
        // to HTS_NO_FAN.
        unit.fan_failed = 1;
        Speed_alarm(unit, io, proof);
    }
    // The speed not in use has nothing to prove. Its countdown is stopped and its alarm checked
    // with 1, the value a proven speed passes, so that a failure seen before a speed change does
    // not linger.
    if (hvac_fan_type == FAN_TWO_SPEED) {
        const FAN_SPEED_IO other = Speed_io(u0, unit.fan_speed == FAN_HIGH ? FAN_LOW : FAN_HIGH);
        Hvac_timer_stop(Hvac_unit_countdown(unit, other.which));
        Speed_alarm(unit, other, 1);
    }
}

void Hvac_fan_control(HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const bool ri4 = pv::hvac_cntl_mthd(u0) == HVAC_CNTL_MTHD_RI4;
    uint8_t x = pv::hvac_fan_status(u0);
    // The setting for the present period decides: store hours while occupied, off hours otherwise.
    // The value 1 means on demand, and other values make the fan run continuously.
    const bool on_demand = (hvac_occupied && pv::hvfn_cntl_during_store_hrs(u0) == 1) ||
                           (!hvac_occupied && pv::hvfn_cntl_during_off_hrs(u0) == 1);
    // A continuous fan restarts from FNS_ON on each pass. FNS_ON_NO_RESPONSE is spared so that the
    // switch below can still turn it into a lockout.
    if (!on_demand && x < FNS_BYPASS_FAULT && x != FNS_ON_NO_RESPONSE)
        x = FNS_ON;
    Manual_overrides(unit, &x);
    const bool manual = x == FNS_MANUAL_OFF || x == FNS_MANUAL_ON;

    if (Variable_speed()) {
        // The status is stored before the drive calls and read back after them, so a status they
        // store is not overwritten by the local copy at the end. A manual status is not read back.
        Write_status(unit, x);
        if (Hvac_inverter_supervise(unit, on_demand ? 1 : 0))
            Hvac_fan_speed_calc(unit, on_demand ? 1 : 0);
        if (!manual)
            x = pv::hvac_fan_status(u0);
    }

    SW_TIMER16* fan_delay = Hvac_unit_countdown(unit, HUT_FAN_DELAY);
    if (ri4) {
        // last_fan_speed is updated only after the delay has run out, so the passes in between
        // come back here, store FNS_OFF and return early. After that the fan resumes at the new
        // speed from FNS_ON.
        if (!manual && unit.fan_speed != unit.last_fan_speed) {
            // A speed change pauses the fan for its motor delay.
            Write_status(unit, FNS_OFF);
            if (!Hvac_timer_start_expired(fan_delay, pv::hvfn_motor_delay(u0)))
                return;
            unit.last_fan_speed = unit.fan_speed;
            x = FNS_ON;
        }
        // The pause ends when it has run out or no change is pending.
        Hvac_timer_stop(fan_delay);
    }

    const FAN_SPEED_IO io = Speed_io(u0, unit.fan_speed);
    int32_t proof = 0;
    const bool proof_ok = Hvac_oi(io.proof, &proof);
    const bool lockout = pv::hvfn_lockout_enable(u0) != 0;
    SW_TIMER16* lockout_timer = Hvac_unit_countdown(unit, HUT_FAN_LOCKOUT);
    switch (x) {
    case FNS_OFF:
    case FNS_OFF_VERIFYING:
    case FNS_OFF_NO_RESPONSE:
        // A fan without a proof input counts as off. The demand test that follows may replace this
        // result in the same pass, so a wanted fan starts even if its proof has not dropped.
        x = !proof_ok || proof == 0 ? FNS_OFF : FNS_OFF_NO_RESPONSE;
        if (!on_demand || Any_demand(unit))
            x = FNS_ON_VERIFYING;
        break;
    case FNS_ON_NO_RESPONSE:
        // With the lockout enabled, the pass after the lockout delay ran out locks the fan without
        // looking at the proof again. Otherwise the state falls through and recovers as soon as
        // the proof reads 1.
        if (lockout) {
            x = FNS_LOCKED_OUT;
            Hvac_timer_stop(lockout_timer);
            break;
        }
        [[fallthrough]];
    case FNS_ON_VERIFYING:
    case FNS_ON:
    case FNS_ON_LOW:
    case FNS_ON_HIGH: {
        const uint8_t on_state = hvac_fan_type != FAN_TWO_SPEED ? FNS_ON
                                 : unit.fan_speed == FAN_HIGH   ? FNS_ON_HIGH
                                                                : FNS_ON_LOW;
        // The on state follows the requested speed, and a fan without a proof input is taken as
        // running. With a proof that stays away, the status holds until the delay ends: a lockout
        // delay of 2 gives 2 * 60 = 120 seconds.
        if (!proof_ok) {
            x = on_state;
        } else if (proof == 1) {
            Hvac_timer_stop(lockout_timer);
            x = on_state;
        } else if (Hvac_timer_start_expired(lockout_timer, pv::hvfn_lockout_delay(u0) * SECONDS_PER_MINUTE)) {
            x = FNS_ON_NO_RESPONSE;
        }
        // RI4 units are left out because they use the same fan_delay countdown for their motor
        // delay. For the others it is the run-on after the last demand: an interval of 3 keeps the
        // fan on for 180 seconds, and demand that returns in between makes the count start afresh.
        if (on_demand && !ri4) {
            if (Any_demand(unit)) {
                Hvac_timer_stop(fan_delay);
            } else if (Hvac_timer_start_expired(fan_delay,
                                                pv::hvfn_post_delay_interval(u0) * SECONDS_PER_MINUTE)) {
                x = FNS_OFF_VERIFYING;
                Hvac_timer_stop(fan_delay);
            }
        }
        break;
    }
    // Manual, bypass and locked-out statuses have no case of their own and are stored back
    // unchanged.
    default:
        break;
    }
    Write_status(unit, x);
}

void Hvac_fan_outputs(HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const uint8_t x = pv::hvac_fan_status(u0);
    if (x == FNS_MANUAL_OFF || x == FNS_MANUAL_ON)
        return;
    // Both tests are ranges over the status values, so they depend on the order of the FNS
    // constants; a new status placed inside a range would count as running or as bypass.
    const bool running = x >= FNS_ON_VERIFYING && x <= FNS_ON_HIGH;
    const bool bypass = x >= FNS_BYPASS_FAULT && x <= FNS_BYPASS_NO_PROOF;
    switch (hvac_fan_type) {
    case FAN_TWO_SPEED: {
        if (bypass)
            return;
        // At most one of the two is true, and both are false for a fan that is not running, so
        // both relays are then switched off.
        const bool high = running && unit.fan_speed == FAN_HIGH;
        const bool low = running && unit.fan_speed != FAN_HIGH;
        if (running) {
            unit.fan_hi_on = high ? 1 : 0;
            unit.fan_lo_on = low ? 1 : 0;
        }
        Hvac_relay(low ? 1 : 0, pv::hvfn_lo_speed(u0));
        Hvac_relay(high ? 1 : 0, pv::hvfn_hi_speed(u0));
        return;
    }
    case FAN_VARIABLE_VO:
    case FAN_VARIABLE_RXT:
        // On bypass the drive is stopped but the main relay is kept, hence the negated argument.
        if (running)
            Drive_running(unit);
        else
            Drive_stopped(unit, !bypass);
        return;
    default:
        if (!bypass)
            Hvac_relay(running ? 1 : 0, pv::hvfn_outp(u0));
        return;
    }
}

int Hvac_heat_is_on(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    return Heating_state(pv::hvac_heat_status(u0, 0)) || Heating_state(pv::hvac_aux_heat_status(u0, 0)) ? 1 : 0;
}

int Hvac_cool_is_on(const HVAC_UNIT& unit)
{
    const uint8_t x = pv::hvac_cool_status(unit.ix, 0);
    return x == CLS_ON || x == CLS_ON_VERIFYING || x == CLS_ON_NO_RESPONSE || x == CLS_DEHUMIDIFYING ||
                   x == CLS_DESIRED || x == CLS_POST_DELAY || x == CLS_MIN_RUN
               ? 1
               : 0;
}

int Hvac_desiccant_running(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    if (pv::hvdh_type(u0) != DEHUM_DESICCANT)
        return 0;
    // A wheel relay held by hand does not count as demand, and neither does one that cannot be
    // read.
    const int32_t relay = pv::hvdh_outp(u0);
    int32_t v = 0;
    return Hvac_ro_override(relay) == 0 && Hvac_ro(relay, &v) && v == 1 ? 1 : 0;
}
