// Get members of the refrigeration screens on values that no screen family of their own holds:
// the averaged condenser sensors, a compressor's capacity, the automatic defrost schedule's error,
// the saturated evaporator target of two-speed units, the water-cooled condenser's pump, the
// leak detector's error and relays, the condenser and exhaust-fan target modes and the shunt
// relay.
#pragma once

void Condenser_avg_sensor_name();
void Condenser_avg_sensor_val();
void Condenser_avg_sensor_excluded();
void Compressor_cap_info();
void Get_auto_defrost_sched_error();
void Get_sat_evap_2_speed_target();
void Get_WCC_pump_status();
void Get_leak_error_name();
void Get_non_inv_cond_target_ctrl();
void Get_non_inv_ehfan_target_ctrl();
void Get_shunt_relay_status();
void Get_leak_relay_name();

// The pump-change flag (start value 0).
void Get_refr_values_reset();
