// Commissioning a lighting zone and an HVAC unit by keys, as a new technician does it on a cleared
// controller from the main menu: the key table (commissioning_hvac_lite_keys.txt) sets the zone's
// two schedules and the unit's night set-back schedule, then the lighting and HVAC tasks run in
// virtual time while the controller's clock is moved through the day, and the LCD must show the
// zone and the unit following the schedules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control/hvac/hvac_task.h"
#include "control/lite/lite_task.h"
#include "control/common/task_states.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/ktimer.h"
#include "system/smon.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "tests/alarm/alarm_test.h"
#include "tests/screens/commissioning_test.h"
#include "tests/support/tasks.h"

namespace {

constexpr int32_t VIEW_ONLY = 7;
constexpr int32_t SECONDS_PER_DAY = 86400, SECONDS_PER_HOUR = 3600, SECONDS_PER_MINUTE = 60;
constexpr int32_t DAY_SEC_AT_START = 8 * SECONDS_PER_HOUR;
constexpr int32_t TOT_SEC_AT_START = 1000000;
// A Wednesday (weekday 1 Monday ... 7 Sunday; the day bits have Sunday at bit 0), no holiday.
constexpr uint8_t WEEKDAY = 3;
constexpr int32_t DAYS_IN_WEEK = 7;
constexpr int32_t TENTHS = 10;
constexpr int32_t ZONE_SENSORS = 2;

class HvacLightingCommissioning : public CommissioningTest {
protected:
    void SetUp() override
    {
        CommissioningTest::SetUp();
        Alarm_test_install();
        Install_task(LITE_ID, Lite_task);
        Install_task(HVAC_ID, Hvac_task);
        Run_all_pending_tasks();
        Alarm_test_start();
        pv::syst_current_dow() = WEEKDAY;
        pv::syst_current_bit_day() = static_cast<uint16_t>(1u << (WEEKDAY % DAYS_IN_WEEK));
        pv::syst_current_tot_sec() = TOT_SEC_AT_START;
        Clock();
        // A fresh controller: nobody logged in, the main menu.
        Set_auth(VIEW_ONLY);
        Screen_stack_reset();
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
    }
    void TearDown() override
    {
        if (lite_timer_id >= 0)
            Timer_delete(lite_timer_id);
        if (hvac_timer_id >= 0)
            Timer_delete(hvac_timer_id);
        Run_all_pending_tasks();
        CommissioningTest::TearDown();
    }

    // The controller's clock fields at the plant's second of the day.
    void Clock() const
    {
        pv::syst_current_day_sec() = day_sec;
        pv::syst_current_day_min() = static_cast<uint16_t>(day_sec / SECONDS_PER_MINUTE);
        pv::syst_current_time() = static_cast<uint16_t>(day_sec / SECONDS_PER_HOUR * 100 +
                                                         day_sec / SECONDS_PER_MINUTE % SECONDS_PER_MINUTE);
    }
    // A second of the store: the clock moves on and the unit's zone sensors read the room.
    void Plant_tick() override
    {
        day_sec = (day_sec + 1) % SECONDS_PER_DAY;
        pv::syst_current_on_sec() += 1;
        pv::syst_current_tot_sec() += 1;
        Clock();
        for (int32_t s = 1; s <= ZONE_SENSORS; ++s) {
            const int32_t point = Db_getval(hvac_zone_temp, 1, s);
            if (point > 0 && room_f > 0.0f)
                pv::anlg_current_value(point - 1) = static_cast<int16_t>(std::lround(room_f * TENTHS));
        }
    }
    // The Simulator menu's Lighting Task and HVAC Task, as "STARTL" and "STARTH" start them.
    static void Start_tasks()
    {
        for (int i = 0; i < 2 && light_init_message_count != CTL_RUNNING; ++i)
            Wake_task(0, LITE_ID);
        for (int i = 0; i < 2 && HVAC_init_message_count != CTL_RUNNING; ++i)
            Wake_task(0, HVAC_ID);
        Run_all_pending_tasks();
    }
    bool Act(const COMMISSION_STEP& step) override
    {
        if (step.name == "@start") {
            Start_tasks();
        } else if (step.name == "@run") {
            Pause(std::stoi(step.argument) * MS_PER_SECOND);
        } else if (step.name == "@time") {
            // The clock set to hh:mm, as the Date and Time screen sets it.
            const int32_t hhmm = std::stoi(step.argument);
            day_sec = hhmm / 100 * SECONDS_PER_HOUR + hhmm % 100 * SECONDS_PER_MINUTE;
            Clock();
        } else if (step.name == "@room") {
            room_f = std::stof(step.argument);
        } else {
            return false;
        }
        return true;
    }

    int32_t day_sec = DAY_SEC_AT_START;
    float room_f = 0.0f;   // the room's temperature the zone sensors read (0: not written)
};

}  // namespace

TEST_F(HvacLightingCommissioning, AZoneAndAUnitFollowTheSchedulesSetByKeys)
{
    Replay_table(COMMISSIONING_HVAC_LITE_KEYS);
}
