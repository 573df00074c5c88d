// Task message router: hands a message to the one task that can deliver it, by its destination
// word, the product mode and the message's link port.
#pragma once
#include "kernel/msgbuf.h"

// Takes ownership of the message in every case.
void Send_task_msg(MSG_BUF* msg);
// Learns (from version reports) or applies the link port of messages relayed for a unit.
void Learn_unit_route(MSG_BUF* msg);
