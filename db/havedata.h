// Whether the CT and RUZ (DC) nodes have delivered each of their current-value records since the
// start.  The node drivers set a flag when its record lands; until then readers of the record
// (the history sampler, the VIP value map) take its values as not yet known.
#pragma once
#include <cstdint>

extern uint8_t have_ct_status;      // hvac_ct_nvostatus
extern uint8_t have_ct_temps;       // hvac_ct_nvotemps
extern uint8_t have_ct_channels;    // hvac_ct_nvochanvals
extern uint8_t have_ruz_status;     // octl_dc_status
extern uint8_t have_ruz_sys_temps;  // octl_dc_system_temps
extern uint8_t have_ruz_val1;       // octl_dc_input_val1
extern uint8_t have_ruz_val2;       // octl_dc_input_val2
