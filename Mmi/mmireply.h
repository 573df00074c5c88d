// Replies to node requests and remote messages.  The node screens send one request at a time and
// record it in the pending node request `node_req` (kernel/nodereq.h); its answer comes back to
// the MMI task as a data message, or does not come at all.  This side matches replies with the
// pending request, times the request out, tells the user the outcome and moves the node step
// sequences on.  The same path takes the other data messages addressed to the MMI: keyboard lock
// and unlock, the display reset, the program-id question and remote command results; the
// history graph's replies take their place in the table of those messages.
#pragma once
#include <cstdint>

#include "db/pointkind.h"
#include "kernel/msgbuf.h"

// One row of the node-request table, per node kind 4 ("59X") to 16 ("GN").
struct NODE_REQ_PARM {
    uint16_t pnum;    // a parameter the node fills
    uint8_t index;    // its index of the time-stamp's own dimension
};
struct NODE_REQ_ROW {
    BDPT_KIND kind;                // the node's kind
    uint16_t code;                 // message code of the kind's requests
    uint16_t first_parm;           // parameters fetched by the request (0: none)
    uint16_t last_parm;
    uint16_t addr_parm;            // the parameter that holds an object's node address
    uint16_t stamp_parm;           // time stamp of the node's values (0: none)
    const NODE_REQ_PARM* parms;    // the values the time stamp covers (null: none)
    uint16_t parm_count;
};
constexpr int32_t NODE_REQ_ROWS = 13;
extern const NODE_REQ_ROW node_req_table[NODE_REQ_ROWS];

// The data messages of the MMI task that are no reply to the pending request, by code: a row
// hands the message to its handler; a code without a row is printed as ignored.
using MMI_REPLY_FN = void (*)(const MSG_BUF* m);
struct MMI_REPLY_CASE {
    uint16_t code;
    MMI_REPLY_FN handle;
};

// A data message to the MMI task (kind 0): a reply to the pending request or another message.
void Mmi_reply(const MSG_BUF* m);
// The tick's part: counts a waiting request down and ends it at its time-out.
void Node_req_tick();

// Shows the outcome of a service-pin request and stores the node address of the object at the
// current selection (0 on failure); an energy meter also takes its three set-up bytes and has its
// counters reset.
void Node_service_pin_result(int32_t success, BDPT_KIND kind, int32_t length, const uint8_t* data);
// Key handler of the program-id question: "1" closes it, "2" accepts the node's id.
int32_t Program_id_key(int32_t key);
// The node screens' communication state: the character that fields waiting for node data show
// (0 none, '*' after a failure) and whether Enter runs the node screen's action.  Nothing when
// both are as they are; otherwise an edit ends first.
void Gn_select_list_node(int32_t field_char, int32_t run_enter);

// The fields of node screens whose parameter waits for node data.
constexpr uint16_t PNUM_NEVER_PENDING = 0;
constexpr uint16_t PNUM_ALWAYS_PENDING = 999;
constexpr uint16_t NODE_CODE_NEVER_PENDING = 833;

// Attempts of a node quick set-up after which it is given up.
constexpr int32_t QUICK_SETUP_ATTEMPTS = 6;

void Mmireply_reset();
