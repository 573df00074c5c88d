/*
 * Reads parameters at the current cur_dim selection, and defaults from parm_def.
 */
#include "screens/condforms.h"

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
    // A negative row must not index parm_def.
    return row >= 0 ? parm_def[row].default_value : 0;
}
