#include "host/host_timer.h"
#include "host/host_reset.h"
#include "host/host_clock.h"

#include <array>

namespace {
struct HOST_TIMER {
    HOST_WINDOW window;   // 0: slot free
    uint32_t id;
    uint32_t period_ms;
    uint32_t due;
    uint64_t order;       // arming order: timers due at the same tick fire first armed first
    HOST_TIMER_PROC proc;
};
std::array<HOST_TIMER, HOST_TIMER_MAX> host_timers{};
uint64_t next_order = 1;

HOST_TIMER* Find(HOST_WINDOW w, uint32_t id)
{
    for (auto& t : host_timers)
        if (t.window == w && t.id == id)
            return &t;
    return nullptr;
}

// Tick counts wrap; compare them by their signed distance.
bool Earlier(const HOST_TIMER& a, const HOST_TIMER& b)
{
    int32_t d = static_cast<int32_t>(a.due - b.due);
    return d < 0 || (d == 0 && a.order < b.order);
}
}

bool Host_set_timer(HOST_WINDOW w, uint32_t id, uint32_t period_ms)
{
    if (w == 0 || period_ms == 0)
        return false;
    HOST_TIMER* t = Find(w, id);
    if (!t) {
        for (auto& s : host_timers)
            if (s.window == 0) {
                t = &s;
                break;
            }
        if (!t)
            return false;
    }
    *t = HOST_TIMER{w, id, period_ms, Host_tick_ms() + period_ms, next_order++, nullptr};
    return true;
}

bool Host_set_timer_proc(HOST_WINDOW w, uint32_t id, uint32_t period_ms, HOST_TIMER_PROC proc)
{
    if (!Host_set_timer(w, id, period_ms))
        return false;
    Find(w, id)->proc = proc;
    return true;
}

HOST_TIMER_PROC Host_timer_proc(HOST_WINDOW w, uint32_t id)
{
    const HOST_TIMER* t = Find(w, id);
    return t ? t->proc : nullptr;
}

bool Host_kill_timer(HOST_WINDOW w, uint32_t id)
{
    HOST_TIMER* t = Find(w, id);
    if (!t)
        return false;
    *t = HOST_TIMER{};
    return true;
}

bool Host_next_timer_due(uint32_t* due)
{
    const HOST_TIMER* best = nullptr;
    for (const auto& t : host_timers)
        if (t.window != 0 && (!best || Earlier(t, *best)))
            best = &t;
    if (!best)
        return false;
    *due = best->due;
    return true;
}

bool Host_take_due_timer(uint32_t now, HOST_WINDOW* w, uint32_t* id)
{
    HOST_TIMER* best = nullptr;
    for (auto& t : host_timers)
        if (t.window != 0 && static_cast<int32_t>(now - t.due) >= 0 && (!best || Earlier(t, *best)))
            best = &t;
    if (!best)
        return false;
    *w = best->window;
    *id = best->id;
    // A periodic host timer re-arms itself; when it has fallen more than a period behind, the
    // missed expiries merge into this one, as a window timer does.
    best->due += best->period_ms;
    if (static_cast<int32_t>(now - best->due) >= 0)
        best->due = now + best->period_ms;
    best->order = next_order++;
    return true;
}

void Host_kill_all_timers()
{
    host_timers.fill(HOST_TIMER{});
}

namespace {
void Host_timer_reset()
{
    Host_kill_all_timers();
    next_order = 1;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/timer", Host_timer_reset};
}
