// The screens of an HVAC unit run by a rooftop controller (RTC) node: settings written to the node
// and to the unit's parameters at once, manual overrides of its relays, on/off inputs and sensor
// inputs, sensor offsets and values, the reads of its status and settings pages, its
// configuration checks and its initialisation.  The node's values are held in the working
// parameters `wkrt_` (node parameter i in parameter 2300 + i); the unit is `cur_dim` AH.
#pragma once
#include <cstdint>

// Sends `length` bytes of node parameter items to the RTC node of the selected unit as a write
// (code 254, command 0) under the pending node request.  1 when sent; 0 without a node, while
// another request waits, or without a buffer.
int32_t Rtc_send_screen_msg(const uint8_t* data, int32_t length);
// Writes the focused field's entry to the node, then into unit parameter `pnum` (the field shows
// `pnum` from then on).
void Write_rtc_setting(int32_t pnum);
// Key callback of the box that asks to confirm analog control: '1' sets `rtc_temp_cntl`, '2'
// cancels; both close the box.
int32_t Rtc_analog_confirm_key(int32_t key);
// The damper control code the node expects for unit `unit` at software version `version`
// (hundredths).
int32_t Rtc_damper_code(int32_t unit, int32_t version);
// The software version (hundredths) the RTC node of `unit` last reported; 0 without a node.
int32_t Rtc_node_version(int32_t unit);

// Put members.
void Put_rtc_fld();
void Write_RTC_cool_target();
void Write_RTC_cool_tgt_diff();
void Write_RTC_cool_predelay();
void Write_RTC_cool_postdelay();
void Write_RTC_cool_amb_lock();
void Write_RTC_cool_nsbk_ovr();
void Write_RTC_cool_nsbk_ofs();
void Write_RTC_heat_target();
void Write_RTC_heat_tgt_diff();
void Write_RTC_heat_predelay();
void Write_RTC_heat_postdelay();
void Write_RTC_heat_amb_lock();
void Write_RTC_heat_nsbk_ovr();
void Write_RTC_heat_nsbk_ofs();
void Write_RTC_dehumid_predelay();
void Write_RTC_dehumid_postdelay();
void Write_RTC_dehumid_nsbk_ofs();
void Write_RTC_dehumid_lo_limit();
void Write_RTC_dehumid_tgt_diff();
void Write_RTC_dehumid_target();
void Write_RTC_filter_elapse();
void Write_RTC_filter_runtime();
void Write_RTC_fan_clear();
void Save_RTC_temp_cntl();
void Put_rtc_stages();
void Save_RTC_SI_type_cfg();
void Save_RTC_SI_config_state();
void Set_rtc_damper_lockout();
void Save_RTC_dmpr_ctrl();
void Save_RTC_dehumid_type();
void Put_RTC_heat_lockout();
void Save_RTC_remote_setpoint_adj();
void Put_RTC_ro_auto_man();
void Reset_RTC_ro_auto_man();
void Put_RTC_oi_auto_man();
void Reset_RTC_oi_auto_man();
void Put_RTC_si_auto_man();
void Reset_RTC_si_auto_man();
void Put_RTC_si_offset();
void Put_RTC_si_current_val();
void Set_RTC_cool_scrn();
void Set_RTC_heat_scrn();
void Set_RTC_dehumid_scrn();
void Init_rtc();
void Popup_RTC_init_dialog();
void Set_RTC_init_start();
void Set_RTC_init_stop();
void Init_all_rtcs();

// Init members.
void Init_RTC_cool_config_screen();
void Init_RTC_heat_config_screen();
void Prepare_hvac_rtc_sched();
void Read_cool_status_data_from_RTC();
void Read_damper_stat_data_from_RTC();
void Read_fan_status_data_from_RTC();
void Read_heat_status_data_from_RTC();
void Read_dehum_stat_data_from_RTC();
void Read_si_status_data_from_RTC();
void Read_ro_status_data_from_RTC();
void Read_oi_status_data_from_RTC();
void Read_cl_set_data_from_RTC();
void Read_ht_set_data_from_RTC();
void Read_dh_set_data_from_RTC();
void Init_RTC_init_dialog();

// Button members.
void Update_rtc_eeprom();
