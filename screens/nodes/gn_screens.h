// The screens of generic case controllers: the parameter groups of a node's device, its writable
// and readable parameters (the readable ones asked from the node on entry and every 15th refresh),
// the upload prompt of the group screen, the status page with its hand commands and their
// confirmation boxes, and the alarm set-up (which device parameters raise alarms, with which
// priority and action).  The lists go into the shared parameter list `octl_generic_param_list`,
// which every list screen builds again on entry, so that a put always refers to the list of the
// screen on which it runs.
#pragma once
#include <cstdint>

// Init members.
void Set_Generic_device();
void Init_generic_cfg_screen();
void Init_generic_rd_param_list();
void Init_generic_wr_param_list();
void Init_ext_cfg();
void Init_gn_stat_list();
void Init_generic_alarm_config();

// Put members.
void Set_generic_group();
void Put_generic_defaults();
void Set_alarm_hide();
void Put_gn_alrm_setup();
void check_all_gn_alarms();
void uncheck_all_gn_alarms();
void Set_all_gn_alarms_Q();
void Clear_all_gn_alarms_Q();
void Upload_GN_parameters();

// Button member: the exit of the group and configuration screens.
void Exit_generic_config();

// Key callbacks of the boxes ('1' confirms, '2' cancels; other keys leave the box up).
int32_t Gn_upload_prompt_key(int32_t key);
int32_t Gn_clear_alarms_confirm_key(int32_t key);
int32_t Gn_set_all_alarms_confirm_key(int32_t key);
int32_t Gn_defaults_confirm_key(int32_t key);

// Set by the exit of a configuration screen; the group screen's upload prompt clears it.
extern uint8_t exited_generic_config;

void Gn_screens_reset();
