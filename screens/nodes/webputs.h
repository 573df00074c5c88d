// Put callbacks of the web rows of the network pages that ask a node rather than write a
// setting (the contract of web/itemcb.h).
#pragma once
#include "web/page.h"

// item_put_status while the one pending node request is taken: nothing is armed or sent.
constexpr int32_t PUT_NODE_REQ_BUSY = 100;
constexpr int32_t PUT_MSG_BUSY = 6;
// The rescan from the web waits for a message buffer at most RESCAN_BUFFER_WAIT_MS; when none
// comes nothing is sent and the put reports PUT_RESCAN_NOT_SENT.
constexpr int32_t RESCAN_BUFFER_WAIT_MS = 10000;
constexpr int32_t PUT_RESCAN_NOT_SENT = 101;

// Asks the controller to change the slave baud-rate setting: arms the pending node request and
// sends the request; the setting itself changes when the controller answers.
int32_t Put_node_baud_rate(FIELD_CTX* f);
// The complete rescan of the field network over the selected channels: refused (6) when no
// channel is selected.
int32_t Put_rescan_network(FIELD_CTX* f);
