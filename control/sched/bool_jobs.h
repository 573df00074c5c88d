// Two slow jobs of the BOOL task: the manager overrides (a key switch that forces the lighting
// zones and HVAC units it selects on, for a set number of hours when timed) and the copying of the
// generic field nodes' parameter values into the board points assigned to them.
#pragma once
#include <cstdint>

#include "db_gen/plant_sizes.h"

constexpr int32_t MOVR_OVERRIDES = 16;
constexpr int32_t MOVR_STEP_SECONDS = 5;     // how often the overrides run
constexpr int32_t MOVR_SETTLE_SECONDS = 60;  // the controller must be up this long first
// Override types (`movr_type`).
enum MOVR_TYPE : uint8_t { MOVR_ZONES = 0, MOVR_UNITS = 1, MOVR_BOTH = 2 };

constexpr int32_t GN_POINT_NODES = DIM_SIZE_OCTL;
constexpr int32_t GN_POINTS_PER_NODE = 16;
// Analog values of the generic points are limited to what a point's tenths hold.
constexpr float GN_POINT_MIN = -3276.8f, GN_POINT_MAX = 3276.7f;

// One run of the manager overrides (every 5 s).
void Manager_override_pass();
// The generic nodes' point values (every algorithm pass).
void Generic_point_pass();
