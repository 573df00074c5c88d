#include "host/win_timer.h"
#include "host/host_reset.h"
#include "host/host_clock.h"
#include "host/host_timer.h"

std::array<TIMER_REC, WIN_TIMER_COUNT> timer_table{};

namespace {
TIMER_REC* Record(int32_t id)
{
    if (id < 1 || id > WIN_TIMER_COUNT)
        return nullptr;
    return &timer_table[static_cast<size_t>(id - 1)];
}

// A running timer's host timer killed: the record stays, stopped.
void Stop_running(TIMER_REC* t, int32_t id)
{
    if (t->state >= 2) {
        Host_kill_timer(hwnd_main, static_cast<uint32_t>(id));
        t->state = 1;
    }
}
}

int Win_timer_create(int32_t* id, int32_t period, TIMER_CALLBACK callback)
{
    for (size_t i = 0; i < timer_table.size(); ++i) {
        TIMER_REC& t = timer_table[i];
        if (t.state == 0) {
            t = TIMER_REC{1, period, period, 0, 0, callback};
            *id = static_cast<int32_t>(i + 1);
            return 0;
        }
    }
    return 1;
}

// Out of line, so that Win_timer_expiry keeps a small frame for the periodic timers, which are
// not started again.
[[gnu::noinline]] int Win_timer_start(int32_t id, uint32_t interval)
{
    TIMER_REC* t = Record(id);
    if (!t || t->state == 0)
        return 1;
    if (interval == 0) {
        Stop_running(t, id);
        return 0;
    }
    // A running timer is armed again in place: setting a host timer that runs gives it the new
    // period, due time and arming order, as killing it and setting it afresh would, in one step
    // of the timer heap instead of three.
    uint32_t leg = interval < WIN_TIMER_MAX_LEG ? interval : WIN_TIMER_MAX_LEG;
    if (!Host_set_timer(hwnd_main, static_cast<uint32_t>(id), leg * 100))
        return 1;
    t->interval = static_cast<int32_t>(interval);
    t->state = (static_cast<int64_t>(interval) == t->period) ? 3 : 2;
    t->remainder = interval > WIN_TIMER_MAX_LEG ? interval - WIN_TIMER_MAX_LEG : 0;
    t->expiry = Host_tick_ms() + interval * 100;
    return 0;
}

int32_t Win_timer_read(int32_t id)
{
    TIMER_REC* t = Record(id);
    if (!t || t->state == 0)
        return -1;
    if (t->state == 1)
        return 0;
    int32_t left = static_cast<int32_t>(t->expiry - Host_tick_ms());
    return left > 0 ? left / 100 : 0;
}

bool Win_timer_running(int32_t id)
{
    const TIMER_REC* t = Record(id);
    return t && t->state >= 2;
}

int Win_timer_delete(int32_t id)
{
    TIMER_REC* t = Record(id);
    if (!t || t->state == 0)
        return 1;
    bool refused = false;
    if (t->state >= 2)
        refused = !Host_kill_timer(hwnd_main, static_cast<uint32_t>(id));
    *t = TIMER_REC{};
    return refused ? 1 : 0;
}

void Win_timer_expiry(int32_t id)
{
    TIMER_REC* t = Record(id);
    if (!t || t->state < 2)
        return;   // a late message for a timer that was stopped meanwhile
    if (t->remainder > 0) {
        Win_timer_start(id, t->remainder);   // next leg; the callback waits for the end
        return;
    }
    if (t->period == 0)
        Stop_running(t, id);   // one-shot: done
    else if (t->state == 2)
        Win_timer_start(id, static_cast<uint32_t>(t->period));
    else {
        t->interval = t->period;
        t->expiry = Host_tick_ms() + static_cast<uint32_t>(t->period) * 100;
    }
    if (t->callback)
        t->callback(id);
}

void Win_timer_reset_all()
{
    for (size_t i = 0; i < timer_table.size(); ++i) {
        if (timer_table[i].state >= 2)
            Host_kill_timer(hwnd_main, static_cast<uint32_t>(i + 1));
        timer_table[i] = TIMER_REC{};
    }
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/win_timer", Win_timer_reset_all};
}
