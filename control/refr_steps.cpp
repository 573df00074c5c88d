#include "control/refr_steps.h"


void Heat_reclaim_step() {}
void Receiver_step() {}

void Aircooled_condenser_step() {}
void Evap_condenser_step() {}
void Wcc_condenser_step(int) {}
void Exhaust_fans_step() {}

void Wcc_reset() {}
void Condenser_state_reset() {}
void Rack_condenser_flags_reset() {}
void Exhaust_state_reset() {}
void Cond_inv_state_reset() {}

void Soft_alarm_screen_refresh() {}
void Mlc_screen_refresh() {}
