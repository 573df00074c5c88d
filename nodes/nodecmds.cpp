/*
 * Addresses field nodes, arms the single pending request node_req and sends the winks. A wink that
 * expects a tracked reply first finds the node, then checks that node_req is idle, arms it and
 * sends with the sequence number the arming drew. The DERU wink leaves node_req alone.
 */
#include "nodes/nodecmds.h"

#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/router.h"
#include "nodes/nodekind.h"

namespace {

constexpr uint16_t PHRASE_SUCCESS = PHRASE_OPERATION_SUCCESSFUL;
// Message details of the winks.
constexpr uint8_t CMD_WINK = 3;
constexpr uint8_t WINK_MODE = 2;
constexpr int32_t DERU_WINK_NODE = 1;
constexpr uint8_t SUB_ADDRESS_ALL = 255;
constexpr int32_t NODE_ADDR_MAX = 199;


int32_t Send_wink(int32_t node, uint16_t code, uint8_t sub_address, uint8_t tag)
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        return NODE_CMD_NO_BUFFER;
    Fill_data_msg(m, Node_req_destination(node), nullptr, 0, Node_req_source(), code, sub_address, tag, CMD_WINK,
                  WINK_MODE);
    Send_task_msg(m);
    return NODE_CMD_SENT;
}

}  // namespace

// An element can be read well and still name no node: point 0 or an address outside 1 to 199 also
// gives 0, which callers take as nothing to address.
int32_t Node_network_address(int32_t kind, int32_t i1, int32_t i2, int32_t i3)
{
    const NODE_KIND_REF* k = Node_kind_ref(kind);
    if (!k || !k->addr_parm)
        return 0;
    BDPT_REC rec{};
    if (Db_getbp(&rec, k->addr_parm, i1, i2, i3) != DB_AOK || rec.point == 0)
        return 0;
    return rec.node >= 1 && rec.node <= NODE_ADDR_MAX ? rec.node : 0;
}

uint16_t Node_req_source() { return static_cast<uint16_t>((this_unit_addr << 8) | MMIT_ID); }

// The controller's address fills the high byte and the node the low one; the mask keeps a node
// number from spilling into the controller's part.
uint16_t Node_req_destination(int32_t node) { return static_cast<uint16_t>((this_81_addr << 8) | (node & 0xFF)); }

uint8_t Node_req_arm(const NODE_REQ_ARM& a, int32_t node)
{
    const uint8_t seq = Next_msg_seq_num();
    Node_req_arm_to(a, Node_req_destination(node), seq, NODE_REQ_TIMEOUT_TICKS);
    return seq;
}

void Node_req_arm_to(const NODE_REQ_ARM& a, uint16_t destination, uint8_t seq, uint16_t timeout)
{
    node_req.seq = seq;
    node_req.timeout_phrase = a.timeout_phrase;
    node_req.refused_phrase = a.refused_phrase;
    node_req.success_phrase = a.success_phrase;
    node_req.code = a.code;
    node_req.source = Node_req_source();
    node_req.destination = destination;
    node_req.timeout = timeout;
    node_req.purpose = a.purpose;
    node_req.refresh_delay = a.refresh_delay;
    node_req.busy = a.busy;
    node_req.node_kind = Bdpt_kind_number(a.node_kind);
    // A delay of 0 leaves a countdown that is already running as it is.
    if (a.refresh_delay != 0)
        node_req_countdown = a.refresh_delay;
}

int32_t Node_wink_jtc_case(int32_t sg, int32_t ct, int32_t ca)
{
    const int32_t node = Node_network_address(Bdpt_kind_number(BDPT_KIND_JT), sg, ct, ca);
    if (node == 0)
        return NODE_CMD_NO_NODE;
    // A wink must not overwrite a request that waits (a download would fail).
    if (node_req.busy != NODE_REQ_IDLE)
        return NODE_CMD_BUSY;
    // The drawn number goes both into node_req and into the message as its tag, which ties the two
    // together.
    const uint8_t seq = Node_req_arm({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_SUCCESS, 848, NODE_REQ_COMMAND, 0,
                                      NODE_REQ_WAITING, BDPT_KIND_JT},
                                     node);
    return Send_wink(node, 848, 0, seq);
}

int32_t Node_wink_deru_case(int32_t sg, int32_t ct, int32_t ca)
{
    if (Node_network_address(Bdpt_kind_number(BDPT_KIND_DM), sg, ct, ca) == 0)
        return NODE_CMD_NO_NODE;
    // The case's own address served only as a test that a node exists; the message itself goes to
    // the fixed node 1.
    return Send_wink(DERU_WINK_NODE, 847, SUB_ADDRESS_ALL, Next_msg_seq_num());
}

void Nodecmds_reset() {}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "nodes/nodecmds", Nodecmds_reset};
}
