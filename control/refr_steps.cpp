/*
 * Start-state resets that hand over to the modules owning the state, beside screen refreshes with
 * empty bodies.
 */
#include "control/refr_steps.h"

#include "control/cond_split.h"

void Wcc_reset() { Wcc_reset_rack(rack); }

void Condenser_state_reset()
{
    Cond_fan_state_reset();
    Split_state_reset();
}

void Rack_condenser_flags_reset()
{
    Evap_rack_flags_reset();
    // The evaporative reset above runs regardless; only the array writes need a valid rack.
    if (rack < 1 || rack > REFR_RACKS)
        return;
    split_override_flag[rack - 1] = 0;
    number_of_hot_gas_defrosts[rack - 1] = 0;
}

void Exhaust_state_reset()
{
    Exhaust_fan_state_reset();
    Exhaust_inv_state_reset();
}

void Soft_alarm_screen_refresh() {}
void Mlc_screen_refresh() {}
void Exhaust_screen_refresh() {}
