// The database command channel between units: a command written on the controller leaves in its
// global-put buffer as written, and the unit that receives it runs it.
#include "tests/link/link_fixture.h"

#include "db/changes/chg_cmd.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbput.h"

#include <vector>

namespace {
class CmdLink : public LinkTest {
protected:
    // The controller with one front end connected, its registration sent.
    static void Controller_with_front_end()
    {
        Start_controller();
        Connect_front_end(100, 1);
        Run_seconds(2);
        Clear_sent();
    }
    // The buffer that left for the front end, as that unit receives it.
    static MSG_BUF Sent_puts()
    {
        Run_seconds(2);
        const std::vector<MSG_BUF> out = Sent(UMSG_GLPUT);
        EXPECT_EQ(out.size(), 1u);
        return out.empty() ? MSG_BUF{} : out[0];
    }
};
}  // namespace

TEST_F(CmdLink, ATextCommandRunsOnTheUnitThatReceivesIt)
{
    Controller_with_front_end();
    pv::erro_total_count() = 3;
    ASSERT_EQ(Gl_puts("DBINIT    erro_", dbsy_simple_global_command), DB_AOK);
    EXPECT_EQ(pv::erro_total_count(), 0);
    EXPECT_STREQ(pv::dbsy_simple_global_command(), "");
    MSG_BUF received = Sent_puts();
    // The receiving unit, with errors of its own.
    pv::erro_total_count() = 9;
    Glput_receive(&received);
    EXPECT_EQ(pv::erro_total_count(), 0);
    EXPECT_STREQ(pv::dbsy_simple_global_command(), "");
}

TEST_F(CmdLink, AnAlarmGroupFourCommandReachesTheOtherUnitsAsGroupThree)
{
    Controller_with_front_end();
    std::vector<int32_t> groups;
    static std::vector<int32_t>* seen;
    seen = &groups;
    chg_services.alarm_reset_group = [](int32_t g) { seen->push_back(g); };
    const int32_t cmd[] = {DB_CMD_ALARM, DB_ALARM_GROUP_BOTH_TOO};
    ASSERT_EQ(Db_cmd_send(cmd, 2), DB_AOK);
    MSG_BUF received = Sent_puts();
    // The receiving unit runs the record it got: a reset of group 3.
    Glput_receive(&received);
    EXPECT_EQ(groups, (std::vector<int32_t>{4, 3}));
}
