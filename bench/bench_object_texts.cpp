// The object texts of the largest plant (bench_plant.h: 5 racks, one suction group each, 40
// circuits per group): the name, status, set point, value, units and alarm texts of every
// circuit, suction group and condenser, as the device lists and the report ask for them.
// Target: 300 us or less for the whole plant.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_engine.h"
#include "bench/bench_plant.h"
#include "web/common/object_texts.h"

namespace {
uint8_t frame[LCD_VIDEO_BUF_SIZE];
constexpr size_t TEXT = 80;

void BM_object_texts_largest_plant(benchmark::State& state)
{
    using namespace bench_plant;
    Bench_start_engine(frame, Unzip_read_member);
    Own_io_plant();
    char text[TEXT];
    int64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (int32_t r = 1; r <= RACKS; ++r) {
            const int32_t sg = r;
            bytes += static_cast<int64_t>(Condenser_name_text(text, TEXT, r)[0]);
            bytes += Condenser_status_text(text, TEXT, r)[0];
            bytes += Condenser_setpoint_text(text, TEXT, r)[0];
            bytes += Condenser_value_text(text, TEXT, r)[0];
            bytes += Condenser_alarm_text(text, TEXT, r)[0];
            bytes += Suction_group_name_text(text, TEXT, sg)[0];
            bytes += Suction_group_status_text(text, TEXT, sg)[0];
            bytes += Suction_group_setpoint_text(text, TEXT, sg)[0];
            bytes += Suction_group_value_text(text, TEXT, sg)[0];
            bytes += Suction_group_units_text(text, TEXT, sg)[0];
            bytes += Suction_group_alarm_text(text, TEXT, sg)[0];
            for (int32_t ct = 1; ct <= CIRCUITS; ++ct) {
                bytes += Circuit_name_text(text, TEXT, r, sg, ct, 1, 0)[0];
                bytes += Circuit_status_text(text, TEXT, sg, ct, 1)[0];
                bytes += Circuit_target_text(text, TEXT, sg, ct, 1)[0];
                bytes += Circuit_temp_text(text, TEXT, sg, ct, 1)[0];
                bytes += Circuit_units_text(text, TEXT, sg, ct, 1)[0];
                bytes += Circuit_alarm_text(text, TEXT, sg, ct, 1)[0];
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    if (bytes == 0)
        state.SkipWithError("no texts");
}
BENCHMARK(BM_object_texts_largest_plant)->Unit(benchmark::kMicrosecond);
}  // namespace
