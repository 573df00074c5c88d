// A copy of an alarm definition's number under another name, compared with a definition, stops
// the build: the definition has one name, its member.
#include "alarm/alarmdef.h"

bool Plant(ALARM_DEF_NUM def)
{
#ifdef PLANT
    constexpr int32_t GAS_ZONE_FAIL = 182;
    return def == GAS_ZONE_FAIL;
#else
    constexpr ALARM_DEF_NUM GAS_ZONE_FAIL = ALARM_DEF_LEAK_ZONE_FAIL;
    return def == GAS_ZONE_FAIL;
#endif
}
