// Node parameter messages: the read requests that ask generic nodes for fresh values (single
// requests with a repetition limit, and batches).  The payload builders and the senders live
// beside the node kinds' item maps (nodes/octlmsg.h), included here for their callers.
#pragma once
#include <cstdint>

#include "nodes/octlmsg.h"   // the payload builders and senders

// Generic-node reads.  `node` is the node's network address (1-199), `parm` the device parameter
// (1-300), `slot` the node's position (1-120).
//
// Whether the value held for the parameter can be shown; asks the node for a fresh one unless the
// node is polled for it anyway, the value is fresh, or it was asked for within 15 seconds.
bool Request_node_param(int32_t node, int32_t parm, int32_t slot);
// Collects read requests and sends them in batches of up to 30 (one message per run of one
// node); `flush` sends what is collected.
void Queue_node_read(int32_t node, int32_t parm, int32_t slot, bool flush);

// Set by the web front end while it handles a request that asks nodes for fresh values.
extern uint8_t web_change_active;
// The node slot and parameter of the last read queued with a refresh mode of 2 or 3.
extern int32_t g_iLastRequestedOctl;
extern int32_t g_iLastRequestedParm;

// Empties the list of recent requests and the batch (program start and tests).
void Node_msg_reset();
