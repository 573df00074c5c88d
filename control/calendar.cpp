#include "control/calendar.h"

#include "db_gen/pv.h"

namespace {
constexpr int32_t HOLIDAY_SHIFT = 8;   // the holiday bits are the high byte of the day word
constexpr int32_t HOLIDAYS = 8;
}  // namespace

int32_t Current_holiday_number()
{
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
