/*
 * Works out what the current rack's condenser is controlled on: a control value, plus either
 * cut-in and cut-out values per position or a target for the neutral-zone controller.
 * Cond_targets_step picks the sensor, converts its reading where needed and applies the hot-gas or
 * heat-reclaim offset. Its results go to globals shared by the racks, so they hold good just for
 * the rack stepped last and must be refreshed before that rack's stages are decided. The
 * controller state in cond_nz is kept per rack between steps, while its settings are copied in
 * again on each neutral-zone step.
 */
#include "control/refr/cond_target.h"

#include <cfloat>

#include "control/refr/cond_inverter.h"
#include "control/refr/cond_io.h"
#include "control/refr/condenser.h"
#include "control/common/ctllib.h"
#include "control/refr/refr_state.h"
#include "control/common/refrigerant.h"
#include "control/refr/varspeed.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"

float cond_control_value;
float cond_stage_cut_in[REFR_COND_FANS];
float cond_stage_cut_out[REFR_COND_FANS];
float cond_target;
uint8_t target_mode;

namespace {
constexpr float AVERAGE_START = -100.0f;    // the highest reading starts below any real one
constexpr int32_t COND_AVG_SENSORS = 8;     // averaged condensing sensors per rack
constexpr float FULL_OUTPUT = 100.0f;
constexpr float DEGF_PER_K = 1.8f;
constexpr uint8_t MODE_TIMED = 1, MODE_FULL_STAGES = 2, MODE_SHARED = 3;
// A cut-in no value exceeds and a cut-out every value lies below: the stage stays off.
constexpr float STAGE_HELD_OFF = FLT_MAX;

void Target_reset()
{
    cond_control_value = 0.0f;
    cond_target = 0.0f;
    target_mode = 0;
    for (int k = 0; k < REFR_COND_FANS; ++k)
        cond_stage_cut_in[k] = cond_stage_cut_out[k] = 0.0f;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/cond_target", Target_reset};

float Degc(float f) { return (f - 32.0f) * 5.0f / 9.0f; }

// Paired fans share one stage, so the integer division gives 3 stages for 7 paired fans and leaves
// the odd fan without one. The cap keeps stage indexes inside the cut tables.
int32_t Stage_count(int rk)
{
    const int32_t n = pv::rfcd_num_of_fans(rk) / (pv::rfcd_air_paired_fans(rk) + 1);
    return n > REFR_COND_FANS ? REFR_COND_FANS : n;
}

// The same offset goes on both cuts, so a stage's band moves without changing width: 250/230 with
// an offset of 20 becomes 270/250. Entries past the stage count keep whatever an earlier step
// left, so readers must stay below Stage_count.
void Pressure_cuts(int rk, float off)
{
    const int32_t n = Stage_count(rk);
    for (int k = 0; k < n; ++k) {
        cond_stage_cut_in[k] = Tenths_of(pv::rfcd_fan_ci_sp(rk, k)) + off;
        cond_stage_cut_out[k] = Tenths_of(pv::rfcd_fan_co_sp(rk, k)) + off;
    }
}

// Works like Pressure_cuts, but from the set points kept for drop-leg temperature.
void Dleg_cuts(int rk, float off)
{
    const int32_t n = Stage_count(rk);
    for (int k = 0; k < n; ++k) {
        cond_stage_cut_in[k] = Tenths_of(pv::rfcd_fan_ci_sp_dleg(rk, k)) + off;
        cond_stage_cut_out[k] = Tenths_of(pv::rfcd_fan_co_sp_dleg(rk, k)) + off;
    }
}

// Cut values of the TD targets: a two-speed fan gets its two stages from the target; staged fans
// get none from the settings, so they are held off rather than left on whatever the tables held.
void Td_cuts(int rk, float target)
{
    if (pv::rfcd_cntl_mthd(rk) != CNTL_CUT_IN_OUT)
        return;
    if (pv::rfcd_fan_style(rk) == FAN_STYLE_TWO_SPEED) {
        const float b = Tenths_of(pv::rfcd_stage_deadband(rk));
        const float d = Tenths_of(pv::rfcd_staging_diff(rk));
        // Each stage gets a band of width b, the second shifted up by d. With target 90, b 2 and d
        // 5, stage 1 cuts in at 91 and out at 89, stage 2 at 96 and 94.
        cond_stage_cut_in[0] = target + b / 2.0f;
        cond_stage_cut_out[0] = target - b / 2.0f;
        cond_stage_cut_in[1] = target + d + b / 2.0f;
        cond_stage_cut_out[1] = target + d - b / 2.0f;
        return;
    }
    for (int k = 0; k < REFR_COND_FANS; ++k)
        cond_stage_cut_in[k] = cond_stage_cut_out[k] = STAGE_HELD_OFF;
}

// TD target; false when the wet bulb is asked for and the humidity is absent.
bool Td_target(int rk, float* target)
{
    float t = 0.0f;
    // With no outside reading the minimum saturation set point stands in, so a target can still be
    // formed.
    if (Outside_temp_for_condenser(&t) == 0)
        t = Tenths_of(pv::rfcd_min_sat_temp_sp(rk));
    const float diff = Tenths_of(pv::rfcd_design_temp_diffl_sp(rk));
    bool ok = true;
    if (pv::rfcd_avg_cond_compare(rk) == 1) {
        float rh = 0.0f;
        if (Sensor_read(pv::hvdh_outside_humidity(), &rh)) {
            const float wb = Wet_bulb_degf(t, rh);
            Putf_changed(pv::rfcd_wetbulb_temp(), wb, rfcd_wetbulb_temp);
            *target = wb + diff;
        } else {
            // The caller turns false into a disabled neutral-zone controller. The dry-bulb target
            // is still delivered, because the stored target and the two-speed cuts are taken from
            // it either way.
            ok = false;
            *target = t + diff;
        }
    } else {
        *target = t + diff;
    }
    const float off = Cond_target_offset(OFFSET_TEMPERATURE, t);
    // The offset moves the limits, not the target itself. With a minimum of 70, an offset of 10
    // and a raw target of 65, the result is 80; a raw target of 85 stays as it is if the maximum
    // allows.
    const float lo = Tenths_of(pv::rfcd_min_sat_temp_sp(rk)) + off;
    const float hi = Tenths_of(pv::rfcd_max_sat_temp_sp(rk)) + off;
    if (lo > *target)
        *target = lo;
    // Applied after the lower limit, so the maximum wins if the two limits are set crossed.
    if (hi < *target)
        *target = hi;
    return ok;
}

// Average of the averaged condensing sensors with the exclusion band; false when none counted.
bool Averaged_value(int rk, float* v)
{
    const int32_t refrigerant = pv::refr_refrigerant(rk);
    int32_t n = pv::rfcd_avg_cond_num(rk);
    n = n > COND_AVG_SENSORS ? COND_AVG_SENSORS : n;
    float value[COND_AVG_SENSORS] = {};
    bool read[COND_AVG_SENSORS] = {};
    float m = AVERAGE_START;
    // First pass: brings each reading to a temperature and finds the highest, which the second
    // pass needs before it can exclude anything.
    for (int k = 0; k < n; ++k) {
        if (pv::rfcd_avg_cond_type(rk, k) == 1) {
            read[k] = Sensor_read(pv::rfcd_avg_cond_temp(rk, k), &value[k]);
        } else {
            float psi = 0.0f;
            read[k] = Sensor_read(pv::rfcd_avg_cond_pres(rk, k), &psi);
            value[k] = read[k] ? Refr_psig_to_temp(refrigerant, psi) : 0.0f;
        }
        if (read[k] && value[k] > m)
            m = value[k];
    }
    const float floor = m - Tenths_of(pv::rfcd_avg_cond_exclude_temp(rk));
    float sum = 0.0f;
    int count = 0;
    for (int k = 0; k < n; ++k) {
        // Readings too far below the highest are left out. For 100, 98 and 80 with an exclusion of
        // 10 the floor is 90, so 80 is dropped and the average is 99. A sensor that could not be
        // read is flagged as excluded too.
        const bool counted = read[k] && value[k] >= floor;
        if (counted) {
            sum += value[k];
            ++count;
        }
        Put_changed(pv::rfcd_avg_cond_exclude(rk, k), counted ? 0 : 1, rfcd_avg_cond_exclude, rack, k + 1);
    }
    // Guards the division; *v is then left untouched, so the caller's starting value remains.
    if (count == 0)
        return false;
    *v = sum / static_cast<float>(count);
    return true;
}
}   // namespace

int32_t Outside_temp_point(int32_t rk)
{
    if (rk < 1 || rk > REFR_RACKS)
        return 0;
    // The pvn accessors take the rack number from 1, while the pv accessors elsewhere take an
    // index from 0.
    return pvn::rfcd_use_unique_outside_temp(rk) != 0 ? pvn::rfcd_unique_outside_temp(rk)
                                                         : pv::glob_outside_air_temp();
}

int32_t Outside_temp_point() { return Outside_temp_point(Rk() + 1); }

int32_t Outside_temp_for_condenser(int32_t rk, float* t)
{
    *t = 0.0f;
    const int32_t p = Outside_temp_point(rk);
    // Callers must test the returned point to tell a missing sensor from a real reading of 0.0.
    return Sensor_read(p, t) ? p : 0;
}

int32_t Outside_temp_for_condenser(float* t) { return Outside_temp_for_condenser(Rk() + 1, t); }

float Cond_target_offset(int32_t rack_no, int32_t kind, float t)
{
    if (rack_no < 1 || rack_no > REFR_RACKS)
        return 0.0f;
    const int rk = rack_no - 1;
    const int32_t hot_gas = pv::rfct_defr_mast_hot_gas_vlv(rk);
    // Hot gas is tested first and wins: if heat reclaim runs as well, its offset is not added. The
    // outside-temperature lock below does not apply to hot gas.
    if (pv::rfcd_enable_hotgas_target(rk) != 0 && Relay_configured(hot_gas) && Relay_on(hot_gas))
        return Tenths_of(kind == OFFSET_TEMPERATURE ? pv::rfcd_hotgas_target_offset_t(rk)
                                                    : pv::rfcd_hotgas_target_offset(rk));
    const int32_t reclaim = pv::rfhr_outp(rk, 0);
    if (pv::rfcd_enable_htrclm_target(rk) != 0 && Relay_configured(reclaim) && Relay_on(reclaim)) {
        // Reclaim raises no offset once the outside air is warmer than the lock; at exactly the
        // lock value the offset still applies.
        if (Tenths_of(pv::rfcd_htrclm_offset_amb_lock(rk)) < t)
            return 0.0f;
        return Tenths_of(kind == OFFSET_TEMPERATURE ? pv::rfcd_htrclm_target_offset_t(rk)
                                                    : pv::rfcd_htrclm_target_offset(rk));
    }
    return 0.0f;
}

float Cond_target_offset(int32_t kind, float t) { return Cond_target_offset(Rk() + 1, kind, t); }

float Cond_nz_width(float t)
{
    const int32_t r = pv::refr_refrigerant(Rk());
    const float zone = Tenths_of(pv::rfcd_neutral_zone_psi(Rk()));
    // Steps up the pressure curve by the zone and back to temperature, because the same pressure
    // band spans a different temperature width at each target. If the zone comes to 3.6 degrees F
    // at t, the width is 2.0 K.
    return (Refr_psig_to_temp(r, Refr_temp_to_psig(r, t) + zone) - t) / DEGF_PER_K;
}

uint8_t Nz_mode_by_outside(float t, float below, float range, uint8_t present)
{
    // With a switch point of 40 and a range of 5, mode 3 starts below 35 and lasts until 45 is
    // reached. Between them the present mode decides, which keeps the mode from flapping; a
    // present mode other than 3 gives mode 2.
    if (t < below - range)
        return MODE_SHARED;
    if (t > below + range && present == MODE_SHARED)
        return MODE_FULL_STAGES;
    if (t < below + range && present == MODE_SHARED)
        return MODE_SHARED;
    return MODE_FULL_STAGES;
}

void Cond_targets_step()
{
    const int rk = Rk();
    if (rk < 0 || rk >= REFR_RACKS)
        return;
    NZ_CTL& nz = cond_nz[rk];
    // Set afresh each step and cleared below when a needed reading fails, so control resumes by
    // itself once the sensor reads again.
    nz.enable = 1;
    const int32_t refrigerant = pv::refr_refrigerant(rk);
    const int32_t method = pv::rfcd_cntl_mthd(rk);
    float v = 0.0f, target = 0.0f, t = 0.0f;
    switch (pv::rfcd_cntl_sensor_type(rk)) {
    case COND_SENSOR_DISCH_PSI: {
        Outside_temp_for_condenser(&t);
        const float off = Cond_target_offset(OFFSET_PRESSURE, t);
        if (method == CNTL_CUT_IN_OUT) {
            Sensor_read(pv::rfcd_dsch_psi(rk), &v);
            Pressure_cuts(rk, off);
        } else {
            float psi = 0.0f;
            if (Sensor_read(pv::rfcd_dsch_psi(rk), &psi))
                v = Refr_psig_to_temp(refrigerant, psi);
            else
                nz.enable = 0;
            target = Refr_psig_to_temp(refrigerant, Tenths_of(pv::rfcd_target_dsch_psi_sp(rk))) + off;
        }
        break;
    }
    case COND_SENSOR_SAT_COND:
    case COND_SENSOR_AVG_COND: {
        if (!Td_target(rk, &target))
            nz.enable = 0;
        bool have = false;
        if (pv::rfcd_cntl_sensor_type(rk) == COND_SENSOR_AVG_COND) {
            have = Averaged_value(rk, &v);
        } else if (pv::rfcd_1st_stage_fan_enabl(rk) != 0) {
            // With the first-stage fan enabled the drop-leg temperature is used directly;
            // otherwise it is derived from the drop-leg pressure.
            have = Sensor_read(pv::rfcd_dleg_temp(rk), &v);
        } else {
            float psi = 0.0f;
            have = Sensor_read(pv::rfcd_dleg_psi(rk), &psi);
            if (have)
                v = Refr_psig_to_temp(refrigerant, psi);
        }
        if (!have)
            nz.enable = 0;
        Putf_changed(pv::rfcd_sat_cond_temp(rk), v, rfcd_sat_cond_temp, rack);
        // The default case reads this same value as its set point. It must not store its own sum
        // back here, or the offset would be added again on every step.
        Putf_changed(pv::rfcd_target_temp(rk), target, rfcd_target_temp, rack);
        Td_cuts(rk, target);
        break;
    }
    case COND_SENSOR_DLEG_PSI: {
        Outside_temp_for_condenser(&t);
        if (!Sensor_read(pv::rfcd_dleg_psi(rk), &v))
            nz.enable = 0;
        const float off = Cond_target_offset(OFFSET_PRESSURE, t);
        target = Tenths_of(pv::rfcd_target_dsch_psi_sp(rk)) + off;
        if (method == CNTL_CUT_IN_OUT)
            Pressure_cuts(rk, off);
        break;
    }
    default: {
        Outside_temp_for_condenser(&t);
        if (!Sensor_read(pv::rfcd_dleg_temp(rk), &v))
            nz.enable = 0;
        const float off = Cond_target_offset(OFFSET_TEMPERATURE, t);
        target = Tenths_of(pv::rfcd_target_temp(rk)) + off;
        if (method == CNTL_CUT_IN_OUT)
            Dleg_cuts(rk, off);
        break;
    }
    }
    // Stored before the return because cut-in/cut-out staging compares this value with the tables.
    // That method leaves cond_target, target_mode and the controller's outputs as they were.
    cond_control_value = v;
    if (method != CNTL_NEUTRAL_ZONE)
        return;

    cond_target = target;
    target_mode = pv::rfcd_target_mode(rk);
    if (target_mode == MODE_FULL_STAGES) {
        float outside = 0.0f;
        // The stored mode 2 means switching between 2 and 3 by outside temperature; without a
        // reading it stays 2. The mode last left in the controller supplies the hysteresis.
        if (Outside_temp_for_condenser(&outside) != 0)
            target_mode = Nz_mode_by_outside(outside, Tenths_of(pv::rfcd_ramp_stages_below(rk)),
                                             Tenths_of(pv::rfcd_ramp_stages_below_rng(rk)), nz.mode);
    }
    nz.input = Degc(v);
    nz.target = Degc(target);
    nz.mode = target_mode;
    int32_t stages = Stage_count(rk);
    // The first-stage fan is staged on its own by drop-leg temperature, so the controller gets one
    // stage fewer, for example 5 of 6.
    if (pv::rfcd_1st_stage_fan_enabl(rk) != 0 && stages > 0)
        --stages;
    nz.stages = static_cast<uint8_t>(stages);
    nz.kp = Tenths_of(pv::rfcd_pid_kp(rk));
    nz.out_exp = Tenths_of(pv::rfcd_pid_outexp(rk));
    nz.out_min = Tenths_of(pv::rfcd_min_speed(rk));
    nz.out_max = Tenths_of(pv::rfcd_max_speed(rk));
    nz.tick = static_cast<uint8_t>(pv::syst_cond_algo_interval());
    nz.nz_width = Cond_nz_width(cond_target);
    nz.plus_mult = Tenths_of(pv::rfcd_plus_mult(rk));
    nz.minus_mult = Tenths_of(pv::rfcd_minus_mult(rk));
    nz.up_delay = static_cast<uint16_t>(pv::rfcd_plus_zone_secs(rk));
    nz.down_delay = static_cast<uint16_t>(pv::rfcd_minus_zone_secs(rk));
    nz.plus_secs_mult = Tenths_of(pv::rfcd_plus_secs_mult(rk));
    nz.minus_secs_mult = Tenths_of(pv::rfcd_minus_secs_mult(rk));

    const int32_t type = pv::rfcd_inv_cntl_type(rk);
    if (type != INV_FIXED_SPEED) {
        Cond_inverter_supervise();
        const int32_t s = pv::rfcd_inv_status(rk);
        if (s >= INV_STATUS_BYPASS_FAULT && s <= INV_STATUS_BYPASS_PRESSURE) {
            // Equal limits pin the output at full, since a bypassed inverter cannot vary the
            // speed; capacity then changes by whole stages.
            nz.out_min = nz.out_max = FULL_OUTPUT;
            nz.mode = MODE_FULL_STAGES;
        }
    } else if (pv::rfcd_target_mode(rk) != MODE_TIMED) {
        // Fixed-speed fans are pinned the same way, except in mode 1, which keeps the configured
        // speed limits.
        nz.out_min = nz.out_max = FULL_OUTPUT;
        nz.mode = MODE_FULL_STAGES;
    }

    // Must be saved before the controller steps: the difference gives the adding or removing
    // status here, and First_stage_fan compares against it again later in the pass.
    fan_stages_on_previously = nz.stages_on;
    Nz_ctl_step(&nz);
    pending_cond_status = COND_HOLDING;
    if (nz.stages_on < fan_stages_on_previously)
        pending_cond_status = COND_REMOVING;
    else if (nz.stages_on > fan_stages_on_previously)
        pending_cond_status = COND_ADDING;

    // With no stage on, the output is forced to zero, so the minimum speed is not sent to stopped
    // fans.
    const float out = nz.stages_on == 0 ? 0.0f : nz.output;
    if (type == INV_VO) {
        Anlg_output(out, pv::rfcd_inv(rk));
        Putf_changed(pv::rfcd_inv_pct(rk), out, rfcd_inv_pct, rack);
    } else if (type == INV_RXT) {
        // This type gets the speed as a live value only; no analog output is driven here.
        Putf_changed(pv::rfcd_inv_pct(rk), out, rfcd_inv_pct, rack);
    }
}
