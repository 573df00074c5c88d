/*
 * Converts message payloads between the host's byte order and the opposite one used on the link.
 * Swap_msg_byte_order picks the conversion by message code, and helpers walk the payload, swapping
 * a field only when it lies within the payload length. Node parameter items get their field types
 * from the node-kind table and can be printed as trace lines. Swapping is its own inverse and
 * leaves no mark in the message, so a message must pass through once per direction. Numbers needed
 * to find the way, and values to be traced, are read while in host order or turned back first.
 */
#include "system/byteorder.h"

#include "db/dbarray.h"
#include "db/dbinfo.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "system/nodemsg.h"
#include "kernel/router.h"
#include "nodes/nodekind.h"
#include "host/host_console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t BUFFER_RETRY_MS = 100;
constexpr uint8_t RT_ESCAPE = 254;   // identifier of an "RT" list index of 254 and above

// ---- The node-kind table ----

const NODE_KIND_REC* Kind(BDPT_KIND kind)
{
    // A kind beyond the last one gives null, so callers must test the result before using it.
    return kind <= BDPT_KIND_LAST ? &NODE_KIND_DEF[Bdpt_kind_number(kind)] : nullptr;
}

// The kind's list and its length; null (length 0) when the kind has none.
const NODE_PARM_MAP* Kind_list(BDPT_KIND kind, int* len)
{
    const NODE_KIND_REC* k = Kind(kind);
    *len = k && k->parms ? static_cast<int>(k->parm_count) : 0;
    return *len > 0 ? k->parms : nullptr;
}

// The first kind whose parameters are written with this message code, BDPT_KIND_INVALID for none.
BDPT_KIND Kind_of_write_code(uint16_t code)
{
    // Kinds that share a message code resolve to the earliest one in this range.
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_LAST)) {
        if (Kind(k)->msg_code == code)
            return k;
    }
    return BDPT_KIND_INVALID;
}

// ---- Fields of a payload ----

// The 16-bit number at p in host order: as it is before an outgoing swap, swapped back after an
// incoming one.
uint16_t Host_u16(const uint8_t* p, int direction)
{
    uint16_t v;
    // Copied bytewise, because payload fields may lie at odd addresses.
    std::memcpy(&v, p, 2);
    // Example on a little-endian host: 1001 (0x03E9) arrives as bytes 03 E9 and reads as 0xE903;
    // the shifts give 0x03E9 again, with the cast dropping the bits above 16.
    return direction == MSG_INCOMING ? static_cast<uint16_t>(v << 8 | v >> 8) : v;
}

// Swap the field at pos when it lies wholly within len bytes.
bool Swap16_at(uint8_t* p, size_t len, size_t pos)
{
    // A field that is cut off stays untouched, and the result tells a record walker to stop.
    if (pos + 2 > len)
        return false;
    Byte_swap_16(p + pos);
    return true;
}

bool Swap32_at(uint8_t* p, size_t len, size_t pos)
{
    if (pos + 4 > len)
        return false;
    Byte_swap_32(p + pos);
    return true;
}

void Swap_all_words(uint8_t* p, size_t len, size_t from = 0)
{
    // An odd byte at the end is left alone: with 5 bytes, the words at 0 and 2 are swapped and
    // byte 4 stays.
    for (size_t pos = from; pos + 2 <= len; pos += 2)
        Byte_swap_16(p + pos);
}

void Swap_all_longs(uint8_t* p, size_t len, size_t from)
{
    // Up to three bytes left over at the end stay as they are.
    for (size_t pos = from; pos + 4 <= len; pos += 4)
        Byte_swap_32(p + pos);
}

void Swap_array(uint8_t* p, size_t len, int32_t pnum)
{
    // The fields of an array differ in width, so they are swapped by the layout of the parameter,
    // not as a run of equal words.
    if (len > 0)
        Db_array_swap_bytes(p, Db_array_layout(pnum), static_cast<int32_t>(len));
}

// History page header: 32-bit numbers at 0, 4 and 8, a 16-bit number at 12.
void Swap_page_header(uint8_t* p, size_t len, size_t at)
{
    Swap32_at(p, len, at);
    Swap32_at(p, len, at + 4);
    Swap32_at(p, len, at + 8);
    Swap16_at(p, len, at + 12);
}

// Parameter records: number, type and index count, indexes, value.  Stops at a record that does
// not fit.
void Swap_parm_records(uint8_t* p, size_t len, int direction)
{
    size_t pos = 0;
    while (pos + 2 <= len) {
        // Read before the swap below, since Host_u16 expects the bytes as they came in. The number
        // is needed later to find an array's layout.
        const int32_t pnum = Host_u16(p + pos, direction);
        Byte_swap_16(p + pos);
        pos += 2;
        if (pos >= len)
            return;
        // The high four bits give the value type and the low four the number of 16-bit indexes.
        // 0x42 means type 4 with two indexes, so the record takes 2 + 1 + 4 + 4 = 11 bytes.
        const int type = p[pos] >> 4;
        const int count = p[pos] & 0x0F;
        ++pos;
        for (int i = 0; i < count; ++i, pos += 2) {
            if (!Swap16_at(p, len, pos))
                return;
        }
        switch (type) {
        case 0:
            // A single byte needs no swap but must be stepped over to reach the next record.
            pos += 1;
            break;
        case 1: case 2: case 3:
            if (!Swap16_at(p, len, pos))
                return;
            pos += 2;
            break;
        case 4: case 15:
            if (!Swap32_at(p, len, pos))
                return;
            pos += 4;
            break;
        case 5:
        case 6: {
            if (pos >= len)
                return;
            // Types 5 and 6 carry a length byte before their data. Only type 6 is an array with
            // numbers to swap; type 5 is passed over unchanged.
            const size_t n = p[pos++];
            if (pos + n > len)
                return;
            if (type == 6)
                Swap_array(p + pos, n, pnum);
            pos += n;
            break;
        }
        default:   // 7 to 14 carry no value
            break;
        }
    }
}

// Parameter value message: words 2 to 10, then the value from byte 12 by the type byte.
void Swap_parm_value(uint8_t* p, size_t len, int direction)
{
    // Taken before the loop below swaps bytes 2 and 3; a payload too short to hold it counts as
    // parameter 0.
    const int32_t pnum = len >= 4 ? Host_u16(p + 2, direction) : 0;
    for (size_t pos = 2; pos <= 10; pos += 2)
        Swap16_at(p, len, pos);
    // This parameter has one 32-bit value whatever the type byte says.
    if (pnum == 1001) {
        Swap32_at(p, len, 12);
        return;
    }
    // The type byte is not read as in Swap_parm_records: type 2 is converted as 32-bit numbers
    // here, but as a 16-bit number there. The two switches cannot be merged.
    switch (p[0]) {
    case 1: case 3:
        Swap_all_words(p, len, 12);
        break;
    case 2: case 4: case 15:
        Swap_all_longs(p, len, 12);
        break;
    case 6:
        if (len > 12)
            Swap_array(p + 12, len - 12, pnum);
        break;
    default:
        break;
    }
}

// History page and statistics messages.
void Swap_history(uint8_t* p, size_t len)
{
    // The length alone tells the forms apart: 20 bytes are a header and one 32-bit number, a full
    // payload has its header at 512, and anything else is a header followed by 32-bit numbers from
    // 16. Since the caller caps the length, a message claiming more than the maximum is taken as
    // the full form.
    if (len == 20) {
        Swap_page_header(p, len, 0);
        Swap32_at(p, len, 16);
    } else if (len == MSG_PAYLOAD_MAX) {
        Swap_page_header(p, len, 512);
    } else {
        Swap_page_header(p, len, 0);
        Swap_all_longs(p, len, 16);
    }
}

// An outgoing request to a controller first goes, unconverted and without payload length, to the
// own DBIF, which keeps track of the requests it has sent.
void Copy_request_to_dbif(const MSG_BUF* msg)
{
    MSG_BUF* copy = nullptr;
    // Waits without a limit, retrying every 100 ms, so the sender is blocked until the pool has a
    // buffer.
    while (!Get_buffer(POOL_TASK, &copy))
        Task_delay(0, 0, Ms_to_ticks(BUFFER_RETRY_MS));
    std::memcpy(copy, msg, sizeof(MSG_BUF));
    copy->destination = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
    copy->command = CMD_UNIT;
    Msg_set_port_mode(copy, 0, Msg_mode(msg));
    // A zero length also makes Swap_msg_byte_order return at once if it is given the copy, so its
    // payload stays in host order.
    copy->length = 0;
    Send_task_msg(copy);
}

// Node parameter items, converted by the data types of the kind's parameter list.
void Swap_node_items(MSG_BUF* msg, uint8_t* p, size_t len, int direction)
{
    const BDPT_KIND kind = Kind_of_write_code(msg->code);
    if (kind == BDPT_KIND_INVALID)
        return;
    if (msg->command == CMD_LONG_NODE || kind == BDPT_KIND_JT) {
        // The long form and the kind with 16-bit identifiers are whole 16-bit words.
        if (kind == BDPT_KIND_JT)
            Swap_all_words(p, len);
        return;
    }
    int list_len = 0;
    const NODE_PARM_MAP* list = Kind_list(kind, &list_len);
    if (!list)
        return;
    // The low byte of an address is the task or node number; writes are traced only for numbers up
    // to 199 and with both monitor flags set.
    const bool trace_write = direction == MSG_OUTGOING && mon_writes && mon_octl &&
                             (msg->destination & 0xFF) <= 199;
    // Items bound for DBIF are traced without regard to the monitor flags; for other destinations
    // both flags must be set.
    const bool trace_read = direction == MSG_INCOMING &&
                            ((msg->destination & 0xFF) == DBIF_ID || (mon_reads && mon_octl));
    size_t pos = 0;
    while (pos < len) {
        int index = p[pos++];
        if (kind == BDPT_KIND_RT && index >= RT_ESCAPE) {
            if (pos >= len)
                return;
            // One byte cannot reach the longer list of this kind, so 254 and 255 add the byte that
            // follows: 254 then 3 gives index 257.
            index += p[pos++];
        }
        const int32_t fixed = index < list_len ? Octl_param_size(Bdpt_kind_number(kind), index) : -1;
        // Without a size the start of the next item is unknown, so the walk ends here and the rest
        // of the payload stays unconverted.
        if (fixed < 1) {
            PcPrintf("ERROR: OCTL EXTRACT data type unknown for pnum %d\n", index);
            return;
        }
        size_t size = static_cast<size_t>(fixed);
        if (list[index].dtype == ND_TEXT) {
            // A text travels with its real length and terminator.
            const size_t n = strnlen(reinterpret_cast<const char*>(p + pos), len - pos);
            size = n + 1;
        }
        if (pos + size > len)
            return;
        uint8_t* value = p + pos;
        // Outgoing values are traced before the swap and incoming ones after it, because
        // Octl_trace_print reads the value in host order.
        if (trace_write)
            Octl_trace_print(value, kind, index, msg->sub_address, msg->destination & 0xFF,
                             static_cast<int>(size), 'W');
        Swap_node_value(value, size, kind, index);
        if (trace_read)
            Octl_trace_print(value, kind, index, msg->sub_address, msg->source & 0xFF,
                             static_cast<int>(size), 'R');
        pos += size;
    }
}

// ---- The trace line ----

constexpr size_t TRACE_LINE_MAX = 2048;

// A line under construction. used counts the characters without the terminator and stays at or
// below TRACE_LINE_MAX - 1.
struct LINE {
    char text[TRACE_LINE_MAX];
    size_t used;
};

void Line_add(LINE* line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line_add(LINE* line, const char* format, ...)
{
    if (line->used >= TRACE_LINE_MAX - 1)
        return;
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(line->text + line->used, TRACE_LINE_MAX - line->used, format, ap);
    va_end(ap);
    // vsnprintf returns the length it wanted, not what it wrote, so the count is capped. With used
    // at 2040 and 20 characters wanted, only 7 fit before the terminator and used becomes 2047;
    // later calls then return at once.
    if (n > 0)
        line->used += static_cast<size_t>(n) < TRACE_LINE_MAX - line->used
                          ? static_cast<size_t>(n)
                          : TRACE_LINE_MAX - 1 - line->used;
}
}  // namespace

// Works byte by byte, so the pointer needs no alignment; payload fields often have none.
void Byte_swap_16(void* p)
{
    auto* b = static_cast<uint8_t*>(p);
    const uint8_t t = b[0];
    b[0] = b[1];
    b[1] = t;
}

void* Byte_swap_32(void* p)
{
    auto* b = static_cast<uint8_t*>(p);
    uint8_t t = b[0];
    b[0] = b[3];
    b[3] = t;
    t = b[1];
    b[1] = b[2];
    b[2] = t;
    return p;
}

void* Byte_swap_float(void* p) { return Byte_swap_32(p); }

// The layout's first byte is the number of codes that follow, and each code is a field width. {3,
// 1, 2, 4} means a byte at 0, a 16-bit number at 1 and a 32-bit number at 3, so the record must be
// packed without padding.
void Swap_by_layout(void* record, size_t record_len, const uint8_t* layout)
{
    if (!record || !layout)
        return;
    auto* r = static_cast<uint8_t*>(record);
    const int n = layout[0];
    size_t pos = 0;
    for (int i = 1; i <= n; ++i) {
        const uint8_t code = layout[i];
        // Other codes take no space in the record, so pos does not move.
        if (code != 1 && code != 2 && code != 4)
            continue;
        // Ends at the first field that would cross the record's end; the fields before it are
        // already swapped.
        if (pos + code > record_len)
            return;
        if (code == 2)
            Byte_swap_16(r + pos);
        else if (code == 4)
            Byte_swap_32(r + pos);
        pos += code;
    }
}

// The caller's area must hold sizeof(UNIT_IDENTITY) bytes but needs no alignment, as the record is
// built locally and copied. Its numbers are in host order; code 822 in Swap_msg_byte_order
// converts them. Returns the bytes written, 0 for null.
int32_t Get_unit_identity(void* out)
{
    if (!out)
        return 0;
    UNIT_IDENTITY id;
    id.quik_rl_81 = pv::quik_rl_81();
    id.quik_new_db_time = pv::quik_new_db_time();
    id.quik_first_46_time = pv::quik_first_46_time();
    std::memcpy(id.quik_81_neuron_id, pv::ptr::quik_81_neuron_id(), sizeof id.quik_81_neuron_id);
    std::memcpy(out, &id, sizeof id);
    return sizeof id;
}

// Reads a full UNIT_IDENTITY, which must already be in host order, and overwrites the stored
// identity without comparing the two. Returns the bytes read, 0 for null.
int32_t Set_unit_identity(const void* in)
{
    if (!in)
        return 0;
    UNIT_IDENTITY id;
    std::memcpy(&id, in, sizeof id);
    pv::quik_rl_81() = id.quik_rl_81;
    pv::quik_new_db_time() = id.quik_new_db_time;
    pv::quik_first_46_time() = id.quik_first_46_time;
    std::memcpy(pv::ptr::quik_81_neuron_id(), id.quik_81_neuron_id, sizeof id.quik_81_neuron_id);
    return sizeof id;
}

void Swap_node_value(uint8_t* value, size_t size, BDPT_KIND kind, int index)
{
    int list_len = 0;
    const NODE_PARM_MAP* list = Kind_list(kind, &list_len);
    if (!value || !list || index < 0 || index >= list_len)
        return;
    const NODE_PARM_MAP& e = list[index];
    // Bytes and texts have no byte order and fall to the default. A number shorter than its type
    // is left unswapped.
    switch (e.dtype) {
    case ND_WORD: case ND_SWORD:
        if (size >= 2)
            Byte_swap_16(value);
        break;
    case ND_FLOAT: case ND_INT:
        if (size >= 4)
            Byte_swap_32(value);
        break;
    case ND_ARRAY:
        // The layout belongs to the database parameter that mirrors this item, so the list index
        // is first turned into that number.
        Swap_array(value, size, Node_parm_mirror(Bdpt_kind_number(kind), index));
        break;
    default:
        break;
    }
}

void Swap_msg_byte_order(MSG_BUF* msg, int direction)
{
    if (!msg || msg->kind != MSG_DATA || msg->length == 0)
        return;
    if (direction != MSG_OUTGOING && direction != MSG_INCOMING)
        return;
    // A length from a link may claim more than the buffer holds.
    const size_t len = msg->length < MSG_PAYLOAD_MAX ? msg->length : MSG_PAYLOAD_MAX;
    uint8_t* p = msg->payload;
    // A code without a case here goes through unchanged, so a new message that carries numbers
    // wider than a byte needs its own entry.
    switch (msg->code) {
    case 254: case 255: case 848: case 849: case 850:
        Swap_node_items(msg, p, len, direction);
        break;
    case 256:
        Swap32_at(p, len, 4);
        break;
    case 821:
        Swap32_at(p, len, 0);
        break;
    case 822:
        // The connect reply's first block carries the unit identity.
        if (msg->tag == 1) {
            // The offsets come from the struct, so the payload must be an image of it. The neuron
            // id is a byte string and keeps its order.
            Swap16_at(p, len, offsetof(UNIT_IDENTITY, quik_rl_81));
            Swap32_at(p, len, offsetof(UNIT_IDENTITY, quik_new_db_time));
            Swap32_at(p, len, offsetof(UNIT_IDENTITY, quik_first_46_time));
        }
        break;
    case 823:
        if (p[0] == 1)
            Swap16_at(p, len, 1);
        break;
    case 824:
        Swap_parm_records(p, len, direction);
        break;
    case 828:
        Swap_parm_value(p, len, direction);
        break;
    case 831:
        if (direction == MSG_OUTGOING) {
            // The copy must be made before the swap, since DBIF gets the request in host order.
            Copy_request_to_dbif(msg);
            Swap_all_words(p, len);
        }
        break;
    case 900: case 901:
        Swap_history(p, len);
        break;
    case 902:
        // The request's list; the answer (to the requesting task) carries a text.
        if (direction == MSG_OUTGOING && (msg->destination & 0xFF) == DBIF_ID)
            Swap_all_words(p, len);
        break;
    case 0x8009:
        Swap16_at(p, len, 0);
        break;
    default:
        break;
    }
}

void Octl_trace_print(const uint8_t* value, BDPT_KIND kind, int index, int sub_address, int node,
                      int size, char rw)
{
    int list_len = 0;
    const NODE_PARM_MAP* list = Kind_list(kind, &list_len);
    if (!list || index < 0 || index >= list_len)
        return;
    const NODE_PARM_MAP& e = list[index];
    // Kind cannot return null here, because Kind_list gave a list only for a kind it found.
    const NODE_KIND_REC& k = *Kind(kind);
    // The index normally counts on from the kind's first parameter; past the last one, or when the
    // database lacks that number, the list's own parameter is used.
    int32_t pnum = k.first_parm + index;
    if (pnum > k.last_parm || Db_parm_index(pnum) < 0)
        pnum = e.pnum;
    char name[64];
    Db_parm_info(DBI_NAME, pnum, 0, name, sizeof name);
    const char* code = POINT_KIND_DEF[kind].code;

    LINE line;
    line.text[0] = '\0';
    line.used = 0;
    // Reads name the node. Writes name it for sub-address 0, "glob" for 255, and otherwise two
    // numbers packed in one byte: 75 gives (75 >> 5) & 7 = 2 and 75 & 31 = 11, shown as (2,11).
    if (rw == 'R')
        Line_add(&line, "RD-%.2s(# %02d)", code, node);
    else if (sub_address == 0)
        Line_add(&line, "WR-%.2s(# %02d)", code, node);
    else if (sub_address == 255)
        Line_add(&line, "WR-%.2s(glob)", code);
    else
        Line_add(&line, "WR-%.2s(%d,%02d)", code, (sub_address >> 5) & 7, sub_address & 31);
    Line_add(&line, "[%0*d] %-32.32s=", kind == BDPT_KIND_RX ? 4 : 3, e.remote, name);

    // The value, read from a zero-filled copy so that no field reads past the item.
    uint8_t v[512] = {};
    // At most 256 bytes are copied; anything longer is shown from its first part. A null value
    // prints as zeros.
    const size_t n = size <= 0 ? 0 : static_cast<size_t>(size) < 256 ? static_cast<size_t>(size) : 256;
    if (value)
        std::memcpy(v, value, n);
    switch (e.dtype) {
    case ND_BYTE:
        Line_add(&line, " %d", v[0]);
        break;
    case ND_WORD: {
        uint16_t w;
        std::memcpy(&w, v, 2);
        Line_add(&line, " %d", w);
        break;
    }
    case ND_SWORD: {
        int16_t t;
        std::memcpy(&t, v, 2);
        Line_add(&line, " %d", t);
        break;
    }
    case ND_INT: {
        int32_t i;
        std::memcpy(&i, v, 4);
        Line_add(&line, " %d", i);
        break;
    }
    case ND_FLOAT: {
        float f;
        std::memcpy(&f, v, 4);
        Line_add(&line, " %0.1f", static_cast<double>(f));
        break;
    }
    case ND_TEXT:
        // The precision limits the output to the copied bytes, so a text without a terminator is
        // also handled.
        Line_add(&line, " %.*s", static_cast<int>(strnlen(reinterpret_cast<const char*>(v), n)),
                 reinterpret_cast<const char*>(v));
        break;
    case ND_ARRAY: {
        const ARRAY_LAYOUT* layout = Db_array_layout(pnum);
        if (!layout || !layout->fields) {
            // Without a layout the line stays open.
            PcPrintf("%s", line.text);
            return;
        }
        for (uint32_t i = 0; i < layout->count; ++i) {
            const ARRAY_FIELD& f = layout->fields[i];
            if (f.field_type == AF_TENTHS)
                Line_add(&line, " %0.1f", static_cast<double>(Db_array_get_float(v, &f)));
            else if (f.field_type == AF_TEXT) {
                const char* t = reinterpret_cast<const char*>(v + f.offset);
                Line_add(&line, " %.*s", static_cast<int>(strnlen(t, f.size)), t);
            } else
                Line_add(&line, " %d", Db_array_get_int(v, &f));
        }
        break;
    }
    default:
        break;
    }
    Line_add(&line, "\n");
    // Printed through "%s", so that a percent sign in a name or text is not taken as a format.
    PcPrintf("%s", line.text);
}
