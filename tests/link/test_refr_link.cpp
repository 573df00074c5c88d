// The refrigeration structure between units: a count written on the controller with a global put
// reaches the front end as that one write, and the front end's actions build the same structure
// with the same points as the controller's did.
#include "tests/link/link_fixture.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"

#include <vector>

namespace {

using RefrLink = LinkTest;
}  // namespace

TEST_F(RefrLink, BothUnitsBuildTheSameStructureFromTheWritesOfTheController)
{
    Start_controller();
    Connect_front_end(100, 1);
    Run_seconds(2);
    Clear_sent();
    const std::vector<uint8_t> empty = Qz_point_tables();
    ASSERT_EQ(Gl_putval(2, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    ASSERT_EQ(Gl_putval(4, rfcp_num_of_comp, 2), DB_AOK);
    ASSERT_EQ(Gl_putval(3, rfct_num_of_circuits, 1), DB_AOK);
    ASSERT_EQ(Gl_putval(1, rfcd_cond_style, 1), DB_AOK);
    const std::vector<uint8_t> controller = Qz_point_tables();
    ASSERT_NE(controller, empty);
    ASSERT_NE(pv::rfcp_outp(1, 3), 0);
    Run_seconds(2);
    const std::vector<MSG_BUF> sent = Sent(UMSG_GLPUT);
    ASSERT_FALSE(sent.empty());

    // The front end, from a database of defaults, receives the writes.
    Qz_db_plain_defaults();
    Start_front_end(100, 1);
    ASSERT_EQ(Qz_point_tables(), empty);
    for (const MSG_BUF& m : sent)
        Glput_receive(&m);
    EXPECT_EQ(pv::refr_num_of_racks(), 1);
    EXPECT_EQ(pv::rfcp_num_of_comp(1), 4);
    EXPECT_EQ(pv::rfct_num_of_circuits(0), 3);
    EXPECT_EQ(pv::rfcd_num_of_fans(0), 6);
    EXPECT_TRUE(Qz_point_tables() == controller);
}
