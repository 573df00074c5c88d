// The outside-air damper of a full-control unit (and the RI4 bypass damper's output).
#pragma once

// The damper's status of the unit in hand.  Not built yet: nothing is written.
void Hvac_damper_control();
// The damper relay (the RI4 bypass damper output) from the status.  Not built yet.
void Hvac_damper_outputs();
