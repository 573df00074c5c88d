// A condition on the HVAC units that no screen names and that has no id of the condition table.
#pragma once
#include <cstdint>

// No HVAC unit is a rooftop unit (not `Have_any_rtcs`).
uint8_t No_rtcs();
