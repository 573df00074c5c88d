// The point screens' set-up over the largest rack.  Targets: the sensor-input list of a full
// plant drawn into the next frame within 200 us; the row list of the rack's sensor
// adjust screen (5 suction groups of 9 compressors, 40 circuits of 15 sensors, every element
// given a point with an address: the list fills its 255 rows) within 100 us; the detail set-up of
// a 13-line analog calculated point with 255 configured sensor inputs and 255 digital points
// within 100 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "db_gen/plant_sizes.h"
#include "Mmi/fieldval.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "bench/bench_engine.h"
#include "bench/bench_screens.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/adjust.h"
#include "screens/points/calpoints.h"
#include "screens/common/install.h"
#include "screens/common/pointlist.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];

constexpr int32_t GROUPS = DIM_SIZE_SG, COMPRESSORS = DIM_SIZE_CP, CIRCUITS = DIM_SIZE_CT, SENSORS = 15,
                  POINTS = DIM_SIZE_BPIDX;
constexpr uint16_t BOARD_ADDRESS = 301;

int32_t next_point = 0;
uint8_t Next_point()
{
    next_point = next_point % POINTS + 1;
    return static_cast<uint8_t>(next_point);
}

// One rack of five suction groups, every sensor element of it given an analog input that has an
// address.
void Full_rack()
{
    for (int32_t p = 0; p < POINTS; ++p)
        pv::raw::ptr::dbsy_anlg_si_bdpt_num()[p] = BOARD_ADDRESS;
    Bench_one_rack(GROUPS, CIRCUITS, SENSORS, BENCH_KIND_DEFAULT);
    for (int32_t g = 0; g < GROUPS; ++g) {
        pv::rfcp_num_of_comp(g) = COMPRESSORS;
        for (int32_t c = 0; c < COMPRESSORS; ++c) {
            pv::rfcp_dsch_temp(g, c) = Next_point();
            pv::rfcp_oil_psi(g, c) = Next_point();
        }
        for (int32_t c = 0; c < CIRCUITS; ++c) {
            for (int32_t s = 0; s < SENSORS; ++s) {
                pv::raw::rfct_case_temp(g, c, s) = Next_point();
                pv::raw::rfct_anlg_defr_term(g, c, s) = Next_point();
            }
        }
    }
}

void BM_Adjust_list_full_rack(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Full_rack();
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = 1;
    for (auto _ : state) {
        Init_refr_SI_adj();
        benchmark::DoNotOptimize(bdpt_list_len);
    }
    state.counters["rows"] = bdpt_list_len;
}
BENCHMARK(BM_Adjust_list_full_rack)->Unit(benchmark::kMicrosecond);

// Calculated point 1: an analog point of 13 lines; 255 configured sensor inputs and 255 digital
// points in the configured-point tables.
void Full_calpoint()
{
    for (int32_t cls = 0; cls < 2; ++cls)
        for (int32_t p = 1; p <= POINTS; ++p) {
            DBSY_POINT_REC r{};
            r.kind = cls == 0 ? BDPT_KIND_SI : (p % 2 ? BDPT_KIND_OI : BDPT_KIND_RO);
            r.point = static_cast<uint8_t>(p);
            std::memcpy(pv::dbsy_point_info(cls, p - 1), &r, sizeof r);
        }
    for (int32_t p = 0; p < POINTS; ++p)
        pv::raw::anlg_value_type(p) = static_cast<uint8_t>(p % 60 + 1);
    pv::cal_formula_units(0) = 7;
    pv::cal_formula_style(0) = 41;
    for (int32_t l = 0; l < 13; ++l) {
        uint8_t* line = pv::cal_formula_line(0, l);
        line[0] = static_cast<uint8_t>(l == 9 ? 140 : l < 9 ? 77 : 151);
        line[2] = static_cast<uint8_t>(l + 1);
    }
}

void BM_Calpt_detail_init(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Full_calpoint();
    cur_dim[DK_CALPT] = 1;
    Screen_show(SCN_11_0502);
    Init_calpt_detail();
    previous_screen = Shown_screen();
    for (auto _ : state) {
        Init_calpt_detail();
        benchmark::DoNotOptimize(calpt_separator_row);
    }
    state.counters["separator_row"] = calpt_separator_row;
}
BENCHMARK(BM_Calpt_detail_init)->Unit(benchmark::kMicrosecond);

// The sensor-input list of a full plant: every one of the 255 sensor inputs allocated, named and
// given an address, shown on the sensor-input point list (the screen a technician walks to give
// the points their addresses); an iteration enters the screen anew, as the key does, and draws it
// into the next frame.
void BM_Bdpt_assign_list(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Full_rack();
    for (int32_t p = 1; p <= POINTS; ++p) {
        char name[16];
        std::snprintf(name, sizeof name, "Sensor %d", p);
        Db_puts(name, anlg_name, p);
        Bench_point_address(BDPT_KIND_SI, p, BOARD_ADDRESS + p, p - 1);
    }
    Screen_show(SCN_08_0104);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Lcd_refresh_frame();
    for (auto _ : state) {
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        Lcd_refresh_frame();
        benchmark::DoNotOptimize(frame[0]);
    }
    state.counters["rows"] = bdpt_list_len;
    state.counters["screen"] = current_screen_moi;
}
BENCHMARK(BM_Bdpt_assign_list)->Unit(benchmark::kMicrosecond);

}  // namespace
