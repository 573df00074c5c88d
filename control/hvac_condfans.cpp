/*
 * Gives the condenser fan steps empty bodies, so calling them changes nothing.
 */
#include "control/hvac_condfans.h"

void Hvac_condenser_fans() {}

void Hvac_condenser_outputs() {}
