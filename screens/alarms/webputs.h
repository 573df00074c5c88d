// Put callbacks of the buttons of the web alarm service page (the contract of web/itemcb.h):
// they run the command the keypad's buttons run and write its audit entry.
#pragma once
#include "web/page.h"

// Clears the alarm logs (reset group 1).
int32_t Clear_alarm_logs(FIELD_CTX* f);
// Deletes the alarm configuration (reset group 5).
int32_t Delete_alarm_config(FIELD_CTX* f);
// Asks the alarm task for a test alarm now.
int32_t Send_test_alarm_now(FIELD_CTX* f);
