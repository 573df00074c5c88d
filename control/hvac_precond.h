// Pre-conditioning coils: the last `hvcl_num_precond_coils` cooling stages of a unit, run on the
// outside air rather than the space.
#pragma once
#include <cstdint>

// Moves the state *x of pre-conditioning coil stage s of the unit in hand.  Not built yet: the
// state is left as it is.
void Hvac_precond_coil(uint8_t* x, int32_t s);
