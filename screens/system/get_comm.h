// Get members of the communication screens (modem state, the modem and RS232 logs, address-book
// names), the access-code fields, the set points that follow the control sensor, the states of
// case controllers, the stage counts of HVAC units, page numbers and numbered labels, hours and
// minutes, dimmers, photocells and the dew point.
#pragma once
#include <cstddef>
#include <cstdint>

void Modem_detected();
void Get_modem_log_str();
void Get_RS232_log_str();
void Get_sram_version();
void Get_account_code();
void Get_override_num_with_page();
void Get_comp_num_in_string();
void Get_compressor_num_in_string();
void Get_digital_state();
void Get_S4_code_entered();
void Get_cutIn_value();
void Get_cutOut_value();
void Get_evap_fan_cutIn_value();
void Get_evap_fan_cutOut_value();
void Get_evap_pump_cutIn_value();
void Get_evap_pump_cutOut_value();
void Get_evap_louver_cutIn_value();
void Get_evap_louver_cutOut_value();
void Get_previous_schedule();
void Get_next_schedule();
void Get_correct_oil_scrn_name();
void Get_594_fan_status();
void Get_594_lights_status();
void Get_594_antisweat_status();
void Get_594_defrost_status();
void Get_number_of_heat_stages();
void Get_number_of_cool_stages();
void Get_modem_stats();
void Get_page_num();
void Get_page_num_minus_1();
void Get_page_num_in_string();
void Get_str_and_page_minus_ovrd();
void Get_phone_name_or_number();
void Get_net_name_or_address();
void Get_hour();
void Get_min();
void Get_dimmer_output();
void Get_dimmer_feedbk();
void Get_photocell_board();
void Get_dewpoint();

// Slot of a ring log of `slots` entries that row `target` (0 the newest) of the log shows, with
// `cursor` the entry written next (1 to slots: slot cursor - 1) and `count` entries in use; -1
// when the row is past the entries in use (the row stays empty).
int32_t Ring_log_slot(int32_t cursor, int32_t count, int32_t target, int32_t slots);
// A log line: "%s %s  " of the date and the time of `seconds`, then `event`.
char* Format_log_line(char* out, size_t size, uint32_t seconds, const char* event);
