// The system settings from the keypad: the clock (with the question which side of a daylight-saving
// fall-back a typed time means), the offered and display languages, the display formats that the
// host's settings file mirrors, the colour theme, and the date stamp of a cleared maintenance
// counter.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

// Put members.
void Set_system_time();
void Put_language();
// The put of a language row, from the keypad or a web row.  Slot rows (slot 1-5) put `value` in
// place of the slot's offered language (LANG_NONE empties it; the slot's own changes nothing and
// is taken; refused when offered elsewhere); the Display row (slot 0) makes `value` the display language, with its
// settings file entry, menus and field-reference tool; with a parameter the row stores `value`
// for the row's language.  0 when done, LANGUAGE_ROW_REFUSED (or the put's status) when not.
constexpr int32_t LANGUAGE_ROW_REFUSED = 6;
int32_t Language_row_put(int32_t slot, int32_t pnum, DIMS_VECTOR* sel, int32_t value);
// Whether language l is offered (English always is), and its name ("" for no language).
bool Language_offered(int32_t l);
const char* Language_name(int32_t l);
// The language of offered-language slot o (from 1, English counted first), LANG_NONE for none.
int32_t Offered_language(int32_t o);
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
