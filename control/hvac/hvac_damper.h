// The outside-air damper of a full-control unit: opened by its relay on a schedule of its own,
// locked closed when the outside air is too cold, overridable by hand.  For RI4 units the output
// step drives the coil's bypass damper instead.
#pragma once

#include "control/hvac/hvac_state.h"

// The damper's status of the unit (only when the damper is enabled).
void Hvac_damper_control(const HVAC_UNIT& unit);
// The damper relay from the status; RI4 units write their `bypass_pos` to the bypass damper.
void Hvac_damper_outputs(const HVAC_UNIT& unit);
