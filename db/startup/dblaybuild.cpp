// The layout record's build from the running build, the check of a stored image that fills it
// from the image, and the set-up of the stored image header.
#include "db/startup/dblaybuild.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "db/dbheap.h"
#include "db/startup/dbimage.h"
#include "db/dblayout.h"
#include "db/startup/dbstreamrec.h"
#include "db/dbver.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"

namespace {
// Check_row accepts stored numbers from PNUM_FIRST to PNUM_LAST inclusive. PNUM_ENDED lies above
// that range, so in Compare_with_build a finished side sorts behind any accepted number and the
// rows left on the other side still come up one by one.
constexpr uint16_t PNUM_FIRST = 1000;
constexpr uint16_t PNUM_LAST = 9899;
constexpr uint16_t PNUM_ENDED = 10000;       // a finished side of the comparison
constexpr int32_t OFFSET_FORMAT_BEFORE = 2080;   // older images hold offsets, not addresses
constexpr int32_t VERSION_FIRST = 1079;
constexpr int32_t VERSION_LAST = 99999;
constexpr int32_t PIDX_FIRST = 2;
constexpr int32_t PIDX_LAST = 3599;
constexpr uint32_t COUNT_ADDR_SPAN = 14400;  // parm_count lies within this of the base
constexpr uint32_t FCACHE_LEAST = 1000;
// 0x20000 is 131072 bytes, which is 128 sectors of 1024. A larger region would need more dirty
// marks than fmem_dirty has.
constexpr uint32_t FLASH_PART_MAX = 0x20000;
constexpr uint16_t DIM_MAX = 9999;

// Bytes of `size` at address va when all of them lie in the memory; null otherwise.
inline unsigned char* At(uint32_t va, uint32_t size) { return static_cast<unsigned char*>(Db_vptr(va, size)); }

// Records a difference from the build but leaves dbparm.cnt alone, so the image still counts as
// readable; Unusable is the variant that also drops the rows. Text longer than dbparm.err is cut.
// The format attribute lets the compiler check the arguments.
void Set_err(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Set_err(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(dbparm.err, sizeof dbparm.err, fmt, ap);
    va_end(ap);
}

// A finding that makes the image unusable.
void Unusable(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Unusable(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(dbparm.err, sizeof dbparm.err, fmt, ap);
    va_end(ap);
    // A count of 0 is what marks the image unusable. It has to be cleared here because the format
    // checks set cnt part way through, and a later check can still fail.
    dbparm.cnt = 0;
}

// Unsigned addresses and sizes are printed with %d throughout, so they pass through this cast; a
// value of 0x80000000 or more shows up as negative.
int32_t I(uint32_t v) { return static_cast<int32_t>(v); }

// The element-size range of an element type.
bool Esize_fits(uint8_t type, uint8_t esize)
{
    switch (type) {
    case DB_BYTE: return esize == 1;
    case DB_WORD: return esize == 2;
    case DB_FLOAT: return esize >= 2 && esize <= 4;
    case DB_SWORD: return esize == 2;
    case DB_INT: return esize == 4;
    case DB_STRING: return esize >= 2 && esize <= 51;
    case DB_ARRAY: return esize >= 1 && esize <= 63;
    default: return false;
    }
}

// Letter of a class byte: 'M' heap (per-element rows included), 'F' flash, 'S' static.
char Letter_of(uint8_t is)
{
    // Runtime rows would fall through to 'S', but Compare_with_build skips them before it asks for
    // a letter.
    if (is & MC_HEAP)
        return 'M';
    if (is & MC_FLASH)
        return 'F';
    return 'S';
}

// The class byte the build gives a definition row (absent bit aside).
uint8_t Build_is(const PARM_DEF& d)
{
    // The first matching class wins, so the order of the tests matters: runtime beats the storage
    // classes, and a per-element row gets the heap bit as well. Check_row demands the same pairing
    // of stored rows.
    uint8_t is = d.elem_type & MC_TYPE_MASK;
    if (d.mem_class & MEMC_R)
        return is | MC_RUNTIME;
    if (d.store_class & STORC_EACH)
        return is | MC_EACH | MC_HEAP | MC_ABSENT;
    if (d.store_class & STORC_HEAP)
        return is | MC_HEAP | MC_ABSENT;
    if (d.store_class & STORC_FLASH)
        return is | MC_FLASH | MC_ABSENT;
    return is;
}

uint16_t Build_dim(const PARM_DEF& d, int k)
{
    // Dimensions beyond num_dims count as 1, so the three can be multiplied without special cases:
    // a row of one dimension with 20 elements gives 20, 1, 1.
    return k < d.num_dims ? dim_kind[d.dim_kind[k]].count : 1;
}

uint32_t Full_size_of(uint8_t esize, uint16_t d1, uint16_t d2, uint16_t d3)
{
    // The cast comes first so that the whole chain is multiplied as uint32_t; the 16-bit operands
    // would otherwise be promoted to signed int. Element size 2 with dimensions 10, 3, 1 gives 60
    // bytes.
    return static_cast<uint32_t>(esize) * d1 * d2 * d3;
}

// The size of a row in its store, by its class byte.
uint32_t Row_size_of(uint8_t is, uint8_t esize, uint16_t d1, uint16_t d2, uint16_t d3)
{
    // This must be tested before the heap case, since per-element rows carry the heap bit and may
    // carry the absent bit too. The result is the size of one element's record, not of the whole
    // row: element size 4 and second dimension 5 give 20 bytes, whatever the first dimension is.
    if (is & MC_EACH)
        return static_cast<uint32_t>(esize) * d2;
    if ((is & MC_HEAP) && (is & MC_ABSENT))
        return 0;
    return Full_size_of(esize, d1, d2, d3);
}

int32_t Build_default(uint16_t pnum)
{
    // A number the build doesn't know has a negative index and gets the default 0.
    const int32_t idx = Db_parm_index(pnum);
    return idx >= 0 ? parm_def[idx].default_value : 0;
}

// Does the table of `count` entries of `width` bytes at `tab` lie between lo and hi, and wholly
// in the memory?
bool Table_between(uint32_t tab, uint32_t count, uint32_t width, uint32_t lo, uint32_t hi)
{
    return tab > lo && tab < hi && At(tab, count * width) != nullptr;
}

uint16_t Half_at(uint32_t va)
{
    // An address outside the memory reads as 0. The callers use this for parm_count, where 0 falls
    // below their lower limit and is refused. The copy avoids an aligned 16-bit access.
    const unsigned char* p = At(va, 2);
    uint16_t v = 0;
    if (p)
        std::memcpy(&v, p, 2);
    return v;
}

// The structural checks of a stored image that holds addresses (step 5).  True when usable.
bool Check_address_format(uint32_t base, uint32_t last_limit)
{
    const uint32_t pidx = sram.parm_pidx;
    // Row 0 is the address table itself, which starts at the base, so its first entry has to point
    // back at the base.
    const uint32_t p1000 = Lay_word(base);
    if (p1000 != base) {
        Unusable("bad p1000 addr: %d", I(p1000));
        return false;
    }
    const uint32_t p1001 = Lay_word(base + 4);
    // The address table sits between the base and p1001 and must reach at least row pidx + 7. With
    // pidx 100 the least distance is 107 * 4 + 8 = 436 bytes, or 109 entries, which agrees with
    // the least count of pidx + 9 tested next.
    if (p1001 < base + (pidx + 7) * 4 + 8 || p1001 > base + COUNT_ADDR_SPAN) {
        Unusable("bad p1001 addr: %d", I(p1001));
        return false;
    }
    const uint16_t count = Half_at(p1001);
    if (count < pidx + 9 || count > DB_LAYOUT_ROWS) {
        Unusable("bad parm_count: %d", count);
        return false;
    }
    // The address of the last row becomes the upper bound for the table addresses below, so it is
    // checked before they are.
    const uint32_t last = Lay_word(base + 4u * (count - 1u));
    if (last <= p1001 || last >= last_limit) {
        Unusable("bad p9899 addr: %d", I(last));
        return false;
    }
    dbparm.cnt = count;
    const uint32_t tab_number = Lay_word(base + 4 * pidx);
    const uint32_t tab_is = Lay_word(base + 4 * (pidx + 4));
    const uint32_t tab_each = Lay_word(base + 4 * (pidx + 6));
    const uint32_t tab_fcache = Lay_word(base + 4 * (pidx + 7));
    if (!Table_between(tab_number, count, 2, p1001, last)) {
        Unusable("bad p4780 addr: %d", I(tab_number));
        return false;
    }
    if (!Table_between(tab_is, count, 1, p1001, last)) {
        Unusable("bad p4784 addr: %d", I(tab_is));
        return false;
    }
    dbparm.number_tab = tab_number;
    // The rows at pidx + 6 and pidx + 7 are found by position only, so the number stored for each
    // is compared with the expected one before its address is believed. That needs number_tab,
    // which is why the number table is checked first.
    const uint16_t pn_each = static_cast<uint16_t>(Lay_table_entry(tab_number, static_cast<int32_t>(pidx) + 6, 2));
    if (pn_each != parm_eachaddr || !Table_between(tab_each, 1, 4, p1001, last)) {
        Unusable("bad p4786: %d,%d", I(tab_each), pn_each);
        return false;
    }
    const uint16_t pn_fcache = static_cast<uint16_t>(Lay_table_entry(tab_number, static_cast<int32_t>(pidx) + 7, 2));
    // Only the start of the journal area is tested here; its end depends on the stored dimension
    // and is checked after Dbfcache_scan.
    if (pn_fcache != parm_dbfcache || !Table_between(tab_fcache, 1, 1, p1001, last)) {
        Unusable("bad p4787: %d,%d", I(tab_fcache), pn_fcache);
        return false;
    }
    dbparm.each_tab = tab_each;
    return true;
}

// The structural checks of an image of the older offset format (step 4); turns the offsets into
// addresses in place of the table pointers.  True when usable.
bool Check_offset_format(uint32_t base, uint32_t last_limit)
{
    // The heap of such an image is empty and its pending operation is dropped.
    sram.dbheap = sram.flash_db = Db_heap_end_addr();
    std::memset(&sram.atomic, 0, sizeof sram.atomic);
    std::memset(sram.text40, 0, sizeof sram.text40);
    const uint32_t pidx = sram.parm_pidx;
    const int32_t off0 = static_cast<int32_t>(Lay_word(base));
    if (off0 != 0) {
        Unusable("bad p1000 offset: %d", off0);
        return false;
    }
    const int32_t off1 = static_cast<int32_t>(Lay_word(base + 4));
    // The older format needs only rows up to pidx + 5, without the per-element table and the
    // journal area. With pidx 100 the least offset is 105 * 4 + 8 = 428 bytes, or 107 entries,
    // matching the least count of pidx + 7.
    if (off1 < static_cast<int32_t>((pidx + 5) * 4 + 8) || off1 > static_cast<int32_t>(COUNT_ADDR_SPAN)) {
        Unusable("bad p1001 offset: %d", off1);
        return false;
    }
    const uint16_t count = Half_at(base + static_cast<uint32_t>(off1));
    if (count < pidx + 7 || count > DB_LAYOUT_ROWS) {
        Unusable("bad parm_count: %d", count);
        return false;
    }
    const int32_t off_last = static_cast<int32_t>(Lay_word(base + 4u * (count - 1u)));
    // Offsets count from the base, so the base is added before the comparison with last_limit,
    // which is an address.
    if (off_last <= off1 || base + static_cast<uint32_t>(off_last) >= last_limit) {
        Unusable("bad p9899 offset: %d", off_last);
        return false;
    }
    const int32_t off_is = static_cast<int32_t>(Lay_word(base + 4 * (pidx + 4)));
    if (off_is <= off1 || off_is >= off_last || !At(base + static_cast<uint32_t>(off_is), count)) {
        Unusable("bad p4784 offset: %d", off_is);
        return false;
    }
    // The offsets become addresses in a scratch table (-1, an absent row, becomes 0) and a
    // scratch copy of the class bytes keeps only the element type, with "not stored" for the
    // absent rows.  The image itself stays as it is.
    dbparm.cnt = count;
    const uint32_t is_tab = base + static_cast<uint32_t>(off_is);
    for (int32_t r = 0; r < count; ++r) {
        // An offset of 5000 becomes base + 5000 and keeps its bare element type. An offset of -1
        // becomes address 0 with the runtime bit, the pairing Check_row demands for a row without
        // storage and the one that makes Compare_with_build skip it.
        const int32_t off = static_cast<int32_t>(Lay_table_entry(dbparm.addr_tab, r, 4));
        const uint8_t type = static_cast<uint8_t>(Lay_table_entry(is_tab, r, 1)) & MC_TYPE_MASK;
        dbparm.old_addr[r] = off < 0 ? 0 : base + static_cast<uint32_t>(off);
        dbparm.old_is[r] = off < 0 ? (type | MC_RUNTIME) : type;
    }
    dbparm.offset_format = 1;
    const uint32_t tab_number = Lay_word(base + 4 * pidx);
    const uint32_t p1001 = Lay_word(base + 4);
    const uint32_t last = Lay_word(base + 4u * (count - 1u));
    if (!Table_between(tab_number, count, 2, p1001, last)) {
        Unusable("bad p4780 addr: %d", I(tab_number));
        return false;
    }
    dbparm.number_tab = tab_number;
    // This format has no per-element address table, so the row walk starts with an expected place
    // of 0.
    dbparm.each_tab = 0;
    return true;
}

// Rows + 0 to + 5 of the description name their own tables (step 6).
bool Check_self_rows(uint32_t lo, uint32_t hi)
{
    const int32_t pidx = sram.parm_pidx;
    const uint32_t count = dbparm.cnt;
    // Entry widths of the six tables in row order: the numbers, the three dimensions, the class
    // bytes and the element sizes. The first four are 16-bit tables, the last two are byte tables.
    static constexpr uint32_t width[6] = {2, 2, 2, 2, 1, 1};
    for (int k = 0; k < 6; ++k) {
        const uint32_t tab = Lay_addr(pidx + k);
        const uint16_t pn = Lay_pnum(pidx + k);
        if (pn != parm_number + k || !Table_between(tab, count, width[k], lo, hi)) {
            Unusable("bad p%d: %d,%d", parm_number + k, I(tab), pn);
            return false;
        }
    }
    // The table pointers are set only after all six rows have passed. The row checks that follow
    // read dimensions, class bytes and element sizes through them.
    dbparm.number_tab = Lay_addr(pidx);
    for (int k = 0; k < 3; ++k)
        dbparm.dim_tab[k] = Lay_addr(pidx + 1 + k);
    dbparm.is_tab = Lay_addr(pidx + 4);
    dbparm.esize_tab = Lay_addr(pidx + 5);
    return true;
}

// Carried from row to row by Check_row. Static rows, flash rows and per-element address lists each
// have to follow one another in row order, so the walk must start at row 0 and leave out no row.
struct ROW_WALK {
    uint32_t s_end;        // end of the previous static row
    uint32_t f_end;        // end of the previous flash row (0 before the first)
    uint32_t each_next;    // next expected place in the per-element address table
};

// The checks of one stored row (step 8).  True when the row passes.
bool Check_row(int32_t r, ROW_WALK* w)
{
    const uint16_t pn = Lay_pnum(r);
    if (pn < PNUM_FIRST || pn > PNUM_LAST) {
        Unusable("bad pnum[%d]: %d", r, pn);
        return false;
    }
    const uint8_t is = Lay_is(r);
    const uint8_t type = is & MC_TYPE_MASK;
    // Runtime, heap and flash exclude each other; a row with none of them is static. The absent
    // bit needs heap or flash beside it, and the per-element bit needs heap.
    const int excl = !!(is & MC_RUNTIME) + !!(is & MC_HEAP) + !!(is & MC_FLASH);
    if (type == MC_TYPE_MASK || ((is & MC_ABSENT) && !(is & (MC_HEAP | MC_FLASH))) ||
        ((is & MC_EACH) && !(is & MC_HEAP)) || excl > 1) {
        Unusable("bad is: p%d = %d", pn, is);
        return false;
    }
    const uint32_t addr = Lay_addr(r);
    // An address of 0 is required exactly for rows without storage: runtime rows and absent heap
    // rows. A per-element row keeps the address of its list even when marked absent, and so does
    // an absent flash row its place in the region.
    const bool no_store = (is & MC_RUNTIME) || ((is & MC_HEAP) && (is & MC_ABSENT) && !(is & MC_EACH));
    if ((addr == 0) != no_store) {
        Unusable("bad is/addr %d: %d/%d", pn, is, I(addr));
        return false;
    }
    const uint8_t esize = Lay_esize(r);
    if (!Esize_fits(type, esize)) {
        Unusable("bad esize: p%d = %d", pn, esize);
        return false;
    }
    const uint16_t d1 = Lay_dim(r, 0), d2 = Lay_dim(r, 1), d3 = Lay_dim(r, 2);
    if (d1 < 1 || d1 > DIM_MAX || d2 < 1 || d2 > DIM_MAX || d3 < 1 || d3 > DIM_MAX) {
        Unusable("bad dim: p%d = %d,%d,%d", pn, d1, d2, d3);
        return false;
    }
    const uint32_t full = Full_size_of(esize, d1, d2, d3);
    if (is & MC_FLASH) {
        // The first flash row defines where the region starts, so there is no earlier end to
        // compare it with.
        if (w->f_end == 0) {
            dbparm.fmem_db = addr;
            w->f_end = addr;
        }
        // Up to 3 bytes of padding are allowed between rows. If the previous row ended at 1001,
        // this one may start at 1001 to 1004; 1000 would overlap and 1005 would leave too large a
        // gap.
        if (addr < w->f_end || addr > w->f_end + 3) {
            const bool low = addr < w->f_end;
            Unusable("F%d loc%c%d: %d", pn, low ? '<' : '>', I(low ? w->f_end : w->f_end + 3), I(addr));
            return false;
        }
        // The limit applies to the distance from the region's start, not to the row alone. The
        // message prints the last byte's offset, hence the - 1 on both sides.
        const uint32_t end = addr + full;
        if (end - dbparm.fmem_db > FLASH_PART_MAX || !At(addr, full)) {
            Unusable("F%d>end: %d>%d", pn, I(end - dbparm.fmem_db - 1), I(FLASH_PART_MAX - 1));
            return false;
        }
        w->f_end = end;
        return true;
    }
    // Rows without storage are done here; their type, element size and dimensions have been
    // checked all the same.
    if (addr == 0)
        return true;
    const uint32_t heap = sram.dbheap;
    const uint32_t heap_end = dbparm.heap_end;
    if (is & MC_EACH) {
        // The address lists are packed without gaps, 4 bytes per element. A row with 10 elements
        // moves the expected place on by 40 bytes, and the next per-element row must start exactly
        // there.
        if (addr != w->each_next) {
            Unusable("E%d loc!=%d: %d", pn, I(w->each_next), I(addr));
            return false;
        }
        w->each_next += 4u * d1;
        const uint32_t rec = static_cast<uint32_t>(esize) * d2;
        // Each non-zero entry points at one record of element size times second dimension, which
        // must lie wholly in the heap. Zero means the element has no record. The walk runs from
        // the last element down, so with several bad entries the highest one is reported.
        for (int32_t e = d1 - 1; e >= 0; --e) {
            const uint32_t ea = Lay_word(addr + 4u * static_cast<uint32_t>(e));
            if (ea == 0)
                continue;
            if (ea < heap || ea >= heap_end) {
                const bool low = ea < heap;
                Unusable("E%d[%d]%c%d:%d", pn, e, low ? '<' : '>', I(low ? heap : heap_end), I(ea));
                return false;
            }
            if (ea + rec > heap_end) {
                Unusable("E%dr>end: %d>%d", pn, I(ea + rec), I(heap_end));
                return false;
            }
        }
        return true;
    }
    if (is & MC_HEAP) {
        if (addr < heap || addr >= heap_end) {
            const bool low = addr < heap;
            Unusable("M%d loc%c%d: %d", pn, low ? '<' : '>', I(low ? heap : heap_end), I(addr));
            return false;
        }
        if (addr + full > heap_end) {
            Unusable("M%d>end: %d>%d", pn, I(addr + full), I(heap_end));
            return false;
        }
        return true;
    }
    // A static row follows the previous one within its alignment.
    if (addr < w->s_end || addr > w->s_end + 3) {
        const bool low = addr < w->s_end;
        Unusable("S%d loc%c%d: %d", pn, low ? '<' : '>', I(low ? w->s_end : w->s_end + 3), I(addr));
        return false;
    }
    const uint32_t end = addr + full;
    // Static rows may fill the space up to the heap start but not enter it; an end equal to the
    // heap start passes.
    if (end > heap) {
        Unusable("S%d>end: %d>%d", pn, I(end - 1), I(heap - 1));
        return false;
    }
    w->s_end = end;
    return true;
}

// The comparison of the stored layout with the build's (step 11).  True when no difference.
struct SIDE {
    uint16_t pnum;
    uint8_t is;       // class byte; for the build the class it gives the row
    bool ended;
};

// Plain heap rows are placed by address at run time, so the comparison tolerates one that exists
// on one side only and lets its dimensions be smaller than the build's.
bool Heap_only(uint8_t is) { return (is & MC_HEAP) && !(is & MC_EACH); }

bool Compare_with_build()
{
    int32_t i = 0, j = 0;
    const int32_t n = PARM_DEF_COUNT;
    // Both lists are walked in step as ascending sequences of numbers. With 1000, 1002 stored and
    // 1000, 1001, 1002 in the build, the second round compares 1002 with 1001 and reports p1001 as
    // added, unless 1001 is a plain heap row and is skipped.
    for (;;) {
        while (i < dbparm.cnt && (Lay_is(i) & MC_RUNTIME))
            ++i;
        while (j < n && (parm_def[j].mem_class & MEMC_R))
            ++j;
        const bool s_end = i >= dbparm.cnt;
        const bool b_end = j >= n;
        const uint16_t sp = s_end ? PNUM_ENDED : Lay_pnum(i);
        const uint16_t bp = b_end ? PNUM_ENDED : parm_def[j].pnum;
        const uint8_t sis = s_end ? 0 : Lay_is(i);
        const uint8_t bis = b_end ? 0 : Build_is(parm_def[j]);
        // Only the side with the smaller number moves on, so the other row waits for its partner.
        // Once the build has ended, its number of 10000 lets the remaining plain heap rows of the
        // image pass here as well.
        if (!s_end && Heap_only(sis) && sp < bp) {
            ++i;
            continue;
        }
        if (!b_end && Heap_only(bis) && bp < sp) {
            ++j;
            continue;
        }
        if (s_end && b_end)
            return true;
        const char sl = s_end ? 'E' : Letter_of(sis);
        const char bl = b_end ? 'E' : Letter_of(bis);
        if (s_end || sp > bp) {
            Set_err("p%d added to %c Memory", bp, bl);
            return false;
        }
        if (b_end || sp < bp) {
            Set_err("p%d removed from %c Memory", sp, sl);
            return false;
        }
        if (sl != bl) {
            Set_err("p%d Memory change %c=>%c", sp, sl, bl);
            return false;
        }
        // The letter 'M' covers plain heap rows and per-element rows alike, so a change between
        // the two gets past the letter test and needs its own.
        if ((sis & MC_EACH) != (bis & MC_EACH)) {
            Set_err("p%d is.eachrow change", sp);
            return false;
        }
        const PARM_DEF& d = parm_def[j];
        // Static and flash rows must sit exactly where the build has its variables. Heap addresses
        // are left out, as they may differ from image to image.
        if (sl == 'S' || sl == 'F') {
            const uint32_t sa = Lay_addr(i);
            const uint32_t ba = Db_vaddr(d.storage);
            if (sa != ba) {
                Set_err("%c%d loc %d=>%d", sl, sp, I(sa), I(ba));
                return false;
            }
        }
        if ((sis & MC_TYPE_MASK) != (d.elem_type & MC_TYPE_MASK)) {
            Set_err("p%d dtype %d=>%d", sp, sis & MC_TYPE_MASK, d.elem_type);
            return false;
        }
        if (Lay_esize(i) != d.elem_size) {
            Set_err("p%d esize %d=>%d", sp, Lay_esize(i), d.elem_size);
            return false;
        }
        // A plain heap row passes when no stored dimension exceeds the build's: 10 by 4 fits a
        // build of 20 by 4. At 30 by 4 the exact comparison runs instead and reports dim1 30=>20.
        // Rows of other classes need equal dimensions.
        bool smaller = Heap_only(sis);
        for (int k = 0; k < 3 && smaller; ++k)
            smaller = Lay_dim(i, k) <= Build_dim(d, k);
        if (!smaller) {
            for (int k = 0; k < 3; ++k)
                if (Lay_dim(i, k) != Build_dim(d, k)) {
                    Set_err("p%d dim%d %d=>%d", sp, k + 1, Lay_dim(i, k), Build_dim(d, k));
                    return false;
                }
        }
        ++i;
        ++j;
    }
}

void Fill_row_tables()
{
    // Sizes come from the stored tables, but the default value comes from the running build,
    // looked up by number.
    for (int32_t r = 0; r < dbparm.cnt; ++r) {
        const uint8_t is = Lay_is(r), esize = Lay_esize(r);
        const uint16_t d1 = Lay_dim(r, 0), d2 = Lay_dim(r, 1), d3 = Lay_dim(r, 2);
        dbparm.full_size[r] = Full_size_of(esize, d1, d2, d3);
        dbparm.row_size[r] = Row_size_of(is, esize, d1, d2, d3);
        dbparm.def_value[r] = Build_default(Lay_pnum(r));
    }
}
}  // namespace

// ---- Header.

// hdr_size 256 and unused 0.  Full: no pending heap operation, clean flash sectors, the flash
// copy and the heap at the build's heap start.  An image load takes the version and scheme from
// its stream; otherwise they are the build's, with the build's row of parm_number.  Loads of
// types 0 to 2 stop there; otherwise the signature becomes valid, the 40-character text and the
// boot messages are cleared when a stream is given or on the front end, and a full init also
// clears the name and description of the last loaded file.
void Sram_hdr_init(const DB_STREAM* stream, bool full)
{
    sram.hdr_size = DB_HEADER_SIZE;
    sram.unused = 0;
    if (full) {
        std::memset(&sram.atomic, 0, sizeof sram.atomic);
        Fmem_dirty_reset();
        sram.flash_db = DB_VADDR_FLASH;
        sram.dbheap = DB_VADDR_HEAP;
    }
    // An image load leaves parm_pidx as it is, because the build's row index need not fit the
    // image being loaded.
    if (stream && stream->load_type == DB_LOAD_IMAGE) {
        VERSION_REC v;
        Version_rec_build(&v, VERSION_NONE, static_cast<int32_t>(stream->ver_word));
        sram.version = v.number;
        sram.ver_ext = static_cast<uint32_t>(v.ext);
        sram.db_scheme = stream->scheme;
    } else {
        sram.version = this_compile_ver.number;
        sram.ver_ext = static_cast<uint32_t>(this_compile_ver.ext);
        sram.db_scheme = 0;
        sram.parm_pidx = static_cast<uint16_t>(Db_parm_index(parm_number));
    }
    if (stream && stream->load_type <= DB_LOAD_ALL)
        return;
    sram.signature = DB_SIG_VALID;
    if (stream || unit_type == 46) {
        std::memset(sram.text40, 0, sizeof sram.text40);
        std::memset(sram.bootup_msg, 0, sizeof sram.bootup_msg);
        std::memset(sram.prev_bootup_msg, 0, sizeof sram.prev_bootup_msg);
    }
    if (full) {
        std::memset(sram.ldfname, 0, sizeof sram.ldfname);
        std::memset(sram.ldfdesc, 0, sizeof sram.ldfdesc);
    }
}

// ---- Layout record.

void Db_layout_build()
{
    // The lock is released at the end only if this call obtained it, as the return value tells.
    const bool locked = Db_lock();
    std::memset(&dbparm, 0, sizeof dbparm);
    dbparm.smem_db = DB_VADDR_DATABASE;
    dbparm.addr_tab = Db_vaddr(pv::ptr::parm_addr());
    dbparm.fmem_db = DB_VADDR_FLASH;
    // The count is cut to the smallest of the stored count, DB_LAYOUT_ROWS and the number of
    // definitions, since the loop below indexes both the record's row tables and parm_def with it.
    dbparm.cnt = static_cast<uint16_t>(pv::parm_count() < DB_LAYOUT_ROWS ? pv::parm_count() : DB_LAYOUT_ROWS);
    if (dbparm.cnt > PARM_DEF_COUNT)
        dbparm.cnt = PARM_DEF_COUNT;
    dbparm.number_tab = Db_vaddr(pv::ptr::parm_number());
    dbparm.dim_tab[0] = Db_vaddr(pv::ptr::parm_dim1());
    dbparm.dim_tab[1] = Db_vaddr(pv::ptr::parm_dim2());
    dbparm.dim_tab[2] = Db_vaddr(pv::ptr::parm_dim3());
    dbparm.is_tab = Db_vaddr(pv::ptr::parm_is());
    dbparm.esize_tab = Db_vaddr(pv::ptr::parm_esize());
    dbparm.each_tab = Db_vaddr(pv::ptr::parm_eachaddr());
    dbparm.each_count = Db_parm_elements(Db_parm_index(parm_eachaddr));
    dbfcache.addr = Db_vaddr(pv::ptr::parm_dbfcache());
    // The build's own area size is used in this mode, so the scan doesn't depend on a stored
    // dimension.
    Dbfcache_scan(true);
    dbparm.heap_end = Db_heap_end_addr();

    // used sums the occupied heap bytes and top follows the end of the highest block. With a heap
    // from 1000 to 2000 and blocks at 1000-1100 and 1300-1400, used is 200 and top 1400: free_size
    // becomes 600, while free_tot becomes 800 because it includes the hole.
    uint32_t used = 0;
    uint32_t top = sram.dbheap;
    for (int32_t r = 0; r < dbparm.cnt; ++r) {
        const PARM_DEF& d = parm_def[r];
        dbparm.full_size[r] = Full_size_of(d.elem_size, Build_dim(d, 0), Build_dim(d, 1), Build_dim(d, 2));
        dbparm.def_value[r] = d.default_value;
        const uint8_t is = Lay_is(r);
        uint32_t size = dbparm.full_size[r];
        if (is & MC_EACH) {
            size = static_cast<uint32_t>(d.elem_size) * Build_dim(d, 1);
            const uint32_t list = Lay_addr(r);
            const uint16_t n = Lay_dim(r, 0);
            for (uint32_t e = 0; e < n; ++e) {
                const uint32_t ea = Lay_word(list + 4 * e);
                if (ea == 0)
                    continue;
                used += size;
                if (ea >= top)
                    top = ea + size;
            }
        } else if (is & MC_HEAP) {
            size = 0;
            if (!(is & MC_ABSENT)) {
                // The size is taken from the stored dimensions, since a heap row may be smaller
                // than the build's definition; full_size above keeps the build's size.
                size = Full_size_of(Lay_esize(r), Lay_dim(r, 0), Lay_dim(r, 1), Lay_dim(r, 2));
                used += size;
                const uint32_t a = Lay_addr(r);
                if (a >= top)
                    top = a + size;
            }
        }
        dbparm.row_size[r] = size;
    }
    dbparm.free_addr = top;
    dbparm.free_size = static_cast<int32_t>(dbparm.heap_end) - static_cast<int32_t>(top);
    if (dbparm.free_size < 0) {
        dbparm.free_addr = dbparm.heap_end;
        dbparm.free_size = 0;
    }
    const int32_t tot = static_cast<int32_t>(dbparm.heap_end) - static_cast<int32_t>(sram.dbheap) -
                        static_cast<int32_t>(used);
    dbparm.free_tot = tot < 0 ? 0 : tot;
    dbparm.bNewDB = 1;
    if (locked)
        Db_unlock();
}

void Dbfcache_scan(bool build)
{
    const int32_t pidx = sram.parm_pidx;
    // When reading a stored image the size comes from the dimension table, so that table and a
    // plausible row index are needed. Otherwise the whole record is zeroed, and address 0 means
    // there is no journal.
    if (dbfcache.addr == 0 || (!build && (dbparm.dim_tab[0] == 0 || pidx < 2 || pidx > 3600))) {
        dbfcache = DB_FCACHE{};
        return;
    }
    dbfcache.end = dbfcache.addr + (build ? DB_FCACHE_SIZE : Lay_dim(pidx + 7, 0));
    // The area must lie in the memory; a stored size that reaches past it is cut there.
    if (dbfcache.end > DB_VADDR_END || dbfcache.end < dbfcache.addr)
        dbfcache.end = DB_VADDR_END;
    uint32_t pos = dbfcache.addr;
    dbfcache.prev = 0;
    // Steps from header to header. After an 8-byte record and a 10-byte fill record (4 header, 2
    // data, 4 count), prev is at 8 and next at 18 from the start. The walk also ends when no more
    // than 4 bytes are left, as no data could follow a header there.
    while (pos + 4 < dbfcache.end) {
        const uint32_t hdr = Lay_word(pos);
        if (hdr == 0)
            break;
        dbfcache.prev = pos;
        pos += Fmem_record_length(hdr);
    }
    dbfcache.next = pos;
    // One third of the area, rounded down to whole 32-bit words: 1000 bytes are 250 words, a third
    // is 83, so the mark lies 332 bytes in.
    dbfcache.post = dbfcache.addr + (dbfcache.end - dbfcache.addr) / 4 / 3 * 4;
}

void Db_check_stored_layout()
{
    // The caller reads the outcome from the record: cnt 0 means unusable, with the reason in err;
    // cnt set and err filled means readable but different from the build; cnt set and err empty
    // means no difference was found.
    std::memset(&dbparm, 0, sizeof dbparm);
    dbfcache = DB_FCACHE{};
    const uint32_t sig = sram.signature;
    if (sig != DB_SIG_LOADING && sig != DB_SIG_UPGRADING && sig != DB_SIG_STAGED && sig != DB_SIG_VALID) {
        Unusable("bad sram.signature: %d", I(sig));
        return;
    }
    if (sram.version < VERSION_FIRST || sram.version > VERSION_LAST) {
        Unusable("bad version: %d", sram.version);
        return;
    }
    if (sram.parm_pidx < PIDX_FIRST || sram.parm_pidx > PIDX_LAST) {
        Unusable("bad parm_pidx: %d", sram.parm_pidx);
        return;
    }
    if (sram.hdr_size < DB_HEADER_SIZE) {
        Unusable("bad hdr_size: %d", I(sram.hdr_size));
        return;
    }
    const uint32_t base = DB_VADDR_DATABASE;
    dbparm.smem_db = base;
    dbparm.addr_tab = base;
    dbparm.heap_end = Db_heap_end_addr();
    // The stored size counts from the start of the header, which lies hdr_size bytes before the
    // base. A size of 0 stands for the full DB_MEMORY_SIZE.
    const uint32_t last_limit = base - sram.hdr_size + (sram.size ? sram.size : DB_MEMORY_SIZE);
    const bool old_format = sram.version < OFFSET_FORMAT_BEFORE;
    if (old_format ? !Check_offset_format(base, last_limit) : !Check_address_format(base, last_limit))
        return;
    const uint32_t lo = Lay_word(base + 4);
    const uint32_t hi = Lay_addr(dbparm.cnt - 1);
    if (!Check_self_rows(lo, hi))
        return;
    if (!old_format) {
        dbparm.each_count = Lay_dim(sram.parm_pidx + 6, 0);
        if (!At(dbparm.each_tab, dbparm.each_count * 4)) {
            Unusable("bad p4786: %d,%d", I(dbparm.each_tab), parm_eachaddr);
            return;
        }
        dbfcache.addr = Lay_addr(sram.parm_pidx + 7);
        Dbfcache_scan(false);
        if (dbfcache.addr && (dbfcache.end < dbfcache.addr + FCACHE_LEAST || dbfcache.end >= hi)) {
            Unusable("bad dbfcache.end: %d", I(dbfcache.end));
            return;
        }
    }
    // This comes before the row walk, which measures rows against sram.dbheap and heap_end; the
    // heap end is therefore read again afterwards.
    Db_heap_run_op();
    dbparm.fmem_db = 0;
    dbparm.heap_end = Db_heap_end_addr();
    if (dbparm.heap_end < sram.dbheap) {
        Unusable("bad heap end: %d", I(dbparm.heap_end));
        return;
    }
    // The first static row is expected at the base, the first per-element list at the start of its
    // table, and no flash row has been seen yet.
    ROW_WALK w{base, 0, dbparm.each_tab};
    for (int32_t r = 0; r < dbparm.cnt; ++r)
        if (!Check_row(r, &w))
            return;
    if (w.f_end == 0) {
        dbparm.fm_db_size = 0;
        dbparm.f_sect_cnt = 0;
        dbparm.fmem_db = DB_VADDR_FLASH;
    } else {
        // The size is rounded up to 4 bytes and then to whole sectors: 1025 bytes become 1028 and
        // take 2 sectors.
        dbparm.fm_db_size = (w.f_end - dbparm.fmem_db + 3) / 4 * 4;
        dbparm.f_sect_cnt = (dbparm.fm_db_size + DB_FLASH_SECTOR - 1) / DB_FLASH_SECTOR;
        // An in-memory copy of the region has to end exactly where the heap starts. A flash_db of
        // 0 means there is no such copy, and the test is skipped.
        if (sram.flash_db && sram.flash_db + dbparm.fm_db_size != sram.dbheap) {
            Unusable("fend!=heap: %d,%d", I(sram.flash_db + dbparm.fm_db_size), I(sram.dbheap));
            return;
        }
    }
    // Filled before the comparison, so an image that is readable but differs from the build still
    // has its sizes and defaults.
    Fill_row_tables();
    if (!Compare_with_build())
        return;
    // Reached only when the rows match. The first header difference is the one reported; another
    // journal size matters only if the journal holds a record, since an empty one has nothing to
    // carry over.
    if (dbparm.smem_db != DB_VADDR_DATABASE)
        Set_err("smem.db 0x%X=>0x%X", dbparm.smem_db, DB_VADDR_DATABASE);
    else if (dbparm.fmem_db != DB_VADDR_FLASH)
        Set_err("fmem.db 0x%X=>0x%X", dbparm.fmem_db, DB_VADDR_FLASH);
    else if (dbfcache.addr && Lay_word(dbfcache.addr) != 0 && dbfcache.end - dbfcache.addr != DB_FCACHE_SIZE)
        Set_err("fcache sz %d=>%d", I(dbfcache.end - dbfcache.addr), I(DB_FCACHE_SIZE));
    else if (sram.db_scheme != 0)
        Set_err("scheme %d=>%d", sram.db_scheme, 0);
    else if (sram.flash_db != DB_VADDR_FLASH || sram.dbheap != sram.flash_db)
        Set_err("Flash DB file=>SRAM / DB Heap moved");
}
