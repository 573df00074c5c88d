// The outside-air damper of a full-control unit: opened by its relay on a schedule of its own,
// locked closed when the outside air is too cold, overridable by hand.  For RI4 units the output
// step drives the coil's bypass damper instead.
#pragma once

// The damper's status of the unit in hand (only when the damper is enabled).
void Hvac_damper_control();
// The damper relay from the status; RI4 units write `hvac_bypass_pos` to the bypass damper.
void Hvac_damper_outputs();
