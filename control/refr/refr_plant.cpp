/*
 * Holds the plant position that the steps read and writes each global together with its entry of
 * the selection vector, so both name the same object; a reset returns them to 0, nothing selected.
 */
#include "control/refr/refr_plant.h"
#include "host/host_reset.h"

uint8_t rack = 0;
uint8_t suction_group = 0;
uint8_t compressor = 0;
uint8_t circuit = 0;
uint8_t unloader = 0;
DIMS_VECTOR dims = {};

namespace {
// No object selected.
void Refr_plant_reset()
{
    rack = suction_group = compressor = circuit = unloader = 0;
    dims = {};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/refr_plant", Refr_plant_reset};
}

void Refr_set_rack(int32_t r)
{
    // The global keeps 8 bits and no range is checked, so callers must pass 0 to 255.
    rack = static_cast<uint8_t>(r);
    dims[DK_RK] = r;
}

void Refr_set_suction_group(int32_t sg)
{
    suction_group = static_cast<uint8_t>(sg);
    dims[DK_SG] = sg;
}

void Refr_set_compressor(int32_t c)
{
    compressor = static_cast<uint8_t>(c);
    dims[DK_CP] = c;
}

void Refr_set_circuit(int32_t c)
{
    circuit = static_cast<uint8_t>(c);
    dims[DK_CT] = c;
}

void Refr_set_unloader(int32_t u)
{
    unloader = static_cast<uint8_t>(u);
    dims[DK_UL] = u;
}
