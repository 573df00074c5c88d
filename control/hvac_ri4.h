// RI4 units (method 3): sequenced cooling stages with a common target, stage delays and minimum
// runs, and the smart coil's bypass damper.
#pragma once
#include <cstdint>

// Moves the state *x of cooling stage s of the RI4 unit in hand.  Not built yet: the state is left
// as it is.
void Hvac_ri4_cool_stage(uint8_t* x, int32_t s);
