// Host side of the kernel timers and the host message pump.
#include "tests/support/fixture.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_pump.h"
#include "host/host_timer.h"
#include "host/win_timer.h"

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
// Drives the timers, the message pump, console printing and the error-report level from the host
// side, with the clock moved by hand. The timer tests create and start a timer, step the time and
// compare remaining counts, callback counts and return codes. Count feeds the shared counter, so a
// test that checks it sets it to 0 first.
int calls = 0;
void Count(int32_t) { ++calls; }

using WinTimer = QzTest;
}

TEST_F(WinTimer, PeriodicReadCountsDown)
{
    calls = 0;
    int32_t id = 0;
    ASSERT_EQ(Win_timer_create(&id, 10, Count), 0);
    EXPECT_EQ(id, 1);
    ASSERT_EQ(Win_timer_start(id, 10), 0);
    std::vector<int32_t> reads;
    for (int i = 0; i < 10; ++i) {
        // The read comes before the step, so the first value is the full 10; the tenth 100 ms step
        // expires the timer and gives the single call.
        reads.push_back(Win_timer_read(id));
        Advance(100);
    }
    EXPECT_EQ(reads, (std::vector<int32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(calls, 1);
    // 4000 ms are 40 units of 100 ms, four periods of 10, so calls goes from 1 to 5.
    Advance(4000);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(Win_timer_delete(id), 0);
    EXPECT_EQ(Win_timer_read(id), -1);
}

TEST_F(WinTimer, FreeRecordsAndCapacity)
{
    EXPECT_EQ(Win_timer_read(1), -1);
    EXPECT_EQ(Win_timer_start(1, 5), 1);
    EXPECT_EQ(Win_timer_delete(1), 1);
    int32_t id = 0;
    for (int i = 0; i < WIN_TIMER_COUNT; ++i)
        ASSERT_EQ(Win_timer_create(&id, 0, Count), 0);
    EXPECT_EQ(Win_timer_create(&id, 0, Count), 1);
    EXPECT_EQ(Win_timer_delete(77), 0);   // created, never started: freed at once
    // With the table full, 77 is the only free record, so this create must hand it out again.
    ASSERT_EQ(Win_timer_create(&id, 0, Count), 0);
    EXPECT_EQ(id, 77);
}

TEST_F(WinTimer, LateExpiryOfStoppedTimerIsIgnored)
{
    calls = 0;
    int32_t id = 0;
    ASSERT_EQ(Win_timer_create(&id, 10, Count), 0);
    Win_timer_expiry(id);   // idle: nothing happens
    Win_timer_expiry(0);
    Win_timer_expiry(151);
    EXPECT_EQ(calls, 0);
}

TEST_F(WinTimer, PostedMessagesRunBeforeTimersAndQuitStopsTheLoop)
{
    // Static storage lets the lambdas use the vector without a capture, so they still convert to
    // plain function pointers.
    static std::vector<int> order;
    order.clear();
    int32_t id = 0;
    ASSERT_EQ(Win_timer_create(&id, 1, [](int32_t) { order.push_back(0); }), 0);
    ASSERT_EQ(Win_timer_start(id, 1), 0);
    Host_clock_advance(100);   // the timer is due
    Host_post_call([](void*) { order.push_back(1); }, nullptr);
    Host_post_call([](void*) { order.push_back(2); }, nullptr);
    EXPECT_EQ(Pump_messages(), 0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));

    Host_post_quit(3);
    int code = 0;
    EXPECT_FALSE(Host_run_until(Host_tick_ms() + 1000, &code));
    EXPECT_EQ(code, 3);
    Win_timer_delete(id);
}

TEST_F(WinTimer, ConsoleSwitchesAndLogFile)
{
    PcPrintf("a %d\n", 1);
    EXPECT_EQ(Console(), "a 1\n");
    pcprintf_to_screen = 0;
    PcPrintf("hidden\n");
    // Reading the console also empties it, so "a 1" does not show up again here.
    EXPECT_EQ(Console(), "");

    char path[] = "/tmp/qzlogXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::snprintf(szLogFile, sizeof szLogFile, "%s", path);
    pcprintf_to_file = 1;
    PcPrintf("line %s\n", "one");
    PcPrintf("two\r\n");
    FILE* f = std::fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    char buf[64] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    std::remove(path);
    // A bare LF reaches the file as CR LF, while a line already ending in CR LF gains no second
    // CR.
    EXPECT_EQ(std::string(buf, n), "line one\r\ntwo\r\n");
    std::snprintf(szLogFile, sizeof szLogFile, "ziz81.out");
}

TEST_F(WinTimer, ReportLevelAndSkips)
{
    EXPECT_FALSE(Db_error_report_wanted(50));
    Set_db_error_report_level(50);
    EXPECT_TRUE(Db_error_report_wanted(50));
    EXPECT_FALSE(Db_error_report_wanted(100));
    // A negative level sets a skip count: -2 returns 2, the next two reports at 50 are refused and
    // the third passes.
    EXPECT_EQ(Set_db_error_report_level(-2), 2);
    EXPECT_FALSE(Db_error_report_wanted(50));
    EXPECT_FALSE(Db_error_report_wanted(50));
    EXPECT_TRUE(Db_error_report_wanted(50));
}

TEST_F(WinTimer, QuitInANestedPumpEndsTheProcess)
{
    Host_set_exit_handler([](int) { std::fputs("exit handling\n", stderr); });
    EXPECT_EXIT(
        {
            Host_post_quit(3);
            Pump_messages();   // a task waiting inside Task_delay meets the quit here
        },
        ::testing::ExitedWithCode(3), "exit handling");
    Host_set_exit_handler(nullptr);
}
