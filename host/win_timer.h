// Kernel timer back end: 150 timer records carried by host timers of the main window, whose
// timer ids are the kernel timer ids 1 to 150.  Intervals count in tenths of a second; a host
// timer never runs longer than 600 tenths, longer intervals are chained in 60-second legs.
#pragma once
#include <array>
#include <cstdint>

constexpr int WIN_TIMER_COUNT = 150;
constexpr uint32_t WIN_TIMER_MAX_LEG = 600;   // tenths of a second per host timer

using TIMER_CALLBACK = void (*)(int32_t id);

struct TIMER_REC {
    uint8_t state;        // 0 free, 1 created and idle, 2 running a one-shot leg, 3 running the period
    int32_t period;       // reload value in tenths; 0 one-shot
    int32_t interval;     // tenths the timer was last started with
    uint32_t remainder;   // tenths left beyond the host timer now running
    uint32_t expiry;      // host tick (ms) at which the interval ends
    TIMER_CALLBACK callback;
};

extern std::array<TIMER_REC, WIN_TIMER_COUNT> timer_table;

// 0, or 1 when all records are in use.
int Win_timer_create(int32_t* id, int32_t period, TIMER_CALLBACK callback);
// 0, or 1 for a free record, an id out of range, or a host timer that cannot be set.
int Win_timer_start(int32_t id, uint32_t interval);
// Tenths left; 0 idle or past; -1 free (or id out of range).
int32_t Win_timer_read(int32_t id);
// True while the timer runs: its interval has not ended, or it ended and its expiry (and the
// callback) has not been handled yet.  A read of 0 tenths does not say that: it is also what a
// timer reads in the last tenth before it ends.
bool Win_timer_running(int32_t id);
// 0, or 1 for a free record or when the host timer cannot be killed.
int Win_timer_delete(int32_t id);
// The main window's timer message for host timer `id`.
void Win_timer_expiry(int32_t id);
// Free every record and stop their host timers.
void Win_timer_reset_all();
