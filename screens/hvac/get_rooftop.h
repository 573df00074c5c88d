// Get members of the live points of a rooftop controller node (RTC) serving an HVAC unit, the
// step-pattern table of a suction group, its desuperheater and discharge readings, leak readings,
// the neutral-zone settings and the start-screen choice.
#pragma once

void Get_RTC_RO_auto_man();
void Get_RTC_OI_type();
void Get_RTC_OI_auto_man();
void Get_RTC_SI_auto_man();
void Get_RTC_SI_current_val();
void Get_RTC_SI_offset();
void Get_RTC_fan_stat();
void Get_pattern_index_marker();
void Get_pattern_index_num();
void Get_pattern_step_capacity();
void Get_cur_DIM_SG();
void Get_desuper_temp();
void Get_desuper_sensor_name();
void Get_start_screen();
void Get_discharge_psi();
void Get_damper_status();
void Get_optimum_LAT();
void Get_leakage();
void Get_evap_leakage();
void Get_Nzone();
void Get_Nslope();
void Get_neutral_zone_graph();

// The fan lockout state (start value 1).
void Get_rooftop_reset();
