// Messages to generic nodes: one request to a node, with the pending node request armed so that
// the MMI task matches the node's reply (or notes the time-out); the parameter writes with their
// read-back and the service commands built on them (defrost, light, night set-back, injection,
// cleaning, main switch, HVAC mode and fan); the read of the quick-set-up parameters of two case
// controllers; and the fixed messages to the Carrier rooftop unit and the QZ2 I/O modules.
#pragma once
#include <cstdint>

// The message code of generic-node requests.
constexpr uint16_t GN_MSG_CODE = 890;

// Sends `length` payload bytes to the generic node at position 0-119 as a data message of message
// mode `mode`, the reply to be handled as `purpose` (NODE_REQ_PURPOSE).  While the pending request
// is busy nothing is sent and its busy value is returned; a node position outside 0-119 or a node
// without a network address sends nothing and returns 0.  Otherwise the pending request is armed
// (its busy state stays 0, so a request that follows is not refused by this one) and the result of
// the send is returned: 1 sent, 0 no message buffer.
//
// Who asks: a screen, the web or a step (GN_BY_SCREEN) is refused while a request waits.  The
// control tasks (GN_BY_CONTROL) send each command once per change and never retry, so their
// messages go out even then, with a sequence number of their own and the waiting request left as
// it is.
enum GN_ORIGIN : uint8_t { GN_BY_SCREEN = 0, GN_BY_CONTROL = 1 };
uint8_t Gn_send_msg(const uint8_t* payload, int32_t length, int32_t purpose, int32_t position, int32_t mode,
                    GN_ORIGIN origin = GN_BY_SCREEN);
// Gn_send_msg with message mode 2.
uint8_t Gn_send_msg_mode2(const uint8_t* payload, int32_t length, int32_t purpose, int32_t position);

// Generic-node commands (the first payload byte).
enum GN_COMMAND : uint8_t {
    GN_CMD_UPLOAD = 1,       // read the listed values into the controller
    GN_CMD_READ = 2,         // read for display, and the read-back after a write
    GN_CMD_INIT_LIST = 3,    // initialisation download of the listed parameters
    GN_CMD_INIT_WRITE = 5,   // initialisation write of one parameter (the main switch)
    GN_CMD_WRITE = 6,        // write one parameter
};
constexpr int32_t GN_WRITE_MSG_BYTES = 13;   // a command 5 or 6 message
constexpr int32_t GN_LIST_MAX = 10;          // indexes of one command 1, 2 or 3 message
// Fills `out` (13 bytes) with command `command` (5 or 6) writing `value` to the 0-based device
// parameter `index` of slot 0-9: its number and remote number (big-endian), 0, type letter, unit
// class and the value, most significant byte first.
void Gn_write_payload(uint8_t* out, uint8_t command, int32_t slot, int32_t index, int32_t value);

// Writes device parameter `index` (0-based, below the slot's parameter count) of the generic node
// at position 0-119 whose device slot (0-9) is `slot`: command 6 (a write) with message mode
// `mode`, then the read-back command 2 of index + 1 (a read).  An argument out of range, a slot
// that is not loaded or is not the node's sends nothing.
void Gn_write_parm(int32_t position, int32_t index, int32_t slot, int32_t value, int32_t mode,
                   GN_ORIGIN origin = GN_BY_SCREEN);
// Gn_write_parm with message mode 2: the screens' and the web's parameter write.
void Gn_write_parm_mode2(int32_t position, int32_t index, int32_t slot, int32_t value);

// Service commands (node position 0-119): each writes the parameter that the node's device names
// by its tag, and does nothing when the node has no device slot or the device no such tag.
void Gn_start_defrost(int32_t position, GN_ORIGIN origin = GN_BY_SCREEN);              // 1 to defrost
void Gn_stop_defrost(int32_t position, GN_ORIGIN origin = GN_BY_SCREEN);               // 1 to defrost off
void Gn_set_defrost_start(int32_t position, int32_t value, GN_ORIGIN origin = GN_BY_SCREEN);   // mode 1
void Gn_set_case_light(int32_t position, int32_t value, GN_ORIGIN origin = GN_BY_SCREEN);      // stored first
// The cleaning control (required); 1 goes to the cleaning mode first when the device has one.
void Gn_set_case_clean(int32_t position, int32_t value, GN_ORIGIN origin = GN_BY_SCREEN);
void Gn_set_night_setback(int32_t position, int32_t value, GN_ORIGIN origin = GN_BY_SCREEN);
// The case injection: the low byte of the parameter's maximum when on, of its minimum when off; a
// tag naming the device's first parameter is ignored.
void Gn_set_injection(int32_t position, int32_t on, GN_ORIGIN origin = GN_BY_SCREEN);
void Gn_set_pack_night_setback(int32_t position, int32_t value, GN_ORIGIN origin = GN_BY_SCREEN);
void Gn_set_defrost_hold(int32_t position, int32_t value, GN_ORIGIN origin = GN_BY_SCREEN);
void Gn_set_main_switch(int32_t position, int32_t value, GN_ORIGIN origin = GN_BY_SCREEN);
void Gn_set_hvac_mode(int32_t position, int32_t value, GN_ORIGIN origin = GN_BY_SCREEN);   // parameter index 3
void Gn_set_hvac_fan(int32_t position, int32_t value, GN_ORIGIN origin = GN_BY_SCREEN);    // parameter index 4
// Night set-back of an HVAC unit by its model: Munters writes 13, 17 and 23 (with the stored 50,
// 51, 52 when on, their own stored values when off); Lennox, only when on and the stored 84 is 2,
// stores and writes 3; Distech writes 2; other models nothing.
void Gn_set_hvac_night_setback(int32_t position, int32_t on, GN_ORIGIN origin = GN_BY_SCREEN);
// Shut-down of an HVAC unit by its model: the value is stored as the node's value of device
// parameter 49 (Munters), 67 (Lennox), 102 (Distech DT000) or 104 (Distech DT0012) and written to
// it; other models nothing.
void Gn_set_hvac_shutdown(int32_t position, int32_t on, GN_ORIGIN origin = GN_BY_SCREEN);

// The case-controller models with a quick set-up, as their device names hold them.
inline constexpr const char GN_MODEL_QZ2CC[] = "QZ2CC-303US";
inline constexpr const char GN_MODEL_ZAZO[] = "ZA-ZO750";
// Whether slot 0-9's device name holds the model.
bool Gn_slot_is_model(int32_t slot, const char* model);
// The first 1-based parameter of slot 0-9 with the number and remote number; 0 none.
int32_t Gn_find_parm(int32_t slot, int32_t pnum, int32_t remote);
// Read request of a case controller (node position 1-120) of the two quick-set-up models:
// parameters 1 and 22 of "QZ2CC-303US", 1 and the parameter numbered 86 / remote 11 of
// "ZA-ZO750"; nothing for other devices or when that parameter is missing.
void Gn_request_cc_parm(int32_t position);

// Message to the Carrier rooftop unit of HVAC unit `unit` (1-based, its hvcr_addr): the one-byte
// command, the reply handled as `purpose`.  1 when it went; 0 without a node address (nothing is
// armed or sent) or without a message buffer.
uint8_t Carrier_send_msg(int32_t unit, uint8_t command, uint8_t purpose);
// Request 1 (warm reset), 2 or 3 (module details) to the QZ2 I/O module at node address 1-199;
// anything else sends nothing (addresses from 200 up are tasks).
void Qz2_send_request(int32_t request, int32_t address);
constexpr uint16_t QZ2_MSG_CODE = 876;
constexpr uint16_t CARRIER_MSG_CODE = 879;

// The messages handed to the network (for whoever watches it: the tests and the Session): the
// last one, how many went since the reset, and the last GN_MSG_LOG_SIZE of them.
constexpr int32_t GN_MSG_LOG_BYTES = 64;
constexpr int32_t GN_MSG_LOG_SIZE = 64;
struct GN_MSG_SENT {
    uint8_t payload[GN_MSG_LOG_BYTES];   // its first bytes
    int32_t length;
    int32_t purpose;
    int32_t position;
    int32_t mode;
};
extern GN_MSG_SENT gn_msg_last;
extern int32_t gn_msg_count;
// The i-th kept message, oldest first; null outside.
const GN_MSG_SENT* Gn_msg_at(int32_t i);
// The value a command 5 or 6 message writes (0 for other messages).
int32_t Gn_msg_write_value(const GN_MSG_SENT& m);
// The 1-based parameter index the first item of a command 1, 2 or 3 message names (0 else).
int32_t Gn_msg_first_index(const GN_MSG_SENT& m);
void Gn_msg_reset();
