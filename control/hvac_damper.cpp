/*
 * Gives the damper steps empty bodies, so neither status nor relay changes.
 */
#include "control/hvac_damper.h"

void Hvac_damper_control() {}

void Hvac_damper_outputs() {}
