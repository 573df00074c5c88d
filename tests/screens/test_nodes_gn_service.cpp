// Hand entries and commands to generic nodes from the screens, with what reaches the I/O network
// task captured: the authorization check of the confirmed commands, the night set-back box's key,
// the list-value put with its limits and value lists, and the read request of the listed
// parameters.
#include <cstring>
#include <string>

#include "Mmi/audit.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/nodes/gn_service.h"
#include "screens/nodes/gn_values.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

// Drives the generic node entry, read-request and night set-back functions against one planted
// node, then compares the stored point values and the captured messages with what each entry
// should cause. The fixture ties an HVAC unit, a node position and a device slot together, and
// each test begins from that state. Within a test the stored value and the message count carry
// over from one step to the next, so the order of the cases matters. Positions and slots are
// counted from 1 here, while the arrays and the entry functions take them less 1.
constexpr int32_t HVAC_UNIT = 2, NODE_POS = 5, NODE_ADDR = 33;
constexpr int32_t SLOT = 1;
constexpr int32_t PARM = 4;   // device parameter index (0-based)

class NodeScreensTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Gn_msg_reset();
        Plant_set_address(BDPT_KIND_GN, NODE_POS, NODE_ADDR);
        // The status table is indexed by address, not by position: address 33 is entry 32.
        pv::dbsy_node_status(BDPT_KIND_GN, NODE_ADDR - 1) = 1;
        Plant_store(hvgn_addr, NODE_POS, HVAC_UNIT);
        // The file index holds the slot counted from 1, so the stored 1 leads to device_slot[0].
        pv::raw::octl_generic_file_idx(NODE_POS - 1) = SLOT;
        DEVICE_SLOT& d = device_slot[SLOT - 1];
        d.valid = 1;
        d.parm_count = 20;
        d.parm[PARM] = DEVICE_PARM{};
        d.parm[PARM].min = 0;
        d.parm[PARM].max = 100;
        d.parm[PARM].pnum = 40;
        d.parm[PARM].remote = 41;
        d.parm[PARM].type = 'I';
        cur_dim[DK_AH] = HVAC_UNIT;
        Show(SCN_02_1069);   // "Munters HVAC Settings": the unit's node
        // Set after Show, so that a test starts with no request waiting, whatever opening the
        // screen did.
        node_req.busy = NODE_REQ_IDLE;
    }
    // Reads the stored point itself, so a refused entry shows as the old value.
    static int32_t Stored() { return pv::octl_generic_value(NODE_POS - 1, PARM); }
    static std::string Message() { return msg_line.text; }
};

}  // namespace

TEST_F(NodeScreensTest, NoAuthorizationRefusesAndAsksForTheUsersLevel)
{
    Capture_keys();
    Focus()->target_id = SCN_02_1069;
    Set_auth(7);
    EXPECT_TRUE(Deny_if_no_authorization());
    EXPECT_EQ(field.target_id, 0) << "no screen opens";
    EXPECT_NE(Message().find("Access Denied"), std::string::npos) << Message();
    EXPECT_EQ(Posted_keys(), std::vector<int32_t>{2}) << "F2: the authorization prompt";

    Focus()->target_id = SCN_02_1069;
    Set_auth(0);
    EXPECT_FALSE(Deny_if_no_authorization());
    EXPECT_EQ(field.target_id, SCN_02_1069);
    EXPECT_TRUE(Posted_keys().empty());
}

TEST_F(NodeScreensTest, ListValueIsStoredAndWrittenWithinItsLimitsOnly)
{
    // The list holds parameters counted from 1: index 4 is stored as 5, and entry 2 of the list
    // belongs to row 3.
    pv::octl_generic_param_list(2) = PARM + 1;   // row 3 of the list shows the parameter
    pv::octl_generic_num_param_list() = 3;
    // Both limits belong to the range 0 to 100. The refused 101 and -1 must leave the 55 of the
    // earlier cases, and 0 is then accepted at the lower limit.
    const struct {
        int32_t entered;
        bool sent;
        int32_t stored;
    } cases[] = {{55, true, 55}, {55, true, 55}, {101, false, 55}, {-1, false, 55}, {0, true, 0}};
    for (const auto& c : cases) {
        // The count keeps growing over the cases, so a message shows only as a rise above this
        // value.
        const int32_t before = gn_msg_count;
        Focus(octl_generic_value, 0, 3);
        Int_value(c.entered);
        Put_generic_lvalue();
        EXPECT_EQ(gn_msg_count > before, c.sent) << c.entered;
        EXPECT_EQ(Stored(), c.stored) << c.entered;
    }
    // The same value again is still written to the node, but is no change.
    char text[16] = "";
    Int_value(0);
    // The last case left 0 stored, so entering 0 returns false. The result tells of a change, not
    // of whether a message went out.
    EXPECT_FALSE(Put_generic_field_value(text, sizeof text, GN_ENTRY_INTEGER, SLOT - 1, PARM));
    Int_value(7);
    EXPECT_TRUE(Put_generic_field_value(text, sizeof text, GN_ENTRY_INTEGER, SLOT - 1, PARM));
    EXPECT_STREQ(text, "7");
    ASSERT_GE(gn_msg_count, 2);
    EXPECT_EQ(Gn_msg_write_value(*Gn_msg_at(gn_msg_count - 2)), 7) << "the write, then its read-back";
}

TEST_F(NodeScreensTest, ListChoicesOnOffRowsAndBadArguments)
{
    DEVICE_SLOT& d = device_slot[SLOT - 1];
    // List numbers are counted from 1, so 3 selects enums[2].
    d.parm[PARM].enum_list = 3;
    d.enums[2].count = 2;
    d.enums[2].values[0] = 10;
    d.enums[2].values[1] = 20;
    // With a value list the entry is an index counted from 0: 1 picks values[1], which is 20.
    // Index 2 is already past the two choices.
    Int_value(1);
    EXPECT_TRUE(Put_generic_field_value(nullptr, 0, GN_ENTRY_INTEGER, SLOT - 1, PARM));
    EXPECT_EQ(Stored(), 20) << "the raw value of the choice";
    Int_value(2);
    EXPECT_FALSE(Put_generic_field_value(nullptr, 0, GN_ENTRY_INTEGER, SLOT - 1, PARM));
    EXPECT_EQ(Stored(), 20) << "an entry beyond the list stores nothing";

    // On/off rows: the choice's value reduced to exactly 0 or 1.
    Int_value(0);
    // Entry 0 picks the raw value 10, which is stored as 1 because it is not zero; the field's own
    // value follows.
    Put_generic_field_value(nullptr, 0, GN_ENTRY_ON_OFF, SLOT - 1, PARM);
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(field_value.mmi_fld_value.i, 1);

    const int32_t before = gn_msg_count;
    const struct {
        int32_t slot, parm;
    } bad[] = {{-1, PARM}, {10, PARM}, {SLOT - 1, -1}, {SLOT - 1, 300}};
    // Each pair has one index outside its table, below or above; the call must return false and
    // send nothing.
    for (const auto& b : bad)
        EXPECT_FALSE(Put_generic_field_value(nullptr, 0, GN_ENTRY_INTEGER, b.slot, b.parm)) << b.slot << "," << b.parm;
    EXPECT_EQ(gn_msg_count, before);
}

TEST_F(NodeScreensTest, ReadRequestOfTheListedParameters)
{
    pv::octl_generic_num_param_list() = 0;
    Gn_request_param_values(NODE_POS);
    EXPECT_EQ(gn_msg_count, 0) << "an empty list sends nothing";
    pv::octl_generic_num_param_list() = 40;
    for (int i = 0; i < 40; ++i)
        pv::octl_generic_param_list(i) = static_cast<uint16_t>(0x101 + i);
    Gn_request_param_values(NODE_POS);
    ASSERT_EQ(gn_msg_count, 1);
    // Two leading bytes and two for each parameter: 2 + 30 * 2 = 62. The last 10 of the 40 listed
    // are left out.
    EXPECT_EQ(gn_msg_last.length, 62) << "at most 30 parameters";
    EXPECT_EQ(gn_msg_last.payload[0], 2);
    EXPECT_EQ(gn_msg_last.payload[1], 30);
    // The first listed number, 0x101, takes two bytes.
    EXPECT_EQ(gn_msg_last.payload[2], 0x01);
    EXPECT_EQ(gn_msg_last.payload[3], 0x01);
    EXPECT_EQ(gn_msg_last.position, NODE_POS - 1);
    EXPECT_NE(Message().find("Generic"), std::string::npos) << Message();
}

TEST_F(NodeScreensTest, NightSetBackBoxKeys)
{
    // The node is stored under the same three indices that are selected next, which lets the key
    // handler reach it.
    Plant_store(rfgn_addr, NODE_POS, 1, 1, 1);
    cur_dim[DK_SG] = cur_dim[DK_CT] = cur_dim[DK_CA] = 1;
    const struct {
        int32_t row, key, setting;
        const char* message;
    } cases[] = {{1, '1', 1, "Command sent"}, {2, '1', 2, "Command sent"}, {3, '1', 0, "Command sent"},
                 {1, '2', 0, "Operation Cancelled"}};
    for (const auto& c : cases) {
        Focus(0, 0, static_cast<uint16_t>(c.row));
        erase_messagebox = 0;
        // Cleared for each case, so that a setting from the row before can't pass for this one's.
        pv::octl_case_nsb_ctrl(NODE_POS - 1) = 0;
        Gn_nightsb_confirm_key(c.key);
        EXPECT_EQ(pv::octl_case_nsb_ctrl(NODE_POS - 1), c.setting) << c.row << " " << char(c.key);
        EXPECT_EQ(erase_messagebox, 1);
        EXPECT_NE(Message().find(c.message), std::string::npos) << Message();
        if (c.key == '1') {
            char rows[2][AUDIT_LINE_SIZE] = {};
            Audit_entry_rows(Audit_newest_entry(), 0, rows, 2);
            EXPECT_NE(std::string(rows[0]).find("Night Setback"), std::string::npos) << rows[0];
            EXPECT_STREQ(rows[1], c.row == 1 ? "Manual On" : c.row == 2 ? "Manual Off" : "Auto") << c.row;
        }
    }
    // Cancelled: no entry.
    const int32_t newest = Audit_newest_entry();
    Focus(0, 0, 1);
    Gn_nightsb_confirm_key('2');
    EXPECT_EQ(Audit_newest_entry(), newest);
    erase_messagebox = 0;
    // Neither confirm nor cancel, so the request to erase the box must stay at 0.
    Gn_nightsb_confirm_key('5');
    EXPECT_EQ(erase_messagebox, 0) << "other keys leave the box";
}
