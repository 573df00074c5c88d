// A parameter's value read through its accessor and compared with a bare number stops the build:
// the value is a member of the parameter's own type, compared with members.
#include "db_gen/pv.h"

bool Plant(int32_t sg, int32_t ct)
{
#ifdef PLANT
    return pv::rfct_type(sg, ct) == 6;
#else
    return pv::rfct_type(sg, ct) == RFCT_TYPE_GENERIC;
#endif
}
