// RI4 units (method 3): three families of sequenced stages (cooling, heat reclaim and auxiliary
// heat of type "Staging") that share the target of their stage 1, come on one after another
// after the fan's start delay with a stage delay between them, go off in the reverse order with
// the same spacing, and each run at least their minimum run; and the smart coil, which trims the
// coil through the bypass damper while the unit dehumidifies.
#pragma once
#include <cstdint>

// Move the state *x of stage s of the RI4 unit in hand (Hvac_unit_in_hand; the stage selected in
// `hvac_dims`).
void Hvac_ri4_cool_stage(uint8_t* x, int32_t s);
void Hvac_ri4_reclaim_stage(uint8_t* x, int32_t s);
void Hvac_ri4_aux_stage(uint8_t* x, int32_t s);
// Moves the bypass damper (the unit's `bypass_pos`, from its present output) one step towards a
// coil at the entering dew point less `hvac_smart_coil_constant`; with no running coil readable,
// or the coil on that temperature, the damper keeps its position.
void Hvac_smart_coil();
// The lowest coil temperature (F) of stages 1 to 4 whose relay is on and whose coil sensor
// reads; 0 when none.
int Hvac_min_coil_temp(float* out);
