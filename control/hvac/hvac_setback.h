// Night set-back of a full-control HVAC unit: outside business hours the cooling and
// dehumidification targets move up and the heating targets down by their offsets, while one of
// the function's set-back schedules is active.  A manager's override of the unit suspends all
// three; the shared override input suspends each function that allows it for its own duration.
#pragma once

#include "control/hvac/hvac_state.h"

// The offset in force for the unit (0.0 when none), with its activity flag written.
float Hvac_cool_setback(const HVAC_UNIT& unit);
float Hvac_dehum_setback(const HVAC_UNIT& unit);
float Hvac_heat_setback(const HVAC_UNIT& unit);
