// "DBMEM": the three memory tables over the whole definition table, printed to a captured console
// (the Session window's output stands in as a string).
#include "host/host_console.h"
#include "host/host_reset.h"
#include "win/sess_inspect.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {
void Capture(std::string_view text, void* ctx) { static_cast<std::string*>(ctx)->append(text); }

void BM_Dbmem(benchmark::State& state)
{
    Reset_all();
    std::string console;
    console.reserve(1 << 16);
    Host_set_console_sink(Capture, &console);
    useSession = 1;
    pcprintf_to_screen = 1;
    pcprintf_to_file = 0;
    for (auto _ : state) {
        console.clear();
        Print_db_memory_tables();
        benchmark::DoNotOptimize(console.data());
    }
    if (console.find("Memory by dimension:") == std::string::npos)
        state.SkipWithError("the tables were not printed");
    state.counters["bytes"] = static_cast<double>(console.size());
    Host_set_console_sink(nullptr, nullptr);
}
BENCHMARK(BM_Dbmem)->Unit(benchmark::kMicrosecond);
}  // namespace
