// The HVAC status screen's clears against the running HVAC task on the zone plant, in virtual
// time: a fan locked out by its proof shows "Clear", Enter ends the lock-out and the fan starts on
// the next pass; "Clear Bypass" on a drive the task bypassed returns the fan to the drive.
#include <gtest/gtest.h>

#include "Mmi/keycodes.h"
#include "control/hvac/hvac_drive.h"
#include "control/hvac/hvac_task.h"
#include "control/common/task_states.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "system/smon.h"
#include "tests/alarm/alarm_test.h"
#include "tests/screens/screens_test.h"
#include "tests/support/zone_plant_model.h"
#include "tests/support/tasks.h"

namespace {
constexpr int32_t NOON = 12 * 3600;
constexpr int32_t WEDNESDAY = 3;
// Bit 3 is 1 << 3 = 8, the same day as WEDNESDAY, and SetUp stores both, so the two constants must
// change together.
constexpr uint16_t WEDNESDAY_BIT = 1u << 3;
constexpr int32_t MAX_PASSES = 400;

class HvacTaskScreens : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Set_auth(0);
        Alarm_test_install();
        Install_task(HVAC_ID, Hvac_task);
        Run_all_pending_tasks();
        Alarm_test_start();
        pv::syst_current_dow() = WEDNESDAY;
        pv::syst_current_bit_day() = WEDNESDAY_BIT;
        Zone_init(&zone, 1, NOON);
        cur_dim[DK_AH] = 1;
    }
    void TearDown() override
    {
        if (hvac_timer_id >= 0)
            Timer_delete(hvac_timer_id);
        Run_all_pending_tasks();
        ScreensTest::TearDown();
    }
    // Wakes the task at most twice and stops as soon as the init count reaches CTL_RUNNING; it
    // does not report a task that never got there.
    static void Start()
    {
        for (int i = 0; i < 2 && HVAC_init_message_count != CTL_RUNNING; ++i)
            Wake_task(0, HVAC_ID);
    }
    void Seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            Zone_second(&zone);
            Advance(1000);
        }
    }
    // Runs at least one second before it looks at the tick count, so a call made on a multiple of
    // the interval goes on to the next multiple instead of returning at once. The interval must
    // not be 0, because it divides.
    void Pass()
    {
        const uint32_t interval = pv::syst_hvac_algo_interval();
        do
            Seconds(1);
        while (hvac_tick_count % interval != 0);
    }
    // The condition is tested before each pass, so one that already holds costs no pass, and once
    // more at the end, which covers the last pass. MAX_PASSES turns a state that never comes into
    // a failed assertion instead of an endless loop.
    template <class F>
    bool Until(F done)
    {
        for (int i = 0; i < MAX_PASSES && !done(); ++i)
            Pass();
        return done();
    }
    static uint8_t Fan_status() { return pv::hvac_fan_status(0); }
    // Points count from 1 and the value table from 0; point 0 means none and reads as off.
    static bool On(int point) { return point > 0 && pv::digi_current_value(point - 1) != 0; }
    // The cooling status screen drawn afresh.
    static void Cooling_status()
    {
        Screen_goto(SCN_02_0101);
        Mmi_refresh_screen();
    }

    ZONE_PLANT zone{};
};

TEST_F(HvacTaskScreens, ClearEndsAFanLockOutAndTheFanStartsOnTheNextPass)
{
    Zone_configure(&zone, 2, false);
    zone.envelope = 0.0f;
    zone.zone_temp = 70.0f;
    ASSERT_EQ(Db_putval(1, hvfn_lockout_enable, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvfn_lockout_delay, 1), DB_AOK);
    zone.fan_proof_fails = 1;
    Start();
    ASSERT_TRUE(Until([] { return Fan_status() == FNS_LOCKED_OUT; }));
    Cooling_status();
    EXPECT_TRUE(Screen_shows("Locked Out"));
    EXPECT_TRUE(Screen_shows("Clear"));
    EXPECT_FALSE(Screen_shows("Clear Bypass"));

    // The proof is restored before the key press, or the restarted fan could be locked out again.
    zone.fan_proof_fails = 0;
    Key(KEY_ENTER);
    EXPECT_EQ(Fan_status(), FNS_OFF);
    Pass();
    Pass();
    EXPECT_EQ(Fan_status(), FNS_ON);
    EXPECT_TRUE(On(zone.io.fan_relay));
    Cooling_status();
    EXPECT_FALSE(Screen_shows("Clear"));
}

TEST_F(HvacTaskScreens, ClearBypassReturnsABypassedDriveToTheDrive)
{
    Zone_configure(&zone, 1, false);
    Zone_configure_drive(&zone);
    zone.envelope = 0.0f;
    zone.zone_temp = 75.0f;
    zone.supply_drop = 12.0f;
    zone.drive_fault = 1;
    zone.drive_fault_clears = 0;
    Start();
    ASSERT_TRUE(Until([] { return Hvac_unit(1).inv_state == INV_BYPASSED; }));
    EXPECT_TRUE(On(zone.io.inv_bypass));
    Cooling_status();
    EXPECT_TRUE(Screen_shows("Clear Bypass"));

    zone.drive_fault = 0;
    Key(KEY_ENTER);
    // The key press leaves a request flag; the drive's state is checked after the next pass, when
    // the task has acted on it.
    EXPECT_EQ(pv::hvfn_clear_inv_bypass(0), 1);
    Pass();
    EXPECT_EQ(Hvac_unit(1).inv_state, INV_NORMAL);
    EXPECT_FALSE(On(zone.io.inv_bypass));
    Cooling_status();
    EXPECT_FALSE(Screen_shows("Clear Bypass"));
}
}  // namespace
