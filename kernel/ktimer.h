// Kernel timers: 150 timers counted in tenths of a second (ticks), each calling a callback when it
// expires.  By convention the callback turns the expiry into a timer message for its task.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

using KTIMER_CALLBACK = void (*)(int32_t id);

// 0, or -11 when no timer is free or the period is negative.
int32_t Timer_create(int32_t* id, int32_t period, KTIMER_CALLBACK callback);
// 0; -13 negative time; -10 a free id or the host refused the timer.  Ticks 0 stops the timer.
int32_t Timer_start(int32_t id, int32_t ticks);
// Ticks left on a running timer, 0 for a created timer that does not run, -10 for a free id.
int32_t Timer_read(int32_t id);
// 0, or -10.
int32_t Timer_delete(int32_t id);
int32_t Ms_to_ticks(int32_t ms);
uint32_t Get_ticks();

// The usual timer callback: send a timer message (kind 2, code = timer id) to `task`.  Without a
// free timer buffer the timer is started again with 1 tick, so the expiry is retried.
void Send_timer_msg(TASK_ID task, int32_t timer_id);
