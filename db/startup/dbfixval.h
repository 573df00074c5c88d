// The start-up's work on a kept or converted database: reloading the flash-class rows from the
// flash image, stamping rows for the quick transfer, and the repair pass that resets runtime rows
// and replaces stored values that lie outside their limits.
#pragma once
#include <cstdint>

// Most repairs of one row that are printed one by one; beyond, one count line follows.
constexpr int32_t DB_FIX_LINES_MAX = 10;
// Bytes of the repair summary (the header's start-up message takes 35 characters).
constexpr int32_t DB_FIX_SUMMARY_SIZE = 36;

// Reloads the flash-class rows of the stored layout from the flash image and replays the change
// journal; nothing while the layout has no flash part.
void Fmem_reload_rows();
// Every stamped row without a stamp gets the current change level and a count of 1; a row that
// is not stamped loses a stamp it holds.
void Quik_stamp_rows();
// The repair pass: fills the working copies of the heap rows, resets runtime rows, and replaces
// every stored value outside its limits with the default ("FIX p=%d v=%d" per repair, at most 10
// a row, then "FIX p=%d errcount=%d").  When anything was repaired, summary (36 bytes) gets
// "FIX n=%d pn1=%d v1=%d" and DB_VAL is returned; otherwise 0 and the summary is left alone.
int32_t Db_fix_values(char* summary);
