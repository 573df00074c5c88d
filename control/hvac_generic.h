// Units of method 7: a generic field node whose device file describes its parameters gets the
// controller's night set-back, run permission, economiser permission and dew points written into
// its values on every unit pass.
#pragma once

// The values of the unit in hand's node.  Not built yet: the pass calls it and nothing is written.
void Hvac_generic_node_values();
