// Suction pressure control: the neutral-zone record, the accumulator, the sensitivity countdown,
// the trend, the pattern moves with their minimum pattern, lead rotation and the whole step of a
// suction group by either method.
#include "control/refr/suction.h"

#include <cstring>

#include "control/refr/patterns.h"
#include "control/common/refrigerant.h"
#include "control/refr/staging.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/units.h"
#include "tests/support/db_fixture.h"

namespace {

constexpr int SENSOR_SLOT = 50;        // analog slot of the suction pressure sensor
constexpr int HOT_GAS_SLOT = 200;      // digital slot of the rack's master hot-gas valve

class Suction : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        pv::syst_current_day_sec() = 43200;
        // Rack 1, suction group 1: four equal compressors, list off, 1, 2, 3, 4 running.
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = 1;
        pv::rfcp_num_of_comp(0) = 4;
        const uint16_t list[5] = {0x0, 0x1, 0x3, 0x7, 0xF};
        for (int i = 0; i < 5; ++i)
            pv::raw::refr_rack_pattern1(0, i) = list[i];
        pv::rfcp_max_pattern(0) = 5;
        pv::refr_rack_pattern1_index(0) = 3;
        pv::rfsg_target_psi(0) = 200;   // 20.0 psi
        Refr_set_rack(1);
        Refr_set_suction_group(1);
    }

    static void Wire_sensor()
    {
        pv::rfsg_sctn_psi(0) = SENSOR_SLOT;
        pv::raw::dbsy_anlg_si_bdpt_num(SENSOR_SLOT - 1) = 0x0332;
    }
    static void Psi(float p) { pv::anlg_current_value(SENSOR_SLOT - 1) = static_cast<int16_t>(p * 10.0f); }
    static int Index() { return pv::refr_rack_pattern1_index(0); }
    static int Sensitivity() { return pv::rfsg_actual_sensitivity(0); }

    // A record around 260 K with a zone of 2 K and outer zones of 1 K.
    static SUCTION_NZ Record(float measured, uint16_t current = 3)
    {
        SUCTION_NZ nz;
        Suction_nz_init(&nz);
        nz.enable = 1;
        nz.tick = 5;
        nz.reference = 260.0f;
        nz.measured = measured;
        nz.filtered = measured;
        nz.current = current;
        nz.up = static_cast<uint16_t>(current + 1);
        nz.down = static_cast<uint16_t>(current - 1);
        return nz;
    }
};

}  // namespace

TEST_F(Suction, NzRecordDefaults)
{
    SUCTION_NZ nz;
    std::memset(&nz, 0x5A, sizeof nz);
    Suction_nz_init(&nz);
    EXPECT_EQ(nz.tick, 1);
    EXPECT_EQ(nz.up, 25);
    EXPECT_EQ(nz.result, 1);
    EXPECT_EQ(nz.enable, 0);
    EXPECT_EQ(nz.nz_width, 2.0f);
    EXPECT_EQ(nz.plus_secs, 20);
    EXPECT_EQ(nz.minus_minus_secs, 10);
    EXPECT_EQ(nz.slope, 1);
    EXPECT_EQ(nz.count_up, 0);
}

TEST_F(Suction, NzZoneBoundaries)
{
    struct Case {
        float measured;
        int zone;
    } cases[] = {
        {262.0f, 2},    // reference + h + plus_width
        {261.99f, 1},
        {261.0f, 1},    // exactly reference + h
        {260.99f, 0},
        {259.01f, 0},
        {259.0f, -1},   // exactly reference - h
        {258.01f, -1},
        {258.0f, -2},
        {250.0f, -2},
    };
    for (const Case& c : cases) {
        SUCTION_NZ nz = Record(c.measured);
        Suction_nz_step(&nz);
        EXPECT_EQ(nz.zone, c.zone) << c.measured;
    }
}

TEST_F(Suction, NzCountsInZeroAndStepsUpOnEnteringPlus)
{
    SUCTION_NZ nz = Record(260.0f);
    nz.plus_secs = 20;
    // Rising inside the neutral zone: the up-counter grows, nothing is decided.
    for (int k = 0; k < 4; ++k) {
        nz.measured += 0.1f;
        Suction_nz_step(&nz);
        EXPECT_EQ(nz.zone, 0);
        EXPECT_EQ(nz.slope, 1);
    }
    EXPECT_EQ(nz.count_up, 20);
    EXPECT_EQ(nz.result, 1);
    // Entering + with the counter already at plus_secs: the step up comes at once.
    nz.measured = 261.2f;
    Suction_nz_step(&nz);
    EXPECT_EQ(nz.zone, 1);
    EXPECT_EQ(nz.result, 4);
    EXPECT_EQ(nz.count_up, 0);
    EXPECT_EQ(nz.count_down, 0);
    // Without a decision the result stays.
    nz.current = 4;
    nz.up = 5;
    Suction_nz_step(&nz);
    EXPECT_EQ(nz.result, 4);
    EXPECT_EQ(nz.count_up, 5);
}

TEST_F(Suction, NzOuterZonesStepByTheirShorterTimes)
{
    SUCTION_NZ low = Record(255.0f);
    low.minus_minus_secs = 10;
    Suction_nz_step(&low);
    EXPECT_EQ(low.result, 1);   // 5 of 10 seconds
    Suction_nz_step(&low);
    EXPECT_EQ(low.result, 2);
    // At the minimum already (down not below current): no step.
    SUCTION_NZ floor = Record(255.0f, 2);
    floor.down = 2;
    for (int k = 0; k < 5; ++k)
        Suction_nz_step(&floor);
    EXPECT_EQ(floor.result, 1);
    EXPECT_EQ(floor.count_down, 25);
    // Counters stop at 32000.
    floor.count_down = 31998;
    Suction_nz_step(&floor);
    EXPECT_EQ(floor.count_down, 32000);
    // A disabled record decides index 1 and clears its counters.
    floor.enable = 0;
    Suction_nz_step(&floor);
    EXPECT_EQ(floor.result, 1);
    EXPECT_EQ(floor.count_down, 0);
}

TEST_F(Suction, AccumulatorTable)
{
    struct Case {
        float psi;
        float last;
        int accum;
        int max;
        int index;
        int expected;
    } cases[] = {
        {25.0f, 25.0f, 0, 25, 3, 5},       // error 5 at a rate below 1: + 5
        {25.0f, 23.0f, 0, 25, 3, 2},       // rate 2: + 2.5 truncated
        {20.5f, 20.5f, 3, 25, 3, 3},       // |q| below 1: unchanged
        {15.0f, 15.0f, 4, 25, 3, -1},      // - 5
        {40.0f, 40.0f, 20, 25, 3, 25},     // limited to the maximum
        {0.0f, 0.0f, -20, 25, 3, -25},
        {15.0f, 15.0f, 2, 25, 1, 0},       // at index 1 never below 0
        {60.0f, 60.0f, 90, 150, 3, 99},    // never outside the parameter's range
    };
    for (const Case& c : cases) {
        pv::rfsg_adjusted_accum(0) = c.accum;
        pv::rfsg_roc_accum_max(0) = static_cast<int16_t>(c.max);
        pv::refr_rack_pattern1_index(0) = static_cast<uint8_t>(c.index);
        last_suction_psi[0] = c.last;
        suction_psi = c.psi;
        suction_reference = 20.0f;
        EXPECT_EQ(Accumulator_step(), c.expected) << c.psi << " " << c.last;
    }
    // The rate is divided for carbon-dioxide racks: d = 8 / 4 = 2, q = 10 / 2.
    pv::refr_use_suction_divisor(0) = 1;
    pv::refr_suction_divisor(0) = 4;
    pv::rfsg_adjusted_accum(0) = 0;
    last_suction_psi[0] = 22.0f;
    suction_psi = 30.0f;
    EXPECT_EQ(Accumulator_step(), 5);
}

TEST_F(Suction, SensitivityByReactionClass)
{
    pv::refr_watch_slope(0) = 0;
    pv::refr_large_pattern_step(0) = 3;
    pv::rfcp_react_time(0) = 5;        // class 5: diffs 1, 5, 8; decrements 1, 3, 4
    pv::rfcp_unld_react_time(0) = 9;   // class 9: diffs 1, 2, 4; decrements 4, 6, 9
    struct Case {
        int kind;
        float psi;
        int decrement;
        int step;
    } cases[] = {
        {SENS_COMPRESSOR_STEP, 20.5f, 0, 1}, {SENS_COMPRESSOR_STEP, 21.0f, 1, 1},
        {SENS_COMPRESSOR_STEP, 25.0f, 3, 1}, {SENS_COMPRESSOR_STEP, 27.9f, 3, 1},
        {SENS_COMPRESSOR_STEP, 28.0f, 4, 3}, {SENS_COMPRESSOR_STEP, 60.0f, 4, 3},
        {SENS_UNLOADER_STEP, 21.5f, 4, 1},   {SENS_UNLOADER_STEP, 23.0f, 6, 1},
        {SENS_UNLOADER_STEP, 24.0f, 9, 3},
    };
    for (const Case& c : cases) {
        pv::rfsg_adjusted_accum(0) = 2;
        pv::rfsg_actual_sensitivity(0) = 30;
        last_suction_psi[0] = 30.0f;
        pattern_step = 9;
        suction_psi = c.psi;
        suction_reference = 20.0f;
        Sensitivity_step(c.kind);
        EXPECT_EQ(Sensitivity(), 30 - c.decrement) << c.kind << " " << c.psi;
        EXPECT_EQ(pattern_step, c.step) << c.kind << " " << c.psi;
    }
    // An unloader reaction class of 10 releases an unloader step at once.
    pv::rfcp_unld_react_time(0) = 10;
    Sensitivity_step(SENS_UNLOADER_STEP);
    EXPECT_EQ(Sensitivity(), 0);
}

TEST_F(Suction, SensitivityRestartsWhenAccumulatorAndErrorDisagree)
{
    pv::refr_watch_slope(0) = 0;
    pv::rfcp_max_sensitivity_cntr(0) = 36;
    pv::rfsg_adjusted_accum(0) = 5;
    pv::rfsg_actual_sensitivity(0) = 3;
    last_suction_psi[0] = 30.0f;
    suction_psi = 17.0f;   // error negative
    suction_reference = 20.0f;
    Sensitivity_step(SENS_COMPRESSOR_STEP);
    EXPECT_EQ(Sensitivity(), 36);
    EXPECT_EQ(pv::rfsg_adjusted_accum(0), 5);
}

TEST_F(Suction, SensitivityNearTheCutOutIsZeroAndClearsTheAccumulator)
{
    // Cut-out 10, target 20, approach 30 %: the previous pressure must lie above 13.0.
    pv::rfsg_psi_target_co_sp(0) = 100;
    pv::refr_large_pattern_step(0) = 2;
    struct Case {
        float last;
        int test_code;
        int sensitivity;
        int accum;
        int step;
    } cases[] = {
        {13.0f, 0, 0, 0, 1},
        {12.0f, 1, 0, 0, 2},   // large steps near the cut-out
        {13.1f, 0, 17, 4, 1},  // above: the countdown counts
    };
    for (const Case& c : cases) {
        pv::refr_test_code(0) = static_cast<uint8_t>(c.test_code);
        pv::refr_watch_slope(0) = 0;
        pv::rfsg_adjusted_accum(0) = 4;
        pv::rfsg_actual_sensitivity(0) = 20;
        last_suction_psi[0] = c.last;
        suction_psi = 25.0f;   // error 5: class 5 decrement 3
        suction_reference = 20.0f;
        Sensitivity_step(SENS_COMPRESSOR_STEP);
        EXPECT_EQ(Sensitivity(), c.sensitivity) << c.last;
        EXPECT_EQ(pv::rfsg_adjusted_accum(0), c.accum) << c.last;
        EXPECT_EQ(pattern_step, c.step) << c.last;
    }
}

TEST_F(Suction, TrendWarmsUpThenComparesNewestWithOldest)
{
    pv::refr_slope_samples(0) = 3;
    // Warm-up: 5 x 3 + 1 calls answer 0.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(Suction_trend(20.0f + k), 0) << k;
    EXPECT_EQ(Suction_trend(40.0f), 1);    // oldest 34 below newest
    EXPECT_EQ(Suction_trend(10.0f), -1);   // oldest 35
    EXPECT_EQ(Suction_trend(10.0f), -1);   // oldest 40
    EXPECT_EQ(Suction_trend(10.0f), 0);    // equal samples: flat, no hold
}

TEST_F(Suction, TrendHoldsTheCountdownAgainstTheAccumulator)
{
    pv::refr_watch_slope(0) = 1;
    pv::refr_slope_samples(0) = 3;
    suction_trend_warmup = 100;   // warmed up
    suction_trend_ready = 1;
    for (float x : {26.0f, 25.0f})
        Suction_trend(x);
    // Falling pressure with a rising accumulator: the countdown holds.
    pv::rfsg_adjusted_accum(0) = 5;
    pv::rfsg_actual_sensitivity(0) = 20;
    last_suction_psi[0] = 30.0f;
    suction_psi = 24.0f;
    suction_reference = 20.0f;
    Sensitivity_step(SENS_COMPRESSOR_STEP);
    EXPECT_EQ(Sensitivity(), 20);
}

TEST_F(Suction, PatternStepLimits)
{
    pv::rfcp_max_sensitivity_cntr(0) = 36;
    struct Case {
        int index;
        int raise;
        int step;
        int min;
        int expected;
        int status;
    } cases[] = {
        {3, 1, 1, 1, 4, SG_INCREASING_CAPACITY},
        {4, 1, 3, 1, 5, SG_INCREASING_CAPACITY},   // at most the pattern count
        {5, 1, 1, 1, 5, 0},
        {3, 0, 1, 1, 2, SG_DECREASING_CAPACITY},
        {3, 0, 4, 1, 1, SG_DECREASING_CAPACITY},   // at least the minimum pattern
        {3, 0, 4, 2, 2, SG_DECREASING_CAPACITY},
        {2, 0, 1, 2, 2, 0},
    };
    for (const Case& c : cases) {
        pv::refr_rack_pattern1_index(0) = static_cast<uint8_t>(c.index);
        pv::rfsg_actual_sensitivity(0) = 0;
        pattern_step = static_cast<uint8_t>(c.step);
        minimum_pattern = static_cast<uint8_t>(c.min);
        pending_suct_status = 0;
        Pattern_step(c.raise, 1);
        EXPECT_EQ(Index(), c.expected) << c.index << " " << c.raise;
        EXPECT_EQ(pending_suct_status, c.status) << c.index << " " << c.raise;
        EXPECT_EQ(Sensitivity(), 36);
    }
    // Without report the status stays.
    pv::refr_rack_pattern1_index(0) = 3;
    minimum_pattern = 1;
    pattern_step = 1;
    Pattern_step(0, 0);
    EXPECT_EQ(Index(), 2);
    EXPECT_EQ(pending_suct_status, 0);
}

TEST_F(Suction, LeadRotationWraps)
{
    const int expected[] = {2, 3, 4, 1, 2};
    for (int e : expected) {
        Lead_compressor_rotate();
        EXPECT_EQ(lead_compressor[0], e);
    }
}

TEST_F(Suction, MinimumPatternForLowSideAndHotGasDefrost)
{
    pv::rfct_num_of_circuits(0) = 3;
    pv::raw::rfct_defr_type(0, 2) = 1;     // hot gas
    pv::rfct_algo_status(0, 2) = 3;   // defrosting
    // Valve without a point: no hold.
    Minimum_pattern_select(0, 0);
    EXPECT_EQ(minimum_pattern, 1);
    EXPECT_EQ(pv::rfsg_algo_sctn_status_ext(0), SG_EXT_NORMAL);
    pv::rfct_defr_mast_hot_gas_vlv(0) = HOT_GAS_SLOT;
    pv::raw::dbsy_digi_ro_bdpt_num(HOT_GAS_SLOT - 1) = 0x04C8;
    pv::digi_current_value(HOT_GAS_SLOT - 1) = 1;
    Minimum_pattern_select(0, 0);
    EXPECT_EQ(minimum_pattern, 2);
    EXPECT_EQ(pv::rfsg_algo_sctn_status_ext(0), SG_EXT_HOT_GAS_HOLD);
    pv::raw::rfct_defr_type(0, 2) = 2;     // electric defrost: no hold
    Minimum_pattern_select(0, 0);
    EXPECT_EQ(minimum_pattern, 1);
    Minimum_pattern_select(1, 0);
    EXPECT_EQ(minimum_pattern, 2);
    EXPECT_EQ(pv::rfsg_algo_sctn_status_ext(0), SG_EXT_LOW_SIDE_NEEDS);
}

TEST_F(Suction, WithoutSensorNothingMoves)
{
    pv::rfsg_algo_sctn_status(0) = SG_INCREASING_CAPACITY;
    pending_suct_status = 5;
    Suction_control_step(0);
    EXPECT_EQ(Index(), 3);
    EXPECT_EQ(pending_suct_status, 5);
    EXPECT_EQ(pv::rfsg_algo_reference(0), 0);
    // Assigned but not configured (no address) is absent too.
    pv::rfsg_sctn_psi(0) = SENSOR_SLOT;
    Psi(40.0f);
    Suction_control_step(0);
    EXPECT_EQ(pv::rfsg_algo_reference(0), 0);
}

TEST_F(Suction, NeutralZoneStepFillsTheRecordAndHistory)
{
    Wire_sensor();
    pv::refr_refrigerant(0) = 3;
    pv::rfsg_neutral_zone_psi(0) = 20;
    pv::rfsg_algo_psi_adj(0) = 15;   // left from an earlier float: cleared without a float
    pv::rfsg_nz_cursor(0) = 360;
    Psi(30.0f);
    Suction_control_step(0);
    const SUCTION_NZ& nz = suction_nz[0];
    const float t20 = Refr_psig_to_temp(3, 20.0f);
    EXPECT_EQ(pv::rfsg_algo_reference(0), 200);
    EXPECT_EQ(pv::rfsg_algo_psi_adj(0), 0);
    EXPECT_FLOAT_EQ(nz.reference, F_to_k(t20));
    EXPECT_FLOAT_EQ(nz.measured, F_to_k(Refr_psig_to_temp(3, 30.0f)));
    EXPECT_FLOAT_EQ(nz.nz_width, (Refr_psig_to_temp(3, 22.0f) - t20) / 1.8f);
    EXPECT_FLOAT_EQ(nz.plus_width, (Refr_psig_to_temp(3, 23.0f) - t20) / 1.8f);
    EXPECT_FLOAT_EQ(nz.minus_width, (Refr_psig_to_temp(3, 22.0f) - t20) / 1.8f);
    EXPECT_EQ(nz.tick, 5);
    EXPECT_EQ(nz.current, 3);
    EXPECT_EQ(nz.up, 4);
    EXPECT_EQ(nz.down, 2);
    EXPECT_EQ(nz.plus_secs, 120);
    EXPECT_EQ(nz.plus_plus_secs, 48);
    EXPECT_EQ(nz.minus_secs, 60);
    EXPECT_EQ(nz.minus_minus_secs, 18);
    EXPECT_EQ(nz.zone, 2);
    EXPECT_EQ(pv::rfsg_nz_zone(0), 2);
    EXPECT_EQ(pv::rfsg_nz_count_up(0), 5);
    EXPECT_EQ(pv::rfsg_nz_sample(0, 359), 100);   // P - R at the cursor
    EXPECT_EQ(pv::rfsg_nz_cursor(0), 1);          // 360 wraps to 1
    // The record decided nothing since its reset: index 1 is written back.
    EXPECT_EQ(Index(), 1);
    EXPECT_EQ(pending_suct_status, SG_DECREASING_CAPACITY);
}

TEST_F(Suction, ZoneTimesFromMultipliersAreKeptWithinReach)
{
    Wire_sensor();
    Psi(20.0f);
    pv::rfsg_plus_zone_secs(0) = 120;
    pv::rfsg_minus_zone_secs(0) = 60;
    struct Case {
        int mult_tenths;
        int expected_plus;
        int expected_minus;
    } cases[] = {
        {4, 48, 24},
        {6000, 32000, 32000},     // 72,000 s and 36,000 s: at most what the counters reach
        {32767, 32000, 32000},
        {-10, 0, 0},              // a negative multiplier steps at once, never wraps to 65,416
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        pv::rfsg_plus_secs_mult(0) = static_cast<int16_t>(c.mult_tenths);
        pv::rfsg_minus_secs_mult(0) = static_cast<int16_t>(c.mult_tenths);
        Suction_control_step(0);
        EXPECT_EQ(suction_nz[0].plus_plus_secs, c.expected_plus) << c.mult_tenths;
        EXPECT_EQ(suction_nz[0].minus_minus_secs, c.expected_minus) << c.mult_tenths;
    }
}

TEST_F(Suction, HighSideHeldAtItsMinimumNeitherStepsNorRotates)
{
    // Rack 1 runs two-stage: suction group 1 the high side, group 2 the low side at pattern 3,
    // which needs the high side at pattern 2 or above.  The high side sits in its neutral zone,
    // its record never decided anything (index 1), rotation is enabled.
    Wire_sensor();
    pv::refr_num_of_sctn_grps_per_rack(0) = 2;
    pv::refr_sctn_grp_index(0, 1) = 2;
    pv::refr_two_stage_cntl_enabl(0) = 1;
    pv::rfsg_low_side(1) = 1;
    pv::refr_rack_pattern1_index(1) = 3;
    pv::rfcp_rotate_comp_enabl(0) = 1;
    pv::refr_rack_pattern1_index(0) = 1;
    for (int cp = 1; cp <= 4; ++cp) {
        pv::rfcp_outp(0, cp - 1) = static_cast<uint8_t>(10 + cp);
        pv::raw::dbsy_digi_ro_bdpt_num(9 + cp) = static_cast<uint16_t>(0x0110 + cp);
    }
    Psi(20.0f);
    int starts[5] = {};
    int was_on[5] = {};
    for (int pass = 0; pass < 24; ++pass) {   // two minutes of 5-second passes
        Rack_step();
        for (int cp = 1; cp <= 4; ++cp) {
            const int on = pv::digi_current_value(9 + cp);
            starts[cp] += on && !was_on[cp] ? 1 : 0;
            was_on[cp] = on;
        }
        ASSERT_EQ(Index(), 2) << pass;
        if (pass > 0) {
            ASSERT_EQ(pv::rfsg_algo_sctn_status(0), SG_MAINTAINING_CAPACITY) << pass;
        }
    }
    EXPECT_EQ(lead_compressor[0], 1);
    EXPECT_EQ(pv::rfsg_algo_sctn_status_ext(0), SG_EXT_LOW_SIDE_NEEDS);
    EXPECT_EQ(starts[1], 1);
    for (int cp = 2; cp <= 4; ++cp)
        EXPECT_EQ(starts[cp], 0) << cp;
}

TEST_F(Suction, NoStepDownWhileTheMinimumRunningTimeHoldsTheCompressorsOn)
{
    // The group owes running time for another two minutes: a step down would switch nothing off
    // now, and steps piled up meanwhile would stop several compressors at once.
    Wire_sensor();
    pv::rfsg_min_running_time_enabl(0) = 1;
    pv::syst_current_on_sec() = 100000;
    pv::rfsg_min_runtime_end(0) = 100120;
    pv::rfcp_max_sensitivity_cntr(0) = 36;
    minimum_pattern = 1;
    pattern_step = 1;
    Pattern_step(0, 1);
    EXPECT_EQ(Index(), 3);
    Pattern_step(1, 1);   // a step up is never held
    EXPECT_EQ(Index(), 4);
    // The neutral zone counts on, but decides no step down until the hold ends.
    suction_nz[0].result = 4;
    Psi(5.0f);
    for (int k = 0; k < 10; ++k) {
        Suction_control_step(0);
        ASSERT_EQ(Index(), 4) << k;
    }
    EXPECT_EQ(suction_nz[0].down, 4);
    pv::syst_current_on_sec() = 100120;
    Suction_control_step(0);
    EXPECT_EQ(Index(), 3);
    EXPECT_EQ(pending_suct_status, SG_DECREASING_CAPACITY);
}

TEST_F(Suction, NeutralZoneStepsUpAfterTheZoneTime)
{
    Wire_sensor();
    suction_nz[0].result = 3;   // the index decided last
    Psi(30.0f);                  // ++ zone: 48 s at 5 s a step
    int steps = 0;
    while (Index() == 3 && steps < 20) {
        Suction_control_step(0);
        ++steps;
    }
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(Index(), 4);
    EXPECT_EQ(pending_suct_status, SG_INCREASING_CAPACITY);
    Suction_control_step(0);
    EXPECT_EQ(pending_suct_status, SG_MAINTAINING_CAPACITY);
}

TEST_F(Suction, NeutralZoneNeverBelowTheMinimumPattern)
{
    Wire_sensor();
    pv::rfct_num_of_circuits(0) = 1;
    pv::raw::rfct_defr_type(0, 0) = 1;
    pv::rfct_algo_status(0, 0) = 4;
    pv::rfct_defr_mast_hot_gas_vlv(0) = HOT_GAS_SLOT;
    pv::raw::dbsy_digi_ro_bdpt_num(HOT_GAS_SLOT - 1) = 0x04C8;
    pv::digi_current_value(HOT_GAS_SLOT - 1) = 1;
    suction_nz[0].result = 3;
    Psi(5.0f);   // far below the target
    for (int k = 0; k < 200; ++k) {
        Suction_control_step(0);
        ASSERT_GE(Index(), 2) << k;
    }
    EXPECT_EQ(Index(), 2);
    EXPECT_EQ(pv::rfsg_algo_sctn_status_ext(0), SG_EXT_HOT_GAS_HOLD);
}

TEST_F(Suction, UnloadingOnHighDischargeStepsDown)
{
    Wire_sensor();
    suction_nz[0].result = 4;
    pv::refr_rack_pattern1_index(0) = 4;
    unload_on_high_discharge_flag[0] = 1;
    Psi(30.0f);   // high suction pressure, but the discharge side decides
    for (int k = 0; k < 4; ++k)
        Suction_control_step(0);
    EXPECT_EQ(suction_nz[0].zone, -2);
    EXPECT_EQ(Index(), 3);
    EXPECT_EQ(suction_lower, 1);
    EXPECT_EQ(suction_raise, 0);
}

TEST_F(Suction, SensitivityMethodStepsWhenTheCountdownEnds)
{
    Wire_sensor();
    pv::rfsg_use_neutral_zone(0) = 0;
    pv::refr_watch_slope(0) = 0;
    pv::rfsg_actual_sensitivity(0) = 8;
    pv::rfcp_max_sensitivity_cntr(0) = 36;
    last_suction_psi[0] = 25.0f;
    Psi(25.0f);   // error 5: accumulator rises, class 5 decrement 3
    Suction_control_step(0);
    EXPECT_EQ(suction_raise, 1);
    EXPECT_EQ(Sensitivity(), 5);
    Suction_control_step(0);
    EXPECT_EQ(Sensitivity(), 2);
    EXPECT_EQ(Index(), 3);
    Suction_control_step(0);   // reaches 0 and steps at once
    EXPECT_EQ(Index(), 4);
    EXPECT_EQ(Sensitivity(), 36);
    EXPECT_EQ(pending_suct_status, SG_INCREASING_CAPACITY);
}

TEST_F(Suction, LeadRotatesOnAStepDownAndAtTheFirstStepOfTheDay)
{
    Wire_sensor();
    pv::rfcp_rotate_comp_enabl(0) = 1;
    pv::rfsg_use_neutral_zone(0) = 0;
    pv::refr_watch_slope(0) = 0;
    pv::rfsg_actual_sensitivity(0) = 20;
    last_suction_psi[0] = 15.0f;
    Psi(15.0f);   // below the reference: lower, but the countdown still runs
    Suction_control_step(0);
    EXPECT_EQ(suction_lower, 1);
    EXPECT_EQ(lead_compressor[0], 1);   // no step, no rotation
    pv::rfsg_actual_sensitivity(0) = 1;
    Suction_control_step(0);
    EXPECT_EQ(Index(), 2);
    EXPECT_EQ(lead_compressor[0], 2);
    // The first algorithm step of the day rotates as well.
    pv::syst_current_day_sec() = 3;
    Psi(20.0f);
    Suction_control_step(0);
    EXPECT_EQ(lead_compressor[0], 3);
}

TEST_F(Suction, RackStepKeepsAShutdownStatusFoundBeforeTheControl)
{
    Wire_sensor();
    pv::rfsg_psi_target_co_sp(0) = 300;   // cut-out at 30.0 psi: the group is shut down
    Psi(30.0f);
    Rack_step();
    EXPECT_EQ(pv::rfsg_algo_sctn_status(0), SG_SHUTDOWN_LO_SUCT);
    EXPECT_EQ(pv::rfsg_algo_reference(0), 200);   // the control ran
    // Without a shutdown the control's own status is stored.
    pv::rfsg_psi_target_co_sp(0) = 0;
    pv::rfsg_algo_sctn_status(0) = SG_INCREASING_CAPACITY;
    pv::refr_rack_pattern1_index(0) = 3;
    suction_nz[0].result = 3;
    Rack_step();
    EXPECT_EQ(pv::rfsg_algo_sctn_status(0), SG_MAINTAINING_CAPACITY);
}

TEST_F(Suction, VariableSpeedGroupMovesTheSpeedBeforeThePattern)
{
    Wire_sensor();
    pv::rfcp_inv_cntl_type(0, 0) = 1;
    pv::rfcp_sctn_min_speed(0) = 500;
    pv::rfcp_sctn_max_speed(0) = 1000;
    pv::rfcp_sctn_start_speed(0) = 750;
    pv::rfcp_algo_inv_pct(0, 0) = 600;   // 60 %
    pv::rfcp_outp(0, 0) = 10;
    pv::raw::dbsy_digi_ro_bdpt_num(9) = 0x010A;
    pv::digi_current_value(9) = 1;       // running
    pv::rfsg_actual_sensitivity(0) = 20;
    last_suction_psi[0] = 15.0f;
    Psi(15.0f);   // below the reference with the speed above its minimum: lower
    Suction_control_step(1);
    EXPECT_EQ(suction_lower, 1);
    EXPECT_EQ(suction_raise, 0);
    EXPECT_EQ(Index(), 3);               // the speed moves, not the pattern
    // Error 5 psi, reaction class 5 (x 1.4), weight 2: 14 % down, held at the minimum of 50 %;
    // at its limit the next pattern step waits for the whole countdown.
    EXPECT_EQ(pv::rfcp_algo_inv_pct(0, 0), 500);
    EXPECT_EQ(pv::rfcp_algo_inv_pct(0, 1), 500);   // every compressor of the group
    EXPECT_EQ(Sensitivity(), 36);
    // The neutral zone is not used with a variable-speed compressor.
    EXPECT_EQ(suction_nz[0].enable, 0);

    // A variable-speed compressor that is off is given the start speed.
    pv::digi_current_value(9) = 0;
    Psi(25.0f);
    last_suction_psi[0] = 25.0f;
    Suction_control_step(1);
    EXPECT_EQ(suction_raise, 1);
    EXPECT_EQ(pv::rfcp_algo_inv_pct(0, 0), 750);
}
