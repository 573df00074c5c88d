// Helpers the object text builders share (web/common/object_texts.cpp and web/common/object_texts_services.cpp): bounded copies,
// the alarm flag texts, the generic-node rule and the reading texts of points.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/devcategory.h"

struct BDPT_REC;

// The common rule for an object that a generic node may run: GN_NATIVE for node 0, GN_BAD_NODE
// for a node outside 1-120, GN_NOT_CFG when its slot (0-9, *slot) is not loaded or lacks the
// category bit, GN_OK otherwise.
constexpr int32_t GN_NATIVE = 0, GN_BAD_NODE = 1, GN_NOT_CFG = 2, GN_OK = 3;
int32_t Obj_gn_node(int32_t node_value, uint16_t category, int32_t* slot);
// "OCTL err" for GN_BAD_NODE, "not cfg" otherwise.
char* Obj_gn_error_text(char* out, size_t size, int32_t state);
// The device parameter (1-based) an overview shows: the node's first overview choice unless it
// is 0 or default_parm is set, else the role parameter.
int32_t Obj_gn_overview_parm(int32_t node, int32_t role, bool default_parm);
// The node's current value of device parameter parm (1-based) with a read queued; trimmed of
// trailing zeros when asked.
char* Obj_gn_value(char* out, size_t size, int32_t node, int32_t slot, int32_t parm, bool trim);

char* Obj_copy(char* out, size_t size, const char* text);
// The phrase Yes when alarm is not 0, else OK.
char* Obj_yes_ok(char* out, size_t size, int32_t alarm);
// An active alarm on the point of a record (false for an unassigned or invalid one).
bool Obj_point_alarm(const BDPT_REC& rec);
// A stored temperature (degrees F) in the display unit.
float Obj_temperature(float stored);
// The units-list text of unit code `unit` ("?" outside).
char* Obj_units_entry(char* out, size_t size, int32_t unit);
// The on/off text of digital point `point`, "Off (Man)" in manual override.
char* Obj_digital_state(char* out, size_t size, int32_t point);
// The reading of analog point `point` in display units with its unit text ("45.2psi", ppm values
// in whole units, " (Man)" in manual override); the units text also to units.  photocell: the
// photocell value types show "%" or fc by lite_photo_display_type.
char* Obj_analog_reading(char* out, size_t size, int32_t point, char* units, size_t units_size, bool photocell);
