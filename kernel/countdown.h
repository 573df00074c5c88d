// Software countdowns of the control steps and the schedule-window test.
//
// A 16-bit countdown is 0xFFFF when stopped, 0 when expired, otherwise the time left; its owner
// counts it down once per pass in its own unit.  A 32-bit timer is -1 when stopped; any other
// value means running (the owner keeps in it whatever it counts).
#pragma once
#include <cstdint>

using SW_TIMER16 = uint16_t;
using SW_TIMER32 = int32_t;

constexpr SW_TIMER16 SW_TIMER16_STOPPED = 0xFFFF;
constexpr SW_TIMER32 SW_TIMER32_STOPPED = -1;

// The operations are inline: the control steps call them thousands of times a second.
inline void Timer16_set(SW_TIMER16* t, uint16_t value) { *t = value; }
inline void Timer16_stop(SW_TIMER16* t) { *t = SW_TIMER16_STOPPED; }
// A stopped countdown stays stopped; otherwise it loses amount, stopping at 0.
inline void Timer16_decrement(SW_TIMER16* t, uint16_t amount)
{
    if (*t != SW_TIMER16_STOPPED)
        *t = amount >= *t ? 0 : static_cast<uint16_t>(*t - amount);
}
// Timer16_decrement by 1 of each of the n countdowns from t on.  Written without branches (1 to
// 0xFFFE are the running values), so the compiler makes one vector loop of it for the thousands
// of countdowns a task counts down each second.
inline void Timer16_tick_each(SW_TIMER16* t, int n)
{
    static_assert(SW_TIMER16_STOPPED == 0xFFFF);
    for (int i = 0; i < n; ++i)
        t[i] = static_cast<SW_TIMER16>(t[i] - (static_cast<uint16_t>(t[i] - 1) < 0xFFFEu ? 1 : 0));
}
// 1 when neither expired nor stopped.
inline int Timer16_running(const SW_TIMER16* t) { return *t != 0 && *t != SW_TIMER16_STOPPED ? 1 : 0; }
// Starts a stopped countdown with value; then 1 when it has expired, else 0.
inline int Timer16_start_expired(SW_TIMER16* t, uint16_t value)
{
    if (*t == SW_TIMER16_STOPPED)
        *t = value;
    return *t == 0 ? 1 : 0;
}

inline void Timer32_set(SW_TIMER32* t, int32_t value) { *t = value; }
inline void Timer32_stop(SW_TIMER32* t) { *t = SW_TIMER32_STOPPED; }
inline int Timer32_running(const SW_TIMER32* t) { return *t != SW_TIMER32_STOPPED ? 1 : 0; }

// How the window test reads its settings: the value of parameter pnum through the refrigeration
// task's selection vector, whose schedule entry is first set to `sched` (1-255) unless sched is
// 0 (the count); `as_time` asks for a time (hhmm, a signed 16-bit read), else a plain value.
// The kernel cannot reach the database: the refrigeration task, which owns the vector, binds
// it (Refr_bind_schedule_read).  Unbound, nothing is configured and the test gives 0.
enum SCHED_READ_AS : int32_t { SCHED_READ_VALUE = 0, SCHED_READ_TIME = 1 };
using SCHED_READ_FN = int32_t (*)(int32_t pnum, int32_t sched, SCHED_READ_AS as);
extern SCHED_READ_FN sched_read;

// The number (1-255) of the first configured schedule whose daily window is open now, or 0.
// The window of a schedule with start s and end e (hhmm) is s <= now < e, or, when s >= e (across
// midnight, or all day when equal), now >= s or now < e; the schedule applies today when its day
// mask shares a bit with today's weekday bit, or, when a holiday-mask parameter is given, its
// holiday mask with today's holiday bits (`syst_current_bit_day`).
uint8_t Schedule_window_active(int32_t count_pnum, int32_t start_pnum, int32_t end_pnum,
                               int32_t days_pnum, int32_t hdays_pnum);
