// The system settings from the keypad: the clock (with the question which side of a daylight-saving
// fall-back a typed time means), the offered and display languages, the display formats that the
// host's settings file mirrors, the colour theme, and the date stamp of a cleared maintenance
// counter.
#pragma once
#include <cstdint>

// Put members.
void Set_system_time();
void Put_language();
void Set_all_to_sram_language();
void Put_pressure_format();
void Put_temperature_format();
void Put_date_format();
void Put_time_format();
void Set_color_theme();
void Put_last_cleared_date();

// Sends `pending_system_time` to the clock task as a time set (code 790): key '1' as typed, key
// '2' marked as the hour after the daylight-saving fall-back, key '3' cancels (no message, no
// audit entry).  '1', '2' and '3' clear the pending time and remove the question's box; any other
// key keeps it.  Returns 0 (the key is consumed).  The web pages and the unit link set the clock
// through it too, after putting the time into `pending_system_time`.
int32_t Send_time_set_msg(int32_t key);

// The clock message's payload: the DATE_TIME of the time and four bytes left zero.
constexpr int32_t TIME_SET_DATA_BYTES = 12;
