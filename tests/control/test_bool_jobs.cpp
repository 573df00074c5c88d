// The manager overrides and the generic nodes' point values in the running BOOL task.
#include <gtest/gtest.h>

#include "control/sched/bool_jobs.h"
#include "tests/control/sched_fixture.h"

namespace {

// One override, fed by one input, selects lighting zones 1 and 3 and HVAC units 2 and 5 for one
// hour and cannot be interrupted. SetUp only stores this configuration; each test adjusts it and
// then calls Start itself.
class ManagerOverride : public SchedTest {
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        input = Plant_point(movr_oi_index, 1);
        // The tests index the point tables with input - 1, so a point number of 0 must stop the
        // test here. A fatal failure in SetUp keeps the test body from running.
        ASSERT_GT(input, 0);
        Plant_store(movr_number_of_overrides, 1);
        Plant_store(movr_type, MOVR_BOTH, 1);
        Plant_store(movr_timed_override_enable, 1, 1);
        Plant_store(movr_duration_hours, 1, 1);
        Plant_store(movr_interrupt_enable, 0, 1);
        Plant_store(movr_zones_selected, 1, 1, 1);
        Plant_store(movr_zones_selected, 1, 1, 3);
        Plant_store(movr_units_selected, 1, 1, 2);
        Plant_store(movr_units_selected, 1, 1, 5);   // beyond the units in use
        Plant_store(hvac_num_of_ahu, 3);
    }
    static int Zone(int z) { return pv::lite_manager_override(z - 1); }
    static int Unit(int u) { return pv::hvac_manager_override(u - 1); }
    int input = 0;
};

// Follows one override from switch-on to expiry, with the checks placed on ticks that are
// multiples of 5. The hour is loaded at tick 5 as 3600, reads 3595 at tick 10 and 5 at tick 3600,
// and is over at tick 3605.
TEST_F(ManagerOverride, TimedOverrideForcesOnAndRunsOut)
{
    Start();
    Seconds(3);
    // Switched on between two checks, at tick 3, so the override is first looked for at tick 5.
    Plant_set_digi(input, 1);
    Seconds(2);   // tick 5
    EXPECT_EQ(pv::digi_override_status(input - 1), 2);   // cannot be switched off by hand
    EXPECT_EQ(pv::digi_led_status(input - 1), 1);
    EXPECT_EQ(pv::movr_timer_remaining(0), 3600);
    EXPECT_EQ(Zone(1), 1);
    EXPECT_EQ(Zone(2), 0);
    EXPECT_EQ(Zone(3), 1);
    EXPECT_EQ(Unit(2), 1);
    EXPECT_EQ(Unit(1), 0);
    EXPECT_EQ(Unit(5), 0);
    Seconds(5);
    EXPECT_EQ(pv::movr_timer_remaining(0), 3595);
    Seconds(3590);
    EXPECT_EQ(pv::movr_timer_remaining(0), 5);
    EXPECT_EQ(Zone(1), 1);
    Seconds(5);   // below 5: the end
    EXPECT_EQ(pv::movr_timer_remaining(0), 0);
    EXPECT_EQ(pv::digi_led_status(input - 1), 0);
    // At expiry the task switches the input itself off and releases its override state; otherwise
    // the input would still read as on.
    EXPECT_EQ(pv::digi_current_value(input - 1), 0);
    EXPECT_EQ(pv::digi_override_status(input - 1), 0);
    EXPECT_EQ(Zone(1), 0);
    EXPECT_EQ(Zone(3), 0);
    EXPECT_EQ(Unit(2), 0);
    // One more step of 5 seconds lets the task record the input's off state as the previous
    // status.
    Seconds(5);
    EXPECT_EQ(pv::movr_previous_status(0), 0);
}

TEST_F(ManagerOverride, InterruptibleUntimedAndEarlyStart)
{
    Plant_store(movr_interrupt_enable, 1, 1);
    // Replaces the 1000 s the base fixture sets. Seconds adds one to it per tick, so it reads 55
    // at the first check and 60 at the second.
    pv::syst_current_on_sec() = 0;   // the controller just came up
    Start();
    Plant_set_digi(input, 1);
    Seconds(55);
    EXPECT_EQ(Zone(1), 0);   // overrides wait until it has been up 60 s
    // The input has been on since the start and is not touched again, so an input switched on
    // during the wait still takes effect when the wait ends.
    Seconds(5);
    EXPECT_EQ(Zone(1), 1);
    EXPECT_EQ(pv::digi_override_status(input - 1), 0);   // may be switched off by hand
    EXPECT_EQ(pv::digi_led_status(input - 1), 1);
    Plant_set_digi(input, 0);   // switched off before the time runs out
    // Nearly the whole hour was left, so the zero below comes from the switch-off and not from the
    // countdown.
    Seconds(5);
    EXPECT_EQ(Zone(1), 0);
    EXPECT_EQ(pv::movr_timer_remaining(0), 0);
    EXPECT_EQ(pv::digi_led_status(input - 1), 0);

    Plant_store(movr_timed_override_enable, 0, 1);   // untimed: on as long as the input
    Plant_set_digi(input, 1);
    // Two hours is twice the duration still stored, which shows that an untimed override ignores
    // it and leaves the timer at 0.
    Seconds(3600 * 2);
    EXPECT_EQ(Zone(3), 1);
    EXPECT_EQ(pv::movr_timer_remaining(0), 0);
}

TEST_F(ManagerOverride, BroadcastInputEndsOnceAndTheCountStaysAtZero)
{
    // Marks the input as a point received from another unit. The override still acts on the zones,
    // but the task must not write the LED, override state or value of such a point.
    Plant_store(digi_bcast, 2, input);
    Start();
    Plant_set_digi(input, 1);
    Seconds(5);
    EXPECT_EQ(pv::digi_led_status(input - 1), 0);   // the other unit's point is left alone
    EXPECT_EQ(pv::digi_override_status(input - 1), 0);
    EXPECT_EQ(Zone(1), 1);
    Seconds(3600);
    EXPECT_EQ(pv::movr_timer_remaining(0), 0);
    EXPECT_EQ(Zone(1), 0);
    EXPECT_EQ(pv::digi_current_value(input - 1), 1);   // still on
    // The input is still on after the expiry, and a further minute must neither start a second
    // override nor move the timer.
    Seconds(60);
    EXPECT_EQ(pv::movr_timer_remaining(0), 0);   // never wraps below 0
    EXPECT_EQ(Zone(1), 0);
}

class GenericPoints : public SchedTest {};

// Calls Generic_point_pass directly, without starting the task, so each case is checked right
// after its own pass and no ticks are involved.
TEST_F(GenericPoints, ValuesScaledClampedAndInverted)
{
    DEVICE_SLOT& other = Device(1, "CASE", 1);
    DEVICE_SLOT& lennox = Device(2, "LENNOX_010x", 8);
    // These replace the plain 'I' definitions that Device gave every parameter, so they must come
    // after the Device calls.
    Dev_parm_define(1, 1, 'F', 1, 0, 0, "f tenths");
    Dev_parm_define(1, 2, 'F', 2, 0, 0, "f hundredths");
    Dev_parm_define(1, 3, 'I', 0, 1, 0, "i class 1");
    Dev_parm_define(1, 4, 'I', 0, 0, 0, "i");
    Dev_parm_define(2, 3, 'I', 0, 1, 0, "i class 1");
    Dev_parm_define(2, 4, 'I', 0, 0, 0, "i");
    (void)other;
    (void)lennox;
    Node(0, 1);
    Node(1, 2);
    struct Case {
        const char* what;
        int node, parm, raw;
        // Tenths of the scaled value, limited to 16 bits. On device 1 a raw 50 of unit class 1
        // becomes 500, held as 5000, and a raw 400 would be 40000 and stops at 32767. On device 2
        // a plain 725 means 72.5 and is held as 725.
        int tenths;   // what the point holds
    } cases[] = {
        {"F in tenths", 0, 1, 215, 215},
        {"F in hundredths", 0, 2, -1234, -123},
        {"unit class 1 on another device: x 10", 0, 3, 50, 5000},
        {"plain on another device", 0, 4, 50, 500},
        {"Lennox plain: / 10", 1, 4, 725, 725},
        {"Lennox unit class 1 unchanged", 1, 3, 725, 7250},
        {"clamped high", 0, 3, 400, 32767},
        {"clamped low", 0, 3, -400, -32768},
        {"F clamped high", 0, 1, 2000000, 32767},
    };
    // Declared outside the loops because the last digital point is used again after them.
    int point = 0;
    int si = 0;
    for (const Case& c : cases) {
        point = Plant_free_point(BDPT_KIND_SI);
        ASSERT_GT(point, 0);
        Plant_store(octl_generic_si_bdpt, point, (c.node) + 1, (si) + 1);
        Plant_store(octl_generic_si_bdpt_alloc, c.parm, (c.node) + 1, (si) + 1);
        Plant_store(octl_generic_value, c.raw, (c.node) + 1, c.parm);
        Generic_point_pass();
        EXPECT_EQ(pv::anlg_current_value(point - 1), c.tenths) << c.what;
        EXPECT_EQ(pv::anlg_raw_value(point - 1), c.tenths) << c.what;
        // Unhooks the point, so that the passes of later cases no longer feed it from this entry.
        Plant_store(octl_generic_si_bdpt, 0, (c.node) + 1, (si) + 1);
        // Each case takes the node's next sensor entry, wrapping to the first, so more than one
        // entry is exercised.
        si = (si + 1) % GN_POINTS_PER_NODE;
    }

    struct Digital {
        // Types 12 and 14 invert, so raw 0 reads as 1, while types 0 and 13 do not. Any non-zero
        // raw value counts as on: 7 gives 1 for type 0 and 3 gives 0 for type 12.
        int type, raw, value;
    } digital[] = {{0, 0, 0}, {0, 7, 1}, {12, 0, 1}, {12, 3, 0}, {14, 0, 1}, {13, 0, 0}};
    for (const Digital& d : digital) {
        point = Plant_free_point(BDPT_KIND_OI);
        ASSERT_GT(point, 0);
        Plant_store(digi_value_type, d.type, point);
        // Starts the point at the opposite of the expected value, so the check passes only if the
        // pass writes it.
        Plant_store(digi_current_value, !d.value, point);
        Plant_store(octl_generic_oi_bdpt, point, 1, 1);
        Plant_store(octl_generic_oi_bdpt_alloc, 9, 1, 1);
        Plant_store(octl_generic_value, d.raw, 1, 9);
        Generic_point_pass();
        EXPECT_EQ(pv::digi_current_value(point - 1), d.value) << d.type << " " << d.raw;
    }
    // A node without a device slot, or a point fed by no parameter, is left alone.
    Plant_store(octl_generic_file_idx, 0, 1);
    Plant_store(octl_generic_value, 1, 1, 9);
    Plant_store(digi_current_value, 1, point);
    Generic_point_pass();
    EXPECT_EQ(pv::digi_current_value(point - 1), 1);
}

// Checks the same copying when the running task does it, once every 15 ticks.
TEST_F(GenericPoints, CopiedOnEveryAlgorithmPass)
{
    Device(1, "CASE", 1);
    Node(0, 1);
    const int point = Plant_free_point(BDPT_KIND_SI);
    Plant_store(octl_generic_si_bdpt, point, 1, 1);
    // Parameter 4 keeps the plain 'I' definition from Device, so a raw 42 is held as 420 tenths.
    Plant_store(octl_generic_si_bdpt_alloc, 4, 1, 1);
    Plant_store(octl_generic_value, 42, 1, 4);
    Start();
    // Tick 14 is the last one before the first algorithm pass, so the point must still hold 0; the
    // next second brings the pass.
    Seconds(14);
    EXPECT_EQ(pv::anlg_current_value(point - 1), 0);
    Seconds(1);
    EXPECT_EQ(pv::anlg_current_value(point - 1), 420);
    Plant_store(octl_generic_value, 43, 1, 4);   // changed under the running task
    // The new value is stored just after the pass at tick 15 and is picked up by the one at tick
    // 30.
    Seconds(15);
    EXPECT_EQ(pv::anlg_current_value(point - 1), 430);
}

}  // namespace
