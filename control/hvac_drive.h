// Variable-speed supply fans: the drive's supervision (resets, bypass) and its speed.
#pragma once
#include <cstdint>

// Supervises the drive of the unit in hand; 1, or 0 in the pass that leaves the bypass.  Not
// built yet: the drive counts as in order.
uint8_t Hvac_inverter_supervise(uint8_t on_demand);
// Sets `hvac_fan_pct` from the unit's mode.  Not built yet: the speed is left as it is.
void Hvac_fan_speed_calc(uint8_t on_demand);
