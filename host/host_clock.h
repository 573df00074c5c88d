// Host clock: the one source of tick counts and wall-clock time for the whole program.
// Normally it reads the operating system's monotonic and real-time clocks; tests switch it to a
// virtual clock that only moves when they advance it, so timer and scheduling behaviour can be
// checked without sleeping.
#pragma once
#include <cstdint>
#include <ctime>

// Milliseconds since an arbitrary start, wrapping at 2^32 like the controller's tick count.
uint32_t Host_tick_ms();
// Milliseconds since an arbitrary start that never wrap (the same clock: its low 32 bits move with
// Host_tick_ms), for times kept longer than the 49.7 days a 32-bit tick holds.
uint64_t Host_tick64_ms();

// Seconds since 1970-01-01 00:00 UTC.
int64_t Host_unix_time();

// Local broken-down time of Host_unix_time() (time zone of the process).
void Host_local_time(struct tm* out);

// Switch to the virtual clock: the tick count starts at start_ms and the wall clock at
// unix_seconds; neither moves until Host_clock_advance or Host_clock_set_tick.
void Host_clock_use_virtual(uint32_t start_ms, int64_t unix_seconds);
// Back to the operating system's clocks.
void Host_clock_use_real();
bool Host_clock_is_virtual();
// Move the virtual clock forward (ignored on the real clock).
void Host_clock_advance(uint32_t ms);

// Let time pass while a task waits, never beyond `deadline` (a tick count): the real clock
// sleeps one millisecond; the virtual clock jumps to the earlier of the deadline and the next
// host timer that is due, so a wait costs no real time.
void Host_wait_until(uint32_t deadline);

// Sleep on the real clock (used by the main loop when it has nothing to do).
void Host_sleep_ms(uint32_t ms);
