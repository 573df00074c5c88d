// The fixture of the HVAC suites: the alarm and HVAC tasks installed in the kernel, the database at
// its defaults, unit 1 of a zone plant configured through the database, and the task started by
// its INITIALIZE messages as the Session's start command sends them.  Time runs on the virtual
// clock: each second the plant moves and the task's timer ticks.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "alarm/alarmcheck.h"
#include "control/hvac/hvac_task.h"
#include "control/common/task_states.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "system/smon.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"
#include "tests/support/refr_plant_model.h"
#include "tests/support/zone_plant_model.h"
#include "tests/support/tasks.h"

constexpr int32_t HVAC_NOON = 12 * 3600;

// Every value the task wrote into `hvac_status` of a unit, in order, as the global puts hand
// them to the other units.
inline std::vector<int> hvac_status_writes;
inline void Hvac_record_status_write(const void* value, int32_t def_index, int32_t, uint16_t, uint16_t, uint16_t,
                                     uint16_t)
{
    if (def_index == Db_parm_index(hvac_status))
        hvac_status_writes.push_back(*static_cast<const uint8_t*>(value));
}
constexpr int32_t HVAC_TEST_WEEKDAY = 3;                 // Wednesday (1 Monday ... 7 Sunday)
constexpr uint16_t HVAC_TEST_WEEKDAY_BIT = 1u << 3;     // bit 0 Sunday

class HvacTest : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Alarm_test_install();
        Task_system_init();
        Install_task(HVAC_ID, Hvac_task);
        Run_all_pending_tasks();
        Alarm_test_start();
        pv::syst_current_dow() = HVAC_TEST_WEEKDAY;
        pv::syst_current_bit_day() = HVAC_TEST_WEEKDAY_BIT;
        Zone_init(&zone, 1, HVAC_NOON);
        hvac_status_writes.clear();
        Db_set_global_put_sink(Hvac_record_status_write);
    }
    void TearDown() override
    {
        if (hvac_timer_id >= 0)
            Timer_delete(hvac_timer_id);
        Db_set_global_put_sink(nullptr);
        Run_all_pending_tasks();
        QzDbTest::TearDown();
    }

    // The task started from its present state, as "STARTH" does: one INITIALIZE at a time until
    // it runs.
    static void Start()
    {
        for (int i = 0; i < 2 && HVAC_init_message_count != CTL_RUNNING; ++i)
            Wake_task(0, HVAC_ID);
    }
    // The task stopped, as "STOPH" does.
    static void Stop()
    {
        for (int i = 0; i < 2 && HVAC_init_message_count != CTL_STOPPED; ++i)
            Wake_task(0, HVAC_ID);
    }

    // n seconds of plant and task (of the task alone, with the clock still, while the plant is
    // off: the test sets the sensors itself).
    void Seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            if (plant_on)
                Zone_second(&zone);
            Advance(1000);
        }
    }
    // On to the end of the next unit pass (the pass interval unchanged since the start).
    void Pass()
    {
        const uint32_t interval = pv::syst_hvac_algo_interval();
        do
            Seconds(1);
        while (hvac_tick_count % interval != 0);
    }
    void Passes(int n)
    {
        for (int i = 0; i < n; ++i)
            Pass();
    }

    static void Sensor(int point, float value)
    {
        pv::anlg_current_value(point - 1) = static_cast<int16_t>(std::lround(value * 10.0f));
    }
    static void Sensor_fault(int point, bool faulty) { pv::set::anlg_value_error(point - 1, faulty ? 1 : 0); }
    static float Tenths(int16_t stored) { return static_cast<float>(stored) / 10.0f; }
    // An alarm slot for the definition's instance that trips at once on the level (level 2 above
    // the set point in tenths, 1 below it, 9 non-zero, 10 zero).
    static void Slot(int32_t slot, ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t level, int32_t setpoint = 0)
    {
        Alarm_test_slot({.slot = slot, .def = def, .i1 = i1, .i2 = i2, .i3 = 0, .level = level, .setpoint = setpoint});
    }
    static bool Slot_active(int32_t slot) { return pv::acfg_in_log(slot) == ALARM_IN_LOG_ACTIVE; }

    static uint8_t Cool_status(int s, int u = 1) { return pv::hvac_cool_status(u - 1, s - 1); }
    static uint8_t Unit_status(int u = 1) { return pv::hvac_status(u - 1); }
    static uint8_t Fan_status(int u = 1) { return pv::hvac_fan_status(u - 1); }
    static bool On(int point) { return point > 0 && pv::digi_current_value(point - 1) != 0; }
    static void Set_digital(int point, int value) { pv::digi_current_value(point - 1) = static_cast<uint8_t>(value); }

    ZONE_PLANT zone{};
    bool plant_on = true;
};
