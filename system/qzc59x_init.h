// The initialisation download of a circuit's 59X case controllers (Node_init_step hands kind 4
// here): the circuit's settings as twelve init messages, one per reply.  A call while nothing waits
// starts the download of the circuit of the MMI's selected case; every other call continues it.
#pragma once
#include <cstdint>

#include "db/dbpoint.h"

// The command with which the MMI reports a failed message: every node of the circuit is stamped
// failed and the download ends.
constexpr int32_t QZC59X_STEP_FAILED = 250;
// Room for a circuit's node list: a count and the node positions.
constexpr int32_t QZC59X_LIST_SIZE = 128;

// Run state of the download.
struct QZC59X_INIT {
    uint8_t active;      // a download runs
    int32_t sg, ct, ca;  // the circuit and case it started with
    int32_t type;        // rf59_type of the circuit
    int32_t part;        // the next message, 0 to 11; 12 after the last reply means success
    int32_t msg_count;   // the counter of the message line
    int32_t first_row;   // the plan row of message 0
    uint8_t mixed;       // message 0 goes to each node by itself
    int32_t node_i;      // the node (1-based in the circuit's list) of the per-node message under
                         // way; 0 between them
    uint8_t group_id;    // sub-address of the group messages
    BDPT_REC rec;        // the node last addressed
};
extern QZC59X_INIT qzc59x_init;

void Qzc59x_init_step(int32_t command);
// Builds message `msg` (0 to 11) of circuit [sg][ct] into payload (22 bytes) without sending it,
// the per-node rows by the circuit's first node; its length, 0 for another number.  A download
// under way keeps its state.
int32_t Qzc59x_message_payload(int32_t sg, int32_t ct, int32_t msg, uint8_t* payload);

void Qzc59x_init_reset();
