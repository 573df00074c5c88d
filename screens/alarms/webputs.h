// Put callbacks of the buttons of the web alarm service page (the contract of web/engine/item_callbacks.h):
// they run the command the keypad's buttons run and write its audit entry.
#pragma once
#include "web/engine/page.h"

// Clears the alarm logs (reset group 1).
int32_t Clear_alarm_logs(FIELD_CTX* f);
// Deletes the alarm configuration (reset group 5).
int32_t Delete_alarm_config(FIELD_CTX* f);
// Asks the alarm task for a test alarm now.
int32_t Send_test_alarm_now(FIELD_CTX* f);
// Empties the ten service messages (comm_service_msg) of the Clear_Messages button.
int32_t Put_clear_service_messages(FIELD_CTX* f);
// Labels of the service page's rows: an alarm relay row names the relay's use (acfg_action_use of
// index2); the test-alarm countdown ("Next alarm HH:MM:SS" while its timer runs on a
// controller) and the suspend countdown ("Suspended MM:SS" while alarms are suspended).
void Label_alarm_output_use(FIELD_CTX* f);
void Label_test_alarm_countdown(FIELD_CTX* f);
void Label_alarm_suspend_countdown(FIELD_CTX* f);

// Rows of the configuration list (index2 = entry 1 to list_count; outside it nothing is stored
// and 6 reported).
int32_t Put_list_item_remap(FIELD_CTX* f);
int32_t Toggle_list_enable(FIELD_CTX* f);
int32_t Set_all_list_enable(FIELD_CTX* f);
int32_t Put_list_point_field(FIELD_CTX* f);
int32_t Put_list_indexed_field(FIELD_CTX* f);
// The alarm list of the selected generic node (OCTL): index2 is the device parameter 1-300.
int32_t Put_gn_alrm_list_entry(FIELD_CTX* f);
int32_t Clear_gn_alrm_list(FIELD_CTX* f);
int32_t Fill_gn_alrm_list(FIELD_CTX* f);
int32_t Clear_gn_alrm_levels(FIELD_CTX* f);
int32_t Enable_all_gn_alarms(FIELD_CTX* f);
int32_t Disable_all_gn_alarms(FIELD_CTX* f);
int32_t Put_gn_alrm_level(FIELD_CTX* f);
int32_t Put_gn_alrm_action_if_changed(FIELD_CTX* f);
