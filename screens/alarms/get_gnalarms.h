// The alarm set-up of generic nodes (which device parameters raise alarms, with which set-up and
// action), the set-up and action of the alarm on the alarm detail screen, and the counters the
// alarm-log menus show beside their entries.
#pragma once
#include <cstdint>

void Get_gn_alrm_setup();
void Get_gn_alrm_action();
void Get_alrm_details_setup();
void Get_alrm_details_action();
void Get_alarm_count();
void Get_network_alarm_count();

