// Get members of the averaged condenser sensors, meter values, analog point units, values and
// manual states, dimmer limits, lighting timers, Carrier unit readings, the water-cooled
// condenser's pump changes, the display kind, the MAC and an editable IP address and the generic
// node of an evaporator; with the formatters that turn a generic node's parameter into the text
// of a grid cell, which the device grids share.
#pragma once
#include <cstddef>
#include <cstdint>

void Condenser_avg_sensor_name();
void Condenser_avg_sensor_val();
void Condenser_avg_sensor_excluded();
void Get_WNP_power_factor();
void Get_Meter_value_D1000();
void Compressor_cap_info();
void Get_dimmer_limit();
void Get_auto_defrost_sched_error();
void Get_analog_units();
void Get_analog_val();
void Get_analog_man();
void Get_lighting_timeout();
void Get_software_alarm_suspension();
void Get_anlg_step_parms();
void Get_anlg_AO_predef_parms();
void Get_carrier_status();
void Get_sat_evap_2_speed_target();
void Get_WCC_pump_status();
void Get_display_status();
void Get_mac_address();
void Get_mac_address_char();
void Get_editable_ip_address();
void Get_evap();

// The text of device parameter index + 1 (index 0-299) of the generic node at position node
// (1-120): "error" without a node or device slot, "Offline" for a node that does not answer
// ("Online" for the two specially treated models), the drive state of the special drive's status
// columns, the raw low byte ("%-3d") of a parameter without drop list, else its drop-list text
// (" erx" for a value not in the list, " no list" for an empty text).  out: size bytes, always
// terminated.  Returns out.
char* Format_gn_param_value(char* out, size_t size, int32_t node, int32_t index);
// The text of grid column `column` of the node's grid row (index: the row's parameter index for
// the columns taken from the grid-column table): "  ?" when the node, the index or the slot's
// grid is missing, empty without a device slot; otherwise the value text of the column's
// parameter with all its leading blanks but one removed.  The value is formatted through the
// field value area, which it leaves changed.  Returns out.
char* Format_gn_grid_cell(char* out, size_t size, int32_t node, int32_t column, int32_t index);
// The device slot (1-10, 0 none) of the generic node of the current screen's object: the pack on
// the pack screens, the drive on the drive screens, else the case at cur_dim.
int32_t Current_gn_device_slot();
// Appends device parameter q (1-300) of node position n (1-120) to a node request when the node's
// value is older than 10 seconds: as two bytes, high byte first, at byte 2 + 2 x *count of the
// payload (size bytes; nothing when it does not fit), and counts it in *count.
void Gn_queue_stale_param(uint8_t* payload, size_t size, int32_t node, uint8_t* count, int32_t q);
// Seconds after which a generic node's value counts as stale on the grids.
constexpr int32_t GN_STALE_SECONDS = 10;

// The pump-change flag (start value 0).
void Get_gn_values_reset();
