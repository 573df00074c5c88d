// Change actions of the alarm configuration, and the change-action contract they lean on: an
// action runs inside the put, nested puts run their own actions depth first, a refusal leaves the
// value as it was and is not queued for the other units.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "db/changes/chg_alarm.h"
#include "db/dbget.h"
#include "db/dbphrase.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "kernel/kvars.h"
#include "tests/support/db_fixture.h"

namespace {

struct QUEUED {
    int32_t row;
    uint16_t i1;
};
std::vector<QUEUED> queued;

void Sink(const void*, int32_t def_index, int32_t, uint16_t i1, uint16_t, uint16_t, uint16_t)
{
    queued.push_back(QUEUED{def_index, i1});
}

bool Queued(int32_t pnum)
{
    for (const QUEUED& q : queued)
        if (q.row == Db_parm_index(pnum))
            return true;
    return false;
}

std::vector<int32_t> acknowledged;

class ChgAlarm : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        queued.clear();
        acknowledged.clear();
        Db_set_global_put_sink(Sink);
        Chg_alarm_install([](int32_t entry) { acknowledged.push_back(entry); });
    }
    void TearDown() override
    {
        Db_set_global_put_sink(nullptr);
        Chg_alarm_install(nullptr);
        QzDbTest::TearDown();
    }
};

}  // namespace

TEST_F(ChgAlarm, StatedLimitsRefuseBadValuesAndAcceptDefaults)
{
    struct Case {
        int32_t pnum;
        int32_t value;
        int32_t status;
    } cases[] = {
        {acfg_enable, 7, DB_VAL},       {acfg_enable, 255, DB_AOK},   {acfg_enable, 4, DB_AOK},
        {acfg_action, 0, DB_VAL},       {acfg_action, 9, DB_VAL},     {acfg_action, 8, DB_AOK},
        {acfg_time_unit, 3, DB_VAL},    {acfg_cycles, 100, DB_VAL},   {acfg_in_log, 3, DB_VAL},
        {acfg_action_dly, 1000, DB_VAL}, {acfg_action_dur, 100, DB_VAL}, {acfg_action_dur, 99, DB_AOK},
        {acfg_rly_817_addr, 11, DB_VAL}, {acfg_rly_817_addr, 10, DB_AOK},
        {acfg_action_repeat_dly, 0, DB_VAL}, {acfg_severe_repeat_dly, 2881, DB_VAL},
        {acfg_xmlrcv_retry_dly, 301, DB_VAL}, {almr_post_clean_delay, 4, DB_VAL},
        {almr_defrost_delay, 241, DB_VAL},
    };
    for (const Case& c : cases) {
        const int32_t dims = parm_def[Db_parm_index(c.pnum)].num_dims;
        const int32_t st = dims == 0 ? Db_putval(c.value, c.pnum) : Db_putval(c.value, c.pnum, 1, 1);
        EXPECT_EQ(st, c.status) << Db_parm_name(Db_parm_index(c.pnum)) << " " << c.value;
    }
    // Slots start free and idle.
    EXPECT_EQ(pv::acfg_enable(5), 255);
    EXPECT_EQ(pv::acfg_trip_timer(499), 1000000);
    EXPECT_EQ(pv::acfg_action(7), 1);
    EXPECT_EQ(pv::acfg_time_unit(7), 1);
    EXPECT_EQ(pv::acfg_sched_days(7), 127);
    EXPECT_EQ(pv::almr_comp_fail(0, 0), 0xFFFF);
}

TEST_F(ChgAlarm, ARefusedWriteKeepsItsValueAndIsNotQueued)
{
    pv::acfg_test_time_unit() = 0;
    pv::acfg_test_time_count() = 10;
    EXPECT_EQ(Gl_putval(3, acfg_test_time_count), DB_VAL);
    EXPECT_EQ(pv::acfg_test_time_count(), 10);
    EXPECT_FALSE(Queued(acfg_test_time_count));
    EXPECT_EQ(Gl_putval(7, acfg_test_time_count), DB_AOK);
    EXPECT_TRUE(Queued(acfg_test_time_count));
    EXPECT_EQ(pv::acfg_test_timer(), 7);
    // In minutes a count of 3 is fine.
    pv::acfg_test_time_unit() = 1;
    EXPECT_EQ(Db_putval(3, acfg_test_time_count), DB_AOK);
    EXPECT_EQ(pv::acfg_test_timer(), 180);
}

TEST_F(ChgAlarm, NestedActionsRunDepthFirst)
{
    // The unit's action raises the count through a put whose own action sets the timer; then
    // the unit's action sets the timer from the raised count.  The write trace of the three rows
    // shows each put when it is complete, its action included: a nested put and its own action
    // finish before the action that made the put goes on.
    for (int32_t pnum : {acfg_test_time_unit, acfg_test_time_count, acfg_test_timer})
        pv::raw::syst_param_monitor_level(Db_parm_index(pnum)) = 1;
    Set_db_error_report_level(100);
    pv::acfg_test_time_unit() = 1;
    pv::acfg_test_time_count() = 3;
    Console();
    EXPECT_EQ(Db_putval(0, acfg_test_time_unit), DB_AOK);
    std::vector<std::string> order;
    std::istringstream lines(Console());
    for (std::string line; std::getline(lines, line);)
        order.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(order, (std::vector<std::string>{"acfg_test_timer", "acfg_test_time_count", "acfg_test_timer",
                                               "acfg_test_time_unit"}));
    EXPECT_EQ(pv::acfg_test_time_count(), 5);
    EXPECT_EQ(pv::acfg_test_timer(), 5);
    EXPECT_EQ(Db_putval(2, acfg_test_time_unit), DB_AOK);
    EXPECT_EQ(pv::acfg_test_timer(), 5 * 3600);
    // The rate: by interval starts the timer, any other rate stops it.
    EXPECT_EQ(Db_putval(2, acfg_test_select_rate), DB_AOK);
    EXPECT_EQ(pv::acfg_test_timer(), 5 * 3600);
    EXPECT_EQ(Db_putval(1, acfg_test_select_rate), DB_AOK);
    EXPECT_EQ(pv::acfg_test_timer(), CHG_TIMER_STOPPED);
    pv::acfg_test_sched_lastday() = 3;
    EXPECT_EQ(Db_putval(830, acfg_test_sched_time), DB_AOK);
    EXPECT_EQ(pv::acfg_test_sched_lastday(), 255);
}

TEST_F(ChgAlarm, SuspensionTimerInMinutes)
{
    pv::acfg_suspend_time_unit() = 1;
    pv::acfg_suspend_time_count() = 3;
    EXPECT_EQ(Db_putval(1, acfg_suspend), DB_AOK);
    EXPECT_EQ(pv::acfg_suspend_timer(), 3);
    EXPECT_EQ(Db_putval(2, acfg_suspend_time_unit), DB_AOK);
    EXPECT_EQ(pv::acfg_suspend_timer(), 180);
    EXPECT_EQ(Db_putval(4, acfg_suspend_time_count), DB_AOK);
    EXPECT_EQ(pv::acfg_suspend_timer(), 240);
    EXPECT_EQ(Db_putval(0, acfg_suspend), DB_AOK);
    EXPECT_EQ(pv::acfg_suspend_timer(), CHG_TIMER_STOPPED);
    EXPECT_EQ(Db_putval(5, acfg_suspend_time_count), DB_AOK);   // not suspended: no timer
    EXPECT_EQ(pv::acfg_suspend_timer(), CHG_TIMER_STOPPED);
}

TEST_F(ChgAlarm, NewSettingsOfASlotRestartItsDelay)
{
    pv::acfg_trip_timer(4) = 25;
    EXPECT_EQ(Db_putfval(20.0, acfg_setpoint, 5), DB_AOK);
    EXPECT_EQ(pv::acfg_trip_timer(4), 1000000);
    pv::acfg_trip_timer(4) = 25;
    EXPECT_EQ(Db_putfval(20.0, acfg_setpoint, 5), DB_AOK);   // unchanged: no effect
    EXPECT_EQ(pv::acfg_trip_timer(4), 25);
    EXPECT_EQ(Db_putval(9, acfg_time_count, 5), DB_AOK);
    EXPECT_EQ(pv::acfg_trip_timer(4), 1000000);
}

TEST_F(ChgAlarm, RooftopAlarmSettingsFollowIntoTheNodeImage)
{
    pv::list_class() = LIST_CLASS_ROOFTOP;
    pv::list_dim1() = 3;
    pv::raw::ptr::acfg_lookup()[9] = 95;   // a rooftop high-humidity alarm: bit 1 of the hi/lo mask
    EXPECT_EQ(Db_putval(2, acfg_enable, 10), DB_AOK);
    EXPECT_EQ(pv::rtc_init_alrm_enab_hi_lo(2), 1 << 1);
    EXPECT_EQ(Db_putfval(55.5, acfg_setpoint, 10), DB_AOK);
    EXPECT_EQ(pv::rtc_init_alrm_setpoint(2, 9), 555);
    EXPECT_EQ(Db_putval(12, acfg_time_count, 10), DB_AOK);
    EXPECT_EQ(pv::rtc_init_alrm_time(2, 9), 12);
    EXPECT_EQ(Gl_putval(5, acfg_enable, 10), DB_AOK);   // delete
    EXPECT_EQ(pv::rtc_init_alrm_enab_hi_lo(2), 0);
    int32_t cmd[DB_GLOBAL_CMD_WORDS];
    std::memcpy(cmd, pv::ptr::dbsy_global_command(), sizeof cmd);
    EXPECT_EQ(cmd[0], -DB_CMD_ALARM);   // the command ran on this unit
    EXPECT_EQ(cmd[1], DB_ALARM_GROUP_LOG);
    // Another list leaves the image alone.
    pv::list_class() = 3;
    EXPECT_EQ(Db_putval(2, acfg_enable, 10), DB_AOK);
    EXPECT_EQ(pv::rtc_init_alrm_enab_hi_lo(2), 0);
}

TEST_F(ChgAlarm, RoutingTheFirstActionSetsUpTheOutputAndTheLastReleasesIt)
{
    // Output 14 is phone channel 2.
    EXPECT_EQ(Db_putval(1, acfg_action_sel, 14, 3), DB_AOK);
    EXPECT_STREQ(pv::acfg_action_use(13), "Phone 2");
    EXPECT_STREQ(pv::comm_phone_name(1), "Phone 2");
    EXPECT_EQ(pv::acfg_action_stop(13), 2);
    EXPECT_EQ(pv::acfg_action_dur(13), 99);
    // A second action changes nothing.
    Db_puts("Office", comm_phone_name, 2);
    pv::acfg_action_stop(13) = 1;
    EXPECT_EQ(Db_putval(2, acfg_action_sel, 14, 5), DB_AOK);
    EXPECT_EQ(pv::acfg_action_stop(13), 1);
    // Removing both clears the output's settings.
    pv::comm_phone_dial_cleared(1) = 1;
    pv::acfg_action_dly(13) = 7;
    EXPECT_EQ(Db_putval(0, acfg_action_sel, 14, 3), DB_AOK);
    EXPECT_STREQ(pv::acfg_action_use(13), "Phone 2");
    EXPECT_EQ(Db_putval(0, acfg_action_sel, 14, 5), DB_AOK);
    EXPECT_STREQ(pv::acfg_action_use(13), "");
    EXPECT_EQ(pv::acfg_action_dly(13), 0);
    EXPECT_EQ(pv::acfg_action_stop(13), 0);
    EXPECT_EQ(pv::comm_phone_dial_cleared(1), 0);
    EXPECT_STREQ(pv::comm_phone_name(1), "Office");

    // A relay: its board point is allocated on this unit, which becomes its owner; the last
    // routing frees it again.
    EXPECT_EQ(Db_putval(1, acfg_action_sel, 2, 1), DB_AOK);
    const int32_t point = pv::glob_alarm_relay(1);
    EXPECT_GT(point, 0);
    EXPECT_EQ(pv::acfg_rly_817_addr(1), this_81_addr);
    EXPECT_EQ(Db_putval(0, acfg_action_sel, 2, 1), DB_AOK);
    EXPECT_EQ(pv::glob_alarm_relay(1), 0);
    EXPECT_EQ(pv::acfg_rly_817_addr(1), 10);
}

// A phone or network output's name is a phrase with its number put in; a phrase a text-update
// file turned into something else (here a text conversion) is never used as the format.
TEST_F(ChgAlarm, OutputNamesNeverUseAChangedPhraseAsAFormat)
{
    static const DB_TEXT_SERVICES hostile{
        [](uint32_t, int32_t) { return "Phone %s%s%s"; },
        [](uint32_t, int32_t) { return 0u; },
        [](const char*) { return 1u; },
    };
    Db_set_text_services(&hostile);
    EXPECT_EQ(Db_putval(1, acfg_action_sel, 14, 3), DB_AOK);    // phone channel 2
    EXPECT_EQ(Db_putval(1, acfg_action_sel, 17, 3), DB_AOK);    // network output 2
    Db_set_text_services(nullptr);
    EXPECT_STREQ(pv::acfg_action_use(13), "2");
    EXPECT_STREQ(pv::acfg_action_use(16), "2");
}

TEST_F(ChgAlarm, AcknowledgingAnEntry)
{
    const int32_t before = static_cast<int32_t>(pv::alog_secs_acked(6));
    EXPECT_EQ(Db_putval(0x0201, alog_acknowledge, 7), DB_AOK);
    ASSERT_EQ(acknowledged.size(), 1u);
    EXPECT_EQ(acknowledged[0], 7);
    EXPECT_NE(pv::alog_secs_acked(6), before);
    // Every write counts: the same value acknowledges again.
    EXPECT_EQ(Db_putval(0x0201, alog_acknowledge, 7), DB_AOK);
    EXPECT_EQ(acknowledged.size(), 2u);
    // 65535 is refused after the acknowledgement; on the front end nothing is acknowledged.
    EXPECT_EQ(Db_putval(65535, alog_acknowledge, 7), DB_VAL);
    EXPECT_EQ(pv::alog_acknowledge(6), 0x0201);
    unit_type = UNIT_TYPE_FRONT_END;
    EXPECT_EQ(Db_putval(0x0301, alog_acknowledge, 7), DB_AOK);
    EXPECT_EQ(acknowledged.size(), 3u);
    unit_type = UNIT_TYPE_CONTROLLER;
}

TEST_F(ChgAlarm, FewerChannelsSwitchTheirSchedulesOff)
{
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 3; ++r)
            pv::comm_phone_sched_type(c, r) = 1;
    pv::acfg_comm_num_phones() = 3;
    pv::acfg_comm_num_nets() = 4;
    pv::acfg_comm_use_printer() = 1;
    EXPECT_EQ(Db_putval(1, acfg_comm_num_phones), DB_AOK);
    EXPECT_EQ(Db_putval(2, acfg_comm_num_nets), DB_AOK);
    EXPECT_EQ(Db_putval(0, acfg_comm_use_printer), DB_AOK);
    const int expected[8] = {1, 0, 0, 1, 1, 0, 0, 0};
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(pv::comm_phone_sched_type(c, r), expected[c]) << c << " " << r;
}
