// The pending node request: the one request to a field node that the whole controller may have
// waiting for its reply, with the message sequence number that tags node messages and the flags
// of the all-nodes sequences.  The node screens and steps (nodes/) arm the record; the MMI task
// (Mmi/) watches it for the reply and the time-out.  It lives here, below both, so that neither
// has to reach the other.
#pragma once
#include <cstdint>

// The record's fields, in order.
struct NODE_REQ {
    uint16_t timeout_phrase;   // shown when no reply came in time
    uint16_t refused_phrase;   // shown when the node or the network refused
    uint16_t success_phrase;   // shown on a good reply (4: a blank, nothing to show)
    uint16_t code;             // message code of the request
    uint16_t source;           // unit << 8 | task of the sender (the MMI task)
    uint16_t destination;      // unit << 8 | node address
    uint8_t seq;               // the request's tag
    uint16_t timeout;          // MMI ticks left before the request counts as timed out
    uint16_t refresh_delay;    // MMI ticks after a good read before the screen's init runs again
    uint8_t purpose;           // NODE_REQ_PURPOSE
    uint8_t busy;              // NODE_REQ_BUSY
    uint8_t node_kind;         // point kind of the node (4 "59X" to 16 "GN")
};

// What the request is for.
enum NODE_REQ_PURPOSE : uint8_t {
    NODE_REQ_READ = 1,      // a single request of a node screen: values come back
    NODE_REQ_INIT = 2,      // a step of an initialisation download: the reply drives the next
    NODE_REQ_COMMAND = 3,   // a write or command: the screen is redrawn on the reply
};

// Whether anything waits.
enum NODE_REQ_BUSY : uint8_t {
    NODE_REQ_IDLE = 0,
    NODE_REQ_WAITING = 1,   // waiting for the reply
    NODE_REQ_STEPPING = 2,  // the MMI handles a reply and runs the next step of a sequence
};

// Phrases the record starts with and the senders set.
constexpr uint16_t PHRASE_OPERATION_FAILED = 3945;
constexpr uint16_t PHRASE_OPERATION_SUCCESSFUL = 2639;
constexpr uint16_t PHRASE_TIMEOUT = 3955;          // "Operation Failed. Time out."
constexpr uint16_t PHRASE_INPUT_DENIED = 3952;     // "Operation Failed. Input denied."

// MMI ticks (seconds) a request waits for its reply.
constexpr uint16_t NODE_REQ_TIMEOUT_TICKS = 35;

extern NODE_REQ node_req;
// Ticks left of the refresh delay after a good read reply; the screen's init runs again at 0.
extern int32_t node_req_countdown;

// Values of the sequencer flags.
constexpr int32_t OCTL_SEQ_RUNNING = 253;   // an all-nodes download or upload runs
constexpr int32_t OCTL_SEQ_IDLE = 251;
// The all-nodes initialisation flag (the database's per-node octl_init_flag is another thing and
// keeps that name).
extern int32_t octl_init_seq_flag;
extern int32_t octl_upload_flag;   // all-nodes generic parameter upload

// Set while the node status screens alternate their lists: a good read reply then lets the
// screen's init run again at the next tick.
extern uint8_t comm_toggle;

// The message sequence number, 15 at start.
extern uint8_t msg_seq_num;
// The next sequence number: 1 after 15 (or after any value outside 1 to 14), else the value plus
// one, so the numbers run 1, 2, ..., 15, 1, ... and 0 is never used.
uint8_t Next_msg_seq_num();

// Puts the request's time-out back to its full length.
void Node_req_timeout_reset();

void Nodereq_reset();
