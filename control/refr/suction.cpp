#include "control/refr/suction.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "control/refr/cond_io.h"
#include "control/refr/float_target.h"
#include "control/common/outputs.h"
#include "control/refr/patterns.h"
#include "control/refr/refr_state.h"
#include "control/common/refrigerant.h"
#include "control/refr/staging.h"
#include "control/refr/varspeed.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "control/common/pointio.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/countdown.h"
#include "kernel/units.h"
#include "host/host_reset.h"

SUCTION_NZ suction_nz[REFR_SCTN_GRPS];
float suction_trend_ring[REFR_SCTN_GRPS][SUCTION_TREND_SAMPLES];
uint8_t suction_trend_pos[REFR_SCTN_GRPS];
uint16_t suction_trend_warmup;
uint8_t suction_trend_ready;
float last_suction_psi[REFR_SCTN_GRPS];
uint8_t suction_raise;
uint8_t suction_lower;
uint8_t minimum_pattern = 1;
uint8_t pattern_step = 1;
float suction_psi;
float suction_reference;

namespace {

constexpr int32_t NZ_HISTORY = 360;        // entries of rfsg_nz_sample per suction group
constexpr int32_t SENSITIVITY_MAX = 99;    // limit of rfsg_actual_sensitivity
constexpr int32_t ACCUM_LIMIT = 99;        // limits of rfsg_adjusted_accum
constexpr int32_t REACT_CLASSES = 10;

// ---------------------------------------------------------------------------------------------
// Reads of the current suction group.
// ---------------------------------------------------------------------------------------------
bool Sg_valid() { return suction_group >= 1 && suction_group <= REFR_SCTN_GRPS; }
bool Rack_valid() { return rack >= 1 && rack <= REFR_RACKS; }

float Tenths(int32_t raw) { return static_cast<float>(raw) / 10.0f; }

int32_t Pattern_index() { return pv::refr_rack_pattern1_index(Sg()); }
// A value of the current suction group's own parameters written only when it differs from the
// stored one (the group is valid here): these parameters have no change action, no default rule
// and no stored copy, so a write of the stored value changes nothing, and the step writes them on
// every pass.
template <class T>
void Put_sg(const T& stored, int32_t value, int32_t pnum)
{
    Put_changed(stored, value, pnum, suction_group);
}

// The same for a real value kept in tenths.
void Putf_sg(const int16_t& stored, float value, int32_t pnum)
{
    Putf_changed(stored, value, pnum, suction_group);
}

void Set_pattern_index(int32_t i) { Db_putval(i, refr_rack_pattern1_index, suction_group); }

int32_t Sensitivity() { return pv::rfsg_actual_sensitivity(Sg()); }
void Set_sensitivity(int32_t v)
{
    const int32_t s = v < 0 ? 0 : (v > SENSITIVITY_MAX ? SENSITIVITY_MAX : v);
    if (!Sg_valid() || pv::rfsg_actual_sensitivity(Sg()) != s)
        Db_putval(s, rfsg_actual_sensitivity, suction_group);
}
void Restart_sensitivity() { Set_sensitivity(pv::rfcp_max_sensitivity_cntr(Sg())); }

int32_t Accumulator() { return pv::rfsg_adjusted_accum(Sg()); }
void Set_accumulator(int32_t a)
{
    if (!Sg_valid() || pv::rfsg_adjusted_accum(Sg()) != a)
        Db_putval(a, rfsg_adjusted_accum, suction_group);
}

float Target_psi() { return Tenths(pv::rfsg_target_psi(Sg())); }
float Cutout_psi() { return Tenths(pv::rfsg_psi_target_co_sp(Sg())); }

// Divisor of pressure errors and rates (set for R744 racks).
float Suction_divisor()
{
    if (pv::refr_use_suction_divisor(Sg()) == 0)
        return 1.0f;
    const int32_t d = pv::refr_suction_divisor(Sg());
    return d >= 1 ? static_cast<float>(d) : 1.0f;
}

bool Rotation_enabled() { return pv::rfcp_rotate_comp_enabl(Sg()) != 0; }

int32_t Comp_count()
{
    const int32_t n = pv::rfcp_num_of_comp(Sg());
    return n < 0 ? 0 : (n > REFR_COMPS ? REFR_COMPS : n);
}

bool Group_has_inverter_type()
{
    const int32_t n = Comp_count();
    for (int32_t c = 0; c < n; ++c)
        if (pv::rfcp_inv_cntl_type(Sg(), c) != INV_FIXED_SPEED)
            return true;
    return false;
}

// Saturation temperature in degrees F of a pressure on the current rack's refrigerant.
float Sat_degf(float psig) { return Refr_psig_to_temp(pv::refr_refrigerant(Rk()), psig); }

// A zone time from a zone's seconds and a multiplier: truncated, and kept within what the
// record's counters can reach (they stop at CTL_COUNTER_CAP), so a large or negative multiplier
// cannot wrap the 16-bit time into a short or endless one.
uint16_t Zone_time(float multiplier, uint16_t secs)
{
    const float t = multiplier * static_cast<float>(secs);
    if (!(t > 0.0f))
        return 0;
    if (t >= static_cast<float>(CTL_COUNTER_CAP))
        return CTL_COUNTER_CAP;
    return static_cast<uint16_t>(t);
}

// Truncation toward zero of a float into the range of an int32_t.
int32_t Trunc(float x)
{
    if (!(x == x))
        return 0;
    if (x >= 2147483520.0f)
        return 2147483520;
    if (x <= -2147483520.0f)
        return -2147483520;
    return static_cast<int32_t>(x);
}

// A hot-gas defrost holds the group at pattern 2 in the current step.
uint8_t hot_gas_hold = 0;

// The capacity bits the next pattern step would switch on (raise) or off (lower) contain no
// compressor's own bit: the step only moves unloaders.
bool Unloader_only_step()
{
    const COMP_PATTERN cur = Current_pattern_bits();
    COMP_PATTERN changed = 0;
    if (suction_raise) {
        const COMP_PATTERN up = Pattern_bits_up(pattern_step);
        changed = static_cast<COMP_PATTERN>((cur ^ up) & up);
    } else if (suction_lower) {
        const COMP_PATTERN down = Pattern_bits_down(pattern_step);
        changed = static_cast<COMP_PATTERN>((cur ^ down) & cur);
    }
    const int32_t n = Comp_count();
    int32_t bit = 0;
    for (int32_t c = 0; c < n && bit < PATTERN_BITS_MAX; ++c) {
        if ((changed >> bit) & 1)
            return false;
        bit += 1 + pv::rfcp_num_of_unld(Sg(), c);
    }
    return true;
}

// Lead rotation after a step down, unless a hot-gas defrost holds the group at pattern 2.
void Rotate_after_step_down(bool unloader_only)
{
    if (Rotation_enabled() && (!hot_gas_hold || Pattern_index() != 2) && !unloader_only)
        Lead_compressor_rotate();
}

// The neutral-zone method: fills the group's record from the settings, steps it and writes the
// chosen index.
void Neutral_zone_method(bool unloader_only)
{
    const int sg = Sg();
    SUCTION_NZ* nz = &suction_nz[sg];
    const float p = suction_psi;
    const float r = suction_reference;
    const int32_t index = Pattern_index();
    const int32_t count = Max_pattern_count();

    nz->measured = unload_on_high_discharge_flag[Rk()] ? 0.0f : F_to_k(Sat_degf(p));
    const float t_ref = Sat_degf(r);
    nz->reference = F_to_k(t_ref);
    nz->tick = pv::syst_refr_algo_interval();
    nz->current = static_cast<uint16_t>(index);
    nz->up = static_cast<uint16_t>(index + 1 < count ? index + 1 : (count > 0 ? count : 0));
    nz->down = static_cast<uint16_t>(index - 1 > minimum_pattern ? index - 1 : minimum_pattern);
    if (Running_time_holds())
        nz->down = static_cast<uint16_t>(index);   // no step down while it would switch nothing off

    const float z = Tenths(pv::rfsg_neutral_zone_psi(sg));
    nz->nz_width = (Sat_degf(r + z) - t_ref) / 1.8f;
    nz->plus_width = (Sat_degf(r + z * Tenths(pv::rfsg_plus_mult(sg))) - t_ref) / 1.8f;
    nz->minus_width = (Sat_degf(r + z * Tenths(pv::rfsg_minus_mult(sg))) - t_ref) / 1.8f;

    const uint16_t plus_secs = pv::rfsg_plus_zone_secs(sg);
    const uint16_t minus_secs = pv::rfsg_minus_zone_secs(sg);
    nz->plus_secs = plus_secs;
    nz->plus_plus_secs = Zone_time(Tenths(pv::rfsg_plus_secs_mult(sg)), plus_secs);
    nz->minus_secs = minus_secs;
    nz->minus_minus_secs = Zone_time(Tenths(pv::rfsg_minus_secs_mult(sg)), minus_secs);
    nz->enable = 1;

    Suction_nz_step(nz);

    Put_sg(pv::rfsg_nz_slope(sg), nz->slope, rfsg_nz_slope);
    Put_sg(pv::rfsg_nz_count_up(sg), nz->count_up, rfsg_nz_count_up);
    Put_sg(pv::rfsg_nz_count_dn(sg), nz->count_down, rfsg_nz_count_dn);
    // The history cursor runs 1 to 360; a value outside (never written yet) starts at 1.
    int32_t cursor = pv::rfsg_nz_cursor(sg);
    if (cursor < 1 || cursor > NZ_HISTORY)
        cursor = 1;
    Db_putfval(p - r, rfsg_nz_sample, suction_group, cursor);
    Db_putval(cursor >= NZ_HISTORY ? 1 : cursor + 1, rfsg_nz_cursor, suction_group);
    Put_sg(pv::rfsg_nz_zone(sg), nz->zone, rfsg_nz_zone);

    // The record keeps the index it decided last, which may lie below the minimum pattern that
    // now holds the group (the low side of a two-stage rack needs it, a hot-gas defrost runs):
    // such a result is no step.  The status and the lead rotation follow only a step that moves
    // the index in this pass; a held group would otherwise report "decreasing" and rotate its
    // lead, starting and stopping compressors, in every pass.
    int32_t result = nz->result;
    if (result < minimum_pattern)
        result = minimum_pattern;
    if (result < index) {
        pending_suct_status = SG_DECREASING_CAPACITY;
        Rotate_after_step_down(unloader_only);
    } else if (result > index) {
        pending_suct_status = SG_INCREASING_CAPACITY;
    }
    Set_pattern_index(result);
}

// The compressors of a group with a variable-speed compressor after a speed step.
void Write_speeds(float speed)
{
    const int sg = Sg();
    const float start = Tenths(pv::rfcp_sctn_start_speed(sg));
    const int32_t n = Comp_count();
    for (int32_t c = 1; c <= n; ++c) {
        const int32_t type = pv::rfcp_inv_cntl_type(sg, c - 1);
        if (type != INV_FIXED_SPEED &&
            Db_getval(digi_override_status, rfcp_outp, suction_group, c) == OVR_AUTO &&
            Db_getval(digi_current_value, rfcp_outp, suction_group, c) == 0)
            speed = start;
        if (type == INV_VO)
            Put_anlg_point_value(speed, rfcp_inv_speed, suction_group, c);
        Db_putfval(speed, rfcp_algo_inv_pct, suction_group, c);
    }
}

// The sensitivity method: a pattern step (or a speed step) once the countdown reached 0.
void Sensitivity_method(int32_t vs, float s, float min, float max)
{
    if (Sensitivity() != 0 || (!suction_raise && !suction_lower))
        return;
    if (!vs) {
        Pattern_step(suction_raise, 1);
        return;
    }
    const int32_t before = Pattern_index();
    const float next = Inverter_speed_step(s, min, max);
    if (Pattern_index() != before)
        Timer16_set(Sg_countdown(SGT_INV_RAMP),
                    static_cast<uint16_t>(pv::rfsg_inv_rampup_delay(Sg()) * 60));
    if ((next >= max && suction_raise) || (next <= min && suction_lower))
        Restart_sensitivity();
    Write_speeds(next);
}

// Ramp-up countdown of a group with a variable-speed compressor: loaded with
// rfsg_inv_rampup_delay minutes whenever the speed step changes the pattern index, stopped while
// the index is below 2.  The ramp itself (stepping the pattern down while the speed can take over
// the capacity the step removes) stays inactive: it was guarded by a test that the countdown both
// runs and has expired, which never holds, so no plant ever ramped; it is not switched on here
// with a new meaning of its settings (rfsg_inv_rampup_enable, rfsg_inv_rampup_diff).
void Inverter_ramp_step()
{
    if (Pattern_index() < 2)
        Timer16_stop(Sg_countdown(SGT_INV_RAMP));
}

// The low side of a two-stage rack needs the current (high-side) group while its index is
// above 1.
bool Low_side_needs_group()
{
    if (pv::refr_two_stage_cntl_enabl(Rk()) == 0 || pv::rfsg_low_side(Sg()) != 0)
        return false;
    const int32_t slots = pv::refr_num_of_sctn_grps_per_rack(Rk());
    int32_t low = slots >= 1 ? pv::refr_sctn_grp_index(Rk(), 0) : 0;
    if (low >= 1 && low <= REFR_SCTN_GRPS && pvn::rfsg_low_side(low) == 0)
        low = slots >= 2 ? pv::refr_sctn_grp_index(Rk(), 1) : 0;
    if (low < 1 || low > REFR_SCTN_GRPS || low == suction_group)
        return false;
    return pvn::refr_rack_pattern1_index(low) > 1;
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// The neutral-zone record.
// -------------------------------------------------------------------------------------------------
void Suction_nz_init(SUCTION_NZ* nz)
{
    if (!nz)
        return;
    *nz = SUCTION_NZ{};
    nz->tick = 1;
    nz->measured = 0;
    nz->current = 0;
    nz->up = 25;
    nz->down = 0;
    nz->result = 1;
    nz->enable = 0;
    nz->reference = 0;
    nz->nz_width = 2.0f;
    nz->plus_width = 1.0f;
    nz->minus_width = 1.0f;
    nz->plus_secs = 20;
    nz->minus_secs = 20;
    nz->plus_plus_secs = 10;
    nz->minus_minus_secs = 10;
    nz->filtered = 0;
    nz->count_up = 0;
    nz->count_down = 0;
    nz->slope = 1;
    nz->zone = 0;
}

void Suction_nz_step(SUCTION_NZ* nz)
{
    if (!nz)
        return;
    const float h = nz->nz_width / 2.0f;
    const float m = nz->measured;
    if (m >= nz->reference + h + nz->plus_width)
        nz->zone = 2;
    else if (m >= nz->reference + h)
        nz->zone = 1;
    else if (m > nz->reference - h)
        nz->zone = 0;
    else if (m > nz->reference - h - nz->minus_width)
        nz->zone = -1;
    else
        nz->zone = -2;

    nz->filtered = (4.0f * nz->filtered + m) / 5.0f;
    nz->slope = m > nz->filtered ? 1 : -1;

    if (nz->enable != 1) {
        nz->result = 1;
        nz->count_up = 0;
        nz->count_down = 0;
        return;
    }
    int32_t decided = -1;
    uint16_t* by_slope = nz->slope == -1 ? &nz->count_down : &nz->count_up;
    switch (nz->zone) {
    case -2:
        Counter_add_capped(&nz->count_down, nz->tick);
        if (nz->down < nz->current && nz->count_down >= nz->minus_minus_secs)
            decided = nz->down;
        break;
    case -1:
        Counter_add_capped(by_slope, nz->tick);
        if (nz->down < nz->current && nz->count_down >= nz->minus_secs)
            decided = nz->down;
        break;
    case 0:
        Counter_add_capped(by_slope, nz->tick);
        break;
    case 1:
        Counter_add_capped(by_slope, nz->tick);
        if (nz->count_up >= nz->plus_secs && nz->current < nz->up)
            decided = nz->up;
        break;
    default:
        Counter_add_capped(&nz->count_up, nz->tick);
        if (nz->count_up >= nz->plus_plus_secs && nz->current < nz->up)
            decided = nz->up;
        break;
    }
    if (decided >= 0) {
        nz->result = static_cast<int16_t>(decided);
        nz->count_up = 0;
        nz->count_down = 0;
    }
}

// -------------------------------------------------------------------------------------------------
// Accumulator, sensitivity, trend.
// -------------------------------------------------------------------------------------------------
int32_t Accumulator_step()
{
    if (!Sg_valid())
        return 0;
    int32_t a = Accumulator();
    int32_t m = pv::rfsg_roc_accum_max(Sg());
    if (m < 0)
        m = 0;   // a negative limit leaves no room to accumulate
    const float d = (suction_psi - last_suction_psi[Sg()]) / Suction_divisor();
    float rate = std::fabs(d);
    if (rate < 1.0f)
        rate = 1.0f;
    const float q = (suction_psi - suction_reference) / rate;
    if (std::fabs(q) >= 1.0f) {
        const int64_t sum = static_cast<int64_t>(a) + Trunc(q);
        a = sum > ACCUM_LIMIT ? ACCUM_LIMIT : (sum < -ACCUM_LIMIT ? -ACCUM_LIMIT : static_cast<int32_t>(sum));
    }
    if (a > m)
        a = m;
    if (a < -m)
        a = -m;
    if (Pattern_index() == 1 && a < 0)
        a = 0;
    return a;
}

void Sensitivity_step(int32_t kind)
{
    if (!Sg_valid())
        return;
    const int sg = Sg();
    if (kind == SENS_UNLOADER_STEP && pv::rfcp_unld_react_time(sg) == 10) {
        Set_sensitivity(0);
        return;
    }
    const float e = (suction_psi - suction_reference) / Suction_divisor();
    const int32_t k = Trunc(std::fabs(e));
    int32_t c = kind == SENS_UNLOADER_STEP ? pv::rfcp_unld_react_time(sg) : pv::rfcp_react_time(sg);
    if (c < 1)
        c = 1;
    if (c > REACT_CLASSES)
        c = REACT_CLASSES;
    pattern_step = 1;
    int32_t dec;
    if (k < pvn::refr_accum_small_diff(c))
        dec = 0;
    else if (k < pvn::refr_accum_medium_diff(c))
        dec = pvn::refr_accum_small_adj(c);
    else if (k < pvn::refr_accum_large_diff(c))
        dec = pvn::refr_accum_medium_adj(c);
    else {
        dec = pvn::refr_accum_large_adj(c);
        pattern_step = pv::refr_large_pattern_step(sg);
    }

    const float target = Target_psi();
    const float co = Cutout_psi();
    const float approach = co + (target - co) * static_cast<float>(pv::refr_low_suct_approach(sg)) / 100.0f;
    if (!(last_suction_psi[sg] > approach)) {
        Set_sensitivity(0);
        Set_accumulator(0);
        if (pv::refr_test_code(sg) != 0)
            pattern_step = pv::refr_large_pattern_step(sg);
        return;
    }

    const int32_t a = Accumulator();
    if ((e < 0 && a > 0) || (e > 0 && a < 0)) {
        Restart_sensitivity();
        return;
    }
    if (pv::refr_watch_slope(sg) != 0 && k > 1) {
        const int32_t t = Suction_trend(suction_psi);
        if ((a > 2 && t < 0) || (a < 0 && t > 0))
            return;
    }
    Set_sensitivity(Sensitivity() - dec);
}

int32_t Suction_trend(float psi)
{
    if (!Sg_valid())
        return 0;
    if (!suction_trend_ready) {
        std::memset(suction_trend_pos, 0, sizeof suction_trend_pos);
        suction_trend_ready = 1;
    }
    const int sg = Sg();
    int32_t n = pv::refr_slope_samples(sg);
    if (n < 1)
        n = 1;
    if (n > SUCTION_TREND_SAMPLES)
        n = SUCTION_TREND_SAMPLES;
    uint8_t& pos = suction_trend_pos[sg];
    if (pos >= n)
        pos = 0;
    suction_trend_ring[sg][pos] = psi;
    int32_t trend = 0;
    if (suction_trend_warmup <= 5 * n) {
        ++suction_trend_warmup;
    } else {
        const float newest = suction_trend_ring[sg][pos];
        const float oldest = suction_trend_ring[sg][(pos + 1) % n];
        trend = oldest > newest ? -1 : (oldest < newest ? 1 : 0);
    }
    // The position advances during the warm-up as well, so that the ring holds real samples
    // when the comparisons begin.
    pos = static_cast<uint8_t>((pos + 1) % n);
    return trend;
}

// -------------------------------------------------------------------------------------------------
// Pattern moves, rotation, minimum pattern.
// -------------------------------------------------------------------------------------------------
void Pattern_step(int32_t raise, int32_t report)
{
    if (!Sg_valid())
        return;
    const int32_t index = Pattern_index();
    int32_t next;
    if (raise) {
        const int32_t count = Max_pattern_count();
        next = index + pattern_step < count ? index + pattern_step : count;
        if (next < index)
            next = index;   // a list shorter than the index is never stepped into
    } else if (Running_time_holds()) {
        // The minimum running time keeps every running compressor on: a step down now would
        // switch nothing off, and the steps taken meanwhile would all fall due together when
        // the hold ends, stopping several compressors at once.
        next = index;
    } else {
        next = index - pattern_step > minimum_pattern ? index - pattern_step : minimum_pattern;
    }
    if (next != index)
        Set_pattern_index(next);
    if (report) {
        if (next > index)
            pending_suct_status = SG_INCREASING_CAPACITY;
        else if (next < index)
            pending_suct_status = SG_DECREASING_CAPACITY;
    }
    Restart_sensitivity();
}

void Lead_compressor_rotate()
{
    if (!Sg_valid())
        return;
    uint8_t& lead = lead_compressor[Sg()];
    const int32_t next = lead + 1;
    lead = static_cast<uint8_t>(next > pv::rfcp_num_of_comp(Sg()) ? 1 : next);
}

void Minimum_pattern_select(int32_t needs, int32_t g)
{
    if (g < 0 || g >= REFR_SCTN_GRPS)
        return;
    uint8_t ext = SG_EXT_NORMAL;
    minimum_pattern = 1;
    hot_gas_hold = 0;
    if (needs) {
        ext = SG_EXT_LOW_SIDE_NEEDS;
        minimum_pattern = 2;
    } else if (Rack_valid()) {
        int32_t valve = 0;
        if (Digi_read(Point_kind_of(rfct_defr_mast_hot_gas_vlv), pv::rfct_defr_mast_hot_gas_vlv(Rk()), &valve) &&
            valve) {
            int32_t circuits = pv::rfct_num_of_circuits(g);
            if (circuits > REFR_CIRCUITS)
                circuits = REFR_CIRCUITS;
            for (int32_t c = 0; c < circuits; ++c) {
                const int32_t status = pv::rfct_algo_status(g, c);
                if (pv::rfct_defr_type(g, c) == DEFR_HOT_GAS &&
                    (status == CIRC_DEFROSTING || status == CIRC_MANUAL_DEFROST)) {
                    ext = SG_EXT_HOT_GAS_HOLD;
                    minimum_pattern = 2;
                    hot_gas_hold = 1;
                    break;
                }
            }
        }
    }
    Put_changed(pv::rfsg_algo_sctn_status_ext(g), ext, rfsg_algo_sctn_status_ext, g + 1);
}

// -------------------------------------------------------------------------------------------------
// The step.
// -------------------------------------------------------------------------------------------------
void Suction_control_step(int32_t vs)
{
    if (!Sg_valid() || !Rack_valid())
        return;
    const int sg = Sg();
    suction_raise = 0;
    suction_lower = 0;
    // Without its pressure sensor the control is off for this pass: index, reference and status
    // stay as they are.
    float psi = 0.0f;
    if (!Anlg_read(Point_kind_of(rfsg_sctn_psi), pv::rfsg_sctn_psi(sg), &psi))
        return;
    suction_psi = psi;
    pending_suct_status = Pattern_index() == 1 ? SG_SYSTEM_SATISFIED : SG_MAINTAINING_CAPACITY;

    if (Rotation_enabled() && pv::syst_current_day_sec() < pv::syst_refr_algo_interval())
        Lead_compressor_rotate();

    switch (Float_status()) {
    case 0:
        Putf_sg(pv::rfsg_algo_psi_adj(sg), 0.0f, rfsg_algo_psi_adj);
        Putf_sg(pv::rfsg_algo_kelvin_adj(sg), 0.0f, rfsg_algo_kelvin_adj);
        break;
    case 1:
        Float_adjust(vs);
        break;
    default:   // held during and after a defrost
        break;
    }
    suction_reference = Night_setback_offset() + Tenths(pv::rfsg_algo_psi_adj(sg)) + Target_psi();
    Putf_sg(pv::rfsg_algo_reference(sg), suction_reference, rfsg_algo_reference);

    const int32_t a = Accumulator_step();
    Set_accumulator(a);
    if (a > pv::rfsg_roc_accum_limit(sg))
        suction_raise = 1;
    else if (a < 1)
        suction_lower = 1;

    float s = 0.0f, min = 0.0f, max = 0.0f;
    if (vs) {
        s = Tenths(pv::rfcp_algo_inv_pct(sg, 0));
        min = Tenths(pv::rfcp_sctn_min_speed(sg));
        max = Tenths(pv::rfcp_sctn_max_speed(sg));
        if (s >= min && suction_psi < suction_reference) {
            suction_raise = 0;
            if (s > min)
                suction_lower = 1;
        }
        if (s <= max && suction_psi > suction_reference) {
            suction_lower = 0;
            if (s < max)
                suction_raise = 1;
        }
    }

    Minimum_pattern_select(Low_side_needs_group() ? 1 : 0, sg);
    if (Pattern_index() == minimum_pattern)
        suction_lower = 0;

    const bool unloader_only = Unloader_only_step();
    if (suction_raise || suction_lower)
        Sensitivity_step(unloader_only ? SENS_UNLOADER_STEP : SENS_COMPRESSOR_STEP);

    if (vs && Pattern_index() > 1 &&
        ((s < max && suction_raise) || (s > min && suction_lower)))
        Set_sensitivity(0);

    if (unload_on_high_discharge_flag[Rk()]) {
        suction_lower = 1;
        suction_raise = 0;
        Set_sensitivity(0);
    }

    if (!Group_has_inverter_type() && pv::rfsg_use_neutral_zone(sg) != 0) {
        Neutral_zone_method(unloader_only);
    } else {
        // The lead rotates when this step moved the pattern down, not on every step that only
        // leans downwards: a lead that changed each step would swap running compressors.
        const int32_t before = Pattern_index();
        Sensitivity_method(vs, s, min, max);
        if (suction_lower && Pattern_index() < before)
            Rotate_after_step_down(unloader_only);
        if (vs)
            Inverter_ramp_step();
    }

    if (Pattern_index() < minimum_pattern)
        Set_pattern_index(minimum_pattern);
    last_suction_psi[sg] = suction_psi;
}

void Suction_state_reset()
{
    for (SUCTION_NZ& nz : suction_nz)
        Suction_nz_init(&nz);
    std::memset(suction_trend_ring, 0, sizeof suction_trend_ring);
    std::memset(suction_trend_pos, 0, sizeof suction_trend_pos);
    suction_trend_warmup = 0;
    suction_trend_ready = 0;
    std::memset(last_suction_psi, 0, sizeof last_suction_psi);
    suction_raise = suction_lower = 0;
    minimum_pattern = 1;
    pattern_step = 1;
    suction_psi = suction_reference = 0.0f;
    hot_gas_hold = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/suction", Suction_state_reset};
}
