#include "screens/common/itemforms.h"

#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"

#include <iterator>

namespace {
// The vector a row without one reads: every entry 0, nothing selected.
const DIMS_VECTOR no_selection{};
}  // namespace

const DIMS_VECTOR* It_vector(const FIELD_CTX* f) { return f->selection ? f->selection : &no_selection; }

int32_t It_sel_word(const FIELD_CTX* f, int32_t pnum)
{
    uint16_t w = 0;
    Db_getw(&w, pnum, DB_IDX_VECTOR, It_vector(f));
    return w;
}

int32_t It_sel_byte(const FIELD_CTX* f, int32_t pnum)
{
    uint8_t b = 0;
    Db_getb(&b, pnum, DB_IDX_VECTOR, It_vector(f));
    return b;
}

int32_t It_point_number(const FIELD_CTX* f, int32_t pnum)
{
    BDPT_REC rec{};
    Db_getbp(&rec, pnum, DB_IDX_VECTOR, It_vector(f));
    return rec.point;
}

int32_t It_assigned_point(const FIELD_CTX* f, int32_t pnum)
{
    return Db_get_assigned_bdpt(pnum, DB_IDX_VECTOR, It_vector(f));
}

int32_t It_assigned_point_nth(const FIELD_CTX* f, int32_t pnum, int32_t n)
{
    return Db_get_assigned_bdpt(pnum, DB_IDX_VECTOR_NTH, It_vector(f), n);
}

namespace {
// The miscellaneous-point families by NTYPE: the vector entry that selects the point and the
// parameter that holds its board-point index.
struct MISC_FAMILY {
    int kind;
    int32_t pnum;
};
constexpr MISC_FAMILY misc_families[] = {
    {DK_MISOI, mis_oi}, {DK_MISRO, mis_ro}, {DK_MISSI, mis_si}, {DK_MISVO, mis_vo}};
}  // namespace

uint8_t Item_misc_point_bdpt_index(FIELD_CTX* f)
{
    const int32_t ntype = It_dim(f, DK_NTYPE);
    if (ntype < 0 || ntype >= static_cast<int32_t>(std::size(misc_families)))
        return 0;
    const MISC_FAMILY& fam = misc_families[ntype];
    const int32_t point = It_dim(f, fam.kind);
    // The table holds fewer points than an index can name: beyond it there is no point.
    if (point < 1 || point > dim_kind[fam.kind].count)
        return 0;
    uint8_t b = 0;
    Db_getb(&b, fam.pnum, point);
    return b;
}

int Generic_node_file_index(int node)
{
    if (node < 1 || node > dim_kind[DK_OCTL].count)
        return -1;
    // A stored number past the slots names no description either.
    const int slot = static_cast<int>(pv::octl_generic_file_idx(node - 1)) - 1;
    return slot >= 0 && slot < DEVICE_SLOT_COUNT ? slot : -1;
}
