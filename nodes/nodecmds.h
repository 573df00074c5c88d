// Requests of the node screens to field nodes: the case-controller node kinds' names, message codes
// and address parameters, arming the one pending node request `node_req`, the starts of a single
// generic node's download and upload, and the wink (identify) commands of the JTC and DERU case
// controllers.  The screens show the texts: these calls report by their result what happened.
#pragma once
#include <cstdint>

#include "db/pointkind.h"

#include "kernel/nodereq.h"
#include "nodes/nodekind.h"

// The texts of the 59x node requests ("Operation Failed. QZC 59x time out.", "... input denied.").
constexpr uint16_t PHRASE_59X_TIMEOUT = 3951;
constexpr uint16_t PHRASE_59X_REFUSED = 3949;

// The network address (1-199) of the node that the kind's address parameter holds at the three
// indexes (1-based); 0 when the kind has no address parameter or the element names no node.
int32_t Node_network_address(int32_t kind, int32_t i1, int32_t i2, int32_t i3);

// The pending node request as a sender arms it: phrases, code, purpose, refresh delay, busy flag
// and node kind; the sequence number is drawn afresh, the source is the MMI task of this unit and
// the destination node `node` of the controller; the time-out is the full 35 ticks.
struct NODE_REQ_ARM {
    uint16_t timeout_phrase;
    uint16_t refused_phrase;
    uint16_t success_phrase;
    uint16_t code;
    uint8_t purpose;          // NODE_REQ_PURPOSE
    uint16_t refresh_delay;
    uint8_t busy;             // NODE_REQ_BUSY
    BDPT_KIND node_kind;
};
// Arms `node_req` for node network address `node` and returns the sequence number it drew.
uint8_t Node_req_arm(const NODE_REQ_ARM& a, int32_t node);
// Arms `node_req` for a request of the MMI task to `destination` (unit << 8 | task or node),
// tagged `seq`, that waits `timeout` MMI ticks for its reply.
void Node_req_arm_to(const NODE_REQ_ARM& a, uint16_t destination, uint8_t seq, uint16_t timeout);
// The words of a message from the MMI task to node `node`.
uint16_t Node_req_source();
uint16_t Node_req_destination(int32_t node);

// Results of the starts and winks.
enum NODE_CMD_RESULT : int32_t {
    NODE_CMD_SENT = 0,
    NODE_CMD_BUSY = 1,      // the pending request is busy: refused ("Operation Failed")
    NODE_CMD_NO_NODE = 2,   // nothing addressed
    NODE_CMD_NO_BUFFER = 3,
};

// Wink commands to the case controller at (sg, ct, ca).  The JTC wink is refused (NODE_CMD_BUSY)
// while a request waits; otherwise it arms the pending request and sends an empty command-3
// message with code 848.  The DERU wink arms nothing and sends an empty command-3 message with code 847 to node 1 of every controller
// (sub-address 255).
int32_t Node_wink_jtc_case(int32_t sg, int32_t ct, int32_t ca);
int32_t Node_wink_deru_case(int32_t sg, int32_t ct, int32_t ca);

void Nodecmds_reset();
