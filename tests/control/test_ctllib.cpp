// The control library: PI blocks and helpers, the neutral-zone, stage, modulating and PID
// controllers stepped through short sequences, dew point and wet bulb.
#include <gtest/gtest.h>

#include <cmath>

#include "control/common/ctllib.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

namespace {

// ---- Helpers and PI blocks ----

TEST(CtlHelpers, ClampSmoothAndCappedCounter)
{
    // The arguments are value, low limit, high limit: one value inside the range, then one beyond
    // each end, which comes back as that end.
    EXPECT_EQ(Clamp_float(5.0f, 0.0f, 10.0f), 5.0f);
    EXPECT_EQ(Clamp_float(-1.0f, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ(Clamp_float(11.0f, 0.0f, 10.0f), 10.0f);

    struct SmoothCase {
        float value;
        float new_value;
        int32_t n;
        float expected;
    };
    // The step is (new - old) / n: 10 + (20 - 10) / 4 = 12.5. With n = 1 the new value is taken
    // whole, and n = 0 leaves the old value instead of dividing by zero.
    static constexpr SmoothCase SMOOTH[] = {
        {10.0f, 20.0f, 4, 12.5f}, {10.0f, 20.0f, 1, 20.0f}, {10.0f, 20.0f, 0, 10.0f},
    };
    for (const SmoothCase& c : SMOOTH) {
        float v = c.value;
        Smooth_value(&v, c.new_value, c.n);
        EXPECT_FLOAT_EQ(v, c.expected) << c.n;
    }

    struct CounterCase {
        uint16_t start;
        uint8_t amount;
        uint16_t expected;
    };
    // The cap holds when the sum lands on it (31990 + 10), passes it (31990 + 20) or starts above
    // it. 65535 + 255 would wrap to 254 in 16 bits, so the last case fails if the sum is kept in a
    // uint16_t before it is compared with 32000.
    static constexpr CounterCase COUNTERS[] = {
        {0, 1, 1}, {31990, 10, 32000}, {31990, 20, 32000}, {32000, 255, 32000}, {65535, 255, 32000},
    };
    for (const CounterCase& c : COUNTERS) {
        uint16_t counter = c.start;
        Counter_add_capped(&counter, c.amount);
        EXPECT_EQ(counter, c.expected) << c.start << " + " << int(c.amount);
    }
}

// Both blocks add p * sample time / integral time, here 6 * 1 / 6 = 1. The plain block shows that
// in the same call's output (7), the lagged one only in the next (6 now). When the high limit of 5
// clips the output, the integral becomes 5 - 6 = -1; the lagged block then still adds its 1 and
// ends at 0.
TEST(CtlPiBlock, IntegratesAndBackCalculates)
{
    struct Case {
        bool lagged;
        float integral_time;
        float high;
        float output;
        float integral;
    };
    // error 2, gain 3 (p = 6), sample time 1, integral 0 before the call, low limit 0.
    static constexpr Case CASES[] = {
        {false, 6.0f, 100.0f, 7.0f, 1.0f},  // integrate, then output = p + integral
        {false, 6.0f, 5.0f, 5.0f, -1.0f},   // clamped: integral = output - p
        {true, 6.0f, 100.0f, 6.0f, 1.0f},   // output first, then integrate
        {true, 6.0f, 5.0f, 5.0f, 0.0f},     // clamped, then integrated
        {false, 0.0f, 100.0f, 6.0f, 0.0f},  // zero integral time: no integration
        {true, 0.0f, 100.0f, 6.0f, 0.0f},
    };
    for (const Case& c : CASES) {
        // -99 lies outside the limits, so a block that leaves the output unwritten fails the
        // check.
        float output = -99.0f;
        float integral = 0.0f;
        if (c.lagged)
            Pi_block_lagged(2.0f, 3.0f, 0.0f, 1.0f, c.integral_time, 0.0f, c.high, &output,
                            &integral);
        else
            Pi_block(2.0f, 3.0f, 0.0f, 1.0f, c.integral_time, 0.0f, c.high, &output, &integral);
        EXPECT_FLOAT_EQ(output, c.output) << c.lagged << " " << c.integral_time << " " << c.high;
        EXPECT_FLOAT_EQ(integral, c.integral) << c.lagged << " " << c.integral_time << " " << c.high;
    }
}

// ---- Neutral-zone controller ----

// A controller around 50 with a zone of 4, + zone 2 and - zone 3 wide (edges 45, 48, 52, 54).
NZ_CTL Nz_around_50(uint8_t mode)
{
    // Only the lower side is changed from the defaults: 0.75 times the zone width of 4 gives the 3
    // below 48, hence the edge at 45. Input and stages stay as the init leaves them, and the tests
    // set them before stepping.
    NZ_CTL c;
    Nz_ctl_init(&c);
    c.enable = 1;
    c.target = 50.0f;
    c.minus_mult = 0.75f;
    c.mode = mode;
    return c;
}

TEST(NzCtl, InitDefaults)
{
    NZ_CTL c;
    Nz_ctl_init(&c);
    EXPECT_EQ(c.enable, 0);
    EXPECT_EQ(c.tick, 1);
    EXPECT_EQ(c.out_min, 10.0f);
    EXPECT_EQ(c.out_max, 100.0f);
    EXPECT_EQ(c.stages, 4);
    EXPECT_EQ(c.nz_width, 4.0f);
    EXPECT_EQ(c.up_delay, 60);
    EXPECT_EQ(c.down_delay, 120);
    // Before the first step the active delay equals the down delay, not the up delay.
    EXPECT_EQ(c.cur_delay, 120);
    EXPECT_EQ(c.mode, 3);
    EXPECT_EQ(c.kp, 10.0f);
    EXPECT_EQ(c.out_exp, 2.0f);
    EXPECT_FLOAT_EQ(c.prev_input, 0.1f);
    EXPECT_EQ(c.slope_sign, 1);
    EXPECT_EQ(c.stages_on, 0);
}

TEST(NzCtl, ZoneClassification)
{
    struct Case {
        float input;
        int8_t zone;
        uint16_t cur_delay;
        float error;
    };
    // An edge belongs to the zone further out: 52 is already zone 1 and 45 already zone -2. The
    // error stops at the outer edges, so 60 gives 4 rather than 10 and 30 gives -5 rather than
    // -20. The outer zones run on 0.3 of the delay (60 to 18, 120 to 36), and inside zone 0 the
    // sign of the error picks the delay: 50.0 takes 60, 49.9 takes 120.
    static constexpr Case CASES[] = {
        {60.0f, 2, 18, 4.0f},    {54.0f, 2, 18, 4.0f},      {53.9f, 1, 60, 3.9f},
        {52.0f, 1, 60, 2.0f},    {51.9f, 0, 60, 1.9f},      {50.0f, 0, 60, 0.0f},
        {49.9f, 0, 120, -0.1f},  {48.1f, 0, 120, -1.9f},    {48.0f, -1, 120, -2.0f},
        {45.1f, -1, 120, -4.9f}, {45.0f, -2, 36, -5.0f},    {30.0f, -2, 36, -5.0f},
    };
    for (const Case& k : CASES) {
        NZ_CTL c = Nz_around_50(1);
        c.input = k.input;
        Nz_ctl_step(&c);
        EXPECT_EQ(c.zone, k.zone) << k.input;
        EXPECT_EQ(c.cur_delay, k.cur_delay) << k.input;
        EXPECT_NEAR(c.error, k.error, 1e-4f) << k.input;
    }
}

TEST(NzCtl, DisabledClearsOutputsButKeepsZoneAndSlope)
{
    // Enable counts as on only at exactly 1; 2 and 255 switch the controller off just as 0 does.
    for (uint8_t enable : {0, 2, 255}) {
        NZ_CTL c = Nz_around_50(1);
        c.input = 60.0f;
        Nz_ctl_step(&c);
        // These are set by hand to nonzero values, so that the zeros expected below can only come
        // from the disabled step.
        c.stages_on = 3;
        c.output = 40.0f;
        c.capacity = 30.0f;
        c.integral = 20.0f;
        c.down_timer = 7;
        float slope = c.slope;
        c.enable = enable;
        // An input of 0 would classify as zone -2 with a delay of 36. Finding zone 2 and 18
        // afterwards shows that a disabled step leaves before the classification.
        c.input = 0.0f;
        Nz_ctl_step(&c);
        EXPECT_EQ(c.stages_on, 0);
        EXPECT_EQ(c.output, 0.0f);
        EXPECT_EQ(c.capacity, 0.0f);
        EXPECT_EQ(c.integral, 0.0f);
        EXPECT_EQ(c.up_timer, 0);
        EXPECT_EQ(c.down_timer, 0);
        EXPECT_EQ(c.zone, 2);
        EXPECT_EQ(c.cur_delay, 18);
        EXPECT_EQ(c.slope, slope);
    }
}

// Steps a timed controller at a fixed input and reports the step at which stages_on first
// changed, or 0.
int Steps_until_change(NZ_CTL* c, float input, int max_steps)
{
    // Steps count from 1, so a result of 0 can't be confused with a change on the first step. The
    // function returns right after the change, which lets the caller look at the timers as that
    // step left them.
    int8_t before = c->stages_on;
    for (int i = 1; i <= max_steps; ++i) {
        c->input = input;
        Nz_ctl_step(c);
        if (c->stages_on != before)
            return i;
    }
    return 0;
}

TEST(NzCtl, TimedStepsByZone)
{
    struct Case {
        const char* what;
        float input;
        int8_t start_stages;
        uint8_t tick;
        uint8_t mode;
        int expected_step;
        int8_t stages_after;
    };
    // The timers advance by tick, not by one per call: with tick 10 the 18 s delay is reached at
    // 20, on step 2. An expected step of 0 means no change within the 200 steps, either because
    // zone 0 never moves the stages or because they already stand at 4 or 0.
    static constexpr Case CASES[] = {
        {"++ zone, fast up delay 18 s", 60.0f, 0, 1, 1, 18, 1},
        {"++ zone counts ticks", 60.0f, 0, 10, 1, 2, 1},
        {"+ zone with rising input, up delay", 53.0f, 0, 1, 1, 60, 1},
        {"zone 0 never steps", 51.0f, 2, 1, 1, 0, 2},
        {"-- zone, fast down delay 36 s", 30.0f, 2, 1, 1, 36, 1},
        {"any other mode is timed", 60.0f, 0, 1, 7, 18, 1},
        {"no step above the stage count", 60.0f, 4, 1, 1, 0, 4},
        {"no step below zero", 30.0f, 0, 1, 1, 0, 0},
    };
    for (const Case& k : CASES) {
        NZ_CTL c = Nz_around_50(k.mode);
        c.stages_on = k.start_stages;
        c.tick = k.tick;
        EXPECT_EQ(Steps_until_change(&c, k.input, 200), k.expected_step) << k.what;
        EXPECT_EQ(c.stages_on, k.stages_after) << k.what;
        // A stage change restarts both timers, so the next one has to wait out a full delay again.
        if (k.expected_step != 0) {
            EXPECT_EQ(c.up_timer, 0) << k.what;
            EXPECT_EQ(c.down_timer, 0) << k.what;
        }
        // Timed modes work on stages_on alone; capacity and output belong to modes 2 and 3 and
        // stay at 0 here.
        EXPECT_EQ(c.output, 0.0f) << k.what;
        EXPECT_EQ(c.capacity, 0.0f) << k.what;
    }
}

TEST(NzCtl, MinusZoneStepsDownWhileTheInputFalls)
{
    NZ_CTL c = Nz_around_50(1);
    c.stages_on = 2;
    // Left at its initial 0.1, prev_input would make 47 look like a rise. After the first step the
    // input is constant, yet the stage still drops at step 120: a flat input keeps the last slope
    // sign.
    c.prev_input = 60.0f;  // the first step sees a falling input
    EXPECT_EQ(Steps_until_change(&c, 47.0f, 200), 120);
    EXPECT_EQ(c.stages_on, 1);
    EXPECT_EQ(c.slope_sign, -1);
}

TEST(NzCtl, TimersStopAt32000)
{
    NZ_CTL c = Nz_around_50(1);
    // 200 steps of 255 would sum to 51000, so the cap is reached on step 126. The input of 51 sits
    // in zone 0 above the target, where the up timer runs but no stage change resets it.
    c.tick = 255;
    for (int i = 0; i < 200; ++i) {
        c.input = 51.0f;
        Nz_ctl_step(&c);
    }
    EXPECT_EQ(c.up_timer, 32000);
    EXPECT_EQ(c.stages_on, 0);
}

// Mode 2 with the defaults: c0 = 100 * 0.1^0.5 = 31.62; with 4 stages the band of s stages on is
// (s - 1) * c0 / 5 .. (s + 1) * c0 / 5, the last stage's band reaching 100.
TEST(NzCtl, CapacityStepsWithOutputAtFullStages)
{
    struct Case {
        const char* what;
        int8_t stages_on;
        float capacity;
        float output;
        int8_t stages_after;
        float capacity_after;
        float output_after;
    };
    // One fifth of c0 is 6.3246. A single stage has the band 0 to 12.649, so a capacity of 13 adds
    // a stage and is set back to that edge; two stages begin at 6.3246, so 6 drops one and is
    // raised to it. Below the full stage count the output is only held within its limits (5
    // becomes 10); at full stages it follows the capacity, 100 * (50 / 100)^2 = 25.
    static constexpr Case CASES[] = {
        {"between stages the output holds", 2, 10.0f, 55.0f, 2, 10.0f, 55.0f},
        {"a held output is limited", 2, 10.0f, 5.0f, 2, 10.0f, 10.0f},
        {"full stages: output from capacity", 4, 50.0f, 0.0f, 4, 50.0f, 25.0f},
        {"capacity at the band top adds a stage", 1, 13.0f, 30.0f, 2, 12.649111f, 30.0f},
        {"capacity at the band bottom drops one", 2, 6.0f, 30.0f, 1, 6.3245554f, 30.0f},
        {"no stage: output 0", 0, 3.0f, 30.0f, 0, 3.0f, 0.0f},
    };
    for (const Case& k : CASES) {
        NZ_CTL c = Nz_around_50(2);
        c.input = 50.0f;  // error 0: the PI keeps the capacity within the band
        c.stages_on = k.stages_on;
        // The capacity is recomputed each step as integral + kp * error. With error 0 that is the
        // integral, so both must be set alike or the prepared capacity would be lost.
        c.capacity = k.capacity;
        c.integral = k.capacity;
        c.output = k.output;
        Nz_ctl_step(&c);
        EXPECT_EQ(c.stages_on, k.stages_after) << k.what;
        EXPECT_NEAR(c.capacity, k.capacity_after, 1e-4f) << k.what;
        EXPECT_NEAR(c.output, k.output_after, 1e-3f) << k.what;
    }
}

TEST(NzCtl, CapacityStepsRaiseOutMin)
{
    NZ_CTL c = Nz_around_50(2);
    // With out_min at 0 the formula above makes c0 zero, and the bands below the last stage would
    // shrink to nothing. The step writes the raised limit back into the struct.
    c.out_min = 0.0f;
    c.input = 50.0f;
    Nz_ctl_step(&c);
    EXPECT_FLOAT_EQ(c.out_min, 0.01f);
}

// Mode 3 with the defaults: 4 stages share 100, 25 a stage; c0 / 4 = 7.9.
TEST(NzCtl, CapacityStepsWithSharedOutput)
{
    struct Case {
        const char* what;
        int8_t stages_on;
        float capacity;
        int8_t stages_after;
        float capacity_after;
        float output_after;
    };
    // Each stage carries capacity / stages, and the output is 100 * (share / 25)^2: 20 on one
    // stage gives 64, on two 16. On three it would give 7.1, below out_min, so one stage drops and
    // the output is 16 again. A capacity of 30 overfills one stage, is cut to 25 and split in two:
    // 100 * (12.5 / 25)^2 = 25. The first stage comes on at out_min (10), not at the curve's 16.
    static constexpr Case CASES[] = {
        {"first stage above c0 / n", 0, 10.0f, 1, 10.0f, 10.0f},
        {"no stage below c0 / n", 0, 7.0f, 0, 7.0f, 0.0f},
        {"one stage shares the capacity", 1, 20.0f, 1, 20.0f, 64.0f},
        {"a full stage adds the next", 1, 30.0f, 2, 25.0f, 25.0f},
        {"two stages", 2, 20.0f, 2, 20.0f, 16.0f},
        {"output below out_min drops a stage", 3, 20.0f, 2, 20.0f, 16.0f},
        {"capacity near zero turns all off", 2, 0.015f, 0, 0.015f, 0.0f},
    };
    for (const Case& k : CASES) {
        NZ_CTL c = Nz_around_50(3);
        c.input = 50.0f;
        c.stages_on = k.stages_on;
        c.capacity = k.capacity;
        c.integral = k.capacity;
        // No case expects 33, so each output checked below must have been written by the step.
        c.output = 33.0f;
        Nz_ctl_step(&c);
        EXPECT_EQ(c.stages_on, k.stages_after) << k.what;
        EXPECT_NEAR(c.capacity, k.capacity_after, 1e-4f) << k.what;
        EXPECT_NEAR(c.output, k.output_after, 1e-3f) << k.what;
    }
}

TEST(NzCtl, SharedOutputDropsTheLastStageToZeroCapacity)
{
    NZ_CTL c = Nz_around_50(3);
    c.input = 49.0f;  // error -1 in the zone around the target
    c.stages_on = 1;
    // Capacity is 12 + 10 * -1 = 2, and 100 * (2 / 25)^2 = 0.64. Dropping the last stage sets the
    // integral to 10, the value at which integral + kp * error is exactly 0. The second step then
    // finds no capacity and stays off.
    c.integral = 12.0f;  // capacity 2: output 0.64, below out_min
    Nz_ctl_step(&c);
    EXPECT_EQ(c.stages_on, 0);
    EXPECT_EQ(c.output, 0.0f);
    EXPECT_FLOAT_EQ(c.integral, 10.0f);  // -kp * error
    Nz_ctl_step(&c);
    EXPECT_EQ(c.capacity, 0.0f);
    EXPECT_EQ(c.output, 0.0f);
    EXPECT_EQ(c.stages_on, 0);
}

TEST(NzCtl, ZeroDelaySkipsIntegration)
{
    struct Case {
        const char* what;
        uint16_t up_delay;
        float plus_secs_mult;
        float input;
    };
    // The active delay also serves as the integral time, so a delay of 0 must skip the integration
    // or the division would yield infinity. It can be reached without setting a zero: 60 * 0.01 =
    // 0.6 is truncated to 0.
    static constexpr Case CASES[] = {
        {"zero up delay", 0, 0.3f, 53.0f},
        {"fast multiplier truncating to 0", 60, 0.01f, 60.0f},
    };
    for (uint8_t mode : {2, 3}) {
        for (const Case& k : CASES) {
            NZ_CTL c = Nz_around_50(mode);
            c.up_delay = k.up_delay;
            c.plus_secs_mult = k.plus_secs_mult;
            for (int i = 0; i < 5; ++i) {
                c.input = k.input;
                Nz_ctl_step(&c);
                // Checked before the rest: if the delay were not 0, the checks below would pass
                // without having exercised the zero case.
                ASSERT_EQ(c.cur_delay, 0) << k.what;
                ASSERT_TRUE(std::isfinite(c.integral)) << k.what;
                ASSERT_TRUE(std::isfinite(c.capacity)) << k.what;
                ASSERT_TRUE(std::isfinite(c.output)) << k.what;
                // Without integration the integral is only the back-calculated one: with the
                // PI output it sums to a value within the limits.
                float pi_output = c.integral + c.kp * c.error;
                EXPECT_GE(pi_output, 0.0f) << k.what;
                EXPECT_LE(pi_output, c.out_max + 1e-4f) << k.what;
                // In mode 3 the integral stays exactly 0 through all five steps, even though kp *
                // error is 30 or 40 and so more than the 25 a single stage carries.
                if (mode == 3) {
                    EXPECT_EQ(c.integral, 0.0f) << k.what;
                }
            }
        }
    }
}

// ---- Stage controller ----

STAGE_CTL Stage_at_50()
{
    // The control input sits on the target, so the error is 0 and the PI part stays quiet until a
    // test moves it. A load input of 30 lies halfway into the range of 40, which asks for 2 of the
    // 4 stages.
    STAGE_CTL c;
    Stage_ctl_init(&c);
    c.target = 50.0f;
    c.stages = 4;
    c.sample_time = 1.0f;
    c.load_input = 30.0f;
    c.control_input = 50.0f;
    return c;
}

TEST(StageCtl, InitDefaults)
{
    STAGE_CTL c;
    Stage_ctl_init(&c);
    EXPECT_EQ(c.kp_base, 5.0f);
    EXPECT_EQ(c.tn_base, 240.0f);
    EXPECT_EQ(c.out_max, 100.0f);
    EXPECT_EQ(c.out_min, 50.0f);
    EXPECT_EQ(c.band, 2.0f);
    EXPECT_EQ(c.stages, 1);
    EXPECT_EQ(c.range, 40.0f);
    EXPECT_EQ(c.load_from_first, 1);
    EXPECT_EQ(c.kp, 1.0f);
    EXPECT_EQ(c.tn, 300.0f);
    EXPECT_EQ(c.state, CTL_STATE_IDLE);
}

TEST(StageCtl, BadLoadInputIsReplacedBadControlInputHolds)
{
    // The two inputs fail differently. A bad load input is overwritten in the struct with 10 and
    // the controller runs on without a fault; a bad control input raises a fault, clears the
    // integral and freezes the PI output and the stage count.
    STAGE_CTL c = Stage_at_50();
    c.load_input = 200.0f;
    Stage_ctl_step(&c);
    EXPECT_EQ(c.load_input, 10.0f);
    EXPECT_EQ(c.faults, 0);
    EXPECT_EQ(c.state, CTL_STATE_RUNNING);
    float pi_output = c.pi_output;
    // Set by hand so that the freeze is visible: a fault step that recomputed the stages or went
    // to idle would not leave 3.
    c.stages_out = 3;
    int32_t stages_out = c.stages_out;

    c.control_input = 121.0f;
    Stage_ctl_step(&c);
    EXPECT_EQ(c.faults, CTL_FAULT_CONTROL_INPUT);
    EXPECT_EQ(c.state, CTL_STATE_FAULT_HOLD);
    EXPECT_EQ(c.integral, 0.0f);
    EXPECT_EQ(c.pi_output, pi_output);
    EXPECT_EQ(c.stages_out, stages_out);

    // Recovery takes two steps. The first good one clears the fault and passes through idle, which
    // zeroes the outputs; only the second runs the controller again.
    c.control_input = 50.0f;
    Stage_ctl_step(&c);  // fault gone: back to idle first
    EXPECT_EQ(c.faults, 0);
    EXPECT_EQ(c.state, CTL_STATE_IDLE);
    EXPECT_EQ(c.pi_output, 0.0f);
    EXPECT_EQ(c.stages_out, 0);
    Stage_ctl_step(&c);
    EXPECT_EQ(c.state, CTL_STATE_RUNNING);

    c.hold = 1;
    Stage_ctl_step(&c);
    EXPECT_EQ(c.state, CTL_STATE_IDLE);
    EXPECT_EQ(c.stages_out, 0);
}

TEST(StageCtl, ErrorDirectionAndLimit)
{
    struct Case {
        uint8_t pi_only;
        uint8_t pi_only_direct;
        float control_input;
        float error;
    };
    // The error is control input minus target; pi_only turns the sign round and pi_only_direct
    // turns it back. It is limited to 20 either way: 80 - 50 = 30 becomes 20, and 10 - 50 = -40
    // becomes -20.
    static constexpr Case CASES[] = {
        {0, 0, 55.0f, 5.0f}, {1, 0, 55.0f, -5.0f}, {1, 1, 55.0f, 5.0f},
        {0, 0, 80.0f, 20.0f}, {0, 0, 10.0f, -20.0f}, {1, 0, 10.0f, 20.0f},
    };
    for (const Case& k : CASES) {
        STAGE_CTL c = Stage_at_50();
        c.pi_only = k.pi_only;
        c.pi_only_direct = k.pi_only_direct;
        c.control_input = k.control_input;
        Stage_ctl_step(&c);
        EXPECT_EQ(c.error, k.error) << int(k.pi_only) << int(k.pi_only_direct) << k.control_input;
    }
}

TEST(StageCtl, GainAdaptsAndPiRuns)
{
    STAGE_CTL c = Stage_at_50();
    // In numbers: kp is about 2.008 and tn is 240 * (0.42 + 0.3) = 172.8. The integral that fits
    // an output of 50 is 50 - 2.008 * 2 = 45.98, and 0.7 of that is 32.19.
    c.control_input = 52.0f;  // error 2, e2 = 4
    Stage_ctl_step(&c);
    // kp = (5 * (4/9/3 + 0.7) * (0/100 + 0.5) * 9 + 1) / 10; tn = 240 * (0.7 / (4/6 + 1) + 0.3).
    float kp = (5.0f * (4.0f / 9.0f / 3.0f + 0.7f) * 0.5f * 9.0f + 1.0f) / 10.0f;
    float tn = 240.0f * (0.7f / (4.0f / 6.0f + 1.0f) + 0.3f);
    EXPECT_NEAR(c.kp, kp, 1e-5f);
    EXPECT_NEAR(c.tn, tn, 1e-3f);
    // The output starts at out_min (50); the integral is kept consistent with it, then scaled
    // by 0.7 as the estimate rises from 0 to 2.
    EXPECT_FLOAT_EQ(c.pi_output, 50.0f);
    EXPECT_EQ(c.estimate, 2);
    EXPECT_NEAR(c.integral, (50.0f - kp * 2.0f) * 0.7f, 1e-4f);
}

TEST(StageCtl, LoadEstimateWithHysteresis)
{
    // Target 50, range 40, 4 stages: a load input of 30 lies 20 into the range (2 stages).
    struct Step {
        float load_input;
        int32_t estimate;
    };
    // With d = target - load input, limited to 1 .. 39, the estimate is ceil((40 - d) / 40 * 4),
    // so one unit of load is worth 0.1 stage. That unit is subtracted before a rise and added
    // before a drop, which is why 30.5 gives 2 on the way up and 3 on the way down. The rows
    // depend on each other: one controller runs through them in order and carries its estimate
    // along.
    static constexpr Step STEPS[] = {
        {30.0f, 2},  // ceil(20/40*4) = 2
        {30.5f, 2},  // 2.05 rounds up to 3 only with one unit more: ceil(1.95) = 2
        {32.0f, 3},  // 2.2: ceil(2.1) = 3
        {30.5f, 3},  // falling to 2.05: one unit less is needed to drop, ceil(2.15) = 3
        {29.5f, 3},  // 1.95: ceil(2.05) = 3
        {28.0f, 2},  // 1.8: ceil(1.9) = 2
        {49.5f, 4},  // d raised to 1: ceil(39/40*4) = 4
        {-40.0f, 1}, // d lowered to range - 1: ceil(1/40*4) = 1
    };
    STAGE_CTL c = Stage_at_50();
    for (const Step& s : STEPS) {
        c.load_input = s.load_input;
        Stage_ctl_step(&c);
        EXPECT_EQ(c.estimate, s.estimate) << s.load_input;
        EXPECT_EQ(c.stages_out, s.estimate) << s.load_input;  // at target: no extra stage
    }
}

TEST(StageCtl, EstimateChangeScalesTheIntegral)
{
    STAGE_CTL c = Stage_at_50();
    c.control_input = 50.0f;
    c.pi_output = 70.0f;
    c.integral = 70.0f;
    // Set to running by hand, so that the prepared output, integral and estimate are those of a
    // controller already at work.
    c.state = CTL_STATE_RUNNING;
    c.estimate = 1;
    c.load_input = 30.0f;  // estimate 1 -> 2: integral * 0.7
    Stage_ctl_step(&c);
    EXPECT_EQ(c.estimate, 2);
    EXPECT_NEAR(c.integral, 49.0f, 1e-4f);
    // The integral left by the first step is 49, and with error 0 so is the PI sum. That is below
    // out_min, so it is raised to 50 before the drop from 3 to 2 multiplies it: 50 * 1.4 = 70.
    c.estimate = 3;  // 3 -> 2: the PI output stays at out_min (integral 50), then * 1.4
    c.load_input = 28.0f;
    Stage_ctl_step(&c);
    EXPECT_EQ(c.estimate, 2);
    EXPECT_NEAR(c.integral, 70.0f, 1e-3f);
}

TEST(StageCtl, ExtraStageBeyondTheBand)
{
    struct Case {
        const char* what;
        float control_input;
        float pi_output;
        int32_t stages_out_before;
        int32_t add_flag;
        int32_t drop_flag;
        int32_t hold_step;
        int32_t stages_out;
    };
    // Estimate 2 from load input 30; out_min 50, out_max 100, band 2.
    static constexpr Case CASES[] = {
        {"high and saturated: one more", 53.0f, 100.0f, 0, 1, 0, 0, 3},
        {"high within the band: none", 51.0f, 100.0f, 0, 0, 0, 0, 2},
        {"low and at the minimum: one less", 47.0f, 50.0f, 0, 0, 1, 0, 1},
        {"drop already in place holds", 47.0f, 50.0f, 1, 0, 1, 1, 1},
    };
    for (const Case& k : CASES) {
        STAGE_CTL c = Stage_at_50();
        c.state = CTL_STATE_RUNNING;
        c.control_input = k.control_input;
        c.pi_output = k.pi_output;
        c.integral = k.pi_output;
        c.stages_out = k.stages_out_before;
        c.estimate = 2;
        // By the gain formula above, kp_base 0 leaves a gain of 1 / 10. An error of 3 then moves
        // the PI sum by only about 0.3, and the limits of 50 and 100 hold the output where the
        // case put it.
        c.kp_base = 0.0f;  // keep the PI output where it is set
        c.kp = 0.0f;
        Stage_ctl_step(&c);
        EXPECT_EQ(c.estimate, 2) << k.what;
        EXPECT_EQ(c.add_flag, k.add_flag) << k.what;
        EXPECT_EQ(c.drop_flag, k.drop_flag) << k.what;
        EXPECT_EQ(c.hold_step, k.hold_step) << k.what;
        EXPECT_EQ(c.stages_out, k.stages_out) << k.what;
    }
}

TEST(StageCtl, PiOnlyRequestsNoStages)
{
    STAGE_CTL c = Stage_at_50();
    c.pi_only = 1;
    // With pi_only the error is target minus input, so 45 gives +5 and the output climbs from
    // out_min, while the stage logic stays at 0 although the load input would ask for 2.
    c.control_input = 45.0f;
    for (int i = 0; i < 10; ++i)
        Stage_ctl_step(&c);
    EXPECT_EQ(c.stages_out, 0);
    EXPECT_EQ(c.estimate, 0);
    EXPECT_GT(c.pi_output, 50.0f);
}

// ---- Modulating controller ----

class ModCtl : public QzDbTest {};

TEST_F(ModCtl, InitTakesArgumentsAndTheSecondsCounter)
{
    // The counter must be set before the init, which copies it into start_time.
    pv::syst_current_on_sec() = 12345;
    MOD_CTL c;
    Modulating_ctl_init(&c, 1, 100.0f, -100.0f);
    EXPECT_EQ(c.reverse, 1);
    EXPECT_EQ(c.valid_max, 100.0f);
    EXPECT_EQ(c.valid_min, -100.0f);
    EXPECT_EQ(c.kp_base, 1.0f);
    EXPECT_EQ(c.tn_base, 60.0f);
    EXPECT_EQ(c.out_max, 100.0f);
    EXPECT_EQ(c.out_min, 0.0f);
    EXPECT_EQ(c.kp, 1.0f);
    EXPECT_EQ(c.tn, 60.0f);
    EXPECT_EQ(c.start_time, 12345u);
    EXPECT_EQ(c.state, CTL_STATE_IDLE);
}

TEST_F(ModCtl, StepSequence)
{
    MOD_CTL c;
    Modulating_ctl_init(&c, 1, 100.0f, -100.0f);
    c.sample_time = 1.0f;
    c.target = 20.0f;
    // The gain term is (0.3175 + 0.7) * 4.5 + 1 = 5.57857, a tenth of which is kp, so P is
    // 5.57857. The output already contains this step's integration: 5.57857 + 5.57857 / 20.377 =
    // 5.852.
    c.input = 10.0f;  // reverse: error = 10
    Modulating_ctl_step(&c);
    EXPECT_EQ(c.state, CTL_STATE_RUNNING);
    EXPECT_EQ(c.error, 10.0f);
    // kp = (1 * (100/105/3 + 0.7) * 0.5 * 9 + 1) / 10, tn = 60 * (0.7 / (100/6 + 1) + 0.3).
    EXPECT_NEAR(c.kp, 0.557857f, 1e-5f);
    EXPECT_NEAR(c.tn, 20.37736f, 1e-4f);
    EXPECT_NEAR(c.output, 5.57857f + 5.57857f / 20.37736f, 1e-4f);
    float output = c.output;

    c.input = 150.0f;  // out of range: fault hold keeps the output
    Modulating_ctl_step(&c);
    EXPECT_EQ(c.faults, CTL_FAULT_CONTROL_INPUT);
    EXPECT_EQ(c.state, CTL_STATE_FAULT_HOLD);
    EXPECT_EQ(c.integral, 0.0f);
    EXPECT_EQ(c.output, output);

    // As with the stage controller, the first good step after a fault only returns to idle with
    // output 0.
    c.input = 10.0f;
    Modulating_ctl_step(&c);
    EXPECT_EQ(c.state, CTL_STATE_IDLE);
    EXPECT_EQ(c.output, 0.0f);

    // The controller is idle already; without hold this step would start it running, so staying
    // idle is the effect of hold.
    c.hold = 1;
    Modulating_ctl_step(&c);
    EXPECT_EQ(c.state, CTL_STATE_IDLE);
}

TEST_F(ModCtl, ErrorDirectionAndLimit)
{
    struct Case {
        uint8_t reverse;
        float input;
        float error;
    };
    static constexpr Case CASES[] = {
        {1, 10.0f, 10.0f}, {0, 10.0f, -10.0f}, {0, -100.0f, -100.0f}, {1, -100.0f, 100.0f},
    };
    for (const Case& k : CASES) {
        MOD_CTL c;
        // The valid range is widened to 1000 either way, so that an input of -100 tests the limit
        // on the error and not the range check: 20 - (-100) = 120 is cut to 100.
        Modulating_ctl_init(&c, k.reverse, 1000.0f, -1000.0f);
        c.target = 20.0f;
        c.out_max = 100.0f;
        c.input = k.input;
        Modulating_ctl_step(&c);
        EXPECT_EQ(c.error, k.error) << int(k.reverse) << " " << k.input;
    }
}

// ---- PID controller ----

class PidCtl : public QzDbTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the seconds counter is a database value. It is then
        // set to a nonzero time, since a last_step_time of 0 is how the controller recognises its
        // first step.
        QzDbTest::SetUp();
        pv::syst_current_on_sec() = 1000;
        Configure(20.0f);
    }
    // Starts the controller afresh, so a test can call it for each case in a loop. It leaves the
    // seconds counter alone and puts last_step_time back to 0, which makes the next step a first
    // step again.
    void Configure(float initial_output)
    {
        Pid_ctl_init(&c, initial_output);
        c.kp = 1.0f;
        c.ti = 10.0f;
        c.kd = 1.0f;
        c.out_min = 0.0f;
        c.out_max = 100.0f;
        c.target = 50.0f;
    }
    // One pass a second later, as a caller runs it.
    void Pass(float input, int32_t reverse = 0)
    {
        // The order matters: time advances before the step, so the controller sees a new second,
        // and last_step_time is stored after it. The caller has to store it, because the step does
        // not; without that, each pass would count as the first and have no derivative.
        ++pv::syst_current_on_sec();
        c.input = input;
        Pid_ctl_step(&c, reverse);
        c.last_step_time = static_cast<uint32_t>(pv::syst_current_on_sec());
    }
    PID_CTL c{};
};

TEST_F(PidCtl, InitDefaults)
{
    EXPECT_EQ(c.dead_band, 0.1f);
    EXPECT_EQ(c.integral, 20.0f);
    EXPECT_EQ(c.learned_integral, 20.0f);
    EXPECT_EQ(c.d_decay, 0.5f);
    EXPECT_EQ(c.last_step_time, 0u);
    EXPECT_EQ(c.spare, 0);
}

TEST_F(PidCtl, ProportionalDeadBandAndReverse)
{
    struct Case {
        float input;
        int32_t reverse;
        float output;
    };
    // Integral 20, kp 1, ti 10: output = P + 20 + P / 10 (first step: no derivative).
    static constexpr Case CASES[] = {
        {52.1f, 0, 22.2f}, {50.05f, 0, 20.0f}, {47.9f, 0, 17.8f}, {47.9f, 1, 22.2f},
        {200.0f, 0, 100.0f}, {-200.0f, 0, 0.0f},
    };
    // The dead band is taken off the error, not just used as a threshold: 52.1 gives 2.1 - 0.1 =
    // 2, so the output is 2 + 20 + 0.2 = 22.2. Inside the band (50.05) P is 0 and the integral
    // alone remains.
    for (const Case& k : CASES) {
        Configure(20.0f);
        c.input = k.input;
        Pid_ctl_step(&c, k.reverse);
        EXPECT_NEAR(c.output, k.output, 1e-4f) << k.input << " " << k.reverse;
        if (k.output == 100.0f || k.output == 0.0f) {
            EXPECT_EQ(c.integral, 20.0f) << "a limited output keeps the old integral";
        }
    }
}

TEST_F(PidCtl, NoDerivativeOnTheFirstStepOrTwiceInASecond)
{
    // A value no step here would produce, so it shows that prev_error is only updated on a step
    // that also forms the derivative. The third step then sees 10 - (-30) = 40.
    c.prev_error = -30.0f;
    c.input = 60.0f;
    Pid_ctl_step(&c, 0);  // first step: last_step_time is 0
    EXPECT_EQ(c.d_hold, 0.0f);
    EXPECT_EQ(c.rise_count, 0);
    EXPECT_EQ(c.prev_error, -30.0f);

    c.last_step_time = static_cast<uint32_t>(pv::syst_current_on_sec());
    Pid_ctl_step(&c, 0);  // same second
    EXPECT_EQ(c.d_hold, 0.0f);
    EXPECT_EQ(c.rise_count, 0);

    ++pv::syst_current_on_sec();
    Pid_ctl_step(&c, 0);
    EXPECT_EQ(c.d_hold, 5.0f);  // change 40, limited to 5
    EXPECT_EQ(c.rise_count, 1);
    EXPECT_EQ(c.prev_error, 10.0f);
}

TEST_F(PidCtl, OutputNeverContainsTheDerivative)
{
    // A gain this large would throw the output against its limits if the derivative were added to
    // it. The expected value is therefore rebuilt from P and the integral left by the step, with
    // the dead band taken off.
    c.kd = 1000.0f;
    const float inputs[] = {50.0f, 55.0f, 52.0f, 58.0f, 51.0f, 49.0f, 40.0f};
    for (float input : inputs) {
        Pass(input);
        float error = input - c.target;
        float p = 0.0f;
        if (error > c.dead_band)
            p = (error - c.dead_band) * c.kp;
        else if (error < -c.dead_band)
            p = (error + c.dead_band) * c.kp;
        EXPECT_NEAR(c.output, Clamp_float(p + c.integral, c.out_min, c.out_max), 1e-4f) << input;
    }
}

TEST_F(PidCtl, DerivativeGatesIntegrationAndDecays)
{
    // The derivative only decides whether the integral may move. At 53 it adds 2.9 / 10 = 0.29. At
    // 52 the held derivative opposes P and blocks it, as it still does at -0.5. Once it has
    // decayed to 0, 1.9 / 10 = 0.19 is added, giving 20.48.
    Pass(50.0f);  // first: no derivative, P 0
    Pass(53.0f);  // change +3: d_hold 3, P 2.9 same sign: integrates
    EXPECT_EQ(c.d_hold, 3.0f);
    EXPECT_NEAR(c.integral, 20.29f, 1e-4f);
    Pass(52.0f);  // change -1: d_hold -1 (opposite), P 1.9 positive: no integration
    EXPECT_EQ(c.d_hold, -1.0f);
    EXPECT_NEAR(c.integral, 20.29f, 1e-4f);
    EXPECT_NEAR(c.output, 1.9f + 20.29f, 1e-4f);
    Pass(52.0f);  // no change: decays by 0.5
    EXPECT_EQ(c.d_hold, -0.5f);
    Pass(52.0f);  // within the decay: to 0, and integrating again
    EXPECT_EQ(c.d_hold, 0.0f);
    EXPECT_NEAR(c.integral, 20.48f, 1e-4f);
}

TEST_F(PidCtl, NegativeDerivativeIsNotLimited)
{
    Pass(50.0f);
    Pass(80.0f);  // change +30, limited to 5
    EXPECT_EQ(c.d_hold, 5.0f);
    // The limit of 5 works on rises only; this fall is held in full.
    Pass(60.0f);  // change -20
    EXPECT_EQ(c.d_hold, -20.0f);
}

TEST_F(PidCtl, TrendCountingSetsLearn)
{
    // The first pass forms no trend and only provides a last step time. Two rises in a row then
    // set rising and learn; two falls set falling and clear rising with its count.
    Pass(50.0f);
    Pass(51.0f);
    EXPECT_EQ(c.rise_count, 1);
    EXPECT_EQ(c.rising, 0);
    Pass(52.0f);
    EXPECT_EQ(c.rise_count, 2);
    EXPECT_EQ(c.rising, 1);
    EXPECT_EQ(c.learn, 1);
    Pass(51.0f);
    Pass(50.5f);
    EXPECT_EQ(c.falling, 1);
    EXPECT_EQ(c.rising, 0);
    EXPECT_EQ(c.rise_count, 0);
}

TEST_F(PidCtl, LearningAtTheZeroCrossing)
{
    struct Case {
        const char* what;
        uint8_t rising;
        uint8_t falling;
        float learned_before;
        float integral_before;
        float input;
        float learned_after;
        float integral_after;
        uint8_t learn_after;
    };
    static constexpr Case CASES[] = {
        {"first learning takes the integral", 1, 0, 0.0f, 30.0f, 49.95f, 30.0f, 30.0f, 0},
        {"falling: averaged, overshoot cut", 0, 1, 20.0f, 40.0f, 50.05f, 25.0f, 25.0f, 0},
        {"falling: lower integral kept", 0, 1, 40.0f, 20.0f, 50.05f, 35.0f, 20.0f, 0},
        {"rising: undershoot raised", 1, 0, 40.0f, 20.0f, 49.95f, 35.0f, 35.0f, 0},
        {"not back at zero: pending", 0, 1, 20.0f, 40.0f, 50.5f, 20.0f, 40.0f, 1},
        {"rising needs error <= 0", 1, 0, 20.0f, 40.0f, 50.05f, 20.0f, 40.0f, 1},
    };
    // The learned value moves a quarter of the way: (3 * 20 + 40) / 4 = 25 and (3 * 40 + 20) / 4 =
    // 35; from 0 it takes the integral whole. On a falling trend the integral becomes the lower of
    // itself and the learned value, on a rising one the higher. Learning waits until the error is
    // inside the dead band and on the side the trend requires.
    for (const Case& k : CASES) {
        Configure(0.0f);
        c.learn = 1;
        c.rising = k.rising;
        c.falling = k.falling;
        c.learned_integral = k.learned_before;
        c.integral = k.integral_before;
        c.input = k.input;
        // Stepped directly, with last_step_time at 0, so no derivative or trend count disturbs the
        // flags set above.
        Pid_ctl_step(&c, 0);
        EXPECT_FLOAT_EQ(c.learned_integral, k.learned_after) << k.what;
        EXPECT_EQ(c.learn, k.learn_after) << k.what;
        if (k.learn_after == 0) {
            EXPECT_EQ(c.rising, 0) << k.what;
            EXPECT_EQ(c.falling, 0) << k.what;
        }
        // Within the dead band P is 0: the output is the integral.
        EXPECT_NEAR(c.integral, k.integral_after, k.learn_after ? 0.05f : 1e-5f) << k.what;
    }
}

TEST_F(PidCtl, ZeroIntegralDivisorLeavesTheIntegral)
{
    c.ti = 0.0f;
    Pass(55.0f);
    // The second pass has a rising error and a positive P, the condition under which the integral
    // would normally move; a ti of 0 must skip that division.
    Pass(56.0f);
    EXPECT_EQ(c.integral, 20.0f);
    EXPECT_TRUE(std::isfinite(c.output));
}

// ---- Dew point and wet bulb ----

TEST(DewPoint, ReferenceValues)
{
    struct Case {
        float degf;
        float rh;
        float dew;
        float wet;
    };
    static constexpr Case CASES[] = {
        {70.0f, 100.0f, 70.0f, 70.0f}, {70.0f, 50.0f, 50.522f, 58.625f},
        {95.0f, 40.0f, 66.872f, 75.346f}, {32.0f, 80.0f, 26.551f, 29.999f},
        {-10.0f, 60.0f, -20.005f, -10.938f}, {40.0f, 0.0f, -85.977f, 26.713f},
    };
    // At 100 % humidity both results equal the dry bulb; below it the dew point is the lowest and
    // the wet bulb lies between the two. Zero humidity still gives a finite dew point.
    for (const Case& k : CASES) {
        EXPECT_NEAR(Dew_point_degf(k.degf, k.rh), k.dew, 0.02f) << k.degf << " " << k.rh;
        EXPECT_NEAR(Wet_bulb_degf(k.degf, k.rh), k.wet, 0.05f) << k.degf << " " << k.rh;
    }
}

TEST(DewPoint, LimitsOfTheInputs)
{
    // Humidity is raised to at least 0.1, as a dew point does not exist for perfectly dry air. For
    // the wet bulb the temperature is held to -50 .. 150 and humidity to at most 100. Exact
    // equality is right here: after limiting, both calls compute with the same numbers.
    EXPECT_EQ(Dew_point_degf(70.0f, 0.0f), Dew_point_degf(70.0f, 0.1f));
    EXPECT_EQ(Dew_point_degf(70.0f, -5.0f), Dew_point_degf(70.0f, 0.1f));
    EXPECT_EQ(Wet_bulb_degf(200.0f, 50.0f), Wet_bulb_degf(150.0f, 50.0f));
    EXPECT_EQ(Wet_bulb_degf(-80.0f, 50.0f), Wet_bulb_degf(-50.0f, 50.0f));
    EXPECT_EQ(Wet_bulb_degf(70.0f, 120.0f), Wet_bulb_degf(70.0f, 100.0f));
    EXPECT_NEAR(Wet_bulb_degf(150.0f, 100.0f), 150.0f, 0.01f);
}

TEST(DewPoint, WetBulbSearch)
{
    EXPECT_NEAR(Sat_vapour_pressure_hpa(0.0f), 6.1078f, 1e-5f);
    EXPECT_NEAR(Sat_vapour_pressure_hpa(20.0f), 23.38f, 0.01f);
    // Pressure 0 stands for 1013 hPa; the argument order of the bounds does not matter.
    EXPECT_EQ(Wet_bulb_bisect_c(25.0f, 10.0f, 0.0f), Wet_bulb_bisect_c(25.0f, 10.0f, 1013.0f));
    // The search halves the interval between dew point and dry bulb, so for unsaturated air the
    // result lies strictly between 10 and 25.
    float tw = Wet_bulb_bisect_c(25.0f, 10.0f, 0.0f);
    EXPECT_GT(tw, 10.0f);
    EXPECT_LT(tw, 25.0f);
    // Equal dry bulb and dew point: the first midpoint.
    EXPECT_EQ(Wet_bulb_bisect_c(12.0f, 12.0f, 0.0f), 12.0f);
    // Inputs that never meet the tolerance still end the search.
    EXPECT_TRUE(std::isnan(Wet_bulb_bisect_c(NAN, 10.0f, 0.0f)));
    // Even with an extreme pressure the result must stay within the starting bounds, which halving
    // the interval guarantees however early the search stops.
    float high = Wet_bulb_bisect_c(25.0f, 10.0f, 1e9f);
    EXPECT_GE(high, 10.0f);
    EXPECT_LE(high, 25.0f);
}

}  // namespace
