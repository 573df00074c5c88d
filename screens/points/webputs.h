// Callbacks of the web rows of the point pages: the alarm settings of a point, which the rows
// read and write through the shared alarm configuration list (built for the page's point when
// its tab opens), and the choices of a relay output's control input.  The puts keep the
// contract of web/engine/item_callbacks.h: a refused value stores nothing and leaves item_put_status at 6.
#pragma once
#include "web/engine/page.h"

// Tab set-up of the relay settings: the alarm list of the selected relay output's point.
void Setup_relay_alarm_list(DIMS_VECTOR* selection);
// "Alarm N" (index2 = N) is shown while N is within the point's alarm count; its settings
// while that alarm is also enabled.
uint8_t Cond_point_alarm_shown(FIELD_CTX* f);
uint8_t Cond_point_alarm_on(FIELD_CTX* f);
void Get_list_cfg_field(FIELD_CTX* f);
int32_t Put_list_cfg_field(FIELD_CTX* f);
int32_t Put_list_level(FIELD_CTX* f);
void Build_ro_control_input_options(FIELD_CTX* f, OPTION_LIST* list);
// A variable output's input limits ("Output 0 % at", "Output 100 % at"): values of its control
// input, shown and taken in that input's unit (converted to bar or degrees C as its value is).
void Get_vo_input_limit(FIELD_CTX* f);
int32_t Put_vo_input_limit(FIELD_CTX* f);

// The choices of a miscellaneous output's control-point rows: entry 0 none, the points of the
// row's kind by name except the output's own point, then the calculated points of that kind as
// -1 to -96, except those computed from the output's point.  Returns the count (at most size).
int32_t Build_point_list(const FIELD_CTX* f, int16_t* list, int32_t size);
// Writes entry ival of that list; an entry outside it is refused.
int32_t Put_misc_control_point(FIELD_CTX* f);
// Hand overrides of I/O points: 0 automatic, else manual (digital: 1 on, other choices off).
int32_t Put_digi_override_point(FIELD_CTX* f);
int32_t Put_digi_manual_override(FIELD_CTX* f);
int32_t Put_anlg_override_point(FIELD_CTX* f);
// A lighting zone's override: choice 1 manual on (2), 3 locked (9), other non-zero manual off
// (3); 0 turns the manual states back to automatic and leaves any other state.
int32_t Put_lite_zone_override(FIELD_CTX* f);
// Calculated points (CALPT of the selection): token index1 (1-7) of formula line index2; the
// line's first byte back to the insert code; the units of point ival made digital when unset;
// units and style rows (index2: position in the point list).  A value the token's class does
// not allow, a constant beyond the 16-bit operand or a time with minutes above 59 is refused.
int32_t Put_calc_formula_token(FIELD_CTX* f);
int32_t Put_calc_formula_clear(FIELD_CTX* f);
int32_t Init_calc_formula_units(FIELD_CTX* f);
int32_t Put_calc_units_or_style(FIELD_CTX* f);
// list_mmi_bp := the count, then the calculated points in use.
void Refresh_calc_point_list(DIMS_VECTOR* selection);
// The low and high limits of a variable output (index1: its control-point parameter), taken in
// display units by the control point's kind; refused (6) while the output has no control point.
int32_t Put_misc_limit(FIELD_CTX* f);
// Overrides and values of I/O points: the point assigned to parameter index1 instance index2,
// point index2, or BPIDX of the selection; floats in display units.
int32_t Put_digi_override_row(FIELD_CTX* f);
int32_t Put_anlg_override(FIELD_CTX* f);
int32_t Put_anlg_value_point(FIELD_CTX* f);
int32_t Put_anlg_offset_point(FIELD_CTX* f);
int32_t Put_point_float_field(FIELD_CTX* f);
int32_t Put_point_field_by_kind(FIELD_CTX* f);
int32_t Put_point_field_by_index(FIELD_CTX* f);
// An analog output's failsafe (point: the first list_bpindex): the predefined value (x 10) only
// while its type is "Predefined value".
int32_t Put_ao_failsafe(FIELD_CTX* f);
// The formula editor of calculated point CALPT: which io_type_table codes may be chosen
// (list_enable 1-249 for codes 0-248: by the unit settings, broadcasting, the operands in use and
// the point's own lines), then the point's value computed again.
void Refresh_calc_token_table(DIMS_VECTOR* selection);
// The choices of a formula token (index1 the token, index2 the line), of the units or style of a
// point (index2: its position in the point list, 0 the selection's point) and, for any other
// parameter, the free calculated points: the values the puts above take, with their texts.
void Build_calc_field_options(FIELD_CTX* f, OPTION_LIST* list);
// A float row of the dynamic point screens: the unit type of the row (parameter index1 at the
// row's element) says whether the value is tenths (6) or a pressure (1, 2) or temperature (3, 4)
// in display units; a value the float cannot hold stores nothing.
int32_t Put_converted_float(FIELD_CTX* f);

// Rows that choose a point or a sensor: the stored choice by name, and its choices in the same
// order (the row's ival becomes the choice's position).  Point rows: "Not configured" first, then
// the candidates of the row's parameter (index1).  Sensor rows: minimum, maximum, average, then
// the sensors by name; a position past the sensors there are (or past the sensor table) shows
// "?????", and no more sensors are offered than the table holds.
void Get_point_select_text(FIELD_CTX* f);
void Get_digital_input_text(FIELD_CTX* f);
void Build_point_select_options(FIELD_CTX* f, OPTION_LIST* list);
void Get_sensor_select_text(FIELD_CTX* f);
void Get_lite_sensor_text(FIELD_CTX* f);
void Build_sensor_select_options(FIELD_CTX* f, OPTION_LIST* list);
// A miscellaneous output's control point, as a position in Build_point_list ("err" when absent);
// without an output selected the row shows nothing.
void Get_control_point_text(FIELD_CTX* f);
// A relay output's control input by the same name, its value the stored point: the value of its
// choice among Build_ro_control_input_options, which offers the points themselves.
void Get_ro_control_input_text(FIELD_CTX* f);
void Build_control_point_options(FIELD_CTX* f, OPTION_LIST* list);
// Unit codes 0-24 without 15-19 and without the pressure and temperature units not in use.
void Build_unit_options(FIELD_CTX* f, OPTION_LIST* list);
// Manual states of digital points: 1 manual on, 2 manual off, 3 off, 4 on (remote overrides
// named); of analog points 1 while overridden.
void Get_digi_ovr_state_at(FIELD_CTX* f);
void Get_digi_ovr_state(FIELD_CTX* f);
void Get_digi_ovr_state_vec(FIELD_CTX* f);
void Get_anlg_ovr_state(FIELD_CTX* f);
// The override row of a relay's or on/off input's own page: the mode in force as the row's
// choice of AUTO_OR_MANUAL (0 auto, 1 manual on, 2 manual off) and the point's state as its text
// ("Auto-Off", "Off (Locked)"), as the Service tabs show it; a point a user may not put in
// manual (shut down, held by a remote override) is not editable.
void Get_digi_override_mode(FIELD_CTX* f);
// A point's value type (digi_value_type) read as the row names its point; a point that is not
// there or not set up (type 0) has no type among the row's choices and shows nothing.
void Get_point_value_type(FIELD_CTX* f);
// The page's analog point's value and calibration with their unit (ppm in whole units).
void Get_anlg_value_text(FIELD_CTX* f);
void Get_anlg_calibration_text(FIELD_CTX* f);
// Parameter pnum of the page's point or of point-list entry index2 (nothing past list_count).
void Get_page_point_value(FIELD_CTX* f);
void Get_list_point_value(FIELD_CTX* f);
void Get_point_alarm_count(FIELD_CTX* f);
void Get_list_point_alarm_count(FIELD_CTX* f);
void Get_ao_failsafe_value(FIELD_CTX* f);
void Get_digi_runtime_today(FIELD_CTX* f);
void Get_digi_runtime_yesterday(FIELD_CTX* f);
void Get_digi_total_hours(FIELD_CTX* f);
void Get_digi_cycles_today(FIELD_CTX* f);
void Get_digi_cycles_yesterday(FIELD_CTX* f);
void Get_digi_last_on(FIELD_CTX* f);
void Get_digi_last_off(FIELD_CTX* f);
// Analog outputs: the voltages of 0 % and 100 % (type 92 inverted 10-0 V, 93 0-5 V, else
// 0-10 V), the limits in the control point's unit, the override output with its voltage.
void Label_ao_limit_voltage(FIELD_CTX* f);
void Get_control_point_unit(FIELD_CTX* f);
void Get_ao_limit_value(FIELD_CTX* f);
void Get_ao_override_output(FIELD_CTX* f);
// A float of the dynamic point screens read in the unit of its row (index1): tenths for ppm,
// display units for pressures and temperatures.
void Get_converted_float(FIELD_CTX* f);
// The network page: configured and scanned boards by type, and the scan status.
void Get_board_count_heading(FIELD_CTX* f);
void Get_board_counts(FIELD_CTX* f);
// A board count row (index2 the board type): the kind of board it counts ("Relays").
void Label_board_type_row(FIELD_CTX* f);
void Label_io_scan_status(FIELD_CTX* f);
void Get_io_scan_status(FIELD_CTX* f);
// Calculated points: the units and style of a point (index2: its position in the point list, 0
// the selection's point), and the cells of the formula editor (index1 the column, index2 the
// line; column 8 the line's value and state, line 14 the result's legend).
void Get_calc_units_or_style(FIELD_CTX* f);
void Get_calc_input_value(FIELD_CTX* f);
// The same rows with the point as a plain index (index1) or held by point parameter index1 of
// the selection's element; and the free node, board and calculated-point counts (index2 1
// boards, 3 calculated points, else nodes).
void Get_page_point_value_plain(FIELD_CTX* f);
void Get_anlg_ovr_state_vec(FIELD_CTX* f);
void Get_anlg_value_text_vec(FIELD_CTX* f);
void Get_anlg_calibration_text_vec(FIELD_CTX* f);
void Get_free_node_count(FIELD_CTX* f);
// A demand-limit switch input (the point the row's parameter holds) in the manual states above;
// legacy boards report their remote override in their own status.
void Get_dlim_switch_state(FIELD_CTX* f);
