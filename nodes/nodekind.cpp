// The node-kind table.
//
// Kind "59X" (case controllers): 255 node parameters, entry n being the node's parameter n,
// mirrored by the working parameters 6000 + n.  The settings the controller downloads to the
// case controllers name the circuit parameter they are read from and the node's data type.  The
// others take their data type from their working parameter (byte, word, float, signed word,
// integer, text, record); numbers without a working parameter are records of that missing
// parameter and so have no size: items for them are refused.
//
// Kind "RT" (roof-top controllers): 350 node parameters, entry n being the node's parameter n,
// mirrored by the working parameters 2300 + n.  The settings of the controller's download name
// the HVAC parameter (and its element) they are read from; the roof-top controller takes its
// temperatures, targets and other real numbers as signed tenths (scale 10), the rest in the
// parameter's own type.  The same holds for the working parameters.  Numbers 72 to 79 are the
// sensor readings the controller sends (signed tenths); numbers without a parameter have no size.
//
// Kind "EM" (meters): the three settings of the meter download and the two reset commands
// (totals, peak), written as 32-bit integers.  Kind "RX" (drives): one parameter.  The other
// kinds have no list; "JT" nodes take their own 16-bit parameter numbers.
#include "nodes/nodekind.h"

#include "db/dbinfo.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "host/host_reset.h"

#include <cstring>

namespace {

// The columns are the source parameter, the node's number, the scale, the type on the wire and the
// element of the source. The position is the lookup key, so the second column must equal it and a
// row may not be left out. A source of 0 makes Node_parm_mirror use 6000 plus the index. Numbers
// 64 to 71 take elements 1 to 8 of rf59_defr_start_time_sp, and elements 9 to 12 follow far away
// at 247 to 250. Numbers 49 and 252 read the same light setting, once as a byte and once as a
// word.
constexpr NODE_PARM_MAP QZC59X_PARMS[255] = {
    {0, 0, 1, ND_ARRAY, 0},
    {0, 1, 1, ND_ARRAY, 0},
    {0, 2, 1, ND_ARRAY, 0},
    {0, 3, 1, ND_ARRAY, 0},
    {0, 4, 1, ND_ARRAY, 0},
    {0, 5, 1, ND_ARRAY, 0},
    {0, 6, 1, ND_ARRAY, 0},
    {0, 7, 1, ND_ARRAY, 0},
    {0, 8, 1, ND_ARRAY, 0},
    {0, 9, 1, ND_BYTE, 0},                                   // wk59_plugged_drain
    {0, 10, 1, ND_ARRAY, 0},
    {0, 11, 1, ND_ARRAY, 0},
    {0, 12, 1, ND_ARRAY, 0},
    {0, 13, 1, ND_ARRAY, 0},
    {0, 14, 1, ND_ARRAY, 0},
    {0, 15, 1, ND_ARRAY, 0},
    {0, 16, 1, ND_ARRAY, 0},
    {0, 17, 1, ND_ARRAY, 0},
    {0, 18, 1, ND_ARRAY, 0},
    {0, 19, 1, ND_WORD, 0},                                  // wk59_reg_valve_od
    {0, 20, 1, ND_FLOAT, 0},                                 // wk59_reg_liquid_temp
    {0, 21, 1, ND_FLOAT, 0},                                 // wk59_reg_gas_temp
    {0, 22, 1, ND_FLOAT, 0},                                 // wk59_reg_spht_temp
    {0, 23, 1, ND_FLOAT, 0},                                 // wk59_reg_case_temp
    {0, 24, 1, ND_FLOAT, 0},                                 // wk59_reg_def_temp
    {0, 25, 1, ND_ARRAY, 0},
    {0, 26, 1, ND_WORD, 0},                                  // wk59_reg_regulator_state
    {0, 27, 1, ND_FLOAT, 0},                                 // wk59_reg_target_temp
    {0, 28, 1, ND_FLOAT, 0},                                 // wk59_reg_temp_range
    {0, 29, 1, ND_ARRAY, 0},
    {0, 30, 1, ND_ARRAY, 0},
    {0, 31, 1, ND_FLOAT, 0},                                 // wk59_spht_max
    {0, 32, 1, ND_FLOAT, 0},                                 // wk59_spht_min
    {rf59_mop_cntl, 33, 1, ND_BYTE, 0},
    {rf59_mop_sp, 34, 1, ND_FLOAT, 0},
    {rf59_temp_cntl_mthd, 35, 1, ND_WORD, 0},
    {rf59_temp_target_sp, 36, 1, ND_FLOAT, 0},
    {rf59_temp_target_range_sp, 37, 1, ND_FLOAT, 0},
    {0, 38, 1, ND_ARRAY, 0},
    {0, 39, 1, ND_BYTE, 0},                                  // wk59_alrm_therm_cntl
    {0, 40, 1, ND_FLOAT, 0},                                 // wk59_alrm_hi_temp_sp
    {0, 41, 1, ND_FLOAT, 0},                                 // wk59_alrm_lo_temp_sp
    {0, 42, 1, ND_WORD, 0},                                  // wk59_alrm_hi_delay_aft_def
    {0, 43, 1, ND_WORD, 0},                                  // wk59_alrm_hi_temp_delay
    {0, 44, 1, ND_WORD, 0},                                  // wk59_alrm_lo_temp_delay
    {rf59_defr_cntl, 45, 1, ND_BYTE, 0},
    {rf59_defr_coord_defr_sp, 46, 1, ND_BYTE, 0},
    {rf59_defr_stop_on_case_temp, 47, 1, ND_BYTE, 0},
    {rf59_defr_fans_on_during, 48, 1, ND_BYTE, 0},
    {rf59_defr_light_on_during, 49, 1, ND_BYTE, 0},
    {rf59_antisw_cntl_during_defr, 50, 1, ND_BYTE, 0},
    {rf59_defr_stop_on_temp_cntl, 51, 1, ND_BYTE, 0},
    {rf59_defr_term_temp_sp, 52, 1, ND_FLOAT, 0},
    {rf59_defr_dripdown_cntl, 53, 1, ND_BYTE, 0},
    {rf59_defr_dripdown_delay_sp, 54, 1, ND_WORD, 0},
    {rf59_defr_fan_delay_cntl, 55, 1, ND_BYTE, 0},
    {rf59_defr_strt_fan_ontime, 56, 1, ND_BYTE, 0},
    {rf59_defr_fan_start_temp_sp, 57, 1, ND_FLOAT, 0},
    {rf59_defr_fan_delay_time_sp, 58, 1, ND_WORD, 0},
    {rf59_defr_intel_cntl, 59, 1, ND_BYTE, 0},
    {rf59_defr_max_time_pct_sp, 60, 1, ND_WORD, 0},
    {rf59_defr_max_skips_btwn_sp, 61, 1, ND_WORD, 0},
    {rf59_defr_duration_sp, 62, 1, ND_WORD, 0},
    {rf59_defr_num_per_day_sp, 63, 1, ND_WORD, 0},
    {rf59_defr_start_time_sp, 64, 1, ND_WORD, 1},
    {rf59_defr_start_time_sp, 65, 1, ND_WORD, 2},
    {rf59_defr_start_time_sp, 66, 1, ND_WORD, 3},
    {rf59_defr_start_time_sp, 67, 1, ND_WORD, 4},
    {rf59_defr_start_time_sp, 68, 1, ND_WORD, 5},
    {rf59_defr_start_time_sp, 69, 1, ND_WORD, 6},
    {rf59_defr_start_time_sp, 70, 1, ND_WORD, 7},
    {rf59_defr_start_time_sp, 71, 1, ND_WORD, 8},
    {0, 72, 1, ND_ARRAY, 0},                                 // wk59_lite_schedule1
    {0, 73, 1, ND_ARRAY, 0},                                 // wk59_lite_schedule2
    {0, 74, 1, ND_ARRAY, 0},                                 // wk59_lite_schedule3
    {0, 75, 1, ND_ARRAY, 0},                                 // wk59_lite_schedule4
    {0, 76, 1, ND_ARRAY, 0},                                 // wk59_lite_schedule5
    {0, 77, 1, ND_ARRAY, 0},                                 // wk59_lite_schedule6
    {0, 78, 1, ND_ARRAY, 0},                                 // wk59_lite_schedule7
    {0, 79, 1, ND_ARRAY, 0},                                 // wk59_lite_schedule8
    {rf59_antisw_cntl, 80, 1, ND_BYTE, 0},
    {rf59_antisw_on_above_temp_sp, 81, 1, ND_WORD, 0},
    {rf59_cyc_above_temp_sp, 82, 1, ND_WORD, 0},
    {rf59_antisw_hi_temp_sfty_co_sp, 83, 1, ND_FLOAT, 0},
    {rf59_antisw_cyc_time_sp, 84, 1, ND_WORD, 0},
    {0, 85, 1, ND_WORD, 0},                                  // wk59_input_pin_1_mode
    {0, 86, 1, ND_WORD, 0},                                  // wk59_box_door_1_open_delay
    {0, 87, 1, ND_WORD, 0},                                  // wk59_box_door_1_alarm_delay
    {0, 88, 1, ND_FLOAT, 0},                                 // wk59_alt_1_target
    {0, 89, 1, ND_FLOAT, 0},                                 // wk59_alt_1_range
    {0, 90, 1, ND_WORD, 0},                                  // wk59_input_pin_2_mode
    {0, 91, 1, ND_WORD, 0},                                  // wk59_box_door_2_open_delay
    {0, 92, 1, ND_WORD, 0},                                  // wk59_box_door_2_alarm_delay
    {0, 93, 1, ND_FLOAT, 0},                                 // wk59_alt_2_target
    {0, 94, 1, ND_FLOAT, 0},                                 // wk59_alt_2_range
    {0, 95, 1, ND_ARRAY, 0},
    {0, 96, 1, ND_BYTE, 0},                                  // wk59_manual_valve_in
    {0, 97, 1, ND_WORD, 0},                                  // wk59_manual_valve_od
    {0, 98, 1, ND_WORD, 0},                                  // wk59_manual_fan
    {0, 99, 1, ND_WORD, 0},                                  // wk59_manual_lite
    {0, 100, 1, ND_WORD, 0},                                 // wk59_manual_def
    {0, 101, 1, ND_WORD, 0},                                 // wk59_manual_antisw
    {0, 102, 1, ND_WORD, 0},                                 // wk59_manual_max_def_period
    {0, 103, 1, ND_ARRAY, 0},
    {0, 104, 1, ND_ARRAY, 0},
    {0, 105, 1, ND_ARRAY, 0},
    {0, 106, 1, ND_BYTE, 0},                                 // wk59_mainswitch_shutdown
    {0, 107, 1, ND_BYTE, 0},                                 // wk59_mainswitch_lite
    {0, 108, 1, ND_BYTE, 0},                                 // wk59_mainswitch_fan
    {0, 109, 1, ND_BYTE, 0},                                 // wk59_mainswitch_antisw
    {0, 110, 1, ND_ARRAY, 0},
    {0, 111, 1, ND_ARRAY, 0},
    {0, 112, 1, ND_ARRAY, 0},
    {0, 113, 1, ND_ARRAY, 0},
    {0, 114, 1, ND_BYTE, 0},                                 // wk59_hwpin_fan
    {0, 115, 1, ND_ARRAY, 0},
    {0, 116, 1, ND_BYTE, 0},                                 // wk59_hwpin_antisw
    {0, 117, 1, ND_BYTE, 0},                                 // wk59_hwpin_lite
    {0, 118, 1, ND_BYTE, 0},                                 // wk59_hwpin_di1
    {0, 119, 1, ND_BYTE, 0},                                 // wk59_hwpin_di2
    {0, 120, 1, ND_WORD, 0},                                 // wk59_dod_def_skips_today
    {0, 121, 1, ND_WORD, 0},                                 // wk59_dod_def_skips_yesterday
    {0, 122, 1, ND_WORD, 0},                                 // wk59_dod_def_skips_month
    {0, 123, 1, ND_ARRAY, 0},
    {0, 124, 1, ND_ARRAY, 0},
    {0, 125, 1, ND_ARRAY, 0},
    {0, 126, 1, ND_ARRAY, 0},
    {0, 127, 1, ND_ARRAY, 0},
    {0, 128, 1, ND_ARRAY, 0},
    {0, 129, 1, ND_ARRAY, 0},
    {0, 130, 1, ND_ARRAY, 0},
    {0, 131, 1, ND_ARRAY, 0},
    {0, 132, 1, ND_ARRAY, 0},
    {0, 133, 1, ND_ARRAY, 0},
    {0, 134, 1, ND_ARRAY, 0},
    {0, 135, 1, ND_ARRAY, 0},
    {0, 136, 1, ND_ARRAY, 0},
    {0, 137, 1, ND_ARRAY, 0},
    {0, 138, 1, ND_ARRAY, 0},
    {0, 139, 1, ND_ARRAY, 0},
    {0, 140, 1, ND_FLOAT, 0},                                // wk59_intl_sht_ref_temp
    {0, 141, 1, ND_WORD, 0},                                 // wk59_intl_liquid_counter
    {0, 142, 1, ND_WORD, 0},                                 // wk59_intl_gas_counter
    {0, 143, 1, ND_WORD, 0},                                 // wk59_intl_case_counter
    {0, 144, 1, ND_WORD, 0},                                 // wk59_intl_def_counter
    {0, 145, 1, ND_WORD, 0},                                 // wk59_intl_drain_counter
    {0, 146, 1, ND_WORD, 0},                                 // wk59_intl_ntc_temp_counter
    {0, 147, 1, ND_ARRAY, 0},
    {0, 148, 1, ND_ARRAY, 0},
    {0, 149, 1, ND_WORD, 0},                                 // wk59_coil_condition_enable
    {0, 150, 1, ND_BYTE, 0},                                 // wk59_wait_cutout_b4_alarm
    {0, 151, 1, ND_FLOAT, 0},                                // wk59_suction_offset
    {0, 152, 1, ND_WORD, 0},                                 // wk59_startup_time
    {0, 153, 1, ND_WORD, 0},                                 // wk59_qzv_od_null_sett
    {0, 154, 1, ND_WORD, 0},                                 // wk59_qzv_dim_sett
    {0, 155, 1, ND_WORD, 0},                                 // wk59_tn_sett
    {0, 156, 1, ND_WORD, 0},                                 // wk59_sh_stability
    {0, 157, 1, ND_BYTE, 0},                                 // wk59_adaptive_ctrl
    {0, 158, 1, ND_FLOAT, 0},                                // wk59_refr_glide
    {0, 159, 1, ND_FLOAT, 0},                                // wk59_other_dewpoint
    {0, 160, 1, ND_WORD, 0},                                 // wk59_qzc81_address
    {0, 161, 1, ND_WORD, 0},                                 // wk59_qzc81_alarm_address
    {0, 162, 1, ND_WORD, 0},                                 // wk59_qzc59x_address
    {0, 163, 1, ND_BYTE, 0},                                 // wk59_clear_eeprom
    {0, 164, 1, ND_TEXT, 0},                                 // wk59_version
    {0, 165, 1, ND_ARRAY, 0},                                // wk59_other_real_time_clock
    {0, 166, 1, ND_ARRAY, 0},
    {0, 167, 1, ND_ARRAY, 0},
    {0, 168, 1, ND_ARRAY, 0},
    {0, 169, 1, ND_ARRAY, 0},
    {0, 170, 1, ND_ARRAY, 0},
    {0, 171, 1, ND_ARRAY, 0},
    {0, 172, 1, ND_ARRAY, 0},
    {0, 173, 1, ND_ARRAY, 0},
    {0, 174, 1, ND_ARRAY, 0},
    {0, 175, 1, ND_ARRAY, 0},
    {0, 176, 1, ND_ARRAY, 0},
    {0, 177, 1, ND_WORD, 0},                                 // wk59_qzc81_suction_no, filled in by the caller
    {0, 178, 1, ND_FLOAT, 0},                                // wk59_suction_delta
    {0, 179, 1, ND_FLOAT, 0},                                // wk59_suction_temp
    {0, 180, 1, ND_ARRAY, 0},
    {0, 181, 1, ND_ARRAY, 0},
    {0, 182, 1, ND_ARRAY, 0},
    {0, 183, 1, ND_ARRAY, 0},
    {0, 184, 1, ND_ARRAY, 0},
    {0, 185, 1, ND_ARRAY, 0},
    {0, 186, 1, ND_ARRAY, 0},
    {0, 187, 1, ND_ARRAY, 0},
    {0, 188, 1, ND_ARRAY, 0},
    {0, 189, 1, ND_ARRAY, 0},
    {0, 190, 1, ND_ARRAY, 0},
    {0, 191, 1, ND_ARRAY, 0},
    {0, 192, 1, ND_ARRAY, 0},
    {rf59_solenoid_valve, 193, 1, ND_BYTE, 0},
    {0, 194, 1, ND_ARRAY, 0},
    {0, 195, 1, ND_ARRAY, 0},
    {0, 196, 1, ND_ARRAY, 0},
    {0, 197, 1, ND_ARRAY, 0},
    {0, 198, 1, ND_ARRAY, 0},
    {0, 199, 1, ND_ARRAY, 0},
    {0, 200, 1, ND_ARRAY, 0},
    {0, 201, 1, ND_WORD, 0},                                 // wk59_defrost_run_today
    {0, 202, 1, ND_WORD, 0},                                 // wk59_defrost_run_yesterday
    {0, 203, 1, ND_INT, 0},                                  // wk59_defrost_run_total
    {0, 204, 1, ND_WORD, 0},                                 // wk59_defrost_cycle_today
    {0, 205, 1, ND_WORD, 0},                                 // wk59_defrost_cycle_yesterday
    {0, 206, 1, ND_WORD, 0},                                 // wk59_defrost_last_start
    {0, 207, 1, ND_WORD, 0},                                 // wk59_defrost_last_stop
    {0, 208, 1, ND_ARRAY, 0},
    {0, 209, 1, ND_ARRAY, 0},
    {0, 210, 1, ND_ARRAY, 0},
    {0, 211, 1, ND_ARRAY, 0},
    {0, 212, 1, ND_ARRAY, 0},
    {0, 213, 1, ND_ARRAY, 0},
    {rf59_rzv_valve, 214, 1, ND_BYTE, 0},
    {rf59_disch_sensors, 215, 1, ND_WORD, 0},
    {rf59_control_based_on, 216, 1, ND_WORD, 0},
    {rf59_terminate_based_on, 217, 1, ND_WORD, 0},
    {0, 218, 1, ND_ARRAY, 0},
    {rf59_rzv_during_defrost, 219, 1, ND_BYTE, 0},
    {0, 220, 1, ND_FLOAT, 0},                                // wk59_ntc_temp
    {0, 221, 1, ND_FLOAT, 0},                                // wk59_rzv_release_temp
    {0, 222, 1, ND_BYTE, 0},                                 // wk59_res_integrator
    {0, 223, 1, ND_FLOAT, 0},                                // wk59_param_223
    {0, 224, 1, ND_FLOAT, 0},                                // wk59_td_differential
    {0, 225, 1, ND_FLOAT, 0},                                // wk59_kp
    {0, 226, 1, ND_FLOAT, 0},                                // wk59_enter_od
    {0, 227, 1, ND_FLOAT, 0},                                // wk59_i_portion
    {0, 228, 1, ND_FLOAT, 0},                                // wk59_d_portion
    {0, 229, 1, ND_FLOAT, 0},                                // wk59_mean_od
    {0, 230, 1, ND_FLOAT, 0},                                // wk59_param_230
    {0, 231, 1, ND_FLOAT, 0},                                // wk59_rzv_reference
    {0, 232, 1, ND_FLOAT, 0},                                // wk59_actual_temp_reference
    {0, 233, 1, ND_ARRAY, 0},
    {0, 234, 1, ND_ARRAY, 0},
    {0, 235, 1, ND_BYTE, 0},                                 // wk59_50_60_hertz
    {rf59_defr_term_sensor, 236, 1, ND_WORD, 0},
    {rf59_defr_min_duration, 237, 1, ND_WORD, 0},
    {0, 238, 1, ND_BYTE, 0},                                 // wk59_s1_in_manual
    {0, 239, 1, ND_BYTE, 0},                                 // wk59_s2_in_manual
    {0, 240, 1, ND_BYTE, 0},                                 // wk59_s4_in_manual
    {0, 241, 1, ND_BYTE, 0},                                 // wk59_s5_in_manual
    {0, 242, 1, ND_FLOAT, 0},                                // wk59_s1_offset
    {0, 243, 1, ND_FLOAT, 0},                                // wk59_s2_offset
    {0, 244, 1, ND_FLOAT, 0},                                // wk59_s4_offset
    {0, 245, 1, ND_FLOAT, 0},                                // wk59_s5_offset
    {0, 246, 1, ND_ARRAY, 0},
    {rf59_defr_start_time_sp, 247, 1, ND_WORD, 9},
    {rf59_defr_start_time_sp, 248, 1, ND_WORD, 10},
    {rf59_defr_start_time_sp, 249, 1, ND_WORD, 11},
    {rf59_defr_start_time_sp, 250, 1, ND_WORD, 12},
    {0, 251, 1, ND_ARRAY, 0},
    {rf59_defr_light_on_during, 252, 1, ND_WORD, 0},
    {0, 253, 1, ND_ARRAY, 0},
    {0, 254, 1, ND_WORD, 0},                                 // wk59_filter_value
};

// A scale of 10 makes 72.5 travel as 725 in a signed word. Numbers 296, 297 and 344 are signed
// words with scale 1, so the scale must be read from the entry, not concluded from the type. An
// alarm's set-point sits 22 numbers after its time: 6 and 28 both take element 9, 22 and 44 both
// take element 29, while element 33 has 271 and 273. One source may feed several numbers, as
// hvcl_min_on_time does for 159, 166 and 167, so changing that one setting changes all three at
// the node.
constexpr NODE_PARM_MAP RTC_PARMS[350] = {
    {hvfn_shtdwn_on_smoke_detect, 0, 1, ND_BYTE, 0},
    {0, 1, 1, ND_WORD, 0},                                   // wkrt_night_setback_status
    {0, 2, 1, ND_WORD, 0},                                   // wkrt_value
    {rtc_init_alrm_enab_failure, 3, 1, ND_WORD, 0},
    {rtc_init_alrm_enab_hi_lo, 4, 1, ND_WORD, 0},
    {rtc_init_alrm_enab_misc, 5, 1, ND_WORD, 0},
    {rtc_init_alrm_time, 6, 1, ND_WORD, 9},
    {rtc_init_alrm_time, 7, 1, ND_WORD, 10},
    {0, 8, 1, ND_ARRAY, 0},
    {rtc_init_alrm_time, 9, 1, ND_WORD, 12},
    {rtc_init_alrm_time, 10, 1, ND_WORD, 13},
    {0, 11, 1, ND_ARRAY, 0},
    {rtc_init_alrm_time, 12, 1, ND_WORD, 15},
    {0, 13, 1, ND_ARRAY, 0},
    {rtc_init_alrm_time, 14, 1, ND_WORD, 17},
    {rtc_init_alrm_time, 15, 1, ND_WORD, 18},
    {0, 16, 1, ND_ARRAY, 0},
    {rtc_init_alrm_time, 17, 1, ND_WORD, 20},
    {rtc_init_alrm_time, 18, 1, ND_WORD, 21},
    {0, 19, 1, ND_ARRAY, 0},
    {0, 20, 1, ND_ARRAY, 0},
    {0, 21, 1, ND_ARRAY, 0},
    {rtc_init_alrm_time, 22, 1, ND_WORD, 29},
    {rtc_init_alrm_time, 23, 1, ND_WORD, 30},
    {0, 24, 1, ND_ARRAY, 0},
    {0, 25, 1, ND_ARRAY, 0},
    {0, 26, 1, ND_ARRAY, 0},
    {0, 27, 1, ND_ARRAY, 0},
    {rtc_init_alrm_setpoint, 28, 10, ND_SWORD, 9},
    {rtc_init_alrm_setpoint, 29, 10, ND_SWORD, 10},
    {0, 30, 1, ND_ARRAY, 0},
    {rtc_init_alrm_setpoint, 31, 10, ND_SWORD, 12},
    {rtc_init_alrm_setpoint, 32, 10, ND_SWORD, 13},
    {0, 33, 1, ND_ARRAY, 0},
    {rtc_init_alrm_setpoint, 34, 10, ND_SWORD, 15},
    {0, 35, 1, ND_ARRAY, 0},
    {rtc_init_alrm_setpoint, 36, 10, ND_SWORD, 17},
    {rtc_init_alrm_setpoint, 37, 10, ND_SWORD, 18},
    {0, 38, 1, ND_ARRAY, 0},
    {rtc_init_alrm_setpoint, 39, 10, ND_SWORD, 20},
    {rtc_init_alrm_setpoint, 40, 10, ND_SWORD, 21},
    {0, 41, 1, ND_ARRAY, 0},
    {0, 42, 1, ND_ARRAY, 0},
    {0, 43, 1, ND_ARRAY, 0},
    {rtc_init_alrm_setpoint, 44, 10, ND_SWORD, 29},
    {rtc_init_alrm_setpoint, 45, 10, ND_SWORD, 30},
    {rtc_init_sched, 46, 1, ND_ARRAY, 1},
    {0, 47, 1, ND_ARRAY, 0},
    {rtc_init_sched, 48, 1, ND_ARRAY, 2},
    {0, 49, 1, ND_ARRAY, 0},
    {rtc_init_sched, 50, 1, ND_ARRAY, 3},
    {0, 51, 1, ND_ARRAY, 0},
    {rtc_init_sched, 52, 1, ND_ARRAY, 4},
    {0, 53, 1, ND_ARRAY, 0},
    {rtc_init_sched, 54, 1, ND_ARRAY, 5},
    {0, 55, 1, ND_ARRAY, 0},
    {rtc_init_sched, 56, 1, ND_ARRAY, 6},
    {0, 57, 1, ND_ARRAY, 0},
    {rtc_init_sched, 58, 1, ND_ARRAY, 7},
    {0, 59, 1, ND_ARRAY, 0},
    {rtc_init_sched, 60, 1, ND_ARRAY, 8},
    {0, 61, 1, ND_ARRAY, 0},
    {0, 62, 10, ND_SWORD, 0},                                // wkrt_ofst_zone1_humid
    {0, 63, 10, ND_SWORD, 0},                                // wkrt_ofst_zone2_humid
    {0, 64, 10, ND_SWORD, 0},                                // wkrt_ofst_outside_humid
    {0, 65, 10, ND_SWORD, 0},                                // wkrt_ofst_zone1_temp
    {0, 66, 10, ND_SWORD, 0},                                // wkrt_ofst_zone2_temp
    {0, 67, 10, ND_SWORD, 0},                                // wkrt_ofst_outside_temp
    {0, 68, 10, ND_SWORD, 0},                                // wkrt_ofst_supply_temp
    {0, 69, 10, ND_SWORD, 0},                                // wkrt_ofst_return_temp
    {rtc_init_mode_params1, 70, 1, ND_WORD, 0},
    {rtc_init_mode_params2, 71, 1, ND_WORD, 0},
    {0, 72, 10, ND_SWORD, 0},                                // sensor reading sent by the controller
    {0, 73, 10, ND_SWORD, 0},                                // sensor reading sent by the controller
    {0, 74, 10, ND_SWORD, 0},                                // sensor reading sent by the controller
    {0, 75, 10, ND_SWORD, 0},                                // sensor reading sent by the controller
    {0, 76, 10, ND_SWORD, 0},                                // sensor reading sent by the controller
    {0, 77, 10, ND_SWORD, 0},                                // sensor reading sent by the controller
    {0, 78, 10, ND_SWORD, 0},                                // sensor reading sent by the controller
    {0, 79, 10, ND_SWORD, 0},                                // sensor reading sent by the controller
    {0, 80, 1, ND_BYTE, 0},                                  // wkrt_man_set_oi1_proof
    {0, 81, 1, ND_BYTE, 0},                                  // wkrt_man_set_oi2_proof
    {0, 82, 1, ND_BYTE, 0},                                  // wkrt_man_set_oi3_proof
    {0, 83, 1, ND_BYTE, 0},                                  // wkrt_man_set_oi4_proof
    {0, 84, 1, ND_ARRAY, 0},
    {0, 85, 1, ND_ARRAY, 0},
    {0, 86, 1, ND_BYTE, 0},                                  // wkrt_man_set_fan
    {0, 87, 1, ND_BYTE, 0},                                  // wkrt_man_set_damper
    {0, 88, 1, ND_BYTE, 0},                                  // wkrt_man_set_cool1
    {0, 89, 1, ND_BYTE, 0},                                  // wkrt_man_set_cool2
    {0, 90, 1, ND_BYTE, 0},                                  // wkrt_man_set_cool3
    {0, 91, 1, ND_BYTE, 0},                                  // wkrt_man_set_heat1
    {0, 92, 1, ND_BYTE, 0},                                  // wkrt_man_set_heat2
    {0, 93, 1, ND_BYTE, 0},                                  // wkrt_man_set_heat3
    {rtc_init_si_config, 94, 1, ND_BYTE, 0},
    {rtc_init_oi_1_config, 95, 1, ND_BYTE, 0},
    {rtc_init_oi_2_config, 96, 1, ND_BYTE, 0},
    {rtc_init_oi_3_config, 97, 1, ND_BYTE, 0},
    {rtc_init_oi_4_config, 98, 1, ND_BYTE, 0},
    {rtc_dmpr_co2_temp_lock_low, 99, 10, ND_SWORD, 0},
    {rtc_dmpr_co2_temp_lock_high, 100, 10, ND_SWORD, 0},
    {0, 101, 10, ND_SWORD, 0},                               // wkrt_zone1_humid
    {0, 102, 10, ND_SWORD, 0},                               // wkrt_zone2_humid
    {0, 103, 10, ND_SWORD, 0},                               // wkrt_outside_humid
    {0, 104, 10, ND_SWORD, 0},                               // wkrt_zone1_temp
    {0, 105, 10, ND_SWORD, 0},                               // wkrt_zone2_temp
    {0, 106, 10, ND_SWORD, 0},                               // wkrt_outside_temp
    {0, 107, 10, ND_SWORD, 0},                               // wkrt_supply_temp
    {0, 108, 10, ND_SWORD, 0},                               // wkrt_return_temp
    {0, 109, 1, ND_BYTE, 0},                                 // wkrt_oi1_proof
    {0, 110, 1, ND_BYTE, 0},                                 // wkrt_oi2_proof
    {0, 111, 1, ND_BYTE, 0},                                 // wkrt_oi3_proof
    {0, 112, 1, ND_BYTE, 0},                                 // wkrt_oi4_proof
    {0, 113, 1, ND_ARRAY, 0},
    {0, 114, 1, ND_ARRAY, 0},
    {0, 115, 1, ND_BYTE, 0},                                 // wkrt_fan
    {0, 116, 1, ND_BYTE, 0},                                 // wkrt_damper
    {0, 117, 1, ND_BYTE, 0},                                 // wkrt_cool1
    {0, 118, 1, ND_BYTE, 0},                                 // wkrt_cool2
    {0, 119, 1, ND_BYTE, 0},                                 // wkrt_cool3
    {0, 120, 1, ND_BYTE, 0},                                 // wkrt_heat1
    {0, 121, 1, ND_BYTE, 0},                                 // wkrt_heat2
    {0, 122, 1, ND_BYTE, 0},                                 // wkrt_heat3
    {0, 123, 10, ND_SWORD, 0},                               // wkrt_raw_value_1
    {0, 124, 10, ND_SWORD, 0},                               // wkrt_raw_value_2
    {0, 125, 10, ND_SWORD, 0},                               // wkrt_raw_value_3
    {0, 126, 10, ND_SWORD, 0},                               // wkrt_raw_value_4
    {0, 127, 10, ND_SWORD, 0},                               // wkrt_raw_value_5
    {0, 128, 10, ND_SWORD, 0},                               // wkrt_raw_value_6
    {0, 129, 10, ND_SWORD, 0},                               // wkrt_raw_value_7
    {0, 130, 10, ND_SWORD, 0},                               // wkrt_raw_value_8
    {0, 131, 10, ND_SWORD, 0},                               // wkrt_ref_5v
    {0, 132, 10, ND_SWORD, 0},                               // wkrt_ref_gnd
    {0, 133, 10, ND_SWORD, 0},                               // wkrt_ref_1k
    {0, 134, 10, ND_SWORD, 0},                               // wkrt_ref_750
    {0, 135, 1, ND_ARRAY, 0},
    {0, 136, 1, ND_ARRAY, 0},
    {0, 137, 1, ND_BYTE, 0},                                 // wkrt_shutdown_on_smoke
    {0, 138, 1, ND_BYTE, 0},                                 // wkrt_shutdown_on_fire
    {0, 139, 1, ND_BYTE, 0},                                 // wkrt_shutdown_on_phase_los
    {0, 140, 1, ND_BYTE, 0},                                 // wkrt_shutdown_on_demand
    {hvfn_cntl_during_store_hrs, 141, 1, ND_BYTE, 0},
    {hvfn_cntl_during_off_hrs, 142, 1, ND_BYTE, 0},
    {hvfn_post_delay_interval, 143, 1, ND_BYTE, 0},
    {hvac_clht_sensor_use, 144, 1, ND_BYTE, 0},
    {rtc_init_cool_nsetbk_offset, 145, 10, ND_SWORD, 0},
    {hvcl_num_of_cool_stages, 146, 1, ND_BYTE, 0},
    {hvcl_target, 147, 10, ND_SWORD, 1},
    {hvcl_target, 148, 10, ND_SWORD, 2},
    {hvcl_target, 149, 10, ND_SWORD, 3},
    {hvcl_target_deadband, 150, 10, ND_SWORD, 1},
    {hvcl_target_deadband, 151, 10, ND_SWORD, 2},
    {hvcl_target_deadband, 152, 10, ND_SWORD, 3},
    {hvcl_predelay_interval, 153, 1, ND_BYTE, 1},
    {hvcl_predelay_interval, 154, 1, ND_BYTE, 2},
    {hvcl_predelay_interval, 155, 1, ND_BYTE, 3},
    {hvcl_postdelay_interval, 156, 1, ND_BYTE, 1},
    {hvcl_postdelay_interval, 157, 1, ND_BYTE, 2},
    {hvcl_postdelay_interval, 158, 1, ND_BYTE, 3},
    {hvcl_min_on_time, 159, 1, ND_BYTE, 0},
    {0, 160, 1, ND_WORD, 0},                                 // wkrt_qzc81_address
    {0, 161, 1, ND_WORD, 0},                                 // wkrt_qzc81_alarm_address
    {0, 162, 1, ND_WORD, 0},                                 // wkrt_rtc_address
    {0, 163, 1, ND_WORD, 0},                                 // wkrt_clear_eeprom
    {0, 164, 1, ND_TEXT, 0},                                 // wkrt_version
    {0, 165, 1, ND_ARRAY, 0},                                // wkrt_other_real_time_clock
    {hvcl_min_on_time, 166, 1, ND_BYTE, 0},
    {hvcl_min_on_time, 167, 1, ND_BYTE, 0},
    {hvcl_min_off_time, 168, 1, ND_BYTE, 0},
    {hvcl_min_off_time, 169, 1, ND_BYTE, 0},
    {hvcl_min_off_time, 170, 1, ND_BYTE, 0},
    {hvcl_amb_lockout_enable, 171, 1, ND_BYTE, 0},
    {hvcl_amb_lockout_sp, 172, 10, ND_SWORD, 0},
    {rtc_init_heat_nsetbk_offset, 173, 10, ND_SWORD, 0},
    {hvht_num_of_aux_heat_stages, 174, 1, ND_BYTE, 0},
    {hvht_aux_target, 175, 10, ND_SWORD, 1},
    {hvht_aux_target, 176, 10, ND_SWORD, 2},
    {hvht_aux_target, 177, 10, ND_SWORD, 3},
    {hvht_target_deadband, 178, 10, ND_SWORD, 1},
    {hvht_target_deadband, 179, 10, ND_SWORD, 2},
    {hvht_target_deadband, 180, 10, ND_SWORD, 3},
    {hvht_aux_predelay_interval, 181, 1, ND_BYTE, 1},
    {hvht_aux_predelay_interval, 182, 1, ND_BYTE, 2},
    {hvht_aux_predelay_interval, 183, 1, ND_BYTE, 3},
    {hvht_aux_postdelay_interval, 184, 1, ND_BYTE, 1},
    {hvht_aux_postdelay_interval, 185, 1, ND_BYTE, 2},
    {hvht_aux_postdelay_interval, 186, 1, ND_BYTE, 3},
    {hvht_min_on_time, 187, 1, ND_BYTE, 0},
    {hvht_min_on_time, 188, 1, ND_BYTE, 0},
    {hvht_min_on_time, 189, 1, ND_BYTE, 0},
    {hvht_min_off_time, 190, 1, ND_BYTE, 0},
    {hvht_min_off_time, 191, 1, ND_BYTE, 0},
    {hvht_min_off_time, 192, 1, ND_BYTE, 0},
    {hvht_aux_amb_lockout, 193, 1, ND_BYTE, 0},
    {hvht_aux_amb_lockout_sp, 194, 10, ND_SWORD, 0},
    {rtc_init_dehum_ctrl_type, 195, 1, ND_BYTE, 0},
    {rtc_init_dehum_nsetbk_ofst, 196, 1, ND_BYTE, 0},
    {hvdh_humid_target, 197, 10, ND_SWORD, 1},
    {hvdh_humid_target_deadband, 198, 10, ND_SWORD, 0},
    {hvdh_predelay_interval, 199, 1, ND_BYTE, 1},
    {hvdh_predelay_interval, 200, 1, ND_BYTE, 2},
    {hvdh_predelay_interval, 201, 1, ND_BYTE, 3},
    {hvdh_postdelay_interval, 202, 1, ND_BYTE, 1},
    {hvdh_postdelay_interval, 203, 1, ND_BYTE, 2},
    {hvdh_postdelay_interval, 204, 1, ND_BYTE, 3},
    {rtc_init_damp_cntl_mthd, 205, 1, ND_BYTE, 0},
    {0, 206, 1, ND_BYTE, 0},                                 // wkrt_managers_override
    {hvdh_cool_lolim_target, 207, 10, ND_SWORD, 0},
    {hvdm_econ_cntl_temp, 208, 10, ND_SWORD, 0},
    {hvdm_amb_lockout_enable, 209, 1, ND_BYTE, 0},
    {hvdm_amb_lockout_sp, 210, 10, ND_SWORD, 0},
    {rtc_init_damp_sched, 211, 1, ND_ARRAY, 1},
    {0, 212, 1, ND_ARRAY, 0},
    {rtc_init_damp_sched, 213, 1, ND_ARRAY, 2},
    {0, 214, 1, ND_ARRAY, 0},
    {rtc_init_damp_sched, 215, 1, ND_ARRAY, 3},
    {0, 216, 1, ND_ARRAY, 0},
    {rtc_init_damp_sched, 217, 1, ND_ARRAY, 4},
    {0, 218, 1, ND_ARRAY, 0},
    {rtc_init_damp_sched, 219, 1, ND_ARRAY, 5},
    {0, 220, 1, ND_ARRAY, 0},
    {rtc_init_damp_sched, 221, 1, ND_ARRAY, 6},
    {0, 222, 1, ND_ARRAY, 0},
    {rtc_init_damp_sched, 223, 1, ND_ARRAY, 7},
    {0, 224, 1, ND_ARRAY, 0},
    {rtc_init_damp_sched, 225, 1, ND_ARRAY, 8},
    {0, 226, 1, ND_ARRAY, 0},
    {hvdm_damper_enabled, 227, 1, ND_BYTE, 0},
    {hvdh_type, 228, 1, ND_BYTE, 0},
    {hvdh_aux_heat_dur_dehum_enabl, 229, 1, ND_BYTE, 0},
    {0, 230, 1, ND_WORD, 0},                                 // wkrt_fan_status
    {0, 231, 1, ND_WORD, 0},                                 // wkrt_damper_status
    {0, 232, 1, ND_WORD, 0},                                 // wkrt_cool1_status
    {0, 233, 1, ND_WORD, 0},                                 // wkrt_cool2_status
    {0, 234, 1, ND_WORD, 0},                                 // wkrt_cool3_status
    {0, 235, 1, ND_WORD, 0},                                 // wkrt_heat1_status
    {0, 236, 1, ND_WORD, 0},                                 // wkrt_heat2_status
    {0, 237, 1, ND_WORD, 0},                                 // wkrt_heat3_status
    {rtc_init_data_update_time, 238, 1, ND_WORD, 0},
    {0, 239, 1, ND_ARRAY, 0},
    {0, 240, 1, ND_ARRAY, 0},
    {rtc_init_ro_value_type, 241, 1, ND_BYTE, 0},
    {rtc_init_oi_value_type, 242, 1, ND_BYTE, 0},
    {0, 243, 1, ND_ARRAY, 0},                                // wkrt_store_hours
    {0, 244, 10, ND_SWORD, 0},                               // wkrt_cool_param
    {0, 245, 10, ND_SWORD, 0},                               // wkrt_heat_param
    {0, 246, 10, ND_SWORD, 0},                               // wkrt_dehum_param
    {hvdh_dewpt_target, 247, 10, ND_SWORD, 1},
    {hvdh_dewpt_target_deadband, 248, 10, ND_SWORD, 0},
    {hvdh_dewpt_nsetbk_offset, 249, 10, ND_SWORD, 0},
    {0, 250, 10, ND_SWORD, 0},                               // wkrt_dehum_dp_param
    {hvfn_fan_type, 251, 1, ND_BYTE, 0},
    {hvht_fan_speed_min, 252, 10, ND_SWORD, 0},
    {hvht_fan_speed_max, 253, 10, ND_SWORD, 0},
    {hvdh_fan_speed_min, 254, 10, ND_SWORD, 0},
    {hvdh_fan_speed_max, 255, 10, ND_SWORD, 0},
    {hvcl_fan_speed_min, 256, 10, ND_SWORD, 0},
    {hvcl_fan_speed_max, 257, 10, ND_SWORD, 0},
    {hvfn_inv_speed_min, 258, 10, ND_SWORD, 0},
    {hvfn_inv_speed_max, 259, 10, ND_SWORD, 0},
    {0, 260, 1, ND_ARRAY, 0},
    {hvfn_heat_rampup_trgt_lat, 261, 10, ND_SWORD, 0},
    {hvfn_cool_rampup_trgt_lat, 262, 10, ND_SWORD, 0},
    {hvfn_dhum_rampup_trgt_lat, 263, 10, ND_SWORD, 0},
    {hvfn_inv_react_time, 264, 1, ND_BYTE, 0},
    {hvfn_speed_control_decrement, 265, 1, ND_BYTE, 0},
    {hvfn_speed_control_increment, 266, 1, ND_BYTE, 0},
    {rtc_fan_vo_range, 267, 1, ND_BYTE, 0},
    {0, 268, 1, ND_ARRAY, 0},
    {0, 269, 1, ND_ARRAY, 0},
    {0, 270, 1, ND_ARRAY, 0},
    {rtc_init_alrm_time, 271, 1, ND_WORD, 33},
    {0, 272, 1, ND_ARRAY, 0},
    {rtc_init_alrm_setpoint, 273, 10, ND_SWORD, 33},
    {rtc_co2_vo_range, 274, 1, ND_BYTE, 0},
    {rtc_damper_ctrl_by, 275, 1, ND_BYTE, 0},
    {rtc_damper_vo_algo_interval, 276, 1, ND_BYTE, 0},
    {rtc_co2_target_amount, 277, 1, ND_WORD, 0},
    {rtc_damper_react_time, 278, 1, ND_BYTE, 0},
    {hvdm_speed_control_decrement, 279, 1, ND_BYTE, 0},
    {hvdm_speed_control_increment, 280, 1, ND_BYTE, 0},
    {hvdm_position_min, 281, 10, ND_SWORD, 0},
    {hvdm_position_max, 282, 10, ND_SWORD, 0},
    {0, 283, 10, ND_SWORD, 0},                               // wkrt_fan_speed
    {0, 284, 10, ND_SWORD, 0},                               // wkrt_damper_position
    {0, 285, 1, ND_WORD, 0},                                 // wkrt_co2_value
    {0, 286, 1, ND_ARRAY, 0},
    {0, 287, 1, ND_WORD, 0},                                 // wkrt_co2_ofst
    {0, 288, 1, ND_WORD, 0},                                 // wkrt_raw_hw_vers
    {0, 289, 1, ND_WORD, 0},                                 // wkrt_raw_onboard_temp
    {0, 290, 1, ND_WORD, 0},                                 // wkrt_hw_vers
    {0, 291, 10, ND_SWORD, 0},                               // wkrt_onboard_temp
    {0, 292, 1, ND_ARRAY, 0},
    {rtc_init_fan_dhum_aht_speed, 293, 10, ND_SWORD, 0},
    {rtc_init_fan_dhum_aht_lat_max, 294, 10, ND_SWORD, 0},
    {rtc_enthalpy_diff_setpoint, 295, 10, ND_SWORD, 0},
    {0, 296, 1, ND_SWORD, 0},                                // wkrt_enthalpy_inside
    {0, 297, 1, ND_SWORD, 0},                                // wkrt_enthalpy_outside
    {0, 298, 1, ND_INT, 0},                                  // wkrt_filter_timer_total
    {0, 299, 1, ND_INT, 0},                                  // wkrt_filter_timer_runtime
    {rtc_filter_almstpt_total, 300, 1, ND_INT, 0},
    {rtc_filter_almstpt_runtime, 301, 1, ND_INT, 0},
    {rtc_dyn_setpoint_offset, 302, 10, ND_SWORD, 0},
    {rtc_low_humidity_setpoint, 303, 10, ND_SWORD, 0},
    {rtc_hi_humidity_setpoint, 304, 10, ND_SWORD, 0},
    {0, 305, 10, ND_SWORD, 0},                               // wkrt_adjusted_cooling_setpoint
    {0, 306, 10, ND_SWORD, 0},                               // wkrt_calc_cool_tgt1
    {0, 307, 10, ND_SWORD, 0},                               // wkrt_calc_cool_tgt2
    {0, 308, 10, ND_SWORD, 0},                               // wkrt_calc_cool_tgt3
    {hvdm_pre_delay, 309, 1, ND_WORD, 0},
    {hvdm_pst_delay, 310, 1, ND_WORD, 0},
    {hvfn_lockout_enable, 311, 1, ND_BYTE, 0},
    {0, 312, 1, ND_BYTE, 0},                                 // wkrt_fan_lockout_clear
    {0, 313, 1, ND_BYTE, 0},                                 // wkrt_fan_lockout_status
    {rtc_target_adjust_input, 314, 1, ND_WORD, 0},
    {rtc_target_adjust_range, 315, 10, ND_SWORD, 0},
    {rtc_target_adjust_value, 316, 10, ND_SWORD, 0},
    {0, 317, 10, ND_SWORD, 0},                               // wkrt_calc_heat_tgt1
    {0, 318, 10, ND_SWORD, 0},                               // wkrt_calc_heat_tgt2
    {0, 319, 10, ND_SWORD, 0},                               // wkrt_calc_heat_tgt3
    {hvdm_econ_hum_target, 320, 10, ND_SWORD, 0},
    {hvdm_econ_dew_target, 321, 10, ND_SWORD, 0},
    {rtc_init_econ_deadband, 322, 10, ND_SWORD, 0},
    {0, 323, 10, ND_SWORD, 0},                               // wkrt_outside_dewpoint
    {rtc_init_si1_type_cfg, 324, 1, ND_BYTE, 0},
    {rtc_init_si2_type_cfg, 325, 1, ND_BYTE, 0},
    {rtc_init_si3_type_cfg, 326, 1, ND_BYTE, 0},
    {rtc_init_si4_type_cfg, 327, 1, ND_BYTE, 0},
    {rtc_init_si5_type_cfg, 328, 1, ND_BYTE, 0},
    {rtc_init_si6_type_cfg, 329, 1, ND_BYTE, 0},
    {rtc_init_si7_type_cfg, 330, 1, ND_BYTE, 0},
    {rtc_init_ra8_type_cfg, 331, 1, ND_BYTE, 0},
    {rtc_econ_cool_delay, 332, 1, ND_BYTE, 0},
    {rtc_dmpr_hum_lock_sp_high, 333, 10, ND_SWORD, 0},
    {rtc_dmpr_dp_lock_sp_high, 334, 10, ND_SWORD, 0},
    {rtc_dmpr_hum_lock_sp_low, 335, 10, ND_SWORD, 0},
    {rtc_dmpr_dp_lock_sp_low, 336, 10, ND_SWORD, 0},
    {rtc_man_set_amb_dewpt, 337, 10, ND_SWORD, 0},
    {rtc_offset_amb_dewpt, 338, 10, ND_SWORD, 0},
    {rtc_dmpr_cool3_is_co2_out, 339, 1, ND_BYTE, 0},
    {rtc_dmpr_use_night_mode, 340, 1, ND_BYTE, 0},
    {rtc_co2_target_diff, 341, 1, ND_WORD, 0},
    {hvht_use_gas, 342, 1, ND_BYTE, 0},
    {hvht_fan_fail_lockout_dly, 343, 1, ND_BYTE, 0},
    {0, 344, 1, ND_SWORD, 0},                                // wkrt_loop_time
    {rtc_dmpr_night_mode_sched, 345, 1, ND_BYTE, 0},
    {rtc_dmpr_night_mode_temp_ovrd, 346, 1, ND_BYTE, 0},
    {rtc_dmpr_night_mode_on_below, 347, 10, ND_SWORD, 0},
    {rtc_dmpr_night_mode_on_diff, 348, 10, ND_SWORD, 0},
    {rtc_temp_cntl, 349, 1, ND_BYTE, 0},
};

// Entries 0 to 2 read their values from the meter parameters and are the ones EMON_PLAN_START
// lists. Entries 3 and 4 have no source because they are commands; they stay out of the plan, so
// that a download of settings does not also clear the meter's totals or its peak. Their type makes
// Octl_param_size give 4 bytes, against 1 byte for each of the settings. Since position is the
// lookup key, a new setting goes after entry 4, not between the others.
constexpr NODE_PARM_MAP EMON_PARMS[5] = {
    {emon_num_of_ct_sets, 0, 1, ND_BYTE, 0},
    {emon_ct_current, 1, 1, ND_BYTE, 0},
    {emon_voltage, 2, 1, ND_BYTE, 0},
    {0, 3, 1, ND_INT, 0},   // reset the totals
    {0, 4, 1, ND_INT, 0},   // reset the peak
};

// The single entry has no source parameter, and this kind's first working parameter is 0, so
// Node_parm_mirror gives 0 + 0 = 0 for it, the same answer as for no entry. Its size is still
// known, 2 bytes, because a word takes its size from its type. The kind has no plan in
// NODE_KIND_DEF.
constexpr NODE_PARM_MAP RXT_PARMS[1] = {
    {0, 0, 1, ND_WORD, 0},
};

// Download plans: one row of map indexes per init message (for these kinds the index is the
// node parameter number).  Rows 0 and 7 of the 59X plan are rewritten by its download before
// each use, from rows 6 and 8 to 11, which are never sent themselves.
constexpr uint16_t E = NODE_PLAN_END;

// Each number is an index into QZC59X_PARMS. Row 1 carries 2 + 4 + 4 + 1 + 4 + 1 = 16 bytes of
// values by Octl_param_size. Rows 4 and 10 use all eight places and have no end mark, so a reader
// must stop at NODE_PLAN_ROW_ITEMS as well as at E, or it runs on into the next row. Rows 8 to 10
// are alternatives: 49 alone, 49 with the valve settings, or the valve settings with 252 in place
// of 49. Number 177 is the one listed entry without a source parameter.
constexpr uint16_t QZC59X_PLAN_START[QZC59X_PLAN_ROWS][NODE_PLAN_ROW_ITEMS] = {
    {E, E, E, E, E, E, E, E},
    {35, 36, 37, 33, 34, 45, E, E},
    {46, 63, 62, 64, 65, 66, 67, E},
    {68, 69, 70, 71, 51, 47, 52, E},
    {59, 61, 60, 48, 55, 56, 58, 57},
    {53, 54, 80, 81, 82, 84, E, E},
    {83, 50, 193, E, E, E, E, E},
    {E, E, E, E, E, E, E, E},
    {49, E, E, E, E, E, E, E},
    {49, 214, 215, 216, 217, 219, E, E},
    {214, 215, 216, 217, 219, 236, 237, 252},
    {177, 247, 248, 249, 250, E, E, E},
};

// Each number is an index into RTC_PARMS, and each entry there that names a source parameter is
// listed here once; a setting added to the map is not downloaded until it also gets a place here.
// The number 0 in the third row is a real item, the smoke shutdown, so an unused place must be E
// and never 0. The order inside a row is free, as 333, 335, 334, 336 shows. The row starting at
// 145 carries 2 + 1 + 5 x 2 = 13 bytes of values. Schedules are records, so their rows hold few
// items.
constexpr uint16_t RTC_PLAN_START[RTC_PLAN_ROWS][NODE_PLAN_ROW_ITEMS] = {
    {46, 48, 50, E, E, E, E, E},
    {52, 54, 56, E, E, E, E, E},
    {58, 60, 0, 193, 209, 227, E, E},
    {211, 213, 215, E, E, E, E, E},
    {217, 219, 221, E, E, E, E, E},
    {223, 225, 228, 229, 3, E, E, E},
    {4, 5, 6, 7, 9, 10, 12, E},
    {14, 15, 17, 18, 22, 23, 28, E},
    {29, 31, 32, 34, 36, 37, 39, E},
    {40, 44, 45, 70, 71, 94, 95, E},
    {96, 97, 98, 141, 142, 143, 144, E},
    {145, 146, 147, 148, 149, 150, 151, E},
    {152, 153, 154, 155, 156, 157, 158, E},
    {159, 166, 167, 168, 169, 170, 171, E},
    {172, 173, 174, 175, 176, 177, 178, E},
    {179, 180, 181, 182, 183, 184, 185, E},
    {186, 187, 188, 189, 190, 191, 192, E},
    {194, 195, 196, 197, 198, 199, 200, E},
    {201, 202, 203, 204, 205, 207, 208, E},
    {210, 238, 241, 242, 247, 248, 249, E},
    {251, 252, 253, 254, 255, E, E, E},
    {256, 257, 258, 259, 261, E, E, E},
    {262, 263, 264, 265, 266, E, E, E},
    {267, 271, 273, 276, E, E, E, E},
    {274, 275, 277, 278, 279, E, E, E},
    {280, 281, 282, 293, 294, E, E, E},
    {295, 300, 301, E, E, E, E, E},
    {302, 303, 304, E, E, E, E, E},
    {309, 310, 311, 314, 315, E, E, E},
    {316, 320, 321, 322, E, E, E, E},
    {99, 100, 324, 325, 326, E, E, E},
    {327, 328, 329, 330, 331, E, E, E},
    {332, 333, 335, 334, 336, E, E, E},
    {337, 338, 339, 340, 341, 342, E, E},
    {343, 345, 346, 347, 348, 349, E, E},
};

// The three meter settings fit one message of 3 value bytes. Index 0 is the first of them, which
// again means that a reader has to look for the end mark and not for a zero. The reset commands 3
// and 4 are left out on purpose of the map: they are to be sent singly, not with settings.
constexpr uint16_t EMON_PLAN_START[EMON_PLAN_ROWS][NODE_PLAN_ROW_ITEMS] = {
    {0, 1, 2, E, E, E, E, E},
};

// The plans as the downloads use them (the 59X download rewrites two rows of its own).
NODE_PLAN_ROW qzc59x_plan[QZC59X_PLAN_ROWS];
// Static storage starts as zeros, and a zero is a valid index rather than an end mark, so a plan
// read before Nodekind_reset has run would list entry 0 in every place. NODE_KIND_DEF points at
// these working copies, not at the constant start tables, so a change made to a copy is what users
// of the kind table see until the next reset.
NODE_PLAN_ROW rtc_plan[RTC_PLAN_ROWS];
// The row count is shared with EMON_PLAN_START. The two must keep the same size and layout,
// because the reset copies the bytes without looking at the items.
NODE_PLAN_ROW emon_plan[EMON_PLAN_ROWS];

// Name phrases of the node kinds.
constexpr uint16_t PH_UNIT = 568, PH_QZC_59X = 440, PH_UTILITY_METER = 582, PH_DEREREZID = 3345, PH_RXT = 3726,
                   PH_RUZ = 119, PH_CUTLER_SIEMENS = 113, PH_GENERIC = 236;
// Download plan row counts: 59X, RT, EM (the last part follows from them), and the part counters
// at which the record downloads of DM, CT and DC are complete.
constexpr uint16_t PLAN_59X = 8, PLAN_RT = 34, PLAN_EM = 1, DONE_DM = 11, DONE_CT = 13, DONE_DC = 12;
// Only the generic row of NODE_KIND_DEF carries this count; the other rows have 0 in that place.
// The generic kind has no fixed map, since its parameters come from the device description in its
// slot, so its parm_count stays 0 and Node_parm_entry finds nothing for it.
constexpr uint16_t GN_DEVICE_PARMS = 300;

}  // namespace

// The row's position is the kind number: OI is 0, 59X is 4 and generic nodes are 16, so rows may
// not be moved, and a new kind must keep the order of the kind numbers. A row without a map has a
// null pointer and a count of 0, and both are tested by Node_parm_entry. A phrase number of 0
// leaves the literal name as the only one in the row. The codes 848 and 847 of JTC and Rad Edediv
// are also written out in the wink functions of nodes/nodecmds.cpp; a change here must be made
// there too.
const NODE_KIND_REC NODE_KIND_DEF[NODE_KIND_COUNT] = {
    {PH_UNIT, "Unit", nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, 0},   // OI
    {PH_UNIT, "Unit", nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, 0},   // RO
    {PH_UNIT, "Unit", nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, 0},   // SI
    {PH_UNIT, "Unit", nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, 0},   // VO
    {PH_QZC_59X, "QZC 59x", QZC59X_PARMS, qzc59x_plan, 255, PLAN_59X, 255, 6000, 6254, rf59_addr, 0, nullptr, 0},
    {0, "RTC", RTC_PARMS, rtc_plan, 350, PLAN_RT, 254, 2300, 2649, rtc_addr, 0, nullptr, 0},
    {PH_UTILITY_METER, "Utility Meter", EMON_PARMS, emon_plan, 5, PLAN_EM, 849, 0, 0, emon_addr, 0, nullptr, 0},
    {PH_DEREREZID, "Dererezid", nullptr, nullptr, 0, 0, 851, 0, 0, lite_panel_addr, 0, nullptr, 0},
    {PH_RXT, "RXT", RXT_PARMS, nullptr, 1, 0, 850, 0, 0, rfcp_rxt_comp, 0, nullptr, 0},
    {PH_UNIT, "Unit", nullptr, nullptr, 0, 0, 852, 0, 0, rfcp_bitz, 0, nullptr, 0},   // CM
    {0, "JTC", nullptr, nullptr, 0, 0, 848, 0, 0, rfjt_addr, 0, nullptr, 0},
    {0, "Rad Edediv", nullptr, nullptr, 0, DONE_DM, 847, 0, 0, rfdm_addr, 0, nullptr, 0},
    {0, "CT", nullptr, nullptr, 0, DONE_CT, 870, 0, 0, hvac_ct_addr, 0, nullptr, 0},
    {PH_RUZ, "RUZ", nullptr, nullptr, 0, DONE_DC, 872, 0, 0, rfdc_addr, 0, nullptr, 0},
    {PH_CUTLER_SIEMENS, "Cutler/Siemens", nullptr, nullptr, 0, 0, 875, 0, 0, lite_ch_addr, 0, nullptr, 0},
    {0, "Carrier", nullptr, nullptr, 0, 0, 879, 0, 0, hvcr_addr, hvcr_param_timestamp, nullptr, 0},
    {PH_GENERIC, "Generic", nullptr, nullptr, 0, 0, 890, 0, 0, rfgn_addr, octl_generic_timestamp, nullptr,
     GN_DEVICE_PARMS},
};

// Gives the table row only for kinds that are field nodes. The rows before 59X (OI, RO, SI, VO)
// exist to keep the later rows at their kind numbers, and they give null here like a number past
// the table. Callers have to test the result: Node_network_address does so and then also tests
// addr_parm. The row belongs to the constant table, so the pointer stays valid and nothing is to
// be freed.
const NODE_KIND_REF* Node_kind_ref(int32_t kind)
{
    // The lower bound also catches negative numbers, so the index formed here lies inside the
    // table.
    return kind >= Bdpt_kind_number(BDPT_KIND_59X) && kind < NODE_KIND_COUNT ? &NODE_KIND_DEF[kind] : nullptr;
}

// The one place where a kind and an index are checked before a map is touched; Node_parm_mirror
// and Octl_param_size both go through it. Null stands for a kind outside the table, a kind without
// a map, and an index outside the map. A result that is not null says only that the map has a row:
// many rows are place holders for numbers that have no parameter, and Octl_param_size is what
// tells those apart.
const NODE_PARM_MAP* Node_parm_entry(int32_t kind, int32_t index)
{
    // This range starts at 0, wider than that of Node_kind_ref. Kinds 0 to 3 pass it and are
    // turned away by their null map instead, with the same result for the caller.
    if (kind < 0 || kind >= NODE_KIND_COUNT)
        return nullptr;
    // Taken only after the range test, since the reference would otherwise be formed from a row
    // outside the table.
    const NODE_KIND_REC& k = NODE_KIND_DEF[kind];
    // The index counts from 0, so parm_count itself is already outside: 254 is the last index of
    // the 59X map and 349 that of the roof-top map. The count in NODE_KIND_DEF is written by hand
    // beside the pointer, so it must be changed together with the length of the map; a larger
    // count would let this test pass an index beyond the array.
    if (!k.parms || index < 0 || index >= k.parm_count)
        return nullptr;
    // Points into a constant map. The entry holds the scale and the source element too, which the
    // two functions below do not hand on; a caller that needs them has to use this entry.
    return &k.parms[index];
}

// Finds the database parameter that stands for a node parameter. For a downloaded setting this is
// the source parameter itself, and for the others the working parameter at the same distance from
// the kind's first one. The element is not part of the answer: 59X numbers 64 to 71 all give
// rf59_defr_start_time_sp, and the caller must take elements 1 to 8 from the map entry. The result
// 0 means that there is no such entry.
int32_t Node_parm_mirror(int32_t kind, int32_t index)
{
    const NODE_PARM_MAP* e = Node_parm_entry(kind, index);
    // 0 is free to mean nothing found because a source of 0 in the maps already stands for no
    // parameter.
    if (!e)
        return 0;
    // For 59X, index 19 has no source and gives 6000 + 19 = 6019, while index 36 gives
    // rf59_temp_target_sp and not 6036. For roof-top units index 104 gives 2300 + 104 = 2404. The
    // sum is pure arithmetic and does not ask the database whether the parameter exists: index 0
    // of 59X gives 6000 although the map marks it as a number without one. Whoever uses the result
    // has to be ready for the database to refuse it. This works only while entry and working
    // parameter keep the same order.
    return e->pnum ? e->pnum : NODE_KIND_DEF[kind].first_parm + index;
}

// Gives the number of bytes one value of a node parameter takes in the node's own form, or -1 for
// one that cannot be sent or read. Numbers have the fixed size of their map type, whatever the
// size of the source parameter in the database, since the value is converted on the way. Only
// texts and records ask the database. Test for a negative result before adding sizes up, because a
// -1 taken into a sum would make a message shorter without any other sign.
int32_t Octl_param_size(int32_t kind, int32_t index)
{
    const NODE_PARM_MAP* e = Node_parm_entry(kind, index);
    // -1 and not 0, so that an unknown index cannot pass as a value that merely takes no room.
    if (!e)
        return -1;
    // The choice rests on the type alone; the scale has no part in it. A real number of a roof-top
    // unit is already marked as a signed word in its map, so the tenths need no case of their own.
    switch (e->dtype) {
    // Flags and small settings, for example 59X number 45, the defrost control.
    case ND_BYTE: return 1;
    // Number 252 of 59X is sized here, while number 49, read from the same parameter, takes 1
    // byte. The source parameter alone therefore cannot tell the size.
    case ND_WORD: return 2;
    // 59X nodes take real numbers as they are: the target temperature, number 36, uses 4 bytes.
    case ND_FLOAT: return 4;
    // Same size as a word, but the sign matters to the one who converts: roof-top offsets may be
    // below zero, so -2.5 goes as -25. With a scale of 10 the two bytes reach from -3276.8 to
    // 3276.7.
    case ND_SWORD: return 2;
    // Used for long counts such as the filter timers 298 and 299, and for the two reset commands
    // of the meters.
    case ND_INT: return 4;
    // Texts and records have no size of their own in the map. The text of 59X number 164, the
    // version, is measured as parameter 6164; the schedule at roof-top number 46 as one element of
    // its source rtc_init_sched.
    case ND_TEXT:
    // The braces keep `size` inside this case. Without them the jump to the default label would
    // pass over its initialisation, which C++ does not allow.
    case ND_ARRAY: {
        // This is where place holders drop out. Number 0 of 59X is marked as a record without a
        // source, so its mirror is 6000; no such parameter exists, the query gives a negative
        // number, and the item is refused. The element size is wanted, not that of the whole
        // parameter: each of the eight schedule numbers 46 to 60 carries one element, so the full
        // size would be too much for every one of them.
        const int32_t size = Db_parm_info(DBI_ELEM_SIZE, Node_parm_mirror(kind, index));
        // Any negative answer of the query becomes the one failure value -1, so callers do not
        // depend on the query's own codes.
        return size < 0 ? -1 : size;
    }
    // A type added to the maps but not to this switch ends here, and its items are refused until
    // it gets a case.
    default: return -1;
    }
}

// Fills the three working plans from their constant start tables. It has to run before the first
// download, as the plans are all zeros until then, and running it again is harmless to the maps
// and the kind table, which are constant. It does throw away the rows that a 59X download has
// written into its plan, so it must not run between that rewriting and the sending of the rows. A
// new plan needs a line here as well as its start table.
void Nodekind_reset()
{
    // Rows 0 and 7 become empty again here, all end marks, so a row left over from an earlier
    // download is not sent by mistake.
    std::memcpy(qzc59x_plan, QZC59X_PLAN_START, sizeof qzc59x_plan);
    // The size is taken from the destination, so the copy cannot write past the plan; the start
    // table has the same number of rows and items, which keeps the read inside it as well.
    std::memcpy(rtc_plan, RTC_PLAN_START, sizeof rtc_plan);
    std::memcpy(emon_plan, EMON_PLAN_START, sizeof emon_plan);
}

namespace {
// Enters Nodekind_reset under this name at the subsystem rank, which is how the plans get filled:
// no function here calls it. The entry is a constant with static storage, so it lasts as long as
// the program, and the unnamed namespace lets other units use the name reset_entry for theirs.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "nodes/nodekind", Nodekind_reset};
}
