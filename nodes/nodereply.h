// Read replies of field nodes: the parameter items of a node's answer to a read request, stored
// into the working parameters that mirror the node's parameters.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

// Cleared when a reply has been unpacked whole; set by the senders of uploads that wait for it.
extern uint8_t jtc_upload_flag;

// The item number of a node's version text (kinds "59X" and "RT").
constexpr int32_t NODE_ITEM_VERSION = 164;

// Stores the items of a read reply of a node of point kind `kind`.  The payload is a run of items:
// the node parameter number (one byte; for "RT" a byte of 254 or 255 is followed by one more that
// is added to it), then the value in the node's data type of that number's map entry.  Each value
// is converted (integers scaled by a divisor above 1 become reals, a real of all-ones or infinite
// bytes becomes 0, a text is cut at its size and takes only its own length and terminator) and
// stored with a global put into the working parameter first + number, when that is defined and
// not beyond the kind's last.  A version text of "59X" and "RT" nodes is also stored for the
// node that sent it.  The walk stops at the first number beyond the map, an item without a size
// or an item cut by the end of the payload; only a walk to the end clears jtc_upload_flag.  Kinds
// without a map store nothing.
void Octl_store_reply(uint8_t kind, const MSG_BUF* reply);

void Nodereply_reset();
