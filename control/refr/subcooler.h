// Mechanical subcooler: a small evaporator on a rack's liquid line, fed by one or two liquid
// valves that open in stages as its temperature rises, only while a compressor of the circuit's
// suction group runs, with minimum on and off times.  A subcooler is configured as a circuit of
// rfct_type 1 whose rfct_subc_index names it (1 to 5).
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

// The previous temperature of each subcooler, in tenths ([subcooler - 1]).
extern int32_t subcooler_prev_temp[REFR_SUBCOOLERS];

// The subcooler of the current circuit.
void Subcooler_step();
// Whether a compressor of the current suction group runs (by its proof type).
bool Sctn_grp_compressor_running();
