#include "screens/common/itemforms.h"

#include "db/dbpoint.h"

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
