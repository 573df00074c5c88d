// The alarm definitions the database holds, read as definitions: a configuration slot's, an
// alarm log entry's and a configuration list row's.  The slots and the log hold their
// definitions in the type (their generated accessors give it); a configuration list row's
// list_lkup is a plain byte, which the history lists also fill with point kinds, and becomes a
// definition here, where the alarm configuration list reads and writes it.
#pragma once
#include <cstdint>

#include "alarm/alarmdef.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"

// The definition configuration slot `slot` (0-499) watches.
inline ALARM_DEF_NUM Alarm_slot_def(int32_t slot)
{
    return pv::acfg_lookup(slot);
}

// The definition of alarm log entry `entry` (0-249).
inline ALARM_DEF_NUM Alarm_entry_def(int32_t entry)
{
    return pv::alog_lookup(entry);
}

// The definition of row `row` of the configuration list shown.
inline ALARM_DEF_NUM Alarm_list_def(int32_t row)
{
    return Alarm_def_from_number(pv::list_lkup(row));
}

// The definition of row number `number` (1 and up) of the configuration list, as the database
// gives it (its default for a number outside the list).
inline ALARM_DEF_NUM Alarm_list_def_at(int32_t number)
{
    return Alarm_def_from_number(Db_getval(list_lkup, number));
}

// The alarm class (0 and up) of the definition a stored acfg_lookup value names, -1 for none: what
// the database's post-load fix-up asks of a slot it converts.
inline int32_t Alarm_class_of_stored(int32_t lookup)
{
    return Alarm_class_of(Alarm_def_from_number(lookup));
}

// Writes definition def to row number `number` (1 and up) of the configuration list as a global
// put; the put's status.
inline int32_t Alarm_list_def_put(ALARM_DEF_NUM def, int32_t number)
{
    return Gl_putval(Alarm_def_number(def), list_lkup, number);
}
