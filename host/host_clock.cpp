/*
 * Answers time queries either from the system clocks or from a virtual clock kept in plain
 * file-level variables, chosen by one flag. Host_clock_use_virtual sets the start values; from
 * then on time moves through Host_clock_advance, called directly or by Host_wait_until, which
 * first asks for the next timer due so that it does not jump past it.
 */
#include "host/host_clock.h"
#include "host/host_reset.h"
#include "host/host_timer.h"

#include <chrono>
#include <thread>

namespace {
bool virtual_on = false;
uint32_t virtual_tick = 0;
int64_t virtual_unix_base = 0;   // wall clock at virtual_tick_base
uint64_t virtual_elapsed = 0;    // ms advanced since the virtual clock was installed
uint32_t virtual_start = 0;      // the tick the virtual clock was installed at
}

uint32_t Host_tick_ms()
{
    if (virtual_on)
        return virtual_tick;
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t Host_tick64_ms()
{
    // The sum is made in 64 bits, so this count goes on rising where virtual_tick wraps to 0.
    if (virtual_on)
        return virtual_start + virtual_elapsed;
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t Host_unix_time()
{
    // Dividing the running total keeps fractions of a second: two advances of 600 ms add 1 second.
    if (virtual_on)
        return virtual_unix_base + static_cast<int64_t>(virtual_elapsed / 1000);
    return static_cast<int64_t>(std::time(nullptr));
}

void Host_local_time(struct tm* out)
{
    time_t t = static_cast<time_t>(Host_unix_time());
    localtime_r(&t, out);
}

void Host_clock_use_virtual(uint32_t start_ms, int64_t unix_seconds)
{
    virtual_on = true;
    virtual_tick = start_ms;
    virtual_start = start_ms;
    virtual_unix_base = unix_seconds;
    virtual_elapsed = 0;
}

void Host_clock_use_real() { virtual_on = false; }

bool Host_clock_is_virtual() { return virtual_on; }

void Host_clock_advance(uint32_t ms)
{
    if (!virtual_on)
        return;
    virtual_tick += ms;
    virtual_elapsed += ms;
}

void Host_wait_until(uint32_t deadline)
{
    if (!virtual_on) {
        // The deadline is not looked at here, so the caller has to test it and call again.
        Host_sleep_ms(1);
        return;
    }
    uint32_t now = virtual_tick;
    // The signed difference stays right across the wrap: with now 0xFFFFFFFB and deadline 5 it is
    // 10. This holds for deadlines less than 2^31 ms ahead.
    int32_t left = static_cast<int32_t>(deadline - now);
    if (left <= 0)
        return;
    uint32_t step = static_cast<uint32_t>(left);
    uint32_t due;
    if (Host_next_timer_due(&due)) {
        int32_t to_due = static_cast<int32_t>(due - now);
        if (to_due <= 0)
            return;   // something is due already; let the caller pump it
        if (static_cast<uint32_t>(to_due) < step)
            step = static_cast<uint32_t>(to_due);
    }
    Host_clock_advance(step);
}

void Host_sleep_ms(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
// The real clock, as at program start.
void Host_clock_reset()
{
    virtual_on = false;
    virtual_tick = 0;
    virtual_start = 0;
    virtual_unix_base = 0;
    virtual_elapsed = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/clock", Host_clock_reset};
}
