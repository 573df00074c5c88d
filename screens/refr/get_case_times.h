// Get members of the 59x case controllers' sensor rows, of stored seconds and packed dates in the
// display formats, of the sequence numbers that frame the audit-trail viewer, and of the
// condenser's effective target, alternate modes, heat reclaim and split state.
#pragma once

void Get_SCC_sensor_name_and_value();
void Get_formatted_time();
void Get_formatted_localtime();
void Get_formatted_mmddyy();
void Get_formatted_ymdhm();
void Get_auth_acct_level();
void Get_acct_level_number();
void Get_audit_num();
void Get_condenser_target();
void Get_condenser_name();
void Get_alt_cond_status();
void Get_heat_reclaim_stat();
void Get_heat_reclaim_min_off_timer();
void Get_single_comp_fld();
void Get_split_status();

// The heat-reclaim display flag (start value 0).
void Get_case_times_reset();
