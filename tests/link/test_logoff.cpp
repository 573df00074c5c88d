// A front end that the unit link drops is logged off: its connection's access level goes to View
// Only and its log-on to 0, whether the front end says it leaves or the controller frees it.
#include "db/dbget.h"
#include "db/dbput.h"
#include "link/unitcmd.h"
#include "tests/link/link_fixture.h"

namespace {

class LinkLogoff : public LinkTest {
protected:
    // A front end connected and logged on at level 3, account 5.
    static int Logged_on_front_end(int unit, int port)
    {
        const int slot = Connect_front_end(unit, port);
        EXPECT_NE(slot, 0);
        EXPECT_EQ(Gl_putval(773, syst_auth_acct_level, slot + 1), DB_AOK);
        EXPECT_EQ(Db_getval(syst_auth_level, slot + 1), 2);
        Run_all_pending_tasks();
        return slot;
    }
};

TEST_F(LinkLogoff, AFrontEndThatLeavesIsLoggedOff)
{
    Start_controller();
    const int slot = Logged_on_front_end(100, 1);
    Receive(UMSG_PEER_DISCONNECTED, static_cast<uint16_t>(100 << 8 | DBIF_ID), DBIF_ID, CMD_UNIT, {}, 0, 1);
    EXPECT_EQ(Db_getval(syst_uconn_info, slot + 1), UCONN_NONE);
    EXPECT_EQ(Db_getval(syst_auth_level, slot + 1), AUTH_LEVEL_NONE);
    EXPECT_EQ(Db_getval(syst_auth_acct_level, slot + 1), 0);
}

TEST_F(LinkLogoff, FrontEndsTheControllerFreesAreLoggedOff)
{
    Start_controller();
    const int a = Logged_on_front_end(100, 1);
    const int b = Logged_on_front_end(102, 2);
    Broadcast_to_units(UMSG_PEER_DISCONNECTED, nullptr, UNIT_ALL, MMIT_ID, DBIF_ID);
    Run_all_pending_tasks();
    for (int slot : {a, b}) {
        EXPECT_EQ(Db_getval(syst_auth_level, slot + 1), AUTH_LEVEL_NONE) << slot;
        EXPECT_EQ(Db_getval(syst_auth_acct_level, slot + 1), 0) << slot;
    }
}

}  // namespace
