/*
 * Finds the schedule in force now: it reads the schedule count through sched_read, then takes the
 * schedules in number order and compares their day masks and start and end times with the clock
 * values behind tp, ending at the first match.
 */
#include "kernel/countdown.h"

#include "kernel/datetime.h"
#include "host/host_reset.h"

SCHED_READ_FN sched_read = nullptr;

namespace {
// No schedule reader until the database binds one.
void Countdown_reset() { sched_read = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_KERNEL, "kernel/countdown", Countdown_reset};
}

uint8_t Schedule_window_active(int32_t count_pnum, int32_t start_pnum, int32_t end_pnum,
                               int32_t days_pnum, int32_t hdays_pnum)
{
    if (!sched_read)
        return 0;
    int32_t n = sched_read(count_pnum, 0, SCHED_READ_VALUE);
    // Schedule numbers are 8-bit: a larger count would never end the loop.
    if (n > 255)
        n = 255;
    const uint16_t bits = *tp.syst_current_bit_day;
    const uint8_t weekday_bits = static_cast<uint8_t>(bits & 0xFF);
    const uint8_t holiday_bits = static_cast<uint8_t>(bits >> 8);
    const int32_t now = *tp.syst_current_time;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t days = sched_read(days_pnum, i, SCHED_READ_VALUE);
        bool today = (weekday_bits & days) != 0;
        // A parameter number of 0 means that no holiday mask is given, so no holiday setting is
        // read.
        if (!today && hdays_pnum != 0)
            today = (holiday_bits & sched_read(hdays_pnum, i, SCHED_READ_VALUE)) != 0;
        if (!today)
            continue;
        const int32_t s = sched_read(start_pnum, i, SCHED_READ_TIME);
        const int32_t e = sched_read(end_pnum, i, SCHED_READ_TIME);
        // With s 2200 and e 600, now 2330 and now 300 are open and now 1200 is not.
        const bool open = s < e ? (now >= s && now < e) : (now >= s || now < e);
        if (open)
            return static_cast<uint8_t>(i);
    }
    return 0;
}
