// What the screens and the web ask of the HVAC task about a unit's status, without the task's
// shared state (control/hvac/hvac_state.h, which defines it).
#pragma once
#include <cstdint>

// Whether a pass has worked out the status of unit `no` (1 to the units) since the task's start or
// since the unit was added: until then `hvac_status` holds a default (0, "Down - Fire") or an old
// value, not the unit's state.  False for a number out of range.
bool Hvac_status_known(int32_t no);
