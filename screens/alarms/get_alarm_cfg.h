// Get members of the alarm screens: the alarm transmission log, the fields of the alarm log and
// its detail screens, the alarm status list, the rows of the alarm-configuration lists (name,
// point, limit, comparison word, delay or count, level, action), the alarm-output routing rows,
// the titles of the alarm-configuration screens, the miscellaneous-alarm rows of one point or
// node, the notification rows, the network alarm log and the rack and compressor headings.
//
// The alarm log, its entries and texts belong to the alarm subsystem; these members choose the
// entry and field and hand them over.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Mmi/screenrec.h"

// Alarm log, status and configuration enable/action columns.
void Get_rfct_alarm_override_name();
void Get_alarm_tx_log_str();
// One field of an alarm log entry, the field's code in its first index b; code 17 is the trip
// value and the value now of field 2 without its trip date and time (a line too long for a row).
// The line of the alarm transmission log while it holds no entry, blank once it holds one.
void Get_alarm_tx_log_empty_line();
void Get_alarm_log_str();
void Get_alarm_state_str();
void Get_alarm_cfg_enable();
void Get_alarm_cfg_action();
// The word "Action" before a row's action, blank for an alarm that keeps no action.
void Get_alarm_cfg_action_label();
void Get_lite_alrm_action();

// Alarm-configuration rows and the output routing rows.
void Get_alarm_cfg_setpoint();
void Get_alarm_cfg_cycles();
void Get_alarm_cfg_time_unit();
void Get_alarm_cfg_time_count();
void Get_alarm_cfg_time_pred();
void Get_alarm_cfg_sensor_unit();
void Get_alarm_cfg_level_str();
void Get_alarm_cfg_type_str();
void Get_voz_dig_alrm_type_name();
void Get_alarm_cfg_point_name();
void Get_alarm_cfg_board_point();
void Get_test_alrm_action();
void Get_no_float_alrm_action();
void Get_alrm_matrix_fld();
void Get_alrm_uses_name();
void Get_alrm_act_setup();
void Get_alrm_act_SWC_setup();

// Titles, headings, miscellaneous-alarm rows, notification rows and the network log.
void Get_config_rack_string();
void Get_rack_string();
void Get_suct_or_single_comp_name();
void Get_compressor_num_string();
void Get_single_compressor_status();
void Get_compressor_name();
void Get_alarm_cfg_screen_title();
void Get_alarm_title();
void Get_alarm_rack_menu_screen_title();
void Get_alarm_hvac_menu_screen_title();
void Get_alarm_syst_cfg_screen_title();
void Get_alarm_misc_cfg_screen_title();
void Get_alarm_misc_cfg_point_title();
void Get_alarm_hvac_menu_item();
void Get_alarm_misc_count();
void Get_alarm_misc_cfg_bdpt();
void Get_alarm_misc_level();
void Get_alarm_mon_level();
void Get_alarm_misc_case_type();
void Get_alarm_evap_cnfg_name();
void Get_alarm_phone_results();
void Get_alarm_current_phone();
void Get_alarm_acknowledge();
void Get_network_alarm_log();

// The status line of a single-compressor suction group: the compressor's name, the suction
// pressure and the target, each followed by the unit, in columns of 22 and 10 characters (a
// name or value too long for its column leaves no blanks, never a negative padding).
char* Format_single_compressor_line(char* out, size_t size, const char* name, const char* pressure,
                                    const char* target, const char* unit);
// The ring position (0 to 249) of the t-th (from 1) network-log record that the screen shows,
// newest first; -1 when fewer records match.
int32_t Network_log_record(int32_t t, MMI_ID screen);
