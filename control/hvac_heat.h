// Heating of a full-control HVAC unit: whether the unit dehumidifies, the heating set-back
// offset, then its heat-reclaim and auxiliary stages, and their outputs.
#pragma once

// The heating step of the unit in hand.  The heat-reclaim and auxiliary stages are not built
// yet: the step notes whether the unit dehumidifies and works out the set-back offset.
void Hvac_heat_control();
// Relays of the heat-reclaim and auxiliary stages from their states (not built yet: nothing is
// written).
void Hvac_reclaim_outputs();
void Hvac_aux_outputs();
