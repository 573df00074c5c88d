// The condenser fans of a unit with its own condenser (`hvac_num_cond_fans` 1: six fans, 2:
// eight), in two halves, one per refrigerant circuit: the first half follows liquid-line sensors 1
// and 2, the second sensors 3 and 4; within a half the fans take rising steps of `hvcd_stage_sp`.
#pragma once

#include "control/hvac/hvac_state.h"

// The fans' statuses of the unit and the condenser's `hvcd_status`.
void Hvac_condenser_fans(const HVAC_UNIT& unit);
// The fan relays from their statuses; manual statuses leave their relays alone, and the relays
// of fans beyond the count (all of them without a condenser) are switched off.
void Hvac_condenser_outputs(const HVAC_UNIT& unit);
