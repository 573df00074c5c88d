// Host side of the kernel timers and the host message pump.
#include "tests/support/host_fixture.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_pump.h"
#include "host/host_timer.h"
#include "host/win_timer.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
int calls = 0;
void Count(int32_t) { ++calls; }

using WinTimer = QzHostTest;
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
        reads.push_back(Win_timer_read(id));
        Advance(100);
    }
    EXPECT_EQ(reads, (std::vector<int32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(calls, 1);
    Advance(4000);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(Win_timer_delete(id), 0);
    EXPECT_EQ(Win_timer_read(id), -1);
}

// A one-shot timer reads 0 tenths in its last tenth, before its callback has run: whoever waits
// for the callback (a key typed after the focus moves on) asks whether it still runs.
TEST_F(WinTimer, AOneShotRunsUntilItsCallbackHasRun)
{
    calls = 0;
    int32_t id = 0;
    ASSERT_EQ(Win_timer_create(&id, 0, Count), 0);
    EXPECT_FALSE(Win_timer_running(id));
    ASSERT_EQ(Win_timer_start(id, 1), 0);
    Advance(60);
    EXPECT_EQ(Win_timer_read(id), 0);
    EXPECT_TRUE(Win_timer_running(id));
    EXPECT_EQ(calls, 0);
    Advance(60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Win_timer_running(id));
    EXPECT_FALSE(Win_timer_running(0));
    EXPECT_FALSE(Win_timer_running(WIN_TIMER_COUNT + 1));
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
    ASSERT_EQ(Win_timer_create(&id, 0, Count), 0);
    EXPECT_EQ(id, 77);
}

namespace {
std::vector<int32_t> fired;
void Note_fired(int32_t id) { fired.push_back(id); }
}

TEST_F(WinTimer, RestartingARunningTimerArmsItAfresh)
{
    // Three one-shot timers due at the same tick fire in the order they were armed; a running
    // timer started again is armed afresh (its old due time gone, last in the order of its tick)
    // whether it is started again with the same, a longer or a shorter interval.
    fired.clear();
    int32_t id[3] = {};
    for (int32_t& t : id)
        ASSERT_EQ(Win_timer_create(&t, 0, Note_fired), 0);
    for (int32_t t : id)
        ASSERT_EQ(Win_timer_start(t, 5), 0);
    ASSERT_EQ(Win_timer_start(id[0], 5), 0);   // same tick: now after the others
    Advance(500);
    EXPECT_EQ(fired, (std::vector<int32_t>{id[1], id[2], id[0]}));

    fired.clear();
    ASSERT_EQ(Win_timer_start(id[0], 3), 0);
    ASSERT_EQ(Win_timer_start(id[1], 3), 0);
    ASSERT_EQ(Win_timer_start(id[0], 8), 0);   // longer: its first due time is gone
    ASSERT_EQ(Win_timer_start(id[2], 1), 0);
    ASSERT_EQ(Win_timer_start(id[2], 2), 0);
    Advance(300);
    EXPECT_EQ(fired, (std::vector<int32_t>{id[2], id[1]}));
    EXPECT_EQ(Win_timer_read(id[0]), 5);
    Advance(500);
    EXPECT_EQ(fired, (std::vector<int32_t>{id[2], id[1], id[0]}));
    ASSERT_EQ(Win_timer_start(id[0], 4), 0);
    ASSERT_EQ(Win_timer_start(id[0], 0), 0);   // 0 stops it
    EXPECT_EQ(Win_timer_read(id[0]), 0);
    Advance(1000);
    EXPECT_EQ(fired.size(), 3u);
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
    // What a nested pump dispatches knows it runs inside one; the top level does not.
    static std::vector<bool> nested;
    nested.clear();
    const auto note = [](void*) { nested.push_back(Host_in_nested_pump()); };
    Host_post_call(note, nullptr);
    Pump_messages();
    Host_post_call(note, nullptr);
    Host_dispatch_nested();
    Host_post_call(note, nullptr);
    bool quit = true;
    int top_code = 0;
    EXPECT_TRUE(Host_dispatch_top_level(&quit, &top_code));
    EXPECT_FALSE(quit);
    EXPECT_EQ(nested, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(Host_in_nested_pump());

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
    // The log keeps the text as written: no carriage return is added to a bare line feed.
    EXPECT_EQ(std::string(buf, n), "line one\ntwo\r\n");
    std::snprintf(szLogFile, sizeof szLogFile, "ziz81.out");
}

TEST_F(WinTimer, WithoutSessionOutputTheFallbackStreamShowsTheConsole)
{
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    Host_set_console_fallback(stream);
    PcPrintf("shown in the Session\r\n");   // a Session output exists (the fixture's sink)
    Host_set_console_sink(nullptr, nullptr);
    PcPrintf("a %d\r\n", 1);
    pcprintf_to_screen = 0;
    PcPrintf("screen switched off\n");
    pcprintf_to_screen = 1;
    PcPrintf("b\n");
    Host_set_console_fallback(nullptr);
    PcPrintf("no stream\n");

    std::rewind(stream);
    char buf[128] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, stream);
    std::fclose(stream);
    EXPECT_EQ(std::string(buf, n), "a 1\nb\n");
    EXPECT_EQ(Console(), "shown in the Session\n");
}

TEST_F(WinTimer, NoPostedMessageIsDroppedAndTheQuitComesLast)
{
    // The queue keeps its order while it grows with messages already taken from its front.
    static std::vector<int> order;
    order.clear();
    const auto record = [](void* p) { order.push_back(static_cast<int>(reinterpret_cast<intptr_t>(p))); };
    const auto tag = [](int i) { return reinterpret_cast<void*>(static_cast<intptr_t>(i)); };
    HOST_MSG msg{};
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(Host_post_call(record, tag(i)));
    for (int i = 0; i < 600 && Host_peek_message(&msg); ++i)
        Host_dispatch(msg);
    for (int i = 1000; i < 3000; ++i)
        ASSERT_TRUE(Host_post_call(record, tag(i)));
    EXPECT_EQ(Pump_messages(), 0);
    ASSERT_EQ(order.size(), 3000u);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(order[static_cast<size_t>(i)], i);

    // Thousands of waiting messages all run, and a quit posted after them ends the loop.
    constexpr int POSTED = 5000;
    static int ran = 0;
    ran = 0;
    for (int i = 0; i < POSTED; ++i)
        ASSERT_TRUE(Host_post_call([](void*) { ++ran; }, nullptr));
    Host_post_quit(4);
    int code = 0;
    EXPECT_FALSE(Host_run_until(Host_tick_ms() + 1000, &code));
    EXPECT_EQ(ran, POSTED);
    EXPECT_EQ(code, 4);
}
