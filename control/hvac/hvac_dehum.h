// Dehumidification of a full-control unit: the gap between the measure (humidity or a dew point,
// by `hvdh_cntl_mthd`) and its target, the demand of a cooling stage that dehumidifies, and the
// desiccant wheel.  Both work on the unit and cooling stage selected in `hvac_dims`.
#pragma once

#include "control/hvac/hvac_state.h"

// Measure - (target + hvac_dehum_offset); 0.0 when the measure cannot be read.
float Hvac_dehum_error(const HVAC_UNIT& unit);
// 1 when the stage should dehumidify (dehumidification by cooling).  A unit with a desiccant
// wheel answers 0 and switches the wheel here.
int Hvac_dehum_demand(const HVAC_UNIT& unit);
