/*
 * Answers a VIP request in place: the header is checked, the sub-code picks a handler from a
 * table, and the reply header is written over the request's. Handlers get in through
 * Vip_set_handler and share the frame, so they report the reply's unit byte and payload length in
 * a VIP_REQUEST instead of writing the header. A reset empties the table, so handlers must be
 * installed after it.
 */
#include "link/vip.h"

#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "host/host_console.h"
#include "host/host_reset.h"

#include <cstring>

uint8_t vip_lang = 0;
uint32_t vip_reply_clamps = 0;

namespace {
// One more than the last sub-code, so that a sub-code indexes the tables directly; entry 0 stays
// unused.
constexpr int SUB_CODES = VIP_SUBCODE_LAST + 1;
constexpr uint16_t SUB_EMPTY = 21;
constexpr int NO_UNIT_BYTE = 0;
constexpr uint16_t SUB_ALARM_TEXTS = 34;       // its four-byte form carries the unit at byte 8
constexpr uint16_t ALARM_TEXTS_UNIT_FORM = 4;

VIP_HANDLER handlers[SUB_CODES] = {};

// Sub-codes whose payload carries the controller's unit address: the frame byte that becomes
// the reply's unit byte (0: none).
constexpr uint8_t UNIT_BYTE_AT[SUB_CODES] = {
    // 0  1  2  3  4  5  6  7  8  9 10  11 12 13 14  15 16 17 18 19 20
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 8, 10, 0, 0, 0, 0, 0, 0,
    // 21 22  23 24  25 26 27  28 29 30 31 32 33 34 35 36  37  38 39 40 41  42
    0, 10, 0, 10, 8, 8, 0, 11, 9, 9, 8, 8, 0, 8, 9, 9, 11, 10, 0, 0, 8, 10,
};

// Sub-codes whose every request changes the controller, and the one that changes it in one of
// its forms: alarm summary 7 resets alarm group 4 when its only payload byte is this mark.
constexpr uint16_t CHANGING_SUB_CODES[] = {5, 26, 31, 32, 38, 40, 41};
constexpr uint16_t SUB_ALARM_GROUP = 7;
constexpr uint8_t ALARM_GROUP_RESET = 0xFE;
constexpr int VIP_FIRST_PAYLOAD_BYTE = VIP_HEADER;

bool Unknown_sub_code(uint16_t s) { return s == 12 || (s >= 15 && s <= 19); }

// Built byte by byte, so neither alignment nor host byte order matters: 0x08, 0x02 gives 0x0208 =
// 520.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
}  // namespace

uint16_t Vip_handle_request(uint16_t requester, uint8_t* frame)
{
    const uint8_t unit = frame[0];
    uint16_t sub = Get16(frame + 4);
    const uint16_t payload_len = Get16(frame + 6);
    // Sub-code 0 skips the unit byte lookup and the handler, so reply_len stays 0 and the reply is
    // 8 bytes.
    if (unit != static_cast<uint8_t>(this_unit_addr) || payload_len > VIP_PAYLOAD_MAX)
        sub = 0;
    else if (sub < 1 || sub > VIP_SUBCODE_LAST)
        sub = 0;
    if ((requester >> 8) > VIP_LANG_UNIT_LIMIT)
        vip_lang = 0;
    else
        vip_lang = Check_lang_index(vip_lang);

    VIP_REQUEST r{frame, sub, payload_len, unit, 0};
    if (sub != 0) {
        const uint8_t at = UNIT_BYTE_AT[sub];
        // Read before the handler runs, because the handler may write its reply over the payload.
        // Sub-code 34 qualifies only with a payload length of 4.
        if (at != NO_UNIT_BYTE && (sub != SUB_ALARM_TEXTS || payload_len == ALARM_TEXTS_UNIT_FORM))
            r.unit_byte = frame[at];
    }
    if (Unknown_sub_code(sub))
        PcPrintf("Db Interface received unknown VIP sub-code:%d\n", sub);
    else if (sub != 0 && sub != SUB_EMPTY && handlers[sub])
        handlers[sub](&r);
    // Keeps the total within the frame: a reply_len of 600 becomes 520, and 520 + 8 = 528.
    if (r.reply_len > VIP_PAYLOAD_MAX) {
        r.reply_len = VIP_PAYLOAD_MAX;
        ++vip_reply_clamps;
    }

    frame[0] = r.unit_byte;
    Put16(frame + 2, static_cast<uint16_t>(r.reply_len + VIP_HEADER));
    Put16(frame + 4, sub);
    Put16(frame + 6, r.reply_len);
    return static_cast<uint16_t>(r.reply_len + VIP_HEADER);
}

bool Vip_request_changes(const uint8_t* frame)
{
    const uint16_t sub = Get16(frame + 4);
    for (const uint16_t s : CHANGING_SUB_CODES)
        if (sub == s)
            return true;
    // Sub-code 7 otherwise only reads, so its first payload byte decides.
    return sub == SUB_ALARM_GROUP && frame[VIP_FIRST_PAYLOAD_BYTE] == ALARM_GROUP_RESET;
}

void Vip_set_handler(uint16_t sub_code, VIP_HANDLER handler)
{
    // Other numbers are ignored silently; the range check also keeps the write inside the table.
    if (sub_code >= 1 && sub_code <= VIP_SUBCODE_LAST && !Unknown_sub_code(sub_code) &&
        sub_code != SUB_EMPTY)
        handlers[sub_code] = handler;
}

namespace {
// English texts, no sub-code functions.
void Vip_reset()
{
    vip_lang = 0;
    vip_reply_clamps = 0;
    std::memset(handlers, 0, sizeof handlers);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "link/vip", Vip_reset};
}  // namespace
