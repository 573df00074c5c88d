// The alarm definitions the database holds as numbers, read as definitions: a configuration
// slot's, an alarm log entry's and a configuration list row's.  The stored bytes stay numbers;
// these readers are where they become definitions, so the code around them compares
// definitions with definitions.
#pragma once
#include <cstdint>

#include "db_gen/alarm_def_codes.h"
#include "db_gen/pv.h"

// The definition configuration slot `slot` (0-499) watches.
inline ALARM_DEF_NUM Alarm_slot_def(int32_t slot)
{
    return Alarm_def_from_number(pv::acfg_lookup(slot));
}

// The definition of alarm log entry `entry` (0-249).
inline ALARM_DEF_NUM Alarm_entry_def(int32_t entry)
{
    return Alarm_def_from_number(pv::alog_lookup(entry));
}

// The definition of row `row` of the configuration list shown.
inline ALARM_DEF_NUM Alarm_list_def(int32_t row)
{
    return Alarm_def_from_number(pv::list_lkup(row));
}
