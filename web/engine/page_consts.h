// The numbers the page requests and the table of object kinds share: the configure types the wire
// and the engine tell apart, and (from the generated db_gen/param_values.h) the values of the
// plant's parameters that pick an object's page (the request's keyword codes are those of the
// keyword table, http/xmlkey.h).  Kept in one header, below both, so that neither has to include
// the other for them.
#pragma once
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"

#include <cstdint>

// The configure type of a tab whose type the request supplies, and how the wire writes it.
constexpr int32_t CFGTYPE_REQUEST = 20;
constexpr int32_t CFGTYPE_WIRE = 255;

// The plant's dimensions the page engine walks by hand: racks and the suction-group places of one.
constexpr int32_t RACKS = DIM_SIZE_RK;
constexpr int32_t RACK_SLOTS = DIM_SIZE_SG;
// The limit of a device's parameter groups.
constexpr int32_t GROUPS_MAX = DIM_SIZE_GROUP;

// Node types of the request: an energy meter, a lighting panel.
constexpr int32_t NTYPE_ENERGY = 6;
constexpr int32_t NTYPE_LIGHT_PANEL = 7;
// Node types 0 to 3 name points: on/off input, relay, sensor, variable output.
constexpr int32_t NTYPE_POINT_LAST = 3;

// Status types of the objects the request names by number (its "stype").
constexpr int32_t STYPE_HVAC = 1;
constexpr int32_t STYPE_GENERIC_CIRCUIT = 2;
constexpr int32_t STYPE_GENERIC_PACK = 3;
constexpr int32_t STYPE_GROUP = 4;
constexpr int32_t STYPE_CIRCUIT = 5;
constexpr int32_t STYPE_ZONE = 6;
constexpr int32_t STYPE_METER = 7;
constexpr int32_t STYPE_ZONE_LIGHTS = 9;
constexpr int32_t STYPE_ZONE_SCHEDULE = 10;
constexpr int32_t STYPE_LEAK = 13;
constexpr int32_t STYPE_INPUT = 16;
constexpr int32_t STYPE_RELAY = 17;
constexpr int32_t STYPE_SENSOR = 18;
constexpr int32_t STYPE_OUTPUT = 19;
constexpr int32_t STYPE_CONDENSER = 21;
constexpr int32_t STYPE_DRIVE = 26;
