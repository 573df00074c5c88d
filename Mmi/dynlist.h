// The list callbacks of dynamic-list fields (the protocol stands in listedit.h) and the edit
// callback of IP-address fields.  Set functions install a callback in `dynlist_cb`; the
// dynamic-list entry drives it.  The calculated-point lists stand in calfill.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/screenrec.h"

// Dynamic-list commands.
constexpr int32_t DYN_BUILD_DIALOG = -1;
constexpr int32_t DYN_BUILD = -2;
constexpr int32_t DYN_LINES = -3;

// A sub-list of the field's list table: the values of `sublist_val`.
void Sublist_fill(int32_t command);
// Entry 0 "Not configured", then the I/O points the field's first index names.
void Dynlist_bp_fill(int32_t command);
// The discharge and suction temperature sensors of the selected suction group.
void Dynlist_despht_fill(int32_t command);
// The drop list of a generic node's device parameter on the field's row.
void Dynlist_generic_plist_fill(int32_t command);
// The device parameters of the selected device slot (and of the module input a point is wired to).
void Dynlist_generic_bdpt_fill(int32_t command);
void Dynlist_monitor_bdpt_fill(int32_t command);
// The devices of the device list, with their description as the help line.
void Dynlist_generic_device_fill(int32_t command);
// The file names the last directory request of this connection found.
void Dynlist_dir_result_fill(int32_t command);
// The generic nodes whose device has evaporators.
void Dynlist_evaps_fill(int32_t command);
// The screens the MMI may start on: seven fixed ones and the suction groups of the racks.
void Dynlist_start_screen_fill(int32_t command);
// A control method's fixed choices followed by its sensors.
void Dynlist_sensor_fill(int32_t command);
// The humidity and dewpoint sensors of a generic HVAC unit.
void Dynlist_humidity_fill(int32_t command);
// The relays of the lighting zones of a panel.
void Dynlist_lite_fill(int32_t command);
// The selection dialog's default list, and the circuits of the selected suction group.
void Dynlist_select_fill(int32_t command);
void Dynlist_circuit_fill(int32_t command);

// The edit callback of IP-address fields: a negative direction spreads the dotted text over the
// template "   .   .   .   ", a positive one compacts it back (blank-padded to 15 characters).
void Ip_address_edit_cb(int32_t direction);

// The texts of the selection pop-up (its title and the chosen entry).
constexpr int32_t SELPOP_TEXT_SIZE = 41;
extern char selpop_title[SELPOP_TEXT_SIZE];
extern char selpop_choice[SELPOP_TEXT_SIZE];

// The circuit's evaporator or fixture name into the field value text: on the monitoring screen
// the monitoring point's name, on the evaporator overview the node's name (or "Device Pg-cc"),
// elsewhere the fixture name ("Meat Box 1A3", the group letter in the value).
void Format_evaporator_name(int32_t sg, int32_t ct);
// The fixture name of circuit (sg, ct) of rack `rack`: the fixture list's text (or the user's name
// for "User Def."; "Subcooler" for a subcooler), the rack id, the group letter and the circuit
// (the subcooler's number): "Meat Box 1A3".  *value receives the group's letter value.  Returns
// out (size bytes, always terminated).
char* Fixture_name(char* out, size_t size, int32_t rack, int32_t sg, int32_t ct, int32_t* value);

void Dynlist_reset();
