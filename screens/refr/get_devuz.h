// Get members that decode the status records field nodes report (defrost modules and VuzorEZEZ
// HVAC controllers), fill the bar lists of a day's defrost schedule or a circuit's share of the
// float period, and show the rows of circuit-group, door, lighting-panel and lighting-zone screens.
#pragma once

void Get_DERU_service();
void Get_DEVUZ_current_status();
void Get_DEVUZ_output_override();
void Get_DEVUZ_output_status();
void Get_DEVUZ_current_temps();
void Get_DEVUZ_channel_type();
void Get_DEVUZ_current_channels();
void Get_DEVUZ_channel_offsets();
void Get_schedule_bar();
void Get_GTE_bar();
void Get_GTE_val();
void Get_GTE_sel();
void Get_GTE_name_and_stat();
void Get_circuit_or_case_name();
void Get_MLC_setup_vs_total();
void Get_door_position();
void Get_devuz_temp();
void Get_carrier_temp();
void Get_zone_control_sensor();
void Get_light_panel_name();
void Get_light_control_status();
