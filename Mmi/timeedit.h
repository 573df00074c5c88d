// The time, date and duration entries of the field editor.
//
// A TI field is edited in place over its displayed text ("hh:mm" and wider: a date before the
// time, seconds, an A or P in 12-hour mode), position by position with a cursor that skips the
// separators; a digit that its position cannot hold is refused.  The value follows the text after
// every change: hour x 100 + minute for a time of day, seconds since 1970 for a date and time
// (an impossible date gives the time at which the edit began).
//
// A DU field types digits that fill "hhmm" from the right behind a sign; its value is the
// digits read as one number, negated for '-' (so -01:30 is -130).
#pragma once
#include <cstdint>

#include "kernel/datetime.h"

// Position classes of a TI field's layout.
enum TIME_CLASS : uint8_t {
    TC_NONE = 0,
    TC_DATE1_TENS = 1, TC_DATE1_UNITS = 2,   // month (date orders 0, 1) or day (2, 3)
    TC_DATE2_TENS = 3, TC_DATE2_UNITS = 4,   // day (date orders 0, 1) or month (2, 3)
    TC_YEAR_TENS = 5, TC_YEAR_UNITS = 6,
    TC_HOUR_TENS = 7, TC_HOUR_UNITS = 8,
    TC_MINUTE_TENS = 9, TC_MINUTE_UNITS = 10,
    TC_SECOND_TENS = 11, TC_SECOND_UNITS = 12,
    TC_AM_PM = 13,
    TC_SEPARATOR = 14,
};

bool Field_edit_datetime(int32_t key);
bool Field_edit_duration(int32_t key);

// The class of each position of a TI field of the given width, with the unit settings in force
// (`syst_mmiunits_time`, `syst_mmiunits_date`); returns the number of positions laid out.
int32_t Time_layout_classes(int32_t width, uint8_t* classes, int32_t capacity);
// Whether a date order (`syst_mmiunits_date`) puts the day first: orders 2 and 3 (DD/MM/YY), where
// 0 and 1 put the month first.
bool Date_order_day_first(int32_t order);
// Sets the date of `dt` from a field's two leading parts and its two-digit year, in the field's
// order; years below 70 are of the 21st century, the others of the 20th.
void Date_from_parts(int32_t first, int32_t second, int32_t year, bool day_first, DATE_TIME* dt);
