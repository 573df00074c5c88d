// Generic-node parameter values and device texts: the rows of a node's parameter list (value,
// units, name, group, the value as an integer, real, list entry or raw number), the device's
// identity and alarm texts, the nodes an object uses, the main switch and the fixed device
// parameters of the HVAC makes.
#pragma once

void Get_generic_value();
void Get_generic_text();
void Get_generic_value_units();
void Get_generic_value_name();
void Get_generic_group_name();
void Get_generic_ivalue();
void Get_generic_fvalue();
void Get_generic_lvalue();
void Get_generic_bvalue();
void Get_qz2_alarm_name();
void Get_generic_grp_name();
void Get_generic_version();
void Get_generic_id();
void Get_generic_device();
void Get_file_in_use();
void Get_value_of_one();
void Get_Generic_name();
void Get_generic_evap_name();
void Get_generic_device_name();
void Get_qz2_main_switch_name();
void Get_qz2_main_switch();
void Get_gn_hvac_hum_snsr();
void Munter_fault_active();
void Munter_temp_and_dew();
void Get_lennox_alarm_status();
void Get_lennox_fan_status();
void Get_lennox_out_temp();
void Get_lennox_out_dew();
