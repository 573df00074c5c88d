// 59x case controller screens: the field write and its outcome, the main switch with its three
// addressees, the parameter reads by screen and model, and the sensor screens' fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mmi/fieldedit.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/setfuncs.h"
#include "screens/refr/case59x.h"
#include "tests/screens/node_screens_test.h"

namespace {

// The address the fixture gives its one controller; a write meant for that node must leave with it
// as destination.
constexpr int32_t ADDRESS = 21;
// This field goes on the wire as item 108, so entering 1 sends the bytes 108, 1.
constexpr int32_t MAIN_SWITCH_FAN = 6108;

// The tests share one sequence: Line() builds the circuit and makes it current, a field or screen
// state is set, a screen function runs, and Sent() is compared with what should have gone out.
// Sent() hands over just the messages since its last call, so an empty result means the latest
// step sent nothing. The record node_req carries the request from sending to its answer or
// time-out.
class Case59x : public NodeScreensTest {
protected:
    // Node number counted from 1; the octl_ arrays count from 0, hence node - 1 in the tests. It
    // is a member because ASSERT_GT returns without a value, so Line() has to be void.
    int32_t node = 0;
    // Suction group 1, circuit 2 is a 59x circuit of one controller at address 21, the current line.
    void Line()
    {
        Plant({1}, {RFCT_TYPE_OWN_SENSORS, RFCT_TYPE_N59X_CASE_CTRL});
        // Raw indexes count from 0: (0, 1) is group 1, circuit 2.
        pv::raw::rf59_num_of_qzc594s_in_circ(0, 1) = 1;
        node = Node(rf59_addr, 1, 2, 1, ADDRESS);
        ASSERT_GT(node, 0);
        evaporator_list[1] = EVAP_ENTRY{RFCT_TYPE_N59X_CASE_CTRL, 1, 2, 1, 0};
        // The end mark closes the list after one line, so index 5, used later, points at no
        // controller.
        evaporator_list[2] = EVAP_ENTRY{EVAP_LIST_END, 0, 0, 0, 0};
        evap_num = 2;
        current_evaporator = 1;
        cur_dim[DK_CT] = 2;
    }
    void Enter_int(uint16_t pnum, int32_t v)
    {
        Focus(pnum);
        Int_value(v);
        // The copy must follow Int_value, or edit_value would miss the value just entered.
        edit_value = field_value;
    }
    // Two pointers in braces make a range here, not a list of two bytes, since pointers do not
    // convert to uint8_t.
    static std::vector<uint8_t> Payload(const MSG_BUF& m) { return {m.payload, m.payload + m.length}; }
    static std::string Message() { return msg_line.text; }
};

TEST_F(Case59x, FieldWriteStoresSendsAndEndsInTheNodesAnswer)
{
    Line();
    Enter_int(MAIN_SWITCH_FAN, 1);
    Put(PUF_Put_594_fld);
    EXPECT_EQ(pv::wk59_mainswitch_fan(), 1);
    std::vector<MSG_BUF> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 255);
    EXPECT_EQ(m[0].command, 0) << "a write with acknowledgement: the request waits for it";
    EXPECT_EQ(m[0].destination, ADDRESS);
    EXPECT_EQ(Payload(m[0]), (std::vector<uint8_t>{108, 1}));
    // The tag ties the message to the waiting request.
    EXPECT_EQ(m[0].tag, node_req.seq);
    EXPECT_EQ(node_req.purpose, NODE_REQ_COMMAND);
    EXPECT_EQ(node_req.timeout, 35);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_NE(Message().find("Wait...writing to QZC 59x"), std::string::npos);
    Reply();
    Advance(1000);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_NE(Message().find("Operation Successful"), std::string::npos) << Message();

    // Silence ends in the time-out text after 35 seconds.
    Enter_int(MAIN_SWITCH_FAN, 0);
    Put(PUF_Put_594_fld);
    EXPECT_EQ(Sent().size(), 1u);
    // At 30 seconds the 35 second limit still holds; 6 more make 36 and pass it.
    Advance(30000);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    Advance(6000);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_NE(Message().find("Operation Failed. QZC 59x time out."), std::string::npos) << Message();

    // A field outside the 59x block neither stores nor sends.
    Enter_int(rfct_defr_interval, 33);
    Put(PUF_Put_594_fld);
    EXPECT_NE(pv::raw::rfct_defr_interval(0, 1), 33);
    EXPECT_TRUE(Sent().empty());
}

// A write while another request waits (a download under way) would overwrite the record that
// request ends in: it is refused whole, and the waiting request goes on untouched.
TEST_F(Case59x, AWriteWhileARequestWaitsIsRefusedWhole)
{
    Line();
    node_req.busy = NODE_REQ_WAITING;
    // Sequence 9 and code 861 mark the other request, so any overwriting of its record shows
    // below.
    node_req.seq = 9;
    node_req.code = 861;
    Enter_int(MAIN_SWITCH_FAN, 1);
    Put(PUF_Put_594_fld);
    EXPECT_EQ(pv::wk59_mainswitch_fan(), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Message().find("Operation Failed"), 0u) << Message();
    EXPECT_EQ(node_req.seq, 9);
    EXPECT_EQ(node_req.code, 861);
    EXPECT_FALSE(Messagebox_waits_for_key());

    // With the record idle again the same Put succeeds; the entered value is still in place and
    // needs no second entry.
    node_req = NODE_REQ{};
    Put(PUF_Put_594_fld);
    EXPECT_EQ(pv::wk59_mainswitch_fan(), 1);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(Case59x, MainSwitchWritesFourSettingsToTheChosenControllers)
{
    Line();
    pv::raw::octl_group_id(node - 1) = 6;
    pv::wk59_mainswitch_shutdown() = 1;
    pv::wk59_mainswitch_lite() = 0;
    pv::wk59_mainswitch_antisw() = 1;
    struct CASE {
        int32_t to;
        size_t messages;
        uint8_t sub;
    } cases[] = {{0, 1, 0}, {1, 1, 6}, {2, 1, 255}, {3, 0, 0}};
    // Choice 0 sends with sub-address 0, 1 with the node's group id 6, 2 with 255. Choice 3 sends
    // nothing, yet the fan setting must still be stored.
    for (const CASE& c : cases) {
        pv::wk59_dummy() = static_cast<uint8_t>(c.to);
        Focus(MAIN_SWITCH_FAN, 0, 3);
        Int_value(1);
        Put(PUF_Enable_or_disable_shutdown);
        EXPECT_EQ(pv::wk59_mainswitch_fan(), 1);
        const std::vector<MSG_BUF> m = Sent();
        ASSERT_EQ(m.size(), c.messages) << c.to;
        if (m.empty())
            continue;
        EXPECT_EQ(m[0].code, 255);
        EXPECT_EQ(m[0].command, 0);
        EXPECT_EQ(m[0].sub_address, c.sub) << c.to;
        // Items 106-109 in order, the fan (row 3) with the entered value.
        const std::vector<uint8_t> p = Payload(m[0]);
        ASSERT_EQ(p.size(), 8u);
        // Item and value alternate. The lite setting is the only 0 among the four, so 107, 0 shows
        // that the values are not shifted.
        EXPECT_EQ(p, (std::vector<uint8_t>{106, 1, 107, 0, 108, 1, 109, 1}));
        EXPECT_EQ(node_req.purpose, NODE_REQ_COMMAND);
    }
}

TEST_F(Case59x, ReadsAskForTheScreensParametersByModelAndVersion)
{
    Line();
    struct CASE {
        MMI_ID init;
        int32_t type, version;
        size_t count;
        uint16_t refresh;
    } cases[] = {
        {ENF_Read_status2_data_from_594, 1, 0, 20, 10}, {ENF_Read_status2_data_from_594, 0, 0, 18, 10},
        {ENF_Read_defrost_data_from_594, 0, 3, 10, 0},  {ENF_Read_defrost_data_from_594, 0, 4, 14, 0},
        {ENF_Read_status1_data_from_594, 0, 0, 22, 10}, {ENF_Read_manual_op_data_from_594, 0, 0, 7, 0},
        {ENF_Read_sensor_automan_from_594, 0, 0, 8, 10},
    };
    // The count depends on type for status 2 (20 for type 1, 18 for type 0) and on version for
    // defrost (10 at version 3, 14 at 4). Each parameter takes one byte of the request.
    for (const CASE& c : cases) {
        pv::raw::rf59_type(0, 1) = static_cast<uint8_t>(c.type);
        pv::octl_qzc596_ver(node - 1) = static_cast<uint8_t>(c.version);
        // A fresh record, so the fields checked below come from this read and not from the one
        // before.
        node_req = NODE_REQ{};
        Init(c.init);
        const std::vector<MSG_BUF> m = Sent();
        ASSERT_EQ(m.size(), 1u) << c.init;
        EXPECT_EQ(m[0].code, 255);
        EXPECT_EQ(m[0].command, 20);
        EXPECT_EQ(m[0].length, c.count) << c.init << "/" << c.type;
        EXPECT_EQ(node_req.purpose, NODE_REQ_READ);
        EXPECT_EQ(node_req.refresh_delay, c.refresh) << c.init;
        EXPECT_EQ(node_req.timeout_phrase, 3951);
    }
    // The settings screen reads once on entry, not on every redraw.
    previous_screen = nullptr;
    Init(ENF_Read_setting_data_from_594);
    EXPECT_EQ(Sent().size(), 1u);
    // Equal previous and current screens stand for a redraw.
    previous_screen = current_screen;
    Init(ENF_Read_setting_data_from_594);
    EXPECT_TRUE(Sent().empty());
    // A line without a node reads nothing.
    current_evaporator = 5;
    // Set back to an entry, so that the missing node alone explains the silence.
    previous_screen = nullptr;
    Init(ENF_Read_status1_data_from_594);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Case59x, SensorScreensFollowTheCircuit)
{
    Line();
    cur_screen_def.field_count = 3;
    screen_fields[0] = SCREEN_FIELD{};
    screen_fields[0].pnum = rf59_alt_liq_in_name;
    screen_fields[0].type = FT_LI;
    screen_fields[1] = SCREEN_FIELD{};
    screen_fields[1].pnum = anlg_current_value;
    screen_fields[1].bnum = rfct_anlg_defr_term;
    // An identical second field, to show that the replacement stops after the first match.
    screen_fields[2] = screen_fields[1];
    Init(ENF_CaseSensorNameSetup);
    EXPECT_EQ(screen_fields[0].pnum, rf59_alt_liq_in_name);
    pv::raw::rf59_sensor_name_type(0, 1) = 2;
    Init(ENF_CaseSensorNameSetup);
    EXPECT_EQ(screen_fields[0].pnum, rf59_ud_liq_in_name);
    EXPECT_EQ(screen_fields[0].type, FT_ST);

    // Cleared so that 1, 2, 1 below can only come from the current evaporator entry.
    cur_dim[DK_SG] = cur_dim[DK_CT] = cur_dim[DK_CA] = 0;
    // Type 2 selects the digital termination sensor: both the value field and its base parameter
    // must change together.
    pv::raw::rfct_defr_term_type(0, 1) = 2;
    Init(ENF_Store_sensor_number);
    EXPECT_EQ(cur_dim[DK_SG], 1);
    EXPECT_EQ(cur_dim[DK_CT], 2);
    EXPECT_EQ(cur_dim[DK_CA], 1);
    EXPECT_EQ(screen_fields[1].pnum, digi_current_value);
    EXPECT_EQ(screen_fields[1].bnum, rfct_digi_defr_term);
    EXPECT_EQ(screen_fields[2].pnum, anlg_current_value);   // the first such field only
}

}  // namespace
