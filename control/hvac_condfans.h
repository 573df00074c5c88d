// The condenser fans of a unit with its own condenser, staged on the liquid-line temperatures.
#pragma once

// The fans' statuses of the unit in hand.  Not built yet: nothing is written.
void Hvac_condenser_fans();
// The fan relays from their statuses.  Not built yet.
void Hvac_condenser_outputs();
