// The check of the benchmark programs' shared run (bench_run.h): a program with a benchmark that
// reports an error (as one whose request is refused does) exits non-zero, so that `make bench`
// fails on a missing figure; the benchmark beside it still runs.  Not a benchmark program itself:
// `make bench` does not run it, CTest does.
#include <benchmark/benchmark.h>

namespace {

void BM_Refused_setup(benchmark::State& state)
{
    state.SkipWithError("the put was not accepted");
    for (auto _ : state) {
    }
}
BENCHMARK(BM_Refused_setup);

void BM_Runs(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(++n);
}
BENCHMARK(BM_Runs)->Iterations(1);

}  // namespace
