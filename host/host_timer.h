// Host timers: the periodic timers that the host attaches to a window (the main window carries
// the 150 kernel timers under their own ids).  A due timer is delivered by the message pump as a
// timer message; a timer repeats with its period until it is killed.
#pragma once
#include <cstdint>

using HOST_WINDOW = uint32_t;             // window handle; 0 is none
constexpr HOST_WINDOW hwnd_main = 1;      // the main window

constexpr int HOST_TIMER_MAX = 256;

// Start (or restart) timer id of window w with the given period in milliseconds.
// Returns false when the period is 0 or no timer slot is free.
bool Host_set_timer(HOST_WINDOW w, uint32_t id, uint32_t period_ms);
// The procedure a timer runs when it is due (the TIMERPROC of a window timer): with one, the
// pump calls it instead of delivering the timer to the window.
using HOST_TIMER_PROC = void (*)(HOST_WINDOW w, uint32_t id);
bool Host_set_timer_proc(HOST_WINDOW w, uint32_t id, uint32_t period_ms, HOST_TIMER_PROC proc);
// The procedure of a running timer, null when it has none or does not run.
HOST_TIMER_PROC Host_timer_proc(HOST_WINDOW w, uint32_t id);
// Stop timer id of window w. Returns false when it was not running.
bool Host_kill_timer(HOST_WINDOW w, uint32_t id);
// Earliest due time of all running host timers; false when none runs.
bool Host_next_timer_due(uint32_t* due);
// Take the earliest timer that is due at `now`: its window and id, and re-arm it for its next
// period.  Returns false when none is due.
bool Host_take_due_timer(uint32_t now, HOST_WINDOW* w, uint32_t* id);
// Stop every host timer (program start and test set-up).
void Host_kill_all_timers();
