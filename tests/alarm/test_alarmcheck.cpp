// The alarm check: levels and their value forms, the delay, counting alarms, the two message
// forms byte for byte, posted events, dropped reports, and the repeat count of trips.
#include <array>
#include <limits>
#include <vector>

#include "alarm/alarmcheck.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

namespace {

// Alarm messages that reached ALRM, header and payload.
struct SEEN {
    MSG_BUF m;
};
std::vector<SEEN> seen;

// The messages sent so far, once the queued ones have reached ALRM.
std::vector<SEEN>& Sent()
{
    Run_all_pending_tasks();
    return seen;
}

void Capture(MSG_BUF* m)
{
    seen.push_back(SEEN{*m});
    Release_buffer(m, ALRM_ID);
}

class AlarmCheck : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Run_all_pending_tasks();
        seen.clear();
        Install_task(ALRM_ID, Capture);
    }

    // The high suction pressure alarm (definition 20, class 17, index SG) of suction group 1 on
    // slot 300.
    static void Suction_slot(int32_t level, int32_t setpoint, int32_t delay = 0, int32_t cycles = 0)
    {
        Alarm_test_slot({.slot = SLOT, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = 1, .i2 = 0, .i3 = 0, .level = level,
                         .setpoint = setpoint, .delay_seconds = delay, .cycles = cycles});
    }
    static constexpr int32_t SLOT = 300;
};

int16_t Tenths_of(const SEEN& s) { return static_cast<int16_t>(s.m.payload[4] << 8 | s.m.payload[5]); }

}  // namespace

TEST_F(AlarmCheck, LevelsCompareTheValueTheWayTheyAsk)
{
    enum FORM { DBL, INT, TENTHS };
    struct Case {
        int32_t level;
        FORM form;
        double value;
        int32_t setpoint;   // or the cycles of a counting level
        int32_t alarm;
        int32_t passed;     // tenths carried by the message
    } cases[] = {
        {2, DBL, 20.05, 200, 1, 201},   {2, DBL, 20.0, 200, 0, 0},     {4, DBL, 20.04, 200, 0, 0},
        {0, DBL, 20.1, 200, 1, 201},    {13, DBL, 20.1, 200, 1, 201},  {255, DBL, 20.1, 200, 1, 201},
        {1, DBL, -20.05, -200, 1, -201}, {3, DBL, -20.0, -200, 0, 0},  {5, DBL, 19.94, 200, 1, 199},
        {6, INT, 1, 0, 1, 10},          {9, INT, 7, 0, 1, 10},         {12, INT, 0, 0, 0, 0},
        {7, INT, 0, 0, 1, 0},           {10, INT, 3, 0, 0, 0},
        {8, INT, 3, 3, 0, 0},           {8, INT, 4, 3, 1, 40},         {11, INT, 9, 3, 1, 90},
        // The other entry points: an int at an analogue level is compared in tenths, a double at
        // a counting level as a whole number, tenths unchanged at analogue levels.
        {2, INT, 21, 200, 1, 210},      {2, INT, 20, 200, 0, 0},       {8, DBL, 3.6, 3, 1, 40},
        {6, DBL, 0.2, 0, 0, 0},         {2, TENTHS, 201, 200, 1, 201}, {8, TENTHS, 4, 3, 1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " value " << c.value);
        const bool counting = c.level == 8 || c.level == 11;
        Suction_slot(c.level, counting ? 0 : c.setpoint, 0, counting ? c.setpoint : 0);
        seen.clear();
        int32_t r = 0;
        if (c.form == DBL)
            r = Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, c.value);
        else if (c.form == INT)
            r = Alarm_check_int(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, static_cast<int32_t>(c.value));
        else
            r = Alarm_check_tenths(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, static_cast<uint16_t>(c.value));
        EXPECT_EQ(r, c.alarm);
        if (c.alarm) {
            ASSERT_EQ(Sent().size(), 1u);
            EXPECT_EQ(seen[0].m.payload[1], 1);
            EXPECT_EQ(Tenths_of(seen[0]), c.passed);
            EXPECT_EQ(pv::acfg_pend_start(SLOT), ALARM_PEND_TRIPPED);
        } else {
            EXPECT_TRUE(Sent().empty());   // a quiet slot sends nothing
            EXPECT_EQ(pv::acfg_trip_timer(SLOT), ALARM_TIMER_IDLE);
        }
    }
}

TEST_F(AlarmCheck, MessagesByteForByte)
{
    // Slot form: high suction pressure (number 402, class 17, raised by REFR) on slot 300.
    Suction_slot(1, -200);
    ASSERT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, -20.05), 1);
    ASSERT_EQ(Sent().size(), 1u);
    const MSG_BUF& m = seen[0].m;
    EXPECT_EQ(m.kind, MSG_ALARM);
    EXPECT_EQ(m.aux, 0);
    EXPECT_EQ(m.code, 402);
    EXPECT_EQ(m.source, REFR_ID);
    EXPECT_EQ(m.destination, ALRM_ID);
    EXPECT_EQ(m.tag, 'L');
    EXPECT_EQ(m.flags, 3);
    EXPECT_EQ(m.command, 2);
    EXPECT_EQ(m.length, 6);
    const std::array<uint8_t, 6> slot_form = {17, 1, 0x01, 0x2C, 0xFF, 0x37};   // slot 300, -201
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.payload[i], slot_form[i]) << i;

    // Event forms: the test alarm from SMON; the I/O network alarms from IOID; the host
    // communication alarm from R485 or ETHL.
    struct Case {
        ALARM_DEF_NUM def;
        uint16_t code;
        int32_t source;
    } cases[] = {{ALARM_DEF_TEST, 558, SMON_ID}, {ALARM_DEF_IO_NETWORK_FAIL, 551, IOID_ID},
                 {ALARM_DEF_SEND_FAILED, 555, ALRM_ID}, {ALARM_DEF_MLC_NO_FLOAT, 757, REFR_ID}};
    pv::alms_io_network_fail() = 2;
    pv::alms_modem_fail() = 2;
    pv::almr_mlc_no_float(0) = 2;
    for (const Case& c : cases) {
        seen.clear();
        Alarm_post_event(c.def, 1, 2, 3, 1);
        ASSERT_EQ(Sent().size(), 1u) << c.def;
        const MSG_BUF& e = seen[0].m;
        EXPECT_EQ(e.code, c.code);
        EXPECT_EQ(e.source, c.source);
        EXPECT_EQ(e.tag, 'M');
        EXPECT_EQ(e.length, 6);
        const uint8_t event_form[6] = {12, 1, static_cast<uint8_t>(Alarm_def_number(c.def)), 1, 2, 3};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(e.payload[i], event_form[i]) << c.def << " byte " << i;
    }
    pv::alms_host_comm_error() = 2;
    for (int32_t link : {1, 0}) {
        rs485_or_eth485 = link;
        seen.clear();
        Alarm_post_event(ALARM_DEF_HOST_COMM_ERROR, 4, 0, 0, 1);
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(seen[0].m.source, link ? R485_ID : ETHL_ID);
    }
}

TEST_F(AlarmCheck, DelayRunsOnTheAlarmTasksTicksAndAQuietCheckResetsIt)
{
    Suction_slot(2, 200, 30);
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(pv::acfg_trip_timer(SLOT), 30);
    EXPECT_EQ(static_cast<uint32_t>(pv::acfg_pend_start(SLOT)), Time_to_seconds());
    for (int t = 1; t < 30; ++t) {
        Alarm_tick_1s();
        EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
    }
    EXPECT_TRUE(Sent().empty());
    Alarm_tick_1s();   // the 30th second
    EXPECT_EQ(pv::acfg_trip_timer(SLOT), 0);
    EXPECT_EQ(pv::acfg_pend_start(SLOT), ALARM_PEND_TRIPPED);
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(seen[0].m.payload[1], 1);
    EXPECT_EQ(Tenths_of(seen[0]), 250);

    // Pending again: one quiet check sends the clear and idles the slot.
    Suction_slot(2, 200, 30);
    seen.clear();
    Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0);
    for (int t = 0; t < 10; ++t)
        Alarm_tick_1s();
    EXPECT_EQ(pv::acfg_trip_timer(SLOT), 20);
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 19.0), 0);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(seen[0].m.payload[1], 0);
    EXPECT_EQ(Tenths_of(seen[0]), 0);
    EXPECT_EQ(pv::acfg_trip_timer(SLOT), ALARM_TIMER_IDLE);
    EXPECT_EQ(pv::acfg_pend_start(SLOT), ALARM_PEND_NONE);
    // Idle and quiet: nothing more.
    seen.clear();
    Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 19.0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AlarmCheck, DelaysOfAMillionSecondsOrMoreStillCountDownAndTrip)
{
    // 278 hours is 1,000,800 s and 65,535 hours (the largest count) 235,926,000 s: a trip timer
    // started there would count down onto the idle mark, stop, and the next check would start
    // the delay again, so the alarm never trips.  The delay is held one second below the mark.
    for (const int32_t hours : {277, 278, 65535}) {
        SCOPED_TRACE(hours);
        Suction_slot(2, 200);
        pv::raw::acfg_time_unit(SLOT) = ALARM_UNIT_HOURS;
        pv::raw::acfg_time_count(SLOT) = static_cast<uint16_t>(hours);
        seen.clear();
        EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
        const int32_t expected = hours * 3600 < ALARM_TIMER_IDLE ? hours * 3600 : ALARM_TIMER_IDLE - 1;
        EXPECT_EQ(pv::acfg_trip_timer(SLOT), expected);
        // Counting down never lands on the idle mark: the delay runs to its end and trips.
        pv::acfg_trip_timer(SLOT) = 2;
        Alarm_tick_1s();
        EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
        EXPECT_TRUE(Sent().empty());
        Alarm_tick_1s();
        EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(seen[0].m.payload[1], 1);
    }
    // The first second of a 278-hour delay: still pending, well away from the mark.
    Suction_slot(2, 200);
    pv::raw::acfg_time_unit(SLOT) = ALARM_UNIT_HOURS;
    pv::raw::acfg_time_count(SLOT) = 278;
    Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0);
    for (int t = 0; t < 1000; ++t)
        Alarm_tick_1s();
    EXPECT_EQ(pv::acfg_trip_timer(SLOT), ALARM_TIMER_IDLE - 1 - 1000);
    EXPECT_NE(pv::acfg_pend_start(SLOT), ALARM_PEND_NONE);
}

TEST_F(AlarmCheck, AValueThatIsNotANumberIsNotCompared)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Low and high levels: an idle slot does not trip on NaN (it used to read as 0.0, below
    // every positive low limit).
    for (const int32_t level : {1, 2, 3, 4, 5, 0}) {
        SCOPED_TRACE(level);
        Suction_slot(level, 100);
        seen.clear();
        EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, nan), 0);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(pv::acfg_trip_timer(SLOT), ALARM_TIMER_IDLE);
        EXPECT_EQ(pv::acfg_pend_start(SLOT), ALARM_PEND_NONE);
    }
    // A running delay is neither restarted nor cleared, and an active alarm is not cleared.
    Suction_slot(2, 200, 30);
    Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0);
    Alarm_tick_1s();
    seen.clear();
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, nan), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(pv::acfg_trip_timer(SLOT), 29);
    Suction_slot(2, 200);
    ASSERT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
    pv::raw::acfg_in_log(SLOT) = ALARM_IN_LOG_ACTIVE;
    seen.clear();
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, -nan), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(pv::acfg_trip_timer(SLOT), ALARM_TIMER_ELAPSED);
    // A number again is compared as before.
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 19.0), 0);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(seen[0].m.payload[1], 0);
}

TEST_F(AlarmCheck, APostedAlarmIsNeverCheckedAgainstASlot)
{
    // The sensor failure of point 5 (definition 71) is a posted alarm: its level parameter holds
    // the action level 2, which is not slot 2.  Slot 2 belongs to a suction-pressure alarm whose
    // delay runs; checks of definition 71 either way leave it alone.
    Alarm_test_slot({.slot = 2, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = 1, .i2 = 0, .i3 = 0, .level = 2,
                     .setpoint = 200, .delay_seconds = 30});
    ASSERT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 25.0), 1);
    pv::raw::almm_anlg_sensor_fail(4) = ALARM_LEVEL_NORMAL;
    seen.clear();
    EXPECT_EQ(Alarm_check_int(ALARM_DEF_ANLG_SENSOR_FAIL, 5, 0, 0, 0), 0);
    EXPECT_EQ(Alarm_check_int(ALARM_DEF_ANLG_SENSOR_FAIL, 5, 0, 0, 1), 0);
    EXPECT_EQ(Alarm_check(ALARM_DEF_ANLG_SENSOR_FAIL, 5, 0, 0, 1.0), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(pv::acfg_trip_timer(2), 30);
    EXPECT_NE(pv::acfg_pend_start(2), ALARM_PEND_NONE);
}

TEST_F(AlarmCheck, CountingAlarmsTripWithoutDelay)
{
    // Compressor short cycling (mode 1) with a delay of 10 minutes and 3 cycles: counts 0 to 3
    // pass, 4 trips at once and carries 40.
    Alarm_test_slot({.slot = 7, .def = ALARM_DEF_COMP_SHORT_CYCLE, .i1 = 2, .i2 = 3, .i3 = 0, .level = 8,
                     .delay_seconds = 600, .cycles = 3});
    for (int32_t count = 0; count <= 3; ++count)
        EXPECT_EQ(Alarm_check_int(ALARM_DEF_COMP_SHORT_CYCLE, 2, 3, 0, count), 0) << count;
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Alarm_check_int(ALARM_DEF_COMP_SHORT_CYCLE, 2, 3, 0, 4), 1);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Tenths_of(seen[0]), 40);
    EXPECT_EQ(pv::acfg_trip_timer(7), 0);
}

TEST_F(AlarmCheck, NoCheckWithoutAnEnabledSlot)
{
    Suction_slot(2, 200);
    struct Case {
        const char* what;
        void (*prepare)();
        ALARM_DEF_NUM def;
        int32_t i1;
    } cases[] = {
        {"disabled", [] { pv::raw::acfg_enable(SLOT) = ALARM_LEVEL_DISABLED; }, ALARM_DEF_HI_SUCTION_PSI, 1},
        {"level 6", [] { pv::raw::acfg_enable(SLOT) = ALARM_LEVEL_OFF; }, ALARM_DEF_HI_SUCTION_PSI, 1},
        {"free slot", [] { pv::raw::acfg_enable(SLOT) = ALARM_LEVEL_FREE; }, ALARM_DEF_HI_SUCTION_PSI, 1},
        {"no slot", [] { pv::almr_hi_suction_psi(0) = ALARM_NO_SLOT; }, ALARM_DEF_HI_SUCTION_PSI, 1},
        {"slot 500", [] { pv::almr_hi_suction_psi(0) = 500; }, ALARM_DEF_HI_SUCTION_PSI, 1},
        {"index outside", [] {}, ALARM_DEF_HI_SUCTION_PSI, 6},
        {"reserved row", [] {}, Alarm_def_from_number(194), 1},
        {"definition 250", [] {}, Alarm_def_from_number(250), 1},
        {"front end", [] { unit_type = UNIT_TYPE_FRONT_END; }, ALARM_DEF_HI_SUCTION_PSI, 1},
    };
    for (const Case& c : cases) {
        Suction_slot(2, 200);
        unit_type = UNIT_TYPE_CONTROLLER;
        c.prepare();
        seen.clear();
        EXPECT_EQ(Alarm_check(c.def, c.i1, 0, 0, 99.0), 0) << c.what;
        EXPECT_TRUE(Sent().empty()) << c.what;
        EXPECT_EQ(pv::acfg_trip_timer(SLOT), ALARM_TIMER_IDLE) << c.what;
    }
    unit_type = UNIT_TYPE_CONTROLLER;
    // Every definition that is checked against a slot has no slot in a fresh database.
    Qz_db_plain_defaults();
    for (const ALARM_DEF_NUM def : Alarm_def_all()) {
        const ALARM_DEF* d = Alarm_def(def);
        if (!d || d->slot_parm == 0 || d->status_parm != 0 || d->mode == ALARM_MODE_DIGITAL)
            continue;
        int32_t slot = 0;
        ASSERT_TRUE(Alarm_parm_get(d->slot_parm, 1, 1, 1, &slot)) << def;
        EXPECT_EQ(slot, ALARM_NO_SLOT) << def;
    }
}

TEST_F(AlarmCheck, NoAlarmBufferDropsTheReportAndTheNextCheckRepeatsIt)
{
    Suction_slot(2, 200);
    os_buffer_limit = os_buffers_out;
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 30.0), 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(alarm_reports_dropped, 1u);
    EXPECT_EQ(pv::acfg_trip_timer(SLOT), 0);   // due: the next check reports again
    os_buffer_limit = OS_BUFFER_BLOCKS;
    EXPECT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0, 30.0), 1);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Tenths_of(seen[0]), 300);
    // Posted events are dropped the same way.
    os_buffer_limit = os_buffers_out;
    Alarm_post_event(ALARM_DEF_TEST, 0, 0, 0, 1);
    EXPECT_EQ(alarm_reports_dropped, 2u);
    os_buffer_limit = OS_BUFFER_BLOCKS;
}

TEST_F(AlarmCheck, PostedEventsFollowTheirLevelAndTheNetworkAlarm)
{
    struct Case {
        const char* what;
        void (*prepare)();
        ALARM_DEF_NUM def;
        int32_t state;
        bool sent;
    } cases[] = {
        {"disabled level drops", [] { pv::alms_modem_fail() = 0; }, ALARM_DEF_SEND_FAILED, 1, false},
        {"enabled level sends", [] { pv::alms_modem_fail() = 3; }, ALARM_DEF_SEND_FAILED, 1, true},
        {"clear of every instance ignores the level", [] { pv::alms_modem_fail() = 0; }, ALARM_DEF_SEND_FAILED,
         255, true},
        {"test alarm ignores the level", [] { pv::alms_test_alarm() = 0; }, ALARM_DEF_TEST, 1, true},
        {"state 2 is no state", [] { pv::alms_modem_fail() = 3; }, ALARM_DEF_SEND_FAILED, 2, false},
        {"covered by the network failure",
         [] { pv::raw::alms_io_comm_error(BDPT_KIND_OI, 0) = 2; pv::alms_io_network_fail_stat() = 1; }, ALARM_DEF_IO_COMM_ERROR, 1,
         false},
        {"clears pass the network failure",
         [] { pv::raw::alms_io_comm_error(BDPT_KIND_OI, 0) = 2; pv::alms_io_network_fail_stat() = 1; }, ALARM_DEF_IO_COMM_ERROR, 0,
         true},
        {"reserved row", [] {}, Alarm_def_from_number(196), 1, false},
    };
    for (const Case& c : cases) {
        Qz_db_plain_defaults();
        c.prepare();
        seen.clear();
        Alarm_post_event(c.def, 1, 1, 0, c.state);
        EXPECT_EQ(Sent().size(), c.sent ? 1u : 0u) << c.what;
    }
}

TEST_F(AlarmCheck, RepeatedCommunicationErrorsAreHeldBackWhileUncleared)
{
    pv::raw::alms_io_comm_error(BDPT_KIND_OI, 1) = 2;
    pv::raw::alms_io_comm_fail_action(BDPT_KIND_OI, 1) = 3;
    pv::acfg_disallow_multi_occur() = 1;
    Alarm_post_event(ALARM_DEF_IO_COMM_ERROR, 1, 2, 0, 1);
    EXPECT_EQ(Sent().size(), 1u);
    // The log holds an uncleared entry of it: the next trip is held back.
    pv::alog_count() = 1;
    pv::alog_cursor() = 1;
    pv::raw::alog_lookup(0) = ALARM_DEF_IO_COMM_ERROR;
    pv::raw::alog_arg1(0) = 1;
    pv::raw::alog_arg2(0) = 2;
    EXPECT_EQ(Alarm_log_has_uncleared(ALARM_DEF_IO_COMM_ERROR, 1, 2, 0), 1);
    Alarm_post_event(ALARM_DEF_IO_COMM_ERROR, 1, 2, 0, 1);
    EXPECT_EQ(Sent().size(), 1u);
    // Cleared by hand, or with the setting off, it goes out.
    pv::raw::alog_secs_man_cleared(0) = 12345;
    EXPECT_EQ(Alarm_log_has_uncleared(ALARM_DEF_IO_COMM_ERROR, 1, 2, 0), 0);
    Alarm_post_event(ALARM_DEF_IO_COMM_ERROR, 1, 2, 0, 1);
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(AlarmCheck, RepeatCountKeepsTripsInsideTheWindow)
{
    pv::raw::acfg_time_unit(4) = 1;     // minutes
    pv::raw::acfg_time_count(4) = 10;   // window of 600 s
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
    pv::raw::acfg_time_unit(0) = 0;     // seconds
    pv::raw::acfg_time_count(0) = 100;
    pv::raw::acfg_lookup(0) = ALARM_DEF_DIGI_CYCLES_RO;       // a ring of 9
    int32_t ring[ALARM_RING_MAX] = {};
    uint8_t pos = 8;
    ring[7] = 86350;               // 50 s before midnight
    pv::syst_current_day_sec() = 20;
    EXPECT_EQ(Alarm_repeat_count(0, 1, &pos, ring, ALARM_RING_MAX), 2);
    EXPECT_EQ(pos, 0);             // 8 wraps to 0 in a ring of 9
    EXPECT_EQ(ring[8], 20);
    // From position 0 the walk goes to the last element and stops after count - 1 entries.
    pv::raw::ptr::acfg_lookup()[0] = 0;
    int32_t big[ALARM_RING_MAX] = {};
    big[98] = 10;
    big[97] = 5;
    pos = 0;
    pv::syst_current_day_sec() = 50;
    EXPECT_EQ(Alarm_repeat_count(0, 2, &pos, big, ALARM_RING_MAX), 3);
    EXPECT_EQ(pos, 1);
}

TEST_F(AlarmCheck, ACheckAtAReadSlotDoesWhatTheCheckAtTheIndexesDoes)
{
    // The case temperature checks read the four slot parameters of a case and pass the slots on:
    // those parameters must be the definitions' own, at (group, circuit, case).
    const struct {
        ALARM_DEF_NUM def;
        int32_t pnum;
    } case_defs[] = {{ALARM_DEF_LO_CASE_TEMP, almr_lo_case_temp}, {ALARM_DEF_HI_CASE_TEMP, almr_hi_case_temp},
                     {ALARM_DEF_LO_CASE_DUAL, almr_lo_case_dual}, {ALARM_DEF_HI_CASE_DUAL, almr_hi_case_dual}};
    for (const auto& c : case_defs) {
        const ALARM_DEF* d = Alarm_def(c.def);
        ASSERT_NE(d, nullptr) << c.def;
        EXPECT_EQ(d->slot_parm, c.pnum) << c.def;
        EXPECT_EQ(d->status_parm, 0) << c.def;
    }

    // The same call both ways, from the same state: the same result, messages and slot state.
    struct OUTCOME {
        int32_t result, messages, timer, pend;
        std::vector<uint8_t> first;   // the first message's payload
    };
    struct Case {
        const char* what;
        void (*prepare)();
        ALARM_DEF_NUM def;
        double value;
        int32_t alarm;   // the result either way
    } cases[] = {
        {"trips", [] {}, ALARM_DEF_HI_SUCTION_PSI, 25.0, 1},
        {"quiet", [] {}, ALARM_DEF_HI_SUCTION_PSI, 15.0, 0},
        {"clears an active alarm", [] { pv::raw::acfg_in_log(SLOT) = ALARM_IN_LOG_ACTIVE; }, ALARM_DEF_HI_SUCTION_PSI, 15.0, 0},
        {"delay starts", [] { Suction_slot(2, 200, 30); }, ALARM_DEF_HI_SUCTION_PSI, 25.0, 1},
        {"counting level", [] { Suction_slot(8, 0, 0, 3); }, ALARM_DEF_HI_SUCTION_PSI, 3.6, 1},
        {"not a number", [] {}, ALARM_DEF_HI_SUCTION_PSI, std::numeric_limits<double>::quiet_NaN(), 0},
        {"disabled", [] { pv::raw::acfg_enable(SLOT) = ALARM_LEVEL_DISABLED; }, ALARM_DEF_HI_SUCTION_PSI, 25.0, 0},
        {"free slot", [] { pv::raw::acfg_enable(SLOT) = ALARM_LEVEL_FREE; }, ALARM_DEF_HI_SUCTION_PSI, 25.0, 0},
        {"no slot", [] { pv::almr_hi_suction_psi(0) = ALARM_NO_SLOT; }, ALARM_DEF_HI_SUCTION_PSI, 25.0, 0},
        {"slot 500", [] { pv::almr_hi_suction_psi(0) = 500; }, ALARM_DEF_HI_SUCTION_PSI, 25.0, 0},
        {"front end", [] { unit_type = UNIT_TYPE_FRONT_END; }, ALARM_DEF_HI_SUCTION_PSI, 25.0, 0},
        {"posted alarm", [] {}, ALARM_DEF_ANLG_SENSOR_FAIL, 25.0, 0},
        {"definition outside", [] {}, Alarm_def_from_number(ALARM_DEF_COUNT), 25.0, 0},
    };
    for (const Case& c : cases) {
        OUTCOME out[2];
        for (int way = 0; way < 2; ++way) {
            Suction_slot(2, 200);
            pv::raw::acfg_in_log(SLOT) = ALARM_IN_LOG_NONE;
            unit_type = UNIT_TYPE_CONTROLLER;
            c.prepare();
            seen.clear();
            OUTCOME& o = out[way];
            o.result = way == 0 ? Alarm_check(c.def, 1, 0, 0, c.value)
                                : Alarm_check_at_slot(c.def, pv::almr_hi_suction_psi(0), c.value);
            o.messages = static_cast<int32_t>(Sent().size());
            o.timer = pv::acfg_trip_timer(SLOT);
            o.pend = pv::acfg_pend_start(SLOT);
            if (!seen.empty())
                o.first.assign(seen[0].m.payload, seen[0].m.payload + ALARM_MSG_LENGTH);
        }
        unit_type = UNIT_TYPE_CONTROLLER;
        SCOPED_TRACE(c.what);
        EXPECT_EQ(out[0].result, c.alarm);
        EXPECT_EQ(out[1].result, out[0].result);
        EXPECT_EQ(out[1].messages, out[0].messages);
        EXPECT_EQ(out[1].timer, out[0].timer);
        EXPECT_EQ(out[1].pend, out[0].pend);
        EXPECT_EQ(out[1].first, out[0].first);
    }
}
