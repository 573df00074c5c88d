// A switch over an alarm's mode that forgets one of its members, without a default, stops the
// build: the families' switches are held the same way.
#include "alarm/alarmdef.h"

int Plant(ALARM_MODE mode)
{
#ifdef PLANT
    switch (mode) {
    case ALARM_MODE_ANALOG:
        return 1;
    case ALARM_MODE_COUNTING:
        return 2;
    }
#else
    switch (mode) {
    case ALARM_MODE_ANALOG:
        return 1;
    case ALARM_MODE_COUNTING:
        return 2;
    case ALARM_MODE_DIGITAL:
        return 3;
    }
#endif
    return 0;
}
