// Alarm set-up from the screens: the configuration lists (one alarm per row, edited in the screen
// list and written back into the alarm slots row by row), the alarm classes and list kinds chosen
// before such a screen opens, the routing of the actions to the alarm outputs, the actions of
// single alarms and of the communication-failure alarms, and the command that gives every alarm
// the same action.
//
// The action rule every action field follows: an action number is taken when it is at most 8, or
// at most 15 with the extra actions (`acfg_use_s5_extra_action`); the action of an alarm that is
// active at that moment is not changed, the "Can't change" box says why.
#pragma once
#include <cstdint>

constexpr int32_t ALARM_ACTION_MAX = 8;
constexpr int32_t ALARM_ACTION_MAX_EXTRA = 15;

// The highest action number taken now (8, or 15 with the extra actions).
int32_t Alarm_action_limit();
// Shows the box "Can't change - alarm still active!"; only key 1 closes it (and redraws).
void Show_alarm_active_box();
int32_t Alarm_active_box_key(int32_t key);

// Put members.
void Alarm_configure();
void Put_alarm_misc_level();
void Put_alarm_mon_level();
void Put_rfct_alarm_override_bpidx();
void Set_alarm_evap_cnfg_screen();
void Set_alarm_bitz_cnfg_screen();
void Set_HVAC_alarm_class();
void Set_refrig_alarm_screen();
void Put_alrm_matrix_fld();
void Put_alrm_uses_name();
void Put_all_alarm_actval();
void Set_alarm_actions();
void Put_alarm_action();
void Put_alrm_action();
void Put_no_float_alrm_action();
void Put_mon_pt_alrm_inhibit();
void Put_alrm_io_comm_enab();
void Put_alrm_io_comm_action();
void Save_alarm_ether_type();
void Goto_alarm_email_recips();

// Init members.
void Alarm_cfg_init();
void Alarm_evap_list_init();
void Alarm_cfg_hvac_menu_init();
void Init_VOZ_817circuit_alarm_cfg();
void Init_alrm_bdpt_RO();
void Init_alrm_bdpt_OI();
void Init_alarm_action();
void Set_ALMNT();
void Init_alrm_action_scrn();
void Init_alarm_sched_scrn();
