// Kernel timers: chained legs, periods, one-shots, limits, and the timer-message convention.
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "tests/support/fixture.h"
#include "tests/support/tasks.h"
#include "host/host_clock.h"
#include "host/win_timer.h"

#include <vector>

namespace {
// Shared by the tests through Record, so SetUp empties it before each one; the times are in ms
// counted from t0.
std::vector<uint32_t> fired_at;   // virtual tick of each callback
uint32_t t0;

void Record(int32_t) { fired_at.push_back(Host_tick_ms() - t0); }

class KTimer : public QzTest {
protected:
    // The base fixture must be up before the task system starts, and t0 is read last, so anything
    // the clock does during set-up stays out of the recorded times.
    void SetUp() override
    {
        QzTest::SetUp();
        Task_system_init();
        fired_at.clear();
        t0 = Host_tick_ms();
    }
};
}

TEST_F(KTimer, LongFirstIntervalChainsLegsThenRepeatsWithPeriod)
{
    int32_t id = 0;
    ASSERT_EQ(Timer_create(&id, 10, Record), 0);
    // Intervals are in ticks of 100 ms, so 1500 is 150 s. It runs as legs of at most 600 ticks:
    // 600 + 600 + 300, which leaves a remainder of 900 once the first leg is started.
    ASSERT_EQ(Timer_start(id, 1500), 0);
    // Ids count from 1 and table slots from 0. The reference stays on the live record, so the
    // later checks see its current values.
    const TIMER_REC& rec = timer_table[static_cast<size_t>(id - 1)];
    EXPECT_EQ(rec.remainder, 900u);
    Advance(60000);
    EXPECT_EQ(rec.remainder, 300u);   // second leg of 600 running
    EXPECT_EQ(Timer_read(id), 900);   // time left to the end of the whole interval
    Advance(60000);
    EXPECT_EQ(rec.remainder, 0u);     // last leg of 300
    EXPECT_TRUE(fired_at.empty());
    // 120 s have passed; 30 s finish the last leg and 2 s more give two periods of 10 ticks.
    Advance(32000);
    EXPECT_EQ(fired_at, (std::vector<uint32_t>{150000, 151000, 152000}));
    EXPECT_EQ(rec.state, 3);
    EXPECT_EQ(Timer_delete(id), 0);
}

TEST_F(KTimer, FirstIntervalOtherThanPeriod)
{
    int32_t id = 0;
    ASSERT_EQ(Timer_create(&id, 50, Record), 0);
    ASSERT_EQ(Timer_start(id, 20), 0);
    // First 20 ticks (2 s), then every 50 (5 s): 2, 7 and 12 s. The next expiry, at 17 s, lies
    // beyond the 12.5 s.
    Advance(12500);
    EXPECT_EQ(fired_at, (std::vector<uint32_t>{2000, 7000, 12000}));
    Timer_delete(id);
}

TEST_F(KTimer, OneShotRunsOnceAndStaysCreated)
{
    int32_t id = 0;
    // A period of 0 makes a one-shot.
    ASSERT_EQ(Timer_create(&id, 0, Record), 0);
    ASSERT_EQ(Timer_start(id, 30), 0);
    EXPECT_EQ(Timer_read(id), 30);
    Advance(10000);
    EXPECT_EQ(fired_at, std::vector<uint32_t>{3000});
    EXPECT_EQ(Timer_read(id), 0);
    EXPECT_EQ(Timer_start(id, 1), 0);   // still created: can run again
    Advance(100);
    EXPECT_EQ(fired_at.size(), 2u);
    Timer_delete(id);
}

TEST_F(KTimer, StopDeleteAndReuse)
{
    int32_t id = 0;
    ASSERT_EQ(Timer_create(&id, 10, Record), 0);
    ASSERT_EQ(Timer_start(id, 10), 0);
    // Starting with 0 stops the timer but keeps its id: reading it gives 0, and KERR_TIMER comes
    // only after the delete.
    EXPECT_EQ(Timer_start(id, 0), 0);
    EXPECT_EQ(Timer_read(id), 0);
    Advance(5000);
    EXPECT_TRUE(fired_at.empty());
    EXPECT_EQ(Timer_delete(id), 0);
    EXPECT_EQ(Timer_read(id), KERR_TIMER);
    int32_t again = 0;
    ASSERT_EQ(Timer_create(&again, 10, Record), 0);
    EXPECT_EQ(again, id);
    Timer_delete(again);
}

TEST_F(KTimer, RefusalsAndLimits)
{
    int32_t id = 0;
    EXPECT_EQ(Timer_read(7), KERR_TIMER);            // never created
    EXPECT_EQ(Timer_start(7, 10), KERR_TIMER);
    EXPECT_EQ(Timer_delete(7), KERR_TIMER);
    for (int32_t bad : {0, -1, 151, 100000})       // outside 1-150: refused like a free id
    {
        EXPECT_EQ(Timer_read(bad), KERR_TIMER);
        EXPECT_EQ(Timer_start(bad, 5), KERR_TIMER);
        EXPECT_EQ(Timer_delete(bad), KERR_TIMER);
    }
    // A negative period is refused with the same code as a full table.
    EXPECT_EQ(Timer_create(&id, -1, Record), KERR_NO_TIMER);
    ASSERT_EQ(Timer_create(&id, 0, Record), 0);
    EXPECT_EQ(Timer_start(id, -5), KERR_NEG_TIME);
    Timer_delete(id);

    // The timer above had to be deleted first, since this loop needs all the slots.
    int32_t ids[WIN_TIMER_COUNT];
    for (int32_t& i : ids)
        ASSERT_EQ(Timer_create(&i, 10, Record), 0);
    int32_t extra = 12345;
    EXPECT_EQ(Timer_create(&extra, 10, Record), KERR_NO_TIMER);
    EXPECT_EQ(extra, 12345);   // the handle stays as it was
    // This is now the one free slot, so the next create must return the same id.
    EXPECT_EQ(Timer_delete(ids[41]), 0);
    EXPECT_EQ(Timer_create(&extra, 10, Record), 0);
    EXPECT_EQ(extra, ids[41]);
}

TEST_F(KTimer, TickConversions)
{
    EXPECT_EQ(Ms_to_ticks(1000), 10);
    // Part ticks are dropped: 199 / 100 gives 1.
    EXPECT_EQ(Ms_to_ticks(199), 1);
    EXPECT_EQ(Get_ticks(), Host_tick_ms() / 100);
}

namespace {
int32_t refr_timer = 0;
int refr_passes = 0;

// The id travels as the code of the message, where Refr_body compares it with refr_timer.
void Refr_timer_callback(int32_t id) { Send_timer_msg(REFR_ID, id); }

void Refr_body(MSG_BUF* m)
{
    if (m->kind == MSG_TIMER) {
        EXPECT_EQ(m->code, refr_timer);
        EXPECT_EQ(m->source, 0);
        ++refr_passes;
        // The timer is a one-shot, so without this call the passes would end after the first.
        Timer_start(refr_timer, Ms_to_ticks(1000));   // re-arm for the next pass
    }
    Release_buffer(m, REFR_ID);
}
}

TEST_F(KTimer, TimerMessagesDriveTaskPasses)
{
    refr_passes = 0;
    Install_task(REFR_ID, Refr_body);
    ASSERT_EQ(Timer_create(&refr_timer, 0, Refr_timer_callback), 0);
    ASSERT_EQ(Timer_start(refr_timer, 10), 0);
    // Each pass arms the next 1 s later, giving passes at 1, 2, 3, 4 and 5 s.
    Advance(5000);
    EXPECT_EQ(refr_passes, 5);
    // Each task has three counters in a row, starting with task 200.
    EXPECT_EQ(msg_stats_plain.timer[(REFR_ID - 200) * 3 + TMR_RECEIVED], 5);
    EXPECT_EQ(msg_stats_plain.timer[(REFR_ID - 200) * 3 + TMR_OUTSTANDING], 0);

    // Without a timer buffer the expiry is retried 100 ms later.
    os_buffer_limit = 0;
    // The expiry at 6 s finds no buffer, so no pass runs and the timer is left with 1 tick to go.
    Advance(1000);
    EXPECT_EQ(refr_passes, 5);
    EXPECT_EQ(Timer_read(refr_timer), 1);
    os_buffer_limit = OS_BUFFER_BLOCKS;
    Advance(100);
    EXPECT_EQ(refr_passes, 6);
    Timer_delete(refr_timer);
    EXPECT_EQ(os_buffers_out, 0);
}
