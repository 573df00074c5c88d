// HVAC unit set-up.  Targets: the unit count from 0 to 45 and back within 10 ms; one unit of method 0 grown from nothing to every feature (6 cooling
// stages with proofs and coil sensors, 4 reclaim and 5 Gas/Staging stages with proofs, a desiccant
// wheel with its faults, a damper with its proof, 8 schedules per night set-back) and taken back,
// every nested change action included, within 5 ms; PgDn on the HVAC unit list of 45 units to
// the next frame drawn, firmware only, within 100 us; a rooftop controller's 12 RTC and 8 damper
// schedules packed through the count actions within 300 us; one refresh of a rooftop
// controller's cooling status (read request, the node's reply stored, the frame drawn), firmware
// only, within 150 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmisvc.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "bench/bench_engine.h"
#include "bench/bench_screens.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "db/changes/chg_refr_util.h"
#include "db/dbpoint.h"
#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "kernel/nodereq.h"
#include "nodes/nodereply.h"
#include "nodes/octlmsg.h"
#include "fuzz/fuzz_db_state.h"
#include "host/host_console.h"
#include "host/host_install.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/install.h"
#include "tests/support/tasks.h"

namespace {
constexpr int32_t UNIT = 1;
constexpr int32_t UNITS = DIM_SIZE_AH;
constexpr int32_t SCHEDULES = 8;
constexpr int32_t PAGES = 5;

struct WRITE {
    int32_t pnum, value;
};
// The unit's set-up in the order a technician writes it, after its control method (METHOD);
// taken back in the reverse order.
constexpr HVAC_CNTL_MTHD METHOD = HVAC_CNTL_MTHD_AHU;
constexpr WRITE SETUP[] = {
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
    const HVAC_CNTL_MTHD method_before = Db_getval_of<hvac_cntl_mthd>(UNIT);
    int32_t before[SETUP_COUNT];
    for (int32_t i = 0; i < SETUP_COUNT; ++i)
        before[i] = Db_getval(SETUP[i].pnum, UNIT);
    int32_t points = 0;
    for (auto _ : state) {
        Db_putval_of<hvac_cntl_mthd>(METHOD, UNIT);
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
        Db_putval_of<hvac_cntl_mthd>(method_before, UNIT);
    }
    state.counters["stage6_proof"] = points;
    state.counters["outputs_left"] = pv::hvcl_cool_stages_outp(UNIT - 1, 0);
}
BENCHMARK(BM_chg_hvac_unit_grow_shrink)->Unit(benchmark::kMicrosecond);

// The unit count from none to 45 and back: each new unit an RTU with its return, supply and
// zone sensors, its fan output and proof, its status and dew point offered for history (the
// history's service installed), the outside-air and dry-bulb points with the first; each removed
// unit's method released and its settings cleared, every nested change action included.
// Target: 10 ms.
void BM_chg_hvac_num_of_ahu_0_45_0(benchmark::State& state)
{
    iPcMon = 0;
    fuzz_db::Start_defaults();
    Install_ranks(INSTALL_RANK_SERVICES, INSTALL_RANK_SERVICES);
    unit_type = UNIT_TYPE_CONTROLLER;
    Db_putval(0, hvac_num_of_ahu);
    int32_t sensors = 0, left = 0;
    for (auto _ : state) {
        Db_putval(UNITS, hvac_num_of_ahu);
        sensors = 0;
        for (int32_t u = 1; u <= UNITS; ++u)
            sensors += (pv::hvac_zone_temp(u - 1, 0) != 0) + (pv::hvfn_outp(u - 1) != 0);
        Db_putval(0, hvac_num_of_ahu);
        left = pv::hvfn_outp(UNITS - 1) != 0;
    }
    state.counters["zone_and_fan_points"] = sensors;
    state.counters["fan_points_left"] = left;
}
BENCHMARK(BM_chg_hvac_num_of_ahu_0_45_0)->Unit(benchmark::kMillisecond);

// A rooftop controller's schedules: 12 RTC and 8 damper schedules given to one unit, every record
// packed into the node's image by the count actions, and taken back (the records zeroed).
// Target: 300 us.
constexpr int32_t RTC_SCHEDULES = 12, DAMPER_SCHEDULES = 8;

void BM_chg_rtc_schedules_pack(benchmark::State& state)
{
    iPcMon = 0;
    fuzz_db::Start_defaults();
    unit_type = UNIT_TYPE_CONTROLLER;
    Db_putval(UNITS, hvac_num_of_ahu);
    Db_putval_of<hvac_cntl_mthd>(HVAC_CNTL_MTHD_RTC, UNIT);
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

// One refresh of "RTC Cooling Status": the screen's init sends its read to the unit's node, the
// node's reply (the zone, supply, return and outside temperatures and the stage states) is stored
// into the working parameters and the frame is drawn.  Target: 150 us.
constexpr int32_t RTC_POINT = 5, RTC_NET = 31;
constexpr uint16_t RTC_CODE = 254;

int64_t requests = 0;
void Drop_network_message(MSG_BUF* m)
{
    ++requests;
    Release_buffer(m, IOID_ID);
}

void Rtc_reply()
{
    uint8_t payload[OCTL_PAYLOAD_MAX] = {};
    int32_t n = 0;
    n = Append_octl_float(payload, n, Bdpt_kind_number(BDPT_KIND_RT), 104, 74.5F);
    n = Append_octl_float(payload, n, Bdpt_kind_number(BDPT_KIND_RT), 107, 55.0F);
    n = Append_octl_float(payload, n, Bdpt_kind_number(BDPT_KIND_RT), 108, 72.0F);
    n = Append_octl_long(payload, n, Bdpt_kind_number(BDPT_KIND_RT), 232, 1);
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_TASK, &m))
        return;
    Fill_data_msg(m, node_req.source, payload, static_cast<uint16_t>(n), node_req.destination, node_req.code, 0,
                  node_req.seq, 0, 2);
    ajsend(MMIT_ID, 3, &m);
}

void BM_Rtc_status_refresh(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    Install_task(IOID_ID, Drop_network_message);
    // The node's replies are stored into the working parameters as the program stores them.
    MMI_SERVICES services{};
    services.octl_store_reply = Octl_store_reply;
    Mmi_set_services(services);
    Run_all_pending_tasks();
    Db_putval(2, hvac_num_of_ahu);
    Db_putval(1, hvac_ahu_exists, 2);
    Db_putval_of<hvac_cntl_mthd>(HVAC_CNTL_MTHD_RTC, 2);
    Db_putval(1, hvcl_num_of_cool_stages, 2);
    Db_point_entry_put(BDPT_NOT_CONFIGURED, BDPT_KIND_RT, RTC_POINT);
    Bench_point_address(BDPT_KIND_RT, RTC_POINT, RTC_NET, RTC_NET - 1);
    Chg_store_direct(rtc_addr, RTC_POINT, 2);
    cur_dim[DK_AH] = 2;
    Screen_show(SCN_02_0131);
    for (auto _ : state) {
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
        Run_all_pending_tasks();
        Rtc_reply();
        Run_all_pending_tasks();
        Mmi_refresh_screen();
        Lcd_refresh_frame();
        benchmark::DoNotOptimize(frame[0]);
    }
    state.counters["zone_temp"] = pv::wkrt_zone1_temp();
    state.counters["busy"] = node_req.busy;
    state.counters["requests"] = static_cast<double>(requests);
}
BENCHMARK(BM_Rtc_status_refresh)->Unit(benchmark::kMicrosecond);

}  // namespace
