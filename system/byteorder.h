// Byte order of link messages.  Inside the program every message field is in the host's order
// (little-endian); the controllers and field nodes at the other end of a link use the opposite
// order for multi-byte numbers.  Each link task converts a data message's payload field by field
// just before sending it and just after receiving it, knowing per message code where the numbers
// lie.  While it walks node parameter items it also prints the node read and write traces.
//
// Payloads from a link are outside input: every walk stays within the message's length and the
// 528-byte payload, and a field that does not fit wholly is left alone.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/pointkind.h"
#include "kernel/msgbuf.h"

constexpr int MSG_OUTGOING = 0;   // converted just before sending
constexpr int MSG_INCOMING = 1;   // converted just after receiving

// The identity of a unit, as it travels in the connect reply and the database file trailer: each
// field a raw copy of its parameter's storage.
#pragma pack(push, 1)
struct UNIT_IDENTITY {
    uint16_t quik_rl_81;
    int32_t quik_new_db_time;
    int32_t quik_first_46_time;
    uint8_t quik_81_neuron_id[6];
};
#pragma pack(pop)
static_assert(sizeof(UNIT_IDENTITY) == 16);
static_assert(offsetof(UNIT_IDENTITY, quik_new_db_time) == 2);
static_assert(offsetof(UNIT_IDENTITY, quik_first_46_time) == 6);
static_assert(offsetof(UNIT_IDENTITY, quik_81_neuron_id) == 10);

// Converts the payload of a data message (kind 0, length above 0) in place; anything else is
// left alone.  direction: MSG_OUTGOING or MSG_INCOMING.  An outgoing code-831 request first sends
// an unconverted copy to the own DBIF, waiting in task delays for a buffer.
void Swap_msg_byte_order(MSG_BUF* msg, int direction);

// Converts the value of node parameter `index` of `kind` (size bytes at value) between the host's
// order and the link's, by the data type of the kind's list entry, as the item walk of a node
// message does; a byte, a text or an index beyond the list stays as it is.
void Swap_node_value(uint8_t* value, size_t size, BDPT_KIND kind, int index);

// Copies the four identity parameters into out (16 bytes) / stores in (16 bytes) into them.
// Both return 16, or 0 without a record.
int32_t Get_unit_identity(void* out);
int32_t Set_unit_identity(const void* in);

// Reverse 2 or 4 bytes in place.  The 32-bit forms return p.
void Byte_swap_16(void* p);
void* Byte_swap_32(void* p);
void* Byte_swap_float(void* p);

// Swaps a record field by field: layout byte 0 is the field count n, then n codes: 1 a byte
// (skipped), 2 a 16-bit field, 4 a 32-bit field; any other code neither swaps nor advances.  The
// walk stops at the first field that does not lie wholly within the record's record_len bytes.
void Swap_by_layout(void* record, size_t record_len, const uint8_t* layout);

// Prints the console trace line of one node parameter item: rw 'R' for a read (node = the
// source's low byte) or 'W' for a write (node = the destination's low byte, shown by
// sub-address); value holds size bytes of the item's value in host order.
void Octl_trace_print(const uint8_t* value, BDPT_KIND kind, int index, int sub_address, int node,
                      int size, char rw);
