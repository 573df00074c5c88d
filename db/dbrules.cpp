/*
 * Computes parameter defaults that a constant in the definition row cannot express. A walk fills a
 * callback record with an element's row, language and 1-based indexes, passes the row's preset
 * value to the default rule and takes back whatever the rule left there. The Default_ functions
 * have the shape of such rules: they read their index through Idx and overwrite the preset through
 * Set_num or in the value buffer, so an index they do not handle keeps the preset. Numbers travel
 * in new_value itself, while texts and records travel as a buffer address in the same field.
 * Db_rule_walk_begin has to run before the first element of a row, because the selection vector is
 * shared by all elements of that walk.
 */
#include "db/dbrules.h"

#include <cstdio>
#include <cstring>

#include "db/dbmem.h"
#include "db/dbphrase.h"
#include "db/dbtypes.h"
#include "db/dbunitmaps.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

namespace {
// The rule's record of an element: number, row, language and the element's selection vector,
// whose entries under the row's kinds take the element's indexes (the others are clear).
void Rule_record(DB_RULE_WALK& w, const int32_t pos[RULE_POSITIONS], PARM_CB_ARGS* r)
{
    // The record points at the walk's own vector, so it must not outlive the walk. Positions are
    // 0-based and the vector is 1-based: positions 2 and 0 become indexes 3 and 1 under the row's
    // first two kinds.
    const PARM_DEF& d = *w.d;
    DIMS_VECTOR& dims = w.dims;
    const int nd = d.num_dims < RULE_POSITIONS ? d.num_dims : RULE_POSITIONS;
    for (int j = 0; j < nd; ++j) {
        const int kind = d.dim_kind[j];
        // Kind 0 means no dimension here, and the upper bound keeps the write inside the vector.
        if (kind > 0 && kind < DIM_KIND_COUNT)
            dims.v[kind] = pos[j] + 1;
    }
    *r = PARM_CB_ARGS{};
    r->pnum = d.pnum;
    r->def_index = w.row;
    r->dims = &dims;
    r->lang = w.lang;
}
}  // namespace

// Starts a walk over one row. The walk keeps a pointer to d, so the row must outlive it. Moving to
// another row needs a new begin: elements overwrite only the entries of their own row's kinds, and
// the old row's indexes would otherwise remain visible to the rule.
void Db_rule_walk_begin(DB_RULE_WALK* w, const PARM_DEF& d, int32_t row, uint8_t lang)
{
    w->d = &d;
    w->row = row;
    w->lang = lang;
    w->dims = DIMS_VECTOR{};
}

// The preset goes in as new_value and comes back unchanged when the rule does not touch it or when
// the row has no rule. The result is narrowed to 32 bits.
int32_t Db_rule_walk_number(DB_RULE_WALK* w, const int32_t pos[RULE_POSITIONS], int32_t value)
{
    const PARM_DEF& d = *w->d;
    if (!d.default_rule)
        return value;
    PARM_CB_ARGS r;
    Rule_record(*w, pos, &r);
    r.new_value = value;
    d.default_rule(&r);
    return static_cast<int32_t>(r.new_value);
}

// Runs the rule on a text or record element. The caller's bytes are copied to a local buffer, the
// rule edits them there through the address in new_value, and the result is copied back, so elem
// must already hold the preset.
void Db_rule_walk_bytes(DB_RULE_WALK* w, const int32_t pos[RULE_POSITIONS], unsigned char* elem)
{
    const PARM_DEF& d = *w->d;
    if (!d.default_rule)
        return;
    PARM_CB_ARGS r;
    Rule_record(*w, pos, &r);
    // The rule's buffer is as large as the callback record's, whatever the element size.
    unsigned char buf[sizeof r.new_bytes] = {};
    const size_t n = d.elem_size < sizeof buf ? d.elem_size : sizeof buf;
    std::memcpy(buf, elem, n);
    r.new_value = reinterpret_cast<intptr_t>(buf);
    d.default_rule(&r);
    // A rule may fill the whole text, so the last byte is forced to NUL. The test of n matters
    // because n is unsigned and n - 1 would wrap for an empty element.
    if (d.elem_type == DB_STRING && n > 0)
        buf[n - 1] = 0;
    std::memcpy(elem, buf, n);
}

// One-off form for a single element. Code that visits a whole row can keep one walk instead and
// clear the selection vector just once.
int32_t Db_rule_number(const PARM_DEF& d, int32_t row, const int32_t pos[RULE_POSITIONS], uint8_t lang,
                       int32_t value)
{
    if (!d.default_rule)
        return value;
    DB_RULE_WALK w;
    Db_rule_walk_begin(&w, d, row, lang);
    return Db_rule_walk_number(&w, pos, value);
}

void Db_rule_bytes(const PARM_DEF& d, int32_t row, const int32_t pos[RULE_POSITIONS], uint8_t lang,
                   unsigned char* elem)
{
    if (!d.default_rule)
        return;
    DB_RULE_WALK w;
    Db_rule_walk_begin(&w, d, row, lang);
    Db_rule_walk_bytes(&w, pos, elem);
}

namespace {

// The unit type is read at each call, so the same rule can give different defaults on different
// units.
bool On_controller() { return unit_type == UNIT_TYPE_CONTROLLER; }
bool On_front_end() { return unit_type == UNIT_TYPE_FRONT_END; }

// The element's 1-based index under a dimension kind; 0 when the record has none.
int32_t Idx(const PARM_CB_ARGS* a, int kind)
{
    // The 0 returned here lies below every valid 1-based index, which is why the rules can test
    // for 1 and up and need no separate check for a missing dimension.
    if (!a->dims || kind <= 0 || kind >= DIM_KIND_COUNT)
        return 0;
    return a->dims->v[kind];
}

void Set_num(PARM_CB_ARGS* a, int32_t v) { a->new_value = v; }

// The value buffer of a text or record rule and its size, taken from the definition row; null
// when the record names no such row or has no buffer.
uint8_t* Elem_buf(const PARM_CB_ARGS* a, int* size)
{
    *size = 0;
    // For texts and records new_value is an address, so 0 means there is no buffer. A non-null
    // result also promises a size of at least 1, which lets callers use size - 1 or byte 0 without
    // a further test.
    if (a->def_index < 0 || a->def_index >= PARM_DEF_COUNT || a->new_value == 0)
        return nullptr;
    const PARM_DEF& d = parm_def[a->def_index];
    if ((d.elem_type != DB_STRING && d.elem_type != DB_ARRAY) || d.elem_size == 0)
        return nullptr;
    *size = d.elem_size;
    return reinterpret_cast<uint8_t*>(a->new_value);
}

// Writes a text into a text element: as much as fits before the terminator without splitting a
// double-byte character, zeros after it.
void Set_text(PARM_CB_ARGS* a, const char* text)
{
    int n;
    uint8_t* buf = Elem_buf(a, &n);
    if (!buf)
        return;
    Str_copy_pad_dbcs(reinterpret_cast<char*>(buf), text, n - 1);
}

// Writes a 16-bit field of a record (records are kept in host byte order).
void Set_field16(uint8_t* rec, int size, int offset, uint16_t v)
{
    // A field that would cross the end of the record is dropped whole: in a 13-byte record a field
    // at offset 12 is not written.
    if (offset >= 0 && offset + 2 <= size)
        std::memcpy(rec + offset, &v, 2);
}

// first is a byte offset and count is a number of 16-bit fields: first 12 with count 3 writes
// offsets 12, 14 and 16, which is bytes 12 to 17.
void Set_fields16(uint8_t* rec, int size, int first, int count, uint16_t v)
{
    for (int k = 0; k < count; k++)
        Set_field16(rec, size, first + 2 * k, v);
}

// Both first and last are included, and the range is cut at the end of the record.
void Set_bytes(uint8_t* rec, int size, int first, int last, uint8_t v)
{
    for (int k = first; k <= last && k < size; k++)
        rec[k] = v;
}

constexpr uint16_t NO_VALUE16 = 0x7fff;

// The entry for a 1-based index, or the preset value outside the table.
template <int N>
void Pick(PARM_CB_ARGS* a, const int32_t (&table)[N], int32_t index)
{
    // An index of 0, which Idx gives for a missing dimension, fails this test as well and leaves
    // the preset.
    if (index >= 1 && index <= N)
        Set_num(a, table[index - 1]);
}

// The phrase text with its one "%c" or "%d" replaced by the value (a character or a number);
// "%%" gives "%", any other "%" stays as it is.  Phrase texts come from phrase files, so they are
// never used as a printf format.
void Format_phrase(char* out, size_t out_size, const char* phrase, int32_t value)
{
    // The terminator at the end needs one byte even for an empty result.
    if (out_size == 0)
        return;
    size_t o = 0;
    bool done = false;
    bool full = false;   // once a character did not fit, nothing after it is written
    // Keeps one byte free for the terminator. The full flag must latch: with out_size 4 and two
    // bytes written, a double-byte character does not fit but a following single byte would, and
    // the text would then lose a character from its middle.
    auto put = [&](char c) {
        if (!full && o + 1 < out_size)
            out[o++] = c;
        else
            full = true;
    };
    for (const char* p = phrase; *p; p++) {
        // The test of p[1] keeps a lone lead byte at the end of the phrase from making the loop
        // step over the terminator.
        if (Is_lead_byte(static_cast<uint8_t>(p[0])) && p[1]) {
            // A double-byte character: its trail byte is never taken for a conversion.
            if (!full && o + 2 < out_size) {
                out[o++] = p[0];
                out[o++] = p[1];
            } else {
                full = true;
            }
            p++;
        } else if (p[0] == '%' && p[1] == '%') {
            put('%');
            p++;
        } else if (!done && p[0] == '%' && (p[1] == 'c' || p[1] == 'd')) {
            if (p[1] == 'c') {
                put(static_cast<char>(value));
            } else {
                // A 32-bit number needs at most 11 characters with its sign, so 16 bytes hold it
                // and the terminator.
                char num[16];
                std::snprintf(num, sizeof num, "%d", static_cast<int>(value));
                for (const char* q = num; *q; q++)
                    put(*q);
            }
            // Only the first conversion is replaced; a later "%d" is copied as plain characters.
            done = true;
            p++;
        } else {
            put(*p);
        }
    }
    out[o] = 0;
}

// A phrase text cut to at most max bytes without splitting a double-byte character.
void Phrase_cut(char* out, DB_PHRASE id, uint8_t lang, int32_t max)
{
    // The callers give out one byte more than max, for the terminator.
    Str_copy_dbcs(out, Db_phrase_text(id, lang), max);
}

constexpr int32_t PHRASE_CUT = 64;   // longer than any text element

// The definition row that element index - 1 of a self-description row describes; null when the
// table has no such row.
const PARM_DEF* Described_row(const PARM_CB_ARGS* a)
{
    // A missing index arrives as 0, becomes row -1 and gives null, so the self-description rules
    // then keep their preset.
    const int32_t r = Idx(a, DK_PARAM) - 1;
    return r >= 0 && r < PARM_DEF_COUNT ? &parm_def[r] : nullptr;
}

// parm_dim1 to parm_dim3: the element count of the row's n-th dimension kind (1 when it has
// none).  A heap row starts absent, and an absent row describes itself as 1, 1, 1; a row with a
// heap record per element keeps its counts (records, elements per record).
void Parm_dim(PARM_CB_ARGS* a, int n)
{
    const PARM_DEF* d = Described_row(a);
    if (!d)
        return;
    const bool heap = (d->store_class & STORC_HEAP) && !(d->mem_class & MEMC_R);
    const bool each = d->store_class & STORC_EACH;
    if (heap && !each) {
        Set_num(a, 1);
        return;
    }
    // A dimension the row does not have is looked up as kind 0, and the last test guards the table
    // against a kind outside it.
    const uint8_t kind = n < d->num_dims ? d->dim_kind[n] : 0;
    Set_num(a, kind < DIM_KIND_COUNT ? dim_kind[kind].count : 1);
}

// Heap-row slots in parm_eachaddr: 4 bytes for every element of the first dimension of each row
// with one heap record per element.
uint32_t Eachaddr_slots_before(int32_t row)
{
    // Sums the rows before this one and leaves the row itself out, so the result is its first
    // slot. If the earlier rows with a record per element have first dimensions of 4 and 3, the
    // answer is 7. A row without dimensions takes one slot. The order of parm_def therefore fixes
    // the slot layout.
    uint32_t slots = 0;
    for (int32_t i = 0; i < row && i < PARM_DEF_COUNT; i++) {
        const PARM_DEF& d = parm_def[i];
        if (d.store_class & STORC_EACH)
            slots += d.num_dims > 0 ? dim_kind[d.dim_kind[0]].count : 1;
    }
    return slots;
}

// The revision of each source module of the build, as the version control system writes it.
constexpr const char* module_revision[] = {
    "$Revision: 1.0 $", "$Revision: 1.0 $", "$Revision: 1.0 $", "$Revision: 1.0 $",
    "$Revision: 1.0 $", "$Revision: 1.0 $", "$Revision: 1.0 $", "$Revision: 1.0 $",
    "$Revision: 1.0 $", "$Revision: 1.0 $", "$Revision: 1.0 $", "$Revision: 1.0 $",
    "$Revision: 1.0 $", "$Revision: 1.0 $", "$Revision: 1.0 $", "$Revision: 1.0 $",
    "$Revision: 1.0 $", "$Revision: 1.0 $",
};
// Taken from the array, so the bounds check in Default_syst_pvcs_revision follows when an entry is
// added or removed.
constexpr int MODULE_COUNT = sizeof module_revision / sizeof module_revision[0];

// The factory password of user 1.
constexpr const char FACTORY_PASSWORD[] = "93516";

// A product code as a base-36 digit: 0-9, then A-Z.
char Base36_digit(int32_t code)
{
    // The remainder of a negative code is negative in C++, so 36 is added before the second
    // remainder: -1 becomes 35 and gives Z, 10 gives A and 37 gives 1.
    const int32_t d = ((code % 36) + 36) % 36;
    return static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
}
}  // namespace

// Default_comm_init_string picks entry index - 1. MODEM_INIT_COUNT must match the number of
// strings, since surplus entries would be null pointers.
const char* const modem_init_str[MODEM_INIT_COUNT] = {
    "AT&FEQV1X4&C1&D2S0=1\\Q0\\J0\\N7%B16",
    "AT&FEQV1X4&C1&D2S0=1&K0&Q0",
    "AT&FEQV1X4&C1&D2S0=1&K0&Q0",
    "AT",
    "AT",
    "AT",
    "AT&FEQV1X4&C1&D2S0=1&K0W0&W0&W1",
    "AT&FEQV1X4&C1&D2S0=1&K0W0&W0&W1",
    "AT&FEQV1X4&M4&K0&A0&B1&W0&W1",
    "AT&FEQV1X4&C1&D2S0=1&K0W0\\N3",
    "ATE0Q0V1S0=001",
    "AT&FEQV1X4&C1&D2S0=1&K0W0\\N3",
};

// Cuts the number out of a revision keyword: "$Revision: 1.0 $" gives "1.0". It skips the spaces
// after the first colon and stops at the next space or dollar sign. A null text or one without a
// colon gives an empty result.
void Db_revision_text(const char* rev, char* out, size_t out_size)
{
    if (!out || out_size == 0)
        return;
    out[0] = 0;
    const char* p = rev ? std::strchr(rev, ':') : nullptr;
    if (!p)
        return;
    p++;
    while (*p && Is_text_space(static_cast<uint8_t>(*p)))
        p++;
    size_t n = 0;
    // Two limits apply, the longest revision text and the caller's buffer, the latter with one
    // byte kept for the terminator.
    while (p[n] && p[n] != '$' && !Is_text_space(static_cast<uint8_t>(p[n])) &&
           n < static_cast<size_t>(REVISION_TEXT_MAX) && n + 1 < out_size) {
        out[n] = p[n];
        n++;
    }
    out[n] = 0;
}

// Packs the date into decimal digits: month 3, day 7 and year 24 give 30724. The digit groups stay
// apart only while dt.year is below 100.
int32_t Db_date_mdy()
{
    DATE_TIME dt;
    Get_clock(&dt);
    return dt.month * 10000 + dt.day * 100 + dt.year;
}

// Packs the time in the same manner: 14:05:09 gives 140509, and leading zeros vanish, so 00:05:09
// gives 509.
int32_t Db_time_hms()
{
    DATE_TIME dt;
    Get_clock(&dt);
    return dt.hour * 10000 + dt.minute * 100 + dt.second;
}

// ---------------------------------------------------------------------------------------------

void Default_keep(PARM_CB_ARGS*) {}

// Self-description.

void Default_parm_addr(PARM_CB_ARGS* a)
{
    // Three outcomes: a row in plain storage gets the address of that storage, a heap row with a
    // record per element gets the address of its first slot in parm_eachaddr, and any other heap
    // row or a MEMC_R row keeps the preset.
    const PARM_DEF* d = Described_row(a);
    if (!d || (d->mem_class & MEMC_R))
        return;
    if (!(d->store_class & STORC_HEAP)) {
        Set_num(a, static_cast<int32_t>(Db_vaddr(d->storage)));
        return;
    }
    if (!(d->store_class & STORC_EACH))
        return;
    // The row's slots must lie inside parm_eachaddr; a table that outgrew it keeps the preset.
    const uint32_t first = Eachaddr_slots_before(static_cast<int32_t>(d - parm_def));
    // Counted as in Eachaddr_slots_before; the two must agree, or the slots of neighbouring rows
    // would overlap.
    const uint32_t count = d->num_dims > 0 ? dim_kind[d->dim_kind[0]].count : 1;
    const int32_t each = Db_parm_index(parm_eachaddr);
    if (each < 0 || first + count > Db_parm_elements(each))
        return;
    Set_num(a, static_cast<int32_t>(Db_vaddr(pv::ptr::parm_eachaddr() + first)));
}

void Default_parm_count(PARM_CB_ARGS* a) { Set_num(a, PARM_DEF_COUNT); }

void Default_parm_number(PARM_CB_ARGS* a)
{
    if (const PARM_DEF* d = Described_row(a))
        Set_num(a, d->pnum);
}

void Default_parm_dim1(PARM_CB_ARGS* a) { Parm_dim(a, 0); }
void Default_parm_dim2(PARM_CB_ARGS* a) { Parm_dim(a, 1); }
void Default_parm_dim3(PARM_CB_ARGS* a) { Parm_dim(a, 2); }

void Default_parm_is(PARM_CB_ARGS* a)
{
    const PARM_DEF* d = Described_row(a);
    if (!d)
        return;
    // The low three bits hold the element type and the high bits the kind of storage. The order of
    // the tests matters: a row with both STORC_EACH and STORC_HEAP must get 0x98 and not 0x90.
    // Such a row of element type 3 describes itself as 0x9b.
    uint8_t is = d->elem_type & 0x07;
    if (d->mem_class & MEMC_R)
        is |= 0x40;
    else if (d->store_class & STORC_EACH)
        is |= 0x98;
    else if (d->store_class & STORC_HEAP)
        is |= 0x90;
    else if (d->store_class & STORC_FLASH)
        is |= 0xa0;
    Set_num(a, is);
}

void Default_parm_esize(PARM_CB_ARGS* a)
{
    if (const PARM_DEF* d = Described_row(a))
        Set_num(a, d->elem_size);
}

void Default_quik_prl(PARM_CB_ARGS* a)
{
    const PARM_DEF* d = Described_row(a);
    // Only a controller sets the entry, and only for stamped rows; elsewhere the preset remains.
    if (d && On_controller() && (d->store_class & STORC_STAMPED))
        Set_num(a, 1);
}

// Refrigeration.

void Default_refr_inverter_diff_mult(PARM_CB_ARGS* a)
{
    // Index 1 takes the first entry, so index 3 gives 10; an index above 10 keeps the preset.
    static constexpr int32_t tenths[] = {6, 8, 10, 12, 14, 16, 18, 20, 22, 24};
    Pick(a, tenths, Idx(a, DK_SENS));
}

void Default_refr_accum_small_adj(PARM_CB_ARGS* a)
{
    static constexpr int32_t v[] = {1, 1, 1, 1, 1, 1, 2, 3, 4, 6};
    Pick(a, v, Idx(a, DK_SENS));
}

// Belongs with the small and large tables around it. At each index the large difference exceeds
// the medium one, and the adjustments rise from small through medium to large: index 1 has
// differences 7 and 12 and adjustments 1, 2 and 3. Keep that order when changing an entry.
void Default_refr_accum_medium_diff(PARM_CB_ARGS* a)
{
    static constexpr int32_t v[] = {7, 6, 5, 5, 5, 4, 4, 3, 2, 2};
    Pick(a, v, Idx(a, DK_SENS));
}

void Default_refr_accum_medium_adj(PARM_CB_ARGS* a)
{
    static constexpr int32_t v[] = {2, 2, 2, 2, 3, 3, 4, 4, 6, 9};
    Pick(a, v, Idx(a, DK_SENS));
}

void Default_refr_accum_large_diff(PARM_CB_ARGS* a)
{
    static constexpr int32_t v[] = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3};
    Pick(a, v, Idx(a, DK_SENS));
}

void Default_refr_accum_large_adj(PARM_CB_ARGS* a)
{
    static constexpr int32_t v[] = {3, 3, 3, 4, 4, 6, 6, 6, 9, 12};
    Pick(a, v, Idx(a, DK_SENS));
}

void Default_refr_suct_dewpt(PARM_CB_ARGS* a)
{
    int n;
    // Covers bytes 0 to 11; the rest of a longer record keeps its preset.
    if (uint8_t* r = Elem_buf(a, &n))
        Set_fields16(r, n, 0, 6, NO_VALUE16);
}

void Default_rfsg_edited_name(PARM_CB_ARGS* a) { Set_text(a, Db_phrase_text(PHR_Suction, a->lang)); }

void Default_rfcd_split_name(PARM_CB_ARGS* a)
{
    char phrase[PHRASE_CUT + 1];
    Phrase_cut(phrase, PHR_Level, a->lang, PHRASE_CUT);
    // Large enough for the cut phrase, a space, a number of up to 11 characters and the
    // terminator; Set_text then shortens the result to the element.
    char text[PHRASE_CUT + 16];
    std::snprintf(text, sizeof text, "%s %d", phrase, static_cast<int>(Idx(a, DK_SPLIT)));
    Set_text(a, text);
}

// HVAC and lighting.

void Default_hvcd_stage_sp(PARM_CB_ARGS* a)
{
    static constexpr int32_t tenths[] = {600, 750, 900, 940};
    Pick(a, tenths, Idx(a, DK_CNDT));
}

void Default_hvac_ct_nvotemps(PARM_CB_ARGS* a)
{
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r)
        return;
    // The four calls together cover bytes 0 to 18 without a gap: fields in 0 to 9 and 12 to 17,
    // single bytes at 10, 11 and 18.
    Set_fields16(r, n, 0, 5, NO_VALUE16);
    Set_fields16(r, n, 12, 3, NO_VALUE16);
    Set_bytes(r, n, 10, 11, 0);
    Set_bytes(r, n, 18, 18, 0);
}

void Default_hvac_ct_nvochanvals(PARM_CB_ARGS* a)
{
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r)
        return;
    Set_fields16(r, n, 0, 15, NO_VALUE16);
    Set_bytes(r, n, 30, 30, 0);
}

void Default_hvac_ct_occupied_setpoint(PARM_CB_ARGS* a)
{
    // Shares its index with the unoccupied and lockout tables below, so the three must keep the
    // same order. The unoccupied value is not always the lower one: index 1 goes from 700 to 680,
    // index 2 from 770 to 800.
    static constexpr int32_t tenths[] = {700, 770, 580, 740, 700};
    Pick(a, tenths, Idx(a, DK_CTSYS));
}

void Default_hvac_ct_unoccupied_setpoint(PARM_CB_ARGS* a)
{
    static constexpr int32_t tenths[] = {680, 800, 600, 710, 680};
    Pick(a, tenths, Idx(a, DK_CTSYS));
}

void Default_hvac_ct_lockout_setpoint(PARM_CB_ARGS* a)
{
    static constexpr int32_t tenths[] = {800, 700, 970, 900, 800};
    Pick(a, tenths, Idx(a, DK_CTSYS));
}

void Default_lite_cutler_breaker_timing(PARM_CB_ARGS* a)
{
    static constexpr uint8_t timing[] = {0, 3, 232, 25, 25, 60};
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r)
        return;
    // Stops at the shorter of table and record; a longer record keeps its preset after the sixth
    // byte.
    for (int k = 0; k < n && k < static_cast<int>(sizeof timing); k++)
        r[k] = timing[k];
}

// Node value records.

void Default_octl_rtc_current_value(PARM_CB_ARGS* a)
{
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r || n <= 20)
        return;
    // Replaces the high half of byte 20 and keeps the low half: a preset of 0x05 becomes 0x45 on a
    // controller and 0xd5 on any other unit.
    r[20] = static_cast<uint8_t>((r[20] & 0x0f) | (On_controller() ? 0x40 : 0xd0));
}

void Default_octl_dc_status(PARM_CB_ARGS* a)
{
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r)
        return;
    // The calls are not in offset order but together fill bytes 0 to 29 without a gap.
    Set_fields16(r, n, 0, 6, NO_VALUE16);
    Set_fields16(r, n, 12, 3, 0);
    Set_field16(r, n, 22, 0);
    Set_bytes(r, n, 18, 21, 0);
    Set_bytes(r, n, 24, 26, 0);
    Set_bytes(r, n, 27, 29, 127);
}

void Default_octl_dc_system_temps(PARM_CB_ARGS* a)
{
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r)
        return;
    Set_fields16(r, n, 0, 11, NO_VALUE16);
    Set_bytes(r, n, 22, 23, 127);
}

void Default_octl_dc_input_val1(PARM_CB_ARGS* a)
{
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r)
        return;
    // Bytes 12 to 15 are left at their preset.
    Set_fields16(r, n, 0, 6, NO_VALUE16);
    Set_bytes(r, n, 16, 23, 0);
}

void Default_octl_dc_input_val2(PARM_CB_ARGS* a)
{
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r)
        return;
    Set_fields16(r, n, 0, 8, NO_VALUE16);
    Set_bytes(r, n, 16, 21, 2);
}

void Default_octl_dc_status_out(PARM_CB_ARGS* a)
{
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r)
        return;
    Set_field16(r, n, 0, 0);
    Set_fields16(r, n, 2, 2, NO_VALUE16);
    Set_bytes(r, n, 6, 6, 0);
    Set_bytes(r, n, 7, 7, 1);
    Set_bytes(r, n, 8, 13, 0);
}

void Default_octl_dm_update_value(PARM_CB_ARGS* a)
{
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r)
        return;
    // This is the 16-bit number 255, not two bytes of 255, so its high byte is 0.
    Set_field16(r, n, 0, 255);
    Set_fields16(r, n, 2, 3, NO_VALUE16);
    Set_fields16(r, n, 16, 2, 0);
    Set_bytes(r, n, 8, 15, 0);
    Set_bytes(r, n, 20, 21, 0);
}

void Default_octl_dm_current_value(PARM_CB_ARGS* a)
{
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r)
        return;
    Set_bytes(r, n, 0, 30, 0);
    // Byte 31 lies between the two ranges and keeps its preset.
    Set_bytes(r, n, 32, 44, 0);
}

// Quick transfer and system settings.

void Default_quik_new_db_time(PARM_CB_ARGS* a) { Set_num(a, static_cast<int32_t>(Time_to_seconds())); }

void Default_quik_81_neuron_id(PARM_CB_ARGS* a)
{
    if (On_controller())
        Set_num(a, unit_type);
}

void Default_quik_s81_fname8(PARM_CB_ARGS* a)
{
    if (Idx(a, DK_S81) != 1)
        return;
    // Off a controller the code is 0, so the first element becomes ZZ000000; the other elements
    // keep their preset.
    const char digit = Base36_digit(On_controller() ? unit_type : 0);
    char text[9] = {'Z', 'Z', digit, digit, digit, digit, digit, digit, 0};
    Set_text(a, text);
}

void Default_syst_pvcs_revision(PARM_CB_ARGS* a)
{
    const int32_t m = Idx(a, DK_PVCS) - 1;
    char rev[REVISION_TEXT_MAX + 1];
    // An index outside the table reads an empty text, which has no colon, so the revision part
    // stays empty.
    Db_revision_text(m >= 0 && m < MODULE_COUNT ? module_revision[m] : "", rev, sizeof rev);
    char text[48];
    std::snprintf(text, sizeof text, " %s%s", On_front_end() ? "?               " : "", rev);
    Set_text(a, text);
}

void Default_syst_81_cpu_type(PARM_CB_ARGS* a) { Set_num(a, 0); }

void Default_syst_uconn_info(PARM_CB_ARGS* a)
{
    if (Idx(a, DK_UCONN) == 1)
        Set_num(a, this_81_addr);
}

void Default_syst_num_of_qzc81s(PARM_CB_ARGS* a)
{
    if (this_81_addr == 0)
        Set_num(a, 1);
}

void Default_syst_address_of_qzc81(PARM_CB_ARGS* a)
{
    if (Idx(a, DK_QZ81) == 1 && this_81_addr == 0)
        Set_num(a, 0x80 | (this_81_addr & 0x7f));
}

void Default_today(PARM_CB_ARGS* a) { Set_num(a, Db_date_mdy()); }

void Default_lang_enabl(PARM_CB_ARGS* a)
{
    const int32_t lang = Idx(a, DK_LANG);
    // The language index is 1-based and mmi_lang 0-based: with mmi_lang 2 the rule enables
    // languages 1 and 3. Language 1 is enabled whatever mmi_lang holds.
    if (lang == 1 || lang == mmi_lang + 1)
        Set_num(a, 1);
}

void Default_syst_acct_codes(PARM_CB_ARGS* a)
{
    if (Idx(a, DK_ACCTC) == 1)
        Set_num(a, 50);
}

void Default_syst_dst_sf_week(PARM_CB_ARGS* a) { Set_num(a, 2); }
void Default_syst_dst_sf_time(PARM_CB_ARGS* a) { Set_num(a, 200); }
// The fall-back month is November, whatever the row's constant says.
void Default_syst_dst_fb_month(PARM_CB_ARGS* a) { Set_num(a, 11); }
void Default_syst_dst_fb_week(PARM_CB_ARGS* a) { Set_num(a, 1); }
void Default_syst_dst_fb_time(PARM_CB_ARGS* a) { Set_num(a, 200); }

void Default_syst_connect_origin(PARM_CB_ARGS* a)
{
    if (On_controller())
        Set_num(a, 1);
}

void Default_syst_si_current_value_deadband(PARM_CB_ARGS* a)
{
    const int32_t t = Idx(a, DK_SITYP);
    // The range test has to come before the table lookup. Only types measured in UNIT_DEGF get 5;
    // the others keep the preset.
    if (t >= 1 && t <= DBUNITS_PER_SITYP_COUNT && dbunits_per_sityp[t - 1] == UNIT_DEGF)
        Set_num(a, 5);
}

void Default_syst_io_network_status(PARM_CB_ARGS* a)
{
    if (On_controller())
        Set_num(a, 255);
}

void Default_syst_comm_timeout_std(PARM_CB_ARGS* a)
{
    const int32_t t = Idx(a, DK_NTYPE);
    if (t == 10)
        Set_num(a, 0);
    else if (t == 17)
        Set_num(a, 600);
}

void Default_syst_auth_kr_name(PARM_CB_ARGS* a)
{
    Set_text(a, Db_phrase_text(Idx(a, DK_CAUTH) == 1 ? PHR_Supervisor : PHR_Name, a->lang));
}

void Default_syst_auth_kr_pass(PARM_CB_ARGS* a)
{
    if (Idx(a, DK_CAUTH) == 1)
        Set_text(a, FACTORY_PASSWORD);
}

void Default_syst_auth_kr_level(PARM_CB_ARGS* a)
{
    // Index 1 is also the one that receives its own name and password in the two rules above, so
    // the three must keep agreeing on it.
    if (Idx(a, DK_CAUTH) == 1)
        Set_num(a, 0);
}

void Default_syst_auth_kr_level_name(PARM_CB_ARGS* a)
{
    static constexpr DB_PHRASE levels[] = {PHR_Supervisor, PHR_Service, PHR_Daily_User};
    const int32_t t = Idx(a, DK_CAUTT);
    Set_text(a, Db_phrase_text(t >= 1 && t <= 3 ? levels[t - 1] : PHR_Custom, a->lang));
}

void Default_syst_auth_kr_level_bits(PARM_CB_ARGS* a)
{
    // In the order of the level names above. Each mask lies wholly inside the one before it, so a
    // later level adds no bit that an earlier one lacks. Levels from 4 up, which are named with
    // the custom phrase, keep the preset.
    static constexpr int32_t bits[] = {0xffffff, 0x3fdffc, 0x1ccf00};
    Pick(a, bits, Idx(a, DK_CAUTT));
}

void Default_rese_reset_count(PARM_CB_ARGS* a)
{
    // The elements differ in meaning: the second takes today's date and the third the time of day,
    // both as packed decimal numbers, and any other keeps its preset.
    const int32_t i = Idx(a, DK_3);
    if (i == 2)
        Set_num(a, Db_date_mdy());
    else if (i == 3)
        Set_num(a, Db_time_hms());
}

// Communication, audit, calculated points, sensor conversions, Ethernet, alarm outputs.

void Default_comm_init_string(PARM_CB_ARGS* a)
{
    const int32_t m = Idx(a, DK_MB);
    if (m >= 1 && m <= MODEM_INIT_COUNT)
        Set_text(a, modem_init_str[m - 1]);
}

void Default_comm_phone_dial_command(PARM_CB_ARGS* a) { Set_text(a, "AT"); }

void Default_audt_is_here(PARM_CB_ARGS* a)
{
    if (On_front_end())
        Set_num(a, 0);
}

void Default_cal_formula_line(PARM_CB_ARGS* a)
{
    int n;
    uint8_t* r = Elem_buf(a, &n);
    if (!r)
        return;
    // Only the first byte is set; the rest of the record keeps its preset, as do lines beyond the
    // third.
    const int32_t line = Idx(a, DK_FORML);
    if (line == 1 || line == 3)
        r[0] = 63;
    else if (line == 2)
        r[0] = 140;
}

void Default_mis_conv_name(PARM_CB_ARGS* a)
{
    // Seven bytes of phrase and the terminator. The phrase is cut this short so that the number
    // after it still has room in the name.
    char phrase[8];
    Phrase_cut(phrase, PHR_Conv, a->lang, 7);
    char text[24];
    std::snprintf(text, sizeof text, "%s %d", phrase, static_cast<int>(Idx(a, DK_SICNV)));
    Set_text(a, text);
}

void Default_ethe_master_name(PARM_CB_ARGS* a) { Set_text(a, ""); }

void Default_acfg_action_sel(PARM_CB_ARGS* a)
{
    if (Idx(a, DK_AACMP) == 11)
        Set_num(a, 1);
}

void Default_acfg_action_dly(PARM_CB_ARGS* a)
{
    const int32_t c = Idx(a, DK_AACMP);
    // The same indexes that Default_acfg_action_use names as phones (13 to 15) and networks (16 to
    // 19), so the ranges in both rules have to change together.
    if (c >= 13 && c <= 19)
        Set_num(a, 1);
}

void Default_acfg_action_use(PARM_CB_ARGS* a)
{
    const int32_t c = Idx(a, DK_AACMP);
    char text[PHRASE_CUT + 16];
    char phrase[PHRASE_CUT + 1];
    // Cuts the phrase first, then puts the value in place of its conversion, so text has room for
    // the longest number after a full-length phrase.
    auto one = [&](DB_PHRASE id, int32_t value) {
        Phrase_cut(phrase, id, a->lang, PHRASE_CUT);
        Format_phrase(text, sizeof text, phrase, value);
        Set_text(a, text);
    };
    // Maps each index range to its own numbering: index 3 gives the letter C, index 14 phone 2 and
    // index 17 network 2. An index of 0 or above 21 matches no branch and keeps the preset.
    if (c >= 1 && c <= 10)
        one(PHR_Relay_PCTC, 'A' + c - 1);
    else if (c == 11)
        Set_text(a, Db_phrase_text(PHR_Front_LED, a->lang));
    else if (c == 12)
        Set_text(a, Db_phrase_text(PHR_Buzzer, a->lang));
    else if (c >= 13 && c <= 15)
        one(PHR_Phone_PCTD, c - 12);
    else if (c >= 16 && c <= 19)
        one(PHR_Network_PCTD, c - 15);
    else if (c == 20)
        Set_text(a, Db_phrase_text(PHR_Printer, a->lang));
    else if (c == 21)
        Set_text(a, Db_phrase_text(PHR_Int_relay, a->lang));
}

void Default_alms_battery_low(PARM_CB_ARGS* a) { Set_num(a, 4); }
