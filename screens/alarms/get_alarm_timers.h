// Get members of the alarm screens on timers and communication alarms: the I/O communication
// alarm rows, the alarm suspend and test timers and the software alarm suspension.
#pragma once

void Get_alrm_io_comm_enab();
void Get_alrm_io_comm_action();
void Get_alarm_suspend_timer();
void Get_alarm_test_timer();
void Get_software_alarm_suspension();
