// Conditions on the selected HVAC unit (`cur_dim` AH): its stages, heating, dehumidification,
// damper and night set-back, and the damper conditions of the rooftop-unit screens.
#pragma once
#include <cstdint>

uint8_t Number_of_cooling_stages_not_zero();
uint8_t Have_aux_heating();
uint8_t Have_any_heating();
uint8_t Use_cooling_dehumid();
uint8_t Use_desiccant_wheel();
uint8_t Use_dehum_staging();
// Ends the paging of the shown screen when the unit does not dehumidify.
uint8_t Use_dehumidification();
uint8_t Use_damper();
uint8_t RTC_uses_anlg_temp_cntl();
uint8_t Night_setback_4_Cooling();
uint8_t Night_setback_4_Heating();
uint8_t Night_setback_4_dehum();
uint8_t RTC_damper_cntl_mthd_sched();
uint8_t RTC_damper_night_mode_allowed();
uint8_t RTC_CO2_ovrd_cfgd();
uint8_t RTC_CO2_ovrd_not_cfgd();
uint8_t RTC_show_num_sched_on_02_1038();
