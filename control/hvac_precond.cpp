/*
 * Leaves the coil state it is given as it was.
 */
#include "control/hvac_precond.h"

void Hvac_precond_coil(uint8_t*, int32_t) {}
