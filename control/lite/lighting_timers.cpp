/*
 * Holds the zones' 32-bit countdowns, reads them as signed seconds, and stops either one zone's
 * relay countdowns or the whole table.
 */
#include "control/lite/lighting_timers.h"

#include "host/host_reset.h"

LITE_ZONE_TIMERS lite_zone_timers[LITE_TIMER_ZONES];

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/lite/lighting_timers", Lighting_timers_reset};
}

int32_t Lite_zone_timer_left(int32_t zone, int32_t t)
{
    if (zone < 1 || zone > LITE_TIMER_ZONES || t < 0 || t >= LITE_ZONE_TIMER_COUNT)
        return 0;
    const LITE_TIMER v = lite_zone_timers[zone - 1].timer[t];
    // A countdown above the signed range, such as 0xFFFFFFFE, is capped so that it never reads as
    // a negative time.
    constexpr LITE_TIMER MOST = 0x7FFFFFFF;
    return v == LITE_TIMER_STOPPED ? 0 : static_cast<int32_t>(v > MOST ? MOST : v);
}

void Stop_lite_zone_timers(int32_t zone)
{
    if (zone < 1 || zone > LITE_TIMER_ZONES)
        return;
    for (int32_t t = LITE_ZONE_OVERRIDE_TIMERS; t < LITE_ZONE_TIMER_COUNT; ++t)
        lite_zone_timers[zone - 1].timer[t] = LITE_TIMER_STOPPED;
}

void Lighting_timers_reset()
{
    for (LITE_ZONE_TIMERS& z : lite_zone_timers)
        for (LITE_TIMER& t : z.timer)
            t = LITE_TIMER_STOPPED;
}
