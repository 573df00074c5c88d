// A complete rescan asked from the keypad reaches the simulated I/O network: the system monitor
// passes it on while the network is idle, and the network task finds its nodes again.
#include <gtest/gtest.h>

#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/nodes/rescan.h"
#include "system/smon.h"
#include "tests/screens/panel_test.h"
#include "win/ioid.h"
#include "tests/support/tasks.h"

namespace {

constexpr int32_t NODE_ADDRESS = 5;

class RescanNetwork : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        this_81_addr = this_unit_addr;
        Install_task(SMON_ID, Smon_task);
        Install_task(IOID_ID, Ioid_task);
        for (int32_t r = 0; r < RESCAN_CHANNELS; ++r)
            pv::rscn_channel_select(r) = 0;
        // A 59x node on the network, offline.
        pv::dbsy_module_list(0)[0] = Bdpt_kind_number(BDPT_KIND_59X);
        pv::dbsy_module_list(0)[1] = NODE_ADDRESS;
        pv::dbsy_module_list(0)[2] = 0;
        pv::dbsy_node_status(BDPT_KIND_59X, NODE_ADDRESS - 1) = 0;
    }
    // Communications Menu, Rescan Network: LON on, Complete rescan, '1'.
    void Rescan_by_keys()
    {
        Open(SCN_08_0001);
        Open(SCN_08_0509);
        Key(KEY_ENTER);
        for (int32_t i = 0; i < 4; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        ASSERT_TRUE(Messagebox_waits_for_key());
        Key('1');
        Run_all_pending_tasks();
    }
};

TEST_F(RescanNetwork, TheNodesAreFoundAgainWhileTheNetworkIsIdle)
{
    pv::syst_io_network_status() = 255;
    Rescan_by_keys();
    EXPECT_EQ(pv::rscn_channel_select(RESCAN_CHANNEL_LON - 1), 1);
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_59X, NODE_ADDRESS - 1), 1);
    Mmi_refresh_screen();
    EXPECT_EQ(dialog_screen, SCN_99_0207);
}

TEST_F(RescanNetwork, ARescanWhileTheNetworkIsBusyIsDropped)
{
    pv::syst_io_network_status() = 3;
    Rescan_by_keys();
    EXPECT_EQ(pv::dbsy_node_status(BDPT_KIND_59X, NODE_ADDRESS - 1), 0);
}

}  // namespace
