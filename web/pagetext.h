// The object names of the page requests' audit label, and a node's communication status.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/parmdef.h"

// "A" to "E" rack letter and group letter of suction group sg ("" when it is in no rack).
char* Suction_group_name_text(char* out, size_t size, int32_t sg);
// The circuit's own name, else its rack, group and circuit ("AB12"), the case letter when given.
char* Circuit_name_text(char* out, size_t size, int32_t rk, int32_t sg, int32_t ct, int32_t ca, int32_t flags);
// The HVAC unit's name, else "HVAC" and its number.
char* Hvac_unit_name_text(char* out, size_t size, int32_t ah);
// The drive's name: its node's name, else "P" group and drive ("P1-02").
char* Gn_drive_name_text(char* out, size_t size, int32_t sg, int32_t drive);
// The communication status of the node at a point kind's position: 0 when the node answers,
// 1 when it does not, 2 when no node is there.  (Least form: the node table's status only.)
int32_t Ref_node_comm_status(int32_t kind, int32_t position);

// Summary texts of an object's line (read_kr_device_value).  Least forms: each leaves its text
// empty until the object's own status line is built; the signatures are final.
char* Hvac_unit_status_text(char* out, size_t size, int32_t ah);
char* Hvac_unit_target_text(char* out, size_t size, int32_t ah);
char* Hvac_unit_value_text(char* out, size_t size, int32_t ah);
char* Hvac_unit_alarm_text(char* out, size_t size, int32_t ah);
char* Circuit_status_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca);
char* Circuit_target_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca);
char* Circuit_temp_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca);
char* Circuit_alarm_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca);
char* Suction_group_status_text(char* out, size_t size, int32_t sg);
char* Suction_group_setpoint_text(char* out, size_t size, int32_t sg);
char* Suction_group_value_text(char* out, size_t size, int32_t sg);
char* Suction_group_alarm_text(char* out, size_t size, int32_t sg);
// An active alarm on the group's compressor outputs, suction pressure, oil pressures or oil resets.
bool Suction_group_in_alarm(int32_t sg);
char* Suction_group_units_text(char* out, size_t size, int32_t sg);
// Name and status of a line (both of `size` bytes).
void Lighting_line_text(char* name, char* status, size_t size, int32_t lz);
char* Zone_alarm_text(char* out, size_t size, int32_t lz);
void Meter_line_text(char* name, char* status, size_t size, int32_t em);
char* Meter_alarm_text(char* out, size_t size, int32_t em);
void Leak_line_text(char* name, char* status, size_t size, int32_t leak, int32_t zone);
char* Leak_alarm_text(char* out, size_t size, int32_t leak, int32_t zone);
void Onoff_input_line_text(char* name, char* status, size_t size, int32_t point);
void Relay_output_line_text(char* name, char* status, size_t size, int32_t point);
void Sensor_input_line_text(char* name, char* status, size_t size, int32_t point);
void Var_output_line_text(char* name, char* status, size_t size, int32_t point);
char* Point_parm_alarm_text(char* out, size_t size, int32_t pnum, int32_t point);
char* Condenser_name_text(char* out, size_t size, int32_t rk);
char* Condenser_status_text(char* out, size_t size, int32_t rk);
char* Condenser_setpoint_text(char* out, size_t size, int32_t rk);
char* Condenser_value_text(char* out, size_t size, int32_t rk);
char* Condenser_alarm_text(char* out, size_t size, int32_t rk);
char* Gn_drive_status_text(char* out, size_t size, int32_t sg, int32_t drive);
char* Gn_drive_setpoint_text(char* out, size_t size, int32_t sg, int32_t drive);
char* Gn_drive_value_text(char* out, size_t size, int32_t sg, int32_t drive);
char* Gn_drive_units_text(char* out, size_t size, int32_t sg, int32_t drive);
char* Gn_drive_alarm_text(char* out, size_t size, int32_t sg, int32_t drive);
char* Rail_dewpoint_value_text(char* out, size_t size);
char* Rail_heat_alarm_text(char* out, size_t size);
bool Rail_heat_in_alarm();
// The texts of the current display units of temperatures and pressures.
char* Temperature_units_text(char* out, size_t size);
char* Pressure_units_text(char* out, size_t size);
