// Messages to generic nodes: one request to a node, with the pending node request armed so that
// the MMI task matches the node's reply (or notes the time-out).
#pragma once
#include <cstdint>

// The message code of generic-node requests.
constexpr uint16_t GN_MSG_CODE = 890;

// Sends `length` payload bytes to the generic node at position 0-119 as a data message of message
// mode `mode`, the reply to be handled as `purpose` (NODE_REQ_PURPOSE).  While the pending request
// is busy nothing is sent and its busy value is returned; a node position outside 0-119 or a node
// without a network address sends nothing and returns 0.  Otherwise the pending request is armed
// (its busy state stays 0, so a request that follows is not refused by this one) and the result of
// the send is returned: 1 sent, 0 no message buffer.
uint8_t Gn_send_msg(const uint8_t* payload, int32_t length, int32_t purpose, int32_t position, int32_t mode);

// The last message handed to the network (for whoever watches the network: the tests and the
// Session), and how many went since the reset.
constexpr int32_t GN_MSG_LOG_BYTES = 64;
struct GN_MSG_SENT {
    uint8_t payload[GN_MSG_LOG_BYTES];   // its first bytes
    int32_t length;
    int32_t purpose;
    int32_t position;
    int32_t mode;
};
extern GN_MSG_SENT gn_msg_last;
extern int32_t gn_msg_count;
void Gn_msg_reset();
