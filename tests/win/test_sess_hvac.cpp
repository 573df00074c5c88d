// The HVAC task started and stopped from the Session console as a technician does it, running a
// unit of the zone plant on the virtual clock.
#include <string>
#include <vector>

#include "control/hvac/hvac_task.h"
#include "control/common/task_states.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_install.h"
#include "host/host_timer.h"
#include "kernel/kvars.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "tests/support/db_fixture.h"
#include "tests/support/zone_plant_model.h"
#include "tests/support/tasks.h"
#include "win/session.h"

namespace {

class SessHvac : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        // The task's body comes from its row of the install table, as the program's start runs it.
        const INSTALL_ENTRY* row = Install_find("control/hvac/hvac_task:HVAC");
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->rank, INSTALL_RANK_TASKS);
        row->fn();
        ASSERT_EQ(Task_entry(HVAC_ID).entry, &Hvac_task);
        Task_system_init();
        Run_all_pending_tasks();
        pv::syst_current_dow() = 3;
        pv::syst_current_bit_day() = 1u << 3;
        Zone_init(&zone, 1, 12 * 3600);
        Zone_configure(&zone, 1, false);
        zone.zone_temp = 80.0f;
    }
    void TearDown() override
    {
        if (hvac_timer_id >= 0)
            Timer_delete(hvac_timer_id);
        QzDbTest::TearDown();
    }
    static bool Run(const std::string& script)
    {
        std::vector<char> text(script.begin(), script.end());
        text.push_back('\0');
        const bool ok = Run_session_script(hwnd_main, text.data());
        Run_all_pending_tasks();
        return ok;
    }
    void Seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            Zone_second(&zone);
            Advance(1000);
        }
    }
    ZONE_PLANT zone{};
};

}  // namespace

// The front end controls nothing: its start installs no HVAC body.
TEST_F(SessHvac, FrontEndInstallsNoHvacTask)
{
    Install_task(HVAC_ID, nullptr);
    unit_type = UNIT_TYPE_FRONT_END;
    Install_find("control/hvac/hvac_task:HVAC")->fn();
    unit_type = UNIT_TYPE_CONTROLLER;
    EXPECT_EQ(Task_entry(HVAC_ID).entry, nullptr);
}

TEST_F(SessHvac, StartAndStopCommandsRunAndHoldTheTask)
{
    // A stop before the first start sends nothing.
    EXPECT_TRUE(Run("STOPH"));
    EXPECT_EQ(HVAC_init_message_count, CTL_FRESH);
    pv::hvac_status(0) = HST_MAINT_COOL;
    EXPECT_TRUE(Run("STARTH"));
    EXPECT_EQ(HVAC_init_message_count, CTL_RUNNING);
    EXPECT_EQ(pv::hvac_status(0), HST_SATISFIED);
    Seconds(9);
    EXPECT_EQ(hvac_tick_count, 9u);
    // A start while it runs changes nothing.
    EXPECT_TRUE(Run("STARTH"));
    EXPECT_EQ(HVAC_init_message_count, CTL_RUNNING);
    // Cooling comes on after the stage's pre-delay.
    Seconds(70);
    const int relay = zone.io.stage_relay[0];
    EXPECT_EQ(pv::digi_current_value(relay - 1), 1);
    // Stopped, the task holds everything as it was.
    EXPECT_TRUE(Run("STOPH"));
    EXPECT_EQ(HVAC_init_message_count, CTL_STOPPED);
    const uint32_t ticks = hvac_tick_count;
    const uint8_t state = pv::hvac_cool_status(0, 0);
    zone.zone_temp = 60.0f;
    Seconds(300);
    EXPECT_EQ(hvac_tick_count, ticks);
    EXPECT_EQ(pv::hvac_cool_status(0, 0), state);
    EXPECT_EQ(pv::digi_current_value(relay - 1), 1);
    // Started again, it goes on from there and sheds the stage.
    EXPECT_TRUE(Run("STARTH"));
    EXPECT_EQ(HVAC_init_message_count, CTL_RUNNING);
    Seconds(120);
    EXPECT_GT(hvac_tick_count, ticks);
    EXPECT_EQ(pv::digi_current_value(relay - 1), 0);
    EXPECT_EQ(os_buffers_out, 0);
}
