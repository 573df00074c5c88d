// Generic case controllers from the keypad, on a rack whose circuit is a generic circuit of two
// nodes, with the device list of the built-in library: the device choice of each node (its slot
// loaded once and shared, the slot limit, a file that cannot be processed), the parameter groups
// and the writable parameters written to the node, the detail page's read requests, and the
// status page with its hand commands; what the members send is captured as the node messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/audit.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "db/dbdevslot.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/evaplist.h"
#include "screens/nodes/gn_bind.h"
#include "screens/nodes/gn_screens.h"
#include "screens/nodes/gn_service.h"
#include "screens/nodes/gn_values.h"
#include "system/devlib.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RACK = 1, SG = 1, CT = 1;
constexpr int32_t CIRCUIT_GENERIC = 6;
constexpr int32_t NODES_IN_CIRCUIT = 2;
constexpr int32_t FIRST_ADDRESS = 40;

class GnEvapScreens : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        Gn_msg_reset();
        node_req.busy = NODE_REQ_IDLE;
        Db_putval(0, octl_generic_devlist_num);
        ASSERT_EQ(Dev_read_device_list("device.lst"), DEVLIST_OK);
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, SG), DB_AOK);
        ASSERT_EQ(Db_putval(CIRCUIT_GENERIC, rfct_type, SG, CT), DB_AOK);
        ASSERT_EQ(Db_putval(NODES_IN_CIRCUIT, rfgn_num_of_gn_in_circ, SG, CT), DB_AOK);
        for (int32_t ca = 1; ca <= NODES_IN_CIRCUIT; ++ca) {
            ASSERT_NE(Node(ca), 0) << "the circuit's node " << ca;
            Plant_set_address(BDPT_KIND_GN, Node(ca), FIRST_ADDRESS + ca);
        }
    }
    // The node position of the circuit's evaporator ca.
    static int32_t Node(int32_t ca) { return pv::rfgn_addr(SG - 1, CT - 1, ca - 1); }
    static int32_t Slot_of(int32_t ca) { return pv::octl_generic_file_idx(Node(ca) - 1); }
    // Configuration -> Refrigeration -> rack A -> suction group -> Circuits -> the circuit.
    static void To_circuit_setup()
    {
        Key(KEY_HOME);
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_01_0906);
        Open(SCN_01_0920);
        Open(SCN_01_1027);
        Open_via(SCN_01_1026, SCN_01_1063);
    }
    // The focused field is the device choice of row `row` (Down from the first).
    static void Focus_device_row(int32_t row)
    {
        for (int32_t i = 0; i < 3 * 15 && screen_fields[current_location].ordinal != row; ++i)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].ordinal, row);
        ASSERT_EQ(screen_fields[current_location].put_id, PUF_Install_generic_device);
    }
    // Chooses entry `choice` of the focused list field: the toggle key opens the list, Down steps,
    // Enter stores.
    static void Choose(int32_t choice)
    {
        Key(KEY_TOGGLE);   // opens the list
        for (int32_t i = 0; i < choice; ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
    }
    static std::string Screen_text()
    {
        std::string all;
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            all += Row(r) + "\n";
        return all;
    }
};

// The first node's device chosen on the device list loads slot 1 and gives the node the device's
// defaults; the same device for the second node loads nothing and shares slot 1.
TEST_F(GnEvapScreens, DeviceChoiceLoadsASlotOnceAndSharesIt)
{
    To_circuit_setup();
    Open(SCN_01_1067);
    ASSERT_GE(pv::octl_generic_list_num(), 1);
    Focus_device_row(1);
    Choose(1);
    ASSERT_EQ(Slot_of(1), 1) << Screen_text();
    EXPECT_EQ(device_slot_alarms[0].loaded, 1);
    EXPECT_STREQ(device_slot[0].model_key, "QZ2CC303_010x");
    EXPECT_EQ(pv::octl_generic_value(Node(1) - 1, device_slot[0].case_temp1 - 1),
              device_slot[0].parm[device_slot[0].case_temp1 - 1].def);
    EXPECT_NE(Screen_text().find("QZ2CC-303US"), std::string::npos) << Screen_text();

    const uint8_t reads_before = device_slot_alarms[0].loaded;
    Focus_device_row(2);
    Choose(1);
    EXPECT_EQ(Slot_of(2), 1);
    EXPECT_EQ(reads_before, device_slot_alarms[0].loaded);
    for (int32_t s = 2; s <= DEVICE_SLOT_COUNT; ++s)
        EXPECT_EQ(device_slot_alarms[s - 1].loaded, 0) << "slot " << s;
    EXPECT_EQ(cur_dim[DK_DFILE], 1);
}

}  // namespace
