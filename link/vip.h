// VIP requests: small binary frames with which a supervisory front end reads the controller's
// configuration, values, alarms and history.  One 528-byte buffer holds the request and, after
// the call, the reply:
//
//   byte 0     unit address of the controller addressed (reply: the handler's unit byte)
//   byte 1     not interpreted, left as it was
//   bytes 2-3  total length (reply: payload length + 8)
//   bytes 4-5  sub-code (reply: 0 when the request failed the frame checks)
//   bytes 6-7  payload length, at most 520
//   bytes 8-   payload
//
// Header words are little-endian; values inside payloads are big-endian.  A frame for another
// unit, with a payload longer than 520 bytes or a sub-code outside 1 to 42 is answered as
// sub-code 0: 8 bytes, payload length 0, no message.
#pragma once
#include <cstdint>

constexpr int VIP_FRAME_SIZE = 528;
constexpr int VIP_HEADER = 8;
constexpr uint16_t VIP_PAYLOAD_MAX = 520;
constexpr uint16_t VIP_SUBCODE_LAST = 42;
// Requesters above this unit address get their texts in English.
constexpr int VIP_LANG_UNIT_LIMIT = 110;

extern uint8_t vip_lang;     // language of VIP texts, 0 English to 7
// Replies whose handler set a payload length above 520 (cut to 520 here).  Every handler keeps
// its own reply within the frame, so this stays 0; the fuzz target fails when it does not.
extern uint32_t vip_reply_clamps;

// What one sub-code's handler gets: the frame, its payload length, and the reply's unit byte and
// payload length to set.
struct VIP_REQUEST {
    uint8_t* frame;
    uint16_t sub_code;
    uint16_t payload_len;
    uint8_t unit_byte;
    uint16_t reply_len;      // payload bytes of the reply, at most 520
};
using VIP_HANDLER = void (*)(VIP_REQUEST* request);

// Handles the request in `frame` (VIP_FRAME_SIZE bytes) from the task address `requester` (unit
// address << 8 | task id); returns the reply's total length.
uint16_t Vip_handle_request(uint16_t requester, uint8_t* frame);

// True when the request in `frame` would change the controller (acknowledge alarms, reset an
// alarm group, write setpoints, command a defrost, a lighting zone, a point or a generic node,
// set the clock): a unit link serves it only for a front end that holds a connection.
bool Vip_request_changes(const uint8_t* frame);

// The handler of a sub-code 1 to 42 that is answered by a function of its own (installed by the
// modules that build those answers); a sub-code without one is answered with payload length 0.
void Vip_set_handler(uint16_t sub_code, VIP_HANDLER handler);
