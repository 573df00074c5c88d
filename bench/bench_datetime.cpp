// Date and time hot paths: seconds since 1970 to the calendar record and back, over instants
// spread across the whole valid range.
#include "kernel/datetime.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {
// Both benchmarks time one conversion per pass over the same fixed pseudo-random instants, so
// their figures can be compared from run to run. The table is filled before the timed loop, which
// then steps an index round it. The way back needs calendar records as input, so these are first
// made from the instants by the forward conversion, outside the timing.
constexpr size_t SAMPLES = 4096;

std::vector<uint32_t> Spread_seconds()
{
    std::vector<uint32_t> v(SAMPLES);
    uint32_t x = 2463534242u;
    for (auto& s : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // The remainder lies in 0..TIME_SECONDS_LAST, both ends included. Only s is reduced; x
        // keeps its full 32 bits and, from a non-zero seed, never becomes 0.
        s = x % (TIME_SECONDS_LAST + 1u);
    }
    return v;
}

void BM_seconds_to_time(benchmark::State& state)
{
    const std::vector<uint32_t> secs = Spread_seconds();
    size_t i = 0;
    DATE_TIME dt;
    for (auto _ : state) {
        Seconds_to_time(&dt, secs[i]);
        benchmark::DoNotOptimize(dt);
        i = (i + 1) % SAMPLES;
    }
}
BENCHMARK(BM_seconds_to_time);

void BM_time_to_seconds(benchmark::State& state)
{
    const std::vector<uint32_t> secs = Spread_seconds();
    std::vector<DATE_TIME> recs(SAMPLES);
    for (size_t k = 0; k < SAMPLES; ++k)
        Seconds_to_time(&recs[k], secs[k]);
    size_t i = 0;
    for (auto _ : state) {
        uint32_t s = Time_to_seconds(&recs[i]);
        benchmark::DoNotOptimize(s);
        i = (i + 1) % SAMPLES;
    }
}
BENCHMARK(BM_time_to_seconds);
}
