/*
 * Measures index selections and steps through them. The size function resolves the parameter,
 * counts the selected elements and multiplies by the caller's bytes per element; a selection it
 * cannot accept gives 0 rather than an error code. The bounds function turns the same kind of
 * arguments into 1-based first and last vectors, between which Db_index_next can step.
 */
#include "db/dbsel.h"

namespace {
int32_t Dim_count(const PARM_DEF& d, int k) { return dim_kind[d.dim_kind[k]].count; }

// Bytes per element of a caller's data type for a parameter.
uint32_t Caller_size(int32_t type, const PARM_DEF& d)
{
    switch (type) {
    case DB_BYTE: return 1;
    case DB_WORD: return 2;
    case DB_FLOAT: return 4;
    case DB_SWORD: return 2;
    case DB_INT: return 4;
    case DB_STRING:
    case DB_ARRAY: return d.elem_size;
    default: return 0;
    }
}
}

uint32_t Db_selection_size_args(int32_t type, int32_t pnum, const DB_ARGS& args)
{
    type &= 0x0F;
    if (pnum >= 0 && pnum <= 4)
        pnum = Db_resolve_selector(pnum, args.At(0));
    const int32_t idx = Db_parm_index(pnum);
    if (idx < 0)
        return 0;
    const PARM_DEF& d = parm_def[idx];
    int32_t dims_of = idx;
    int pos = 0;
    uint32_t count = 0;
    bool counted = false;
    // The first argument picks the points: a point kind, a DB_IDX_POINT selector, or otherwise a
    // parameter number. For a kind or parameter, the remaining indexes are parsed against that
    // row's dimensions, while the element size still comes from d.
    if (d.point_role == POINT_ROLE_INDEXED) {
        const int32_t a = args.At(pos++);
        const uint32_t ua = static_cast<uint32_t>(a);
        const int32_t points = d.num_dims ? Dim_count(d, 0) : 1;
        if (const BDPT_KIND k = Bdpt_kind_from_number(a); a >= 0 && POINT_KIND_DEF.Has(k)) {
            dims_of = Db_parm_index(POINT_KIND_DEF[k].index_pnum);
            if (!POINT_KIND_DEF[k].index_table || dims_of < 0)
                return 0;
        } else if (ua == DB_IDX_POINT) {
            counted = true;
            const uint32_t b = static_cast<uint32_t>(args.At(pos++));
            if (b == DB_IDX_RANGE) {
                const int32_t first = args.At(pos++);
                const int32_t n = args.At(pos++) - first + 1;
                // Both ends are 1-based and inclusive: 3 to 5 gives n = 3, and 3 - 1 + 3 = 5 needs
                // at least 5 points.
                if (first < 1 || n < 1 || first - 1 + n > points)
                    return 0;
                count = static_cast<uint32_t>(n);
            } else if (b == DB_IDX_ALL)
                count = static_cast<uint32_t>(points);
            else
                count = 1;
        } else if (ua == DB_IDX_POINT_BYTES) {
            counted = true;
            const uint8_t* list = args.Bytes(pos++);
            // The list's first byte is its entry count; a null list counts as 0.
            count = list ? list[0] : 0;
        } else if (ua == DB_IDX_POINT_LIST) {
            counted = true;
            const int32_t n = args.At(pos++);
            count = n > 0 ? static_cast<uint32_t>(n) : 0;
        } else {
            dims_of = Db_parm_index(a);
            if (dims_of < 0 || parm_def[dims_of].point_role != POINT_ROLE_ASSIGN ||
                parm_def[dims_of].value_class != d.value_class ||
                (d.point_kind != POINT_KIND_NONE && parm_def[dims_of].point_kind != d.point_kind))
                return 0;
        }
    }
    if (!counted) {
        DB_INDEX_SEL sel;
        if (Db_parse_indexes(dims_of, args, &pos, &sel) != DB_AOK)
            return 0;
        count = sel.count;
    }
    // A text row and a DB_STRING caller must go together. DB_ARRAY is also accepted for a numeric
    // row and then takes the row's own element size.
    if ((type == DB_STRING) != (d.elem_type == DB_STRING))
        return 0;
    if (d.elem_type == DB_ARRAY && type != DB_ARRAY)
        return 0;
    return count * Caller_size(type, d);
}

int32_t Db_selection_bounds_args(int32_t first[3], int32_t last[3], int32_t pnum, const DB_ARGS& args)
{
    for (int k = 0; k < 3; ++k)
        first[k] = last[k] = 0;
    if (pnum >= 0 && pnum <= 4)
        return 0;
    const int32_t idx = Db_parm_index(pnum);
    if (idx < 0 || parm_def[idx].point_role == POINT_ROLE_INDEXED)
        return 0;
    int pos = 0;
    DB_INDEX_SEL sel;
    if (Db_parse_indexes(idx, args, &pos, &sel) != DB_AOK)
        return 0;
    for (int k = 0; k < parm_def[idx].num_dims; ++k) {
        // The parsed bounds are zero-based, so adding 1 leaves 0 free to mark an unused dimension,
        // which Db_index_next skips.
        first[k] = sel.lo[k] + 1;
        last[k] = sel.hi[k] + 1;
    }
    return static_cast<int32_t>(sel.count);
}

int32_t Db_index_cmp(const int32_t idx[3], const uint8_t limit[3])
{
    // The first differing dimension decides, so {2,1,0} ranks above {1,9,0}.
    for (int k = 0; k < 3; ++k) {
        if (idx[k] < limit[k])
            return -1;
        if (idx[k] > limit[k])
            return 1;
    }
    return 0;
}

int32_t Db_index_next(int32_t idx[3], const int32_t first[3], const int32_t last[3])
{
    // The last used dimension moves fastest: with first {1,1,0} and last {2,3,0}, {1,3,0} becomes
    // {2,1,0}. After the final element idx is back at first and the result is 0.
    for (int k = 2; k >= 0; --k) {
        if (first[k] == 0)
            continue;
        if (idx[k] < last[k]) {
            ++idx[k];
            return 1;
        }
        idx[k] = first[k];
    }
    return 0;
}

void* Db_last_element_addr(int32_t def_index)
{
    if (def_index < 0 || def_index >= PARM_DEF_COUNT)
        return nullptr;
    const PARM_DEF& d = parm_def[def_index];
    return static_cast<uint8_t*>(d.storage) + d.elem_size * (Db_parm_elements(def_index) - 1);
}
