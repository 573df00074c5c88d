// Get members of the HVAC and lighting screens: the rooftop controller's filter times,
// dehumidification targets and damper lock-out, the dimmer override and limits, the lighting
// timers and time-out, and the status of a Carrier unit.
#pragma once

void Get_RTC_elapse_filter();
void Get_RTC_runtime_filter();
void Get_RTC_dehum_nsbk_ofs();
void Get_RTC_dehum_target_RH();
void Get_RTC_dehum_target_DP();
void Get_rtc_damper_lockout();
void Get_override_dimmer();
void Get_timer();
void Get_dimmer_limit();
void Get_lighting_timeout();
void Get_carrier_status();
