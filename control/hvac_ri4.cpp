/*
 * Leaves the stage state it is given as it was.
 */
#include "control/hvac_ri4.h"

void Hvac_ri4_cool_stage(uint8_t*, int32_t) {}
