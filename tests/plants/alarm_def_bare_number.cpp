// An alarm definition compared with a bare number stops the build: a definition is compared with
// the member that names it.
#include "alarm/alarmdef.h"

bool Plant(ALARM_DEF_NUM def)
{
#ifdef PLANT
    return def == 182;
#else
    return def == ALARM_DEF_LEAK_ZONE_FAIL;
#endif
}
