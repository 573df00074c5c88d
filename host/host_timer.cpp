#include "host/host_timer.h"
#include "host/host_reset.h"
#include "host/host_clock.h"

#include <array>
#include <cstddef>

// The running timers lie in a binary min-heap ordered by due time and arming order, so the next
// timer is the heap's top and setting, taking and killing one cost a walk of the heap's height
// (at most 8 levels) instead of a scan of every slot.  A timer is found by its window and id in
// an open-addressing table beside it.
namespace {
struct HOST_TIMER {
    HOST_WINDOW window;   // 0: slot free
    uint32_t id;
    uint32_t period_ms;
    uint32_t due;
    uint64_t order;       // arming order: timers due at the same tick fire first armed first
    HOST_TIMER_PROC proc;
    uint16_t heap_pos;    // the slot's place in the heap while it runs
};
using SLOT = uint16_t;
static_assert(HOST_TIMER_MAX <= 0xFFFF, "slot numbers are 16 bits");

std::array<HOST_TIMER, HOST_TIMER_MAX> host_timers{};
uint64_t next_order = 1;

// The running slots, earliest first at heap[0].
std::array<SLOT, HOST_TIMER_MAX> heap{};
size_t heap_size = 0;

// Slots given back, taken again from the top; slots from `slots_used` on were never taken.
std::array<SLOT, HOST_TIMER_MAX> free_slots{};
size_t free_count = 0;
size_t slots_used = 0;

// (window, id) -> slot + 1, 0 for an empty cell; linear probing in a table twice the slots'
// size, so a probe meets an empty cell soon.
constexpr size_t INDEX_SIZE = 2 * HOST_TIMER_MAX;
static_assert((INDEX_SIZE & (INDEX_SIZE - 1)) == 0, "the index size is a power of two");
std::array<uint16_t, INDEX_SIZE> index_cells{};

size_t Home(HOST_WINDOW w, uint32_t id)
{
    uint64_t k = (static_cast<uint64_t>(w) << 32) | id;
    k *= 0x9E3779B97F4A7C15ull;   // Fibonacci hashing: the high bits mix window and id
    return static_cast<size_t>(k >> 40) & (INDEX_SIZE - 1);
}

size_t Next_cell(size_t c) { return (c + 1) & (INDEX_SIZE - 1); }

// The index cell of (w, id), or the empty cell where it would go.
size_t Cell_of(HOST_WINDOW w, uint32_t id)
{
    size_t c = Home(w, id);
    while (index_cells[c] != 0) {
        const HOST_TIMER& t = host_timers[index_cells[c] - 1u];
        if (t.window == w && t.id == id)
            break;
        c = Next_cell(c);
    }
    return c;
}

HOST_TIMER* Find(HOST_WINDOW w, uint32_t id)
{
    if (w == 0)
        return nullptr;
    const size_t c = Cell_of(w, id);
    return index_cells[c] != 0 ? &host_timers[index_cells[c] - 1u] : nullptr;
}

// Empties cell c and moves later cells of its probe run back, so every entry stays reachable
// from its home cell without gaps.
void Index_erase(size_t c)
{
    index_cells[c] = 0;
    for (size_t next = Next_cell(c); index_cells[next] != 0; next = Next_cell(next)) {
        const HOST_TIMER& t = host_timers[index_cells[next] - 1u];
        const size_t home = Home(t.window, t.id);
        // The entry at `next` may fill the hole at c unless its home lies in (c, next].
        const bool home_between = c <= next ? (c < home && home <= next) : (c < home || home <= next);
        if (!home_between) {
            index_cells[c] = index_cells[next];
            index_cells[next] = 0;
            c = next;
        }
    }
}

// Tick counts wrap; compare them by their signed distance.
bool Earlier(const HOST_TIMER& a, const HOST_TIMER& b)
{
    int32_t d = static_cast<int32_t>(a.due - b.due);
    return d < 0 || (d == 0 && a.order < b.order);
}

bool Heap_earlier(size_t i, size_t j) { return Earlier(host_timers[heap[i]], host_timers[heap[j]]); }

void Heap_place(size_t i, SLOT s)
{
    heap[i] = s;
    host_timers[s].heap_pos = static_cast<uint16_t>(i);
}

void Sift_up(size_t i)
{
    const SLOT s = heap[i];
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!Earlier(host_timers[s], host_timers[heap[parent]]))
            break;
        Heap_place(i, heap[parent]);
        i = parent;
    }
    Heap_place(i, s);
}

void Sift_down(size_t i)
{
    const SLOT s = heap[i];
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= heap_size)
            break;
        if (child + 1 < heap_size && Heap_earlier(child + 1, child))
            ++child;
        if (!Earlier(host_timers[heap[child]], host_timers[s]))
            break;
        Heap_place(i, heap[child]);
        i = child;
    }
    Heap_place(i, s);
}

// The timer at heap place i moved to a new due time or order: back to its place.
void Heap_fix(size_t i)
{
    if (i > 0 && Heap_earlier(i, (i - 1) / 2))
        Sift_up(i);
    else
        Sift_down(i);
}

void Heap_remove(size_t i)
{
    --heap_size;
    if (i == heap_size)
        return;
    Heap_place(i, heap[heap_size]);
    Heap_fix(i);
}
}

bool Host_set_timer(HOST_WINDOW w, uint32_t id, uint32_t period_ms)
{
    if (w == 0 || period_ms == 0)
        return false;
    const size_t cell = Cell_of(w, id);
    HOST_TIMER* t = index_cells[cell] != 0 ? &host_timers[index_cells[cell] - 1u] : nullptr;
    const uint32_t due = Host_tick_ms() + period_ms;
    if (t) {
        const uint16_t pos = t->heap_pos;
        *t = HOST_TIMER{w, id, period_ms, due, next_order++, nullptr, pos};
        Heap_fix(pos);
        return true;
    }
    if (free_count == 0 && slots_used == HOST_TIMER_MAX)
        return false;
    const SLOT s = free_count > 0 ? free_slots[--free_count] : static_cast<SLOT>(slots_used++);
    host_timers[s] = HOST_TIMER{w, id, period_ms, due, next_order++, nullptr, 0};
    index_cells[cell] = static_cast<uint16_t>(s + 1u);
    heap[heap_size] = s;
    Sift_up(heap_size++);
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
    if (w == 0)
        return false;
    const size_t cell = Cell_of(w, id);
    if (index_cells[cell] == 0)
        return false;
    const SLOT s = static_cast<SLOT>(index_cells[cell] - 1u);
    Index_erase(cell);
    Heap_remove(host_timers[s].heap_pos);
    host_timers[s] = HOST_TIMER{};
    free_slots[free_count++] = s;
    return true;
}

bool Host_next_timer_due(uint32_t* due)
{
    if (heap_size == 0)
        return false;
    *due = host_timers[heap[0]].due;
    return true;
}

bool Host_take_due_timer(uint32_t now, HOST_WINDOW* w, uint32_t* id)
{
    // The earliest timer of all is due when any is.
    if (heap_size == 0)
        return false;
    HOST_TIMER& best = host_timers[heap[0]];
    if (static_cast<int32_t>(now - best.due) < 0)
        return false;
    *w = best.window;
    *id = best.id;
    // A periodic host timer re-arms itself; when it has fallen more than a period behind, the
    // missed expiries merge into this one, as a window timer does.
    best.due += best.period_ms;
    if (static_cast<int32_t>(now - best.due) >= 0)
        best.due = now + best.period_ms;
    best.order = next_order++;
    Sift_down(0);
    return true;
}

void Host_kill_all_timers()
{
    host_timers.fill(HOST_TIMER{});
    index_cells.fill(0);
    heap_size = 0;
    free_count = 0;
    slots_used = 0;
}

namespace {
void Host_timer_reset()
{
    Host_kill_all_timers();
    next_order = 1;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/timer", Host_timer_reset};
}
