/*
 * Puts kernel result codes and id checks in front of the host's timers, so callers see only kernel
 * codes or tick counts. Send_timer_msg joins expiry to the scheduler by turning it into a buffer
 * sent to the task.
 */
#include "kernel/ktimer.h"
#include "kernel/kernel.h"
#include "host/host_clock.h"
#include "host/win_timer.h"

namespace {
bool Id_valid(int32_t id) { return id >= 1 && id <= WIN_TIMER_COUNT; }
}

int32_t Timer_create(int32_t* id, int32_t period, KTIMER_CALLBACK callback)
{
    if (!id || period < 0)
        return KERR_NO_TIMER;
    return Win_timer_create(id, period, callback) == 0 ? 0 : KERR_NO_TIMER;
}

int32_t Timer_start(int32_t id, int32_t ticks)
{
    if (ticks < 0)
        return KERR_NEG_TIME;
    if (!Id_valid(id))
        return KERR_TIMER;
    return Win_timer_start(id, static_cast<uint32_t>(ticks)) == 0 ? 0 : KERR_TIMER;
}

int32_t Timer_read(int32_t id)
{
    if (!Id_valid(id))
        return KERR_TIMER;
    int32_t left = Win_timer_read(id);
    return left < 0 ? KERR_TIMER : left;
}

int32_t Timer_delete(int32_t id)
{
    if (!Id_valid(id))
        return KERR_TIMER;
    return Win_timer_delete(id) == 0 ? 0 : KERR_TIMER;
}

// Rounds down: 250 ms gives 2 ticks, and under 100 ms gives 0, which stops a timer.
int32_t Ms_to_ticks(int32_t ms) { return ms / 100; }

uint32_t Get_ticks() { return Host_tick_ms() / 100; }

void Send_timer_msg(TASK_ID task, int32_t timer_id)
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TIMER, &m)) {
        Timer_start(timer_id, 1);
        return;
    }
    // Counted before ajsend, since the task may run and release the buffer inside that call.
    Count_timer_msg(m, task);
    m->kind = MSG_TIMER;
    m->code = static_cast<uint16_t>(timer_id);
    m->source = 0;
    ajsend(task, 3, &m);
}
