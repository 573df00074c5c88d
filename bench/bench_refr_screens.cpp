// Refrigeration screen members over the largest plant.  Targets: the MLC list of a suction group
// of 40 circuits x 15 cases with distinct values within 300 us; a manual defrost checked against
// the electric defrosts of a rack of 5 suction groups x 40 circuits with 12 schedules each within
// 300 us.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Mmi/fieldval.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "bench/bench_engine.h"
#include "bench/bench_screens.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "screens/common/install.h"
#include "screens/refr/mandefrost.h"
#include "screens/refr/mlclist.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];

constexpr int32_t GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT, CASES = DIM_SIZE_CA, SCHEDULES = 12;

// One rack holding five suction groups, every circuit of own I/O with 15 cases.
void Largest_rack()
{
    Bench_one_rack(GROUPS, CIRCUITS, CASES);
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
}

void BM_Mlc_list(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Largest_rack();
    pv::rfct_mlc_time_length() = 1;
    for (int32_t c = 0; c < CIRCUITS; ++c)
        for (int32_t k = 0; k < CASES; ++k)
            pv::raw::rfct_mlc_today_min(0, c, k) = static_cast<uint16_t>(1 + (c * CASES + k) * 7 % 1440);
    for (auto _ : state) {
        Init_MLC_screen();
        benchmark::DoNotOptimize(pv::list_count());
    }
    state.counters["rows"] = pv::list_count();
}
BENCHMARK(BM_Mlc_list)->Unit(benchmark::kMicrosecond);

void BM_Manual_defrost_limit_check(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Largest_rack();
    for (int32_t g = 0; g < GROUPS; ++g) {
        pv::rfct_defr_auto_sched_enable(g) = 1;
        pv::rfct_defr_auto_sched_max(g) = 20;
        for (int32_t c = 0; c < CIRCUITS; ++c) {
            pv::raw::rfct_defr_type(g, c) = 4;
            pv::raw::rfct_defr_interval(g, c) = 40;
            pv::raw::rfct_pump_out_enabl(g, c) = 1;
            pv::raw::rfct_defr_pump_out_interval(g, c) = 5;
            pv::raw::rfct_defr_num_per_day(g, c) = SCHEDULES;
            for (int32_t s = 0; s < SCHEDULES; ++s)
                pv::raw::rfct_defr_start_time(g, c, s) = static_cast<uint16_t>(s * 200 + (c % 4) * 15);
        }
    }
    pv::syst_current_day_min() = 692;   // between two scheduled runs: the check passes and stores
    pv::raw::rfct_manual_defr_interval(0, 0) = 20;
    SCREEN_FIELD field{};
    field.pnum = rfct_manual_defr_state;
    global_v_fld = &field;
    for (auto _ : state) {
        Field_value_reset(FV_INT);
        field_value.mmi_fld_value.i = 1;
        Set_manual_defrost();
        benchmark::DoNotOptimize(pv::rfct_manual_defr_state(0, 0));
    }
    state.counters["within"] = Manual_defrost_within_limit(1, 1, 1);
    global_v_fld = nullptr;
}
BENCHMARK(BM_Manual_defrost_limit_check)->Unit(benchmark::kMicrosecond);

}  // namespace
