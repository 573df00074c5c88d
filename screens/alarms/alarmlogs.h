// The alarm logs from the screens: the views of the unit's log (active, acknowledged, cleared),
// acknowledging and clearing entries, the alarm service's log resets, the network alarm log of a
// front end with its acknowledgement at the raising unit and its printing; and the service
// members of the alarms: the test alarm, the alarm limits sent down to a 59x case controller, and
// the suspension of a rack's or a circuit's alarms.
#pragma once
#include <cstdint>

// The views of the log (list_dim1): 254 acknowledged, 255 cleared, anything else active.
constexpr int32_t ALARM_LOG_VIEW_ACKED = 254;
constexpr int32_t ALARM_LOG_VIEW_CLEARED = 255;

// Whether log entry e (0 to 249) belongs to the view.
bool Alarm_entry_in_view(int32_t entry, int32_t view);
// Whether a network alarm record's state bits belong to the view.
bool Network_state_in_view(uint8_t state, int32_t view);
// Acknowledges log entry alog_alarm_detail as the user of this connection, with or without an
// audit entry, and tells the alarm task that delivers it.
void Alarm_acknowledge_detail(bool with_audit);

// Put members.
void Set_ackd_alarms();
void Set_cleared_alarms();
void Set_alarm_detail_index();
void Set_alarm_acknowledge();
void Set_all_alarm_acknowledge();
void Set_all_ackd_alarms_to_cleared();
void Clear_alarm();
void Clear_alarms();
void Exit_qz2_alarm_screen();
void Alarm_acknowledge();
void Print_all_alarms();
void Print_new_alarms();
void Put_test_alrm_enab();
void Put_test_alrm_action();
void Send_test_alarm();
// The command behind both the key and the web button: asks the alarm task for a test alarm
// and writes the audit entry (" (via Web/XML)" added during a web put).
void Send_test_alarm_command();
void Send_59x_alarm_data();
void Set_software_alarm_suspension();
void Popup_rack_alarm_suspension();
void Start_rack_alarm_suspension();
void Stop_rack_alarm_suspension();
void Set_rack_alarm_suspend_time();

void Alarmlogs_reset();

// Init members.
void Alarm_menu_init();
void Alarm_log_init();
void Alarm_log_init_mntr();
void Network_alarm_log_init();
void Init_network_alarms();
