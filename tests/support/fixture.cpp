#include "tests/support/fixture.h"

#include "kernel/kernel.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_pump.h"
#include "host/host_reset.h"

#include <cstdlib>
#include <ctime>

std::string captured_console;

namespace {
void Capture(std::string_view text, void*)
{
    for (char c : text)
        if (c != '\r')
            captured_console.push_back(c);
}

// A fixed, recognisable start: tick 1000 ms, 2026-03-01 12:00:00 on the controller's clock in
// its default zone (-500, standard time in March), which is 17:00:00 UTC.
constexpr uint32_t START_TICK = 1000;
constexpr int64_t START_UNIX = 1772384400;
}

void Qz_reset_world()
{
    // Every linked module back at its start state, then what only tests set: a fixed time zone,
    // the virtual clock and the captured console.  The after-dispatch hook is the one the program
    // installs.
    Reset_all();
    setenv("TZ", "UTC", 1);
    tzset();
    Host_clock_use_virtual(START_TICK, START_UNIX);
    Host_set_console_sink(Capture, nullptr);
    Host_set_after_dispatch(Run_all_pending_tasks);
    captured_console.clear();
}

void QzTest::SetUp() { Qz_reset_world(); }

void QzTest::TearDown()
{
    // Every test must leave no message buffer behind.
    EXPECT_EQ(task_queue_len, 0) << "messages still queued";
}

void QzTest::Advance(uint32_t ms) { Host_run_until(Host_tick_ms() + ms); }

std::string QzTest::Console()
{
    std::string s = captured_console;
    captured_console.clear();
    return s;
}
