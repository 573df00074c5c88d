// The alarm check as a recorder of slot states, and the repeat count of trips in a window.
#include "alarm/alarmcheck.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

namespace {
using AlarmCheck = QzDbTest;
}  // namespace

TEST_F(AlarmCheck, StateAlarmRaisesAtZeroAndClearsAtOne)
{
    pv::almr_comp_fail(0, 1) = 0;   // the compressor's alarm has a slot
    EXPECT_EQ(Alarm_record(ALARM_COMP_FAIL, 1, 2, 0), nullptr);
    EXPECT_EQ(Alarm_check(ALARM_COMP_FAIL, 1, 2, 0, 1), 0);
    EXPECT_EQ(Alarm_check(ALARM_COMP_FAIL, 1, 2, 0, 0), 1);
    EXPECT_EQ(Alarm_check(ALARM_COMP_FAIL, 1, 2, 0, 0), 1);   // repeated: still one raise
    const ALARM_RECORD* r = Alarm_record(ALARM_COMP_FAIL, 1, 2, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->in_alarm, 1);
    EXPECT_EQ(r->raises, 1u);
    EXPECT_EQ(r->calls, 3u);
    EXPECT_EQ(r->value, 0.0);
    EXPECT_EQ(Alarm_check(ALARM_COMP_FAIL, 1, 2, 0, 1), 0);
    EXPECT_EQ(r->in_alarm, 0);
    // Another compressor is another record.
    EXPECT_EQ(Alarm_record(ALARM_COMP_FAIL, 1, 3, 0), nullptr);
}

TEST_F(AlarmCheck, NoSlotDoesNothing)
{
    pv::almr_comp_fail(0, 1) = ALARM_NO_SLOT;
    EXPECT_EQ(Alarm_check(ALARM_COMP_FAIL, 1, 2, 0, 0), 0);
    EXPECT_EQ(Alarm_record(ALARM_COMP_FAIL, 1, 2, 0), nullptr);
    // Indexes outside the slot parameter cannot be read: nothing either.
    EXPECT_EQ(Alarm_check(ALARM_COMP_FAIL, 9, 2, 0, 0), 0);
    EXPECT_EQ(Alarm_record(ALARM_COMP_FAIL, 9, 2, 0), nullptr);
    // A definition the control does not use.
    EXPECT_EQ(Alarm_check(2, 1, 0, 0, 0), 0);
}

TEST_F(AlarmCheck, LevelsCompareWithTheSlotSetPointInTenths)
{
    pv::almr_hi_suction_psi(0) = 7;
    pv::almr_lo_suction_psi(0) = 8;
    pv::acfg_setpoint(7) = 200;   // 20.0
    pv::acfg_setpoint(8) = -200;  // -20.0
    struct Case {
        int32_t def;
        double value;
        int32_t expected;
    } cases[] = {
        {ALARM_HI_SUCTION_PSI, 20.0, 0},   {ALARM_HI_SUCTION_PSI, 20.05, 1},
        {ALARM_HI_SUCTION_PSI, -200.0, 0}, {ALARM_LO_SUCTION_PSI, -20.0, 0},
        {ALARM_LO_SUCTION_PSI, -20.05, 1}, {ALARM_LO_SUCTION_PSI, 200.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Alarm_check(c.def, 1, 0, 0, c.value), c.expected) << c.def << " " << c.value;
}

TEST_F(AlarmCheck, CountAlarmsAboveTheSlotCycles)
{
    pv::almr_comp_short_cycle(0, 0) = 3;
    pv::acfg_cycles(3) = 3;
    EXPECT_EQ(Alarm_check(ALARM_COMP_SHORT_CYCLE, 1, 1, 0, 3), 0);
    EXPECT_EQ(Alarm_check(ALARM_COMP_SHORT_CYCLE, 1, 1, 0, 4), 1);
    EXPECT_EQ(Alarm_check(ALARM_COMP_SHORT_CYCLE, 1, 1, 0, 0), 0);
}

TEST_F(AlarmCheck, RepeatCountKeepsTripsInsideTheWindow)
{
    pv::acfg_time_unit(4) = 1;     // minutes
    pv::acfg_time_count(4) = 10;   // window of 600 s
    int32_t ring[ALARM_RING_MAX] = {};
    uint8_t pos = 0;
    int32_t count = 0;
    const int32_t times[] = {1000, 1300, 1500, 1650};
    const int32_t expected[] = {1, 2, 3, 3};   // at 1650 the trip of 1000 is outside
    for (int i = 0; i < 4; ++i) {
        pv::syst_current_day_sec() = times[i];
        count = Alarm_repeat_count(4, count, &pos, ring, ALARM_RING_MAX);
        EXPECT_EQ(count, expected[i]) << times[i];
    }
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(ring[3], 1650);
}

TEST_F(AlarmCheck, RepeatCountWrapsTheRingAndMidnight)
{
    pv::acfg_time_unit(0) = 0;     // seconds
    pv::acfg_time_count(0) = 100;
    pv::acfg_lookup(0) = 81;       // a ring of 9
    int32_t ring[ALARM_RING_MAX] = {};
    uint8_t pos = 8;
    ring[7] = 86350;               // 50 s before midnight
    pv::syst_current_day_sec() = 20;
    EXPECT_EQ(Alarm_repeat_count(0, 1, &pos, ring, ALARM_RING_MAX), 2);
    EXPECT_EQ(pos, 0);             // 8 wraps to 0 in a ring of 9
    EXPECT_EQ(ring[8], 20);
}
