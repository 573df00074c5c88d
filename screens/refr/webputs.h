// Put callbacks of the web rows of racks, suction groups, condensers and circuits that need more
// than the default put: a check before the store, a changed index, or a second parameter that
// follows.  Each keeps the put contract of web/engine/item_callbacks.h: a refused value stores nothing and
// leaves item_put_status at 6 (the put answers "Failed").
#pragma once
#include "web/engine/page.h"

int32_t Put_rack_count(FIELD_CTX* f);
int32_t Put_circuit_count(FIELD_CTX* f);
int32_t Put_unloader_pct(FIELD_CTX* f);
// Rows of one rack (index2 carries the rack's own number, never its count among the existing
// racks): a setting of the whole rack, or of the group at position width of the rack.  A rack
// that no longer exists, or an empty position, is refused and nothing is stored.
int32_t Put_rack_row(FIELD_CTX* f);
// A rack's id (one letter or digit): an empty id takes the rack's default, the id a new rack gets
// (its letter by place, or its digit where the racks are named by digits); an id another rack has
// is refused with the reason.
int32_t Put_rack_id_row(FIELD_CTX* f);
int32_t Put_sctn_grp_row(FIELD_CTX* f);
int32_t Put_fan_monitoring_row(FIELD_CTX* f);
int32_t Put_cond_target_mode(FIELD_CTX* f);
int32_t Put_leak_monitor(FIELD_CTX* f);
int32_t Put_leak_zone(FIELD_CTX* f);
int32_t Put_leak_cutin_cutout(FIELD_CTX* f);
// A condenser fan's cut-in or cut-out: the pressure set point while the condenser is controlled
// by a pressure sensor, else the drop-leg temperature set point.
int32_t Put_fan_cutin_sp(FIELD_CTX* f);
int32_t Put_fan_cutout_sp(FIELD_CTX* f);

// Get callbacks of circuit rows whose shown text is not the plain value: the controlling and
// defrost-terminating sensors by name, the leak detector, the target and range in use (the
// alternate ones while dual temperature is on), the door position in percent and the leak level
// in ppm.  A sensor or detector number outside the circuit's or the detectors' table gives an
// empty name.
void Get_ctrl_sensor_text(FIELD_CTX* f);
void Get_defrost_term_text(FIELD_CTX* f);
void Get_leak_monitor_text(FIELD_CTX* f);
void Get_target_temp(FIELD_CTX* f);
void Get_temp_range(FIELD_CTX* f);
void Get_door_pct(FIELD_CTX* f);
void Get_leak_ppm(FIELD_CTX* f);

// Clears a compressor's oil lockout, only while its output is locked (status 3).
int32_t Reset_oil_lockout(FIELD_CTX* f);
// Manual defrost of a circuit: 1 starts (refused when it would run more concurrent electric
// defrosts on the rack than the group allows), 2 stops (only while in defrost).
int32_t Put_defrost_auto_schedule(FIELD_CTX* f);
// On (index2 1) or off (2) of a generic pack node; 100 and "Error" when it cannot be sent.
int32_t Gn_pack_cmd_btn(FIELD_CTX* f);
// On (1) or off (2) of a generic case node's main switch (rfgn_addr at the selection), with its
// audit entry; 100 and "Error" when it cannot be sent.
int32_t Gn_case_cmd_btn(FIELD_CTX* f);
// The sorted case list of the selection's suction group.
void Refresh_mlc_list(DIMS_VECTOR* selection);
// Buttons of a generic case controller (rfgn_addr at the selection): on (1), off (2) and, where
// it has one, automatic (3); each writes the command's audit entry.
int32_t Gn_case_injection_btn(FIELD_CTX* f);
int32_t Gn_case_night_setback_btn(FIELD_CTX* f);
int32_t Gn_case_lights_btn(FIELD_CTX* f);
int32_t Gn_case_defrost_btn(FIELD_CTX* f);
int32_t Gn_case_clean_btn(FIELD_CTX* f);
// A case's soft alarm override (3 on, 2 off) and a circuit's manual defrost length.
int32_t Put_soft_alarm_override(FIELD_CTX* f);
int32_t Put_manual_defr_interval(FIELD_CTX* f);
// A circuit's manual defrost (index1 group, index2 circuit): 0 auto, 1 start (within the
// group's defrost schedule limit), 2 stop (only while it defrosts); the selected case's alarm
// suspension time, 0 to 255 minutes.
int32_t Put_manual_defrost_state(FIELD_CTX* f);
int32_t Put_soft_alarm_duration(FIELD_CTX* f);

// Rows of racks, suction groups, compressors and condensers.  The rack overview's rows stand
// for rack index2 (its own number; nothing is shown when it does not exist) or the group that
// rack lists at position width (nothing is shown for an empty position); the others take their
// rack, group and compressor from the selection.
void Get_rack_row_value(FIELD_CTX* f);
void Get_sg_row_value(FIELD_CTX* f);
void Get_sg_circuit_count(FIELD_CTX* f);
void Get_unloader_pct(FIELD_CTX* f);
void Label_float_on_point(FIELD_CTX* f);
// With fewer than two compressors the rows are not numbered; else the row's "X" is its number.
void Label_compressor_row(FIELD_CTX* f);
// Target mode: 1 shows 1, 3 shows 2; the older code 2 shows 2 and is stored as 3.
void Get_cond_target_mode(FIELD_CTX* f);
void Get_compressor_status_row(FIELD_CTX* f);
void Get_sg_algo_status(FIELD_CTX* f);
void Get_sg_capacity(FIELD_CTX* f);
// A compressor's capacity, in the store's capacity unit.
void Get_compressor_capacity(FIELD_CTX* f);
// The condenser's control status by its text; none while the control has set none (code 0).
void Get_cond_algo_status(FIELD_CTX* f);
// The circuit's control temperature: while none of its case sensors is valid the control keeps
// a mark there, not a temperature, and the row shows no value.
void Get_circuit_control_value(FIELD_CTX* f);
// Saturation temperatures of the target and of the suction (the monitored suction temperature
// when the group has one with a value), in the temperature unit shown.
void Get_sg_target_temp(FIELD_CTX* f);
// The temperature target of a condenser controlled on a temperature (its saturated or averaged
// condensing temperature, or a water-cooled condenser's temperature sensor), in the unit shown.
void Get_cond_temp_target(FIELD_CTX* f);
void Get_sg_actual_temp(FIELD_CTX* f);
// Oil pressure: the analog value with its unit, or the oil switch's FAIL / OK.
void Get_oil_pressure_text(FIELD_CTX* f);
// Off, On or the name of the split in use, by the split method and its valves.
void Get_cond_split_state(FIELD_CTX* f);
// The discharge side of a two-stage rack: the low-side group shows the high-side group's suction.
void Get_discharge_pressure(FIELD_CTX* f);
void Get_defrost_sched_max(FIELD_CTX* f);
void Get_offline_delay(FIELD_CTX* f);
void Get_compressor_output_name(FIELD_CTX* f);
void Get_rail_relay_name(FIELD_CTX* f);
// Rail rows: the heat relay's name (first row only) in 20 columns, then the set point's phrase.
void Label_rail_dewpoint_on(FIELD_CTX* f);
void Label_rail_dewpoint_off(FIELD_CTX* f);
void Label_rail_duty_on(FIELD_CTX* f);
void Label_rail_duty_off(FIELD_CTX* f);
// Condenser fans: the drop-leg temperature set points unless discharge pressure controls them.
void Get_fan_cutin_value(FIELD_CTX* f);
void Get_fan_cutout_value(FIELD_CTX* f);
void Label_fan_stage_limit(FIELD_CTX* f);
// Condenser averaging sensors: the point's name, and its value (a pressure also as its
// saturation temperature, or marked excluded).
void Label_avg_cond_sensor(FIELD_CTX* f);
void Get_avg_cond_sensor_value(FIELD_CTX* f);
void Get_desuperheat_temp(FIELD_CTX* f);
// The condenser target in force: the temperature target for temperature control, plus the hot
// gas or heat reclaim offset while that applies.
void Get_cond_target(FIELD_CTX* f);
