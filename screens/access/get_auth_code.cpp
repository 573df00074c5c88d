/*
 * Hands the current field its stored authorization code.
 */
#include "screens/access/get_auth_code.h"

#include <cstring>

#include "screens/common/getcommon.h"

void Get_auth_code()
{
    // Codes count from 1, so ordinal 0 reads code 1.
    if (global_v_fld)
        Fv_int(Db_getval(syst_auth_codes, Field_ordinal() + 1), 0);
}
