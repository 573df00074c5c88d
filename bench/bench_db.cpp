// Get engine hot paths: one element of a three-dimensional parameter, and a whole 5 x 40 byte
// parameter.
#include "db/dbget.h"
#include "win/host_core/host_console.h"

#include <benchmark/benchmark.h>

namespace {
void BM_getval_3d(benchmark::State& state)
{
    iPcMon = 0;
    int32_t sg = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Db_getval(rfct_mlc_target, sg, 17, 9));
        sg = sg == 5 ? 1 : sg + 1;
    }
}
BENCHMARK(BM_getval_3d);

void BM_getb_all_5x40(benchmark::State& state)
{
    iPcMon = 0;
    uint8_t buf[200];
    for (auto _ : state) {
        Db_getb(buf, rfct_mon_defr_oi, 0xffff, 0xffff);
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_getb_all_5x40);
}

BENCHMARK_MAIN();
