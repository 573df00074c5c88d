// Printing of the alarm list from the alarm screens: the flag that a print started from a screen
// is under way, so that the screen's message box goes once the printer task has finished
// (`comm_start_printing` back to 0).
#pragma once
#include <cstdint>

extern uint8_t printing_alarms;   // 1 while a print started from an alarm screen runs

void Alarmprint_reset();
