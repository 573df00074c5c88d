// Helpers of the suites that raise real alarms: the alarm task installed and started, slots
// configured, and log entries looked up.
#pragma once
#include <cstdint>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

// The alarm task installed (the fixture has reset its globals).
inline void Alarm_test_install()
{
    Install_task(ALRM_ID, Alarm_task);
}

// The alarm task's two start-up wakes: the first creates its timers, the second starts them.
inline void Alarm_test_start()
{
    for (int i = 0; i < 2; ++i) {
        MSG_BUF* m = nullptr;
        if (!Get_buffer(POOL_TASK, &m))
            return;
        m->kind = MSG_INITIALIZE;
        m->destination = ALRM_ID;
        ajsend(ALRM_ID, 3, &m);
        Run_all_pending_tasks();
    }
}

// The fixture of the suites that run the alarm task: a database at its defaults and the alarm
// task installed and started; every message buffer must be back at the end.
class AlarmTaskTest : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Run_all_pending_tasks();
        Alarm_test_install();
        Alarm_test_start();
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        EXPECT_EQ(os_buffers_out, 0);
        QzDbTest::TearDown();
    }
};

// A slot configured for the definition's instance: the slot parameter names it, the level
// compares, the set point is in tenths, the delay in seconds.  The slot's rows are written with
// their stored copies, as a configuration would write them.
struct ALARM_TEST_SLOT {
    int32_t slot;
    ALARM_DEF_NUM def;
    int32_t i1, i2, i3;
    int32_t level;
    int32_t setpoint = 0;
    int32_t delay_seconds = 0;
    int32_t action_level = 2;
    int32_t action = 1;
    int32_t cycles = 0;
};

inline void Alarm_test_slot(const ALARM_TEST_SLOT& s)
{
    const ALARM_DEF* d = Alarm_def(s.def);
    if (!d)
        return;
    Alarm_parm_put(d->slot_parm, s.i1, s.i2, s.i3, s.slot);
    const int32_t n = s.slot;
    pv::set::acfg_enable(n, static_cast<uint8_t>(s.action_level));
    pv::set::acfg_action(n, static_cast<uint8_t>(s.action));
    pv::set::acfg_lookup(n, s.def);
    pv::set::acfg_arg1(n, static_cast<uint8_t>(s.i1));
    pv::set::acfg_arg2(n, static_cast<uint8_t>(s.i2));
    pv::set::acfg_arg3(n, static_cast<uint8_t>(s.i3));
    pv::set::acfg_level(n, static_cast<uint8_t>(s.level));
    pv::set::acfg_setpoint(n, static_cast<int16_t>(s.setpoint));
    pv::set::acfg_cycles(n, static_cast<uint8_t>(s.cycles));
    pv::set::acfg_time_unit(n, ALARM_UNIT_SECONDS);
    pv::set::acfg_time_count(n, static_cast<uint16_t>(s.delay_seconds));
    pv::acfg_trip_timer(n) = ALARM_TIMER_IDLE;
    pv::set::acfg_pend_start(n, ALARM_PEND_NONE);
    pv::set::acfg_in_log(n, ALARM_IN_LOG_NONE);
}

// The newest log entry (0 to 249) of the alarm instance, or -1.
inline int32_t Alarm_test_entry(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3)
{
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < pv::alog_count(); ++k, e = Alarm_log_older(e))
        if (Alarm_entry_def(e) == def && pv::alog_arg1(e) == i1 && pv::alog_arg2(e) == i2 &&
            pv::alog_arg3(e) == i3)
            return e;
    return -1;
}

// How many log entries the alarm instance has.
inline int32_t Alarm_test_entries(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3)
{
    int32_t n = 0;
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < pv::alog_count(); ++k, e = Alarm_log_older(e))
        if (Alarm_entry_def(e) == def && pv::alog_arg1(e) == i1 && pv::alog_arg2(e) == i2 &&
            pv::alog_arg3(e) == i3)
            ++n;
    return n;
}
