/*
 * Prepares the stored parameter rows for use in three separate passes, each a walk over the row
 * numbers. One copies flash rows out of the flash image and then lays the journalled changes over
 * them; one keeps the quick-transfer stamps in line with each row's storage class; one resets
 * runtime rows and checks the others against the limits in parm_def. The repair pass goes from row
 * to element to number or byte, gathers its findings in a ROW_FIX, and passes a repaired element
 * on to the heap copy or marks its flash sectors. The marked sectors are posted together at the
 * end.
 */
#include "db/startup/dbfixval.h"

#include <cstdio>
#include <cstring>

#include "db/dbheap.h"
#include "db/startup/dbimage.h"
#include "db/dblayout.h"
#include "db/startup/dbload.h"
#include "db/dbmem.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/util.h"

namespace {
constexpr uint16_t QUIK_COUNT_MAX = 0xFFFF;
// The value printed for a text that lost its terminator.
constexpr int32_t FIX_NO_TERMINATOR = -1;

using LOCK = DB_LOCK;

// Repairs of the row being checked.
struct ROW_FIX {
    int32_t pnum;
    int32_t count;
    int32_t first_value;
};

// Counts every repair, also those beyond the printing limit, so that Db_fix_values can tell from
// the count whether a closing errcount line is due.
void Note_repair(ROW_FIX& f, int32_t old_value, bool no_terminator)
{
    if (f.count == 0)
        f.first_value = old_value;
    if (f.count < DB_FIX_LINES_MAX) {
        if (no_terminator)
            Debug_print("FIX p=%d v=%d(no \\0)\n", f.pnum, old_value);
        else
            Debug_print("FIX p=%d v=%d\n", f.pnum, old_value);
    }
    ++f.count;
}

// Checks a number of width w (signed or not) against the limits; a value equal to the default is
// always accepted.  Returns true when the element was replaced by the default.
template <class T>
bool Fix_number(unsigned char* p, const PARM_DEF& d, ROW_FIX& f)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    const T lo = static_cast<T>(d.min_value), hi = static_cast<T>(d.max_value), df = static_cast<T>(d.default_value);
    // The default is tested first because it may lie outside the limits: with limits 1 to 10 and
    // default 0, a stored 0 stays and an 11 becomes 0. Without that test such a row would be
    // repaired again on every pass.
    if (v == df || (v >= lo && v <= hi))
        return false;
    Note_repair(f, static_cast<int32_t>(v), false);
    std::memcpy(p, &df, sizeof df);
    return true;
}

// Checks the bytes p[0..n) as unsigned values against the low bytes of the limits; with
// `text` the check stops at the first NUL.
bool Fix_bytes(unsigned char* p, uint32_t n, const PARM_DEF& d, ROW_FIX& f, bool text)
{
    const uint8_t lo = static_cast<uint8_t>(d.min_value), hi = static_cast<uint8_t>(d.max_value),
                  df = static_cast<uint8_t>(d.default_value);
    bool fixed = false;
    for (uint32_t k = 0; k < n; ++k) {
        if (text && p[k] == 0)
            break;
        if (p[k] == df || (p[k] >= lo && p[k] <= hi))
            continue;
        Note_repair(f, p[k], false);
        // With a default of 0 this ends the text here, yet the loop goes on to check the bytes
        // behind it.
        p[k] = df;
        fixed = true;
    }
    return fixed;
}

// Checks one element; true when it was changed.
bool Fix_element(unsigned char* p, const PARM_DEF& d, ROW_FIX& f)
{
    const uint32_t es = d.elem_size;
    switch (d.elem_type) {
    case DB_BYTE: return Fix_number<uint8_t>(p, d, f);
    case DB_WORD: return Fix_number<uint16_t>(p, d, f);
    case DB_FLOAT: return es == 4 ? Fix_number<int32_t>(p, d, f) : Fix_number<int16_t>(p, d, f);
    case DB_SWORD: return Fix_number<int16_t>(p, d, f);
    case DB_INT: return Fix_number<int32_t>(p, d, f);
    case DB_STRING: {
        if (es == 0)
            return false;
        bool fixed = Fix_bytes(p, es - 1, d, f, true);
        if (!std::memchr(p, 0, es - 1) && p[es - 1] != 0) {
            p[es - 1] = 0;
            Note_repair(f, FIX_NO_TERMINATOR, true);
            fixed = true;
        }
        return fixed;
    }
    case DB_ARRAY: return es > 1 && Fix_bytes(p, es - 1, d, f, false);
    default: return false;
    }
}

// Checks every element of the definition's working storage; a heap row's stored copy follows
// each repaired element.
void Fix_row(int32_t row, ROW_FIX& f)
{
    const PARM_DEF& d = parm_def[row];
    auto* base = static_cast<unsigned char*>(d.storage);
    if (!base || d.elem_size == 0)
        return;
    const uint32_t n = Db_parm_elements(row);
    const bool heap = (d.store_class & STORC_HEAP) != 0;
    for (uint32_t k = 0; k < n; ++k) {
        if (Fix_element(base + k * d.elem_size, d, f) && heap)
            Db_heap_store_element(row, k);
    }
}
}  // namespace

void Fmem_reload_rows()
{
    if (dbparm.fm_db_size == 0)
        return;
    LOCK lock;
    // Cleared first, so that a row the image cannot supply reads as zero and not as what the
    // memory held before.
    if (auto* region = static_cast<unsigned char*>(Db_vptr(dbparm.fmem_db, dbparm.fm_db_size)))
        std::memset(region, 0, dbparm.fm_db_size);
    for (int32_t row = 0; row < dbparm.cnt; ++row) {
        const uint8_t is = Lay_is(row);
        if (!(is & MC_FLASH) || (is & MC_ABSENT))
            continue;
        const uint32_t addr = Lay_addr(row);
        const uint32_t size = row < DB_LAYOUT_ROWS ? dbparm.row_size[row] : 0;
        if (addr < dbparm.fmem_db)
            continue;
        const uint32_t offset = addr - dbparm.fmem_db;
        // The last test catches a sum that wraps: offset 0xFFFFFFF0 plus size 0x20 gives 0x10,
        // which would pass the size test.
        if (size == 0 || offset + size > dbparm.fm_db_size || offset + size < offset)
            continue;
        if (void* dst = Db_vptr(addr, size))
            Fmem_get(dst, offset, size);
    }
    // Must follow the copying: the journal's changes are newer than the image, and a row copied
    // afterwards would undo them. The argument 1 has the values written, not just their sectors
    // marked.
    Fmem_journal_replay(1);
}

void Quik_stamp_rows()
{
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const bool stamped = (parm_def[row].store_class & STORC_STAMPED) != 0;
        if (stamped && pv::quik_prl(row) == 0) {
            pv::quik_prl(row) = pv::quik_rl_81();
            pv::quik_prc(row) = 1;
        } else if (!stamped && pv::quik_prl(row) != 0) {
            pv::quik_prl(row) = 0;
            pv::quik_prc(row) = 0;
        }
    }
}

int32_t Db_fix_values(char* summary)
{
    int32_t rows_fixed = 0, first_pnum = 0, first_value = 0;
    {
        LOCK lock;
        Db_heap_compact();
        for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
            const PARM_DEF& d = parm_def[row];
            ROW_FIX f{d.pnum, 0, 0};
            if (d.mem_class & MEMC_R) {
                Db_set_row_default(row, DB_RESET_PLAIN);
                // A full count stays at 65535, since wrapping would bring it back to 0.
                if (pv::quik_prl(row) != 0 && pv::quik_prc(row) < QUIK_COUNT_MAX)
                    ++pv::quik_prc(row);
                continue;
            }
            if (d.store_class & STORC_HEAP) {
                // The working copy is filled before the absent test, so this also happens for a
                // row marked absent.
                Db_carry_over_row(row, row);
                if (Lay_is(row) & MC_ABSENT)
                    continue;
            } else if (d.store_class & STORC_FLASH) {
                const uint8_t is = Lay_is(row);
                if (is & MC_ABSENT)
                    continue;
                uint16_t extent[3] = {1, 1, 1};
                // A flash row that holds its defaults is marked absent instead of checked;
                // Fmem_reload_rows then passes it over.
                if (Db_row_is_default(extent, 0, row)) {
                    Lay_set_is(row, is | MC_ABSENT);
                    continue;
                }
            }
            Fix_row(row, f);
            if (f.count == 0)
                continue;
            if (rows_fixed == 0) {
                first_pnum = f.pnum;
                first_value = f.first_value;
            }
            ++rows_fixed;
            if (pv::quik_prl(row) != 0 && pv::quik_prc(row) < QUIK_COUNT_MAX)
                ++pv::quik_prc(row);
            // Without the mark the post after the loop would not carry the repair into the image.
            if (d.store_class & STORC_FLASH)
                Fmem_mark_param_dirty(row);
            if (f.count > DB_FIX_LINES_MAX)
                Debug_print("FIX p=%d errcount=%d\n", f.pnum, f.count);
        }
        Fmem_post(0);
    }
    if (rows_fixed == 0)
        return DB_AOK;
    char text[DB_FIX_SUMMARY_SIZE];
    std::snprintf(text, sizeof text, "FIX n=%d pn1=%d v1=%d", rows_fixed, first_pnum, first_value);
    // All 36 bytes are copied whatever the text's length, so the caller's buffer must have that
    // size.
    if (summary)
        std::memcpy(summary, text, sizeof text);
    Debug_print("%s\n", text);
    return DB_VAL;
}
