// A copy of a parameter's value under another name, written as a number, compared with the value
// the database holds stops the build.
#include "db/dbget.h"

#ifdef PLANT
constexpr int32_t COND_EVAPORATIVE = 2;
#endif

bool Plant(int32_t rack)
{
#ifdef PLANT
    return Db_getval_of<rfcd_cond_style>(rack) == COND_EVAPORATIVE;
#else
    return Db_getval_of<rfcd_cond_style>(rack) == RFCD_COND_STYLE_EVAPORATIVE;
#endif
}
