// The countdowns of the lighting zones: per zone a block of countdowns in seconds, which the
// lighting task runs.  Countdowns 0 to 3 are the zone's override countdowns (0 the override
// switch's hold, 1 the timed shutdown's hold, 2 the burglar delay, 3 the shutdown input's delay),
// 4 to 27 those of its relays (pre-delay, post-delay, minimum off and minimum on, six relays
// each).
//
// Hold times reach well past 16 bits (an override or shutdown hold up to 23:59, delays in
// minutes up to 65535), so each countdown holds 32 bits: LITE_TIMER_STOPPED when stopped, 0 when
// it has run out, otherwise the seconds left.
#pragma once
#include <cstdint>

#include "db_gen/plant_sizes.h"

constexpr int32_t LITE_TIMER_ZONES = DIM_SIZE_LZ;
constexpr int32_t LITE_TIMER_RELAYS = 6;
constexpr int32_t LITE_ZONE_TIMER_COUNT = 28;
constexpr int32_t LITE_ZONE_OVERRIDE_TIMERS = 4;

using LITE_TIMER = uint32_t;
constexpr LITE_TIMER LITE_TIMER_STOPPED = 0xFFFFFFFFu;
// The longest time a countdown is loaded with: the most minutes a 16-bit delay holds (an HHMM
// hold of 16 bits is shorter).
constexpr LITE_TIMER LITE_TIMER_LONGEST = 65535u * 60u;

// Positions in a zone's block; the relay countdowns of relay r (1-6) are at base + r - 1.
enum LITE_TIMER_SLOT : int32_t {
    LT_SWITCH_HOLD = 0, LT_SHUTDOWN_HOLD = 1, LT_BURGLAR_DELAY = 2, LT_SHUTDOWN_DELAY = 3,
    LT_PRE_DELAY = 4, LT_POST_DELAY = 10, LT_MIN_OFF = 16, LT_MIN_ON = 22,
};

struct LITE_ZONE_TIMERS {
    LITE_TIMER timer[LITE_ZONE_TIMER_COUNT];
};
// lite_zone_timers[z - 1] is zone z.
extern LITE_ZONE_TIMERS lite_zone_timers[LITE_TIMER_ZONES];

// Timer t of zone z (1-30): the seconds left, 0 when it is stopped, expired, or outside.
int32_t Lite_zone_timer_left(int32_t zone, int32_t t);

// The countdown operations are inline: a lighting pass makes about thirty of them a zone.
inline void Lite_timer_set(LITE_TIMER* t, uint32_t seconds)
{
    // The stopped mark is never a time left.
    *t = seconds == LITE_TIMER_STOPPED ? LITE_TIMER_STOPPED - 1 : seconds;
}

inline void Lite_timer_stop(LITE_TIMER* t) { *t = LITE_TIMER_STOPPED; }

// A stopped countdown stays stopped; otherwise it loses `seconds`, stopping at 0.
inline void Lite_timer_decrement(LITE_TIMER* t, uint32_t seconds)
{
    if (*t == LITE_TIMER_STOPPED)
        return;
    *t = *t > seconds ? *t - seconds : 0;
}

// Neither stopped nor run out.
inline bool Lite_timer_running(const LITE_TIMER* t) { return *t != LITE_TIMER_STOPPED && *t != 0; }

// Not stopped (running or run out).
inline bool Lite_timer_started(const LITE_TIMER* t) { return *t != LITE_TIMER_STOPPED; }

// Starts a stopped countdown with `seconds`; then whether it has run out.
inline bool Lite_timer_start_expired(LITE_TIMER* t, uint32_t seconds)
{
    if (*t == LITE_TIMER_STOPPED)
        Lite_timer_set(t, seconds);
    return *t == 0;
}

// Stops the 24 relay countdowns of zone 1-30; its override countdowns run on.  Called at the
// task's start for every zone and by the database for every zone that is added.
void Stop_lite_zone_timers(int32_t zone);

// Every countdown stopped.
void Lighting_timers_reset();
