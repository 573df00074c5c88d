/*
 * Finds today's holiday from the day word and turns the matching opening and closing times into
 * minutes. A single holiday takes precedence over the weekday; when two holidays share the day the
 * number is 0, so the weekday's hours apply.
 */
#include "control/common/calendar.h"

#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"

namespace {
constexpr int32_t HOLIDAY_SHIFT = 8;   // the holiday bits are the high byte of the day word
constexpr int32_t HOLIDAYS = DIM_SIZE_HD;
static_assert(HOLIDAYS <= 16 - HOLIDAY_SHIFT, "a day word holds one bit a holiday in its high byte");
}  // namespace

int32_t Current_holiday_number()
{
    // A day word of 0x0200 shifts to 0x02 and gives holiday 2; 0x0300 has two bits set and gives
    // 0.
    const uint32_t bits = static_cast<uint32_t>(pv::syst_current_bit_day()) >> HOLIDAY_SHIFT;
    int32_t found = 0;
    for (int32_t h = 0; h < HOLIDAYS; ++h) {
        if (!(bits & (1u << h)))
            continue;
        if (found != 0)
            return 0;   // two holidays on one day: neither one's hours apply
        found = h + 1;
    }
    return found;
}

namespace {
constexpr int32_t DAYS_PER_WEEK = 7;
}  // namespace

void Building_hours_today(int32_t* open, int32_t* close)
{
    const int32_t h = Current_holiday_number();
    if (h != 0) {
        *open = Hhmm_signed_minutes(static_cast<int16_t>(pvn::syst_hol_open_time(h)));
        *close = Hhmm_signed_minutes(static_cast<int16_t>(pvn::syst_hol_close_time(h)));
        return;
    }
    const int32_t dow = pv::syst_current_dow();
    // The weekday is checked before it serves as an index into the building hours.
    if (dow < 1 || dow > DAYS_PER_WEEK) {
        *open = *close = 0;
        return;
    }
    *open = Hhmm_signed_minutes(static_cast<int16_t>(pvn::syst_building_hours_open(dow)));
    *close = Hhmm_signed_minutes(static_cast<int16_t>(pvn::syst_building_hours_closed(dow)));
}
