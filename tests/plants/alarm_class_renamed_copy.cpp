// A copy of an alarm class under another name, as a number, stops the build where it is taken
// from the member, and cannot stand in for the member where a class is compared.
#include "alarm/alarmdef.h"

#ifdef PLANT
constexpr int32_t METERS = ALARM_CLASS_POWER_METER;
constexpr int32_t LEAKS = 23;
bool Plant(ALARM_CLASS kept) { return kept == METERS || kept == LEAKS; }
#else
bool Plant(ALARM_CLASS kept) { return kept == ALARM_CLASS_POWER_METER || kept == ALARM_CLASS_LEAK; }
#endif
