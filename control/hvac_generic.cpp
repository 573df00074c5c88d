/*
 * Gives the generic node step an empty body, so nothing is written.
 */
#include "control/hvac_generic.h"

void Hvac_generic_node_values() {}
