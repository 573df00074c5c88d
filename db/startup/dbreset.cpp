/*
 * Writes default values into the storage of definition rows, for one row or for the whole
 * database. Db_set_row_default and Db_clear both go through Reset_row, which builds one element
 * value in a local buffer and stores it across the row, with or without a default rule. A single
 * reset then drops the row's stored record, while a clear resets in plain mode and rebuilds the
 * whole layout afterwards. Both run under the database lock, and the signature in sram marks a
 * clear as unfinished until the layout stands.
 */
#include "db/startup/dbreset.h"

#include <cstring>

#include "db/dbconv.h"
#include "db/dbheap.h"
#include "db/startup/dbimage.h"
#include "db/startup/dblaybuild.h"
#include "db/dblayout.h"
#include "db/parmdef.h"
#include "db/dbrules.h"
#include "db/startup/dbstartup_services.h"
#include "db_gen/pv.h"
#include "host/host_file.h"
#include "kernel/kvars.h"
#include "kernel/text.h"
#include "kernel/tzone.h"

namespace {
// The element width the row's type allows; 0 for a row the reset cannot write.
int Elem_width(const PARM_DEF& d)
{
    switch (d.elem_type) {
    case DB_BYTE: return d.elem_size == 1 ? 1 : 0;
    case DB_WORD:
    case DB_SWORD: return d.elem_size == 2 ? 2 : 0;
    case DB_FLOAT: return d.elem_size == 2 || d.elem_size == 4 ? d.elem_size : 0;
    case DB_INT: return d.elem_size == 4 ? 4 : 0;
    case DB_STRING:
    // The upper limit keeps a text or record element inside the value buffer of Reset_row.
    case DB_ARRAY: return d.elem_size >= 1 && d.elem_size <= DB_MAX_TEXT_ELEM ? d.elem_size : 0;
    default: return 0;
    }
}

// A number narrowed to the element width, in the element's bytes.
void Number_bytes(int32_t v, int w, uint8_t* out)
{
    // Narrowing keeps the low bits: 300 becomes 44 in a one-byte element. Four bytes are copied as
    // they are, so a wide DB_FLOAT receives the bit pattern without conversion.
    if (w == 1) {
        out[0] = static_cast<uint8_t>(v);
    } else if (w == 2) {
        const uint16_t h = static_cast<uint16_t>(v);
        std::memcpy(out, &h, 2);
    } else {
        std::memcpy(out, &v, 4);
    }
}

bool Is_number(const PARM_DEF& d) { return d.elem_type != DB_STRING && d.elem_type != DB_ARRAY; }

// The element value of the row's constant default.
void Default_bytes(const PARM_DEF& d, int w, uint8_t* out)
{
    if (Is_number(d)) {
        Number_bytes(d.default_value, w, out);
        return;
    }
    // A text of width 4 with default 32 becomes 32, 32, 32, 0.
    std::memset(out, d.default_value & 0xff, w);
    if (d.elem_type == DB_STRING)
        out[w - 1] = 0;
}

bool All_bytes_equal(const uint8_t* p, int n)
{
    for (int k = 1; k < n; k++)
        if (p[k] != p[0])
            return false;
    return true;
}

// Stores one element; true when its bytes changed.
bool Store(uint8_t* elem, const uint8_t* value, int w)
{
    const bool changed = std::memcmp(elem, value, w) != 0;
    std::memcpy(elem, value, w);
    return changed;
}

void Reset_row(int32_t row, int32_t mode)
{
    const PARM_DEF& d = parm_def[row];
    const int w = Elem_width(d);
    if (!w || !d.storage)
        return;
    const uint32_t n = Db_parm_elements(row);
    auto* base = static_cast<uint8_t*>(d.storage);
    // Read before anything is written, because the row being reset may be quik_prl itself.
    const bool tracking = mode == DB_RESET_TRACKED && pv::quik_prl(row) != 0;
    bool changed = false;

    uint8_t value[DB_MAX_TEXT_ELEM];
    Default_bytes(d, w, value);

    if (!d.default_rule) {
        // A one-pass fill cannot tell whether an element changed, so tracked rows take the loop. A
        // word default of 257 (bytes 1, 1) qualifies for the fill, 256 does not.
        if (!tracking && All_bytes_equal(value, w)) {
            std::memset(base, value[0], static_cast<size_t>(n) * w);
            return;
        }
        for (uint32_t k = 0; k < n; k++)
            changed |= Store(base + static_cast<size_t>(k) * w, value, w);
    } else {
        // The element's indexes, counted with the last running fastest as the storage is laid out.
        const int nd = d.num_dims < 3 ? d.num_dims : 3;
        // Unused dimensions and kinds outside the table count as 1, so their index stays 0.
        int32_t count[3] = {1, 1, 1};
        for (int j = 0; j < nd; j++)
            count[j] = d.dim_kind[j] < DIM_KIND_COUNT ? dim_kind[d.dim_kind[j]].count : 1;
        int32_t idx[RULE_POSITIONS] = {0, 0, 0};
        DB_RULE_WALK rule;
        Db_rule_walk_begin(&rule, d, row, mmi_lang);
        for (uint32_t k = 0; k < n; k++) {
            if (Is_number(d)) {
                Number_bytes(Db_rule_walk_number(&rule, idx, d.default_value), w, value);
            } else {
                // The rule edits the buffer in place, so the default is laid down again for each
                // element; otherwise text from the previous one would remain.
                Default_bytes(d, w, value);
                Db_rule_walk_bytes(&rule, idx, value);
            }
            changed |= Store(base + static_cast<size_t>(k) * w, value, w);
            // Steps the indexes like an odometer: with counts 2 and 3, index 0,2 is followed by
            // 1,0.
            for (int j = nd - 1; j >= 0; j--) {
                if (++idx[j] < count[j])
                    break;
                idx[j] = 0;
            }
        }
    }
    // One reset adds at most one, however many elements differed, and the counter stops at 0xffff
    // instead of wrapping.
    if (tracking && changed && pv::quik_prc(row) < 0xffff)
        ++pv::quik_prc(row);
}

// The row's record in the heap or the flash image goes: it holds the default now.
void Release_record(int32_t row)
{
    const PARM_DEF& d = parm_def[row];
    if (!ok_to_access_db || !dbparm.bNewDB || row >= dbparm.cnt || (d.mem_class & MEMC_R))
        return;
    if (d.store_class & STORC_FLASH) {
        Lay_set_is(row, Lay_is(row) | MC_ABSENT);
        return;
    }
    if (!(d.store_class & STORC_HEAP))
        return;
    if (d.store_class & STORC_EACH) {
        const uint32_t list = Lay_addr(row);
        // The list has a four-byte entry per element, so element 2 sits at list + 8. A zero entry
        // has no record to give back; the others are zeroed once accounted for.
        for (int32_t e = Lay_dim(row, 0) - 1; e >= 0; --e) {
            if (Lay_word(list + 4u * static_cast<uint32_t>(e)) == 0)
                continue;
            const uint16_t sizes[3] = {static_cast<uint16_t>(e), 1, 1};
            Db_heap_account(row, 0, sizes);
            Lay_set_word(list + 4u * static_cast<uint32_t>(e), 0);
        }
        Lay_set_is(row, Lay_is(row) | MC_ABSENT);
        return;
    }
    // Db_heap_run_op takes no arguments and the record is shared, so it is zeroed first to keep
    // fields of an earlier operation out of this one.
    DB_HEAP_OP& op = sram.atomic;
    std::memset(&op, 0, sizeof op);
    op.p = static_cast<int16_t>(row);
    op.u = DB_HEAP_OP_ATTACH;
    Db_heap_run_op();
}

constexpr int32_t BOOT_MSG_LEN = 35;
constexpr int32_t FRONT_END = 46;
}  // namespace

void Db_set_row_default(int32_t row, int32_t mode)
{
    if (row < 0 || row >= PARM_DEF_COUNT)
        return;
    const bool locked = Db_lock();
    Reset_row(row, mode);
    if (mode != DB_RESET_PLAIN)
        Release_record(row);
    if (locked)
        Db_unlock();
}

void Db_clear(bool full, const char* reason)
{
    const bool locked = Db_lock();
    if (reason) {
        // The old message must be saved before the new one overwrites it. With a null reason both
        // messages stay, which lets the start-up set its own text before clearing.
        if (sram.bootup_msg[0])
            Str_copy_pad_dbcs(sram.prev_bootup_msg, sram.bootup_msg, BOOT_MSG_LEN);
        Str_copy_pad_dbcs(sram.bootup_msg, reason, BOOT_MSG_LEN);
    }
    // Set before any row is touched: if the clear is cut short, the next start finds this
    // signature and clears again.
    sram.signature = DB_SIG_CLEARING;
    Sram_hdr_init(nullptr, true);
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        const PARM_DEF& d = parm_def[row];
        // This holds for a full clear too.
        if (ok_to_access_db && (d.mem_class & MEMC_H))
            continue;
        if (full || !(d.mem_class & MEMC_R))
            Reset_row(row, DB_RESET_PLAIN);
    }
    if (fmem_path[0])
        Host_file_remove(fmem_path);
    Db_layout_build();
    sram.signature = DB_SIG_VALID;
    if (full) {
        if (db_startup_services.clock_refresh)
            db_startup_services.clock_refresh();
        if (unit_type != FRONT_END) {
            Update_dst_flag();
            // Set after the row loop, which would otherwise put the flag back to its default.
            pv::alms_db_cleared_flag() = 1;
        }
    }
    if (locked)
        Db_unlock();
}
