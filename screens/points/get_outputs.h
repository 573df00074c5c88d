// Get members of the output screens: the value of an I/O point picked from a list, the
// reference-number rows and the miscellaneous-output screens (whose control and override points
// are reference numbers: 1-255 an I/O point, -1 to -96 a calculated point, 0 none), and one
// relay's run-time statistics.
#pragma once

void Get_bp_current_value();
void Get_refnum_name();
void Get_refnum_current_value();
void Get_refnum_units_label();
void Get_float_based_on_units_index();
void Get_float_based_on_refnum();

void Get_misc_RO_delay_string();
void Get_misc_VO_volt_string();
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
