// HVAC unit set-up.  Targets: one unit of method 0 grown from nothing to every feature (6 cooling
// stages with proofs and coil sensors, 4 reclaim and 5 Gas/Staging stages with proofs, a desiccant
// wheel with its faults, a damper with its proof, 8 schedules per night set-back) and taken back,
// every nested change action included, within 5 ms; PgDn on the HVAC unit list of 45 units to
// the next frame drawn, firmware only, within 100 us; a rooftop controller's 12 RTC and 8 damper
// schedules packed through the count actions within 300 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "bench/bench_engine.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "fuzz/fuzz_db_state.h"
#include "host/host_console.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/install.h"

namespace {
constexpr int32_t UNIT = 1;
constexpr int32_t UNITS = 45;
constexpr int32_t SCHEDULES = 8;
constexpr int32_t PAGES = 5;

struct WRITE {
    int32_t pnum, value;
};
// The unit's set-up in the order a technician writes it; taken back in the reverse order.
constexpr WRITE SETUP[] = {
    {hvac_cntl_mthd, 0},
    {hvac_use_cool_proofs, 1},
    {hvac_use_heat_rclm_proofs, 1},
    {hvac_use_aux_heat_proofs, 1},
    {hvcl_frzprot_cntl_type, 1},
    {hvcl_num_of_cool_stages, 6},
    {hvht_num_of_htrm_stages, 4},
    {hvht_aux_type, 3},
    {hvht_num_of_aux_heat_stages, 5},
    {hvdh_type, 2},
    {hvdh_mntr_wheel_rotation, 1},
    {hvdm_damper_enabled, 1},
    {hvcl_nsetbk_enable, 1},
    {hvht_nsetbk_enable, 1},
    {hvdh_nsetbk_enable, 1},
    {hvcl_nsetbk_num_of_scheds, SCHEDULES},
    {hvht_nsetbk_num_of_scheds, SCHEDULES},
    {hvdh_nsetbk_num_of_scheds, SCHEDULES},
};
constexpr int32_t SCHED_TYPES[] = {hvcl_nsetbk_sched_type, hvht_nsetbk_sched_type, hvdh_nsetbk_sched_type};
constexpr int32_t SETUP_COUNT = static_cast<int32_t>(sizeof SETUP / sizeof SETUP[0]);

void BM_chg_hvac_unit_grow_shrink(benchmark::State& state)
{
    iPcMon = 0;
    fuzz_db::Start_defaults();
    unit_type = UNIT_TYPE_CONTROLLER;
    Db_putval(UNITS, hvac_num_of_ahu);
    int32_t before[SETUP_COUNT];
    for (int32_t i = 0; i < SETUP_COUNT; ++i)
        before[i] = Db_getval(SETUP[i].pnum, UNIT);
    int32_t points = 0;
    for (auto _ : state) {
        for (const WRITE& w : SETUP)
            Db_putval(w.value, w.pnum, UNIT);
        // Each schedule of each set-back relative, then absolute again (its times restored).
        for (int32_t type : SCHED_TYPES)
            for (int32_t s = 1; s <= SCHEDULES; ++s) {
                Db_putval(11, type, UNIT, s);
                Db_putval(10, type, UNIT, s);
            }
        points = pv::hvcl_cool_stages_inp(UNIT - 1, 5) != 0;
        for (int32_t i = SETUP_COUNT - 1; i >= 0; --i)
            Db_putval(before[i], SETUP[i].pnum, UNIT);
    }
    state.counters["stage6_proof"] = points;
    state.counters["outputs_left"] = pv::hvcl_cool_stages_outp(UNIT - 1, 0);
}
BENCHMARK(BM_chg_hvac_unit_grow_shrink)->Unit(benchmark::kMicrosecond);

// A rooftop controller's schedules: 12 RTC and 8 damper schedules given to one unit, every record
// packed into the node's image by the count actions, and taken back (the records zeroed).
// Target: 300 us.
constexpr int32_t RTC_SCHEDULES = 12, DAMPER_SCHEDULES = 8;
constexpr int32_t METHOD_RTC = 2;

void BM_chg_rtc_schedules_pack(benchmark::State& state)
{
    iPcMon = 0;
    fuzz_db::Start_defaults();
    unit_type = UNIT_TYPE_CONTROLLER;
    Db_putval(UNITS, hvac_num_of_ahu);
    Db_putval(METHOD_RTC, hvac_cntl_mthd, UNIT);
    uint8_t last[6] = {};
    for (auto _ : state) {
        Db_putval(RTC_SCHEDULES, rtc_num_of_scheds, UNIT);
        Db_putval(DAMPER_SCHEDULES, hvdm_num_of_scheds, UNIT);
        Db_geta(last, rtc_init_sched, UNIT, RTC_SCHEDULES);
        benchmark::DoNotOptimize(last[0]);
        Db_putval(0, rtc_num_of_scheds, UNIT);
        Db_putval(0, hvdm_num_of_scheds, UNIT);
    }
    state.counters["last_start"] = last[0] | last[1] << 8;
}
BENCHMARK(BM_chg_rtc_schedules_pack)->Unit(benchmark::kMicrosecond);

uint8_t frame[LCD_VIDEO_BUF_SIZE];

void Show_first_page()
{
    page_num = 1;
    page_offset = 0;
    Screen_show(SCN_02_0001);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Lcd_refresh_frame();
}

void BM_Hvac_unit_list_page(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Db_putval(UNITS, hvac_num_of_ahu);
    for (int32_t u = 1; u <= UNITS; ++u)
        Db_puts(("Unit " + std::to_string(u)).c_str(), hvac_unit_name, u);
    Show_first_page();
    for (auto _ : state) {
        if (page_num >= PAGES) {
            state.PauseTiming();
            Show_first_page();
            state.ResumeTiming();
        }
        Send_key_msg(KEY_PGDN);
        Run_all_pending_tasks();
        Mmi_refresh_screen();
        Lcd_refresh_frame();
        benchmark::DoNotOptimize(frame[0]);
    }
    state.counters["screen"] = current_screen_moi;
    state.counters["page"] = page_num;
    // The last unit of the page drawn, as the rows show it (10 x page).
    int32_t shown = 0;
    for (int32_t row = 0; row < LCD_ROWS; ++row)
        for (int32_t u = UNITS; u >= 1 && shown == 0; --u) {
            const std::string name = "Unit " + std::to_string(u);
            std::string text;
            for (int32_t c = 0; c < LCD_COLUMNS; ++c) {
                const uint16_t code = lcd.active->cells[row][c].code;
                text.push_back(code > 0 && code < 0x80 ? static_cast<char>(code) : ' ');
            }
            if (text.find(name + " ") != std::string::npos)
                shown = u;
        }
    state.counters["unit_shown"] = shown;
}
BENCHMARK(BM_Hvac_unit_list_page)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
