// A Session script of 10,000 parameter commands (puts and gets of several types) through the
// script runner and interpreter, without the Session window.
#include "db/startup/dbbind.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "host/host_console.h"
#include "host/host_msgbox.h"
#include "host/host_reset.h"
#include "host/host_timer.h"
#include "win/session.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {
constexpr int SCRIPT_COMMANDS = 10000;

// Answers a message box at once with IDOK, so that no command waits for a user in the middle of a
// timing.
int Quiet_box(HOST_WINDOW, uint32_t, const char*, const char*) { return IDOK; }

std::string Parameter_script()
{
    // The eight commands are taken in turn, so 10,000 lines hold each of them 1,250 times.
    const char* commands[] = {
        "PUTVAL 4921 = 3", "GETVAL 4921", "PUTB 4925 = 7", "GETB 4925",
        "GLPUTVAL 4922 = 9", "GETW 1015", "PUTFVAL 4923 = 2", "GETF 4923",
    };
    std::string script;
    for (int i = 0; i < SCRIPT_COMMANDS; ++i) {
        script += commands[i % (sizeof commands / sizeof commands[0])];
        script += '\n';
    }
    return script;
}

void BM_session_10000_parameter_commands(benchmark::State& state)
{
    Reset_all();
    // Every parameter gets its default before the script runs, so the commands start from the same
    // values on each run of the program.
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Db_bind_kernel_vars();
    Host_set_message_box(Quiet_box);
    iPcMon = 0;
    const std::string script = Parameter_script();
    // One byte more than the script for the terminating null; allocated once, so that an iteration
    // pays for the copy only.
    std::vector<char> text(script.size() + 1);
    bool ok = true;
    for (auto _ : state) {
        // The runner changes its text: a fresh copy each time.
        std::copy(script.begin(), script.end(), text.begin());
        text.back() = '\0';
        // The call stands left of && so that the script still runs, and is timed, after an earlier
        // iteration has failed.
        ok = Run_session_script(hwnd_main, text.data()) && ok;
    }
    if (!ok)
        state.SkipWithError("a command of the script failed");
    // Makes the library report a rate in commands, not in whole scripts.
    state.SetItemsProcessed(state.iterations() * SCRIPT_COMMANDS);
}
BENCHMARK(BM_session_10000_parameter_commands)->Unit(benchmark::kMillisecond);
}
