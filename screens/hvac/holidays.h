// The holiday screen's dates.  A holiday's four dates are typed one field at a time, and a period
// being typed passes through periods that do not stand (from 1 January, "25" as the start day
// reads 25 January to 1 January).  So the dates typed are held, shown as typed, until the focus
// leaves the holiday's rows (to another holiday or the count, a page turn, the screen left), and
// before the program saves, ends or logs off and before the keypad's time-out (through the MMI's
// held entries, installed at start).  The dates typed are then weighed with the holiday's other
// dates as stored at that moment (another user's change meanwhile stays) and stored, or refused
// with the reason on the message line while the holiday shows its stored period again; the
// reason goes when the focus moves on or the next date is typed.
#pragma once
#include <cstdint>

// Get member: a date of the field's holiday, as typed while it is held, else as stored.
void Get_holiday_date();
// Put member: holds the typed date for its holiday's period.
void Put_holiday_date();
// Called by the screen's init: installs the routines that weigh a held period when the focus or
// the screen leaves its holiday, and weighs one held from a visit that ended without them.
void Holiday_dates_watch();
