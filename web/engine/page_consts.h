// The numbers the page requests and the table of object kinds share: the configure types the wire
// and the engine tell apart, and (from the generated db_gen/param_values.h) the values of the
// plant's parameters that pick an object's page (the request's keyword codes are those of the
// keyword table, http/xmlkey.h).  Kept in one header, below both, so that neither has to include
// the other for them.
#pragma once
#include "db/pointkind.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"

#include <cstdint>

// The configure type of a tab whose type the request supplies, and how the wire writes it.
constexpr int32_t CFGTYPE_REQUEST = 20;
constexpr int32_t CFGTYPE_WIRE = 255;
constexpr int32_t Xml_kr_cfgtype_in(int32_t code) { return code == CFGTYPE_WIRE ? CFGTYPE_REQUEST : code; }
constexpr int32_t Xml_kr_cfgtype_out(int32_t code) { return code == CFGTYPE_REQUEST ? CFGTYPE_WIRE : code; }

// The plant's dimensions the page engine walks by hand: racks and the suction-group places of one.
constexpr int32_t RACKS = DIM_SIZE_RK;
constexpr int32_t RACK_SLOTS = DIM_SIZE_SG;
// The limit of a device's parameter groups.
constexpr int32_t GROUPS_MAX = DIM_SIZE_GROUP;
