// The database block stream: the item codec shared by both sides, the writer (the save types)
// and the reader's decoding.  What a load does with the decoded values is in dbload.cpp.
#include "db/startup/dbstream.h"

#include <cstring>

#include "db/dbarray.h"
#include "db/dbheap.h"
#include "db/dblayout.h"
#include "db/startup/dbload.h"
#include "db/dbver.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"

namespace {
// Item bytes.
constexpr uint8_t IT_WIDTH4 = 0x79;
constexpr uint8_t IT_WIDTH2 = 0x7A;
constexpr uint8_t IT_WIDTH1 = 0x7B;
constexpr uint8_t IT_COUNT16 = 0x7C;
constexpr uint8_t IT_COUNT8 = 0x7D;
constexpr uint8_t IT_AGAIN = 0x7E;
// Says that the next byte starts a value although it looks like an item byte: 0x7C as a one-byte
// value travels as 7F 7C.
constexpr uint8_t IT_ESCAPE = 0x7F;
// Unchanged counts of texts and records.
constexpr uint8_t UN_ONE = 0x7B;
// These bytes have the same values as the width bytes and are told apart only by place: an
// unchanged count can stand only where a text or record element begins.
constexpr uint8_t UN_COUNT8 = 0x7A;
constexpr uint8_t UN_COUNT16 = 0x79;
// A 16-bit count with this value is read as the start of the long form when the bytes after it
// fit; the writer splits such a run in two.
constexpr uint32_t REPEAT_LONG_MARK = 0x7C00;
constexpr uint32_t UNCHANGED_LONG_MARK = 0x7900;
constexpr uint32_t COUNT16_MAX = 0xFFFF;
// One below 1000, so a first parameter numbered 1000 needs only step code 1.
constexpr uint16_t PNUM_BEFORE_FIRST = 999;
// Step codes 1 and 2 are the steps themselves; these two say that a one-byte step or the full
// 16-bit number follows.
constexpr uint8_t STEP_CODE_BYTE = 0, STEP_CODE_16 = 3;
// Shape codes 0 to 3 are a number of dimensions; 4 and up name an entry of the recent list, so
// twelve entries just fill the four bits (4 + 11 = 15).
constexpr uint8_t SHAPE_RECENT = 4;
constexpr uint8_t CLASS_BYTES = 0, CLASS_INTS = 1, CLASS_TENTHS = 2, CLASS_BLOCKS = 3;
constexpr uint32_t LONG_FORM_FIRST = 65536;

bool Is_item_byte(uint8_t b) { return b >= IT_WIDTH4 && b <= IT_ESCAPE; }

// ---------------------------------------------------------------------------------------------
// Writer.

void Emit(DB_STREAM* s, uint8_t b)
{
    // Db_save looks for a full block only between steps, so one step may run past the block's end.
    // The excess goes to s->over, which must have room for the largest single step.
    if (s->pos < s->blen)
        s->buf[s->pos] = b;
    else if (s->pos - s->blen < static_cast<int32_t>(sizeof s->over))
        s->over[s->pos - s->blen] = b;
    // Counts on past blen; Db_save takes the difference as the number of bytes to carry into the
    // next block.
    ++s->pos;
}

void Emit_be(DB_STREAM* s, uint32_t v, int width)
{
    for (int k = width - 1; k >= 0; --k)
        Emit(s, static_cast<uint8_t>(v >> (8 * k)));
}

// A count of n under a marker (0x7C or 0x79): 16-bit, or the long form for more than 65535.  A
// 16-bit count equal to `long_mark` is written as long_mark - 1 and then 1 with `one`.
void Emit_count16(DB_STREAM* s, uint8_t marker, uint32_t n, uint32_t long_mark, uint8_t one)
{
    if (n > COUNT16_MAX) {
        // The marker is doubled and four bytes follow: 70000 repeats give 7C 7C 00 01 11 70.
        // Read_count16 first sees 7C 00, the long mark, and then rereads from that 00.
        Emit(s, marker);
        Emit(s, marker);
        Emit_be(s, n, 4);
        return;
    }
    if (n == long_mark) {
        // For 0x7C00 repeats this gives 7C 7B FF 7E, that is 31743 and one more, so the reader
        // does not meet the long mark by chance.
        Emit(s, marker);
        Emit_be(s, long_mark - 1, 2);
        Emit(s, one);
        return;
    }
    Emit(s, marker);
    Emit_be(s, n, 2);
}

void Flush_repeat(DB_STREAM* s)
{
    // Put_item only counts equal values. The count must go out before the next different value,
    // and before anything that the reader does not take as an item, such as a text's end or a
    // parameter header.
    const uint32_t n = s->repeat;
    s->repeat = 0;
    if (n == 0)
        return;
    if (n == 1) {
        Emit(s, IT_AGAIN);
    } else if (n <= 0xFF) {
        Emit(s, IT_COUNT8);
        Emit(s, static_cast<uint8_t>(n));
    } else {
        Emit_count16(s, IT_COUNT16, n, REPEAT_LONG_MARK, IT_AGAIN);
    }
}

void Flush_unchanged(DB_STREAM* s)
{
    const uint32_t n = s->unchanged;
    s->unchanged = 0;
    if (n == 0)
        return;
    if (n == 1) {
        Emit(s, UN_ONE);
    } else if (n <= 0xFF) {
        Emit(s, UN_COUNT8);
        Emit(s, static_cast<uint8_t>(n));
    } else {
        Emit_count16(s, UN_COUNT16, n, UNCHANGED_LONG_MARK, UN_ONE);
    }
}

// An item: absolute (unsigned value) or a difference from the last value.
void Put_item(DB_STREAM* s, int32_t v, bool diff)
{
    // Nothing is written yet; the run grows until Flush_repeat. As last_value is 0 when the
    // elements start, leading zeros of a parameter are already a run.
    if (v == s->last_value) {
        ++s->repeat;
        return;
    }
    Flush_repeat(s);
    uint32_t x;
    uint8_t w;
    if (diff) {
        // Taken in 64 bits, since the difference of two 32-bit values may not fit in 32: it only
        // picks the width. The bytes sent are the difference modulo 2^32, which the reader's
        // unsigned addition undoes exactly.
        const int64_t d = static_cast<int64_t>(v) - s->last_value;
        // Differences are signed and absolute values unsigned, so 200 fits one byte as an absolute
        // value but needs two (00 C8) as a difference from 0.
        w = d >= -128 && d <= 127 ? 1 : d >= -32768 && d <= 32767 ? 2 : 4;
        x = static_cast<uint32_t>(v) - static_cast<uint32_t>(s->last_value);
    } else {
        x = static_cast<uint32_t>(v);
        w = x <= 0xFF ? 1 : x <= 0xFFFF ? 2 : 4;
    }
    // The width stays in force for later items, on both sides. After a width byte the reader takes
    // the next byte as data without looking at it, so an escape is needed only when the width does
    // not change.
    if (w != s->width) {
        Emit(s, w == 4 ? IT_WIDTH4 : w == 2 ? IT_WIDTH2 : IT_WIDTH1);
        s->width = w;
    } else if (Is_item_byte(static_cast<uint8_t>(x >> (8 * (w - 1))))) {
        // Only the first byte sent can be mistaken: at width 2 a difference of 0x7C10 goes out as
        // 7F 7C 10.
        Emit(s, IT_ESCAPE);
    }
    Emit_be(s, x, w);
    s->last_value = v;
}

// The significant dimensions of sizes d: 3 when d3 >= 2, else 2 when d2 >= 2, else 1 when d1 >= 2.
uint8_t Significant(const uint16_t d[3])
{
    // Sizes before the last significant one are sent even when they are 1, so 1 x 1 x 3 counts as
    // three dimensions and 5 x 1 x 1 as one.
    return d[2] >= 2 ? 3 : d[1] >= 2 ? 2 : d[0] >= 2 ? 1 : 0;
}

// The recent-shape entry of significant sizes (last first, 0 after the last).
void Shape_of(const uint16_t sizes[3], uint8_t nd, uint16_t out[3])
{
    // The zeros after the last size let the reader tell the number of dimensions from the entry
    // alone: sizes 4, 7 become 7, 4, 0.
    out[0] = out[1] = out[2] = 0;
    for (int k = 0; k < nd; ++k)
        out[k] = sizes[nd - 1 - k];
}

// Moves entry i to the front (i == count: a new entry, the list growing to at most 12).
void Shape_to_front(DB_STREAM* s, int i, const uint16_t shape[3])
{
    if (i >= s->shape_count) {
        // When the list is full the new entry takes the last place, which drops the shape used
        // longest ago. Writer and reader must make the same moves in the same order, or a
        // recent-shape code would name different sizes.
        i = s->shape_count < DB_STREAM_SHAPES ? s->shape_count++ : DB_STREAM_SHAPES - 1;
    }
    // Shifts the entries in place, so the shape passed in must be a copy and not point into the
    // list.
    for (int k = i; k > 0; --k)
        std::memcpy(s->shapes[k], s->shapes[k - 1], sizeof s->shapes[k]);
    std::memcpy(s->shapes[0], shape, sizeof s->shapes[0]);
}

int Shape_find(const DB_STREAM* s, const uint16_t shape[3])
{
    for (int i = 0; i < s->shape_count; ++i)
        if (std::memcmp(s->shapes[i], shape, sizeof s->shapes[i]) == 0)
            return i;
    return -1;
}

// The stream keeps only these four classes: a DB_WORD and a DB_SWORD both travel as integers, and
// the reader cannot tell from the stream which one it was.
uint8_t Value_class_of(uint8_t type)
{
    switch (type) {
    case DB_BYTE: return CLASS_BYTES;
    case DB_FLOAT: return CLASS_TENTHS;
    case DB_STRING:
    case DB_ARRAY: return CLASS_BLOCKS;
    default: return CLASS_INTS;
    }
}

// The writer's choice of the next parameter.  True with s->def_index, s->row set.
bool Row_present(int32_t row) { return !(Lay_is(row) & MC_ABSENT); }

// Depending on the save type the cursor walks the stored layout's rows, the caller's list or this
// build's definitions. The tests must match those by which Db_prepare_to_save counted
// s->remaining, because that count goes into the stream header.
bool Next_parameter(DB_STREAM* s)
{
    switch (s->save_type) {
    case DB_SAVE_STORED:
        while (s->cursor < dbparm.cnt) {
            const int32_t row = s->cursor++;
            // A stored layout may hold a number this build has no definition for; such a row is
            // passed over.
            const int32_t idx = Db_parm_index(Lay_pnum(row));
            if (idx >= 0 && s->mark[idx] == 0 && Row_present(row)) {
                s->row = row;
                s->def_index = idx;
                return true;
            }
        }
        return false;
    case DB_SAVE_LIST:
        if (s->cursor >= s->list[0])
            return false;
        s->def_index = Db_parm_index(s->list[1 + s->cursor++]);
        // Here and in the default case one index serves as layout row and as definition index.
        // Db_prepare_to_save refuses these save types unless dbparm.bNewDB is set.
        s->row = s->def_index;
        return s->def_index >= 0;
    default:
        while (s->cursor < PARM_DEF_COUNT) {
            const int32_t idx = s->cursor++;
            if (s->mark[idx] != 0)
                continue;
            // A changed-only save keeps absent rows, which Set_source then sends as a single
            // default element; the other types leave them out.
            if (s->save_type != DB_SAVE_CHANGED && !Row_present(idx))
                continue;
            s->row = idx;
            s->def_index = idx;
            return true;
        }
        return false;
    }
}

// Sets up the element source and the shape of the chosen parameter; returns its number.
uint16_t Set_source(DB_STREAM* s, uint16_t sizes[3])
{
    s->eachrow = false;
    s->each_list = 0;
    sizes[0] = sizes[1] = sizes[2] = 1;
    // A chained save takes type, sizes and data from the chain record instead of the database;
    // dimensions beyond ndims count as 1.
    if (s->save_type == DB_SAVE_CHAINED) {
        DB_CHAIN_REC* c = s->chain;
        s->vtype = c->value_type;
        s->esize = c->elem_size;
        for (int k = 0; k < 3; ++k)
            sizes[k] = k < c->ndims ? c->dims[k] : 1;
        s->src = c->data;
        s->layout = Db_array_layout(c->pnum);
        return c->pnum;
    }
    const int32_t row = s->row;
    const PARM_DEF& d = parm_def[s->def_index];
    const uint8_t is = Lay_is(row);
    s->vtype = is & MC_TYPE_MASK;
    s->esize = Lay_esize(row);
    s->layout = Db_array_layout(d.pnum);
    // The number comes from the layout row, and from the definition when the row holds 0.
    const uint16_t pnum = Lay_pnum(row) ? Lay_pnum(row) : d.pnum;
    if (is & MC_ABSENT) {
        // An absent row travels as one element holding its default.
        std::memset(s->scratch, 0, sizeof s->scratch);
        // Limited to the scratch area, which holds one element.
        const uint32_t n = s->esize <= sizeof s->scratch ? s->esize : sizeof s->scratch;
        Db_fill_default(s->scratch, row, n);
        if (s->vtype == DB_STRING && n > 0)
            s->scratch[n - 1] = 0;
        s->src = s->scratch;
        return pnum;
    }
    for (int k = 0; k < 3; ++k)
        sizes[k] = Lay_dim(row, k);
    // The row's address leads to a table of 4-byte record addresses, not to the data. Size 0 is
    // then the number of records and size 1 the elements in each; src stays null until Element_at
    // fetches a record.
    if (is & MC_EACH) {
        s->eachrow = true;
        s->each_list = Lay_addr(row);
        s->each_rec = 0;
        sizes[2] = 1;
        std::memset(s->scratch, 0, sizeof s->scratch);
        // Element_at hands out this default for each element of a record that does not exist.
        Db_fill_default(s->scratch, row, s->esize <= sizeof s->scratch ? s->esize : sizeof s->scratch);
        s->src = nullptr;
        return pnum;
    }
    // A run-time parameter is read from the program's own variable, so no database address is
    // looked up.
    if (is & MC_RUNTIME) {
        s->src = static_cast<const unsigned char*>(d.storage);
        return pnum;
    }
    const uint32_t size = static_cast<uint32_t>(s->esize) * sizes[0] * sizes[1] * sizes[2];
    s->src = static_cast<const unsigned char*>(Db_vptr(Lay_addr(row), size));
    if (!s->src) {
        // A row outside the memory (a damaged layout) travels as its default.
        sizes[0] = sizes[1] = sizes[2] = 1;
        std::memset(s->scratch, 0, sizeof s->scratch);
        Db_fill_default(s->scratch, row, s->esize <= sizeof s->scratch ? s->esize : sizeof s->scratch);
        s->src = s->scratch;
    }
    return pnum;
}

void Write_parm_header(DB_STREAM* s)
{
    uint16_t sizes[3];
    const uint16_t pnum = Set_source(s, sizes);
    // The step is signed: a number equal to or below the last one gives 0 or less and falls
    // through to the full 16-bit form.
    const int32_t step = static_cast<int32_t>(pnum) - s->prev_pnum;
    uint8_t code;
    if (step == 1 || step == 2)
        code = static_cast<uint8_t>(step);
    else if (step >= 3 && step <= 0xFF)
        code = STEP_CODE_BYTE;
    else
        code = STEP_CODE_16;
    s->value_class = Value_class_of(s->vtype);
    // A per-element row is sent with two dimensions even when a size is 1, because Element_at
    // walks it by records.
    s->ndims = s->eachrow ? 2 : Significant(sizes);
    for (int k = 0; k < 3; ++k)
        s->sdims[k] = sizes[k];
    uint8_t shape_code = 0;
    bool explicit_sizes = false;
    if (s->ndims > 0) {
        uint16_t shape[3];
        Shape_of(sizes, s->ndims, shape);
        const int i = Shape_find(s, shape);
        if (i >= 0) {
            shape_code = static_cast<uint8_t>(SHAPE_RECENT + i);
            Shape_to_front(s, i, shape);
        } else {
            shape_code = s->ndims;
            explicit_sizes = true;
            Shape_to_front(s, s->shape_count, shape);
        }
    }
    // Two bits step code, two bits value class, four bits shape. Step 1, integers and the newest
    // recent shape give 0x40 + 0x10 + 4 = 0x54. A byte step is at least 3 here, so no parameter
    // can begin with the two zero bytes of the end marker.
    Emit(s, static_cast<uint8_t>(code << 6 | s->value_class << 4 | shape_code));
    if (code == STEP_CODE_BYTE)
        Emit(s, static_cast<uint8_t>(step));
    else if (code == STEP_CODE_16)
        Emit_be(s, pnum, 2);
    s->prev_pnum = pnum;
    // last_value is not reset here nor in Read_parm_header, so an explicit size equal to the
    // previous parameter's last value goes out as a repeat. Resetting it on one side only would
    // break the sizes.
    s->width = 1;
    // With a shape from the recent list the size step counts as finished, and Write_dims goes
    // straight on to the element size.
    s->dim_k = explicit_sizes ? 0 : s->ndims;
    uint32_t n = 1;
    for (int k = 0; k < s->ndims; ++k)
        n *= sizes[k];
    s->to_come = n;
    // Zero makes Element_at fetch the first record of a per-element row.
    s->rec_left = 0;
    s->state = DBS_DIMS;
}

// Sizes not yet written, last dimension first, then the element size of texts and records.
bool Write_dims(DB_STREAM* s)
{
    // One size per call, so Db_save can check for a full block in between.
    if (s->dim_k < s->ndims) {
        Put_item(s, s->sdims[s->ndims - 1 - s->dim_k], false);
        ++s->dim_k;
        return false;
    }
    if (s->value_class == CLASS_BLOCKS) {
        // A 0 ahead of the size marks a record: a text of 21 bytes sends 21, a record of 21 bytes
        // sends 0 and then 21. Db_load takes a first value below 2 as that mark.
        if (s->vtype == DB_ARRAY)
            Put_item(s, 0, false);
        Put_item(s, s->esize, false);
    }
    // A size equal to the value before it is still only counted. It must go out here, as the
    // reader forgets a pending repeat, the width and the last value before the first element.
    Flush_repeat(s);
    s->width = 1;
    s->last_value = 0;
    s->state = DBS_ELEMENTS;
    return true;
}

// The element's bytes at the writer's position.
const unsigned char* Element_at(DB_STREAM* s, uint32_t width)
{
    if (!s->eachrow) {
        const unsigned char* p = s->src;
        // The chain record holds numbers as 4-byte integers whatever their type was, while esize
        // still gives the size in the source; only bytes, texts and records lie there at their own
        // width.
        s->src += s->save_type == DB_SAVE_CHAINED && s->value_class != CLASS_BLOCKS && s->vtype != DB_BYTE ? 4 : width;
        return p;
    }
    // A per-element row: record by record, a missing record giving its defaults.
    if (s->rec_left == 0) {
        // A table entry of 0 means that there is no such record; it and an address Db_vptr refuses
        // both give defaults for the whole record.
        const uint32_t ea = Lay_word(s->each_list + 4 * s->each_rec);
        const uint32_t rec_size = static_cast<uint32_t>(s->esize) * s->sdims[1];
        s->src = ea ? static_cast<const unsigned char*>(Db_vptr(ea, rec_size)) : nullptr;
        s->rec_left = s->sdims[1];
    }
    // For a missing record the same scratch element is returned each time and src does not move.
    const unsigned char* p = s->src ? s->src : s->scratch;
    if (s->src)
        s->src += width;
    if (--s->rec_left == 0)
        ++s->each_rec;
    return p;
}

// Values are copied out with memcpy because an element need not be aligned for its type.
int32_t Number_of(const DB_STREAM* s, const unsigned char* p)
{
    if (s->save_type == DB_SAVE_CHAINED) {
        if (s->vtype == DB_BYTE)
            return p[0];
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    switch (s->vtype) {
    case DB_BYTE: return p[0];
    case DB_WORD: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case DB_SWORD: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case DB_FLOAT:
        // A DB_FLOAT is handled as an integer, of 16 bits when its element size is 2 and otherwise
        // of 32.
        if (s->esize == 2) { int16_t v; std::memcpy(&v, p, 2); return v; }
        [[fallthrough]];
    default: { int32_t v; std::memcpy(&v, p, 4); return v; }
    }
}

// The text of an element: characters up to the first 0, at most max.
uint32_t Text_len(const unsigned char* p, uint32_t max)
{
    uint32_t n = 0;
    while (n < max && p[n])
        ++n;
    return n;
}

void Set_prev(DB_STREAM* s, const unsigned char* p, uint32_t n)
{
    // The rest is cleared so that after a long text a short one leaves no old characters: "ABCDE"
    // followed by "XY" keeps just XY and zeros.
    std::memset(s->prev, 0, sizeof s->prev);
    std::memcpy(s->prev, p, n < sizeof s->prev ? n : sizeof s->prev);
}

void Write_text(DB_STREAM* s, const unsigned char* p)
{
    // The last byte of a text element is kept for its 0, so at most esize - 1 characters travel.
    const uint32_t max = s->esize > 0 ? s->esize - 1u : 0;
    const uint32_t len = Text_len(p, max);
    // The previous element is not cleared between parameters, so the first text of one parameter
    // can count as unchanged from the last element of another. The reader keeps its copy the same
    // way.
    if (len == Text_len(s->prev, sizeof s->prev) && std::memcmp(p, s->prev, len) == 0) {
        ++s->unchanged;
        return;
    }
    // The count of the unchanged elements must stand ahead of this text's bytes, or the reader
    // would place them after it.
    Flush_unchanged(s);
    // Escaping in Put_item also keeps the first character apart from an unchanged count: "yes" in
    // a longer element goes out as 7F 79 65 73 00. last_value carries over from the text before,
    // so "BC" after "AB" starts with a repeat byte.
    for (uint32_t k = 0; k < len; ++k)
        Put_item(s, p[k], false);
    Flush_repeat(s);
    // A text that fills its element has no end byte; the reader stops by itself at esize - 1
    // characters.
    if (len < max)
        Emit(s, 0);
    Set_prev(s, p, len);
}

void Write_array(DB_STREAM* s, const unsigned char* p)
{
    unsigned char e[DB_STREAM_PREV_LEN];
    const uint32_t n = s->esize <= sizeof e ? s->esize : sizeof e;
    // The swap works in place, so it is done on a copy and the database's own record stays as it
    // is.
    std::memcpy(e, p, n);
    if (s->layout)
        Db_array_swap_bytes(e, s->layout, static_cast<int32_t>(n));
    // Compared in stream byte order, the form in which both sides keep the previous element.
    if (std::memcmp(e, s->prev, n) == 0) {
        ++s->unchanged;
        return;
    }
    Flush_unchanged(s);
    // A record sends its full length, since a 0 byte is data here and cannot mark an end.
    for (uint32_t k = 0; k < n; ++k)
        Put_item(s, e[k], false);
    Flush_repeat(s);
    Set_prev(s, e, n);
}

void Write_element(DB_STREAM* s)
{
    // For numbers and bytes the width is the distance to the next element; for texts and records
    // it is the whole block.
    const uint32_t width = s->value_class == CLASS_BLOCKS ? s->esize : (s->vtype == DB_BYTE ? 1 : s->esize);
    const unsigned char* p = Element_at(s, width);
    switch (s->value_class) {
    case CLASS_BYTES: Put_item(s, p[0], false); break;
    case CLASS_INTS:
    // Numbers go as differences, so slowly changing values shrink: 1000, 1001, 1002 become 7A 03
    // E8 7B 01 01, six bytes for three values.
    case CLASS_TENTHS: Put_item(s, Number_of(s, p), true); break;
    default:
        if (s->vtype == DB_STRING)
            Write_text(s, p);
        else
            Write_array(s, p);
        break;
    }
    --s->to_come;
}

void Write_header(DB_STREAM* s)
{
    // The coding state starts here exactly as in Read_header; a change to one start value must be
    // made in both.
    s->shape_count = 0;
    s->prev_pnum = PNUM_BEFORE_FIRST;
    s->repeat = s->unchanged = 0;
    s->last_value = 0;
    s->width = 1;
    std::memset(s->prev, 0, sizeof s->prev);
    s->state = DBS_PARM_HEADER;
    // A chained save passes on the header bytes found in the chain record, with their version and
    // date, instead of making its own.
    if (s->save_type == DB_SAVE_CHAINED) {
        for (int k = 0; k < DB_STREAM_HEADER_LEN; ++k)
            Emit(s, s->chain->data[k]);
        return;
    }
    DATE_TIME now;
    Get_time_of_day(&now);
    Emit(s, sram.db_scheme);
    Emit(s, static_cast<uint8_t>(s->save_type));
    // The parameter count is sent before any parameter, which is why Db_prepare_to_save has to
    // count them beforehand.
    Emit_be(s, static_cast<uint32_t>(s->remaining), 2);
    Emit_be(s, s->ver_word, 4);
    Emit(s, static_cast<uint8_t>(now.month));
    Emit(s, static_cast<uint8_t>(now.day));
    Emit(s, static_cast<uint8_t>(now.year % 100));
    Emit(s, static_cast<uint8_t>(now.hour));
    Emit(s, static_cast<uint8_t>(now.minute));
}

// ---------------------------------------------------------------------------------------------
// Reader.

// Bytes the reader holds: the work area from s->pos to s->work_len.
inline int Get(DB_STREAM* s)
{
    // Gives -1 at the end of the work area and does not move, so a caller can tell missing data
    // from a byte of 0.
    if (s->pos >= s->work_len)
        return -1;
    return s->work[s->pos++];
}

inline int Peek(const DB_STREAM* s, int32_t at)
{
    return at < s->work_len ? s->work[at] : -1;
}

// Reading failed for lack of bytes: the stream ends inside the last block.
constexpr int64_t SHORT = INT64_MIN;

// The result is 64 bits wide so that each 32-bit value stays distinct from SHORT.
int64_t Get_be(DB_STREAM* s, int width)
{
    uint32_t v = 0;
    for (int k = 0; k < width; ++k) {
        const int b = Get(s);
        if (b < 0)
            return SHORT;
        v = v << 8 | static_cast<uint32_t>(b);
    }
    return v;
}

// A 16-bit count under `marker`, with the long form when it reads `long_mark`, more than 65535
// elements are to come and the four bytes from its low byte make a count within range.
int64_t Read_count16(DB_STREAM* s, uint32_t long_mark)
{
    const int64_t n = Get_be(s, 2);
    if (n == SHORT)
        return SHORT;
    // With at most 65535 elements to come a long count would make no sense, so 0x7C00 or 0x7900 is
    // then an ordinary count.
    if (static_cast<uint32_t>(n) != long_mark || s->to_come <= COUNT16_MAX)
        return n;
    // The low byte of the count just read is the first of the four bytes of the long form.
    const int32_t low = s->pos - 1;
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
        // Peeks only: if the four bytes do not make a fitting count, the position must still be
        // just after the 16-bit one.
        const int b = Peek(s, low + k);
        if (b < 0)
            return n;
        v = v << 8 | static_cast<uint32_t>(b);
    }
    // Both limits must hold: a long count is at least 65536, and it cannot cover more elements
    // than are left.
    if (v < LONG_FORM_FIRST || v > s->to_come)
        return n;
    s->pos = low + 4;
    return v;
}

// The value of a width-w item whose first byte may already be read.
int64_t Item_value(DB_STREAM* s, int first, bool diff)
{
    const int w = s->width;
    uint32_t x = static_cast<uint32_t>(first);
    for (int k = 1; k < w; ++k) {
        const int b = Get(s);
        if (b < 0)
            return SHORT;
        x = x << 8 | static_cast<uint32_t>(b);
    }
    int32_t v;
    if (diff) {
        // Extends the sign from the item's width: at width 1 the byte FE is -2, so a last value of
        // 10 becomes 8.
        int32_t d = w == 1 ? static_cast<int8_t>(x) : w == 2 ? static_cast<int16_t>(x) : static_cast<int32_t>(x);
        v = static_cast<int32_t>(static_cast<uint32_t>(s->last_value) + static_cast<uint32_t>(d));
    } else {
        v = static_cast<int32_t>(x);
    }
    s->last_value = v;
    return v;
}

// The next item: an absolute value or a difference from the last value.
int64_t Read_item(DB_STREAM* s, bool diff)
{
    for (;;) {
        // A run started by an earlier call is used up first, without reading any byte.
        if (s->repeat > 0) {
            --s->repeat;
            return s->last_value;
        }
        const int b = Get(s);
        if (b < 0)
            return SHORT;
        int64_t n;
        switch (b) {
        case IT_WIDTH4:
        case IT_WIDTH2:
        case IT_WIDTH1: {
            s->width = b == IT_WIDTH4 ? 4 : b == IT_WIDTH2 ? 2 : 1;
            // The byte after a width byte or an escape is data whatever its value, as the writer
            // adds no escape after a width change.
            const int f = Get(s);
            if (f < 0)
                return SHORT;
            return Item_value(s, f, diff);
        }
        case IT_COUNT16:
            n = Read_count16(s, REPEAT_LONG_MARK);
            break;
        case IT_COUNT8:
            n = Get(s);
            if (n < 0)
                return SHORT;
            break;
        case IT_AGAIN:
            return s->last_value;
        case IT_ESCAPE: {
            const int f = Get(s);
            if (f < 0)
                return SHORT;
            return Item_value(s, f, diff);
        }
        default:
            return Item_value(s, b, diff);
        }
        if (n == SHORT)
            return SHORT;
        // A count of 0 repeats nothing: the next item follows.
        if (n > 0) {
            // This call already delivers the first of the n values, so n - 1 remain for the next
            // calls.
            s->repeat = static_cast<uint32_t>(n) - 1;
            return s->last_value;
        }
    }
}

// An unchanged count at the start of a text or record element: 1 and the count is pending, 0
// when the element's bytes follow, SHORT when the data ends.
int64_t Read_unchanged(DB_STREAM* s)
{
    // Looks without taking the byte, because when it is no count it belongs to the element itself.
    const int b = Peek(s, s->pos);
    if (b < 0)
        return SHORT;
    int64_t n;
    if (b == UN_ONE) {
        ++s->pos;
        n = 1;
    } else if (b == UN_COUNT8) {
        ++s->pos;
        n = Get(s);
        if (n < 0)
            return SHORT;
    } else if (b == UN_COUNT16) {
        ++s->pos;
        n = Read_count16(s, UNCHANGED_LONG_MARK);
        if (n == SHORT)
            return SHORT;
    } else {
        return 0;
    }
    // A count of 0 leaves nothing pending, and the caller goes on to read the element's bytes.
    s->unchanged = static_cast<uint32_t>(n);
    return 1;
}

// ELEM_CUT means that the element goes on in the next block and its place is kept; ELEM_SHORT
// means that the data ended where more was needed, which Db_load reports as a format error.
enum ELEM_RESULT { ELEM_DONE, ELEM_CUT, ELEM_SHORT };

// What Byte_item gives for a repeat count: the count is in s->repeat, no byte was read.
constexpr int64_t BYTE_ITEM_REPEAT = -1;

// One byte item of a text or a record, whose first byte is b: a repeat count (16-bit, 8-bit or
// "again") sets s->repeat and gives BYTE_ITEM_REPEAT; an escaped or plain byte gives the byte.
// SHORT when the stream ends inside the item.
int64_t Byte_item(DB_STREAM* s, int b)
{
    if (b < 0)
        return SHORT;
    if (b == IT_COUNT16 || b == IT_COUNT8 || b == IT_AGAIN) {
        int64_t n = 1;
        if (b == IT_COUNT16)
            n = Read_count16(s, REPEAT_LONG_MARK);
        else if (b == IT_COUNT8)
            n = Get(s);
        if (n == SHORT || n < 0)
            return SHORT;
        // The full count is stored, unlike in Read_item, because no byte is delivered with it;
        // Read_element_bytes then takes all of them from s->repeat.
        s->repeat = static_cast<uint32_t>(n);
        return BYTE_ITEM_REPEAT;
    }
    if (b == IT_ESCAPE) {
        b = Get(s);
        if (b < 0)
            return SHORT;
    }
    return b;
}

// Reads the byte items of the element under way into s->elem, from s->char_pos up to limit bytes;
// for a text a 0 byte ends it early.  A repeat running past the element's end belongs to nothing.
ELEM_RESULT Read_element_bytes(DB_STREAM* s, int32_t limit, bool text)
{
    // char_pos, repeat and last_value live in the stream record, so reading can stop at a block's
    // end and go on from there with the next block.
    while (s->char_pos < limit) {
        if (s->repeat > 0) {
            --s->repeat;
            s->elem[s->char_pos++] = static_cast<unsigned char>(s->last_value);
            continue;
        }
        if (s->pos >= s->work_len)
            return ELEM_SHORT;
        // Stops early while more blocks are to come, so that an item of several bytes, such as a
        // count, is not cut in two.
        if (s->pos >= s->work_len - DB_STREAM_READ_MARGIN && !s->final_block)
            return ELEM_CUT;
        const int b = Get(s);
        // Only a bare 0 ends a text; in a record 0 is an ordinary byte.
        if (text && b == 0)
            break;
        const int64_t c = Byte_item(s, b);
        if (c == SHORT)
            return ELEM_SHORT;
        if (c == BYTE_ITEM_REPEAT)
            continue;
        s->elem[s->char_pos++] = static_cast<unsigned char>(c);
        s->last_value = static_cast<int>(c);
    }
    // Clearing the flag makes the next call start a new element, with its own look for an
    // unchanged count.
    s->repeat = 0;
    s->in_element = false;
    return ELEM_DONE;
}

// Reads (or continues) a text element into s->elem.
ELEM_RESULT Read_text(DB_STREAM* s)
{
    const int32_t max = s->esize - 1;
    // Skipped when an element is being continued after a cut; clearing s->elem or looking for a
    // count then would lose what was already read.
    if (!s->in_element) {
        if (s->unchanged == 0) {
            const int64_t u = Read_unchanged(s);
            if (u == SHORT)
                return ELEM_SHORT;
        }
        std::memset(s->elem, 0, sizeof s->elem);
        if (s->unchanged > 0) {
            --s->unchanged;
            // The previous element may come from a parameter with longer texts, so the copy is
            // limited to what fits this one.
            const uint32_t len = Text_len(s->prev, max > 0 ? static_cast<uint32_t>(max) : 0);
            std::memcpy(s->elem, s->prev, len);
            return ELEM_DONE;
        }
        s->in_element = true;
        s->char_pos = 0;
        s->repeat = 0;
    }
    const ELEM_RESULT r = Read_element_bytes(s, max, true);
    if (r != ELEM_DONE)
        return r;
    // Only elements that were read byte by byte become the previous one; a repeated element leaves
    // it as it was, as in the writer.
    Set_prev(s, s->elem, static_cast<uint32_t>(s->char_pos));
    return ELEM_DONE;
}

// Reads (or continues) a record element into s->elem, in stream byte order.
ELEM_RESULT Read_array(DB_STREAM* s)
{
    const int32_t n = s->esize;
    if (!s->in_element) {
        if (s->unchanged == 0) {
            const int64_t u = Read_unchanged(s);
            if (u == SHORT)
                return ELEM_SHORT;
        }
        if (s->unchanged > 0) {
            --s->unchanged;
            // The previous element is held in stream byte order, so an unchanged record goes
            // through the same swap in Db_load as one read in full.
            std::memcpy(s->elem, s->prev, static_cast<size_t>(n));
            return ELEM_DONE;
        }
        s->in_element = true;
        s->char_pos = 0;
        s->repeat = 0;
    }
    const ELEM_RESULT r = Read_element_bytes(s, n, false);
    if (r != ELEM_DONE)
        return r;
    // Must happen before Db_load swaps s->elem, otherwise later unchanged records would be swapped
    // twice.
    Set_prev(s, s->elem, static_cast<uint32_t>(n));
    return ELEM_DONE;
}

int32_t Read_header(DB_STREAM* s)
{
    if (s->work_len - s->pos < DB_STREAM_HEADER_LEN)
        return DB_LDFMT;
    const unsigned char* h = s->work + s->pos;
    // The version word is stored high byte first, like the other multi-byte numbers of the stream.
    const uint32_t word = static_cast<uint32_t>(h[4]) << 24 | static_cast<uint32_t>(h[5]) << 16 |
                          static_cast<uint32_t>(h[6]) << 8 | h[7];
    VERSION_REC v;
    Version_rec_build(&v, VERSION_NONE, static_cast<int32_t>(word));
    // Tests the save type, version and date for possible values before anything is taken over; on
    // a failure neither the position nor the decoding state has changed.
    if (h[1] > DB_SAVE_CHAINED || v.number < 0 || v.number > 99999 || v.ext < 0 || v.ext > 999999 || h[8] < 1 ||
        h[8] > 12 || h[9] < 1 || h[9] > 31 || h[10] > 99 || h[11] > 23 || h[12] > 59)
        return DB_LDFMT;
    // Kept as raw bytes so that Db_load can pass the header on through the chain record.
    std::memcpy(s->header, h, DB_STREAM_HEADER_LEN);
    s->pos += DB_STREAM_HEADER_LEN;
    s->scheme = h[0];
    s->save_type = h[1];
    s->records = h[2] << 8 | h[3];
    s->ver_word = word;
    s->version = v.number;
    s->shape_count = 0;
    s->prev_pnum = PNUM_BEFORE_FIRST;
    s->repeat = s->unchanged = 0;
    s->last_value = 0;
    s->width = 1;
    std::memset(s->prev, 0, sizeof s->prev);
    s->state = DBS_PARM_HEADER;
    return DB_AOK;
}

// The parameter header: 1 at the end marker, 0 otherwise, SHORT or LDFMT.
int64_t Read_parm_header(DB_STREAM* s)
{
    const int h = Get(s);
    if (h < 0)
        return SHORT;
    const uint8_t code = static_cast<uint8_t>(h >> 6);
    int32_t pnum = s->prev_pnum;
    if (code == STEP_CODE_BYTE) {
        const int step = Get(s);
        if (step < 0)
            return SHORT;
        // Two zero bytes are the end marker. The writer uses a byte step only for steps of 3 to
        // 255, so a real parameter does not look like this.
        if (h == 0 && step == 0)
            return 1;
        pnum += step;
    } else if (code == STEP_CODE_16) {
        const int64_t n = Get_be(s, 2);
        if (n == SHORT)
            return SHORT;
        pnum = static_cast<int32_t>(n);
    } else {
        // Codes 1 and 2 are added directly as the step.
        pnum += code;
    }
    s->prev_pnum = static_cast<uint16_t>(pnum);
    s->width = 1;
    s->repeat = 0;
    s->unchanged = 0;
    s->shape_explicit = false;
    s->value_class = static_cast<uint8_t>(h >> 4 & 3);
    s->vtype = s->value_class == CLASS_BYTES ? DB_BYTE : s->value_class == CLASS_INTS ? DB_INT
             : s->value_class == CLASS_TENTHS ? DB_FLOAT : DB_STRING;
    s->esize = s->value_class == CLASS_BYTES ? 1 : 4;
    const uint8_t shape = static_cast<uint8_t>(h & 0x0F);
    s->sdims[0] = s->sdims[1] = s->sdims[2] = 1;
    if (shape >= SHAPE_RECENT) {
        const int i = shape - SHAPE_RECENT;
        // A code beyond the entries collected so far would name sizes that were never sent.
        if (i >= s->shape_count)
            return DB_LDFMT;
        uint16_t entry[3];
        // Copied first, because moving the entry to the front overwrites its old place in the
        // list.
        std::memcpy(entry, s->shapes[i], sizeof entry);
        Shape_to_front(s, i, entry);
        // The first 0 in the entry ends the shape; the sizes are then turned round again, so 7, 4,
        // 0 gives two dimensions of 4 and 7.
        s->ndims = entry[2] ? 3 : entry[1] ? 2 : 1;
        for (int k = 0; k < s->ndims; ++k)
            s->sdims[k] = entry[s->ndims - 1 - k];
        s->dim_k = s->ndims;
    } else {
        s->ndims = shape;
        s->dim_k = 0;
        s->shape_explicit = shape > 0;
    }
    s->state = DBS_DIMS;
    return 0;
}

// Counts the elements of the parameter and checks its sizes.
bool Elements_sane(DB_STREAM* s)
{
    // Three 16-bit sizes multiply to less than 2^48, so the 64-bit product cannot wrap before it
    // is compared with the limit.
    uint64_t n = 1;
    for (int k = 0; k < s->ndims; ++k) {
        if (s->sdims[k] == 0)
            return false;
        n *= s->sdims[k];
    }
    if (n > DB_STREAM_ELEMENTS_MAX)
        return false;
    s->to_come = static_cast<uint32_t>(n);
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

int32_t Db_prepare_to_save(DB_STREAM* s, unsigned char* buf, int32_t blen, int32_t save_type, const void* arg)
{
    if (!s)
        return DB_CRITER;
    std::memset(s, 0, sizeof *s);
    s->def_index = -1;
    if (save_type < DB_SAVE_STORED || save_type > DB_SAVE_CHAINED)
        return DB_CRITER;
    if (!buf || blen < DB_STREAM_BLOCK_MIN)
        return DB_BUFLEN;
    // Only DB_SAVE_STORED can work on a layout that is not marked as this build's.
    if (dbparm.cnt == 0 || (save_type != DB_SAVE_STORED && !dbparm.bNewDB))
        return DB_DB;
    s->buf = buf;
    s->blen = blen;
    s->save_type = save_type;
    s->state = DBS_HEADER;
    s->ver_word = static_cast<uint32_t>(this_compile_ver.ext);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        bool take = false;
        switch (save_type) {
        case DB_SAVE_STORED:
        case DB_SAVE_SAVED: take = d.store_class & STORC_SAVED; break;
        case DB_SAVE_ALL: take = true; break;
        case DB_SAVE_CHANGED: {
            const uint16_t level = arg ? *static_cast<const uint16_t*>(arg) : 0;
            // MEMC_I parameters go into each changed-only save; stamped ones only when their level
            // is above the caller's, so with level 5 a parameter at 5 stays out and one at 6 goes.
            take = (d.mem_class & MEMC_I) || ((d.store_class & STORC_STAMPED) && pv::quik_prl(i) > level);
            break;
        }
        default: break;
        }
        // Mark 0 means to be saved and 2 left out; Next_parameter tests for 0.
        s->mark[i] = take ? 0 : 2;
    }
    switch (save_type) {
    case DB_SAVE_STORED: {
        // A stored save can carry a version word from the caller in place of this build's.
        if (arg)
            s->ver_word = static_cast<const DB_SAVE_VERSION*>(arg)->ver_word;
        for (int32_t r = 0; r < dbparm.cnt; ++r) {
            const int32_t idx = Db_parm_index(Lay_pnum(r));
            if (idx >= 0 && s->mark[idx] == 0 && Row_present(r))
                ++s->remaining;
        }
        break;
    }
    case DB_SAVE_SAVED:
    case DB_SAVE_ALL:
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            if (s->mark[i] == 0 && Row_present(i))
                ++s->remaining;
        break;
    case DB_SAVE_CHANGED:
        s->change_level = arg ? *static_cast<const uint16_t*>(arg) : 0;
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            if (s->mark[i] == 0)
                ++s->remaining;
        break;
    case DB_SAVE_LIST: {
        const auto* list = static_cast<const uint16_t*>(arg);
        // Element 0 of the list is its length; 0 and 0xFFFF are refused.
        if (!list || list[0] == 0 || list[0] == 0xFFFF)
            return DB_LSTLEN;
        for (uint32_t k = 1; k <= list[0]; ++k) {
            if (Db_parm_index(list[k]) < 0)
                return DB_PNUM;
            // Numbers must rise strictly, so a duplicate is refused as well: 1000, 1002, 1002
            // gives DB_LSTORD.
            if (k > 1 && list[k] <= list[k - 1])
                return DB_LSTORD;
        }
        // Only the pointer is kept, so the caller's list must stay unchanged until the save is
        // finished.
        s->list = list;
        s->remaining = list[0];
        break;
    }
    case DB_SAVE_CHAINED:
        s->chain = static_cast<DB_CHAIN_REC*>(const_cast<void*>(arg));
        if (!s->chain)
            return DB_CRITER;
        // The number of parameters is not known ahead; the save runs on until s->remaining has
        // come down to 0 or below, and then writes the end marker.
        s->remaining = DB_STREAM_CHAIN_OPEN;
        break;
    default: break;
    }
    return DB_AOK;
}

// Writes until the block is full, a chained piece is finished or the stream ends. On
// DB_STREAM_MORE the caller must take the blen bytes of the buffer before calling again, since the
// next call starts at its beginning.
int32_t Db_save(DB_STREAM* s)
{
    if (s->pos >= s->blen) {
        const int32_t over = s->pos - s->blen;
        // The part of the last step that ran past the previous block becomes the start of this
        // one.
        std::memcpy(s->buf, s->over, static_cast<size_t>(over));
        s->pos = over;
    }
    for (;;) {
        switch (s->state) {
        case DBS_HEADER:
            Write_header(s);
            if (s->save_type == DB_SAVE_CHAINED)
                return DB_STREAM_CHAINED;
            break;
        case DBS_PARM_HEADER:
            if (s->pos >= s->blen)
                return DB_STREAM_MORE;
            if (s->remaining <= 0 || (s->save_type != DB_SAVE_CHAINED && !Next_parameter(s))) {
                Emit(s, 0);
                Emit(s, 0);
                s->state = DBS_END;
                break;
            }
            Write_parm_header(s);
            break;
        case DBS_DIMS:
            if (s->pos >= s->blen)
                return DB_STREAM_MORE;
            Write_dims(s);
            break;
        case DBS_ELEMENTS:
            // The block is checked before each element, so a call can return in the middle of a
            // parameter and the next one goes on with the same element.
            while (s->to_come > 0) {
                if (s->pos >= s->blen)
                    return DB_STREAM_MORE;
                Write_element(s);
            }
            // The last run of a parameter has no following element to push it out, and the reader
            // drops pending counts at the next parameter header.
            if (s->value_class == CLASS_BLOCKS)
                Flush_unchanged(s);
            else
                Flush_repeat(s);
            ++s->records;
            --s->remaining;
            s->state = DBS_PARM_HEADER;
            // Gives control back after each parameter so that the caller can put the next one into
            // the chain record; the following call starts with its header.
            if (s->save_type == DB_SAVE_CHAINED)
                return DB_STREAM_CHAINED;
            break;
        case DBS_END:
        default:
            if (s->pos >= s->blen)
                return DB_STREAM_MORE;
            // The length of the last block is below blen, and 0 when the stream ended exactly at a
            // block's end.
            s->last_len = s->pos;
            return DB_STREAM_DONE;
        }
    }
}

int32_t Db_prepare_to_load(DB_STREAM* s, unsigned char* buf, int32_t blen, int32_t load_type, void* arg)
{
    if (!s)
        return DB_CRITER;
    // An image load's second pass keeps the relocation amount of its first.
    const int32_t reloc = s->reloc;
    std::memset(s, 0, sizeof *s);
    s->def_index = -1;
    if (!buf || blen < DB_STREAM_BLOCK_MIN || blen > DB_STREAM_READ_BLOCK_MAX)
        return DB_BUFLEN;
    if (load_type < DB_LOAD_SAVED || load_type > DB_LOAD_IMAGE)
        return DB_CRITER;
    s->buf = buf;
    s->blen = blen;
    s->load_type = load_type;
    s->state = DBS_HEADER;
    // The last argument depends on the load type: the target for an image load, otherwise an
    // optional chain record that receives the header and parameters.
    if (load_type == DB_LOAD_IMAGE) {
        s->image_target = arg;
        if (arg)
            s->reloc = reloc;
    } else {
        s->chain = static_cast<DB_CHAIN_REC*>(arg);
    }
    return DB_AOK;
}

// Decodes one block per call. After DB_STREAM_MORE the caller must put the next block into the
// buffer; after DB_STREAM_CHAINED it calls again with the same block, as s->resume then skips the
// copying.
int32_t Db_load(DB_STREAM* s)
{
    if (!s->resume) {
        // The unread tail of the last block, then this block; a block shorter than the block
        // length is the stream's last.
        const bool final = s->data_len > 0 && s->data_len < s->blen;
        const int32_t in = final ? s->data_len : s->blen;
        // Bytes left unread because of the margin are moved to the front, so an item split between
        // two blocks lies in one piece.
        const int32_t tail = s->work_len > s->pos ? s->work_len - s->pos : 0;
        if (tail > 0 && s->pos > 0)
            std::memmove(s->work, s->work + s->pos, static_cast<size_t>(tail));
        std::memcpy(s->work + tail, s->buf, static_cast<size_t>(in));
        s->work_len = tail + in;
        s->pos = 0;
        s->final_block = final;
    }
    s->resume = false;
    // Until the last block arrives, decoding stops short of the end, so that a header, size or
    // number begun before the limit can be read whole.
    const int32_t limit = s->final_block ? s->work_len : s->work_len - DB_STREAM_READ_MARGIN;

    int32_t result = DB_STREAM_MORE;
    while (s->pos < limit || s->state == DBS_HEADER) {
        if (s->state == DBS_HEADER) {
            const int32_t st = Read_header(s);
            if (st != DB_AOK) {
                result = st;
                break;
            }
            const int32_t prep = Db_load_prepare(s);
            if (prep != DB_AOK) {
                result = prep;
                break;
            }
            // With a chain record the raw header is handed over first, before any parameter is
            // decoded.
            if (s->chain && s->load_type != DB_LOAD_IMAGE) {
                std::memcpy(s->chain->data, s->header, DB_STREAM_HEADER_LEN);
                result = DB_STREAM_CHAINED;
                break;
            }
            continue;
        }
        if (s->state == DBS_PARM_HEADER) {
            const int64_t r = Read_parm_header(s);
            if (r == SHORT) {
                result = DB_LDFMT;
                break;
            }
            if (r == DB_LDFMT) {
                result = DB_LDFMT;
                break;
            }
            if (r == 1) {
                s->last_len = s->pos;
                result = Db_load_end(s);
                break;
            }
            continue;
        }
        if (s->state == DBS_DIMS) {
            if (s->dim_k < s->ndims) {
                const int64_t v = Read_item(s, false);
                if (v == SHORT) {
                    result = DB_LDFMT;
                    break;
                }
                // A size that does not fit 16 bits is turned into 0, which Elements_sane then
                // refuses, instead of being cut to a wrong but valid-looking size.
                s->sdims[s->ndims - 1 - s->dim_k] = static_cast<uint16_t>(v > 0xFFFF ? 0 : v);
                ++s->dim_k;
                continue;
            }
            if (s->shape_explicit) {
                // Explicit sizes join the recent shapes (a named shape has moved already).
                uint16_t shape[3];
                Shape_of(s->sdims, s->ndims, shape);
                Shape_to_front(s, s->shape_count, shape);
            }
            s->state = DBS_ESIZE;
            continue;
        }
        if (s->state == DBS_ESIZE) {
            if (s->value_class == CLASS_BLOCKS) {
                const int64_t e = Read_item(s, false);
                if (e == SHORT) {
                    result = DB_LDFMT;
                    break;
                }
                int64_t size = e;
                s->vtype = DB_STRING;
                if (e < 2) {
                    size = Read_item(s, false);
                    if (size == SHORT) {
                        result = DB_LDFMT;
                        break;
                    }
                    s->vtype = DB_ARRAY;
                }
                // An element must fit the buffers for the current and the previous element.
                if (size < 1 || size > DB_STREAM_PREV_LEN) {
                    result = DB_LDFMT;
                    break;
                }
                s->esize = static_cast<uint8_t>(size);
            }
            // The same reset as at the end of the writer's Write_dims; without it the first
            // difference would be added to a size.
            s->repeat = 0;
            s->width = 1;
            s->last_value = 0;
            s->in_element = false;
            if (!Elements_sane(s)) {
                result = DB_LDFMT;
                break;
            }
            const int32_t st = Db_load_begin(s);
            if (st != DB_AOK) {
                result = st;
                break;
            }
            s->state = DBS_ELEMENTS;
            continue;
        }
        if (s->state == DBS_ELEMENTS) {
            if (s->to_come == 0) {
                Db_load_end_param(s);
                s->state = DBS_PARM_HEADER;
                // Stops after each parameter that went to the chain record; parameters with
                // another target do not interrupt the load.
                if (s->chain && s->load_type != DB_LOAD_IMAGE && s->target == DB_TARGET_CHAIN) {
                    result = DB_STREAM_CHAINED;
                    break;
                }
                continue;
            }
            if (s->value_class == CLASS_BLOCKS) {
                // An unchanged run of a dropped parameter is skipped at once.
                if (s->target == DB_TARGET_DROP && s->unchanged > 1 && !s->in_element) {
                    // At least one element is left for the normal path: with 50 unchanged and 40
                    // to come, m is 39, which leaves 11 and 1. The next parameter header clears
                    // what remains.
                    const uint32_t m = s->unchanged - 1 < s->to_come - 1 ? s->unchanged - 1 : s->to_come - 1;
                    s->unchanged -= m;
                    s->to_come -= m;
                }
                const ELEM_RESULT r = s->vtype == DB_STRING ? Read_text(s) : Read_array(s);
                if (r == ELEM_SHORT) {
                    result = DB_LDFMT;
                    break;
                }
                // Leaves with DB_STREAM_MORE and without counting the element, which goes on when
                // the next block is there.
                if (r == ELEM_CUT)
                    break;
                if (s->vtype == DB_ARRAY) {
                    const ARRAY_LAYOUT* lay = s->layout;
                    if (lay)
                        Db_array_swap_bytes(s->elem, lay, s->esize);
                }
                Db_load_element(s, 0);
            } else {
                if (s->target == DB_TARGET_DROP && s->repeat > 1) {
                    // The same shortcut for a run of equal numbers; last_value does not change
                    // within a run, so skipping keeps the decoding in step.
                    const uint32_t m = s->repeat - 1 < s->to_come - 1 ? s->repeat - 1 : s->to_come - 1;
                    s->repeat -= m;
                    s->to_come -= m;
                }
                // Must match Write_element: bytes are absolute values, the other numbers
                // differences.
                const int64_t v = Read_item(s, s->value_class != CLASS_BYTES);
                if (v == SHORT) {
                    result = DB_LDFMT;
                    break;
                }
                Db_load_element(s, static_cast<int32_t>(v));
            }
            --s->to_come;
            continue;
        }
        result = DB_LDFMT;
        break;
    }
    // The work area still holds undecoded data, so the next call must not append the buffer a
    // second time.
    if (result == DB_STREAM_CHAINED)
        s->resume = true;
    if (result == DB_STREAM_MORE && s->final_block)
        return DB_LDFMT;   // the last block ended before the end marker
    return result;
}
