// Node parameter messages: payloads of (identifier, value) items in a field node's own data
// types, built from the node kinds' item maps, and the senders that hand them to the I/O network
// task.
#pragma once
#include <cstdint>

#include "nodes/nodekind.h"   // Octl_param_size

// Payload limits: every kind 22 bytes, "JT" 200; the long sender takes 100.
constexpr int32_t OCTL_PAYLOAD_MAX = 22;
constexpr int32_t OCTL_PAYLOAD_MAX_JT = 200;
constexpr int32_t OCTL_PAYLOAD_MAX_LONG = 100;

// Type of the value handed to Append_octl.
enum OCTL_VALUE_TYPE : int32_t {
    OV_BYTE = 0, OV_WORD = 1, OV_FLOAT = 2, OV_SWORD = 3, OV_INT = 4,
    OV_TEXT = 5,     // a text or a record, as many bytes as the node parameter's size
    OV_NATIVE = 6,   // already in the node parameter's own type and size; never scaled
};


// Appends one item for node parameter `index` of `kind` to `payload`, which holds `length` bytes
// so far and has room for the kind's limit (OCTL_PAYLOAD_MAX, OCTL_PAYLOAD_MAX_JT for "JT").
// The value at `value` (of type `vtype`) is scaled and converted to the node's data type.
// Returns the new length; an item that has no size, a bad value type or does not fit is refused
// with a console line and the old length comes back with the payload untouched.
int32_t Append_octl(int32_t vtype, uint8_t* payload, int32_t length, int32_t kind, int32_t index,
                    const void* value);
int32_t Append_octl_long(uint8_t* payload, int32_t length, int32_t kind, int32_t index,
                         int32_t value);
int32_t Append_octl_float(uint8_t* payload, int32_t length, int32_t kind, int32_t index,
                          float value);
int32_t Append_octl_native(uint8_t* payload, int32_t length, int32_t kind, int32_t index,
                           const void* value);

// Senders: take a pool-0 buffer, build a data message (link port of this program's connection,
// mode 2) and route it.  1 sent; 0 when no buffer was free, or when the payload is longer than
// the sender's limit (the buffer is then given back as a message refused for its length).
int Send_octl_msg(uint16_t destination, const void* payload, int32_t length, uint16_t source,
                  uint8_t tag);
int Send_octl_msg_sub(uint16_t destination, uint8_t sub_address, const void* payload,
                      int32_t length, uint16_t source, uint8_t tag);
int Send_octl_msg_ch2(uint16_t destination, const void* payload, int32_t length, uint16_t source);
int Send_octl_848(uint16_t destination, uint8_t sub_address, const void* payload, int32_t length,
                  uint16_t source, uint8_t tag);
int Send_octl_msg_long(uint16_t destination, const void* payload, int32_t length,
                       uint16_t source, uint8_t tag);
