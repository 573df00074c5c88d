// The alarm commands of the database command channel, run by the channel with the alarm services
// installed: a group reset empties the log, an entry cleared by hand is stamped with the account,
// and the delete level of a slot resets the log.
#include <cstring>
#include <string>

#include "alarm/alarmlog.h"
#include "db/changes/chg_services.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "tests/alarm/alarm_test.h"
#include "tests/support/db_fixture.h"

namespace {
class AlarmCmd : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        unit_type = UNIT_TYPE_CONTROLLER;
        Task_system_init();
        Run_all_pending_tasks();
        Alarm_test_install();
        Alarm_test_start();
        Alarm_chg_services_install();
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        EXPECT_EQ(os_buffers_out, 0);
        QzDbTest::TearDown();
    }
    // Slot s watching the high suction pressure of suction group g, tripped.
    static void Trip(int32_t s, int32_t g)
    {
        Alarm_test_slot({.slot = s, .def = ALARM_DEF_HI_SUCTION_PSI, .i1 = g, .i2 = 0, .i3 = 0, .level = 2,
                         .setpoint = 200});
        ASSERT_EQ(Alarm_check(ALARM_DEF_HI_SUCTION_PSI, g, 0, 0, 25.0), 1);
        Run_all_pending_tasks();
    }
    static int32_t Stored_word(int w)
    {
        int32_t v;
        std::memcpy(&v, pv::dbsy_global_command() + 4 * w, sizeof v);
        return v;
    }
};
}  // namespace

TEST_F(AlarmCmd, AGroupResetCommandEmptiesTheLog)
{
    Trip(12, 1);
    Trip(13, 2);
    ASSERT_EQ(pv::alog_count(), 2);
    Alarm_cmd_reset_group(1);
    Run_all_pending_tasks();
    EXPECT_EQ(pv::alog_count(), 0);
    EXPECT_EQ(pv::acfg_in_log(12), ALARM_IN_LOG_NONE);
    EXPECT_EQ(Stored_word(0), -11);
    EXPECT_EQ(Stored_word(1), 1);
}

TEST_F(AlarmCmd, AnEntryClearedByHandIsStampedWithTheAccount)
{
    Trip(12, 1);
    Trip(13, 2);
    Trip(14, 3);
    const int32_t a = Alarm_test_entry(ALARM_DEF_HI_SUCTION_PSI, 1, 0, 0);
    const int32_t b = Alarm_test_entry(ALARM_DEF_HI_SUCTION_PSI, 2, 0, 0);
    const int32_t c = Alarm_test_entry(ALARM_DEF_HI_SUCTION_PSI, 3, 0, 0);
    Advance(5000);
    const int32_t now = static_cast<int32_t>(Time_to_seconds());
    Console();

    // A web request's account.
    pv::syst_xml_auth_acct_level() = 0x0203;
    Alarm_cmd_clear_entry(a);
    Run_all_pending_tasks();
    EXPECT_EQ(pv::alog_status(a), 0);
    EXPECT_EQ(pv::alog_secs_cleared(a), now);
    EXPECT_EQ(pv::alog_cleared_by(a), 0x0203);
    EXPECT_EQ(pv::acfg_in_log(12), ALARM_IN_LOG_CLEARED);
    EXPECT_EQ(pv::alog_status(b), 1);

    // The keypad: the newest connection that has an account.
    pv::syst_xml_auth_acct_level() = 0;
    pv::syst_auth_acct_level(0) = 0x0101;
    pv::syst_auth_acct_level(2) = 0x0105;
    Alarm_cmd_clear_entry(b);
    Run_all_pending_tasks();
    EXPECT_EQ(pv::alog_cleared_by(b), 0x0105);
    EXPECT_EQ(Console().find("Local clear alarm ERROR"), std::string::npos);

    // Nobody logged on: cleared all the same, by account 0, with the console line.
    for (int k = 0; k < 4; ++k)
        pv::syst_auth_acct_level(k) = 0;
    Alarm_cmd_clear_entry(c);
    Run_all_pending_tasks();
    EXPECT_EQ(pv::alog_status(c), 0);
    EXPECT_EQ(pv::alog_cleared_by(c), 0);
    EXPECT_NE(Console().find("Local clear alarm ERROR. authacct:0 thisUconn:0 logIdx:" + std::to_string(c)),
              std::string::npos);
}

TEST_F(AlarmCmd, TheDeleteLevelOfASlotResetsTheLog)
{
    Trip(12, 1);
    ASSERT_EQ(pv::alog_count(), 1);
    ASSERT_EQ(Gl_putval(5, acfg_enable, 13), DB_AOK);
    Run_all_pending_tasks();
    EXPECT_EQ(pv::alog_count(), 0);
}
