// Split condenser, its bleed valve, and the subcooling control of an air-cooled (or staged
// evaporative) condenser.  Split_condenser_step runs at the start of every condenser step of the
// current `rack`, Subcool_control_step at its end.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

// Split methods (rfcd_split_method).
enum SPLIT_METHOD : uint8_t {
    SPLIT_1VALVE_1SPLIT = 0, SPLIT_2VALVE_2SPLIT = 1, SPLIT_2VALVE_3SPLIT = 2,
    SPLIT_3VALVE_3SPLIT = 3,
};
constexpr int SPLIT_STEPS = 3;

// Per rack [Rk()]: the pressure override holds the split released.
extern uint8_t split_override_flag[REFR_RACKS];
// Per rack, the three step states of the 2-valve/3-split method.
extern uint8_t state_2valve_3split[REFR_RACKS][SPLIT_STEPS];
// Last outside temperature the split accepted.
extern float split_last_outside_temp;

void Split_condenser_step();
bool Split_active();
void Subcool_control_step();

// Hysteresis of a split step: engages when t - d/2 >= x, releases when t + d/2 < x.
int32_t Split_hysteresis(int32_t state, float t, float d, float x);
// The single split: engages when x <= t, releases when t + d < x.
int32_t Single_split_rule(int32_t state, float t, float d, float x);

// The SPR valve's wanted state from its present state and the subcooling s: opens above
// target + band/2, closes below target - band/2, keeps its state between.
int32_t Spr_valve_wanted(int32_t state, float s, float target, float band);

// Split override flags and step states back to their start.
void Split_state_reset();
