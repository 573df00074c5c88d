/*
 * Holds the zones' countdowns and reads or stops them; zone numbers count from 1, timer numbers
 * from 0.
 */
#include "control/lighting_timers.h"

#include "host/host_reset.h"

LITE_ZONE_TIMERS lite_zone_timers[LITE_TIMER_ZONES];

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/lighting_timers", Lighting_timers_reset};
}

int32_t Lite_zone_timer_left(int32_t zone, int32_t t)
{
    if (zone < 1 || zone > LITE_TIMER_ZONES || t < 0 || t >= LITE_ZONE_TIMER_COUNT)
        return 0;
    // The stopped mark 0xFFFF would otherwise read as 65535 seconds left.
    const SW_TIMER16 v = lite_zone_timers[zone - 1].timer[t];
    return v == SW_TIMER16_STOPPED ? 0 : v;
}

void Lighting_timers_reset()
{
    for (LITE_ZONE_TIMERS& z : lite_zone_timers)
        for (SW_TIMER16& t : z.timer)
            t = SW_TIMER16_STOPPED;
}
