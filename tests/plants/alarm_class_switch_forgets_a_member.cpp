// A switch over the alarm classes without a default that forgets one of them (here the power
// meters) stops the build, so that a new class must be placed in every switch that tells the
// classes apart.
#include "alarm/alarmdef.h"

int Plant(ALARM_CLASS cls)
{
#ifdef PLANT
    switch (cls) {
#else
    switch (cls) {
    case ALARM_CLASS_POWER_METER:
#endif
    case ALARM_CLASS_CASE_NODE: case ALARM_CLASS_CASE_NODE_FAULT: case ALARM_CLASS_POSTED:
    case ALARM_CLASS_SUCTION: case ALARM_CLASS_COMPRESSOR: case ALARM_CLASS_CONDENSER:
    case ALARM_CLASS_RECEIVER: case ALARM_CLASS_RECLAIM: case ALARM_CLASS_CIRCUIT:
    case ALARM_CLASS_DOORS: case ALARM_CLASS_HVAC: case ALARM_CLASS_SYSTEM:
    case ALARM_CLASS_POINTS: case ALARM_CLASS_ROOFTOP: case ALARM_CLASS_COMP_MODULE:
    case ALARM_CLASS_PRESSURE: case ALARM_CLASS_NODE_PLAIN: case ALARM_CLASS_DISPLAY_CASE:
    case ALARM_CLASS_ROOFTOP_NODE: case ALARM_CLASS_CASE_NODE_2050: case ALARM_CLASS_LEAK:
    case ALARM_CLASS_LIGHTING: case ALARM_CLASS_CARRIER: case ALARM_CLASS_GENERIC_NODE:
        return 1;
    case ALARM_CLASS_EXHAUST_FAN:
        return 2;
    }
    return 0;
}
