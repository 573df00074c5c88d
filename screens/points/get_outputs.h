// Get members of the rooftop filter and dehumidification fields, lockout bit rows, dimmer and timer
// fields, the value of an I/O point picked from a list, the miscellaneous-output screens (whose
// control and override points are reference numbers: 1-255 an I/O point, -1 to -96 a calculated
// point, 0 none), the I/O communication alarm rows, one relay's run-time statistics, the alarm
// suspend and test timers, condenser target modes, access codes, leak-detector relays, the local
// (help) menu and the selection pop-up.
#pragma once

void Get_RTC_elapse_filter();
void Get_RTC_runtime_filter();
void Get_RTC_dehum_nsbk_ofs();
void Get_RTC_dehum_target_RH();
void Get_RTC_dehum_target_DP();
void Get_rtc_damper_lockout();
void Get_override_dimmer();
void Get_timer();
void Get_leak_error_name();
void Get_bp_current_value();
void Get_refnum_name();
void Get_refnum_current_value();
void Get_refnum_units_label();
void Get_float_based_on_units_index();
void Get_float_based_on_refnum();

void Get_misc_RO_delay_string();
void Get_misc_VO_volt_string();
void Get_alrm_io_comm_enab();
void Get_alrm_io_comm_action();
void Get_ro_bpindex_run_today_hour();
void Get_ro_bpindex_run_today_min();
void Get_ro_bpindex_run_yesday_hour();
void Get_ro_bpindex_run_yesday_min();
void Get_ro_bpindex_run_total_hour();
void Get_ro_bpindex_run_today_cycles();
void Get_ro_bpindex_run_yesday_cycles();
void Get_ro_bpindex_last_on();
void Get_ro_bpindex_last_off();
void Get_ro_bpindex_name();
void Get_ro_bpindex_value();
void Get_ro_bpindex_status();
void Get_ro_bpindex_bd_pt();
void Get_alarm_suspend_timer();
void Get_alarm_test_timer();
void Get_non_inv_cond_target_ctrl();
void Get_non_inv_ehfan_target_ctrl();
void Get_auth_code();
void Get_shunt_relay_status();
void Get_leak_relay_name();
void Get_local_menu_choice();
void Get_selpop_title();
void Get_selpop_choice();
