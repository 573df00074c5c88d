// The object texts: the names, values, set points, units, states and alarm flags of every plant
// object, as the web pages, the list replies, the history names and the system report show them.
// One family of builders: each writes its text into the caller's buffer (out, size bytes, always
// terminated, never cut inside a character) and returns it, unless it says otherwise.
//
// Objects are numbered from 1.  A number outside its range writes a fixed text: "rk err" (rack or
// condenser 1-5), "sg err" (suction group 1-5, drive 1-3, circuit 1-40, case 1-15), "ah err"
// (HVAC unit 1-45), "OCTL err" (a generic node outside 1-120), "not cfg" (an object run by a node
// whose device description is missing or of another kind), "err" (a control type the text does
// not cover).  Texts are in the MMI's current language (the web request sets it).
//
// An object run by a generic field node (rfgn_pack, rfgn_drive, rfgn_addr, hvgn_addr, emgn_addr
// not 0) takes its texts from the node's device parameters; otherwise from the native
// parameters and points.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/parmdef.h"

struct BDPT_REC;

// ---- Shared formatting ----------------------------------------------------------------------

// Removes trailing '0's after a decimal point, keeping the first digit after it (12.50 -> 12.5,
// 12.00 -> 12.0, 12 unchanged); source is changed in place and copied to out.
char* Trim_trailing_zeros(char* out, size_t size, char* source);
// The texts of the current display units of temperatures and pressures.
char* Temperature_units_text(char* out, size_t size);
char* Pressure_units_text(char* out, size_t size);
// The units of device parameter index parm (0-299) of slot 0-9: empty for an on/off ('B')
// parameter, pressure and temperature classes in the current display units.  Empty outside.
char* Dev_parm_units_text(char* out, size_t size, int32_t slot, int32_t parm);

// Value selectors of Gn_parm_value_text: the node's value, the device's minimum, maximum, default.
constexpr int32_t GN_VALUE_CURRENT = 0, GN_VALUE_MIN = 1, GN_VALUE_MAX = 2, GN_VALUE_DEFAULT = 3;
// What Gn_parm_value_text gives beside its text.
struct GN_PARM_VALUE {
    int32_t kind;         // 4 on/off list, 5 drop list, 6 integer, 7 scaled float
    int32_t raw;          // the value (display integer, drop-list index, raw 'F' value)
    float fval;           // the converted value of an 'F' parameter, else 0
    int32_t field_kind;   // 0x100, or 0x201-0x204 by the decimals of an 'F' value
};
// The text of device parameter index parm (0-299) of slot 0-9 for the node at position 1-120:
// its current value (a read of it queued when queue is set), minimum, maximum or default, by the
// parameter's type letter.  False with "Err" for a node, slot or parameter outside (a parameter
// at or past the device's parameter count included), "Data Type Error" for an unknown letter.
bool Gn_parm_value_text(char* out, size_t size, int32_t node, int32_t slot, int32_t parm, int32_t selector,
                        GN_PARM_VALUE* value, bool queue);
// The value of the point that point-reference parameter pnum holds at index (0 counts as 1):
// "45.2psi", "On", "Off (Man)", a ppm value in whole units; empty for no point.
char* Point_ref_value_text(char* out, size_t size, int32_t pnum, int32_t index);
// The communication status byte of the node or module behind point `point` of point kind `kind`
// (0 offline, also for a point that decodes to no node): one rule with Ref_comm_status.
int32_t Ref_node_comm_status(BDPT_KIND kind, int32_t point);
// The remaining delay of relay output 1-64 (0 counts as 1): " 3 minutes", " 1 second"; empty
// outside, in override, or without time left.
char* Relay_delay_text(char* out, size_t size, int32_t relay);

// ---- Refrigeration --------------------------------------------------------------------------

// A rack's name as the LCD heads its screens: "Rack" and the rack's letter.
char* Rack_name_text(char* out, size_t size, int32_t rk);
char* Condenser_name_text(char* out, size_t size, int32_t rk);
char* Condenser_value_text(char* out, size_t size, int32_t rk);
char* Condenser_status_text(char* out, size_t size, int32_t rk);
// The active set point: the target with the hot-gas or heat-reclaim offset added in stored units,
// then converted to the display units once.
char* Condenser_setpoint_text(char* out, size_t size, int32_t rk);
int32_t Condenser_in_alarm(int32_t rk);
char* Condenser_alarm_text(char* out, size_t size, int32_t rk);

// The group's name, the same in every reply: the pack node's description, a single-controller
// rack's oil-type text (or "Controllers"), else the group's own name as the LCD shows it (its
// edited name, the rack's letter and the group's letter: "Suction AB").
char* Suction_group_name_text(char* out, size_t size, int32_t sg);
// The units of the value and set point; with default_parm the pack's suction-pressure parameter
// rather than the node's first overview choice.
char* Suction_group_units_text(char* out, size_t size, int32_t sg, bool default_parm = false);
char* Suction_group_value_text(char* out, size_t size, int32_t sg);
char* Suction_group_setpoint_text(char* out, size_t size, int32_t sg);
char* Suction_group_status_text(char* out, size_t size, int32_t sg);
// An active alarm on the group's compressor outputs, suction pressure, oil pressures or oil resets
// (a pack node: on the node).
int32_t Suction_group_in_alarm(int32_t sg);
char* Suction_group_alarm_text(char* out, size_t size, int32_t sg);
// The group's name for the set-up forms and device lists: the edited name, a blank, the rack's
// letter (Rack_name_letter) and the group's letter; the name is shortened so that both letters
// fit in size.
char* Suction_group_label_text(char* out, size_t size, int32_t rk, int32_t sg);
char* Compressor_name_text(char* out, size_t size, int32_t sg, int32_t cp);
int32_t Compressor_state_code(int32_t sg, int32_t cp);

char* Gn_drive_name_text(char* out, size_t size, int32_t sg, int32_t drive);
int32_t Gn_drive_in_alarm(int32_t sg, int32_t drive);
char* Gn_drive_alarm_text(char* out, size_t size, int32_t sg, int32_t drive);
char* Gn_drive_value_text(char* out, size_t size, int32_t sg, int32_t drive);
char* Gn_drive_units_text(char* out, size_t size, int32_t sg, int32_t drive, bool default_parm = false);
char* Gn_drive_status_text(char* out, size_t size, int32_t sg, int32_t drive);
char* Gn_drive_setpoint_text(char* out, size_t size, int32_t sg, int32_t drive);

// Circuit (sg, ct), case ca (0 counts as 1); rk is not used.  first_case names a generic
// circuit by the node of its first case.
char* Circuit_name_text(char* out, size_t size, int32_t rk, int32_t sg, int32_t ct, int32_t ca, int32_t first_case);
// The circuit's name, the same in every reply that names the circuit: a generic circuit's name
// of case ca (Circuit_name_text), else the circuit's own name as the LCD heads its screens with
// it ("Meat Box AB12": the fixture, the rack's and the group's letters, the number).
char* Circuit_object_name(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca);
char* Circuit_status_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca);
char* Circuit_units_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca, bool default_parm = false);
char* Circuit_temp_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca);
char* Circuit_target_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca);
int32_t Circuit_in_alarm(int32_t sg, int32_t ct, int32_t ca);
char* Circuit_alarm_text(char* out, size_t size, int32_t sg, int32_t ct, int32_t ca);
// 1 while the circuit (rec null: native, by its control state) or the case a generic node's item
// kind 21-28 names is defrosting.  sg0, ct0, ca0 count from 0.
int32_t Circuit_in_defrost(const BDPT_REC* rec, int32_t item, int32_t sg0, int32_t ct0, int32_t ca0);

// ---- HVAC, lighting, meters, rail heat, points, leak detectors --------------------------------

// 1 when unit u (1-45) has an active alarm: an air handler (method 0) on its first zone sensor,
// its fan output or its first supply-air sensor; a generic node's unit (method 7) on its node.
// Units of other methods and numbers outside 1-45 count as in alarm.
int32_t Hvac_unit_in_alarm(int32_t u);
char* Hvac_unit_name_text(char* out, size_t size, int32_t ah);
char* Hvac_unit_status_text(char* out, size_t size, int32_t ah);
char* Hvac_unit_alarm_text(char* out, size_t size, int32_t ah);
// The active set point; remembers per unit whether it last saw cooling or heating.
char* Hvac_unit_target_text(char* out, size_t size, int32_t ah);
char* Hvac_unit_value_text(char* out, size_t size, int32_t ah);

// The parts of a line text: the line (size bytes), and the name and value (part_size bytes each;
// either may be null).
struct LINE_PARTS {
    char* name;
    char* value;
    size_t part_size;
};
// Lighting lines by kind: 1 a zone relay (n, its point), 3 the zone's dimmer, 7 a breaker of a
// lighting panel n (breaker in point), 14 of a contactor panel, 255 the zone itself.
constexpr int32_t LITE_LINE_RELAY = 1, LITE_LINE_DIMMER = 3, LITE_LINE_PANEL_BREAKER = 7,
                  LITE_LINE_CONTACTOR_BREAKER = 14, LITE_LINE_ZONE = 255;
char* Lighting_line_text(char* line, size_t size, int32_t kind, int32_t zone, int32_t n, int32_t point, bool online,
                         const LINE_PARTS& parts);
int32_t Zone_in_alarm(int32_t zone);
char* Zone_alarm_text(char* out, size_t size, int32_t zone);
// Energy meter 1-80; 1 while its inputs are online, else 0 and the OffLn prefix.
int32_t Meter_line_text(char* line, size_t size, int32_t meter, const LINE_PARTS& parts);
int32_t Meter_in_alarm(int32_t meter);
char* Meter_alarm_text(char* out, size_t size, int32_t meter);

char* Rail_heat_relay_name(char* out, size_t size, int32_t n);
char* Rail_heat_relay_state_text(char* out, size_t size, int32_t n);
int32_t Rail_heat_relay_value_text(char* out, size_t size, int32_t n);
int32_t Rail_heat_line_text(char* line, size_t size, int32_t n, const LINE_PARTS& parts);
char* Rail_dewpoint_text(char* out, size_t size, char* units, size_t units_size);
int32_t Rail_dewpoint_value_text(char* out, size_t size, char* units = nullptr, size_t units_size = 0);
int32_t Rail_heat_in_alarm();
char* Rail_heat_alarm_text(char* out, size_t size);
int32_t Rail_dewpoint_line_text(char* line, size_t size, const LINE_PARTS& parts);

char* Relay_output_name(char* out, size_t size, int32_t n);
char* Relay_output_state_text(char* out, size_t size, int32_t n);
int32_t Relay_output_value_text(char* out, size_t size, int32_t n);
int32_t Relay_output_line_text(char* line, size_t size, int32_t n, const LINE_PARTS& parts);
char* Onoff_input_name(char* out, size_t size, int32_t n);
char* Onoff_input_state_text(char* out, size_t size, int32_t n);
int32_t Onoff_input_value_text(char* out, size_t size, int32_t n);
int32_t Onoff_input_line_text(char* line, size_t size, int32_t n, const LINE_PARTS& parts);
char* Sensor_input_name(char* out, size_t size, int32_t n);
char* Sensor_input_reading_text(char* out, size_t size, int32_t n, char* units = nullptr, size_t units_size = 0);
char* Sensor_input_value_text(char* out, size_t size, int32_t n);
int32_t Sensor_input_display_text(char* out, size_t size, int32_t n, char* units = nullptr, size_t units_size = 0);
int32_t Sensor_input_line_text(char* line, size_t size, int32_t n, const LINE_PARTS& parts);
char* Var_output_name(char* out, size_t size, int32_t n);
char* Var_output_reading_text(char* out, size_t size, int32_t n);
int32_t Var_output_display_text(char* out, size_t size, int32_t n);
int32_t Var_output_line_text(char* line, size_t size, int32_t n, const LINE_PARTS& parts);
// An alarm on the point that point parameter pnum holds for n (1-64); 1 outside.
int32_t Point_parm_in_alarm(int32_t n, int32_t pnum);
char* Point_parm_alarm_text(char* out, size_t size, int32_t n, int32_t pnum);

// Leak detector `leak`, zone 0 the detector itself, else one of its zones.
char* Leak_name_text(char* out, size_t size, int32_t leak, int32_t zone);
char* Leak_reading_text(char* out, size_t size, int32_t leak, int32_t zone);
int32_t Leak_display_text(char* out, size_t size, int32_t leak, int32_t zone);
int32_t Leak_line_text(char* line, size_t size, int32_t leak, int32_t zone, const LINE_PARTS& parts);
int32_t Leak_in_alarm(int32_t leak, int32_t zone);
char* Leak_alarm_text(char* out, size_t size, int32_t leak, int32_t zone);

// The remembered HVAC modes back to none (start).
void Object_texts_reset();
