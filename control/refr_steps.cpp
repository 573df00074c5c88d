#include "control/refr_steps.h"

void Case_load_statistics_step() {}
void Case_lights_override_step() {}
void Rail_heat_step() {}
void Leak_detector_step() {}
void Rail_heat_state_reset() {}

bool Inside_humidity_read(float*) { return false; }
bool Inside_dewpoint_read(float*) { return false; }
void Antisweat_step() {}
void Suction_dewpoint_broadcast() {}

void Circuit_own_io_step() {}
void Circuit_flags_reset() {}
void Circuit_state_init() {}

void Ruz_status_step(uint8_t) {}
void Circuit_59x_step(int) {}
void Jtc_defrost_start(int) {}
void Dm_circuit_step(int) {}
void Case_close_valve_step() {}
void Defrost_hold_group_step(int) {}

void Subcooler_step() {}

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
