// Alarm records copied from one object to an alike one, and freed, for the copy of an object's
// configuration: a circuit's case-temperature and monitoring-input records, a meter's records.
//
// An alarm definition's slot parameter holds, per object, the index (0-based) of the record in
// the alarm-configuration table (acfg_ parameters) that configures the alarm, 0xFFFF for none.
// Every operation does nothing for a definition without a slot parameter, an object outside the
// slot parameter's dimensions or a record index outside the table.  A full table or a target
// without its watched point leaves the target without that record, silently.
#pragma once
#include <cstdint>

#include "db_gen/alarm_def_codes.h"

constexpr int32_t ALARM_RECORD_NONE = 0xFFFF;

// Frees the record of `def` at [suction group, circuit, 1]: the slot parameter at the record's own
// owner indexes becomes 0xFFFF and the record is free (acfg_enable 255).
void Delete_alarm_config(ALARM_DEF_NUM def, int32_t suction_group, int32_t circuit);
// The same for the circuit's case-temperature and monitoring-input records (38, 39, 172-175).
void Delete_circuit_alarm_configs(int32_t suction_group, int32_t circuit);
// A new record for circuit (s, c) copied from record r for `def`, watching the circuit's own point
// of that alarm; the slot parameter at [s, c, 1] names it and acfg_cursor follows it.
void Copy_circuit_alarm_config(int32_t r, ALARM_DEF_NUM def, int32_t suction_group, int32_t circuit);
// A new record for the target meter copied from the source meter's record of `def` at
// [source meter, i2, i3], watching `point` and owned by the target meter; the target's previous
// record of `def` is freed first.
void Copy_meter_alarm_config(ALARM_DEF_NUM def, int32_t source_meter, int32_t i2, int32_t i3, int32_t point,
                             int32_t target_meter);
