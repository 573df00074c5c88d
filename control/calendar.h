// The day's calendar as the HVAC, lighting and schedule logic sees it: which holiday today is.
#pragma once
#include <cstdint>

// The holiday (1 to 8) whose bit alone is set in the high byte of syst_current_bit_day; 0 on a
// day that is no holiday and on a day that two or more holidays share.
int32_t Current_holiday_number();
