#include "tests/support/host_fixture.h"

#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_install.h"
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
}  // namespace

void Qz_reset_host()
{
    // Every linked module back at its start state and the services installed as the program
    // installs them (the tasks' bodies stay out: a test installs the tasks it runs), then what
    // only tests set: a fixed time zone, the virtual clock and the captured console.
    Reset_all();
    Install_ranks(INSTALL_RANK_SERVICES, INSTALL_RANK_SERVICES);
    setenv("TZ", "UTC", 1);
    tzset();
    Host_clock_use_virtual(START_TICK, START_UNIX);
    Host_set_console_sink(Capture, nullptr);
    captured_console.clear();
}

void QzHostTest::SetUp() { Qz_reset_host(); }

void QzHostTest::Advance(uint32_t ms) { Host_run_until(Host_tick_ms() + ms); }

std::string QzHostTest::Console()
{
    std::string s = captured_console;
    captured_console.clear();
    return s;
}
