// The point screens of one group of equipment: the network points lists of relays, on/off
// inputs, sensors and variable outputs (one row per point with address, name, state and value),
// and the "Service" tabs that put those points, a lighting zone or a circuit's defrost into
// manual operation.
#pragma once
#include <cstddef>
#include <cstdint>

#include "web/engine/dynamic_screens.h"

// Dynamic screen types of these builders.
constexpr int32_t DYN_SG_SERVICE = 592;
constexpr int32_t DYN_CIRCUIT_SERVICE = 593;
constexpr int32_t DYN_RACK_SERVICE = 594;
constexpr int32_t DYN_HVAC_SERVICE = 595;
constexpr int32_t DYN_ZONE_SERVICE = 596;
constexpr int32_t DYN_RELAY_SERVICE = 597;
constexpr int32_t DYN_INPUT_SERVICE = 598;
constexpr int32_t DYN_SENSOR_SERVICE = 599;
constexpr int32_t DYN_VO_SERVICE = 600;
constexpr int32_t DYN_RAIL_SERVICE = 601;
constexpr int32_t DYN_RO_POINT_LIST = 603;
constexpr int32_t DYN_OI_POINT_LIST = 604;
constexpr int32_t DYN_SI_POINT_LIST = 605;
constexpr int32_t DYN_VO_POINT_LIST = 606;

// The callbacks of these rows, owned by the point and refrigeration screens and installed at
// start (one row of the install table each); while none is installed the rows have no put and
// the analog values read empty.
struct WEB_POINT_ROW_CALLBACKS {
    ITEM_PUT_FN digi_manual_override;   // relay or input override: 0 auto, 1 manual on, 2 manual off
    ITEM_PUT_FN anlg_override;          // sensor or output override: 0 auto, 1 manual
    ITEM_PUT_FN point_float_field;      // a float of point index2 (the manual value, the offset)
    ITEM_PUT_FN lite_zone_override;     // the selected lighting zone's state
    ITEM_TEXT_FN anlg_value_text;       // value and calibration of the selection's BPIDX point
    ITEM_TEXT_FN anlg_calibration_text;
};
struct WEB_DEFROST_ROW_CALLBACKS {
    ITEM_PUT_FN manual_defrost_state;   // a circuit's manual defrost (index1 group, index2 circuit)
    ITEM_PUT_FN soft_alarm_override;    // the selected case's alarm suspension: On or Off
    ITEM_PUT_FN soft_alarm_duration;    // the selected case's suspension time (minutes)
};
extern WEB_POINT_ROW_CALLBACKS web_point_row_callbacks;
extern WEB_DEFROST_ROW_CALLBACKS web_defrost_row_callbacks;
void Web_set_point_row_callbacks(const WEB_POINT_ROW_CALLBACKS& callbacks);
void Web_set_defrost_row_callbacks(const WEB_DEFROST_ROW_CALLBACKS& callbacks);

// The raw reading of sensor input `point` (1-255) as the points list shows it: "N/A" for an
// unread current or pulse input, else the reading with its letter ("R" resistance, "V" volts).
void Si_raw_input_text(char* out, size_t size, int32_t point);

// The choice of the override list (AUTO_OR_MANUAL: 0 auto, 1 manual on, 2 manual off) that the
// state of a digital point (Digi_point_state: 1 manual on, 2 manual off, 3 off, 4 on) stands
// for: the override mode in force.  A point held off or on by the controller (locked, shut down)
// or by a remote override is in no manual mode of the user's: auto.
int32_t Digi_override_choice(int32_t state);

// Types 603 to 606: the group's relays, on/off inputs, sensors and variable outputs.
int32_t Dyn_ro_point_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                          int32_t extra_b);
int32_t Dyn_oi_point_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                          int32_t extra_b);
int32_t Dyn_si_point_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                          int32_t extra_b);
int32_t Dyn_vo_point_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                          int32_t extra_b);

// The override sections of the "Service" tabs, each starting at row `first` and returning the
// next free row: relays, inputs, sensors (an offset row, or a value row while manual) and
// variable outputs (a value row while manual).
int32_t Relay_override_section(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first);
int32_t Input_override_section(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first);
int32_t Sensor_override_section(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first);
int32_t Vo_override_section(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first);

// Types 592, 594, 595: relays, inputs and sensors; 596: the lighting zone's state first; 593: the
// circuit's manual defrost and alarm suspension first; 597 to 600 one section alone; 601 relays
// then sensors.
int32_t Dyn_override_sections(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                              int32_t extra_b);
int32_t Dyn_zone_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                 int32_t extra_b);
int32_t Dyn_circuit_manual_defrost(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                   int32_t extra_b);
int32_t Dyn_relay_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                  int32_t extra_b);
int32_t Dyn_input_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                  int32_t extra_b);
int32_t Dyn_sensor_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                   int32_t extra_b);
int32_t Dyn_vo_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                               int32_t extra_b);
int32_t Dyn_rail_override_screen(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                 int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW POINT_DYN_ROWS[] = {
    {DYN_SG_SERVICE, DYN_SG_SERVICE, Dyn_override_sections},
    {DYN_CIRCUIT_SERVICE, DYN_CIRCUIT_SERVICE, Dyn_circuit_manual_defrost},
    {DYN_RACK_SERVICE, DYN_RACK_SERVICE, Dyn_override_sections},
    {DYN_HVAC_SERVICE, DYN_HVAC_SERVICE, Dyn_override_sections},
    {DYN_ZONE_SERVICE, DYN_ZONE_SERVICE, Dyn_zone_override_screen},
    {DYN_RELAY_SERVICE, DYN_RELAY_SERVICE, Dyn_relay_override_screen},
    {DYN_INPUT_SERVICE, DYN_INPUT_SERVICE, Dyn_input_override_screen},
    {DYN_SENSOR_SERVICE, DYN_SENSOR_SERVICE, Dyn_sensor_override_screen},
    {DYN_VO_SERVICE, DYN_VO_SERVICE, Dyn_vo_override_screen},
    {DYN_RAIL_SERVICE, DYN_RAIL_SERVICE, Dyn_rail_override_screen},
    {DYN_RO_POINT_LIST, DYN_RO_POINT_LIST, Dyn_ro_point_list},
    {DYN_OI_POINT_LIST, DYN_OI_POINT_LIST, Dyn_oi_point_list},
    {DYN_SI_POINT_LIST, DYN_SI_POINT_LIST, Dyn_si_point_list},
    {DYN_VO_POINT_LIST, DYN_VO_POINT_LIST, Dyn_vo_point_list},
};
