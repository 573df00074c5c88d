// A point kind's number copied under another name and compared with a kind stops the build: a
// name for a kind is a member, or a constant of the kind's own type.
#include <cstdint>

#include "db/pointkind.h"

bool Plant(BDPT_KIND kind)
{
#ifdef PLANT
    constexpr uint8_t MY_RT = 5;
    return kind == MY_RT;
#else
    constexpr BDPT_KIND MY_RT = BDPT_KIND_RT;
    return kind == MY_RT;
#endif
}
