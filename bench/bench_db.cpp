// Database hot paths: gets of one element of a three-dimensional parameter and of a whole 5 x 40
// byte parameter; puts of a scalar byte, local and global.
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_console.h"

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

void BM_putval_scalar_byte(benchmark::State& state)
{
    iPcMon = 0;
    int32_t v = 0;
    for (auto _ : state) {
        Db_putval(v, refr_num_of_racks);
        v = (v + 1) & 3;
    }
}
BENCHMARK(BM_putval_scalar_byte);

void BM_gl_putval_unchanged(benchmark::State& state)
{
    iPcMon = 0;
    pv::refr_num_of_racks() = 2;
    for (auto _ : state)
        Gl_putval(2, refr_num_of_racks);
}
BENCHMARK(BM_gl_putval_unchanged);
}
