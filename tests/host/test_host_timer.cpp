// Host timers: which timer is due next, in what order timers of the same due time fire, re-arming,
// killing, the table's capacity and tick counts that wrap.  A long random run holds the timers
// against a plain model (every running timer in a list, the earliest found by looking at each),
// so any slip of the timer table's ordering or bookkeeping shows as a different firing sequence.
#include "tests/support/host_fixture.h"
#include "host/host_clock.h"
#include "host/host_timer.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {
using HostTimer = QzHostTest;

// The timers as the model sees them.
struct MODEL_TIMER {
    HOST_WINDOW w;
    uint32_t id;
    uint32_t period;
    uint32_t due;
    uint64_t order;
    HOST_TIMER_PROC proc;
};

struct MODEL {
    std::vector<MODEL_TIMER> timers;
    uint64_t next_order = 1;

    MODEL_TIMER* Find(HOST_WINDOW w, uint32_t id)
    {
        for (MODEL_TIMER& t : timers)
            if (t.w == w && t.id == id)
                return &t;
        return nullptr;
    }
    static bool Earlier(const MODEL_TIMER& a, const MODEL_TIMER& b)
    {
        const int32_t d = static_cast<int32_t>(a.due - b.due);
        return d < 0 || (d == 0 && a.order < b.order);
    }
    bool Set(HOST_WINDOW w, uint32_t id, uint32_t period, HOST_TIMER_PROC proc)
    {
        if (w == 0 || period == 0)
            return false;
        MODEL_TIMER* t = Find(w, id);
        if (!t) {
            if (timers.size() == HOST_TIMER_MAX)
                return false;
            timers.push_back({});
            t = &timers.back();
        }
        *t = MODEL_TIMER{w, id, period, Host_tick_ms() + period, next_order++, proc};
        return true;
    }
    bool Kill(HOST_WINDOW w, uint32_t id)
    {
        for (size_t i = 0; i < timers.size(); ++i)
            if (timers[i].w == w && timers[i].id == id) {
                timers.erase(timers.begin() + static_cast<long>(i));
                return true;
            }
        return false;
    }
    const MODEL_TIMER* Earliest() const
    {
        const MODEL_TIMER* best = nullptr;
        for (const MODEL_TIMER& t : timers)
            if (!best || Earlier(t, *best))
                best = &t;
        return best;
    }
    bool Take(uint32_t now, HOST_WINDOW* w, uint32_t* id)
    {
        MODEL_TIMER* best = const_cast<MODEL_TIMER*>(Earliest());
        if (!best || static_cast<int32_t>(now - best->due) < 0)
            return false;
        *w = best->w;
        *id = best->id;
        best->due += best->period;
        if (static_cast<int32_t>(now - best->due) >= 0)
            best->due = now + best->period;
        best->order = next_order++;
        return true;
    }
};

void Proc_a(HOST_WINDOW, uint32_t) {}
void Proc_b(HOST_WINDOW, uint32_t) {}

// Every timer due at the clock's time, taken one by one: "window:id" in firing order.
std::string Take_all_due()
{
    std::string fired;
    HOST_WINDOW w = 0;
    uint32_t id = 0;
    while (Host_take_due_timer(Host_tick_ms(), &w, &id))
        fired += std::to_string(w) + ":" + std::to_string(id) + " ";
    return fired;
}
}  // namespace

TEST_F(HostTimer, SameDueTimeFiresInArmingOrderAndReArmingMovesATimerBack)
{
    ASSERT_TRUE(Host_set_timer(hwnd_main, 7, 100));
    ASSERT_TRUE(Host_set_timer(hwnd_main, 3, 100));
    ASSERT_TRUE(Host_set_timer(2, 3, 100));   // the same id on another window is another timer
    ASSERT_TRUE(Host_set_timer(hwnd_main, 9, 50));
    uint32_t due = 0;
    ASSERT_TRUE(Host_next_timer_due(&due));
    EXPECT_EQ(due, Host_tick_ms() + 50);
    Host_clock_advance(100);
    // 9 fell 50 ms behind once: its next expiry is a period after this one.
    EXPECT_EQ(Take_all_due(), "1:9 1:7 1:3 2:3 ");
    // Setting a running timer again re-arms it behind those of its due time.
    ASSERT_TRUE(Host_set_timer(hwnd_main, 7, 100));
    Host_clock_advance(100);
    EXPECT_EQ(Take_all_due(), "1:9 1:3 2:3 1:7 ");
    EXPECT_TRUE(Host_kill_timer(hwnd_main, 3));
    EXPECT_FALSE(Host_kill_timer(hwnd_main, 3));
    Host_clock_advance(100);
    EXPECT_EQ(Take_all_due(), "1:9 2:3 1:7 ");
}

TEST_F(HostTimer, ALateTakeMergesTheMissedExpiries)
{
    ASSERT_TRUE(Host_set_timer(hwnd_main, 1, 100));
    Host_clock_advance(350);
    EXPECT_EQ(Take_all_due(), "1:1 ");
    uint32_t due = 0;
    ASSERT_TRUE(Host_next_timer_due(&due));
    EXPECT_EQ(due, Host_tick_ms() + 100);
}

TEST_F(HostTimer, RefusalsProcsAndCapacity)
{
    EXPECT_FALSE(Host_set_timer(0, 1, 100));
    EXPECT_FALSE(Host_set_timer(hwnd_main, 1, 0));
    EXPECT_FALSE(Host_kill_timer(0, 0));
    uint32_t due = 0;
    EXPECT_FALSE(Host_next_timer_due(&due));

    ASSERT_TRUE(Host_set_timer_proc(hwnd_main, 5, 100, Proc_a));
    EXPECT_EQ(Host_timer_proc(hwnd_main, 5), Proc_a);
    // A plain set of the same timer drops its procedure.
    ASSERT_TRUE(Host_set_timer(hwnd_main, 5, 100));
    EXPECT_EQ(Host_timer_proc(hwnd_main, 5), nullptr);
    EXPECT_EQ(Host_timer_proc(hwnd_main, 6), nullptr);

    for (uint32_t id = 100; id < 100 + HOST_TIMER_MAX - 1; ++id)
        ASSERT_TRUE(Host_set_timer(3, id, 10 + id));
    EXPECT_FALSE(Host_set_timer(3, 1, 10));
    EXPECT_TRUE(Host_set_timer(hwnd_main, 5, 30));   // a running timer re-arms in a full table
    EXPECT_TRUE(Host_kill_timer(3, 150));
    EXPECT_TRUE(Host_set_timer_proc(3, 1, 10, Proc_b));
    EXPECT_EQ(Host_timer_proc(3, 1), Proc_b);
    ASSERT_TRUE(Host_next_timer_due(&due));
    EXPECT_EQ(due, Host_tick_ms() + 10);
    Host_kill_all_timers();
    EXPECT_FALSE(Host_next_timer_due(&due));
    EXPECT_TRUE(Host_set_timer(3, 1, 10));
}

TEST_F(HostTimer, TicksThatWrapKeepTheOrder)
{
    Host_clock_use_virtual(0xFFFFFF00u, 0);
    ASSERT_TRUE(Host_set_timer(hwnd_main, 1, 0x200));   // due after the wrap
    ASSERT_TRUE(Host_set_timer(hwnd_main, 2, 0x80));    // due before it
    uint32_t due = 0;
    ASSERT_TRUE(Host_next_timer_due(&due));
    EXPECT_EQ(due, 0xFFFFFF80u);
    Host_clock_advance(0x200);
    // 2 fired once, a whole period late at its re-arm: the missed expiry merges into this one.
    EXPECT_EQ(Take_all_due(), "1:2 1:1 ");
}

// Random sets, kills and takes on few windows and ids (so they meet often), the clock moving in
// small steps, in phases that fill the table and phases that empty it; the table and the model
// fire the same timers in the same order.
TEST_F(HostTimer, RandomRunFiresAsThePlainModel)
{
    std::mt19937 rng(8170116);
    MODEL model;
    // Near the wrap, so the run crosses it.
    Host_clock_use_virtual(0xFFFF0000u, 0);
    int fired = 0, full = 0, empty = 0;
    constexpr int PHASE = 4000;
    for (int step = 0; step < 60000; ++step) {
        const bool filling = step / PHASE % 2 == 0;
        HOST_WINDOW w = rng() % 4;   // window 0 is refused
        uint32_t id = rng() % 300;
        const uint32_t period = rng() % 8 == 0 ? 0 : 1 + rng() % 400;
        uint32_t op = rng() % 8;
        if (!filling && op < 3 && !model.timers.empty()) {
            // Kills of running timers instead of sets.
            const MODEL_TIMER& t = model.timers[rng() % model.timers.size()];
            w = t.w;
            id = t.id;
            op = 3;
        }
        switch (op) {
        case 0:
        case 1:
        case 2: {
            const bool with_proc = rng() % 2 == 0;
            const bool ok = with_proc ? Host_set_timer_proc(w, id, period, Proc_a) : Host_set_timer(w, id, period);
            ASSERT_EQ(ok, model.Set(w, id, period, with_proc ? Proc_a : nullptr)) << "step " << step;
            full += !ok && w != 0 && period != 0 ? 1 : 0;
            break;
        }
        case 3:
            ASSERT_EQ(Host_kill_timer(w, id), model.Kill(w, id)) << "step " << step;
            break;
        case 4: {
            const MODEL_TIMER* t = model.Find(w, id);
            ASSERT_EQ(Host_timer_proc(w, id), t ? t->proc : nullptr) << "step " << step;
            break;
        }
        default: {
            Host_clock_advance(rng() % 50);
            for (;;) {
                HOST_WINDOW tw = 0, mw = 0;
                uint32_t tid = 0, mid = 0;
                const bool took = Host_take_due_timer(Host_tick_ms(), &tw, &tid);
                ASSERT_EQ(took, model.Take(Host_tick_ms(), &mw, &mid)) << "step " << step;
                if (!took)
                    break;
                ASSERT_EQ(tw, mw) << "step " << step;
                ASSERT_EQ(tid, mid) << "step " << step;
                ++fired;
            }
            break;
        }
        }
        uint32_t due = 0;
        const MODEL_TIMER* first = model.Earliest();
        empty += first == nullptr ? 1 : 0;
        ASSERT_EQ(Host_next_timer_due(&due), first != nullptr) << "step " << step;
        if (first) {
            ASSERT_EQ(due, first->due) << "step " << step;
        }
    }
    // The run filled the table and emptied it again.
    EXPECT_GT(fired, 10000);
    EXPECT_GT(full, 100);
    EXPECT_GT(empty, 100);
}
