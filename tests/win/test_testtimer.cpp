// Session test timer and the ESC check of the developer tools.
#include "kernel/ktimer.h"
#include "tests/support/db_fixture.h"
#include "host/host_msgbox.h"
#include "host/host_pump.h"
#include "win/session.h"
#include "win/testtimer.h"

#include <string>
#include <vector>

namespace {
// Texts of the boxes raised since the last clear, oldest first. The tests compare the whole list,
// so an unexpected extra box fails them too.
std::vector<std::string> boxes;

// Answers OK at once, so a refusal never waits for a user. The mask 0xF0 keeps only the icon bits
// of the flags, leaving the button choice unchecked.
int Record_box(HOST_WINDOW, uint32_t flags, const char*, const char* text)
{
    EXPECT_EQ(flags & 0xF0, MB_ICONSTOP);
    boxes.emplace_back(text);
    return IDOK;
}

class TestTimer : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        boxes.clear();
        Host_set_message_box(Record_box);
        test_timer_id = -1;
        test_timer_tenths = 0;
        session_key = 0;
        session_abort = 0;
    }
    void TearDown() override
    {
        // A timer still running here would outlive the test, so it is stopped before the base
        // class tears down.
        if (test_timer_id != -1)
            Stop_test_timer();
        Host_set_message_box(nullptr);
        QzDbTest::TearDown();
    }
    static bool Run(const std::string& script)
    {
        // The script is handed over as a writable, terminated copy, so the caller's string stays
        // as it was.
        std::vector<char> text(script.begin(), script.end());
        text.push_back('\0');
        return Run_session_script(hwnd_main, text.data());
    }
};

constexpr const char* EXPIRED = "Windows Test Timer expired - restarting (20)\n";
constexpr const char* NOT_RUNNING = "The Windows test timer is not running";
}

TEST_F(TestTimer, RunsEveryIntervalUntilStopped)
{
    ASSERT_TRUE(Run("STARTTIMER 20;READTIMER"));
    EXPECT_EQ(Console(), "1/10s of sec remaining: 20\n");
    // 500 ms are 5 tenths, so 20 - 5 = 15 remain; the next 1500 ms complete the first interval,
    // and 4000 ms more hold two further ones.
    Advance(500);
    ASSERT_TRUE(Run("READTIMER"));
    EXPECT_EQ(Console(), "1/10s of sec remaining: 15\n");
    Advance(1500);
    EXPECT_EQ(Console(), EXPIRED);
    Advance(4000);
    EXPECT_EQ(Console(), std::string(EXPIRED) + EXPIRED);

    ASSERT_TRUE(Run("STOPTIMER"));
    EXPECT_EQ(test_timer_id, -1);
    Advance(10000);
    EXPECT_EQ(Console(), "");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TestTimer, RefusalsStopTheScript)
{
    EXPECT_FALSE(Run("STARTTIMER 5;STARTTIMER 7;HELP"));
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "A Windows test timer is already running\n(use STOPTIMER to kill it)"}));
    EXPECT_EQ(test_timer_tenths, 5);
    boxes.clear();
    // The first STOPTIMER ends the timer of 5 tenths still running from above; only the second
    // finds none, hence a single box.
    EXPECT_FALSE(Run("STOPTIMER;STOPTIMER;HELP"));
    EXPECT_EQ(boxes, (std::vector<std::string>{NOT_RUNNING}));
    boxes.clear();
    EXPECT_FALSE(Run("READTIMER"));
    EXPECT_EQ(boxes, (std::vector<std::string>{NOT_RUNNING}));
    // An interval beyond 32 bits is refused, not clamped into a timer.
    for (const char* script : {"STARTTIMER 4294967296;HELP", "STARTTIMER -2147483649;HELP"}) {
        boxes.clear();
        // Cut to 32 bits, 4294967296 would become 0, which is an accepted interval, so the refusal
        // has to come before any narrowing.
        EXPECT_FALSE(Run(script)) << script;
        EXPECT_EQ(boxes, (std::vector<std::string>{"Syntax:  STARTTIMER  1/10 seconds"})) << script;
        EXPECT_EQ(test_timer_id, -1) << script;
    }
    // Still empty after all the scripts above: no HELP behind a refused command ran.
    EXPECT_EQ(Console(), "");
}

TEST_F(TestTimer, ZeroOrMissingIntervalCreatesAnIdleTimer)
{
    for (const char* script : {"STARTTIMER 0", "STARTTIMER", "STARTTIMER abc"}) {
        ASSERT_TRUE(Run(script)) << script;
        EXPECT_NE(test_timer_id, -1);
        EXPECT_EQ(test_timer_tenths, 0);
        Advance(10000);
        // Stopping also clears the way for the next round, whose STARTTIMER would otherwise be
        // refused.
        EXPECT_TRUE(Run("READTIMER;STOPTIMER")) << script;
        EXPECT_EQ(Console(), "1/10s of sec remaining: 0\n") << script;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TestTimer, NoFreeKernelTimerIsRefused)
{
    int32_t id = 0;
    // Takes kernel timers until creation fails, so that STARTTIMER finds none left.
    while (Timer_create(&id, 0, nullptr) == 0) {
    }
    EXPECT_FALSE(Run("STARTTIMER 10;HELP"));
    EXPECT_EQ(test_timer_id, -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Console(), "");
}

TEST_F(TestTimer, EscapeCheckRunsWaitingWorkAndReportsEsc)
{
    // Static, because a lambda without captures can still reach it; the reset covers repeated runs
    // in one process.
    static int calls = 0;
    calls = 0;
    Host_post_call([](void*) { ++calls; }, nullptr);
    EXPECT_FALSE(Check_escape_abort());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(session_abort, 0);

    // The key stays: every later check answers again, with the command word then running.
    session_key = 27;
    Session_command("HELP", nullptr);
    // Discards what HELP printed, so that only the abort lines are compared below.
    Console();
    EXPECT_TRUE(Check_escape_abort());
    EXPECT_TRUE(Check_escape_abort());
    EXPECT_EQ(session_abort, 1);
    EXPECT_EQ(Console(), "Aborted HELP (user hit ESC)\nAborted HELP (user hit ESC)\n");
}
