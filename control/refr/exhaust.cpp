/*
 * Runs a bank of exhaust fans as stages that take turns at leading. Each pass first picks the mode
 * from the racks' drop-leg temperature, then walks the stages from the lead onwards. The first
 * position sets the target and steps the neutral-zone controller; the later ones only compare
 * their place with exhaust_nz.stages_on, so the walk must start at 1. The helpers act on the
 * globals exhfan_stage, normExhFanStage and dims[DK_EF], which have to be set before each call.
 * Rotation comes after the walk and takes effect in the next pass.
 */
#include "control/refr/exhaust.h"

#include "alarm/alarmcheck.h"
#include "control/refr/cond_inverter.h"
#include "control/refr/cond_io.h"
#include "control/refr/cond_target.h"
#include "control/refr/condenser.h"
#include "control/common/ctllib.h"
#include "control/common/outputs.h"
#include "control/refr/refr_state.h"
#include "control/common/refrigerant.h"
#include "control/refr/varspeed.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"

int32_t number_of_exhfan_stages;
uint8_t normExhFanStage;
uint8_t exhfan_stage;
uint8_t lead_exhaust_fan;
int32_t pending_exhfan_status;
int32_t exhaust_day_rotate_count;
int32_t exhaust_off_rotate_count;

namespace {
constexpr int32_t ROTATE_DAY_SECONDS = 5;
constexpr int32_t EXHAUST_FANS = DIM_SIZE_EF;
constexpr int32_t ROOM_SENSORS = 10;
constexpr float AVERAGE_START = -100.0f;
constexpr float FULL_OUTPUT = 100.0f;
constexpr float DEGF_PER_K = 1.8f;
constexpr float PROOF_MIN_SPEED_PCT = 25.0f;
constexpr uint8_t MODE_TIMED = 1, MODE_FULL_STAGES = 2;

void Globals_reset()
{
    number_of_exhfan_stages = 0;
    normExhFanStage = 0;
    exhfan_stage = 0;
    pending_exhfan_status = 0;
    Exhaust_fan_state_reset();
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/exhaust", Globals_reset};

float Degc(float f) { return (f - 32.0f) * 5.0f / 9.0f; }
int32_t Relay() { return pvn::rffn_fan_outp(exhfan_stage); }
void Set_status(int32_t s) { Put_changed(pvn::rffn_fan_status(exhfan_stage), s, rffn_fan_status, exhfan_stage); }

void Lead_moves_on()
{
    ++lead_exhaust_fan;
    if (lead_exhaust_fan > number_of_exhfan_stages)
        lead_exhaust_fan = 1;
}

void Exhaust_speed(float pct)
{
    Putf_changed(pv::rffn_inv_pct(), pct, rffn_inv_pct);
    Anlg_output(pct, pv::rffn_inv());
}

// Fast recovery from the racks' averaged drop-leg temperature.
void Fast_recovery()
{
    bool set = false;
    if (pv::rffn_fast_recovery_enabl() != 0) {
        float sum = 0.0f;
        int count = 0, counted_racks = 0;
        const int wanted = pv::refr_num_of_racks();
        // Rack numbers may have gaps, so the loop counts the racks that exist and ends once the
        // configured number is found.
        for (int r = 1; r <= REFR_RACKS && counted_racks < wanted; ++r) {
            if (!pvn::refr_rack_exists(r))
                continue;
            ++counted_racks;
            float t = 0.0f;
            if (Sensor_read(pvn::rfcd_dleg_temp(r), &t)) {
                sum += t;
                ++count;
            }
        }
        if (count > 0) {
            const float psi = Refr_temp_to_psig(pv::refr_refrigerant(0), sum / static_cast<float>(count));
            Putf_changed(pv::rffn_dropleg_psi(), psi, rffn_dropleg_psi);
            if (Tenths_of(pv::rffn_fast_recovery_psi_sp()) < psi) {
                Put_changed(pv::rffn_ctrl_mode(), EXHAUST_FR_MODE, rffn_ctrl_mode);
                set = true;
            }
        } else {
            // With no drop-leg reading at all, fast recovery is switched off in the database
            // itself. It stays off until it is enabled again, and the mode returns to
            // EXHAUST_TD_MODE.
            Db_putval(0, rffn_fast_recovery_enabl);
            Exhaust_screen_refresh();
        }
    }
    if (!set)
        Put_changed(pv::rffn_ctrl_mode(), EXHAUST_TD_MODE, rffn_ctrl_mode);
}
}   // namespace

void Exhaust_fan_state_reset()
{
    lead_exhaust_fan = 1;
    exhaust_day_rotate_count = 0;
    exhaust_off_rotate_count = 0;
}

// The width is a difference, so only the 1.8 scale applies and not the offset of 32: 9.0 gives
// 5.0. Adding and subtracting the target can round the float, so leaving it out may change the
// result slightly.
float Exhaust_nz_width(float target)
{
    return ((Tenths_of(pv::rffn_neutral_zone_temp()) + target) - target) / DEGF_PER_K;
}

void Exhaust_fans_step()
{
    Fast_recovery();
    int32_t n = pv::rffn_num_of_fans();
    number_of_exhfan_stages = n > EXHAUST_FANS ? EXHAUST_FANS : n;
    n = number_of_exhfan_stages;
    if (lead_exhaust_fan < 1 || lead_exhaust_fan > n)
        lead_exhaust_fan = 1;
    // Counts the passes in the first 5 seconds of the day. Only a count of 1 rotates, so three
    // passes in the window still move the lead once.
    if (pv::rffn_auto_rotate() != 0 && pv::syst_current_day_sec() < ROTATE_DAY_SECONDS)
        ++exhaust_day_rotate_count;
    else
        exhaust_day_rotate_count = 0;
    for (int p = 1; p <= n; ++p) {
        normExhFanStage = static_cast<uint8_t>(p);
        // The lead turns a position into a fan: with 4 fans and lead 3, positions 1 to 4 give fans
        // 3, 4, 1 and 2.
        int s = p + lead_exhaust_fan - 1;
        if (s > n)
            s -= n;
        exhfan_stage = static_cast<uint8_t>(s);
        dims[DK_EF] = static_cast<uint16_t>(s);
        Exhaust_fan_stage_control();
        Exhaust_fan_inverter_follow();
    }
    bool any_on = false;
    for (int s = 1; s <= n; ++s)
        any_on = any_on || Relay_on(pvn::rffn_fan_outp(s));
    // Holding with no relay on is stored as idle. The count grows over a run of such passes and
    // rotates at 1, so an idle period moves the lead once.
    if (pv::rffn_algo_status() == COND_HOLDING && !any_on) {
        Db_putval(COND_IDLE, rffn_algo_status);
        if (pv::rffn_auto_rotate() != 0 && n > 1)
            ++exhaust_off_rotate_count;
        else
            exhaust_off_rotate_count = 0;
    } else {
        exhaust_off_rotate_count = 0;
    }
    if (n >= 1 && (exhaust_day_rotate_count == 1 || exhaust_off_rotate_count == 1)) {
        const uint8_t old_lead = lead_exhaust_fan;
        Lead_moves_on();
        // A rotation by the clock can find the old lead running, so it is switched off. Both
        // exhfan_stage and dims[DK_EF] must name it, because the switch-off uses both. In an idle
        // rotation no relay is on.
        if (exhaust_off_rotate_count != 1) {
            exhfan_stage = old_lead;
            dims[DK_EF] = old_lead;
            Exhaust_fan_stage_off();
        }
    }
}

void Exhaust_fan_targets_step()
{
    NZ_CTL& nz = exhaust_nz;
    nz.enable = 1;
    // In fast recovery the controller is neither loaded nor stepped; the stage control then
    // switches the fans on without it.
    if (pv::rffn_ctrl_mode() != EXHAUST_TD_MODE)
        return;
    float t = 0.0f;
    const bool have_outside = Sensor_read(pv::glob_outside_air_temp(), &t);
    if (!have_outside)
        t = Tenths_of(pv::rffn_min_td_temp_sp());
    // With a difference of 10 and limits 65 and 90, an outside reading of 70 gives 80, and 85
    // gives 95, cut to 90. A missing outside sensor starts from the lower limit instead.
    float target = t + Tenths_of(pv::rffn_design_temp_diffl_sp());
    const float lo = Tenths_of(pv::rffn_min_td_temp_sp()), hi = Tenths_of(pv::rffn_max_td_temp_sp());
    if (target < lo)
        target = lo;
    if (target > hi)
        target = hi;

    int32_t sensors = pv::rffn_exh_rm_sensors();
    sensors = sensors > ROOM_SENSORS ? ROOM_SENSORS : sensors;
    float value[ROOM_SENSORS] = {};
    bool read[ROOM_SENSORS] = {};
    float m = AVERAGE_START;
    for (int k = 0; k < sensors; ++k) {
        read[k] = Sensor_read(pv::rffn_exha_rm_temp(k), &value[k]);
        if (read[k] && value[k] > m)
            m = value[k];
    }
    // Rooms much colder than the hottest are left out: 90, 88 and 70 with a margin of 10 give a
    // floor of 80 and an average of 89.
    const float floor = m - Tenths_of(pv::rffn_avg_exclude_temp());
    float sum = 0.0f;
    int count = 0;
    for (int k = 0; k < sensors; ++k) {
        const bool counted = read[k] && value[k] >= floor;
        if (counted) {
            sum += value[k];
            ++count;
        }
        Put_changed(pv::rffn_avg_exha_exclude(k), counted ? 0 : 1, rffn_avg_exha_exclude, k + 1);
    }
    const float avg = count > 0 ? sum / static_cast<float>(count) : 0.0f;
    // With no sensor counted the average of 0.0 is no measurement, so the controller is disabled
    // rather than fed with it.
    if (count == 0)
        nz.enable = 0;
    Putf_changed(pv::rffn_exh_rm_avg_temp(), avg, rffn_exh_rm_avg_temp);
    Putf_changed(pv::rffn_target_temp(), target, rffn_target_temp);
    cond_control_value = avg;
    cond_target = target;

    target_mode = pv::rffn_target_mode();
    float outside = 0.0f;
    // nz.mode still holds the mode of the previous pass here, so this call has to come before
    // nz.mode is overwritten below.
    if (target_mode == MODE_FULL_STAGES && Sensor_read(pv::glob_outside_air_temp(), &outside))
        target_mode = Nz_mode_by_outside(outside, Tenths_of(pv::rffn_ramp_stages_below()),
                                         Tenths_of(pv::rffn_ramp_stages_below_rng()), nz.mode);
    nz.input = Degc(avg);
    nz.target = Degc(target);
    nz.mode = target_mode;
    nz.stages = static_cast<uint8_t>(number_of_exhfan_stages);
    nz.kp = Tenths_of(pv::rffn_pid_kp());
    nz.out_exp = Tenths_of(pv::rffn_pid_outexp());
    nz.out_min = Tenths_of(pv::rffn_min_speed());
    nz.out_max = Tenths_of(pv::rffn_max_speed());
    nz.tick = static_cast<uint8_t>(pv::syst_cond_algo_interval());
    nz.nz_width = Exhaust_nz_width(target);
    nz.plus_mult = Tenths_of(pv::rffn_plus_mult());
    nz.minus_mult = Tenths_of(pv::rffn_minus_mult());
    nz.up_delay = pv::rffn_plus_zone_secs();
    nz.down_delay = pv::rffn_minus_zone_secs();
    nz.plus_secs_mult = Tenths_of(pv::rffn_plus_secs_mult());
    nz.minus_secs_mult = Tenths_of(pv::rffn_minus_secs_mult());

    const bool inverter = pv::rffn_inv_cntl_type() == INV_VO;
    if (inverter) {
        Exhaust_inverter_supervise();
        const int32_t s = pv::rffn_inv_status();
        // In bypass the speed cannot be varied, so equal limits pin the output at 100 % and the
        // controller works in whole stages. Fans without an inverter get the same unless the timed
        // mode is set.
        if (s >= INV_STATUS_BYPASS_FAULT && s <= INV_STATUS_BYPASS_PRESSURE) {
            nz.out_min = nz.out_max = FULL_OUTPUT;
            nz.mode = MODE_FULL_STAGES;
        }
    } else if (pv::rffn_target_mode() != MODE_TIMED) {
        nz.out_min = nz.out_max = FULL_OUTPUT;
        nz.mode = MODE_FULL_STAGES;
    }
    const int32_t before = nz.stages_on;
    Nz_ctl_step(&nz);
    pending_exhfan_status = COND_HOLDING;
    if (nz.stages_on < before)
        pending_exhfan_status = COND_REMOVING;
    else if (nz.stages_on > before)
        pending_exhfan_status = COND_ADDING;
    if (inverter)
        Exhaust_speed(nz.stages_on == 0 ? 0.0f : nz.output);
}

// The first position runs the controller before the override test, so a lead fan in manual does
// not stop control of the others. With stages_on at 2, positions 1 and 2 run and the rest are
// switched off.
void Exhaust_fan_stage_control()
{
    pending_exhfan_status = pv::rffn_algo_status();
    if (normExhFanStage == 1)
        Exhaust_fan_targets_step();
    const int32_t relay = Relay();
    if (Digi_override(relay) == OVR_MANUAL) {
        Set_status(Relay_on(relay) ? FAN_MANUAL_ON : FAN_MANUAL_OFF);
        return;
    }
    bool on = false;
    if (pv::rffn_fast_recovery_enabl() != 0 && pv::rffn_ctrl_mode() == EXHAUST_FR_MODE) {
        pending_exhfan_status = COND_ADDING;
        if (normExhFanStage == 1 && pv::rffn_inv_cntl_type() == INV_VO)
            Exhaust_speed(Tenths_of(pv::rffn_max_speed()));
        on = true;
    } else {
        const int32_t n = exhaust_nz.stages_on;
        on = n != 0 && n >= normExhFanStage;
    }
    Put_changed(pv::rffn_algo_status(), pending_exhfan_status, rffn_algo_status);
    if (on)
        Exhaust_fan_stage_on();
    else
        Exhaust_fan_stage_off();
}

// The pass that closes the relay shows the fan as on without reading its proof; the proof is
// judged from the next pass.
void Exhaust_fan_stage_on()
{
    const int32_t relay = Relay();
    if (!Relay_on(relay)) {
        Set_status(FAN_ON);
        Digi_output(1, relay);
        return;
    }
    Digi_output(1, relay);
    int32_t proof = 0;
    // An inverter-driven fan at 25 % or slower is taken as on without proof, and its failure alarm
    // is left as it is.
    const bool may_read = pv::rffn_inv_cntl_type() == INV_FIXED_SPEED ||
                          Tenths_of(pv::rffn_inv_pct()) > PROOF_MIN_SPEED_PCT;
    if (may_read && Input_read(pvn::rffn_fan_inp(exhfan_stage), &proof)) {
        Set_status(proof ? FAN_ON : FAN_ON_NO_RESPONSE);
        Alarm_check_int(ALARM_DEF_EXHFAN_FAIL, exhfan_stage, 0, 0, proof ? 1 : 0);
    } else {
        Set_status(FAN_ON);
    }
}

// The pass that opens the relay gives the failure alarm a good result. Only later passes read the
// proof, and one still present then shows as no response.
void Exhaust_fan_stage_off()
{
    const int32_t relay = Relay();
    if (Relay_on(relay)) {
        Set_status(FAN_OFF);
        Digi_output(0, relay);
        Alarm_check_int(ALARM_DEF_EXHFAN_FAIL, dims[DK_EF], 0, 0, 1);
        return;
    }
    Digi_output(0, relay);
    int32_t proof = 0;
    Input_read(pvn::rffn_fan_inp(exhfan_stage), &proof);
    Set_status(proof ? FAN_OFF_NO_RESPONSE : FAN_OFF);
}

// Has to follow the stage control, because it reads the lead relay just written. A reset or bypass
// forces run and maximum speed over the controller's value; otherwise run and status follow that
// relay.
void Exhaust_fan_inverter_follow()
{
    const int32_t type = pv::rffn_inv_cntl_type();
    if (type == INV_FIXED_SPEED)
        return;
    if (normExhFanStage == 1 && type == INV_VO) {
        if (pv::rffn_inv_bypass_stat() != 0 || pv::rffn_inv_status() == INV_STATUS_RESETTING) {
            Put_changed(pv::rffn_inv_run_stat(), 1, rffn_inv_run_stat);
            Exhaust_speed(Tenths_of(pv::rffn_max_speed()));
        } else if (Relay_on(Relay())) {
            Put_changed(pv::rffn_inv_run_stat(), 1, rffn_inv_run_stat);
            Put_changed(pv::rffn_inv_status(), INV_STATUS_OK, rffn_inv_status);
        } else {
            Put_changed(pv::rffn_inv_run_stat(), 0, rffn_inv_run_stat);
            Put_changed(pv::rffn_inv_status(), INV_STATUS_OFF, rffn_inv_status);
            Exhaust_speed(0.0f);
        }
    }
    const int32_t run = pv::rffn_inv_run();
    if (Relay_configured(run))
        Digi_output(pv::rffn_inv_run_stat(), run);
}
