// The fixture of the lighting suites: the alarm and lighting tasks installed in the kernel, the
// database at its defaults, a store's lighting plant wired to the zones the test configures, and
// the task started by its INITIALIZE messages as "STARTL" sends them.  Time runs on the virtual
// clock: each second the plant moves and the task's timer counts.
#pragma once
#include <cstdint>

#include "alarm/alarmcheck.h"
#include "control/lighting_timers.h"
#include "control/lite_task.h"
#include "control/task_states.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "system/smon.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"
#include "tests/support/lite_plant_model.h"
#include "tests/support/refr_plant_model.h"

constexpr int32_t LITE_TEST_WEEKDAY = 3;                  // Wednesday (1 Monday ... 7 Sunday)
constexpr uint16_t LITE_TEST_WEEKDAY_BIT = 1u << 3;      // bit 0 Sunday

class LiteTest : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Alarm_test_install();
        Task_system_init();
        task_table[LITE_ID - 199].entry = Lite_task;
        Run_all_pending_tasks();
        Alarm_test_start();
        Day(LITE_TEST_WEEKDAY);
        Lite_plant_init(&plant, 12 * 3600);
        Lite_plant_clock(&plant);
        pv::syst_current_tot_sec() = 1000000;
    }
    void TearDown() override
    {
        if (lite_timer_id >= 0)
            Timer_delete(lite_timer_id);
        Run_all_pending_tasks();
        QzDbTest::TearDown();
    }

    // Weekday 1 (Monday) .. 7 (Sunday), no holiday.
    static void Day(int dow)
    {
        pv::syst_current_dow() = static_cast<uint8_t>(dow);
        pv::syst_current_bit_day() = static_cast<uint16_t>(1u << (dow % 7));
    }
    void At(int hh, int mm)
    {
        plant.day_sec = hh * 3600 + mm * 60;
        Lite_plant_clock(&plant);
    }

    // The task started from its present state, as "STARTL" does.
    static void Start()
    {
        for (int i = 0; i < 2 && light_init_message_count != CTL_RUNNING; ++i)
            Wake_task(0, LITE_ID);
    }
    static void Stop()
    {
        for (int i = 0; i < 2 && light_init_message_count != CTL_STOPPED; ++i)
            Wake_task(0, LITE_ID);
    }

    void Seconds(int n)
    {
        for (int i = 0; i < n; ++i) {
            Lite_plant_second(&plant);
            Advance(1000);
        }
    }
    // On to the end of the next pass.
    void Pass()
    {
        const uint32_t before = lite_pass_count;
        for (int i = 0; i < 600 && lite_pass_count == before; ++i)
            Seconds(1);
    }
    void Passes(int n)
    {
        for (int i = 0; i < n; ++i)
            Pass();
    }

    // Zone z as a relay zone of `relays` relays with points of its own.
    void Relay_zone(int z, int relays)
    {
        if (Db_getval(lite_num_of_zones) < z)
            Db_putval(z, lite_num_of_zones);
        Db_putval(1, lite_zone_type, z);
        Db_putval(relays, lite_num_of_relays, z);
        for (int r = 1; r <= relays; ++r)
            if (Db_getval(lite_zone_relays, z, r) == 0)
                Plant_wire(lite_zone_relays, z, r);
    }
    void Schedule(int z, int slot, int type, int on, int off)
    {
        if (Db_getval(lite_num_of_scheds, z) < slot)
            Db_putval(slot, lite_num_of_scheds, z);
        Db_putval(type, lite_sched_type, z, slot);
        Db_putval(on, lite_sched_ontime, z, slot);
        Db_putval(off, lite_sched_offtime, z, slot);
    }
    void Inside_photocell(int z, int trip, int range, int method)
    {
        Db_putval(LPH_INSIDE, lite_photo_type, z);
        if (Db_getval(lite_inside_photo, z) == 0)
            Plant_wire(lite_inside_photo, z);
        for (int r = 1; r <= 6; ++r)
            Db_putval(trip, lite_photo_trip_lvl, z, r);
        Db_putval(range, lite_photo_range, z);
        Db_putval(method, lite_cntl_mthd, z);
    }
    // An on/off input of the controller for the assignment, its value set by the test.
    static int Input(int32_t pnum, int z = 0)
    {
        if (z == 0) {
            if (Db_getval(pnum) == 0)
                Plant_wire(pnum);
            Plant_address_point(pnum, Db_getval(pnum));
            return Db_getval(pnum);
        }
        if (Db_getval(pnum, z) == 0)
            Plant_wire(pnum, z);
        Plant_address_point(pnum, Db_getval(pnum, z));
        return Db_getval(pnum, z);
    }
    static void Set_digital(int point, int value) { pv::digi_current_value(point - 1) = static_cast<uint8_t>(value); }
    static bool Relay_on(int z, int r)
    {
        const int p = pv::lite_zone_relays(z - 1, r - 1);
        return p > 0 && pv::digi_current_value(p - 1) != 0;
    }
    static int Status(int z) { return pv::lite_zone_status(z - 1); }
    void Wire(int zones) { Lite_plant_wire(&plant, zones); }

    LITE_PLANT plant{};
};
