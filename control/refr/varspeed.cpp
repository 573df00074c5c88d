/*
 * Moves the speed of a suction group's variable-speed compressor with the pressure error and
 * supervises its inverter or network drive. The work is done for the current suction_group,
 * compressor and rack, which the caller sets beforehand. Inverter_speed_step changes the speed
 * between its limits and hands over to the pattern list there. Separately, the supervision steps
 * run a state machine in comp_inv_state: a fault or a missing proof leads through Fault_action to
 * a timed reset, or to the bypass once the resets are used up. The bypass status in the database
 * outranks the state in memory, and the bypass lasts until a clear is requested.
 */
#include "control/refr/varspeed.h"

#include <cmath>
#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/common/outputs.h"
#include "control/refr/patterns.h"
#include "control/refr/refr_state.h"
#include "control/refr/staging.h"
#include "control/refr/suction.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"

// Zero is INV_STATE_NORMAL, so clearing the array makes every compressor normal. A bypass survives
// that, because the supervision steps set the bypassed state again from rfcp_inv_bypass_stat.
uint8_t comp_inv_state[REFR_SCTN_GRPS][REFR_COMPS];

void Varspeed_reset() { std::memset(comp_inv_state, 0, sizeof comp_inv_state); }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/varspeed", Varspeed_reset};

constexpr int32_t REACT_CLASSES = 10;
constexpr uint16_t NETWORK_UP = 0xFF;        // syst_io_network_status while the nodes run
constexpr int32_t RX_NODES_PER_GROUP = 9;    // RX node address 9 x (group - 1) + compressor

float Tenths(int32_t raw) { return static_cast<float>(raw) / 10.0f; }

// State() and the direct reads index arrays by the current position without a check of their own,
// so entry points test this first.
bool Position_valid()
{
    return suction_group >= 1 && suction_group <= REFR_SCTN_GRPS && compressor >= 1 &&
           compressor <= REFR_COMPS;
}

uint8_t& State() { return comp_inv_state[Sg()][Cp()]; }

int32_t Pattern_index() { return pv::refr_rack_pattern1_index(Sg()); }

// A pattern speed of the current suction group at a list index; the database keeps the first 16,
// later patterns read 0.
float Pattern_speed(bool startup, int32_t index)
{
    // List indexes count from 1 and the stored speeds from 0: index 16 reads element 15, index 17
    // gives 0. The speed step then limits that 0 to its minimum speed.
    if (index < 1 || index > PATTERN_SPEEDS_STORED)
        return 0.0f;
    const int sg = Sg();
    return Tenths(startup ? pv::rfcp_inv_startup_speed(sg, index - 1)
                          : pv::rfcp_inv_downstart_speed(sg, index - 1));
}

bool Output_on() { return Db_getval(digi_current_value, rfcp_outp, suction_group, compressor) != 0; }

int32_t Bypass_stat() { return pv::rfcp_inv_bypass_stat(Sg(), Cp()); }

// The pattern index within the count of the list now in use, and a fresh sensitivity countdown:
// called when the group changes between its lists.
void Settle_on_list()
{
    // With index 7 and a list of 5 patterns the index becomes 5. An empty list leaves the index
    // alone, since 0 is not a pattern index.
    const int32_t count = Max_pattern_count();
    if (Pattern_index() > count && count >= 1)
        Db_putval(count, refr_rack_pattern1_index, suction_group);
    Db_putval(pv::rfcp_max_sensitivity_cntr(Sg()), rfsg_actual_sensitivity,
              suction_group);
}

// Bypass of the current compressor's inverter with status v: the bypass relay locked on, the
// group on its alternate list.
void Bypass(int32_t v)
{
    const int32_t sg = suction_group, cp = compressor;
    Put_digi_override_status(OVR_LOCKED, rfcp_inv_bypass, sg, cp);
    Gl_putval(1, digi_current_value, rfcp_inv_bypass, sg, cp);
    Db_putval(BYPASS_ON, rfcp_inv_bypass_stat, sg, cp);
    Db_putval(v, rfcp_algo_inv_status, sg, cp);
    // The list must be switched before Settle_on_list, which limits the index by the count of the
    // list in use.
    alternate_pattern[sg - 1] = 1;
    Settle_on_list();
    // A half-elapsed good-run time must not carry over into the time after the bypass.
    Timer16_stop(Comp_countdown(CPT_INV_RESET_CLEAR));
    State() = INV_STATE_BYPASSED;
}

// A reset while resets remain, else the bypass with status v.
void Fault_action(int32_t v, int32_t reset_kind)
{
    const int32_t sg = suction_group, cp = compressor;
    // The count rises in Drive_reset, after this test. With a limit of 3, counts 0, 1 and 2 lead
    // to a reset and count 3 to the bypass.
    if (pvn::rfcp_num_of_inv_resets(sg, cp) < pvn::rfcp_max_times_to_reset_inv(sg)) {
        Db_putval(CP_OFF_RESETTING_INV, rfcp_status, sg, cp);
        Db_putval(INV_STATUS_RESETTING, rfcp_algo_inv_status, sg, cp);
        Drive_reset(reset_kind);
        State() = INV_STATE_RESETTING;
    } else {
        Bypass(v);
    }
}

// Twelve hours of good running clear the reset count.
void Good_run()
{
    // The supervision steps also come here while the compressor is not asked to run, so idle time
    // without a fault counts towards the twelve hours.
    SW_TIMER16* t = Comp_countdown(CPT_INV_RESET_CLEAR);
    if (Timer16_start_expired(t, INV_GOOD_RUN_SECONDS)) {
        Timer16_stop(t);
        Db_putval(0, rfcp_num_of_inv_resets, suction_group, compressor);
    }
}

// The bypassed state: released when the operator asked for it, else the failure alarm stays.
void Bypassed_step()
{
    const int32_t sg = suction_group, cp = compressor;
    // Anything but the request keeps the bypass and repeats the alarm check on each call.
    if (Bypass_stat() != BYPASS_CLEAR_REQUESTED) {
        if (!Rack_alarms_suspended())
            Alarm_check_int(ALARM_DEF_COMP_INV_FAIL, sg, cp, 0, 1);
        return;
    }
    Put_digi_point_value(0, rfcp_inv_bypass, sg, cp);
    // The status has to be cleared along with the state: while it is set, the next supervision
    // step would force the bypassed state again.
    Db_putval(BYPASS_NONE, rfcp_inv_bypass_stat, sg, cp);
    alternate_pattern[sg - 1] = 0;
    Settle_on_list();
    Alarm_check_int(ALARM_DEF_COMP_HI_RESETS, sg, cp, 0, 0);
    Db_putval(0, almr_cyc_inv_count, sg, cp);
    // With the count at zero the inverter has its full number of resets again before the next
    // bypass.
    Db_putval(0, rfcp_num_of_inv_resets, sg, cp);
    Alarm_check_int(ALARM_DEF_COMP_INV_FAIL, sg, cp, 0, 0);
    State() = INV_STATE_NORMAL;
}

// Counts a reset in the ring of the slot's alarm and raises the alarm with the count.
void Reset_count(int32_t slot_pnum, int32_t count_pnum, int32_t index_pnum, int32_t* ring,
                 ALARM_DEF_NUM def, int32_t i1, int32_t i2, bool suspended)
{
    const int32_t slot = Db_getval(slot_pnum, DB_IDX_VECTOR, dims);
    // Without an alarm slot only the alarm count is skipped; the reset itself has already been
    // started by the caller.
    if (slot == NO_ALARM_SLOT)
        return;
    uint8_t position = static_cast<uint8_t>(Db_getval(index_pnum, DB_IDX_VECTOR, dims));
    // The ring position goes in and comes back through the pointer, so it is written to the
    // database after the call together with the new count.
    const int32_t count = Alarm_repeat_count(slot, Db_getval(count_pnum, DB_IDX_VECTOR, dims),
                                             &position, ring, ALARM_RING_MAX);
    Db_putval(position, index_pnum, DB_IDX_VECTOR, dims);
    Db_putval(count, count_pnum, DB_IDX_VECTOR, dims);
    // Suspension holds back the alarm only; the reset has been counted by then.
    if (!suspended)
        Alarm_check_int(def, i1, i2, 0, count);
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Speed step.
// -------------------------------------------------------------------------------------------------
float Inverter_speed_step(float s, float min, float max)
{
    if (suction_group < 1 || suction_group > REFR_SCTN_GRPS || rack < 1 || rack > REFR_RACKS)
        return 0.0f;
    const int sg = Sg();
    // The error carries no sign; suction_raise gives the direction. The divisor is applied only
    // from 1 upwards, which rules out a division by zero, and the high-side deviation limit below
    // is compared with the divided error.
    float e = std::fabs(suction_psi - suction_reference);
    if (pv::refr_use_suction_divisor(sg) != 0 && pv::refr_suction_divisor(sg) >= 1)
        e /= static_cast<float>(pv::refr_suction_divisor(sg));
    int32_t react = pv::rfcp_inv_react_time(sg);
    react = react < 1 ? 1 : (react > REACT_CLASSES ? REACT_CLASSES : react);
    const float m = Tenths(pvn::refr_inverter_diff_mult(react));
    // Whole steps only: an error of 3.5 with a multiplier of 1.5 gives 5.25, cut to 5, and a
    // weight factor of 2 makes the change 10. On the high side beyond its limit the multiplier
    // becomes 2.5, giving 8 and a change of 16. A product below 1 leaves the speed as it is.
    float d = std::trunc(e * m);
    // The high side of a two-stage rack follows large deviations faster.
    if (pv::refr_two_stage_cntl_enabl(Rk()) != 0 && pv::rfsg_low_side(sg) == 0 &&
        e > static_cast<float>(pv::rfsg_var_speed_hiside_max_dev(sg)))
        d = std::trunc(e * (m + 1.0f));
    const float change = d * static_cast<float>(pv::rfcp_inv_weight_factor(sg));

    // Read before any Pattern_step, which moves the index; the code after a step therefore reads
    // the index afresh.
    const int32_t index = Pattern_index();
    // suction_lower is not consulted: whenever suction_raise is clear, the speed goes down.
    if (suction_raise) {
        // Index 1 steps at once whatever the speed, because the function returns 0 there and no
        // speed could be raised. At full speed on the last pattern the other branch runs, and the
        // limit below brings the speed back to max.
        if ((s >= max && index < Max_pattern_count()) || index == 1) {
            Pattern_step(1, 1);
            // The start-up speed belongs to the pattern reached, so it is read after the step,
            // which may move more than one index.
            s = Pattern_speed(true, Pattern_index());
        } else {
            s += change;
        }
    } else if (s <= min && minimum_pattern == 1 && index >= 2 && !Running_time_holds()) {
        // The down-start speed is looked up before the step, under the index one below. From index
        // 2 none is needed, since index 1 returns 0. If the minimum pattern or Running_time_holds
        // forbids the step, the speed just stays at min.
        if (index > 2)
            s = Pattern_speed(false, index - 1);
        Pattern_step(0, 1);
    } else {
        s -= change;
    }
    // Also limits the start-up and down-start speeds taken from the database.
    s = s < min ? min : (s > max ? max : s);
    return Pattern_index() == 1 ? 0.0f : s;
}

// -------------------------------------------------------------------------------------------------
// Supervision.
// -------------------------------------------------------------------------------------------------
void Comp_inverter_step()
{
    if (!Position_valid())
        return;
    const int32_t sg = suction_group, cp = compressor;
    if (pvn::rfcp_inv_cntl_type(sg, cp) == INV_RXT) {
        Comp_drive_step();
        return;
    }
    // Absent inputs: no fault, and the proof counts as given.
    uint8_t fault = 0, proof = 1;
    if (Db_cgetb(&fault, digi_current_value, rfcp_inv_fault, sg, cp) == 0)
        fault = 0;
    if (Db_cgetb(&proof, digi_current_value, rfcp_inv_proof, sg, cp) == 0)
        proof = 1;
    // A bypassed compressor counts as not asked to run, so no proof is expected of its inverter.
    const bool run = Output_on() && Bypass_stat() == BYPASS_NONE;
    // A bypass that is still set (also across a restart of the task) keeps the bypassed state:
    // the compressor runs across the line and its inverter is neither proven nor reset.
    if (Bypass_stat() != BYPASS_NONE)
        State() = INV_STATE_BYPASSED;

    // One state is handled per call, and a change takes effect on the next. The fault input is
    // acted on only in the normal state.
    switch (State()) {
    case INV_STATE_NORMAL:
        if (fault)
            Fault_action(INV_STATUS_BYPASS_FAULT, DRIVE_RESET_COMP_INVERTER);
        else if (!run || proof)
            Good_run();
        else
            State() = INV_STATE_WAIT_PROOF;
        break;
    case INV_STATE_WAIT_PROOF: {
        // The timer is stopped on both ways out, so that the next wait gets the full proof delay.
        SW_TIMER16* t = Comp_countdown(CPT_INV_PROOF_DELAY);
        if (proof || !run) {
            Timer16_stop(t);
            State() = INV_STATE_NORMAL;
        } else if (Timer16_start_expired(t, pvn::rfcp_inv_proof_delay(sg, cp))) {
            Timer16_stop(t);
            Fault_action(INV_STATUS_BYPASS_NO_PROOF, DRIVE_RESET_COMP_INVERTER);
        }
        break;
    }
    case INV_STATE_RESETTING: {
        // The reset ends by time alone. A fault that persists is seen again in the normal state
        // and costs another reset, until the limit leads to the bypass.
        SW_TIMER16* t = Comp_countdown(CPT_INV_RESET_DELAY);
        if (Timer16_start_expired(t, pvn::rfcp_inv_reset_delay(sg, cp))) {
            Timer16_stop(t);
            // The twelve hours of good running start anew after a reset.
            Timer16_stop(Comp_countdown(CPT_INV_RESET_CLEAR));
            Put_digi_point_value(0, rfcp_inv_reset, sg, cp);
            State() = INV_STATE_NORMAL;
        } else {
            cp_shutdown = 1;   // off while the inverter resets
        }
        break;
    }
    default:
        Bypassed_step();
        break;
    }
}

// Follows the same states as the relay-controlled inverter, with the drive's status word in place
// of the fault and proof inputs and network points in place of the relays.
void Comp_drive_step()
{
    if (!Position_valid())
        return;
    const int32_t sg = suction_group, cp = compressor;
    const bool run = Output_on() && Bypass_stat() == BYPASS_NONE;
    // A drive node that is not assigned or not configured is absent: no fault, running as asked.
    int32_t word = 0;
    // These values stand when the status word cannot be read. As running then equals run, a
    // missing word never starts a wait for proof.
    bool fault = false, running = run;
    if (Db_cgeti(&word, octl_rxt_drv_status_in, rfcp_rxt_comp, sg, cp) != 0) {
        fault = (word & RXT_STATUS_FAULT) != 0;
        running = (word & RXT_STATUS_RUNNING) != 0;
    }
    // Written on every call, so a bypass also withdraws the run command from the drive. A node
    // number of 0 means there is no drive to write to.
    if (pvn::rfcp_rxt_comp(sg, cp) != 0)
        Gl_putval(run ? 1 : 0, octl_rxt_run, rfcp_rxt_comp, sg, cp);
    if (Bypass_stat() != BYPASS_NONE)
        State() = INV_STATE_BYPASSED;

    const bool resets_left =
        pvn::rfcp_num_of_inv_resets(sg, cp) < pvn::rfcp_max_times_to_reset_inv(sg);
    switch (State()) {
    case INV_STATE_NORMAL:
        // A drive that does not answer counts as faulty where a bypass relay can take over.
        if (pvn::rfcp_inv_bypass(sg, cp) != 0 && Comp_drive_online(sg, cp) == 0)
            fault = true;
        if (fault)
            Fault_action(INV_STATUS_BYPASS_FAULT, DRIVE_RESET_COMP_DRIVE);
        else if (!run || running)
            Good_run();
        else
            State() = INV_STATE_WAIT_PROOF;
        break;
    case INV_STATE_WAIT_PROOF: {
        SW_TIMER16* t = Comp_countdown(CPT_INV_PROOF_DELAY);
        if (running || !run) {
            Timer16_stop(t);
            State() = INV_STATE_NORMAL;
        } else if (Timer16_start_expired(t, pvn::rfcp_inv_proof_delay(sg, cp))) {
            Timer16_stop(t);
            if (resets_left)
                Fault_action(INV_STATUS_BYPASS_NO_PROOF, DRIVE_RESET_COMP_DRIVE);
            else
                Bypass(INV_STATUS_BYPASS_NO_PROOF);
        }
        break;
    }
    case INV_STATE_RESETTING: {
        SW_TIMER16* t = Comp_countdown(CPT_INV_RESET_DELAY);
        if (Timer16_start_expired(t, pvn::rfcp_inv_reset_delay(sg, cp))) {
            Timer16_stop(t);
            Timer16_stop(Comp_countdown(CPT_INV_RESET_CLEAR));
            // Withdraws the command that Drive_reset gave; the drive would otherwise keep its
            // reset request.
            if (pvn::rfcp_rxt_comp(sg, cp) != 0)
                Gl_putval(0, octl_rxt_reset, rfcp_rxt_comp, sg, cp);
            State() = INV_STATE_NORMAL;
        } else {
            cp_shutdown = 1;
        }
        break;
    }
    default:
        Bypassed_step();
        break;
    }
}

int32_t Comp_drive_online(int32_t sg, int32_t cp)
{
    // Node statuses are consulted only while the network is up; otherwise the drive counts as
    // answering and no bypass follows from silence.
    if (pv::syst_io_network_status() != NETWORK_UP)
        return 1;
    // Group 2, compressor 3 has address 9 x 1 + 3 = 12, whose status is at index 11.
    const int32_t address = RX_NODES_PER_GROUP * (sg - 1) + cp;
    return pv::dbsy_node_status(BDPT_KIND_RX, address - 1) != 0 ? 1 : 0;
}

// Starts and counts a reset without checking the limit, which is up to the caller. For a
// compressor the caller also sets the resetting state, whose step withdraws the output after the
// reset delay.
void Drive_reset(int32_t kind)
{
    switch (kind) {
    case DRIVE_RESET_COMP_INVERTER:
    case DRIVE_RESET_COMP_DRIVE: {
        if (!Position_valid())
            return;
        const int32_t sg = suction_group, cp = compressor;
        // This count limits the resets before a bypass and is cleared by good running; the one
        // kept by Reset_count serves the repeat alarm.
        Db_putval(pvn::rfcp_num_of_inv_resets(sg, cp) + 1, rfcp_num_of_inv_resets, sg, cp);
        if (kind == DRIVE_RESET_COMP_INVERTER)
            Put_digi_point_value(1, rfcp_inv_reset, sg, cp);
        else if (pvn::rfcp_rxt_comp(sg, cp) != 0)
            Gl_putval(1, octl_rxt_reset, rfcp_rxt_comp, sg, cp);
        // Holds for this pass; the resetting state sets it again on the following ones.
        cp_shutdown = 1;
        Reset_count(almr_comp_hi_resets, almr_cyc_inv_count, almr_cyc_inv_index,
                    &pv::almr_cyc_inv_secs(sg - 1, cp - 1, 0), ALARM_DEF_COMP_HI_RESETS, sg, cp,
                    Rack_alarms_suspended());
        return;
    }
    case DRIVE_RESET_COND_INVERTER:
    case DRIVE_RESET_COND_DRIVE: {
        if (rack < 1 || rack > REFR_RACKS)
            return;
        Db_putval(pv::rfcd_num_of_resets(Rk()) + 1, rfcd_num_of_resets, rack);
        if (kind == DRIVE_RESET_COND_INVERTER)
            Put_digi_point_value(1, rfcd_inv_reset, rack);
        else if (pv::rfcd_rxt_cond(Rk()) != 0)
            Gl_putval(1, octl_rxt_reset, rfcd_rxt_cond, rack);
        Reset_count(almr_cond_hi_resets, almr_cyc_cond_count, almr_cyc_cond_index,
                    &pv::almr_cyc_cond_secs(Rk(), 0), ALARM_DEF_COND_HI_RESETS, rack, 0,
                    Rack_alarms_suspended());
        return;
    }
    case DRIVE_RESET_EXHAUST_INVERTER:
        Db_putval(pv::rffn_num_of_resets() + 1, rffn_num_of_resets);
        Put_digi_point_value(1, rffn_inv_reset);
        // There is one exhaust-fan inverter, hence no indexes, and its alarm does not depend on
        // the suspension of rack alarms.
        Reset_count(almr_exha_hi_resets, almr_cyc_exha_count, almr_cyc_exha_index,
                    &pv::almr_cyc_exha_secs(0), ALARM_DEF_EXHA_HI_RESETS, 0, 0, false);
        return;
    default:
        return;
    }
}

// Touches the state in memory only; a bypass status still set in the database brings the bypassed
// state back at the next supervision step.
void Comp_inverter_state_reset()
{
    if (Position_valid())
        State() = INV_STATE_NORMAL;
}

// Relay and status are left as they are. Bypassed_step keeps this state until a clear is
// requested, even with the status at BYPASS_NONE.
void Comp_inverter_bypassed()
{
    if (Position_valid())
        State() = INV_STATE_BYPASSED;
}
