// Conditions of the HVAC unit screens that the set-up of the rooftop controller's damper pages
// asks by name.
#pragma once
#include <cstdint>

uint8_t RTC_damper_cntl_mthd_sched();
uint8_t RTC_damper_night_mode_allowed();
uint8_t RTC_CO2_ovrd_cfgd();
uint8_t RTC_CO2_ovrd_not_cfgd();
uint8_t RTC_show_num_sched_on_02_1038();
