// The alarm check that control steps call, kept as a recorder of alarm slot states: every call is
// noted per (definition, index 1, index 2, index 3) with its last value, whether that value puts
// the slot in alarm, and counts of calls and of raises, so the state of each alarm can be looked
// up.  A definition's slot parameter of 0xFFFF at the indexes means the alarm is not configured:
// the call does nothing.
#pragma once
#include <cstdint>

// Alarm definitions used by the refrigeration control.
enum ALARM_DEF_NUM : int32_t {
    ALARM_PHASE_LOSS = 18, ALARM_HI_DESUPERHEAT = 19, ALARM_HI_SUCTION_PSI = 20,
    ALARM_LO_SUCTION_PSI = 21, ALARM_HI_SUCTION_TEMP = 22, ALARM_LO_SUCTION_TEMP = 23,
    ALARM_COMP_FAIL = 24, ALARM_COMP_SHORT_CYCLE = 25, ALARM_COMP_HI_RESETS = 26,
    ALARM_COMP_INV_FAIL = 27, ALARM_COMP_OIL_FAIL = 28, ALARM_HI_OIL_PSI = 29,
    ALARM_LO_OIL_PSI = 30, ALARM_HI_OIL_RESETS = 31, ALARM_HI_OIL_TEMP = 32,
    ALARM_LO_OIL_TEMP = 33, ALARM_HI_OIL_SUMP_TEMP = 34, ALARM_LO_OIL_SUMP_TEMP = 35,
    ALARM_HI_DSCH_TEMP = 36, ALARM_HI_DSCH_PSI = 37, ALARM_HI_CASE_TEMP = 38,
    ALARM_LO_CASE_TEMP = 39, ALARM_HI_SUBCOOL_TEMP = 40, ALARM_FAN_FAIL = 42,
    ALARM_HI_DROPLEG_TEMP = 43, ALARM_COND_HI_RESETS = 44, ALARM_COND_INV_FAIL = 45,
    ALARM_WATER_PUMP_FAIL = 46, ALARM_NO_WATER_FLOW = 47, ALARM_LO_LIQUID_LEVEL = 48,
    ALARM_LO_LIQUID_SWITCH = 49, ALARM_LO_WATER_TEMP = 50, ALARM_OIL_SWITCH = 85,
    ALARM_LO_CASE_DUAL = 127, ALARM_HI_CASE_DUAL = 128, ALARM_LOW_SUBCOOLING = 138,
    ALARM_COPE_LOCKOUT = 139, ALARM_BOX_DOOR_OPEN = 140, ALARM_BOX_DOOR_POSITION = 154,
    ALARM_LOW_DISCH_FAIL = 165, ALARM_ALMS_SUSPEND = 178, ALARM_LO_SUPERHEAT = 187,
    ALARM_HI_SUPERHEAT = 188, ALARM_LO_DSCH_PSI = 192, ALARM_WCC_CT_FAN_FAIL = 201,
    ALARM_WCC_CT_SPRAY_FAIL = 205, ALARM_EXHFAN_FAIL = 247, ALARM_EXHA_HI_RESETS = 248,
    ALARM_EXHA_INV_FAIL = 249,
};
constexpr int32_t ALARM_DEF_COUNT = 250;
constexpr uint16_t ALARM_NO_SLOT = 0xFFFF;
constexpr int32_t ALARM_RING_MAX = 99;      // trip times of a repeat-count ring
constexpr int32_t ALARM_RECORDS_MAX = 512;  // distinct (definition, indexes) kept

// How a definition's value is judged.
enum ALARM_KIND : uint8_t {
    ALARM_KIND_NONE = 0,     // not used by the control: recorded, never in alarm
    ALARM_KIND_HIGH = 1,     // in alarm above the slot's set point; -200.0 clears
    ALARM_KIND_LOW = 2,      // in alarm below the slot's set point; 200.0 clears
    ALARM_KIND_FAIL_0 = 3,   // 0 failed, 1 proven
    ALARM_KIND_TRIP_1 = 4,   // non-zero trips, 0 clears
    ALARM_KIND_COUNT = 5,    // in alarm when the count exceeds the slot's cycles; 0 clears
};

struct ALARM_DEF_USE {
    uint8_t def;
    uint16_t slot_pnum;   // parameter holding the slot at the definition's indexes
    uint8_t kind;
};
// The row of a definition, or null when the control does not use it.
const ALARM_DEF_USE* Alarm_def_use(int32_t def);

struct ALARM_RECORD {
    int32_t def;
    int32_t index[3];
    double value;        // the last value
    uint8_t in_alarm;    // the last value put the slot in alarm
    uint32_t calls;      // calls that reached the slot
    uint32_t raises;     // changes from normal into alarm
};

// The check: records the value and returns 1 while the slot is in alarm, else 0.  Level alarms
// take a double, state and count alarms an integer.
int32_t Alarm_check(int32_t def, int32_t i1, int32_t i2, int32_t i3, double value);
int32_t Alarm_check(int32_t def, int32_t i1, int32_t i2, int32_t i3, int32_t value);

// The record of an alarm, or null when it was never checked.
const ALARM_RECORD* Alarm_record(int32_t def, int32_t i1, int32_t i2, int32_t i3);
// Forgets every record.
void Alarm_records_clear();

// Records a trip at the current time of day in a ring of trip times (ring_len entries, at most
// 99 used; 9 for the slots of definitions 81 and 84) at *position, advances *position and returns
// how many trips, this one included, lie within the slot's delay window; never below 0.  count is
// the number the caller kept from the last call.
int32_t Alarm_repeat_count(int32_t slot, int32_t count, uint8_t* position, int32_t* ring,
                           int32_t ring_len);
