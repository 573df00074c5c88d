// Sub-codes 31, 32, 38, 41 and 42: defrost commands by circuit type, lighting zones, forced
// points, a generic node's main switch and a pack node's summary, with their audit entries and
// the global puts that reach a linked front end.
#include <algorithm>
#include <cstring>
#include <string>

#include "alarm/alarmdef.h"
#include "control/refr/circuit.h"
#include "control/refr/refr_plant.h"
#include "control/refr/refr_state.h"
#include "db/changes/chg_audit.h"
#include "db/dbpoint.h"
#include "link/globalput.h"
#include "Mmi/audit.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "nodes/nodekind.h"
#include "tests/support/circuit_plant.h"
#include "tests/vip/vip_fixture.h"

namespace {
// The tests plant circuits, nodes, points or zones straight into the shared pv:: tables, send a
// sub-code through Vip_request and compare the reply length, the stored state and, where a command
// is logged, the audit count before and after. Circuit, point and node numbers start at 1 while
// the tables are indexed from 0, so node position 3 is read at index 2. A reply length alone can
// be ambiguous, since 0 is both a refusal and the normal answer of sub-code 38, so the stored
// values are checked as well.
constexpr int SG = 1;
constexpr int Z = 4;   // the lighting zone of the zone cases
constexpr uint8_t AUTH = 3, ACCT = 17;
// GN_NODE is the position that circuit and pack tables store, GN_ADDR the network address that
// sub-code 42 carries. They differ, so code that mixes them up fails here.
constexpr int GN_SLOT = 1, GN_NODE = 6, GN_ADDR = 21;
constexpr int DEFROST_PARM = 10, MAIN_SWITCH_PARM = 11;

class VipCommands : public VipTest {
protected:
    void SetUp() override
    {
        VipTest::SetUp();
        pv::refr_num_of_racks() = 1;
        pv::refr_rack_exists(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_sctn_grp_index(0, 0) = SG;
        // Ten circuits cover the highest one used with success, 9, while requests for circuits 0
        // and 41 stay out of range.
        pv::rfct_num_of_circuits(SG - 1) = 10;
        // From here on node messages are collected until Plant_take_node_msgs hands them over,
        // which lets a test count what a single command sent.
        Plant_capture_node_msgs();
    }
    void TearDown() override
    {
        Plant_take_node_msgs();
        VipTest::TearDown();
    }
    // Counts by walking from the oldest entry to the newest. Callers compare two counts, so what
    // was logged before a request does not matter.
    static int32_t Audits()
    {
        int32_t n = 0;
        // A position of 0 means no entry, so an empty log gives 0. The cap of 3000 ends the walk
        // even if the links never reach the newest entry.
        for (int32_t at = Audit_oldest_entry(); at != 0 && n < 3000; at = Audit_next_entry(at)) {
            // Counting comes before the test for the newest entry, so that entry is included: a
            // log of one entry gives 1.
            ++n;
            if (at == Audit_newest_entry())
                break;
        }
        return n;
    }
    // The newest audit entry's text rows (English) and its head's level and account.
    static std::vector<std::string> Newest_rows()
    {
        std::vector<std::string> out;
        char rows[8][AUDIT_LINE_SIZE];
        const int32_t n = Audit_entry_rows(Audit_newest_entry(), 0, rows, 8);
        for (int32_t k = 0; k < n; ++k)
            out.emplace_back(rows[k]);
        return out;
    }
    static std::pair<int, int> Newest_user()
    {
        // Entry numbers start at 1 and blocks at 0. At least one entry must exist, or the index
        // would be below the table.
        const uint8_t* h = pv::audt_blocks(Audit_newest_entry() - 1);
        return {h[AUDIT_HEAD_LEVEL], h[AUDIT_HEAD_ACCOUNT]};
    }
    // A generic evaporator at node position GN_NODE whose device defrosts by parameter 10 and
    // switches by parameter 11.
    static DEVICE_SLOT& Generic_node()
    {
        DEVICE_SLOT& d = *Dev_slot_define(GN_SLOT, "QZ2CC-303US", 1, 0);
        for (int p = 1; p <= 20; ++p) {
            Dev_parm_define(GN_SLOT, p, 'F', 1, 3, 0, "p");
            // The node's own number for parameter p is 100 + p, so a write to parameter 10 must
            // carry 110. A message holding the plain row number would be noticed.
            d.parm[p - 1].pnum = static_cast<uint16_t>(100 + p);
            d.parm[p - 1].max = 256;
        }
        d.function[DEVF_DEFROST] = DEFROST_PARM;
        d.function[DEVF_DEFROST_OFF] = DEFROST_PARM + 1;
        d.function[DEVF_MAIN_SWITCH] = MAIN_SWITCH_PARM;
        Plant_node(BDPT_KIND_GN, GN_NODE, GN_ADDR, SG, 1);
        // This ties the node position to its device slot. The main switch test sets it to 0 to get
        // a node without a device.
        pv::raw::octl_generic_file_idx(GN_NODE - 1) = GN_SLOT;
        return d;
    }
    // Builds the request with the unit in byte 0, group, circuit and action in bytes 4 to 6, level
    // and account in 7 and 8, then the optional evaporator and interval.
    static VIP_REPLY Defrost(int ct, int action, int len = 9, int evap = 1, int interval = 0, int unit = 0)
    {
        std::vector<uint8_t> p = {static_cast<uint8_t>(unit), 0, 0, 0, SG, static_cast<uint8_t>(ct),
                                  static_cast<uint8_t>(action), AUTH, ACCT, static_cast<uint8_t>(evap),
                                  static_cast<uint8_t>(interval)};
        // Only the bytes are cut to 11; the length passed on is still len. A request of length 12
        // thus claims one byte more than it holds, and length 8 loses the account.
        p.resize(static_cast<size_t>(len < 11 ? len : 11));
        return Vip_request(31, p, len);
    }
};
}  // namespace

TEST_F(VipCommands, ManualDefrostOfAnOwnCircuitRunsOnItsNextPass)
{
    pv::raw::rfct_type(SG - 1, 0) = RFCT_TYPE_OWN_SENSORS;
    pv::raw::rfct_num_of_sensors_per_circ(SG - 1, 0) = 1;
    const int temp = Plant_point(rfct_case_temp, SG, 1, 1);
    const int term = Plant_point(rfct_anlg_defr_term, SG, 1, 1);
    Plant_set_anlg(temp, 35.0f);
    Plant_set_anlg(term, 20.0f);
    Plant_point(rfct_temp_cntl, SG, 1);
    const int heater = Plant_point(rfct_defr, SG, 1);
    // A value other than 0 is planted first, so the later check can tell that a request of length
    // 9 left it alone.
    pv::raw::rfct_manual_defr_interval(SG - 1, 0) = 30;
    // Rack, group and circuit must be selected before the step, which takes no arguments and works
    // on the current selection.
    Refr_set_rack(1);
    Refr_set_suction_group(SG);
    Refr_set_circuit(1);
    // One pass before the command shows that the circuit is not already in manual defrost, so the
    // later status comes from the request.
    Circuit_own_io_step();
    ASSERT_NE(pv::rfct_algo_status(SG - 1, 0), CIRC_MANUAL_DEFROST);

    const int32_t audits = Audits();
    VIP_REPLY r = Defrost(1, 1);
    EXPECT_EQ(r.len(), 9);
    // The request only stores the start state. The algorithm status and the heater relay follow on
    // the circuit's next pass below.
    EXPECT_EQ(pv::rfct_manual_defr_state(SG - 1, 0), MANUAL_DEFR_START);
    EXPECT_EQ(pv::rfct_manual_defr_interval(SG - 1, 0), 30);   // length 9: no interval
    ASSERT_EQ(Audits(), audits + 1);
    const std::vector<std::string> rows = Newest_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_NE(rows[0].find(" Defrost"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1], "VIP set to Manual On");
    EXPECT_EQ(Newest_user(), std::make_pair(int{AUTH}, int{ACCT}));
    Refr_tick_countdowns();
    Circuit_own_io_step();
    EXPECT_EQ(pv::rfct_algo_status(SG - 1, 0), CIRC_MANUAL_DEFROST);
    EXPECT_EQ(Plant_digi(heater), 1);

    // The state already holds: the echoed length and no audit entry.
    EXPECT_EQ(Defrost(1, 1).len(), 9);
    EXPECT_EQ(Audits(), audits + 1);
    // Length 11 with an interval sets it; with interval 0 the interval is left alone.
    EXPECT_EQ(Defrost(1, 2, 11, 1, 45).len(), 11);
    EXPECT_EQ(pv::rfct_manual_defr_interval(SG - 1, 0), 45);
    EXPECT_EQ(Defrost(1, 0, 11, 1, 0).len(), 11);
    EXPECT_EQ(pv::rfct_manual_defr_interval(SG - 1, 0), 45);
    EXPECT_EQ(pv::rfct_manual_defr_state(SG - 1, 0), 0);
}

TEST_F(VipCommands, DefrostByCircuitTypeAndBadRequests)
{
    // A generic circuit: action 0 starts a defrost (one write and its read-back).
    Generic_node();
    pv::raw::rfct_type(SG - 1, 1) = RFCT_TYPE_GENERIC;
    pv::raw::rfgn_addr(SG - 1, 1, 0) = GN_NODE;
    // Drops whatever the set-up may have queued, so the two messages counted next belong to the
    // command alone.
    Plant_take_node_msgs();
    EXPECT_EQ(Defrost(2, 0).len(), 9);
    std::vector<NODE_MSG> m = Plant_take_node_msgs();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].payload[3], 100 + DEFROST_PARM);
    EXPECT_EQ(Defrost(2, 2).len(), 9);
    m = Plant_take_node_msgs();
    ASSERT_EQ(m.size(), 2u);
    // Action 2 goes to the parameter of DEVF_DEFROST_OFF, here 11, so the message carries 111.
    EXPECT_EQ(m[0].payload[3], 100 + DEFROST_PARM + 1);

    // A 594-family circuit: one write of node parameter 6100 with the action.
    pv::raw::rfct_type(SG - 1, 2) = RFCT_TYPE_N59X_CASE_CTRL;
    Plant_node(BDPT_KIND_59X, 2, 31, SG, 3);
    pv::raw::rf59_addr(SG - 1, 2, 0) = 2;
    // Index 1 is node position 2. Its group id 7 must come back as the message's sub-address,
    // while 31, the node's address, is the destination.
    pv::raw::octl_group_id(1) = 7;
    EXPECT_EQ(Defrost(3, 1).len(), 9);
    m = Plant_take_node_msgs();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].destination, 31);
    EXPECT_EQ(m[0].sub_address, 7);
    EXPECT_EQ(m[0].source & 0xFF, 201);
    ASSERT_GE(m[0].payload.size(), 2u);

    // A Dizavi Zerozo circuit: its update record with word 1 and the command byte.
    pv::raw::rfct_type(SG - 1, 3) = RFCT_TYPE_DERU;
    Plant_node(BDPT_KIND_DM, 3, 32, SG, 4);
    // The circuit stores node position 3, so the update record is found at index 2.
    pv::raw::rfdm_addr(SG - 1, 3, 0) = 3;
    EXPECT_EQ(Defrost(4, 1).len(), 9);
    EXPECT_EQ(pv::octl_dm_update_value(2)[0], 1);
    EXPECT_EQ(pv::octl_dm_update_value(2)[20], 0xE4);
    EXPECT_EQ(Defrost(4, 2).len(), 9);
    EXPECT_EQ(pv::octl_dm_update_value(2)[20], 0x80);

    pv::raw::rfct_type(SG - 1, 4) = RFCT_TYPE_NOT_AVAILABLE;
    pv::raw::rfct_type(SG - 1, 5) = RFCT_TYPE_SUBCOOLER;
    pv::raw::rfct_type(SG - 1, 6) = RFCT_TYPE_DERU;   // no node assigned
    pv::raw::rfct_type(SG - 1, 7) = Param_value_from_number<RFCT_TYPE>(9);
    // Must be read before the table below, because building the table already sends all its
    // requests.
    const int32_t audits = Audits();
    // Each row holds a reply already received and the length expected for it; the loop afterwards
    // only compares.
    struct Case {
        const char* what;
        VIP_REPLY reply;
        int len;
    } const cases[] = {
        {"JTC", Defrost(5, 1), 1},
        {"subcooler", Defrost(6, 1), 2},
        {"no node", Defrost(7, 1), 1},
        {"unknown type", Defrost(8, 1), 2},
        {"length 8", Defrost(1, 1, 8), 0},
        {"length 12", Defrost(1, 1, 12), 0},
        {"another unit", Defrost(1, 1, 9, 1, 0, 5), 0},
        {"circuit 41", Defrost(41, 1), 1},
        {"circuit 0", Defrost(0, 1), 1},
        {"action 3", Defrost(1, 3), 1},
        {"evaporator 16", Defrost(1, 1, 10, 16), 1},
        {"evaporator 0", Defrost(1, 1, 10, 0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reply.len(), c.len) << c.what;
    EXPECT_EQ(Audits(), audits);
    // Index 6 is the row "another unit", so this line depends on the order of the table. The reply
    // has length 0 yet still carries the unit asked for.
    EXPECT_EQ(cases[6].reply.b[0], 5);
}

TEST_F(VipCommands, LightingZone)
{

    // The zone is byte 3 and the action byte 4. The defaults give a valid request, so each bad
    // case changes one thing.
    auto Zone = [](int action, int zone = Z, int len = 7, int unit = 0) {
        return Vip_request(32, {static_cast<uint8_t>(unit), 0, 0, static_cast<uint8_t>(zone),
                                static_cast<uint8_t>(action), AUTH, ACCT},
                           len);
    };
    // A row gives the starting state, the action, and the state and history expected after it. An
    // entry is expected exactly where the state changes: action 1 takes state 1 to 2 and is
    // audited, but leaves 2 as it is without an entry.
    struct Case {
        int from, action, to, history;
        bool audited;
    } const cases[] = {
        {1, 7, 9, 1, true},  {0, 0, 0, 0, false}, {2, 0, 0, 1, true}, {3, 0, 1, 0, true},
        {1, 1, 2, 1, true},  {2, 1, 2, 0, false}, {0, 2, 3, 0, true}, {9, 200, 9, 0, false},
    };
    for (const Case& c : cases) {
        pv::lite_zone_status(Z - 1) = static_cast<uint8_t>(c.from);
        // Cleared for each row, so a history of 1 can only come from this request.
        pv::lite_zone_status_hist(Z - 1) = 0;
        const int32_t audits = Audits();
        // The length is 15 for every row, even for action 200, which changes nothing. It does not
        // tell whether the zone was switched.
        EXPECT_EQ(Zone(c.action).len(), 15);
        EXPECT_EQ(pv::lite_zone_status(Z - 1), c.to) << c.from << " " << c.action;
        EXPECT_EQ(pv::lite_zone_status_hist(Z - 1), c.history) << c.from << " " << c.action;
        EXPECT_EQ(Audits(), audits + (c.audited ? 1 : 0));
    }
    // Repeats the first row of the table, which is known to be audited, so the newest entry read
    // below belongs to this request.
    pv::lite_zone_status(Z - 1) = 1;
    Zone(7);
    const std::vector<std::string> rows = Newest_rows();
    ASSERT_GE(rows.size(), 2u);
    // rfind with position 0 tests the start of the row only, leaving the zone's own text open.
    EXPECT_EQ(rows[0].rfind("Lighting ", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1], "VIP set to Timed On");
    EXPECT_EQ(Zone(1, 31).len(), 1);
    EXPECT_EQ(Zone(1, 0).len(), 1);
    EXPECT_EQ(Zone(1, Z, 8).len(), 0);
    EXPECT_EQ(Zone(1, Z, 7, 2).len(), 0);
}

TEST_F(VipCommands, ForcedPointsReachTheLinkedFrontEnd)
{
    Connect_front_end(100, 1);
    Run_seconds(2);
    Plant_set_address(BDPT_KIND_RO, 3, 505);   // node 5, board point 3
    // The last two digits are the node and the hundreds digit less 2 is the board point: 605 is
    // node 5, point 4, and 705 is node 5, point 5.
    Plant_set_address(BDPT_KIND_OI, 4, 605);
    Plant_set_address(BDPT_KIND_SI, 5, 705);
    // The unit sits in byte 2, followed by four address bytes (kind, node, 0, board point) and the
    // action.
    auto Force = [](std::vector<uint8_t> addr, int action, int len = 8, int unit = 0) {
        std::vector<uint8_t> p = {0, 0, static_cast<uint8_t>(unit)};
        p.insert(p.end(), addr.begin(), addr.end());
        p.push_back(static_cast<uint8_t>(action));
        return Vip_request(38, p, len);
    };
    // Actions 2 and 3 set the override to 2 with value 1 or 0; actions 0 and 1 clear it, again
    // with value 1 or 0.
    struct Case {
        int action, override, value;
    } const cases[] = {{2, 2, 1}, {3, 2, 0}, {0, 0, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        // Messages of the previous round are dropped, so exactly one put must hold both changes of
        // this action.
        Clear_sent();
        pv::raw::digi_override_status(2) = 5;   // both values change
        pv::digi_current_value(2) = 7;
        // Success answers with length 0, the same as a request of wrong length, so only the stored
        // values prove that the command worked.
        EXPECT_EQ(Force({1, 5, 0, 3}, c.action).len(), 0);
        EXPECT_EQ(pv::digi_override_status(2), c.override);
        EXPECT_EQ(pv::digi_current_value(2), c.value);
        Run_seconds(2);
        const std::vector<MSG_BUF> out = Sent(UMSG_GLPUT);
        ASSERT_EQ(out.size(), 1u) << c.action;

        // Both changes travel to the front end, each as a point-indexed item of point 3.
        const std::vector<uint8_t> sent = Bytes_of(out[0]);
        // The point number 3 is the table index 2 plus 1, written low byte first and followed by a
        // one-byte value.
        auto Item = [](int pnum, int value) {
            return std::vector<uint8_t>{static_cast<uint8_t>(pnum), static_cast<uint8_t>(pnum >> 8), 2, 0xfc, 0xff, 3,
                                        0, static_cast<uint8_t>(value)};
        };
        // Each item is searched for anywhere in the message, so the order of the two does not
        // matter.
        for (const auto& item : {Item(digi_override_status, c.override), Item(digi_current_value, c.value)})
            EXPECT_NE(std::search(sent.begin(), sent.end(), item.begin(), item.end()), sent.end()) << c.action;
        // The front end's copy of the value and of the override takes them.
        pv::digi_current_value(2) = 7;
        pv::raw::digi_override_status(2) = 5;
        MSG_BUF copy = out[0];
        Glput_receive(&copy);
        EXPECT_EQ(pv::digi_current_value(2), c.value);
        EXPECT_EQ(pv::digi_override_status(2), c.override) << c.action;
    }
    EXPECT_EQ(Force({0, 5, 0, 4}, 2).len(), 0);
    EXPECT_EQ(pv::digi_override_status(3), 2);
    // The refused requests below all ask for actions that would leave another override or answer
    // otherwise; the 0 planted here must survive them.
    pv::raw::digi_override_status(2) = 0;
    EXPECT_EQ(Force({1, 5, 0, 3}, 4).len(), 1);
    EXPECT_EQ(Force({2, 5, 0, 5}, 2).len(), 1);   // a sensor cannot be forced
    EXPECT_EQ(Force({1, 9, 0, 3}, 2).len(), 1);   // no such point
    EXPECT_EQ(Force({1, 5, 0, 3}, 2, 8, 3).len(), 1);
    EXPECT_EQ(Force({1, 5, 0, 3}, 2, 7).len(), 0);
    EXPECT_EQ(pv::digi_override_status(2), 0);
    // A relay control locked (1) or shut down (3) is not forced by any action: length 2, the
    // request the point's state refuses, and nothing stored.
    for (const uint8_t held : {1, 3})
        for (const int32_t action : {0, 1, 2, 3}) {
            pv::raw::digi_override_status(2) = held;
            // Actions 0 and 2 would store 1 here, and every action would replace the held override
            // by 0 or 2, so any write shows up.
            pv::digi_current_value(2) = 0;
            EXPECT_EQ(Force({1, 5, 0, 3}, action).len(), 2) << int(held) << " " << action;
            EXPECT_EQ(pv::digi_override_status(2), held);
            EXPECT_EQ(pv::digi_current_value(2), 0);
        }
}

TEST_F(VipCommands, NodeMainSwitchAuditsOnlyWhatWasSent)
{
    Generic_node();
    pv::raw::rfgn_addr(SG - 1, 0, 0) = GN_NODE;
    // Seven bytes copy the six characters and the closing zero.
    std::memcpy(pv::raw::octl_name(GN_NODE - 1), "Case 1", 7);
    auto Switch = [](int command, int len = 10, int ct = 1) {
        return Vip_request(41, {0, 0, 0, AUTH, ACCT, 0, SG, static_cast<uint8_t>(ct), 1, static_cast<uint8_t>(command)},
                           len);
    };
    // The switch starts at 1 so that command 0 asks for a real change.
    pv::raw::octl_generic_value(GN_NODE - 1, MAIN_SWITCH_PARM - 1) = 1;
    int32_t audits = Audits();
    VIP_REPLY r = Switch(0);
    EXPECT_EQ(r.len(), 11);
    // Byte 18 is the result: 1 when the command was sent, 0 when it was not.
    EXPECT_EQ(r.b[18], 1);
    ASSERT_EQ(Audits(), audits + 1);
    std::vector<std::string> rows = Newest_rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "Case 1 Main Switch");
    EXPECT_EQ(rows[1], "VIP set to Manual Off");
    EXPECT_EQ(Newest_user(), std::make_pair(int{AUTH}, int{ACCT}));
    // A request still waiting at the node: nothing sent, result 0, no audit entry.
    audits = Audits();
    r = Switch(1);
    // Either result is accepted. What must hold is the link between them: an entry if and only if
    // the command went out.
    if (r.b[18] == 0)
        EXPECT_EQ(Audits(), audits);
    else
        EXPECT_EQ(Audits(), audits + 1);
    EXPECT_EQ(Switch(1, 9).len(), 0);
    EXPECT_EQ(Switch(1, 10, 2).len(), 0);   // no node on circuit 2
    pv::raw::octl_generic_file_idx(GN_NODE - 1) = 0;
    EXPECT_EQ(Switch(1).len(), 0);
}

TEST_F(VipCommands, PackStatus)
{
    DEVICE_SLOT& d = Generic_node();
    // A pack tag holds a parameter number and is stored at its tag number less the first pack tag.
    d.pack_tag[DEV_TAG_PACK_SETPOINT_TYPE - DEV_PACK_TAG_FIRST] = 3;
    auto Pack = [](int node, int len = 7) { return Vip_request(42, {0, 0, 0, 16, static_cast<uint8_t>(node), 0, 0}, len); };
    EXPECT_EQ(Pack(GN_ADDR).len(), 0);   // not a pack node
    // The same request was refused just above; naming the node's position in the pack table is
    // what makes it a pack node.
    pv::rfgn_pack(2) = GN_NODE;
    VIP_REPLY r = Pack(GN_ADDR);
    ASSERT_GT(r.len(), 25);
    EXPECT_EQ(r.b[9], 3);
    // The request named address 21, but the reply gives the node's position, 6.
    EXPECT_EQ(r.b[15], GN_NODE);
    EXPECT_EQ(r.b[17], 3);
    EXPECT_EQ(r.Bytes(28, 4), (std::vector<uint8_t>{'N', '"', 'N', '#'}));
    // The text starts at byte 32 and its closing zero counts, so a text of 4 characters would give
    // a length of 37.
    EXPECT_EQ(r.len(), 32 + r.Text(32).size() + 1);   // counted from the frame's start
    EXPECT_FALSE(r.Text(32).empty());
    EXPECT_EQ(Pack(GN_ADDR, 8).len(), 0);
    EXPECT_EQ(Vip_request(42, {0, 0, 0, 2, 5, 0, 1}).len(), 0);
}

TEST_F(VipCommands, RuzDefrostSetsItsCommandByte)
{
    pv::raw::rfct_type(SG - 1, 8) = RFCT_TYPE_RUZ;
    Plant_node(BDPT_KIND_DC, 5, 35, SG, 9);
    // The last index is the evaporator less 1. Only evaporator 2 has a node, so the evaporator
    // byte decides between refusal and success.
    pv::raw::rfdc_addr(SG - 1, 8, 1) = 5;   // evaporator 2
    EXPECT_EQ(Defrost(9, 1, 10, 1).len(), 1);   // no node on evaporator 1
    EXPECT_EQ(Defrost(9, 1, 10, 2).len(), 10);
    EXPECT_EQ(pv::octl_dc_status_out(4)[0], 1);
    EXPECT_EQ(pv::octl_dc_status_out(4)[13], 0xE4);
    EXPECT_EQ(Defrost(9, 0, 10, 2).len(), 10);
    // Action 0 clears the command byte that action 1 had set, so the earlier 0xE4 does not linger
    // in the record.
    EXPECT_EQ(pv::octl_dc_status_out(4)[13], 0);
}
