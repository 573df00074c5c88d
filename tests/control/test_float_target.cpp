// Floating suction target and night set-back: the float status by float type with its defrost
// hold, the samples, the one-psi adjustments with their limits, the limit after the largest
// variance was lowered, the dynamic float's PI, and the set-back offset by schedule and input.
#include "control/refr/float_target.h"

#include <cmath>
#include <cstring>

#include "control/refr/refr_task.h"
#include "control/refr/staging.h"
#include "control/refr/suction.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

namespace {

// Slot, rack and group numbers count from 1, while the pv accessors index from 0, hence the `- 1`
// wherever one of these constants picks an element.
constexpr int AI_SUCTION = 1;
// The float sensor: analog slot 9 at board address 301 (node 1, point 1).
constexpr int AI_FLOAT = 9;
constexpr uint16_t FLOAT_ADDR = 301;
// A 59x node in slot 4 at node address 12.
constexpr int NODE_SLOT = 4;
constexpr uint16_t NODE_ADDR = 12;
constexpr int DO_DEFROST = 30, DI_SETBACK = 31;

// Builds one rack with one suction group and writes straight into the database, the sample array
// and the countdowns. A test can so put the float just before an interval's end without running
// minutes of control.
class FloatTarget : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        // Far enough from 0 that a start time 60 s back can be formed without going below zero.
        pv::syst_current_on_sec() = 100000;
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = 1;
        // Pressures are stored in tenths: 200 is 20.0 psi. The suction sensor below reads the same
        // 200, so the group starts at its target.
        pv::rfsg_target_psi(0) = 200;
        pv::rfsg_sctn_psi(0) = AI_SUCTION;
        pv::raw::dbsy_anlg_si_bdpt_num(AI_SUCTION - 1) = 0x0300 + AI_SUCTION;
        pv::anlg_current_value(AI_SUCTION - 1) = 200;
        // The float sensor, its address owned by its slot.
        pv::raw::dbsy_anlg_si_bdpt_num(AI_FLOAT - 1) = FLOAT_ADDR;
        pv::dbsy_anlg_si_bp_index(0, 0) = AI_FLOAT;
        // The 59x node.
        pv::raw::dbsy_octl_59_bdpt_num(NODE_SLOT - 1) = NODE_ADDR;
        // The way back from node address 12 to slot 4. It must agree with the address stored in
        // the slot on the line above.
        pv::dbsy_octl_59_bp_index(NODE_ADDR - 1) = NODE_SLOT;
        // Case temperature target 35 F with the default 2 F dead band and 4 psi of variance.
        pv::rfsg_temp_target(0) = 350;
        // Float_status, Night_setback_offset and Sg_countdown take no group argument, so they
        // depend on the rack and group selected here.
        Refr_set_rack(1);
        Refr_set_suction_group(1);
    }

    static void Float_sensor(const char* tag, float degf)
    {
        pv::rfsg_float_on_type(0) = FLOAT_CIRCUIT_SENSOR;
        pv::rfsg_float_on_bdpt(0) = FLOAT_ADDR;
        // strncpy fills the rest of the 16 bytes with zeros, so nothing of a longer earlier tag
        // stays behind a shorter one. The tags used here have at most 12 characters and stay
        // terminated.
        std::strncpy(pv::dbsy_anlg_si_bdpt_tag(AI_FLOAT - 1), tag, 16);
        pv::anlg_current_value(AI_FLOAT - 1) = static_cast<int16_t>(std::lround(degf * 10));
    }
    // With all samples equal, their mean is exactly `degf`, and a case can name the mean it wants.
    static void Samples(float degf)
    {
        for (float& s : float_samples[0])
            s = degf;
    }
    static float Adj() { return pv::rfsg_algo_psi_adj(0) / 10.0f; }
    // Rounds rather than truncates, so a psi value that float holds slightly low does not lose a
    // tenth.
    static void Set_adj(float psi) { pv::rfsg_algo_psi_adj(0) = static_cast<int16_t>(std::lround(psi * 10)); }
    // The adjustment interval has ended.
    static void Interval_ends() { *Sg_countdown(SGT_FLOAT_ADJUST) = 0; }
    // n seconds of countdown ticks.
    static void Seconds(int n)
    {
        // Moves the countdowns but not syst_current_on_sec; a test whose result depends on that
        // clock must advance it itself.
        for (int k = 0; k < n; ++k)
            Refr_tick_countdowns();
    }
};

}  // namespace

// The two digits after "CT" are the circuit number, and 1 to 40 make the float active. 0, 41 and a
// tag that ends before the digits turn it off.
TEST_F(FloatTarget, StatusOfACircuitSensorComesFromItsTag)
{
    struct Case {
        const char* tag;
        int status;
        int circuit;
    } cases[] = {
        {"RK01SG01CT03", FLOAT_ACTIVE, 3},
        {"RK01SG01CT40", FLOAT_ACTIVE, 40},
        {"RK01SG01CT41", FLOAT_OFF, 41},
        {"RK01SG01CT00", FLOAT_OFF, 0},
        {"RK01SG01CT", FLOAT_OFF, 0},
    };
    for (const Case& c : cases) {
        Float_sensor(c.tag, 36.0f);
        EXPECT_EQ(Float_status(), c.status) << c.tag;
        // Float_status leaves the parsed number in the global `circuit`, even when it rejects it:
        // 41 is still there with FLOAT_OFF.
        EXPECT_EQ(circuit, c.circuit) << c.tag;
    }
    // A float that names no circuit clears the adjustment.
    Float_sensor("RK01SG01CT41", 36.0f);
    Set_adj(3.0f);
    Suction_control_step(0);
    EXPECT_EQ(Adj(), 0.0f);
    // Other types.
    pv::rfsg_float_on_type(0) = FLOAT_SENSOR;
    EXPECT_EQ(Float_status(), FLOAT_ACTIVE);
    pv::rfsg_float_on_bdpt(0) = 302;   // an address no sensor owns
    EXPECT_EQ(Float_status(), FLOAT_OFF);
    // The address is still the unowned 302, so the dynamic type is active without a float sensor.
    pv::rfsg_float_on_type(0) = FLOAT_DYNAMIC;
    EXPECT_EQ(Float_status(), FLOAT_ACTIVE);
    pv::rfsg_float_on_type(0) = FLOAT_NONE;
    EXPECT_EQ(Float_status(), FLOAT_OFF);
}

TEST_F(FloatTarget, DefrostOfTheFloatCircuitHoldsForTheDefrostAndThePostDefrostDelay)
{
    Float_sensor("RK01SG01CT03", 36.0f);
    // Index 2 is circuit 3, the one the tag CT03 names; a defrost output on another index would
    // not belong to this float.
    pv::raw::rfct_defr(0, 2) = DO_DEFROST;
    pv::raw::dbsy_digi_ro_bdpt_num(DO_DEFROST - 1) = 0x0100 + DO_DEFROST;
    pv::rfsg_post_defrost_delay(0) = 2;
    EXPECT_EQ(Float_status(), FLOAT_ACTIVE);
    pv::digi_current_value(DO_DEFROST - 1) = 1;
    EXPECT_EQ(Float_status(), FLOAT_HOLD);
    // The delay is set in minutes and counted in seconds: 2 becomes 120. After 119 ticks one
    // second is left and the hold stays; the next tick ends it.
    EXPECT_EQ(*Sg_countdown(SGT_POST_DEFROST), 120);
    pv::digi_current_value(DO_DEFROST - 1) = 0;
    Seconds(119);
    EXPECT_EQ(Float_status(), FLOAT_HOLD);
    Seconds(1);
    EXPECT_EQ(Float_status(), FLOAT_ACTIVE);

    // Through the suction control: the adjustment is frozen while held, however warm the cases.
    Set_adj(2.0f);
    Samples(50.0f);
    pv::digi_current_value(DO_DEFROST - 1) = 1;
    // Ten ended intervals at 50 F would bring 2.0 psi down to 0 within two steps, so an unchanged
    // value shows that the hold stops the adjustment.
    for (int k = 0; k < 10; ++k) {
        Interval_ends();
        Suction_control_step(0);
    }
    EXPECT_EQ(Adj(), 2.0f);
    pv::digi_current_value(DO_DEFROST - 1) = 0;
    Seconds(60);
    Interval_ends();
    Suction_control_step(0);
    EXPECT_EQ(Adj(), 2.0f);   // still in the post-defrost delay
    Seconds(60);
    Interval_ends();
    Suction_control_step(0);
    EXPECT_EQ(Adj(), 1.0f);
}

TEST_F(FloatTarget, A59xNodeFloatsOnItsCaseTemperature)
{
    pv::rfsg_float_on_type(0) = FLOAT_59X;
    pv::rfsg_float_on_bdpt(0) = NODE_ADDR;
    std::strncpy(pv::dbsy_octl_59_bdpt_tag(NODE_SLOT - 1), "RK01SG01CT07", 16);
    pv::octl_case_temp(NODE_SLOT - 1) = 412;
    *Sg_countdown(SGT_FLOAT_SAMPLE) = 0;
    // The sample countdown was set to 0, so this status call also takes a sample: 412 tenths
    // arrive as 41.2 F in the newest place.
    EXPECT_EQ(Float_status(), FLOAT_ACTIVE);
    EXPECT_EQ(circuit, 7);
    EXPECT_FLOAT_EQ(float_samples[0][0], 41.2f);
    pv::octl_regulator_status(NODE_SLOT - 1) = 5;
    EXPECT_EQ(Float_status(), FLOAT_HOLD);
    pv::octl_regulator_status(NODE_SLOT - 1) = 6;
    // Delay and countdown are both taken out of play, so the next status depends on the regulator
    // status alone: 5 holds the float, 6 does not.
    pv::rfsg_post_defrost_delay(0) = 0;
    *Sg_countdown(SGT_POST_DEFROST) = SW_TIMER16_STOPPED;
    EXPECT_EQ(Float_status(), FLOAT_ACTIVE);
}

TEST_F(FloatTarget, SamplesOnceAMinuteNewestFirst)
{
    Float_sensor("RK01SG01CT03", 30.0f);
    *Sg_countdown(SGT_FLOAT_SAMPLE) = 0;
    for (int minute = 0; minute < 6; ++minute) {
        pv::anlg_current_value(AI_FLOAT - 1) = static_cast<int16_t>(300 + 10 * minute);
        Float_status();
        Seconds(30);
        Float_status();   // no sample in between
        Seconds(30);
    }
    // Six samples, 30.0 to 35.0, go into five places, so the first has dropped out. A sample taken
    // at a half minute would show up here as a repeated value.
    const float expected[FLOAT_SAMPLES] = {35.0f, 34.0f, 33.0f, 32.0f, 31.0f};
    for (int i = 0; i < FLOAT_SAMPLES; ++i)
        EXPECT_FLOAT_EQ(float_samples[0][i], expected[i]) << i;
}

// Target 35 F and dead band 2 F leave 33 to 37 F untouched, and 37.0 itself still counts as
// inside. A warm mean lowers the adjustment by 1 psi, a cold one raises it. The range is 0 to 4
// psi, or -4 to 4 with negative floats allowed.
TEST_F(FloatTarget, AdjustmentMovesOnePsiPerIntervalWithinItsLimits)
{
    pv::rfsg_float_on_type(0) = FLOAT_SENSOR;
    struct Case {
        const char* what;
        float mean;
        float adj;
        int negative;
        int vs;
        float psi;
        float expected;
    } cases[] = {
        {"too warm", 38.0f, 2.0f, 0, 0, 20.0f, 1.0f},
        {"within the band", 37.0f, 2.0f, 0, 0, 20.0f, 2.0f},
        {"too cold", 32.0f, 2.0f, 0, 0, 20.0f, 3.0f},
        {"too cold at the limit", 32.0f, 4.0f, 0, 0, 20.0f, 4.0f},
        {"too warm at zero", 38.0f, 0.0f, 0, 0, 20.0f, 0.0f},
        {"too warm, negative allowed", 38.0f, 0.0f, 1, 0, 20.0f, -1.0f},
        {"too warm at the negative limit", 38.0f, -4.0f, 1, 0, 20.0f, -4.0f},
        {"too warm, a lower speed holds the pressure", 38.0f, 2.0f, 0, 1, 19.0f, 2.0f},
        {"too warm, the speed does not", 38.0f, 2.0f, 0, 1, 19.1f, 1.0f},
        {"too cold, pressure above the reference", 32.0f, 2.0f, 0, 1, 20.1f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Samples(c.mean);
        Set_adj(c.adj);
        // With a Float_adjust argument of 1 the suction pressure is compared with this 20.0 psi. A
        // lowering step is withheld at 19.0 but taken at 19.1, and a raising step is withheld at
        // 20.1.
        pv::rfsg_algo_reference(0) = 200;
        pv::rfsg_allow_negative_float(0) = static_cast<uint8_t>(c.negative);
        suction_psi = c.psi;
        Interval_ends();
        Float_adjust(c.vs);
        EXPECT_FLOAT_EQ(Adj(), c.expected);
        // Whatever its name suggests, this value receives the mean of the samples in tenths, also
        // when the adjustment does not move.
        EXPECT_FLOAT_EQ(pv::rfsg_target_case_temp_sp(0) / 10.0f, c.mean);
    }
    // Between intervals nothing moves.
    Samples(38.0f);
    Set_adj(2.0f);
    *Sg_countdown(SGT_FLOAT_ADJUST) = 30;
    Float_adjust(0);
    EXPECT_FLOAT_EQ(Adj(), 2.0f);
}

// The limit here is 2.0 psi. An adjustment beyond it goes to the side given by the last error, not
// by its own sign: +3.0 becomes -2.0 after a warm error with negatives allowed, and -3.0 becomes
// +2.0 while no error is known.
TEST_F(FloatTarget, LoweredVarianceLimitsTheAdjustmentOnTheSideTheLastErrorCallsFor)
{
    pv::rfsg_float_on_type(0) = FLOAT_SENSOR;
    *Sg_countdown(SGT_FLOAT_ADJUST) = 500;   // no interval ends in this test
    pv::rfsg_max_psi_variance(0) = 20;
    struct Case {
        const char* what;
        int known;
        float last_error;
        int negative;
        float adj;
        float expected;
    } cases[] = {
        {"no error yet", 0, 0.0f, 0, 3.0f, 2.0f},
        {"no error yet, negative", 0, 0.0f, 1, -3.0f, 2.0f},
        {"too cold", 1, -3.0f, 0, 3.0f, 2.0f},
        {"too warm, negative allowed", 1, 3.0f, 1, 3.0f, -2.0f},
        {"too warm, never below 0", 1, 3.0f, 0, 3.0f, 0.0f},
        {"within the limit", 1, 3.0f, 1, 1.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate flag is needed because a last error of 0 could also be a real one.
        float_error_known[0] = static_cast<uint8_t>(c.known);
        float_last_error[0] = c.last_error;
        pv::rfsg_allow_negative_float(0) = static_cast<uint8_t>(c.negative);
        Set_adj(c.adj);
        Float_adjust(0);
        EXPECT_FLOAT_EQ(Adj(), c.expected);
    }
}

TEST_F(FloatTarget, DynamicFloatFollowsTheMostLoadedCase)
{
    pv::rfsg_float_on_type(0) = FLOAT_DYNAMIC;
    // Circuit 2 and case 3 count from 1, so their data sits at indexes 1 and 2 below.
    pv::rfct_mlc_circuit(0) = 2;
    pv::rfct_mlc_case(0) = 3;
    pv::rfct_mlc_status(0, 1, 2) = 1;
    pv::rfct_mlc_current(0, 1, 2) = 300;   // 30.0 F
    pv::raw::rfct_mlc_target(0, 1, 2) = 340;    // 34.0 F, plus the 1.0 F offset
    Set_adj(1.5f);
    // The node network is down: the adjustment keeps its value.
    pv::syst_io_network_status() = 0;
    Interval_ends();
    Float_adjust(0);
    EXPECT_FLOAT_EQ(Adj(), 1.5f);
    // Up: the PI on 5 F of error (gain 0.5, 900 s) over the 60 s since the start, limited to
    // the 4 psi of variance.
    pv::syst_io_network_status() = 0xFF;
    float_ctl[0].start_time = 100000 - 60;
    Interval_ends();
    Float_adjust(0);
    // The proportional part is 0.5 x 5 = 2.5 psi and the integral adds 2.5 x 60 / 900 = 0.17,
    // together 2.67. Stored in tenths that must be 2.7; a truncated 2.6 would fall outside the
    // tolerance.
    EXPECT_NEAR(Adj(), 2.5f + 2.5f * 60 / 900, 0.051f);
    EXPECT_EQ(pv::rfsg_algo_kelvin_adj(0), 0);
    // The start time moves up to now, so the next pass integrates just the seconds since this one.
    EXPECT_EQ(float_ctl[0].start_time, 100000u);
    // Each minute adds about 0.17 psi, so the 4 psi limit is reached after some eight more passes
    // and the rest show that it holds.
    for (int k = 0; k < 100; ++k) {
        pv::syst_current_on_sec() += 60;
        Interval_ends();
        Float_adjust(0);
    }
    EXPECT_FLOAT_EQ(Adj(), 4.0f);
    // Colder than needed: down to 0, below only with negative floats.
    pv::rfct_mlc_current(0, 1, 2) = 450;
    // The error is now 35 - 45 = -10 F, whose proportional part alone is -5 psi, yet the result
    // stops at 0.
    for (int k = 0; k < 100; ++k) {
        pv::syst_current_on_sec() += 60;
        Interval_ends();
        Float_adjust(0);
    }
    EXPECT_FLOAT_EQ(Adj(), 0.0f);
}

// Times are hhmm and the schedule from 2200 to 600 runs over midnight: 559 is still inside, 600 is
// not. When schedule and input both apply, the schedule's 4.0 is used, neither the input's 2.5 nor
// their sum. The input counts just with its own enable, and the main enable switches off both.
TEST_F(FloatTarget, NightSetBackBySchedulesOrInput)
{
    pv::rfsg_night_setbk_enabl(0) = 1;
    pv::raw::rfsg_sched_setbk_on_time(0, 0) = 2200;
    pv::raw::rfsg_sched_setbk_off_time(0, 0) = 600;
    pv::rfsg_sched_setbk_offset_sp(0) = 40;
    pv::rfsg_digi_setbk_offset_sp(0) = 25;
    pv::rfsg_digi_night_setbk(0) = DI_SETBACK;
    pv::raw::dbsy_digi_oi_bdpt_num(DI_SETBACK - 1) = 0x0200 + DI_SETBACK;
    pv::syst_current_bit_day() = 1 << 2;
    struct Case {
        int enabled, digi_enabled, input, time;
        float offset;
    } cases[] = {
        {1, 0, 0, 2300, 4.0f}, {1, 0, 0, 559, 4.0f},  {1, 0, 0, 600, 0.0f},
        {1, 1, 1, 1200, 2.5f}, {1, 1, 1, 2300, 4.0f}, {1, 0, 1, 1200, 0.0f},
        {0, 1, 1, 2300, 0.0f},
    };
    for (const Case& c : cases) {
        pv::rfsg_night_setbk_enabl(0) = static_cast<uint8_t>(c.enabled);
        pv::rfsg_night_setbk_digi_enabl(0) = static_cast<uint8_t>(c.digi_enabled);
        pv::digi_current_value(DI_SETBACK - 1) = static_cast<uint8_t>(c.input);
        pv::syst_current_time() = static_cast<int16_t>(c.time);
        EXPECT_FLOAT_EQ(Night_setback_offset(), c.offset) << c.enabled << c.digi_enabled << c.input << " " << c.time;
        EXPECT_EQ(pv::rfsg_night_setbk_active(0), c.offset != 0.0f ? 1 : 0);
    }
    // The offset raises the reference and the case target of the float.
    pv::rfsg_night_setbk_enabl(0) = 1;
    pv::syst_current_time() = 2300;
    pv::rfsg_float_on_type(0) = FLOAT_SENSOR;
    // Needed because Suction_control_step goes through the float status: without an owned address
    // the float would be off and the adjustment cleared. Tests that call Float_adjust directly do
    // without it.
    pv::rfsg_float_on_bdpt(0) = FLOAT_ADDR;
    Samples(38.0f);   // too warm for 35 F, not for 35 + 4
    Set_adj(1.0f);
    Interval_ends();
    Suction_control_step(0);
    EXPECT_FLOAT_EQ(Adj(), 1.0f);
    // In tenths of a psi: target 20.0, float adjustment 1.0 and set-back offset 4.0 make 25.0.
    EXPECT_EQ(pv::rfsg_algo_reference(0), 200 + 10 + 40);
}
