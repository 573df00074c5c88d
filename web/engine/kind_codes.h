// The numbers of the plant's object kinds on the wire: the kind a page request names (its
// "combo").  The table of object kinds (object_kinds.h) answers for each kind; the lists that
// write the rows take the numbers from here, so that a list needs no more than the numbers.
//
// Read at build time with the table (tools/kinds_table.py): keep each one written as
// "constexpr int32_t NAME = N;".
#pragma once
#include <cstdint>

// The kinds' numbers on the wire.
constexpr int32_t COMBO_NONE = 0;
constexpr int32_t COMBO_CONDENSER = 1;
constexpr int32_t COMBO_GROUP = 2;
constexpr int32_t COMBO_RACK_GROUP = 3;        // a suction group by its rack's I/O points
constexpr int32_t COMBO_CIRCUIT_STATUS = 4;
constexpr int32_t COMBO_CIRCUIT = 5;
constexpr int32_t COMBO_HVAC = 6;
constexpr int32_t COMBO_ZONE = 7;
constexpr int32_t COMBO_SCHEDULE = 8;
constexpr int32_t COMBO_METER = 9;
constexpr int32_t COMBO_LIGHTING_NODE = 10;     // a lighting panel or a lighting channel
constexpr int32_t COMBO_NODE = 11;
constexpr int32_t COMBO_GENERIC = 12;           // a generic controller's object, by status type
constexpr int32_t COMBO_LEAK = 13;
constexpr int32_t COMBO_CALC_POINT = 14;
constexpr int32_t COMBO_INPUT = 15;
constexpr int32_t COMBO_RELAY = 16;
constexpr int32_t COMBO_SENSOR = 17;
constexpr int32_t COMBO_OUTPUT = 18;
constexpr int32_t COMBO_INPUT_POINT = 19;       // 19 to 22: a point by its index ("bpidx")
constexpr int32_t COMBO_RELAY_POINT = 20;
constexpr int32_t COMBO_SENSOR_POINT = 21;
constexpr int32_t COMBO_OUTPUT_POINT = 22;
constexpr int32_t COMBO_POINTS_OF_TYPE = 23;    // the points of one node type (a1)
constexpr int32_t COMBO_DRIVE = 24;
constexpr int32_t COMBO_METER_POINTS = 25;      // the points of one node type, and a meter (a1)
constexpr int32_t COMBO_PACK_GROUP = 26;        // a suction group of a pack controller
constexpr int32_t COMBO_RACK = 27;
constexpr int32_t COMBO_COMPRESSOR = 28;
