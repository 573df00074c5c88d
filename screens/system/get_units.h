// Get members that show unit labels and the temperature and pressure symbols in force, dates and
// times of stored seconds, version texts of field nodes, the time left in a manager override, the
// names of lighting zones, panel circuits and fixtures, and the night set-back state of an HVAC
// unit.
#pragma once
#include <cstddef>
#include <cstdint>

void Get_units_index();
void Get_units_label();
void Get_bp_units_label();
void Get_temp_symbol();
void Get_press_symbol();
void Target_psi_or_deg_F();
void Get_RTC_uom();
void Get_date_time_from_secs_since_1970();
void Get_date_time_from_secs();
void Get_octl_version();
void Get_jtc_version();
void Get_time_remaining_in_override();
void Get_lighting_zone_name();
void Get_lite_zone_name();
void Get_cur_dim_zone_name();
void Get_dererezid_zone_name();
void Get_fixture_name();
void Get_fixture_name_curCT();
void Get_HVAC_night_setback_state();

// The version a node's version text ends in, as "v" and the version ("v2.10"): the part after the
// last blank or after the second dot from the end, when it is at most five characters long;
// "v?.??" otherwise.  `capacity` is the size of the element the text was read from: a text that
// fills it has no end to scan from.
char* Format_node_version(char* out, size_t size, const char* text, size_t capacity);
