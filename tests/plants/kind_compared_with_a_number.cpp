// A point kind compared with a bare number stops the build: a kind is compared with a member.
#include "db/pointkind.h"

bool Plant(BDPT_KIND kind)
{
#ifdef PLANT
    return kind == 2;
#else
    return kind == BDPT_KIND_SI;
#endif
}
