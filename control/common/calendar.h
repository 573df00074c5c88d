// The day's calendar as the HVAC, lighting and schedule logic sees it: which holiday today is.
#pragma once
#include <cstdint>

// The holiday (1 to 8) whose bit alone is set in the high byte of syst_current_bit_day; 0 on a
// day that is no holiday and on a day that two or more holidays share.
int32_t Current_holiday_number();

// Signed HHMM to signed minutes: the sign kept, the magnitude hh x 60 + mm.  Inline: every
// schedule slot of every pass converts two.
inline int32_t Hhmm_signed_minutes(int32_t hhmm)
{
    constexpr int32_t HHMM_HOURS = 100, MINUTES_PER_HOUR = 60;
    const int32_t m = hhmm < 0 ? -hhmm : hhmm;
    const int32_t v = m / HHMM_HOURS * MINUTES_PER_HOUR + m % HHMM_HOURS;
    return hhmm < 0 ? -v : v;
}
// Today's opening and closing minutes for relative schedule slots: the current holiday's hours
// when Current_holiday_number names one, else the building hours of syst_current_dow (0 and 0 on
// a weekday outside 1 to 7).
void Building_hours_today(int32_t* open, int32_t* close);
