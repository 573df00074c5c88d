// The alarm task and the alarm log: entries written and released, clears, posted events and
// their statuses, suspension, notifications and the network list, refused messages, the timers.
#include <cstring>
#include <string>
#include <vector>

#include "alarm/alarmlog.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_clock.h"
#include "kernel/datetime.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"
#include "tests/support/mmi_phrases.h"

namespace {

class AlarmLog : public AlarmTaskTest {
protected:

    static void Flush() { Run_all_pending_tasks(); }

    // An alarm message as a field node or another unit would send it.
    static void Send_alarm(uint16_t length, uint8_t cmdret, std::vector<uint8_t> payload)
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_ALARM, &m), 1);
        m->kind = MSG_ALARM;
        m->destination = ALRM_ID;
        m->command = cmdret;
        m->length = length;
        if (!payload.empty())
            std::memcpy(m->payload, payload.data(), payload.size());
        ajsend(ALRM_ID, 3, &m);
        Flush();
    }

    static void Send_data(uint16_t code, uint16_t source, std::vector<uint8_t> payload)
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        Fill_data_msg(m, ALRM_ID, payload.data(), static_cast<uint16_t>(payload.size()), source, code, 0, 0, 2, 3);
        ajsend(ALRM_ID, 3, &m);
        Flush();
    }

    // Slot s watching the high suction pressure of suction group g (level 2, set point 20.0).
    static void Slot(int32_t s, int32_t g = 1, int32_t action_level = 2)
    {
        Alarm_test_slot({.slot = s, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = g, .i2 = 0, .i3 = 0, .level = 2,
                         .setpoint = 200, .action_level = action_level});
    }
    static int32_t Check(int32_t g, double v)
    {
        const int32_t r = Alarm_check(ALARM_DEF_HI_SUCTION_PSI, g, 0, 0, v);
        Flush();
        return r;
    }
};

}  // namespace

TEST_F(AlarmLog, ATripWritesAnEntryAndItsClearClosesIt)
{
    Slot(12);
    const int32_t t0 = static_cast<int32_t>(Time_to_seconds());
    ASSERT_EQ(Check(1, 25.0), 1);
    ASSERT_EQ(pv::alog_count(), 1);
    ASSERT_EQ(pv::alog_cursor(), 1);
    EXPECT_EQ(Alarm_log_newest(), 0);
    EXPECT_EQ(pv::alog_config_index(0), 12);
    EXPECT_EQ(pv::alog_lookup(0), ALARM_DEF_HI_SUCTION_PSI);
    EXPECT_EQ(pv::alog_arg1(0), 1);
    EXPECT_EQ(Alarm_log_class(0), ALARM_CLASS_PRESSURE);
    EXPECT_EQ(pv::alog_trip_value(0), 250);
    EXPECT_EQ(pv::alog_status(0), 1);
    EXPECT_EQ(pv::alog_secs_tripped(0), t0);
    EXPECT_EQ(pv::alog_action(0), 1);
    EXPECT_EQ(pv::web_alog_ref_num(0), 1);
    EXPECT_EQ(pv::mst_alog_ref_num(), 1);
    for (int c = 0; c < ALARM_CHANNELS; ++c) {
        EXPECT_EQ(pv::alog_dial_flags(0, c), 1);
        EXPECT_EQ(pv::alog_dial_status(0, c), 0);
    }
    EXPECT_EQ(pv::acfg_in_log(12), ALARM_IN_LOG_ACTIVE);
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0), 1);

    // Repeated trips write nothing: the checks no longer report, and a repeated report is
    // ignored.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Check(1, 26.0), 1);
    Alarm_slot_event_apply(12, 260, ALARM_CLASS_PRESSURE, 1);
    EXPECT_EQ(pv::alog_count(), 1);

    Advance(60000);
    const int32_t t1 = static_cast<int32_t>(Time_to_seconds());
    EXPECT_EQ(Check(1, 19.0), 0);
    EXPECT_EQ(pv::alog_status(0), 0);
    EXPECT_EQ(pv::alog_secs_cleared(0), t1);
    EXPECT_EQ(pv::alog_acknowledge(0), ALARM_ACK_BY_CLEAR);
    EXPECT_EQ(pv::alog_secs_man_cleared(0), t1);
    EXPECT_EQ(pv::acfg_in_log(12), ALARM_IN_LOG_CLEARED);
    EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0), 0);

    // After its clear a new trip writes a new entry.
    EXPECT_EQ(Check(1, 25.0), 1);
    EXPECT_EQ(pv::alog_count(), 2);
    EXPECT_EQ(pv::alog_status(1), 1);
    EXPECT_EQ(pv::web_alog_ref_num(1), 2);
    EXPECT_EQ(Alarm_test_entries(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0), 2);
}

TEST_F(AlarmLog, LogOnlyEntriesNeedNoDelivery)
{
    Slot(3, 2, ALARM_LEVEL_LOG_ONLY);
    ASSERT_EQ(Check(2, 30.0), 1);
    for (int c = 0; c < ALARM_CHANNELS; ++c) {
        EXPECT_EQ(pv::alog_dial_status(0, c), 1);
        EXPECT_EQ(pv::alog_dial_status_c(0, c), 1);
    }
}

TEST_F(AlarmLog, TheRingOverwritesTheOldestEntryAndReleasesItsSlot)
{
    for (int32_t s = 0; s < ALARM_SLOTS; ++s)
        pv::raw::acfg_enable(s) = ALARM_LEVEL_NORMAL;
    // Slot 0 trips, clears and trips again: entries 0 and 1 both hold it.
    Alarm_slot_event_apply(0, 10, ALARM_CLASS_PRESSURE, 1);
    Alarm_slot_event_apply(0, 0, ALARM_CLASS_PRESSURE, 0);
    Alarm_slot_event_apply(0, 10, ALARM_CLASS_PRESSURE, 1);
    Flush();
    // Fill the ring: entries 2 to 249 from slots 1 to 248.
    for (int32_t s = 1; s <= 248; ++s) {
        Alarm_slot_event_apply(s, 10, ALARM_CLASS_PRESSURE, 1);
        Flush();
    }
    ASSERT_EQ(pv::alog_count(), 250);
    ASSERT_EQ(pv::alog_cursor(), 0);
    EXPECT_EQ(Alarm_log_newest(), 249);
    EXPECT_EQ(pv::alog_config_index(249), 248);

    // The 251st trip overwrites entry 0; entry 1 still holds slot 0.
    Alarm_slot_event_apply(300, 10, ALARM_CLASS_PRESSURE, 1);
    Flush();
    EXPECT_EQ(pv::alog_config_index(0), 300);
    EXPECT_EQ(pv::alog_count(), 250);
    EXPECT_EQ(pv::alog_cursor(), 1);
    EXPECT_EQ(pv::acfg_in_log(0), ALARM_IN_LOG_ACTIVE);
    // The 252nd overwrites entry 1, the last one of slot 0: its mark goes.
    Alarm_slot_event_apply(301, 10, ALARM_CLASS_PRESSURE, 1);
    Flush();
    EXPECT_EQ(pv::acfg_in_log(0), ALARM_IN_LOG_NONE);
    EXPECT_EQ(pv::acfg_in_log(300), ALARM_IN_LOG_ACTIVE);
    EXPECT_EQ(pv::acfg_in_log(1), ALARM_IN_LOG_ACTIVE);
}

TEST_F(AlarmLog, PostedAlarmsKeepTheirStatusAndAClearOfEveryInstanceClosesThemAll)
{
    // I/O communication errors of (node type, node): level 3, action 2.
    for (int32_t n : {1, 2, 5}) {
        Alarm_parm_put(alms_io_comm_error, 1, n, 0, ALARM_LEVEL_SEVERE);
        Alarm_parm_put(alms_io_comm_fail_action, 1, n, 0, 2);
        Alarm_post_event(ALARM_DEF_IO_COMM_ERROR, 1, n, 0, 1);
    }
    Flush();
    ASSERT_EQ(pv::alog_count(), 3);
    EXPECT_EQ(pv::alog_config_index(0), ALARM_CONFIG_NONE);
    EXPECT_EQ(Alarm_log_class(0), ALARM_CLASS_SYSTEM);
    EXPECT_EQ(pv::alog_trip_value(0), 1);
    EXPECT_EQ(pv::alog_action(0), 2);
    EXPECT_EQ(pv::alms_io_comm_error_stat(BDPT_KIND_OI, 4), 1);
    // A second trip of an active instance is ignored.
    Alarm_event_apply(ALARM_DEF_IO_COMM_ERROR, 1, 2, 0, 1);
    EXPECT_EQ(pv::alog_count(), 3);

    Alarm_post_event(ALARM_DEF_IO_COMM_ERROR, 0, 0, 0, 255);
    Flush();
    for (int32_t e = 0; e < 3; ++e) {
        EXPECT_EQ(pv::alog_status(e), 0) << e;
        EXPECT_EQ(pv::alog_acknowledge(e), ALARM_ACK_BY_CLEAR) << e;
    }
    for (int32_t n : {1, 2, 5})
        EXPECT_EQ(pv::alms_io_comm_error_stat(BDPT_KIND_OI, n - 1), 2) << n;
    // A clear of an instance with no entry sets its status to 0.
    pv::raw::alms_io_comm_error_stat(BDPT_KIND_OI, 7) = 2;
    Alarm_event_apply(ALARM_DEF_IO_COMM_ERROR, 1, 8, 0, 0);
    EXPECT_EQ(pv::alms_io_comm_error_stat(BDPT_KIND_OI, 7), 0);

    // A posted alarm of a class kept in the log; one of another class stores class 2.
    Alarm_parm_put(almr_mlc_no_float, 3, 0, 0, 2);
    Alarm_event_apply(ALARM_DEF_MLC_NO_FLOAT, 3, 0, 0, 1);
    EXPECT_EQ(Alarm_log_class(Alarm_log_newest()), ALARM_CLASS_SUCTION);
    Alarm_parm_put(alma_def_exceed, 4, 0, 0, 2);
    Alarm_event_apply(ALARM_DEF_59X_DEFROST_EXCEEDED, 4, 0, 0, 1);
    EXPECT_EQ(Alarm_log_class(Alarm_log_newest()), ALARM_CLASS_POSTED);
    EXPECT_EQ(pv::alma_def_exceed_stat(3), 1);
}

TEST_F(AlarmLog, NodePowerAndHardwareFailuresAreLoggedCleared)
{
    for (ALARM_DEF_NUM def : {ALARM_DEF_CC_POWER_FAIL, ALARM_DEF_CC_HARDWARE_FAIL}) {
        const ALARM_DEF* d = Alarm_def(def);
        Alarm_parm_put(d->slot_parm, 3, 0, 0, ALARM_LEVEL_NORMAL);
        Alarm_post_event(def, 3, 0, 0, 1);
        Flush();
        const int32_t e = Alarm_test_entry(def, 3, 0, 0);
        ASSERT_GE(e, 0) << def;
        EXPECT_EQ(pv::alog_status(e), 0);
        EXPECT_NE(pv::alog_secs_cleared(e), 0);
        int32_t status = -1;
        ASSERT_TRUE(Alarm_parm_get(d->status_parm, 3, 0, 0, &status));
        EXPECT_EQ(status, 2);
    }
}

TEST_F(AlarmLog, WhileSuspendedTripsAreDroppedButClearsStillReachTheLog)
{
    Slot(12);
    ASSERT_EQ(Check(1, 25.0), 1);
    pv::acfg_suspend() = 1;
    pv::acfg_suspend_timer() = 10;
    Slot(13, 2);
    EXPECT_EQ(Check(2, 25.0), 1);
    EXPECT_EQ(pv::alog_count(), 1);
    pv::alms_modem_fail() = 2;
    Alarm_post_event(ALARM_DEF_SEND_FAILED, 0, 0, 0, 1);
    Flush();
    EXPECT_EQ(pv::alog_count(), 1);
    EXPECT_EQ(Check(1, 10.0), 0);
    EXPECT_EQ(pv::alog_status(0), 0);
    // Slot delays stand still while suspended.
    Slot(14, 3);
    pv::raw::acfg_time_count(14) = 5;
    Check(3, 25.0);
    ASSERT_EQ(pv::acfg_trip_timer(14), 5);
    Alarm_tick_1s();
    EXPECT_EQ(pv::acfg_trip_timer(14), 5);
}

TEST_F(AlarmLog, NotificationsKeepTheNetworkListInStep)
{
    Qz_install_phrases();
    Slot(12);
    ASSERT_EQ(Check(1, 25.0), 1);
    // The controller keeps the network list: its own notification arrives as a 125-byte record.
    ASSERT_EQ(pv::alog_network_count(), 1);
    const uint8_t* rec = &pv::alog_network_data(0, 0);
    EXPECT_EQ(rec[ANR_UNIT], 0);
    EXPECT_EQ(rec[ANR_DEF], Alarm_def_number(ALARM_DEF_HI_SUCTION_PSI));
    EXPECT_EQ(rec[ANR_DEF + 1], 0);
    EXPECT_EQ(rec[ANR_STATE], ANR_ACTIVE);
    EXPECT_EQ(rec[ANR_INDEXES], 1);
    uint32_t trip = 0;
    for (int i = 0; i < 4; ++i)
        trip |= static_cast<uint32_t>(rec[ANR_TRIP_TIME + i]) << (8 * i);
    EXPECT_EQ(trip, static_cast<uint32_t>(pv::alog_secs_tripped(0)));
    EXPECT_STREQ(reinterpret_cast<const char*>(rec + ANR_NAME), " High Pressur Unit:0");
    // The source line: name, object and address columns.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(rec + ANR_SOURCE)), 40u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec + ANR_SOURCE)).substr(0, 18), "High Pressure     ");
    EXPECT_EQ(pv::alog_alarm_warning(), 1);

    // Acknowledged: the 9-byte form updates the state; cleared: the 7-byte form.
    ASSERT_EQ(Gl_putval(0x0203, alog_acknowledge, 1), 0);
    Flush();
    EXPECT_EQ(pv::alog_network_data(0, ANR_STATE), ANR_ACTIVE | ANR_ACKNOWLEDGED);
    EXPECT_EQ(pv::alog_alarm_warning(), 0);   // nothing active and unacknowledged in the list
    EXPECT_EQ(Check(1, 10.0), 0);
    EXPECT_EQ(pv::alog_network_data(0, ANR_STATE), ANR_ACKNOWLEDGED | ANR_CLEARED);
    EXPECT_EQ(pv::alog_network_count(), 1);
}

TEST_F(AlarmLog, RemoteAcknowledgementRunsTheChangeAction)
{
    Slot(12);
    ASSERT_EQ(Check(1, 25.0), 1);
    Advance(5000);
    const int32_t now = static_cast<int32_t>(Time_to_seconds());
    // Definition (low byte first), indexes, acknowledging user (high byte first).
    Send_data(ALARM_CODE_REMOTE_ACK, 0x0300, {Alarm_def_number(ALARM_DEF_HI_SUCTION_PSI), 0, 1, 0, 0, 0x02, 0x05});
    EXPECT_EQ(pv::alog_acknowledge(0), 0x0205);
    EXPECT_EQ(pv::alog_secs_acked(0), now);
    // Of the wrong length: ignored.
    Send_data(ALARM_CODE_REMOTE_ACK, 0x0300, {Alarm_def_number(ALARM_DEF_HI_SUCTION_PSI), 0, 1, 0, 0, 0x03});
    EXPECT_EQ(pv::alog_acknowledge(0), 0x0205);
    // 65535 is refused after its time stamp.
    EXPECT_EQ(Db_putval(65535, alog_acknowledge, 1), DB_VAL);
    EXPECT_EQ(pv::alog_acknowledge(0), 0x0205);
}

TEST_F(AlarmLog, BadMessagesAreReleasedWithoutEffect)
{
    Slot(12);
    struct Case {
        const char* what;
        uint16_t length;
        uint8_t cmdret;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"length 7", 7, 2, {17, 1, 0, 12, 0, 200}},
        {"length 0", 0, 2, {}},
        {"read, not write", 6, 1, {17, 1, 0, 12, 0, 200}},
        {"slot 500", 6, 2, {17, 1, 0x01, 0xF4, 0, 200}},
        {"slot 65535", 6, 2, {17, 1, 0xFF, 0xFF, 0, 200}},
        {"state 7", 6, 2, {17, 7, 0, 12, 0, 200}},
        {"definition 250", 6, 2, {12, 1, 250, 1, 0, 0}},
        {"reserved row", 6, 2, {12, 1, 197, 1, 0, 0}},
        {"event state 9", 6, 2, {12, 9, Alarm_def_number(ALARM_DEF_TEST), 1, 0, 0}},
    };
    for (const Case& c : cases) {
        Send_alarm(c.length, c.cmdret, c.payload);
        EXPECT_EQ(pv::alog_count(), 0) << c.what;
        EXPECT_EQ(os_buffers_out, 0) << c.what;
    }
    // Unknown data messages and kinds are released as well.
    Send_data(999, 0, {1, 2, 3});
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    m->kind = 9;
    ajsend(ALRM_ID, 3, &m);
    Flush();
    EXPECT_EQ(pv::alog_count(), 0);
    // A good one after them is logged.
    Send_alarm(6, 2, {17, 1, 0, 12, 0, 250});
    EXPECT_EQ(pv::alog_count(), 1);
}

TEST_F(AlarmLog, CountdownsAreWrittenDirectlyNotQueuedForOtherUnits)
{
    static int32_t queued_timer_puts;
    queued_timer_puts = 0;
    static int32_t timer_row;
    timer_row = Db_parm_index(acfg_trip_timer);
    Db_set_global_put_sink([](const void*, int32_t def_index, int32_t, uint16_t, uint16_t, uint16_t, uint16_t) {
        if (def_index == timer_row)
            ++queued_timer_puts;
    });
    for (int32_t s = 0; s < 20; ++s) {
        Alarm_test_slot({.slot = s, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = 1, .i2 = 0, .i3 = 0, .level = 2,
                         .setpoint = 200, .delay_seconds = 100});
        Alarm_slot_trip(s, 250);
    }
    const int32_t at_start = queued_timer_puts;
    EXPECT_EQ(at_start, 20);   // each delay starts with one global put
    pv::alma_override_timer(4) = 2;
    pv::alma_override_timer(7) = 100;
    pv::alma_override_timer(9) = 0;
    pv::comm_phone_dial_delay(6) = 3;
    // The running timers: the one-second timer of the task counts them.
    Advance(2000 + 29 * 1000);   // 30 ticks
    for (int32_t s = 0; s < 20; ++s)
        EXPECT_EQ(pv::acfg_trip_timer(s), 70) << s;
    EXPECT_EQ(queued_timer_puts, at_start);
    EXPECT_EQ(pv::alma_override_timer(4), ALARM_TIMER_IDLE);
    EXPECT_EQ(pv::alma_override_timer(5), ALARM_TIMER_IDLE);
    EXPECT_EQ(pv::alma_override_timer(7), 70);
    EXPECT_EQ(pv::alma_override_timer(9), ALARM_TIMER_IDLE);
    EXPECT_EQ(pv::comm_phone_dial_delay(6), 65535);
    Db_set_global_put_sink(nullptr);
}

TEST_F(AlarmLog, ResetOfTheLogGroupForgetsEntriesAndMarks)
{
    Slot(12);
    ASSERT_EQ(Check(1, 25.0), 1);
    Alarm_parm_put(alms_modem_fail, 0, 0, 0, 2);
    Alarm_event_apply(ALARM_DEF_SEND_FAILED, 0, 0, 0, 1);
    Flush();
    ASSERT_EQ(pv::alms_modem_fail_stat(), 1);
    Alarm_reset_group(1);
    EXPECT_EQ(pv::alog_count(), 0);
    EXPECT_EQ(pv::alog_cursor(), 0);
    EXPECT_EQ(pv::acfg_in_log(12), ALARM_IN_LOG_NONE);
    EXPECT_EQ(pv::acfg_trip_timer(12), ALARM_TIMER_IDLE);
    EXPECT_EQ(pv::alms_modem_fail_stat(), 0);
    EXPECT_EQ(pv::alog_network_count(), 2);   // the network list is group 2
    Alarm_reset_group(2);
    EXPECT_EQ(pv::alog_network_count(), 0);
    // The slot trips into a new log.
    ASSERT_EQ(Check(1, 25.0), 1);
    EXPECT_EQ(pv::alog_count(), 1);
}

TEST_F(AlarmLog, TestAlarmByIntervalIsPostedAndCleared)
{
    // The interval test is raised with the unit's address as its first index; its clear must
    // name the same instance on every unit, or the entry stays active and every interval adds
    // another one.
    for (const int32_t unit : {0, 1, 5, 9}) {
        SCOPED_TRACE(unit);
        Alarm_reset_group(1);
        this_81_addr = unit;
        pv::alms_test_alarm() = 2;
        pv::alms_test_alarm_stat() = 0;
        pv::acfg_test_select_rate() = 2;
        pv::acfg_test_time_unit() = 0;
        pv::acfg_test_time_count() = 5;
        pv::acfg_test_timer() = 3;
        for (int interval = 1; interval <= 3; ++interval) {
            SCOPED_TRACE(interval);
            for (int i = 0; i < (interval == 1 ? 3 : 5); ++i)
                Alarm_tick_1s();
            Flush();
            ASSERT_EQ(pv::alog_count(), interval);
            const int32_t e = Alarm_log_newest();
            EXPECT_EQ(pv::alog_lookup(e), ALARM_DEF_TEST);
            EXPECT_EQ(pv::alog_arg1(e), unit);
            EXPECT_EQ(pv::acfg_test_timer(), 5);
            EXPECT_EQ(pv::alms_test_alarm_stat(), 1);
            // Seconds as the unit: the second three-second call clears it.
            Alarm_tick_3s();
            Flush();
            EXPECT_EQ(pv::alog_status(e), 1);
            Alarm_tick_3s();
            Flush();
            EXPECT_EQ(pv::alog_status(e), 0);
            EXPECT_EQ(pv::alms_test_alarm_stat(), 2);
            EXPECT_EQ(Alarm_log_find_active(ALARM_DEF_TEST, unit, 0, 0), 0);
        }
    }
    this_81_addr = 0;
}

TEST_F(AlarmLog, ANotificationWaitsForABufferAWhileThenIsDroppedAndCounted)
{
    Slot(12);
    pv::raw::acfg_enable(12) = ALARM_LEVEL_LOG_ONLY;
    os_buffer_limit = os_buffers_out;
    const uint32_t start = Host_tick_ms();
    Alarm_slot_event_apply(12, 250, ALARM_CLASS_PRESSURE, 1);
    EXPECT_EQ(alarm_msgs_dropped, 1u);
    EXPECT_GE(Host_tick_ms() - start, static_cast<uint32_t>(ALARM_BUFFER_TRIES * 500 - 500));
    os_buffer_limit = OS_BUFFER_BLOCKS;
    // The entry itself is written.
    EXPECT_EQ(pv::alog_count(), 1);
    EXPECT_EQ(pv::alog_status(0), 1);
}
