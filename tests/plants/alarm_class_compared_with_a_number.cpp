// An alarm class compared with a bare number stops the build: a class is held in its type and
// compared with a member.
#include "alarm/alarmdef.h"

bool Plant(ALARM_CLASS kept)
{
#ifdef PLANT
    return kept == 12;
#else
    return kept == ALARM_CLASS_SYSTEM;
#endif
}
