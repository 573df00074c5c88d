// The countdowns of the lighting zones: per zone a block of 16-bit countdowns in seconds
// (SW_TIMER16: 0xFFFF stopped), which the lighting task runs.  Timers 0 to 3 are the zone's
// override countdowns (0 the timed override, 1 the override that ends the after-hours delay),
// 4 to 27 the countdowns of its relays.
#pragma once
#include <cstdint>

#include "kernel/countdown.h"

constexpr int32_t LITE_TIMER_ZONES = 30;
constexpr int32_t LITE_ZONE_TIMER_COUNT = 28;
constexpr int32_t LITE_ZONE_OVERRIDE_TIMERS = 4;

struct LITE_ZONE_TIMERS {
    SW_TIMER16 timer[LITE_ZONE_TIMER_COUNT];
};
// lite_zone_timers[z - 1] is zone z.
extern LITE_ZONE_TIMERS lite_zone_timers[LITE_TIMER_ZONES];

// Timer t of zone z (1-30): the seconds left, 0 when it is stopped, expired, or outside.
int32_t Lite_zone_timer_left(int32_t zone, int32_t t);

// Every countdown stopped.
void Lighting_timers_reset();
