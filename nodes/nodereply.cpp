/*
 * Unpacks a field node's answer item by item into the database parameters that mirror the node's
 * own. Octl_store_reply reads a number, takes size, type and divisor from the node-kind table,
 * moves past the value and then stores it. Because the move does not depend on the store, an item
 * without a mirroring parameter is passed over and the next one is still read from the right byte.
 * Values stored before an early return stay stored.
 */
#include "nodes/nodereply.h"

#include <cmath>
#include <cstring>

#include "db/dbinfo.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"
#include "nodes/nodekind.h"

uint8_t jtc_upload_flag = 0;

namespace {

constexpr uint8_t RT_ESCAPE_FIRST = 254;     // an "RT" number byte of 254 or 255 takes one more
constexpr uint32_t FLOAT_ALL_ONES = 0xFFFFFFFFu;
constexpr int32_t VERSION_BLANK_AT = 8;      // the ninth character of an "RT" version text
constexpr int32_t TEXT_MAX = 256;

// The working parameter that receives node parameter `number` of the kind; 0 when none does.
int32_t Target_of(const NODE_KIND_REC& k, int32_t number)
{
    // A base of 0 means that nothing mirrors this kind. The last_parm bound keeps a list longer
    // than its block out of the parameters behind it: with a block of 500 to 510, number 10 gives
    // 510 and number 11 gives 0.
    if (k.first_parm == 0)
        return 0;
    const int32_t target = k.first_parm + number;
    return target <= k.last_parm && Db_parm_index(target) >= 0 ? target : 0;
}

// A signed or unsigned integer item stored as it stands (divisor 1) or as value / divisor.
void Store_integer(int32_t target, int32_t value, int32_t divisor, int32_t int_type)
{
    if (!target)
        return;
    if (divisor > 1) {
        // The result is a real whatever integer type the node sent: 235 with divisor 10 is put as
        // 23.5.
        const float f = static_cast<float>(value) / static_cast<float>(divisor);
        Gl_put(DB_FLOAT, &f, target);
        return;
    }
    switch (int_type) {
    case DB_BYTE: { const uint8_t b = static_cast<uint8_t>(value); Gl_put(DB_BYTE, &b, target); break; }
    case DB_WORD: { const uint16_t w = static_cast<uint16_t>(value); Gl_put(DB_WORD, &w, target); break; }
    case DB_SWORD: { const int16_t t = static_cast<int16_t>(value); Gl_put(DB_SWORD, &t, target); break; }
    default: Gl_put(DB_INT, &value, target); break;
    }
}

// The version text also goes to the node that sent it (its point record of the kind).
void Store_version(uint8_t kind, const MSG_BUF* reply, const char* text)
{
    BDPT_REC rec{};
    Bdpt_set_direct(&rec, Bdpt_kind_from_number(kind), reply->source & 0xFF);
    if (rec.point != 0)
        Gl_puts(text, octl_qzc59x_rtc_version, DB_IDX_POINT, static_cast<int32_t>(rec.point));
}

}  // namespace

void Octl_store_reply(uint8_t kind, const MSG_BUF* reply)
{
    if (!reply || kind >= NODE_KIND_COUNT)
        return;
    const NODE_KIND_REC& k = NODE_KIND_DEF[kind];
    if (!k.parms || k.parm_count == 0)
        return;
    const uint8_t* p = reply->payload;
    // The cap keeps the walk inside the payload array when the length field claims more.
    const int32_t len = reply->length < MSG_PAYLOAD_MAX ? reply->length : static_cast<int32_t>(MSG_PAYLOAD_MAX);
    int32_t pos = 0;
    while (pos < len) {
        int32_t number = p[pos++];
        if (kind == Bdpt_kind_number(BDPT_KIND_RT) && number >= RT_ESCAPE_FIRST) {
            // The second byte must lie inside the payload too. 254 followed by 10 and 255 followed
            // by 9 both mean number 264.
            if (pos >= len)
                return;
            number += p[pos++];
        }
        if (number >= k.parm_count)
            return;
        const int32_t size = Octl_param_size(kind, number);
        if (size <= 0)
            return;
        const NODE_PARM_MAP& e = k.parms[number];
        const int32_t divisor = e.scale;
        const int32_t target = Target_of(k, number);
        if (e.dtype == ND_TEXT) {
            const int32_t room = len - pos;
            const int32_t own = static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(p + pos), static_cast<size_t>(room)));
            if (own >= room)
                return;   // the text's terminator lies beyond the payload
            char text[TEXT_MAX];
            const int32_t keep = own < size - 1 ? own : size - 1;
            std::memcpy(text, p + pos, static_cast<size_t>(keep));
            text[keep] = '\0';
            // Index 8 holds a character only when at least nine were kept; with exactly eight it
            // holds the terminator, and a blank there would leave the text without an end.
            if (kind == Bdpt_kind_number(BDPT_KIND_RT) && number == NODE_ITEM_VERSION && keep > VERSION_BLANK_AT)
                text[VERSION_BLANK_AT] = ' ';
            // The step counts the text as sent, not as kept: 12 characters cut to 8 still take 13
            // payload bytes.
            pos += own + 1;
            if (target)
                Gl_puts(text, target);
            if ((kind == Bdpt_kind_number(BDPT_KIND_59X) || kind == Bdpt_kind_number(BDPT_KIND_RT)) && number == NODE_ITEM_VERSION)
                Store_version(kind, reply, text);
            continue;
        }
        if (pos + size > len)
            return;
        const uint8_t* item = p + pos;
        pos += size;
        switch (e.dtype) {
        case ND_BYTE: Store_integer(target, item[0], divisor, DB_BYTE); break;
        // Items follow one another without padding, so a value can start at an odd byte; memcpy
        // avoids a misaligned read.
        case ND_WORD: { uint16_t w; std::memcpy(&w, item, 2); Store_integer(target, w, divisor, DB_WORD); break; }
        case ND_SWORD: { int16_t t; std::memcpy(&t, item, 2); Store_integer(target, t, divisor, DB_SWORD); break; }
        case ND_INT: { int32_t i; std::memcpy(&i, item, 4); Store_integer(target, i, divisor, DB_INT); break; }
        case ND_FLOAT: {
            uint32_t bits;
            float f;
            std::memcpy(&bits, item, 4);
            std::memcpy(&f, item, 4);
            // All ones is a NaN, which isinf does not catch, hence the compare on the bits.
            if (bits == FLOAT_ALL_ONES || std::isinf(f))
                f = 0;
            else if (divisor > 1)
                f /= static_cast<float>(divisor);
            if (target)
                Gl_put(DB_FLOAT, &f, target);
            break;
        }
        default: {
            // The parameter's own bytes, stored in its own type.
            if (target) {
                const int32_t type = Db_parm_info(DBI_ELEM_TYPE, target);
                if (type >= 0)
                    Gl_put(type, item, target);
            }
            break;
        }
        }
    }
    // Reached only when the loop runs out of payload, so an empty payload clears the flag as well.
    jtc_upload_flag = 0;
}

void Nodereply_reset() { jtc_upload_flag = 0; }

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "nodes/nodereply", Nodereply_reset};
}
