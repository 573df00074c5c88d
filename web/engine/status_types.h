// The status types ("stype"): the kind of a row of the client's lists, which the client sends
// back when it opens the row's page.  The one list of them, beside the kinds' numbers
// (kind_codes.h) and the table of object kinds (object_kinds.h) that names the types of each kind;
// the lists that write the rows, the pages and the panels that read them take the numbers here.
//
// Read at build time with the table (tools/kinds_table.py): keep each one written as
// "constexpr int32_t NAME = N;".
#pragma once
#include <cstdint>

constexpr int32_t STYPE_HVAC = 1;
constexpr int32_t STYPE_GENERIC_CIRCUIT = 2;   // an evaporator run by a generic controller
constexpr int32_t STYPE_GENERIC_PACK = 3;
constexpr int32_t STYPE_GROUP = 4;             // a suction group
constexpr int32_t STYPE_CIRCUIT = 5;           // a circuit by its own I/O points
constexpr int32_t STYPE_ZONE = 6;
constexpr int32_t STYPE_METER = 7;
constexpr int32_t STYPE_ZONE_DIMMER = 9;       // a lighting zone's dimmer
constexpr int32_t STYPE_LIGHTING_CIRCUIT = 10;  // a lighting circuit of a zone or a panel
constexpr int32_t STYPE_LIGHTING_PANEL = 11;
constexpr int32_t STYPE_SCHEDULE = 12;
constexpr int32_t STYPE_LEAK = 13;
constexpr int32_t STYPE_DRIVE_NODE = 14;       // a drive's node
constexpr int32_t STYPE_CALC_POINT = 15;
constexpr int32_t STYPE_INPUT = 16;            // 16 to 19: the miscellaneous points
constexpr int32_t STYPE_RELAY = 17;
constexpr int32_t STYPE_SENSOR = 18;
constexpr int32_t STYPE_OUTPUT = 19;
constexpr int32_t STYPE_CONDENSER = 21;
constexpr int32_t STYPE_ALL_INPUTS = 22;       // 22 to 25: every point of one kind
constexpr int32_t STYPE_ALL_RELAYS = 23;
constexpr int32_t STYPE_ALL_SENSORS = 24;
constexpr int32_t STYPE_ALL_OUTPUTS = 25;
constexpr int32_t STYPE_DRIVE = 26;            // a drive of a suction group
constexpr int32_t STYPE_RAIL = 27;             // the dewpoint rail control's sensors and relays
constexpr int32_t STYPE_RACK = 28;
constexpr int32_t STYPE_COMPRESSOR = 29;
