/*
 * Stages the fans of an air-cooled condenser for the current rack. Aircooled_condenser_step walks
 * the rotation positions from the lead; for each it sets normFanStage (position), fan_stage
 * (physical stage) and dims[DK_FN], which the stage functions read instead of taking arguments.
 * Fan_stage_control updates the targets at position 1, decides on or off and stores the status;
 * Fan_stage_override_and_inverter must follow, because it acts on that stored status. Once all
 * positions are done, the lead may rotate. Status passes from one position to the next through
 * rfcd_algo_status.
 */
#include "control/refr/condenser.h"

#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/refr/cond_io.h"
#include "control/refr/cond_split.h"
#include "control/refr/cond_target.h"
#include "control/refr/evapcond.h"
#include "control/common/outputs.h"
#include "control/refr/receiver.h"
#include "control/refr/refr_state.h"
#include "control/refr/staging.h"
#include "control/refr/varspeed.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"

int32_t number_of_fan_stages;
uint8_t lead_cond_fan[REFR_RACKS];
uint8_t normFanStage;
uint8_t fan_stage;
int32_t pending_cond_status;
int32_t fan_stages_on_previously;
int32_t cond_day_rotate_count[REFR_RACKS];
int32_t cond_off_rotate_count[REFR_RACKS];

namespace {
constexpr int32_t ROTATE_DAY_SECONDS = 5;      // the daily rotation happens in these first seconds
constexpr float PROOF_MIN_SPEED_PCT = 25.0f;   // below this inverter speed a proof is not read
enum SPLIT_DROP : uint8_t { DROP_NONE = 0, DROP_ODD = 1, DROP_EVEN = 2 };
enum FAN_DECISION : uint8_t { DECIDE_NONE = 0, DECIDE_ON = 1, DECIDE_OFF = 2 };

// The per-rack leads and rotation counters go back with the globals, through the same function
// that others can call alone.
void Globals_reset()
{
    number_of_fan_stages = 0;
    normFanStage = 0;
    fan_stage = 0;
    pending_cond_status = 0;
    fan_stages_on_previously = 0;
    Cond_fan_state_reset();
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/condenser", Globals_reset};

// fan_stage counts from 1 and must be set before this is called; after a reset it is 0, which
// would index below the table.
int Stage_relay() { return pv::rfcd_fan_outp(Rk(), fan_stage - 1); }
void Set_fan_status(int32_t s) { Put_changed(pv::rfcd_fan_status(Rk(), fan_stage - 1), s, rfcd_fan_status, rack, fan_stage); }

bool Stage_in_range(int s) { return s >= 1 && s <= REFR_COND_FANS; }

// The stage is one an active split drops (unpaired fans only).
bool Split_drops_stage(int32_t stage)
{
    // The test uses the physical stage, not the rotation position: dropping odd stages out of 4
    // always means 1 and 3, whichever stage leads.
    const int rk = Rk();
    if (pv::rfcd_air_paired_fans(rk) != 0 || pv::rfcd_air_split_valve_enabl(rk) == 0)
        return false;
    const int32_t drop = pv::rfcd_air_split_drop_fans(rk);
    if (drop == DROP_NONE || !Split_active())
        return false;
    return drop == DROP_ODD ? (stage % 2) == 1 : (drop == DROP_EVEN && (stage % 2) == 0);
}

void Lead_moves_on()
{
    const int rk = Rk();
    // Wraps after the last stage: with 4 stages, lead 4 becomes 5 and then 1. number_of_fan_stages
    // must already belong to this rack.
    lead_cond_fan[rk] = static_cast<uint8_t>(lead_cond_fan[rk] + 1);
    if (lead_cond_fan[rk] > number_of_fan_stages)
        lead_cond_fan[rk] = 1;
}

// The value is the proof state: callers pass 0 for a fan that shows no proof and 1 for one that is
// in order.
void Fan_alarm(int32_t fan, int32_t value)
{
    Alarm_check(ALARM_DEF_FAN_FAIL, rack, fan, 0, static_cast<double>(value));
}

// The inverter speed to the live value and, for an analog-output inverter, to its output.
void Cond_inverter_speed(float pct, bool analog)
{
    Putf_changed(pv::rfcd_inv_pct(Rk()), pct, rfcd_inv_pct, rack);
    if (analog)
        Anlg_output(pct, pv::rfcd_inv(Rk()));
}

// The first-stage fan on drop-leg temperature; may change the decision.
void First_stage_fan(FAN_DECISION* decision)
{
    const int rk = Rk();
    // Without a running compressor each position that gets here is switched off, whatever the
    // control method decided.
    if (!Rack_compressor_running()) {
        pending_cond_status = COND_REMOVING;
        *decision = DECIDE_OFF;
        return;
    }
    if (normFanStage == 1) {
        pending_cond_status = COND_HOLDING;
        if (Heat_reclaim_running()) {
            pending_cond_status = COND_REMOVING;
            *decision = DECIDE_OFF;
            return;
        }
        float t = 0.0f;
        // Without a drop-leg reading the decision already made by the control method stands.
        if (!Sensor_read(pv::rfcd_dleg_temp(rk), &t))
            return;
        const float on = Tenths_of(pv::rfcd_1st_stage_fan_on(rk));
        const float range = Tenths_of(pv::rfcd_1st_stage_fan_range(rk));
        const bool relay = Relay_on(Stage_relay());
        // With a set point of 80 and a range of 2 the fan goes on from 82 and off below 78.
        // Between these the incoming decision is left unchanged.
        if (on + range <= t) {
            *decision = DECIDE_ON;
            if (!relay)
                pending_cond_status = COND_ADDING;
        } else if (on - range > t) {
            *decision = DECIDE_OFF;
            if (relay)
                pending_cond_status = COND_REMOVING;
        }
        return;
    }
    // The controller does not count the first-stage fan, so positions are shifted by one: 2
    // controller stages on means positions 2 and 3 run.
    const int32_t n = cond_nz[rk].stages_on;
    if (normFanStage == 2) {
        // Position 1 has put its own result in the status, so position 2 works out the
        // controller's change again for the remaining stages.
        pending_cond_status = COND_HOLDING;
        if (fan_stages_on_previously > n)
            pending_cond_status = COND_REMOVING;
        else if (fan_stages_on_previously < n)
            pending_cond_status = COND_ADDING;
    }
    *decision = (n != 0 && n >= normFanStage - 1) ? DECIDE_ON : DECIDE_OFF;
}

// Cut-in/cut-out decision of the current position.
FAN_DECISION Cut_in_out_decision()
{
    const int rk = Rk();
    const int k = normFanStage;
    // The status is cleared once per pass here; later positions change it only when they add or
    // remove a stage, so such a change survives to the end of the pass.
    if (k == 1)
        pending_cond_status = COND_HOLDING;
    const float v = cond_control_value;
    // The delay timers belong to the rotation position, not to the physical fan, and so do the
    // delays and cuts.
    SW_TIMER16* on_delay = &refr_countdowns.fan_on[rk][k - 1];
    SW_TIMER16* off_delay = &refr_countdowns.fan_off[rk][k - 1];
    const bool relay = Relay_on(Stage_relay());
    if (v > cond_stage_cut_in[k - 1]) {
        // Stopping the opposite timer makes an interrupted delay start over in full. While the
        // on-delay runs, no decision is given and the relay keeps its state.
        Timer16_stop(off_delay);
        if (Timer16_start_expired(on_delay, pv::rfcd_air_fan_predelay_interval(rk, k - 1))) {
            if (!relay)
                pending_cond_status = COND_ADDING;
            return DECIDE_ON;
        }
        return DECIDE_NONE;
    }
    Timer16_stop(on_delay);
    if (v < cond_stage_cut_out[k - 1]) {
        if (Timer16_start_expired(off_delay, pv::rfcd_air_fan_postdelay_intrval(rk, k - 1))) {
            if (relay)
                pending_cond_status = COND_REMOVING;
            return DECIDE_OFF;
        }
        return DECIDE_NONE;
    }
    // Inside the band, cut values included, both timers are stopped and the stage stays as it is.
    // With cuts of 250 and 230, a value of 240 changes nothing.
    Timer16_stop(off_delay);
    return DECIDE_NONE;
}
}   // namespace

void Cond_fan_state_reset()
{
    // Leads count from 1, so they cannot simply be zeroed like the counters.
    for (uint8_t& lead : lead_cond_fan)
        lead = 1;
    std::memset(cond_day_rotate_count, 0, sizeof cond_day_rotate_count);
    std::memset(cond_off_rotate_count, 0, sizeof cond_off_rotate_count);
}

bool Cond_head_pressure(float* psi)
{
    const int rk = Rk();
    // Drop-leg pressure is used just when it is the control sensor. The other sensor types,
    // temperatures included, are watched by discharge pressure, so the high-pressure check does
    // not depend on what is controlled.
    const int32_t p = pv::rfcd_cntl_sensor_type(rk) == COND_SENSOR_DLEG_PSI ? pv::rfcd_dleg_psi(rk)
                                                                            : pv::rfcd_dsch_psi(rk);
    return Sensor_read(p, psi);
}

bool Cond_sensor_reported(int32_t p, float* v)
{
    const bool reads = Anlg_read_valid(BDPT_KIND_SI, p, v);
    if (!reads)
        *v = 0.0f;
    // A number outside the point range has no alarm state to look up, so it is returned without
    // posting.
    if (p < 1 || p > IO_POINT_MAX)
        return reads;
    const bool raised = pvn::almm_anlg_sensor_fail_stat(p) == ALARM_STATE_SET;
    // Events are posted on a change of state, not on every step. Suspension holds back new
    // failures, but a recovered sensor is cleared even then.
    if (!reads && !raised && !Rack_alarms_suspended())
        Alarm_post_event(ALARM_DEF_ANLG_SENSOR_FAIL, p, 0, 0, ALARM_STATE_SET);
    else if (reads && raised)
        Alarm_post_event(ALARM_DEF_ANLG_SENSOR_FAIL, p, 0, 0, ALARM_STATE_CLEAR);
    return reads;
}

bool Cond_phase_loss()
{
    if (pv::refr_mntr_phloss_enabl(Rk()) == 0 || pv::refr_shut_on_phloss_enabl(Rk()) == 0)
        return false;
    const int32_t p = pv::refr_phloss_by_suction(Rk()) != 0 ? pv::rfsg_phloss(0)
                                                               : pv::rfrk_phloss(Rk());
    int32_t on = 0;
    // An input that cannot be read counts as no phase loss, so the fans keep running.
    return Input_read(p, &on) && on != 0;
}

bool Rack_compressor_running()
{
    const int rk = Rk();
    int slots = pv::refr_num_of_sctn_grps_per_rack(rk);
    slots = slots > REFR_SLOTS_PER_RACK ? REFR_SLOTS_PER_RACK : slots;
    for (int j = 0; j < slots; ++j) {
        const int sg = pv::refr_sctn_grp_index(rk, j);
        // Numbers outside the valid range are skipped without ending the search, so a gap between
        // slots does not hide later groups.
        if (sg < 1 || sg > REFR_SCTN_GRPS)
            continue;
        int comps = pvn::rfcp_num_of_comp(sg);
        comps = comps > REFR_COMPS ? REFR_COMPS : comps;
        for (int c = 0; c < comps; ++c) {
            // A compressor still being verified as turning on already counts as running. The
            // suction group number is used as it is by the pvn accessor and less one by the pv
            // accessor.
            const int32_t s = pv::rfcp_status(sg - 1, c);
            if (s == CP_ON || s == CP_TURNING_ON_VFY)
                return true;
        }
    }
    return false;
}

void Aircooled_condenser_step()
{
    const int rk = Rk();
    if (rk < 0 || rk >= REFR_RACKS)
        return;
    int32_t n = pv::rfcd_num_of_fans(rk) / (pv::rfcd_air_paired_fans(rk) + 1);
    number_of_fan_stages = n > REFR_COND_FANS ? REFR_COND_FANS : n;
    n = number_of_fan_stages;
    // Comes before the stages because their decisions and statuses depend on Split_active.
    Split_condenser_step();
    if (pv::rfcd_fan_style(rk) == FAN_STYLE_TWO_SPEED) {
        // Two-speed fans are staged elsewhere; the position loop and the rotation below do not
        // apply to them.
        Evap_condenser_step();
        return;
    }
    // A lead outside 1..N (the stage count was lowered) starts again from stage 1.
    if (lead_cond_fan[rk] < 1 || lead_cond_fan[rk] > n)
        lead_cond_fan[rk] = 1;
    // Counts the steps that fall in the window. Rotation below acts on a count of exactly 1, so
    // several steps within the five seconds still move the lead once.
    if (pv::rfcd_auto_rotate(rk) != 0 && pv::syst_current_day_sec() < ROTATE_DAY_SECONDS)
        ++cond_day_rotate_count[rk];
    else
        cond_day_rotate_count[rk] = 0;

    for (int p = 1; p <= n; ++p) {
        normFanStage = static_cast<uint8_t>(p);
        // Maps position to physical stage. With 4 stages and lead 3, positions 1 to 4 are stages
        // 3, 4, 1 and 2.
        int s = p + lead_cond_fan[rk] - 1;
        if (s > n)
            s -= n;
        fan_stage = static_cast<uint8_t>(s);
        dims[DK_FN] = static_cast<uint16_t>(s);
        Fan_stage_control();
        Fan_stage_override_and_inverter();
    }

    bool any_on = false;
    for (int s = 1; s <= n; ++s)
        any_on = any_on || Relay_on(pv::rfcd_fan_outp(rk, s - 1));
    // Counts steps with everything off. Like the daily counter it acts at 1, so one off period
    // rotates the lead once however long it lasts.
    if (pv::rfcd_algo_status(rk) == COND_HOLDING && !any_on) {
        Db_putval(COND_IDLE, rfcd_algo_status, rack);
        if (pv::rfcd_auto_rotate(rk) != 0 && n > 1)
            ++cond_off_rotate_count[rk];
        else
            cond_off_rotate_count[rk] = 0;
    } else {
        cond_off_rotate_count[rk] = 0;
    }
    if (n >= 1 && (cond_day_rotate_count[rk] == 1 || cond_off_rotate_count[rk] == 1)) {
        const uint8_t old_lead = lead_cond_fan[rk];
        Lead_moves_on();
        // After a daily rotation the old lead may still be running, so it is switched off and the
        // new lead can take its place. fan_stage and dims are pointed at it first, as
        // Fan_stage_off works on those. An off-period rotation has nothing to switch off.
        if (cond_off_rotate_count[rk] != 1) {
            fan_stage = old_lead;
            dims[DK_FN] = old_lead;
            Fan_stage_off();
        }
    }
    Subcool_control_step();
}

void Fan_stage_control()
{
    const int rk = Rk();
    // Starts from the stored status, so a position with nothing to report keeps what an earlier
    // one stored. This must precede Cond_targets_step, which may set a new status.
    pending_cond_status = pv::rfcd_algo_status(rk);
    if (normFanStage == 1)
        Cond_targets_step();
    const int relay = Stage_relay();
    FAN_DECISION decision = DECIDE_NONE;
    // A manually overridden relay gets a status but no staging decision.
    if (Digi_override(relay) == OVR_MANUAL) {
        Set_fan_status(Relay_on(relay) ? FAN_MANUAL_ON : FAN_MANUAL_OFF);
    } else {
        bool overridden = false;
        float psi = 0.0f;
        if (Cond_head_pressure(&psi)) {
            const float limit = Tenths_of(pv::rfcd_high_pressure_sp(rk));
            SW_TIMER16* hp = Rack_countdown(RKT_HI_PRESS);
            const bool expired =
                psi > limit && Timer16_start_expired(hp, Count_seconds(pv::rfcd_high_press_delay(rk)));
            // Once entered, the state holds until the pressure falls below the limit: with 300 it
            // starts when 305 has lasted the delay, still holds at 300 and ends at 299. The stored
            // status is tested because Cond_targets_step may already have changed the pending one.
            if (pv::rfcd_algo_status(rk) == COND_HIGH_PRESSURE || expired) {
                if (psi < limit) {
                    pending_cond_status = COND_HOLDING;
                    Timer16_stop(hp);
                } else {
                    // No decision is made here; Fan_stage_override_and_inverter turns the relays
                    // on from the stored status. The inverter goes to maximum speed at once.
                    overridden = true;
                    pending_cond_status = COND_HIGH_PRESSURE;
                    const int32_t type = pv::rfcd_inv_cntl_type(rk);
                    if (type == INV_VO || type == INV_RXT)
                        Cond_inverter_speed(Tenths_of(pv::rfcd_max_speed(rk)), type == INV_VO);
                }
            }
        }
        if (!overridden) {
            switch (pv::rfcd_cntl_mthd(rk)) {
            case CNTL_NEUTRAL_ZONE: {
                const int32_t on = cond_nz[rk].stages_on;
                // Position p runs while at least p stages are on, so the lead is the first on and
                // the last off.
                decision = (on != 0 && on >= normFanStage) ? DECIDE_ON : DECIDE_OFF;
                break;
            }
            case CNTL_CUT_IN_OUT:
                decision = Cut_in_out_decision();
                break;
            default:
                break;
            }
            if (pv::rfcd_1st_stage_fan_enabl(rk) != 0)
                First_stage_fan(&decision);
        }
    }
    // Checked last so that it overrules the staging decision, the manual branch and the
    // high-pressure status alike.
    if (Cond_phase_loss()) {
        pending_cond_status = COND_PHASE_LOSS;
        decision = DECIDE_OFF;
    }
    Put_changed(pv::rfcd_algo_status(rk), pending_cond_status, rfcd_algo_status, rack);
    if (decision == DECIDE_ON)
        Fan_stage_on();
    else if (decision == DECIDE_OFF)
        Fan_stage_off();

    // Runs after the decision, so a stage just switched on is dropped again while the split is
    // active. If it was the lead, the lead passes on, provided automatic rotation is enabled.
    if (Relay_on(relay) && Digi_override(relay) == OVR_AUTO && Split_drops_stage(fan_stage)) {
        Set_fan_status(FAN_OFF_SPLIT);
        Digi_output(0, relay);
        if (pv::rfcd_auto_rotate(rk) != 0 && fan_stage == lead_cond_fan[rk])
            Lead_moves_on();
    }
}

void Fan_stage_on()
{
    const int rk = Rk();
    const int relay = Stage_relay();
    // The call that switches the relay does not look at the proof. It is judged from a later call,
    // when the relay was already on, which gives the fan time to start.
    if (!Relay_on(relay)) {
        Set_fan_status(FAN_ON);
        Digi_output(1, relay);
        return;
    }
    Digi_output(1, relay);
    const int32_t type = pv::rfcd_inv_cntl_type(rk);
    // A slowly turning fan may not make its proof, so at 25 % speed or less the input is ignored
    // and the stage is reported as on.
    const bool may_read = type == INV_FIXED_SPEED || Tenths_of(pv::rfcd_inv_pct(rk)) > PROOF_MIN_SPEED_PCT;
    const bool split = Split_active();
    const int32_t on_status = split ? FAN_ON_SPLIT : FAN_ON;
    const bool suspended = Rack_alarms_suspended();
    const int32_t monitor = pv::rfcd_air_monitor_fans(rk);
    // One proof input stands for the whole stage here, even if the stage drives two fans.
    if (pv::rfcd_air_paired_fans(rk) == 0 || monitor == MONITOR_PER_STAGE) {
        int32_t proof = 0;
        const bool read = may_read && Input_read(pv::rfcd_fan_inp(rk, fan_stage - 1), &proof);
        if (!read) {
            Set_fan_status(on_status);
        } else if (proof) {
            Set_fan_status(on_status);
            Fan_alarm(fan_stage, 1);
        } else if (!split) {
            // During a split a missing proof changes neither status nor alarm.
            Set_fan_status(FAN_ON_NO_RESPONSE);
            if (!suspended)
                Fan_alarm(fan_stage, 0);
        }
        return;
    }
    if (monitor != MONITOR_PER_FAN)
        return;
    // Stage s drives fans 2s-1 and 2s, so stage 3 has fans 5 and 6.
    const int32_t fans[2] = {2 * fan_stage - 1, 2 * fan_stage};
    // Proofs start as good, so a fan whose input is not read raises no alarm.
    int32_t proof[2] = {1, 1};
    for (int f = 0; f < 2; ++f) {
        int32_t v = 0;
        if (may_read && fans[f] <= REFR_COND_FANS && Input_read(pv::rfcd_fan_inp(rk, fans[f] - 1), &v))
            proof[f] = v ? 1 : 0;
    }
    // The stage counts as not responding only if both fans lack proof. With one missing, the stage
    // stays on and the alarm names that fan alone.
    if (proof[0] == 0 && proof[1] == 0) {
        if (split)
            return;
        Set_fan_status(FAN_ON_NO_RESPONSE);
        if (!suspended)
            for (int f = 0; f < 2; ++f)
                Fan_alarm(fans[f], 0);
        return;
    }
    Set_fan_status(on_status);
    if (!split && !suspended)
        for (int f = 0; f < 2; ++f)
            if (proof[f] == 0)
                Fan_alarm(fans[f], 0);
    // Good proofs are reported even during a split or suspension, so that an earlier alarm can
    // end.
    for (int f = 0; f < 2; ++f)
        if (proof[f] == 1)
            Fan_alarm(fans[f], 1);
}

void Fan_stage_off()
{
    const int rk = Rk();
    if (!Stage_in_range(fan_stage))
        return;
    const int relay = Stage_relay();
    if (Relay_on(relay)) {
        Set_fan_status(FAN_OFF);
        Digi_output(0, relay);
        // The fan may still be coasting, so the call that opens the relay reports it in order and
        // leaves the proof for a later call.
        Fan_alarm(dims[DK_FN], 1);
        return;
    }
    Digi_output(0, relay);
    const int32_t monitor = pv::rfcd_air_monitor_fans(rk);
    int32_t v = 0;
    if (pv::rfcd_air_paired_fans(rk) == 0 || monitor == MONITOR_PER_STAGE) {
        Input_read(pv::rfcd_fan_inp(rk, fan_stage - 1), &v);
        // A proof that persists with the relay already off shows as a status; no alarm is raised
        // for it here.
        Set_fan_status(v ? FAN_OFF_NO_RESPONSE : FAN_OFF);
    } else if (monitor == MONITOR_PER_FAN) {
        int32_t w = 0;
        // Zero-based inputs of the same pair: stage 3 reads 4 and 5, which are fans 5 and 6.
        Input_read(pv::rfcd_fan_inp(rk, 2 * fan_stage - 2), &v);
        if (2 * fan_stage <= REFR_COND_FANS)
            Input_read(pv::rfcd_fan_inp(rk, 2 * fan_stage - 1), &w);
        Set_fan_status(v || w ? FAN_OFF_NO_RESPONSE : FAN_OFF);
    }
}

bool Fan_stage_counts_off()
{
    if (Relay_on(Stage_relay()))
        return false;
    // A stage held off by the split does not count as off, although its relay is open.
    return !Split_drops_stage(fan_stage);
}

void Fan_stage_override_and_inverter()
{
    const int rk = Rk();
    const int relay = Stage_relay();
    // Fan_stage_control stored the status just before, so each position is forced on in the same
    // pass. This comes after the split's drop and therefore brings dropped stages back on as well.
    if (pv::rfcd_algo_status(rk) == COND_HIGH_PRESSURE && Digi_override(relay) == OVR_AUTO) {
        Set_fan_status(FAN_ON);
        Digi_output(1, relay);
    }
    const int32_t type = pv::rfcd_inv_cntl_type(rk);
    if (type == INV_FIXED_SPEED)
        return;
    // The inverter state is handled at one position per pass: normally the first, or the second
    // when physical stage 1 is held off by the split.
    const int k = pv::rfcd_fan_status(rk, 0) == FAN_OFF_SPLIT ? 2 : 1;
    if (normFanStage == k) {
        // Bypass and resetting call for full speed regardless of the relay, so they are tested
        // first.
        if (pv::rfcd_inv_bypass_stat(rk) != 0 || pv::rfcd_inv_status(rk) == INV_STATUS_RESETTING) {
            Put_changed(pv::rfcd_inv_run_stat(rk), 1, rfcd_inv_run_stat, rack);
            Cond_inverter_speed(Tenths_of(pv::rfcd_max_speed(rk)), type == INV_VO);
        } else if (Relay_on(relay)) {
            // The speed is not touched here, as Cond_targets_step has set it for this pass.
            Put_changed(pv::rfcd_inv_run_stat(rk), 1, rfcd_inv_run_stat, rack);
            Put_changed(pv::rfcd_inv_status(rk), INV_STATUS_OK, rfcd_inv_status, rack);
        } else {
            Put_changed(pv::rfcd_inv_run_stat(rk), 0, rfcd_inv_run_stat, rack);
            Put_changed(pv::rfcd_inv_status(rk), INV_STATUS_OFF, rfcd_inv_status, rack);
            Cond_inverter_speed(0.0f, type == INV_VO);
        }
    }
    const int32_t run = pv::rfcd_inv_run(rk);
    // The run relay follows the stored run state, so it must be written after the branch above has
    // updated it.
    if (Relay_configured(run))
        Digi_output(pv::rfcd_inv_run_stat(rk), run);
}
