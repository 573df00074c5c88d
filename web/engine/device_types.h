// The device-type rows of racks, circuits, HVAC units, energy meters and drives: the choices
// (the family's fixed kinds, then the loaded device types that fit the family) and the text of
// the kind in use, and the device list's names.
#pragma once
#include <cstddef>
#include <cstdint>

#include "web/engine/page.h"

// Family codes of a device-type row (its pnum).
constexpr uint16_t DEVFAM_CIRCUIT = 0;
constexpr uint16_t DEVFAM_RACK = 1;
constexpr uint16_t DEVFAM_HVAC = 2;
constexpr uint16_t DEVFAM_METER = 3;
constexpr uint16_t DEVFAM_DRIVE = 4;
constexpr int32_t DEVFAM_COUNT = 5;

// Entry k (0-based) of the device list: "name info" into out; "" outside the list.
void Format_gn_device_name(char* out, size_t size, int32_t k);
// Entry k was found by the last network scan.
bool Gn_device_is_listed(int32_t k);
// The text of the device type loaded in slot 1-10: its name, a blank and its id without the
// last 5 characters; "not cfg" outside.
void Gn_kind_text(char* out, size_t size, int32_t slot);
// The list value of the device type that generic node 1-120 runs, as Build_device_type_options
// offers it for the family; 0 when the node has no slot or its type is not in the list.
int32_t Gn_device_list_value(int32_t family, int32_t node);

// Option list: the family's fixed kinds, then the offered device types (family code in pnum).
void Build_device_type_options(FIELD_CTX* f, OPTION_LIST* list);
// Texts of the kind in use: ival := its list value, value_kind := integer, the text.
void Get_rack_type_text(FIELD_CTX* f);
void Get_drive_type_text(FIELD_CTX* f);
void Get_circuit_type_text(FIELD_CTX* f);
void Get_hvac_unit_type_text(FIELD_CTX* f);
void Get_meter_type_text(FIELD_CTX* f);

// Generic-node rows: a device parameter's values (display kind 4: Off and On), the parameters
// of the row's device (the meter's listed ones, or all), the user files of a device.
void Build_gn_value_options(FIELD_CTX* f, OPTION_LIST* list);
void Build_gn_param_name_options(FIELD_CTX* f, OPTION_LIST* list);
void Build_gn_param_name_options2(FIELD_CTX* f, OPTION_LIST* list);
void Build_gn_userfile_options(FIELD_CTX* f, OPTION_LIST* list);

// The value of a generic meter's device-parameter row (display kind 5): the node is the one the
// row's point parameter holds at the page's selection; the parameter is index1 (0-299).  The
// text and ival are the node's current value, the row's list the node's slot (0-9).  Rows of
// other display kinds, a point without a node or a node without a slot are left alone.
void Get_gn_addr_param_text(FIELD_CTX* f);

// The puts whose rows show a text of this file: the device-type puts by family code, then the
// generic-node parameter put (TYPE_TEXT_PUTS entries, installed at start by the screens that own
// them; null: none).
constexpr int32_t TYPE_TEXT_PUT_GN_PARAM = DEVFAM_COUNT;
constexpr int32_t TYPE_TEXT_PUTS = DEVFAM_COUNT + 1;
void Gn_set_type_text_puts(const ITEM_PUT_FN* puts);
// The type text a list row's put selects (one of the installed puts); false when its put is none
// of them.
bool Type_text_of_put(FIELD_CTX* f);
