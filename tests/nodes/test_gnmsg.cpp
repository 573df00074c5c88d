// Generic-node messages as they reach the network: parameter writes with their read-back, the
// service commands, the case controllers' quick-set-up read, the Carrier and QZ2 module messages,
// and who may send while a request waits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "nodes/nodecmds.h"
#include "nodes/nodekind.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/db_fixture.h"

namespace {

constexpr int POSITION = 6;      // node position 6: point 7
constexpr int ADDRESS = 21;      // its network address
constexpr int SLOT = 0;          // device slot 0 (octl_generic_file_idx 1)
// More than 255 on purpose: the number of the last parameter needs two bytes in a message, 300
// being 1 x 256 + 44.
constexpr int PARMS = 300;

// Each test starts as unit 3 with one generic node and one loaded device, calls a sender and then
// inspects the captured messages. Tests change the slot record or the node's values directly to
// reach the other cases, so the order of statements within a test matters.
class GnMsg : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        // Both addresses appear in the messages as the high byte of a network address: node 21
        // becomes 3 x 256 + 21 = 789, and this unit's own 201 becomes 969.
        this_unit_addr = 3;
        this_81_addr = 3;
        Plant_capture_node_msgs();
        Device(SLOT, "QZ2CC-303US");
        Gn_node(POSITION, ADDRESS, SLOT);
    }
    void TearDown() override
    {
        // These are globals that outlive the fixture object, so they are cleared for whatever test
        // runs next.
        this_81_addr = 0;
        this_unit_addr = 0;
        QzDbTest::TearDown();
    }
    // A loaded device of `key` with 300 parameters numbered 100 + i, remote 200 + i, type 'F',
    // unit class 3, limits 0 to 256.
    DEVICE_SLOT& Device(int slot, const char* key)
    {
        // The slot is 0-based here, while the definition calls count slots and parameters from 1.
        DEVICE_SLOT& d = *Dev_slot_define(slot + 1, key, 1, 0);
        for (int p = 1; p <= PARMS; ++p) {
            Dev_parm_define(slot + 1, p, 'F', 1, 3, 0, "p");
            // Parameter 5 sits in parm[4] with number 105 and remote 205. Different offsets for
            // the two numbers show a sender that swaps them.
            d.parm[p - 1].pnum = static_cast<uint16_t>(100 + p);
            d.parm[p - 1].remote = static_cast<uint16_t>(200 + p);
            d.parm[p - 1].max = 256;
        }
        // The record is returned so that a test can go on to set function tags or renumber a
        // parameter.
        return d;
    }
    void Gn_node(int position, int address, int slot)
    {
        Plant_node(BDPT_KIND_GN, position + 1, address, 1, 1);
        // The stored index is the slot plus one, which leaves 0 to mean that the node has no
        // device.
        pv::raw::octl_generic_file_idx(position) = static_cast<uint8_t>(slot + 1);
    }
    // Taking the messages also empties the capture, so each call returns just what was sent since
    // the one before.
    std::vector<NODE_MSG> Sent() { return Plant_take_node_msgs(); }
};

std::vector<uint8_t> Bytes(std::initializer_list<int> l)
{
    // The list holds ints so that characters, hex values and variables can be mixed without a
    // narrowing error; each value is cut to its low byte.
    std::vector<uint8_t> v;
    for (int b : l)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}

TEST_F(GnMsg, AWriteGoesOutWithItsReadBackAndLeavesNothingWaiting)
{
    // Index 4 is 0-based and names parameter 5. The value goes out as four bytes, high byte first,
    // so -2 ends the payload as ff ff ff fe. The parameter number is in bytes 2 and 3 and the low
    // byte of the value is byte 12, which the later tests rely on.
    Gn_write_parm_mode2(POSITION, 4, SLOT, -2);
    const std::vector<NODE_MSG> m = Sent();
    ASSERT_EQ(m.size(), 2u);
    // Parameter 5: number 105 (0x69), remote 205 (0xcd), type 'F', unit class 3, value -2.
    EXPECT_EQ(m[0].payload, Bytes({6, 1, 0, 0x69, 0, 0xcd, 0, 'F', 3, 0xff, 0xff, 0xff, 0xfe}));
    // The read-back names the parameter by its 1-based place in the device, 5, and not by its
    // number 105.
    EXPECT_EQ(m[1].payload, Bytes({2, 1, 0, 5}));
    for (const NODE_MSG& x : m) {
        EXPECT_EQ(x.code, 890);
        EXPECT_EQ(x.destination, 3 << 8 | ADDRESS);
        EXPECT_EQ(x.source, 3 << 8 | 201);
        EXPECT_EQ(x.command, 0);
        // The low two bits of the flags carry the mode: 2 for this write, 0 or 1 for the service
        // commands.
        EXPECT_EQ(x.flags & 3, 2);
    }
    EXPECT_NE(m[0].tag, m[1].tag);
    // The record describes the read-back; nothing waits, the screen is read again in 10 ticks.
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(node_req.seq, m[1].tag);
    EXPECT_EQ(node_req.purpose, NODE_REQ_READ);
    EXPECT_EQ(node_req.success_phrase, 4);
    EXPECT_EQ(node_req.node_kind, Bdpt_kind_number(BDPT_KIND_GN));
    EXPECT_EQ(node_req_countdown, 10);
}

TEST_F(GnMsg, AWriteOutsideTheNodesDeviceSendsNothing)
{
    // The second device has 300 parameters too, so index 4 exists in it. The write is refused only
    // because the node's file index names slot 0.
    DEVICE_SLOT& other = Device(1, "OTHER");
    (void)other;
    // With a count of 20 the valid indexes are 0 to 19. The records beyond are still filled in, so
    // it is the count that refuses index 20.
    device_slot[SLOT].parm_count = 20;
    struct Case { const char* what; int position, index, slot; } cases[] = {
        {"index at the parameter count", POSITION, 20, SLOT},
        {"negative index", POSITION, -1, SLOT},
        {"slot 10", POSITION, 4, 10},
        {"another loaded slot", POSITION, 4, 1},
        {"position 120", 120, 4, SLOT},
        {"a node without an address", 9, 4, SLOT},
    };
    // Node 9 gets a loaded device but is never planted, which leaves the missing address as the
    // one reason to refuse it.
    pv::raw::octl_generic_file_idx(9) = SLOT + 1;
    for (const Case& c : cases) {
        Gn_write_parm_mode2(c.position, c.index, c.slot, 1);
        EXPECT_TRUE(Sent().empty()) << c.what;
    }
    device_slot[SLOT].valid = 0;   // not loaded
    Gn_write_parm_mode2(POSITION, 4, SLOT, 1);
    EXPECT_TRUE(Sent().empty());
    // The last parameter's read-back names 300.
    device_slot[SLOT].valid = 1;
    device_slot[SLOT].parm_count = PARMS;
    Gn_write_parm_mode2(POSITION, 299, SLOT, 1);
    const std::vector<NODE_MSG> m = Sent();
    ASSERT_EQ(m.size(), 2u);
    // The last two bytes are the place, high byte first: 1 x 256 + 44 = 300.
    EXPECT_EQ(m[1].payload, Bytes({2, 1, 1, 44}));
}

TEST_F(GnMsg, ServiceCommandsWriteTheTaggedParameter)
{
    DEVICE_SLOT& d = device_slot[SLOT];
    // Tags hold 1-based parameter numbers. Each is different, so the parameter in a message tells
    // which tag the command used.
    d.function[DEVF_DEFROST] = 10;
    d.function[DEVF_DEFROST_OFF] = 11;
    d.defrost_start = 12;
    d.function[DEVF_LIGHT] = 13;
    d.function[DEVF_NIGHTSB] = 14;
    d.function[DEVF_SHUTDOWN] = 15;
    d.pack_tag[DEV_TAG_PACK_NIGHTSB - DEV_PACK_TAG_FIRST] = 16;
    d.defrost_hold = 17;
    d.function[DEVF_MAIN_SWITCH] = 18;
    // parm[14] is parameter 15, the one tagged for shutdown. The low byte of 0x1ff is 0xff,
    // expected for on, and the minimum 7 is expected for off.
    d.parm[14].max = 0x1ff;   // the injection writes the low byte
    d.parm[14].min = 7;
    // The lambdas capture nothing, so they convert to plain function pointers. The HVAC mode and
    // fan rows expect parameters 4 and 5, for which the test sets no tag.
    struct Case { const char* what; void (*op)(); int parm; int value; int mode; } cases[] = {
        {"start defrost", [] { Gn_start_defrost(POSITION); }, 10, 1, 0},
        {"stop defrost", [] { Gn_stop_defrost(POSITION); }, 11, 1, 0},
        {"defrost start", [] { Gn_set_defrost_start(POSITION, 5); }, 12, 5, 1},
        {"case light", [] { Gn_set_case_light(POSITION, 1); }, 13, 1, 0},
        {"night set-back", [] { Gn_set_night_setback(POSITION, 1); }, 14, 1, 0},
        {"injection on", [] { Gn_set_injection(POSITION, 1); }, 15, 0xff, 0},
        {"injection off", [] { Gn_set_injection(POSITION, 0); }, 15, 7, 0},
        {"pack night set-back", [] { Gn_set_pack_night_setback(POSITION, 3); }, 16, 3, 0},
        {"defrost hold", [] { Gn_set_defrost_hold(POSITION, 1); }, 17, 1, 0},
        {"main switch", [] { Gn_set_main_switch(POSITION, 0); }, 18, 0, 0},
        {"HVAC mode", [] { Gn_set_hvac_mode(POSITION, 2); }, 4, 2, 0},
        {"HVAC fan", [] { Gn_set_hvac_fan(POSITION, 1); }, 5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.op();
        const std::vector<NODE_MSG> m = Sent();
        ASSERT_EQ(m.size(), 2u);
        // One byte is enough here, as the highest number in the table is 100 + 18 = 118.
        EXPECT_EQ(m[0].payload[3], 100 + c.parm);
        EXPECT_EQ(m[0].payload[12], c.value);
        EXPECT_EQ(m[0].flags & 3, c.mode);
        EXPECT_EQ(m[1].payload, Bytes({2, 1, 0, c.parm}));
    }
    // Values are indexed from 0, so parameter 13 is at index 12.
    EXPECT_EQ(pv::octl_generic_value(POSITION, 12), 1);   // the light is stored before it is sent

    // A maximum of 256 turns the injection on with 0; a tag naming the first parameter is none.
    d.parm[14].max = 256;
    Gn_set_injection(POSITION, 1);
    EXPECT_EQ(Sent()[0].payload[12], 0);
    d.function[DEVF_SHUTDOWN] = 1;
    Gn_set_injection(POSITION, 1);
    EXPECT_TRUE(Sent().empty());
    // Without the tag, or without a device, nothing goes.
    d.defrost_hold = 0;
    Gn_set_defrost_hold(POSITION, 1);
    // The defrost tag is still 10, so the start is refused for want of a device alone. The HVAC
    // mode, which uses no tag set here, is refused as well.
    pv::raw::octl_generic_file_idx(POSITION) = 0;
    Gn_start_defrost(POSITION);
    Gn_set_hvac_mode(POSITION, 1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(GnMsg, CleaningWritesTheModeFirstWhenTheDeviceHasOne)
{
    DEVICE_SLOT& d = device_slot[SLOT];
    d.function[DEVF_CLEANING] = 30;
    // Without a clean mode parameter there is just the control's write and its read-back.
    Gn_set_case_clean(POSITION, 1);
    std::vector<NODE_MSG> m = Sent();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].payload, Bytes({2, 1, 0, 30}));
    // Now two pairs go, and their order is checked: the mode, parameter 31, is written as 1
    // whereas the control, parameter 30, takes the requested 2.
    d.clean_mode = 31;
    Gn_set_case_clean(POSITION, 2);
    m = Sent();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[1].payload, Bytes({2, 1, 0, 31}));
    EXPECT_EQ(m[0].payload[12], 1);
    EXPECT_EQ(m[3].payload, Bytes({2, 1, 0, 30}));
    EXPECT_EQ(m[2].payload[12], 2);
    // The mode tag is still set, so this also shows that the mode is not written on its own.
    d.function[DEVF_CLEANING] = 0;   // the control is required
    Gn_set_case_clean(POSITION, 1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(GnMsg, HvacNightSetBackByModel)
{
    // Redefining the slot changes the model under the same node, whose file index still names this
    // slot.
    Device(SLOT, "LENNOX_010x");
    Gn_set_hvac_night_setback(POSITION, 0);   // Lennox: only on
    EXPECT_TRUE(Sent().empty());
    Gn_set_hvac_night_setback(POSITION, 1);   // and only when parameter 84 is 2
    EXPECT_TRUE(Sent().empty());
    pv::raw::octl_generic_value(POSITION, 84) = 2;
    Gn_set_hvac_night_setback(POSITION, 1);
    std::vector<NODE_MSG> m = Sent();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].payload, Bytes({2, 1, 0, 4}));
    // The new value is also stored locally, at index 3 for parameter 4.
    EXPECT_EQ(pv::octl_generic_value(POSITION, 3), 1);

    Device(SLOT, "MUN168_010x");
    // Parameter 14 is written with a value copied from another stored one: index 50 when turning
    // on, index 13 when turning off. The different 61 and 71 tell the two sources apart.
    pv::raw::octl_generic_value(POSITION, 50) = 61;
    pv::raw::octl_generic_value(POSITION, 13) = 71;
    Gn_set_hvac_night_setback(POSITION, 1);
    m = Sent();
    // Three parameters are written, 14, 18 and 24, each followed by its read-back; the odd
    // messages are the read-backs.
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[1].payload, Bytes({2, 1, 0, 14}));
    EXPECT_EQ(m[0].payload[12], 61);
    EXPECT_EQ(m[3].payload, Bytes({2, 1, 0, 18}));
    EXPECT_EQ(m[5].payload, Bytes({2, 1, 0, 24}));
    Gn_set_hvac_night_setback(POSITION, 0);
    EXPECT_EQ(Sent()[0].payload[12], 71);

    Device(SLOT, "DT000016_000x");
    Gn_set_hvac_night_setback(POSITION, 1);
    m = Sent();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].payload, Bytes({2, 1, 0, 3}));

    Device(SLOT, "OTHER");
    Gn_set_hvac_night_setback(POSITION, 1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(GnMsg, CaseControllerReadOfTheQuickSetUpModels)
{
    // This call takes the 1-based point number, not the position.
    Gn_request_cc_parm(POSITION + 1);
    std::vector<NODE_MSG> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].payload, Bytes({2, 2, 0, 1, 0, 22}));
    EXPECT_EQ(m[0].flags & 3, 0);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(node_req.refresh_delay, 0);

    // For this model the parameter is looked up by number and remote. The fixture numbers start at
    // 101 and 201, so nothing matches until parm[40], which is parameter 41, is changed.
    DEVICE_SLOT& d = Device(SLOT, "ZA-ZO750");
    Gn_request_cc_parm(POSITION + 1);   // no parameter numbered 86, remote 11
    EXPECT_TRUE(Sent().empty());
    d.parm[40].pnum = 86;
    d.parm[40].remote = 11;
    Gn_request_cc_parm(POSITION + 1);
    m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].payload, Bytes({2, 2, 0, 1, 0, 41}));

    Device(SLOT, "OTHER");
    Gn_request_cc_parm(POSITION + 1);
    Gn_request_cc_parm(0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(GnMsg, ControlCommandsGoOutWhileAScreenRequestWaits)
{
    DEVICE_SLOT& d = device_slot[SLOT];
    d.defrost_hold = 17;
    // The busy state is set by hand, and the copy taken afterwards is what the record must still
    // equal at the end.
    node_req.busy = NODE_REQ_WAITING;
    const NODE_REQ waiting = node_req;
    const int32_t countdown = node_req_countdown;
    // A screen's command and write are refused.
    Gn_set_defrost_hold(POSITION, 1);
    Gn_write_parm_mode2(POSITION, 4, SLOT, 1);
    EXPECT_TRUE(Sent().empty());
    // The control's command goes, and the waiting request is left as it was.
    Gn_set_defrost_hold(POSITION, 1, GN_BY_CONTROL);
    const std::vector<NODE_MSG> m = Sent();
    ASSERT_EQ(m.size(), 2u);
    // The command takes a tag of its own even though the record keeps the waiting request's.
    EXPECT_NE(m[0].tag, waiting.seq);
    EXPECT_EQ(std::memcmp(&node_req, &waiting, sizeof waiting), 0);
    EXPECT_EQ(node_req_countdown, countdown);
}

TEST_F(GnMsg, ModuleAndCarrierMessages)
{
    Qz2_send_request(1, 33);
    std::vector<NODE_MSG> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 876);
    EXPECT_EQ(m[0].command, 3);
    EXPECT_EQ(m[0].destination, 3 << 8 | 33);
    EXPECT_EQ(m[0].payload, Bytes({1}));
    EXPECT_EQ(node_req.code, 0);   // nothing armed
    // Requests 4 and 0 use address 33, accepted above, so it is the request number that is
    // refused; the other two pairs vary the address.
    for (auto [request, address] : {std::pair{4, 33}, {0, 33}, {2, 200}, {2, 0}})
        Qz2_send_request(request, address);
    EXPECT_TRUE(Sent().empty());

    // The Carrier unit of HVAC unit 2 at address 40.
    Carrier_send_msg(2, 9, NODE_REQ_READ);
    EXPECT_TRUE(Sent().empty());   // no node
    ASSERT_EQ(Plant_assign_address(hvcr_addr, 3, 40), 3);
    // The unit stores the element number 3, through which address 40 is found. Unit 2 is at index
    // 1.
    pv::hvcr_addr(1) = 3;
    Carrier_send_msg(2, 9, NODE_REQ_READ);
    m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 879);
    EXPECT_EQ(m[0].destination, 3 << 8 | 40);
    EXPECT_EQ(m[0].payload, Bytes({9}));
    EXPECT_EQ(node_req.code, 879);
    EXPECT_EQ(node_req.success_phrase, PHRASE_OPERATION_SUCCESSFUL);
    // Unlike the module request, this one fills in the record, yet it leaves nothing waiting.
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(node_req_countdown, 10);
}

TEST_F(GnMsg, TheJtcWinkIsRefusedWhileARequestWaits)
{
    ASSERT_EQ(Plant_assign_address(rfjt_addr, 4, 50), 4);
    // Indexes 0, 0, 0 are the case that the wink names as 1, 1, 1.
    pv::raw::rfjt_addr(0, 0, 0) = 4;
    node_req.busy = NODE_REQ_WAITING;
    const NODE_REQ waiting = node_req;
    EXPECT_EQ(Node_wink_jtc_case(1, 1, 1), NODE_CMD_BUSY);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(std::memcmp(&node_req, &waiting, sizeof waiting), 0);
    node_req.busy = NODE_REQ_IDLE;
    EXPECT_EQ(Node_wink_jtc_case(1, 1, 1), NODE_CMD_SENT);
    const std::vector<NODE_MSG> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 848);
    EXPECT_EQ(m[0].command, 3);
    EXPECT_EQ(m[0].destination, 3 << 8 | 50);
    // A wink does wait for its answer, so the record stays busy under the tag of the message sent.
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_EQ(node_req.seq, m[0].tag);
}

}  // namespace
