// Node requests of the node screens: the case-controller kinds' rows, arming the pending request,
// the single-node starts refused while a request waits, and winks without a node.
#include <gtest/gtest.h>

#include <string>

#include "db_gen/parm_table.h"
#include "kernel/kvars.h"
#include "kernel/nodereq.h"
#include "nodes/nodecmds.h"
#include "nodes/nodekind.h"
#include "tests/support/db_fixture.h"

namespace {

class NodeCmds : public QzDbTest {};

TEST_F(NodeCmds, CaseControllerKindsNameTheirCodeAndAddress)
{
    struct CASE {
        BDPT_KIND kind;
        uint16_t code;
        int32_t addr;
        const char* name;
    } cases[] = {
        {BDPT_KIND_59X, 255, rf59_addr, "QZC 59x"}, {BDPT_KIND_JT, 848, rfjt_addr, "JTC"}, {BDPT_KIND_DM, 847, rfdm_addr, "Rad Edediv"},
        {BDPT_KIND_DC, 872, rfdc_addr, "RUZ"},      {BDPT_KIND_GN, 890, rfgn_addr, "Generic"},
        {BDPT_KIND_CT, 870, hvac_ct_addr, "CT"},    {BDPT_KIND_CR, 879, hvcr_addr, "Carrier"},
    };
    for (const CASE& c : cases) {
        const NODE_KIND_REF* k = Node_kind_ref(Bdpt_kind_number(c.kind));
        ASSERT_NE(k, nullptr) << c.kind;
        EXPECT_EQ(k->msg_code, c.code);
        // The same address is expected, not equal contents: the reference is the table's own row.
        EXPECT_EQ(k, &NODE_KIND_DEF[Bdpt_kind_number(c.kind)]);
        EXPECT_EQ(k->addr_parm, c.addr);
        EXPECT_EQ(std::string(k->name), c.name);
    }
    // These numbers give null, so a caller must test the result before using it.
    for (int32_t kind : {-1, 0, 3, 17})
        EXPECT_EQ(Node_kind_ref(kind), nullptr) << kind;
    // No node at an unassigned element.
    EXPECT_EQ(Node_network_address(Bdpt_kind_number(BDPT_KIND_JT), 1, 1, 1), 0);
    // Indexes far outside give 0, the same answer as an unassigned element.
    EXPECT_EQ(Node_network_address(Bdpt_kind_number(BDPT_KIND_JT), 9, 99, 99), 0);
}

TEST_F(NodeCmds, ArmingFillsTheRecordInOrder)
{
    // With the two addresses different, the results show which is used where: the destination
    // takes its high byte from the 3, while the source stays a plain 201.
    this_unit_addr = 0;
    this_81_addr = 3;
    const uint8_t seq = Node_req_arm({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_OPERATION_SUCCESSFUL, 848,
                                      NODE_REQ_READ, 10, NODE_REQ_WAITING, BDPT_KIND_JT},
                                     42);
    EXPECT_EQ(seq, 1);
    EXPECT_EQ(node_req.seq, 1);
    EXPECT_EQ(node_req.code, 848);
    EXPECT_EQ(node_req.source, 201);
    EXPECT_EQ(node_req.destination, 3 << 8 | 42);
    // The timeout is not among the values passed in; arming sets it itself.
    EXPECT_EQ(node_req.timeout, 35);
    EXPECT_EQ(node_req.refresh_delay, 10);
    EXPECT_EQ(node_req_countdown, 10);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_EQ(node_req.node_kind, Bdpt_kind_number(BDPT_KIND_JT));
    // Even an empty request uses up the next sequence number.
    EXPECT_EQ(Node_req_arm({}, 1), 2);
    // The address is global and is put back for the tests that follow.
    this_81_addr = 0;
}

TEST_F(NodeCmds, WinksNeedANode)
{
    EXPECT_EQ(Node_wink_jtc_case(1, 1, 1), NODE_CMD_NO_NODE);
    EXPECT_EQ(Node_wink_deru_case(1, 1, 1), NODE_CMD_NO_NODE);
    // A wink refused for want of a node must leave the record untouched, or the screen would wait
    // for an answer to a message never sent.
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(node_req.code, 0);
}

}  // namespace
