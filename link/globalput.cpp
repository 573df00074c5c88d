/*
 * Spreads database changes between units as packed items and serves parameter reads and writes
 * asked for by other units. The put engine hands each changed element to the queue, which encodes
 * it into one shared buffer; a flush turns that buffer into a message, and the send step addresses
 * it to the controller or to the connected front ends. On the receiving side the same item format
 * is walked and each item is stored with a local put. Repeats and whole-row transfers read present
 * values back from the database and use the same queue, so they need a flush at the end. The
 * shared buffer is filled and emptied under the database lock.
 */
#include "link/globalput.h"

#include "db/dbget.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/dbsel.h"
#include "db/dbtrace.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/router.h"
#include "link/linkmsg.h"
#include "link/linksvc.h"
#include "link/xfer.h"
#include "host/host_console.h"
#include "host/host_install.h"
#include "host/host_reset.h"

#include <cmath>
#include <cstring>

// Items lie back to back without padding; gp_buf_len counts the bytes in use and is also the
// offset at which the next item goes.
uint8_t gp_buf[GP_BUF_SIZE];
uint16_t gp_buf_len = 0;

namespace {
// Nothing pending.
void Global_put_reset()
{
    // Pending items are discarded here, not sent.
    std::memset(gp_buf, 0, sizeof gp_buf);
    gp_buf_len = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "link/globalput", Global_put_reset};
// The sink takes global puts from the kernel's start on, as the tasks do.
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_TASKS, "link/globalput", Global_put_install};
}

namespace {
// Room for the largest item: number, type byte, four indexes, a length byte and a 64-byte value.
constexpr int ITEM_MAX = 2 + 1 + 8 + 1 + 64;

// Integers take the smallest code, in the order byte, signed word, word, int.
int Put_integer(uint8_t* out, int32_t v, uint8_t* code)
{
    // The code follows the value, not the row's type: 200 takes one byte, -5 a signed word, 40000
    // a word and 70000 four bytes. An int row holding 7 therefore travels as GP_BYTE, and the
    // receiver stores it with a byte put.
    if (v >= 0 && v <= 255) {
        *code = GP_BYTE;
        out[0] = static_cast<uint8_t>(v);
        return 1;
    }
    if (v >= -32768 && v <= 32767) {
        *code = GP_SWORD;
        const int16_t t = static_cast<int16_t>(v);
        std::memcpy(out, &t, 2);
        return 2;
    }
    if (v >= 32768 && v <= 65535) {
        *code = GP_WORD;
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(out, &w, 2);
        return 2;
    }
    *code = GP_INT;
    std::memcpy(out, &v, 4);
    return 4;
}

// The value of one element in its stored form, encoded for an item.  Returns its bytes.
int Put_value(uint8_t* out, const PARM_DEF& d, const uint8_t* v, uint8_t* code)
{
    // The stored element is read with memcpy because the pointer carries no promise of alignment.
    switch (d.elem_type) {
    case DB_BYTE: return Put_integer(out, v[0], code);
    case DB_WORD: { uint16_t w; std::memcpy(&w, v, 2); return Put_integer(out, w, code); }
    case DB_SWORD: { int16_t t; std::memcpy(&t, v, 2); return Put_integer(out, t, code); }
    case DB_INT: { int32_t i; std::memcpy(&i, v, 4); return Put_integer(out, i, code); }
    case DB_FLOAT:
        *code = d.elem_size == 2 ? GP_TENTHS2 : GP_TENTHS4;
        // Floats are stored as whole tenths and travel that way, so 21.5 goes out as 215;
        // Next_item divides by ten on arrival.
        std::memcpy(out, v, d.elem_size == 2 ? 2 : 4);
        return d.elem_size == 2 ? 2 : 4;
    case DB_STRING: {
        *code = GP_TEXT;
        // The search stops one byte short of the element size, so a full field without a
        // terminator still gives at most elem_size - 1 characters. The terminator itself does not
        // travel.
        const size_t n = strnlen(reinterpret_cast<const char*>(v), d.elem_size ? d.elem_size - 1u : 0u);
        out[0] = static_cast<uint8_t>(n);
        std::memcpy(out + 1, v, n);
        return 1 + static_cast<int>(n);
    }
    default:
        *code = GP_RECORD;
        // The size goes along so that Glput_receive can compare it with its own row and skip a
        // record of another size.
        out[0] = d.elem_size;
        std::memcpy(out + 1, v, d.elem_size);
        return 1 + d.elem_size;
    }
}
}

// Encodes one element, given in its stored form, and appends it to gp_buf. An item is the
// parameter number, a type byte, the indexes and the value: a byte value with two indexes takes 2
// + 1 + 4 + 1 = 8 bytes. Unusable input is dropped without a result, so callers cannot tell
// whether the element was queued.
void Global_put_queue(const void* value, int32_t def_index, int32_t index_count, uint16_t i1,
                      uint16_t i2, uint16_t i3, uint16_t i4)
{
    // Below two connected units a controller has no partner to tell. A front end goes on queueing,
    // and Global_put_flush makes the same test for both.
    if (unit_type == UNIT_TYPE_CONTROLLER && pv::syst_num_of_connected_units() < 2)
        return;
    if (!value || def_index < 0 || def_index >= PARM_DEF_COUNT)
        return;
    const PARM_DEF& d = parm_def[def_index];
    // ITEM_MAX reserves 64 bytes for the value; a larger element would run past the local item
    // array.
    if (d.elem_size > 64)
        return;
    if (index_count < 0)
        index_count = 0;
    if (index_count > 4)
        index_count = 4;
    uint8_t item[ITEM_MAX];
    std::memcpy(item, &d.pnum, 2);
    const uint16_t idx[4] = {i1, i2, i3, i4};
    // Starts behind the number and the type byte. The type byte is filled in last, because its
    // code is known only after the value has been encoded.
    int len = 3;
    for (int k = 0; k < index_count; ++k, len += 2)
        std::memcpy(item + len, &idx[k], 2);
    uint8_t code = 0;
    len += Put_value(item + len, d, static_cast<const uint8_t*>(value), &code);
    // The code sits in the high four bits and the index count in the low four; a code of 5 with
    // two indexes would give 0x52.
    item[2] = static_cast<uint8_t>(code << 4 | (index_count & 0x0F));
    if (len > GP_BUF_SIZE) {
        PcPrintf("ERROR: Global_put_queue len:%d", len);
        return;
    }
    // Global_put_flush takes the same lock again while it is held here, so the lock has to allow
    // nesting.
    Db_lock();
    // An item is not split over two messages: when it does not fit, what is pending goes out first
    // and the item starts an empty buffer.
    if (gp_buf_len + len > GP_BUF_SIZE) {
        Global_put_flush();
        if (gp_buf_len + len > GP_BUF_SIZE) {
            PcPrintf("ERROR: Ignore %d gp_buf bytes", gp_buf_len);
            gp_buf_len = 0;
        }
    }
    std::memcpy(gp_buf + gp_buf_len, item, static_cast<size_t>(len));
    gp_buf_len = static_cast<uint16_t>(gp_buf_len + len);
    Db_unlock();
}

// Moves everything pending into one message and empties gp_buf. With nothing pending it does
// nothing, so it can be called after any batch of puts.
void Global_put_flush()
{
    Db_lock();
    // Without a partner the pending changes are discarded, not kept for a unit that connects
    // later.
    if (pv::syst_num_of_connected_units() < 2)
        gp_buf_len = 0;
    if (gp_buf_len == 0) {
        Db_unlock();
        return;
    }
    MSG_BUF* m = nullptr;
    // With the pool empty this tries again every 100 ms; the items stay in gp_buf until a buffer
    // is there.
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, Ms_to_ticks(100));
    m->kind = MSG_DATA;
    m->code = 829;
    // The unit address is the high byte and the task the low byte. The message is addressed to
    // this unit's own DBIF; the partners' addresses and code 824 are set in Glput_send.
    m->source = m->destination = static_cast<uint16_t>(this_unit_addr << 8 | DBIF_ID);
    m->sub_address = 0;
    m->tag = 0;
    Msg_set_port_mode(m, 0, 1);
    m->command = CMD_UNIT;
    m->length = gp_buf_len;
    // The copy has no bound of its own: GP_BUF_SIZE must not exceed the payload of a message
    // buffer.
    std::memcpy(m->payload, gp_buf, gp_buf_len);
    gp_buf_len = 0;
    // From here on the changes live only in m, so the lock is no longer needed. The buffer then
    // passes to the transfer code or to the router.
    Db_unlock();
    // While a transfer runs the changes wait for its end.
    if (Xfer_running())
        Xfer_hold_glput(m);
    else
        Send_task_msg(m);
}

void Global_put_install() { Db_set_global_put_sink(Global_put_queue); }

namespace {
constexpr int ITEM_INDEX_MAX = 4;
// The type is at byte 0, the parameter number at 2 and the four two-byte selectors at 4 to 11,
// hence 4 + 4 * 2 = 12.
constexpr int PARAM_HEADER = 12;          // code-828 record before its value area
constexpr int PARAM_SELECTORS = 4;
constexpr int32_t PNUM_VERSION = 1001;    // read as the layout's extended version word
constexpr int CONTROLLER_ADDR_LIMIT = 10;
constexpr float TENTHS = 10.0f;

// The local put that stores an item of each type code, and the stored type it writes.
struct ITEM_STORE {
    DB_CALL_CODE call;
    int32_t type;
};

// Both tenths codes map to a float put because Next_item has already converted the value. For an
// unknown code *out is left unset; Next_item relies on the false result to reject the item.
bool Item_store(uint8_t code, ITEM_STORE* out)
{
    switch (code) {
    case GP_BYTE: *out = {DB_CALL_PUTB, DB_BYTE}; return true;
    case GP_WORD: *out = {DB_CALL_PUTW, DB_WORD}; return true;
    case GP_TENTHS2:
    case GP_TENTHS4: *out = {DB_CALL_PUTF, DB_FLOAT}; return true;
    case GP_SWORD: *out = {DB_CALL_PUTT, DB_SWORD}; return true;
    case GP_INT: *out = {DB_CALL_PUTI, DB_INT}; return true;
    case GP_TEXT: *out = {DB_CALL_PUTS, DB_STRING}; return true;
    case GP_RECORD: *out = {DB_CALL_PUTA, DB_ARRAY}; return true;
    default: return false;
    }
}

// Fields in the packed items may start at odd addresses, so the word is copied rather than read
// through a cast pointer.
uint16_t Get16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

bool Mon_gl_put() { return Link_trace_on("MonGlPut"); }

void Trace_receive_header(const MSG_BUF* m)
{
    char when[64];
    Format_date_time(when, sizeof when, nullptr, 20, pv::syst_mmiunits_date(),
                     pv::syst_mmiunits_time());
    PcPrintf("**** GLPUT received %s, unit=%d, msglen=%d: ****\n", when, this_81_addr, m->length);
}

uint16_t Dbif_word(int unit) { return static_cast<uint16_t>(unit << 8 | DBIF_ID); }

// Blocks until the pool yields a buffer, so callers need no null check, but they must be able to
// wait.
MSG_BUF* Wait_for_buffer()
{
    MSG_BUF* m = nullptr;
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, Ms_to_ticks(100));
    return m;
}

// Code 824 to a front end of the connection table.
void Address_to_front_end(MSG_BUF* m, uint8_t code, uint16_t source)
{
    m->code = UMSG_GLPUT;
    m->source = source;
    m->destination = Dbif_word(Uconn_peer_unit(code));
    m->sub_address = 0;
    m->tag = 0;
    Msg_set_port_mode(m, Uconn_peer_port(code), 1);
    m->command = CMD_UNIT;
}

// Index markers that the database takes to be followed by a pointer: from another unit they
// can only be refused.
bool Takes_pointer(uint16_t index)
{
    return index == DB_IDX_VECTOR || index == DB_IDX_VECTOR_NTH || index == DB_IDX_POINT_BYTES;
}

// Items carry plain indexes: the put core queues one item per element.  A marker would select
// several elements, whose values the item does not carry.  The one exception is the point form
// of a point-indexed row: 0xfffc in first place followed by one point number (and the element's
// indexes in the point's row) selects one element.
constexpr uint16_t INDEX_MARKER_FIRST = 0xFFF8;
bool Is_marker(uint16_t index) { return index >= INDEX_MARKER_FIRST; }
bool Has_marker(const uint16_t* index, int count)
{
    // {0xfffc, 5} passes as point 5, while {0xfffc} alone or {3, 0xfffc} counts as a marker and is
    // refused.
    const int first_plain = count >= 2 && index[0] == DB_IDX_POINT ? 1 : 0;
    for (int i = first_plain; i < count; ++i)
        if (Is_marker(index[i]))
            return true;
    return false;
}

// The selectors of a code-828 record; false when one of them is a marker that takes a pointer.
bool Read_selectors(const MSG_BUF* m, uint16_t sel[PARAM_SELECTORS])
{
    for (int i = 0; i < PARAM_SELECTORS; ++i) {
        // Selectors lie at bytes 4, 6, 8 and 10. Markers that take no pointer are let through,
        // unlike in code-824 items, because the selection is sized before it is read or written.
        sel[i] = Get16(m->payload + 4 + 2 * i);
        if (Takes_pointer(sel[i]))
            return false;
    }
    return true;
}

// The selection of a code-828 record: all four selectors for a point-indexed row, else the last
// three.
DB_ARGS Param_args(int32_t row, const uint16_t sel[PARAM_SELECTORS])
{
    if (parm_def[row].point_role == POINT_ROLE_INDEXED)
        return Db_args(sel[0], sel[1], sel[2], sel[3]);
    return Db_args(sel[1], sel[2], sel[3]);
}
}  // namespace

namespace {
// One item of a code-824 payload, as Next_item reads it.
struct GP_ITEM {
    int32_t pnum;
    uint8_t code;
    int count;
    uint16_t index[ITEM_INDEX_MAX];
    bool marker;      // an index marker instead of a plain index
    size_t n;         // value bytes
    uint8_t value[GP_BUF_SIZE + 1];   // in the form its local put takes (tenths made floats)
};

enum ITEM_READ { ITEM_TAKEN, ITEM_END, ITEM_BAD_COUNT, ITEM_BAD_TYPE };

// Reads the item at *pos of the payload (len bytes) and moves *pos past it.  ITEM_END at the end
// of the payload and at an item that does not fit wholly; the two bad readings end the walk
// too.
ITEM_READ Next_item(const uint8_t* p, size_t len, size_t* pos, GP_ITEM* it)
{
    // Works on a copy of the position: *pos moves only when an item is taken whole. After a bad
    // reading the count and code already in *it are still valid for the trace.
    size_t at = *pos;
    if (at + 3 > len)
        return ITEM_END;
    it->pnum = Get16(p + at);
    it->code = p[at + 2] >> 4;
    it->count = p[at + 2] & 0x0F;
    at += 3;
    // Four bits can announce up to 15 indexes but the array holds four, so this test must come
    // before the indexes are copied.
    if (it->count > ITEM_INDEX_MAX)
        return ITEM_BAD_COUNT;
    if (at + 2u * it->count > len)
        return ITEM_END;
    for (int i = 0; i < it->count; ++i)
        it->index[i] = Get16(p + at + 2 * i);
    it->marker = Has_marker(it->index, it->count);
    at += 2u * it->count;
    ITEM_STORE store;
    // The code determines how long the value is. With an unknown one the start of the next item
    // cannot be found, so the walk has to end.
    if (!Item_store(it->code, &store))
        return ITEM_BAD_TYPE;
    // Text arrives without its terminator; the cleared bytes behind it end the string. For that
    // the array must be longer than 255 bytes, the most a length byte can announce.
    std::memset(it->value, 0, sizeof it->value);
    switch (it->code) {
    case GP_BYTE: it->n = 1; break;
    case GP_WORD:
    case GP_SWORD:
    case GP_TENTHS2: it->n = 2; break;
    case GP_INT:
    case GP_TENTHS4: it->n = 4; break;
    default:
        // Only text and records get here, and their length byte may itself lie beyond the end of
        // the payload.
        if (at >= len)
            return ITEM_END;
        it->n = p[at++];
        break;
    }
    if (at + it->n > len)
        return ITEM_END;
    std::memcpy(it->value, p + at, it->n);
    at += it->n;
    // The two-byte form goes through int16_t to keep its sign: 0xFFFB is -5 tenths and becomes
    // -0.5. Afterwards value holds a four-byte float, while n still tells the bytes the item used.
    if (it->code == GP_TENTHS2 || it->code == GP_TENTHS4) {
        int32_t tenths = 0;
        if (it->code == GP_TENTHS2) {
            int16_t t;
            std::memcpy(&t, it->value, 2);
            tenths = t;
        } else
            std::memcpy(&tenths, it->value, 4);
        const float f = static_cast<float>(tenths) / TENTHS;
        std::memcpy(it->value, &f, sizeof f);
    }
    *pos = at;
    return ITEM_TAKEN;
}

DB_ARGS Item_args(const GP_ITEM& it)
{
    DB_ARGS args{};
    for (int i = 0; i < it.count; ++i)
        args.Add_number(it.index[i]);
    return args;
}

// The element's present value in its stored form (what the put engine queues), read through
// the get engine; false when it cannot be read.
bool Stored_value(const PARM_DEF& d, int32_t pnum, const DB_ARGS& args, uint8_t* out, size_t room)
{
    switch (d.elem_type) {
    case DB_BYTE:
    case DB_WORD:
    case DB_SWORD:
    case DB_INT: {
        int32_t v = 0;
        if (Db_get_core(DB_CALL_GET, DB_INT, &v, pnum, args) != DB_AOK)
            return false;
        if (d.elem_type == DB_BYTE)
            out[0] = static_cast<uint8_t>(v);
        else if (d.elem_type == DB_INT)
            std::memcpy(out, &v, 4);
        else {
            // One path serves both word types, as the low 16 bits are the same: -5 is stored as
            // 0xFFFB.
            const uint16_t w = static_cast<uint16_t>(v);
            std::memcpy(out, &w, 2);
        }
        return true;
    }
    case DB_FLOAT: {
        float f = 0;
        if (Db_get_core(DB_CALL_GET, DB_FLOAT, &f, pnum, args) != DB_AOK)
            return false;
        // Rounds instead of truncating, because a product such as 22.99999 must give 23 tenths and
        // not 22.
        const int32_t tenths = static_cast<int32_t>(std::lround(f * TENTHS));
        if (d.elem_size == 2) {
            const int16_t t = static_cast<int16_t>(tenths);
            std::memcpy(out, &t, 2);
        } else
            std::memcpy(out, &tenths, 4);
        return true;
    }
    default:
        // The get writes straight into out, so the element must fit before it is called.
        if (d.elem_size > room)
            return false;
        return Db_get_core(DB_CALL_GET, d.elem_type == DB_STRING ? DB_STRING : DB_ARRAY, out, pnum,
                           args) == DB_AOK;
    }
}
}  // namespace

// Stores the items in order, each with its own put. A skipped item does not stop the walk, since
// the position is already past it; an unreadable one ends it, and the items stored before it stay
// stored. Passing the changes on to other front ends is the separate step Glput_pass_on.
void Glput_receive(const MSG_BUF* m)
{
    const bool trace = Mon_gl_put();
    if (trace)
        Trace_receive_header(m);
    // The length comes with the message, so it is limited to what the payload can hold.
    const size_t len = m->length < MSG_PAYLOAD_MAX ? m->length : MSG_PAYLOAD_MAX;
    size_t pos = 0;
    GP_ITEM it;
    for (;;) {
        const ITEM_READ r = Next_item(m->payload, len, &pos, &it);
        if (r == ITEM_BAD_COUNT && trace)
            PcPrintf("GL: ***** Bad index count (%d) -- aborting...\n", it.count);
        if (r == ITEM_BAD_TYPE && trace)
            PcPrintf("GL: ***** Bad data type (%d) -- aborting...\n", it.code);
        if (r != ITEM_TAKEN)
            return;
        const int32_t row = Db_parm_index(it.pnum);
        if (it.marker) {
            if (trace)
                PcPrintf("GL: ***** Index marker for %d skipped\n", it.pnum);
            continue;
        }
        // Db_put_core is given no length. A record of another size than the row's element would be
        // stored with bytes it did not carry, or cut short.
        if (it.code == GP_RECORD && (row < 0 || it.n != parm_def[row].elem_size)) {
            if (trace)
                PcPrintf("GL: ***** Record of %d bytes for %d skipped\n", static_cast<int>(it.n), it.pnum);
            continue;
        }
        ITEM_STORE store;
        if (!Item_store(it.code, &store))
            return;   // Next_item takes no other type
        const DB_ARGS args = Item_args(it);
        if (trace)
            PcPrintf("GL: ");
        // The status serves only the trace; a refused put does not keep the following items from
        // being stored.
        const int32_t status = Db_put_core(store.call, store.type, it.value, it.pnum, args);
        if (trace)
            Db_trace_call(1, store.type, row, status, store.call, it.value, it.pnum, args, "");
    }
}

// Uses a sent message only as a list of which elements to send. The values are read afresh,
// because repeating the old ones could overwrite a newer change at the partner. Returns how many
// elements were handed to the queue.
int Glput_resend(const MSG_BUF* m)
{
    const size_t len = m->length < MSG_PAYLOAD_MAX ? m->length : MSG_PAYLOAD_MAX;
    size_t pos = 0;
    GP_ITEM it;
    int elements = 0;
    while (Next_item(m->payload, len, &pos, &it) == ITEM_TAKEN) {
        const int32_t row = Db_parm_index(it.pnum);
        // An unknown number has no row to read the element's type from, and a marker does not name
        // a single element.
        if (row < 0 || it.marker)
            continue;
        const DB_ARGS args = Item_args(it);
        uint8_t value[GP_BUF_SIZE + 1] = {};
        if (!Stored_value(parm_def[row], it.pnum, args, value, sizeof value))
            continue;
        uint16_t idx[ITEM_INDEX_MAX] = {};
        for (int i = 0; i < it.count; ++i)
            idx[i] = it.index[i];
        Global_put_queue(value, row, it.count, idx[0], idx[1], idx[2], idx[3]);
        ++elements;
    }
    // Sends the repeats at once instead of leaving them until the buffer fills.
    Global_put_flush();
    return elements;
}

// Queues the present value of each readable element of one row and returns their number. Local
// rows give 0. It does not flush, so the last items stay pending until the caller or a later put
// does.
int Glput_queue_row(int32_t row)
{
    if (row < 0 || row >= PARM_DEF_COUNT)
        return 0;
    const PARM_DEF& d = parm_def[row];
    if (d.mem_class & (MEMC_LOCAL | MEMC_R))
        return 0;
    // Dimensions the row lacks keep the count 1, so the three loops serve rows of any shape:
    // counts of 4 and 8 give 4 * 8 * 1 = 32 elements. Indexes start at 1.
    uint16_t n[DB_DIMS_MAX] = {1, 1, 1};
    for (int k = 0; k < d.num_dims && k < DB_DIMS_MAX; ++k)
        n[k] = dim_kind[d.dim_kind[k]].count;
    int elements = 0;
    for (uint16_t a = 1; a <= n[0]; ++a)
        for (uint16_t b = 1; b <= n[1]; ++b)
            for (uint16_t c = 1; c <= n[2]; ++c) {
                const uint16_t idx[DB_DIMS_MAX] = {a, b, c};
                DB_ARGS args{};
                for (int k = 0; k < d.num_dims; ++k)
                    args.Add_number(idx[k]);
                uint8_t value[GP_BUF_SIZE + 1] = {};
                // An element that cannot be read is left out and not counted; the rest of the row
                // still goes.
                if (!Stored_value(d, d.pnum, args, value, sizeof value))
                    continue;
                Global_put_queue(value, row, d.num_dims, idx[0], idx[1], idx[2], 0);
                ++elements;
            }
    return elements;
}

// Sends copies of a front end's changes to the other front ends. The message itself is neither
// changed nor released and stays with the caller. With two units or fewer there is no third one to
// inform.
void Glput_pass_on(const MSG_BUF* msg, int sender_slot)
{
    if (pv::syst_num_of_connected_units() <= 2)
        return;
    const uint8_t sender = pv::syst_uconn_info(sender_slot);
    for (int s = 1; s <= UCONN_SLOTS; ++s) {
        const uint8_t code = pv::syst_uconn_info(s);
        // Comparing the code as well as the slot keeps the changes from returning to a sender that
        // is entered in a second slot.
        if (s == sender_slot || code == UCONN_NONE || code == sender)
            continue;
        MSG_BUF* copy = Wait_for_buffer();
        // The 16 bytes on top of the payload length cover the header, so a 100-byte payload copies
        // 116 bytes.
        std::memcpy(copy, msg, msg->length + 16u);
        // The copy names this_81_addr as its source, not the front end where the change was made.
        Address_to_front_end(copy, code, Dbif_word(this_81_addr));
        Send_task_msg(copy);
    }
}

// Takes over the buffer: it is either sent or released here, and the caller must not touch it
// afterwards. A front end sends one message to the unit at this_81_addr; a controller sends one to
// each occupied connection slot.
void Glput_send(MSG_BUF* m)
{
    if (m->length == 0) {
        Release_buffer(m, DBIF_ID);
        return;
    }
    if (unit_type == UNIT_TYPE_FRONT_END) {
        m->code = UMSG_GLPUT;
        m->source = Dbif_word(this_unit_addr);
        m->destination = Dbif_word(this_81_addr);
        m->sub_address = 0;
        m->tag = 0;
        Msg_set_port_mode(m, this_81_connport, 1);
        m->command = CMD_UNIT;
        Send_task_msg(m);
        return;
    }
    // The occupied slots are collected first because the loop below must know which one is last.
    int slots[UCONN_SLOTS];
    int n = 0;
    for (int s = 1; s <= UCONN_SLOTS; ++s)
        if (pv::syst_uconn_info(s) != UCONN_NONE)
            slots[n++] = s;
    if (n == 0) {
        Release_buffer(m, DBIF_ID);
        return;
    }
    // The original goes to the last slot and the others get copies: three slots need two extra
    // buffers. It must be last, since a buffer cannot be copied from once it has been sent.
    for (int i = 0; i < n; ++i) {
        MSG_BUF* out = m;
        if (i < n - 1) {
            out = Wait_for_buffer();
            std::memcpy(out, m, m->length + 16u);
        }
        Address_to_front_end(out, pv::syst_uconn_info(slots[i]), Dbif_word(this_unit_addr));
        Send_task_msg(out);
    }
}

// Answers in the request's own buffer: the record header stays, the value goes behind it, command
// carries the status and length is 0 on failure. Sending the reply is left to the caller.
void Param_read_remote(MSG_BUF* m)
{
    const uint8_t type = m->payload[0];
    const int32_t pnum = Get16(m->payload + 2);
    // Answered from sram before the row lookup, so this number needs no row in the parameter
    // table.
    if (pnum == PNUM_VERSION) {
        std::memcpy(m->payload + PARAM_HEADER, &sram.ver_ext, sizeof sram.ver_ext);
        m->command = DB_AOK;
        m->length = PARAM_HEADER + sizeof sram.ver_ext;
        return;
    }
    uint16_t sel[PARAM_SELECTORS];
    const int32_t row = Db_parm_index(pnum);
    int32_t status = DB_AOK;
    uint32_t size = 0;
    // The row is tested first because Param_args looks it up in parm_def. Only the low four bits
    // of the type are checked here; the whole byte goes on to the database.
    if (row < 0)
        status = DB_PNUM;
    else if ((type & 0x0F) > DB_ARRAY)
        status = DB_TYPE;
    else if (!Read_selectors(m, sel))
        status = DB_DIM;
    else {
        const DB_ARGS args = Param_args(row, sel);
        size = Db_selection_size_args(type, pnum, args);
        // Checked before the get, which would otherwise write past the end of the payload.
        if (size > MSG_PAYLOAD_MAX - PARAM_HEADER)
            status = DB_BUFLEN;
        else if (size == 0) {
            // A size of 0 gives no reason for the failure, so the get is run into a scratch area
            // just for its status. Should it succeed, the answer is still DB_DIM, as there is no
            // length to reply with.
            uint8_t scratch[MSG_PAYLOAD_MAX];
            status = Db_get_core(DB_CALL_GET, type, scratch, pnum, args);
            if (status == DB_AOK)
                status = DB_DIM;
        } else
            status = Db_get_core(DB_CALL_GET, type, m->payload + PARAM_HEADER, pnum, args);
    }
    // The status has to fit the one-byte command field. A single two-byte word gives a reply
    // length of 2 + 12 = 14.
    m->command = static_cast<uint8_t>(status);
    m->length = status == DB_AOK ? static_cast<uint16_t>(size + PARAM_HEADER) : 0;
}

// Stores a value sent by another unit and leaves the status in command; the length stays as it
// arrived.
void Param_write_remote(MSG_BUF* m)
{
    const uint8_t type = m->payload[0];
    const int32_t pnum = Get16(m->payload + 2);
    uint16_t sel[PARAM_SELECTORS];
    const int32_t row = Db_parm_index(pnum);
    int32_t status;
    if (row < 0)
        status = DB_PNUM;
    else if ((type & 0x0F) > DB_ARRAY)
        status = DB_TYPE;
    else if (!Read_selectors(m, sel))
        status = DB_DIM;
    else {
        const DB_ARGS args = Param_args(row, sel);
        const uint32_t size = Db_selection_size_args(type, pnum, args);
        // The message must carry exactly the selected bytes: for one two-byte word the length has
        // to be 14, and anything shorter or longer is refused with DB_VAL.
        if (size == 0 || m->length != size + PARAM_HEADER)
            status = DB_VAL;
        else {
            // The requesting unit is the destination after the message was turned round.
            const int writer = m->destination >> 8;
            // Addresses below 10 count as controllers. On a controller with address 1, a write
            // from unit 3 takes the DB_CALL_GL_HBPUT call, while one from unit 12 or from unit 1
            // itself takes the ordinary global put.
            const bool other_controller =
                unit_type == UNIT_TYPE_CONTROLLER && writer < CONTROLLER_ADDR_LIMIT && writer != this_81_addr;
            status = Db_put_core(other_controller ? DB_CALL_GL_HBPUT : DB_CALL_GL_PUT, type, m->payload + PARAM_HEADER, pnum,
                                 args);
        }
    }
    m->command = static_cast<uint8_t>(status);
    // Sends what the put queued without waiting for more changes. After a refused write it still
    // sends anything left pending by earlier puts.
    Global_put_flush();
}
