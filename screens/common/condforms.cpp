/*
 * Reads parameters at the current selection in the forms that need a typed local or a look-up in
 * the parameter table. The word, byte and record readers start from a zeroed local, so a read that
 * stores nothing yields 0.
 */
#include "screens/common/condforms.h"

#include "db/dbpoint.h"

int32_t Cf_sel_word(int32_t pnum)
{
    uint16_t w = 0;
    Db_getw(&w, pnum, DB_IDX_VECTOR, cur_dim);
    return w;
}

int32_t Cf_sel_byte(int32_t pnum)
{
    uint8_t b = 0;
    Db_getb(&b, pnum, DB_IDX_VECTOR, cur_dim);
    return b;
}

int32_t Cf_stored_default(int32_t pnum)
{
    const int32_t row = Db_parm_index(pnum);
    return row >= 0 ? parm_def[row].default_value : 0;
}

int32_t Cf_point_number(int32_t pnum)
{
    BDPT_REC rec{};
    Db_getbp(&rec, pnum, DB_IDX_VECTOR, cur_dim);
    return rec.point;
}

int32_t Cf_point_node(int32_t pnum)
{
    BDPT_REC rec{};
    Db_getbp(&rec, pnum, DB_IDX_VECTOR, cur_dim);
    return rec.node;
}

int32_t Cf_assigned_point(int32_t pnum) { return Db_get_assigned_bdpt(pnum, DB_IDX_VECTOR, cur_dim); }

int32_t Cf_point_address(int32_t pnum) { return Db_getval(0, pnum, DB_IDX_VECTOR, cur_dim); }

int32_t Cf_at_point(int32_t pnum, int32_t n)
{
    const int32_t row = Db_parm_index(pnum);
    // A point-indexed parameter takes n behind the point marker; an unknown parameter number falls
    // through to the plain read.
    if (row >= 0 && parm_def[row].point_role == POINT_ROLE_INDEXED)
        return Db_getval(pnum, DB_IDX_POINT, n);
    return Db_getval(pnum, n);
}
