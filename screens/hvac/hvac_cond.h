// A shared test of the HVAC unit conditions (the members themselves are declared with every
// condition member in screens_gen/cond_members.h).
#pragma once
#include <cstdint>

// The damper lockout mask of the current unit: hvdm_amb_lockout_enable when the unit uses its
// damper, else 0.  Bit 0 temperature, 1 humidity, 2 dew point, 3 CO2.
int32_t Damper_lockout_mask();
