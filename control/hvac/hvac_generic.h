// Units of method 7: a generic field node whose device file describes its parameters gets the
// controller's night set-back, run permission, economiser permission and dew points written into
// its values on every unit pass; a Carrier UPC node its occupancy every ten seconds.  Which values
// are written depends on the device model of the node's slot (Lennox, Distech DT000A and DT0012,
// Munters, Carrier UPC); other models are left alone.
#pragma once
#include <cstdint>

#include "control/hvac/hvac_state.h"

// The values of the unit's node.
void Hvac_generic_node_values(const HVAC_UNIT& unit);

// Lennox values as the pass works them out for the node at table index 1-120 (the screens that
// change their inputs show the same result): the night set-back request (v[4]) and the
// economiser permission (v[64]).
int32_t Gn_lennox_night_setback(int32_t node_index);
int32_t Gn_lennox_economiser(int32_t node_index);
