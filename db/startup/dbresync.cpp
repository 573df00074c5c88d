// Resync of the row-indexed values and the self-description.
#include "db/startup/dbresync.h"

#include <cstring>

#include "db/dbheap.h"
#include "db/dbinfo.h"
#include "db/dblayout.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"

namespace {

// Most rows a row-indexed parameter has elements for.
constexpr int32_t ROWS_MAX = 3400;
static_assert(PARM_DEF_COUNT <= ROWS_MAX);

constexpr const char SKIP_PREFIX[] = "parm_";

int32_t Old_row_count()
{
    const int32_t cnt = pv::parm_count();
    return cnt < ROWS_MAX ? cnt : ROWS_MAX;
}

// Is definition row r a parameter with one element per definition row?
bool Row_indexed(const PARM_DEF& d)
{
    return d.num_dims == 1 && d.dim_kind[0] == DK_PARAM && d.pnum != parm_number;
}

bool Skipped(int32_t r, const char* letters, int32_t skip_parm)
{
    const char letter = Db_memory_letter(parm_def[r]);
    if (letters && std::strchr(letters, letter) && letter != 0)
        return true;
    return skip_parm && std::strncmp(Db_parm_name(r), SKIP_PREFIX, sizeof SKIP_PREFIX - 1) == 0;
}

void Mark_clearing() { sram.signature = DB_SIG_CLEARING; }

// Moves the elements of row-indexed parameter `def` from the stored row order to the build's.
void Remap(int32_t def_index)
{
    const PARM_DEF& d = parm_def[def_index];
    auto* base = static_cast<unsigned char*>(d.storage);
    const uint32_t es = d.elem_size;
    const int32_t n = PARM_DEF_COUNT;
    const int32_t cnt = Old_row_count();
    const int32_t pnum = d.pnum;
    auto copy = [&](int32_t from, int32_t to) { std::memmove(base + es * to, base + es * from, es); };
    auto fill_default = [&](int32_t to) { Db_putdefault(pnum, to + 1); };

    // Forward: rows removed before a row move its value towards lower rows.
    for (int32_t i = 0, j = 0; i < n && j < cnt;) {
        const uint16_t np = parm_def[i].pnum;
        const uint16_t op = pv::parm_number(j);
        if (np == op) {
            if (i < j) {
                Mark_clearing();
                copy(j, i);
            }
            ++i;
            ++j;
        } else if (op < np) {
            ++j;
        } else {
            if (i < j) {
                Mark_clearing();
                fill_default(i);
            }
            ++i;
        }
    }
    // Backward: rows inserted before a row move its value towards higher rows.
    for (int32_t i = n - 1, j = cnt - 1; i >= 0 && j >= 0;) {
        const uint16_t np = parm_def[i].pnum;
        const uint16_t op = pv::parm_number(j);
        if (np == op) {
            if (j < i) {
                Mark_clearing();
                copy(j, i);
            }
            --i;
            --j;
        } else if (np < op) {
            --j;
        } else {
            if (j < i) {
                Mark_clearing();
                fill_default(i);
            }
            --i;
        }
    }
    // Rows beyond the build's last row hold values of rows that no longer exist.
    if (cnt > n) {
        Mark_clearing();
        for (int32_t k = n; k < cnt; ++k)
            fill_default(k);
    }
    if ((d.store_class & STORC_HEAP) && !(d.mem_class & MEMC_R))
        Db_heap_post(def_index);
}

uint16_t Dim_count(const PARM_DEF& d, int k)
{
    const uint8_t kind = k < d.num_dims ? d.dim_kind[k] : 0;
    return kind < DIM_KIND_COUNT ? dim_kind[kind].count : 1;
}

// Rewrites the self-description lists for the build's rows.
void Describe_build()
{
    pv::parm_count() = static_cast<uint16_t>(PARM_DEF_COUNT);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i) {
        const PARM_DEF& d = parm_def[i];
        pv::parm_number(i) = d.pnum;
        uint8_t is = static_cast<uint8_t>((d.elem_type & MC_TYPE_MASK) | (pv::parm_is(i) & MC_ABSENT));
        if (d.mem_class & MEMC_R)
            is |= MC_RUNTIME;
        else if (d.store_class & STORC_EACH)
            is |= MC_EACH | MC_HEAP;
        else if (d.store_class & STORC_HEAP)
            is |= MC_HEAP;
        else if (d.store_class & STORC_FLASH)
            is |= MC_FLASH;
        if (!(is & (MC_HEAP | MC_FLASH)))
            is &= static_cast<uint8_t>(~MC_ABSENT);
        else if (pv::parm_esize(i) == 0)
            is |= MC_ABSENT;   // a row new to this database starts without its record
        const bool heap = (d.store_class & STORC_HEAP) && !(d.mem_class & MEMC_R);
        if ((is & MC_EACH) || !heap) {
            pv::parm_dim1(i) = Dim_count(d, 0);
            pv::parm_dim2(i) = Dim_count(d, 1);
            pv::parm_dim3(i) = Dim_count(d, 2);
        } else if (is & MC_ABSENT) {
            pv::parm_dim1(i) = 1;
            pv::parm_dim2(i) = 1;
            pv::parm_dim3(i) = 1;
        }
        pv::parm_is(i) = is;
        pv::parm_esize(i) = d.elem_size;
    }
}

}  // namespace

void Db_resync_self_description(const char* letters, int32_t skip_parm)
{
    for (int32_t r = 0; r < PARM_DEF_COUNT; ++r) {
        const PARM_DEF& d = parm_def[r];
        if (Row_indexed(d) && !Skipped(r, letters, skip_parm))
            Remap(r);
    }
    Describe_build();
}
