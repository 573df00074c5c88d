// Pre-conditioning coils: the last `hvcl_num_precond_coils` (0 to 2) cooling stages of a unit,
// which cool hot outside air as it enters.  A coil runs while the outside air is warmer than the
// space, the return air and its enable temperature, the outside damper is open, the coil is fit
// to run and at least one ordinary stage runs.
#pragma once
#include <cstdint>

#include "control/hvac/hvac_state.h"

// Moves the state *x of pre-conditioning coil stage s of the unit (Off, On and On-Dehumidifying
// handling of the cooling stages).
void Hvac_precond_coil(const HVAC_UNIT& unit, uint8_t* x, int32_t s);
