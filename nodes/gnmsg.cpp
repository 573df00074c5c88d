/*
 * Builds and sends command messages to generic nodes, and single-byte requests to two other kinds
 * of unit. A service command finds the node's device slot, turns a tag or a fixed number into a
 * parameter index and goes through Gn_write_parm, which sends a write and then a read-back through
 * Gn_send_msg. That method guards and arms the shared pending request, node_req, before the
 * message leaves. Generic-node messages are also copied into a ring log that other code can
 * inspect. Parameter numbers appear both 0-based and 1-based, so check which one a call expects.
 */
#include "nodes/gnmsg.h"

#include <cstring>

#include "db/dbpoint.h"
#include "db_gen/plant_sizes.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "kernel/router.h"
#include "db/changes/chg_common.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "nodes/nodecmds.h"

namespace {

constexpr int32_t GN_POSITIONS = DIM_SIZE_OCTL;
constexpr int32_t GN_PAYLOAD_MAX = 255;          // the length travels in one byte
constexpr uint16_t PHRASE_BLANK = 4;             // nothing to show on a good reply
constexpr uint16_t GN_REFRESH_TICKS = 10;        // the screen is read again 10 ticks after the reply
constexpr int32_t GN_MODE_DEFAULT = 2;

// Ring of the latest messages; gn_msg_count modulo the size gives the next place to write, so the
// oldest entry is overwritten once it is full.
GN_MSG_SENT msg_log[GN_MSG_LOG_SIZE];

// Keeps at most the first 64 payload bytes but records the full length, so a reader must not take
// length as the number of bytes held.
void Note_sent(const uint8_t* payload, int32_t length, int32_t purpose, int32_t position, int32_t mode)
{
    gn_msg_last = GN_MSG_SENT{};
    std::memcpy(gn_msg_last.payload, payload, static_cast<size_t>(length < GN_MSG_LOG_BYTES ? length : GN_MSG_LOG_BYTES));
    gn_msg_last.length = length;
    gn_msg_last.purpose = purpose;
    gn_msg_last.position = position;
    gn_msg_last.mode = mode;
    msg_log[gn_msg_count % GN_MSG_LOG_SIZE] = gn_msg_last;
    ++gn_msg_count;
}

// Ties the log to the host reset, so the count and the ring are cleared together.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "nodes/gnmsg", Gn_msg_reset};

}  // namespace

GN_MSG_SENT gn_msg_last = {};
// Keeps rising past the log size; both the write place and the oldest kept entry are worked out
// from it.
int32_t gn_msg_count = 0;

void Gn_msg_reset()
{
    gn_msg_last = GN_MSG_SENT{};
    gn_msg_count = 0;
    for (GN_MSG_SENT& m : msg_log)
        m = GN_MSG_SENT{};
}

const GN_MSG_SENT* Gn_msg_at(int32_t i)
{
    const int32_t kept = gn_msg_count < GN_MSG_LOG_SIZE ? gn_msg_count : GN_MSG_LOG_SIZE;
    if (i < 0 || i >= kept)
        return nullptr;
    // After 70 messages 64 are kept, so i = 0 gives place 6, the oldest, and i = 63 gives place 69
    // % 64 = 5, the newest.
    return &msg_log[(gn_msg_count - kept + i) % GN_MSG_LOG_SIZE];
}

int32_t Gn_msg_write_value(const GN_MSG_SENT& m)
{
    // The exact length check guarantees that bytes 9-12 were filled in by a write message.
    if (m.length != GN_WRITE_MSG_BYTES || (m.payload[0] != GN_CMD_WRITE && m.payload[0] != GN_CMD_INIT_WRITE))
        return 0;
    // The bytes are joined unsigned so that a high top byte shifts cleanly; FF FF FF FE comes back
    // as -2.
    return static_cast<int32_t>(uint32_t{m.payload[9]} << 24 | uint32_t{m.payload[10]} << 16 |
                                uint32_t{m.payload[11]} << 8 | m.payload[12]);
}

int32_t Gn_msg_first_index(const GN_MSG_SENT& m)
{
    // Byte 1 is the number of items, so a message with an empty list has no first index. The bytes
    // 2, 1, 0, 23 give 23.
    if (m.length < 4 || m.payload[0] < GN_CMD_UPLOAD || m.payload[0] > GN_CMD_INIT_LIST || m.payload[1] == 0)
        return 0;
    return m.payload[2] << 8 | m.payload[3];
}

uint8_t Gn_send_msg(const uint8_t* payload, int32_t length, int32_t purpose, int32_t position, int32_t mode,
                    GN_ORIGIN origin)
{
    // This test comes before the argument checks, so a screen's call with a bad position still
    // gets the busy value while a request waits.
    const bool waiting = node_req.busy != NODE_REQ_IDLE;
    if (waiting && origin != GN_BY_CONTROL)
        return node_req.busy;
    if (!payload || position < 0 || position >= GN_POSITIONS || length < 0 || length > GN_PAYLOAD_MAX)
        return 0;
    BDPT_REC rec{};
    // Point numbers are 1-based here, while position counts from 0.
    Bdpt_lookup(&rec, BDPT_KIND_GN, position + 1);
    if (rec.kind == BDPT_KIND_INVALID || rec.node == 0)
        return 0;
    // Addresses and sequence number are held in locals, not taken from node_req, because a control
    // message may go out while node_req still describes another request.
    const uint16_t source = Node_req_source();
    const uint16_t destination = Node_req_destination(rec.node);
    const uint8_t seq = Next_msg_seq_num();
    // Arming over a waiting request would make its reply unmatchable, so a control message sent in
    // that state leaves node_req and the countdown alone.
    if (!waiting) {
        Node_req_arm_to({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_BLANK, GN_MSG_CODE, static_cast<uint8_t>(purpose),
                         GN_REFRESH_TICKS, NODE_REQ_IDLE, BDPT_KIND_GN},
                        destination, seq, NODE_REQ_TIMEOUT_TICKS);
        node_req_countdown = GN_REFRESH_TICKS;
    }
    // Logged before the send, so a message that then finds no buffer is counted too.
    Note_sent(payload, length, purpose, position, mode);
    return static_cast<uint8_t>(Send_data_msg_mode(destination, payload, static_cast<uint8_t>(length), source,
                                                   GN_MSG_CODE, seq, 0, static_cast<uint8_t>(mode)));
}

uint8_t Gn_send_msg_mode2(const uint8_t* payload, int32_t length, int32_t purpose, int32_t position)
{
    return Gn_send_msg(payload, length, purpose, position, GN_MODE_DEFAULT);
}

// Does no range checks: the caller must have validated slot and index, as Gn_write_parm does. The
// second byte is the item count, and a value of 300 ends the message with 00 00 01 2C.
void Gn_write_payload(uint8_t* out, uint8_t command, int32_t slot, int32_t index, int32_t value)
{
    const DEVICE_PARM& p = device_slot[slot].parm[index];
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[GN_WRITE_MSG_BYTES] = {
        command, 1, static_cast<uint8_t>(p.pnum >> 8), static_cast<uint8_t>(p.pnum), static_cast<uint8_t>(p.remote >> 8),
        static_cast<uint8_t>(p.remote), 0, static_cast<uint8_t>(p.type), p.unit_class, static_cast<uint8_t>(v >> 24),
        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    std::memcpy(out, bytes, sizeof bytes);
}

void Gn_write_parm(int32_t position, int32_t index, int32_t slot, int32_t value, int32_t mode, GN_ORIGIN origin)
{
    if (position < 0 || position >= GN_POSITIONS || slot < 0 || slot >= DEVICE_SLOT_COUNT || mode < 0 || mode > 3)
        return;
    const DEVICE_SLOT& s = device_slot[slot];
    if (!s.valid || index < 0 || index >= s.parm_count || index >= DEVICE_PARM_COUNT)
        return;
    // The node stores its device slot 1-based; a slot belonging to another device is refused,
    // since its parameter numbers would not fit this node.
    if (pv::octl_generic_file_idx(position) != slot + 1)
        return;
    uint8_t write[GN_WRITE_MSG_BYTES];
    Gn_write_payload(write, GN_CMD_WRITE, slot, index, value);
    Gn_send_msg(write, sizeof write, NODE_REQ_COMMAND, position, mode, origin);
    // The write names the parameter by its device number, the read-back by its 1-based place in
    // the slot: index 22 is read as 23, sent as 0, 23. Being sent second, the read-back is the
    // request left armed when nothing was waiting.
    const int32_t n = index + 1;
    const uint8_t read_back[] = {GN_CMD_READ, 1, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
    Gn_send_msg(read_back, sizeof read_back, NODE_REQ_READ, position, mode, origin);
}

void Gn_write_parm_mode2(int32_t position, int32_t index, int32_t slot, int32_t value)
{
    Gn_write_parm(position, index, slot, value, GN_MODE_DEFAULT);
}

namespace {

// The node's device slot (0-9) and the slot itself; -1 and null without one.
int32_t Node_slot(int32_t position, const DEVICE_SLOT** out)
{
    *out = position >= 0 && position < GN_POSITIONS ? Node_device_slot(position + 1) : nullptr;
    return *out ? pv::octl_generic_file_idx(position) - 1 : -1;
}

// Writes `value` to the 1-based tag index t of the node's device, when there is one.
void Write_tagged(int32_t position, uint16_t (*tag)(const DEVICE_SLOT&), int32_t value, int32_t mode,
                  GN_ORIGIN origin)
{
    // Tag 0 means the device has no such parameter, and a tag of 15 writes index 14. The tag
    // reader is a plain function pointer, so the lambdas passed in cannot capture anything.
    const DEVICE_SLOT* s = nullptr;
    const int32_t slot = Node_slot(position, &s);
    const int32_t t = s ? tag(*s) : 0;
    if (t != 0)
        Gn_write_parm(position, t - 1, slot, value, mode, origin);
}

constexpr int32_t MODE_COMMAND = 0, MODE_DEFROST_START = 1;
constexpr int32_t HVAC_MODE_INDEX = 3, HVAC_FAN_INDEX = 4;
// Night set-back parameters (0-based) of the HVAC models.
constexpr int32_t MUNTERS_TARGETS[] = {13, 17, 23};
// Paired by place with the targets above: 13 takes the stored value of 50, 17 that of 51 and 23
// that of 52.
constexpr int32_t MUNTERS_NSB_VALUES[] = {50, 51, 52};
constexpr int32_t LENNOX_NSB = 3, LENNOX_NSB_MODE = 84, LENNOX_NSB_MODE_ON = 2;
constexpr int32_t DISTECH_NSB = 2;
// The quick-set-up parameters of the case controllers.
constexpr int32_t QZ2CC_FIRST = 1, QZ2CC_QUICK = 22;
// This model's parameter is searched for by number and remote number, as its place in the slot is
// not fixed here.
constexpr int32_t ZAZO_QUICK_PNUM = 86, ZAZO_QUICK_REMOTE = 11;
constexpr uint8_t CMD_MODULE = 3;
constexpr uint16_t PHRASE_SUCCESS = PHRASE_OPERATION_SUCCESSFUL;
constexpr int32_t NODE_ADDR_MAX = 199;

// Both arguments are 0-based, unlike the point and element numbers given to Chg_point_element_put.
int32_t Stored(int32_t position, int32_t index) { return pv::octl_generic_value(position, index); }

}  // namespace

void Gn_start_defrost(int32_t position, GN_ORIGIN origin)
{
    Write_tagged(position, [](const DEVICE_SLOT& s) { return s.function[DEVF_DEFROST]; }, 1, MODE_COMMAND, origin);
}

// Stopping has a tag of its own and also writes 1; it does not write 0 to the start parameter.
void Gn_stop_defrost(int32_t position, GN_ORIGIN origin)
{
    Write_tagged(position, [](const DEVICE_SLOT& s) { return s.function[DEVF_DEFROST_OFF]; }, 1, MODE_COMMAND, origin);
}

void Gn_set_defrost_start(int32_t position, int32_t value, GN_ORIGIN origin)
{
    Write_tagged(position, [](const DEVICE_SLOT& s) { return s.defrost_start; }, value, MODE_DEFROST_START, origin);
}

void Gn_set_case_light(int32_t position, int32_t value, GN_ORIGIN origin)
{
    const DEVICE_SLOT* s = nullptr;
    const int32_t slot = Node_slot(position, &s);
    const int32_t t = s ? s->function[DEVF_LIGHT] : 0;
    if (t == 0)
        return;
    // The store takes the 1-based tag and the write below the 0-based index, both meaning the same
    // parameter. The stored value changes even if the send is refused because a request is
    // waiting.
    Chg_point_element_put(octl_generic_value, position + 1, t, value);
    Gn_write_parm(position, t - 1, slot, value, MODE_COMMAND, origin);
}

void Gn_set_case_clean(int32_t position, int32_t value, GN_ORIGIN origin)
{
    const DEVICE_SLOT* s = nullptr;
    const int32_t slot = Node_slot(position, &s);
    const int32_t control = s ? s->function[DEVF_CLEANING] : 0;
    if (control == 0)
        return;
    // The mode write precedes the control write and brings its own read-back, so a device with
    // both tags is sent four messages.
    if (s->clean_mode != 0)
        Gn_write_parm(position, s->clean_mode - 1, slot, 1, MODE_COMMAND, origin);
    Gn_write_parm(position, control - 1, slot, value, MODE_COMMAND, origin);
}

void Gn_set_night_setback(int32_t position, int32_t value, GN_ORIGIN origin)
{
    Write_tagged(position, [](const DEVICE_SLOT& s) { return s.function[DEVF_NIGHTSB]; }, value, MODE_COMMAND, origin);
}

void Gn_set_injection(int32_t position, int32_t on, GN_ORIGIN origin)
{
    const DEVICE_SLOT* s = nullptr;
    const int32_t slot = Node_slot(position, &s);
    const int32_t t = s ? s->function[DEVF_SHUTDOWN] : 0;
    if (t <= 1)   // none, or the device's first parameter: not an injection control
        return;
    const DEVICE_PARM* p = Device_parm(s, t);
    if (!p)
        return;
    // The parameter's own limits serve as the on and off values, so devices with different codes
    // need no special case; the mask keeps the result within 0-255.
    Gn_write_parm(position, t - 1, slot, (on ? p->max : p->min) & 0xFF, MODE_COMMAND, origin);
}

void Gn_set_pack_night_setback(int32_t position, int32_t value, GN_ORIGIN origin)
{
    Write_tagged(position, [](const DEVICE_SLOT& s) { return Dev_tag(&s, DEV_TAG_PACK_NIGHTSB); }, value,
                 MODE_COMMAND, origin);
}

void Gn_set_defrost_hold(int32_t position, int32_t value, GN_ORIGIN origin)
{
    Write_tagged(position, [](const DEVICE_SLOT& s) { return s.defrost_hold; }, value, MODE_COMMAND, origin);
}

void Gn_set_main_switch(int32_t position, int32_t value, GN_ORIGIN origin)
{
    Write_tagged(position, [](const DEVICE_SLOT& s) { return s.function[DEVF_MAIN_SWITCH]; }, value, MODE_COMMAND,
                 origin);
}

// Uses a fixed index without asking for the model; Gn_write_parm still drops the write if the slot
// has too few parameters.
void Gn_set_hvac_mode(int32_t position, int32_t value, GN_ORIGIN origin)
{
    const DEVICE_SLOT* s = nullptr;
    const int32_t slot = Node_slot(position, &s);
    if (s)
        Gn_write_parm(position, HVAC_MODE_INDEX, slot, value, MODE_COMMAND, origin);
}

void Gn_set_hvac_fan(int32_t position, int32_t value, GN_ORIGIN origin)
{
    const DEVICE_SLOT* s = nullptr;
    const int32_t slot = Node_slot(position, &s);
    if (s)
        Gn_write_parm(position, HVAC_FAN_INDEX, slot, value, MODE_COMMAND, origin);
}

void Gn_set_hvac_night_setback(int32_t position, int32_t on, GN_ORIGIN origin)
{
    const DEVICE_SLOT* s = nullptr;
    const int32_t slot = Node_slot(position, &s);
    if (!s)
        return;
    if (Dev_is_munters(slot + 1)) {
        // The set-back values are written to the node without being stored over the targets here,
        // which is what lets the off command send the targets' own stored values again.
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t target = MUNTERS_TARGETS[i];
            Gn_write_parm(position, target, slot, Stored(position, on ? MUNTERS_NSB_VALUES[i] : target), MODE_COMMAND,
                          origin);
        }
    } else if (Dev_is_lennox(slot + 1)) {
        if (on && Stored(position, LENNOX_NSB_MODE) == LENNOX_NSB_MODE_ON) {
            // Element LENNOX_NSB + 1 and index LENNOX_NSB are the same parameter, counted from 1
            // and from 0.
            Chg_point_element_put(octl_generic_value, position + 1, LENNOX_NSB + 1, on);
            Gn_write_parm(position, LENNOX_NSB, slot, on, MODE_COMMAND, origin);
        }
    } else if (Dev_is_distech(slot + 1)) {
        Gn_write_parm(position, DISTECH_NSB, slot, on, MODE_COMMAND, origin);
    }
}

namespace {
// The device parameter (1-based) that starts and stops an HVAC unit, by model.
constexpr int32_t MUNTERS_SHUTDOWN = 49, LENNOX_SHUTDOWN = 67, DT000_SHUTDOWN = 102, DT0012_SHUTDOWN = 104;
}  // namespace

void Gn_set_hvac_shutdown(int32_t position, int32_t on, GN_ORIGIN origin)
{
    const DEVICE_SLOT* s = nullptr;
    const int32_t slot = Node_slot(position, &s);
    if (!s)
        return;
    // Stays 0 for an unknown model, which ends the call before anything is stored or sent. The
    // numbers are 1-based: 49 is stored as element 49 and written as index 48.
    int32_t parm = 0;
    if (Dev_is_munters(slot + 1))
        parm = MUNTERS_SHUTDOWN;
    else if (Dev_is_lennox(slot + 1))
        parm = LENNOX_SHUTDOWN;
    else if (Dev_is_distech_dt000axx(slot + 1))
        parm = DT000_SHUTDOWN;
    else if (Dev_is_distech_dt0012xx(slot + 1))
        parm = DT0012_SHUTDOWN;
    if (parm == 0)
        return;
    Chg_point_element_put(octl_generic_value, position + 1, parm, on);
    Gn_write_parm(position, parm - 1, slot, on, MODE_COMMAND, origin);
}

bool Gn_slot_is_model(int32_t slot, const char* model)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT)
        return false;
    // One byte longer than the name field and zeroed, so a name that fills the field without a
    // terminator is still safe to search. The model may stand anywhere in it.
    char name[sizeof device_slot[0].model_name + 1] = {};
    std::memcpy(name, device_slot[slot].model_name, sizeof device_slot[0].model_name);
    return std::strstr(name, model) != nullptr;
}

int32_t Gn_find_parm(int32_t slot, int32_t pnum, int32_t remote)
{
    if (slot < 0 || slot >= DEVICE_SLOT_COUNT)
        return 0;
    const DEVICE_SLOT& s = device_slot[slot];
    // Limits the search to the array even if the slot's count is larger.
    const int32_t count = s.parm_count < DEVICE_PARM_COUNT ? s.parm_count : DEVICE_PARM_COUNT;
    for (int32_t i = 0; i < count; ++i)
        if (s.parm[i].pnum == pnum && s.parm[i].remote == remote)
            return i + 1;
    return 0;
}

// Position is 1-based here, unlike in the write commands, hence the position - 1 for the slot
// lookup and the log.
void Gn_request_cc_parm(int32_t position)
{
    if (position < 1 || position > GN_POSITIONS)
        return;
    BDPT_REC rec{};
    Bdpt_lookup(&rec, BDPT_KIND_GN, position);
    const int32_t slot = pv::octl_generic_file_idx(position - 1) - 1;
    if (rec.kind == BDPT_KIND_INVALID || rec.node == 0 || slot < 0 || slot >= DEVICE_SLOT_COUNT)
        return;
    int32_t second = 0;
    if (Gn_slot_is_model(slot, GN_MODEL_QZ2CC))
        second = QZ2CC_QUICK;
    else if (Gn_slot_is_model(slot, GN_MODEL_ZAZO))
        second = Gn_find_parm(slot, ZAZO_QUICK_PNUM, ZAZO_QUICK_REMOTE);
    if (second == 0)
        return;
    // One read with two items, each a 1-based index in two bytes; for the QZ2CC model the bytes
    // are 2, 2, 0, 1, 0, 22.
    const uint8_t payload[] = {GN_CMD_READ, 2, 0, QZ2CC_FIRST, static_cast<uint8_t>(second >> 8),
                               static_cast<uint8_t>(second)};
    // Arming has to come before the send, which takes its destination and source from node_req and
    // its sequence number from this result.
    const uint8_t seq = Node_req_arm({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_BLANK, GN_MSG_CODE, NODE_REQ_READ, 0,
                                      NODE_REQ_IDLE, BDPT_KIND_GN},
                                     rec.node);
    Note_sent(payload, sizeof payload, NODE_REQ_READ, position - 1, MODE_COMMAND);
    Send_data_msg_mode(node_req.destination, payload, sizeof payload, node_req.source, GN_MSG_CODE, seq, 0, MODE_COMMAND);
}

// The unit's record supplies the node address, and a bad one returns before the pending request is
// touched. Unlike the generic-node requests, this one arms a success phrase and is not entered in
// the message log.
uint8_t Carrier_send_msg(int32_t unit, uint8_t command, uint8_t purpose)
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, hvcr_addr, unit) != DB_AOK || rec.point == 0 || rec.node < 1 || rec.node > NODE_ADDR_MAX)
        return 0;
    const int32_t node = rec.node;
    const uint8_t seq = Node_req_arm({PHRASE_TIMEOUT, PHRASE_INPUT_DENIED, PHRASE_SUCCESS, CARRIER_MSG_CODE, purpose,
                                      GN_REFRESH_TICKS, NODE_REQ_IDLE, BDPT_KIND_CR},
                                     node);
    return static_cast<uint8_t>(
        Send_data_msg_mode(node_req.destination, &command, 1, node_req.source, CARRIER_MSG_CODE, seq, 0, GN_MODE_DEFAULT));
}

// Sent without arming the pending request or noting it in the log, so no reply is awaited here and
// the caller gets no result.
void Qz2_send_request(int32_t request, int32_t address)
{
    if (request < 1 || request > 3 || address < 1 || address > NODE_ADDR_MAX)
        return;
    const uint8_t payload = static_cast<uint8_t>(request);
    Send_data_msg_mode(Node_req_destination(address), &payload, 1, Node_req_source(), QZ2_MSG_CODE, Next_msg_seq_num(),
                       CMD_MODULE, GN_MODE_DEFAULT);
}
