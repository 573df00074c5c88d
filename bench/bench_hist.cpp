// The history's speed targets, in the release build:
//   - one sampling pass over 600 logged points: 50 us or less (BM_Hist_sampling_pass);
//   - decoding a full 512-byte page sample by sample: 5 us or less (BM_Hist_decode_page);
//   - a week of 600 points in virtual time, the history task running on its own timers with its
//     backups: under 60 s of wall time (BM_Hist_week, one iteration; its time is the wall time);
//   - on that week, start_history_query then read_query_data of one 5-s analog point through the
//     request cycle: the 7 days at interval 120 (5,040 records) and at interval 5 averaged over
//     3600 s (168 records, every sample of the week read): 50 ms or less each
//     (BM_History_query_week);
//   - read_history of one page (170 analog samples) through the request cycle: 300 us or less
//     (BM_Read_history_page).
#include <benchmark/benchmark.h>
#include "bench/bench_run.h"
#include "bench/bench_xml.h"

#include "bench/bench_world.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "flash/histcode.h"
#include "flash/histheap.h"
#include "flash/histtask.h"
#include "flash/histwrite.h"
#include "http/hq.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "host/host_pump.h"
#include "host/host_timer.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "tests/support/tasks.h"

namespace {
constexpr uint32_t START_TICK = 1000;
constexpr int64_t START_UNIX = 1772384400;   // a Sunday noon in the controller's default zone
constexpr uint32_t WEEK = 7 * 86400;

uint32_t Mix(uint32_t a, uint32_t b)
{
    uint32_t x = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x;
}

struct POINT {
    uint8_t type;
    uint8_t rate;
    void* storage;
    uint32_t period;
};
std::vector<POINT> points;

void Define(int32_t ldp, BDPT_KIND kind, int32_t pnum, uint8_t rate, uint8_t type, int32_t i1, int32_t i2,
            int32_t i3, void* storage)
{
    bench_world::Define_logged_point(ldp, kind, pnum, rate, type, i1, i2, i3);
    points.push_back(POINT{type, rate, storage, 6 + static_cast<uint32_t>(ldp * 7) % 50});
}

// A fresh world: database at its defaults, storage in a scratch directory, 600 logged points of
// every data type (sensor inputs, on/off inputs and parameter elements).  `rates` false puts every
// point on the 5-second rate.
void Set_up(bool rates)
{
    bench_world::Fresh_world(START_TICK, START_UNIX, "qz_bench_hist");
    points.clear();
    int32_t ldp = 1;
    auto rate = [&](int32_t n) { return static_cast<uint8_t>(rates ? 1 + (n * 3) % 7 : 1); };
    for (int32_t p = 1; p <= 80; ++p, ++ldp) {
        pv::raw::dbsy_anlg_si_bdpt_num(p - 1) = static_cast<uint16_t>(300 + p);
        pv::dbsy_node_status(BDPT_KIND_SI, p - 1) = 1;
        Define(ldp, BDPT_KIND_SI, anlg_current_value, rate(ldp), HIST_TYPE_TENTHS16, p, 0, 0, &pv::anlg_current_value(p - 1));
    }
    for (int32_t p = 1; p <= 60; ++p, ++ldp) {
        pv::raw::dbsy_digi_oi_bdpt_num(p - 1) = static_cast<uint16_t>(300 + p);
        pv::dbsy_node_status(BDPT_KIND_OI, p - 1) = 1;
        Define(ldp, BDPT_KIND_OI, digi_current_value, rate(ldp), HIST_TYPE_BYTE, p, 0, 0, &pv::digi_current_value(p - 1));
    }
    for (int32_t k = 0; k < 100; ++k, ++ldp)
        Define(ldp, BDPT_KIND_INVALID, rfct_mlc_status, rate(ldp), HIST_TYPE_BYTE, 1 + k / 20, 1 + k % 20, 1,
               &pv::rfct_mlc_status(k / 20, k % 20, 0));
    for (int32_t k = 0; k < 90; ++k, ++ldp)
        Define(ldp, BDPT_KIND_INVALID, rfct_defr_start_time, rate(ldp), HIST_TYPE_WORD, 1 + k / 20, 1 + k % 20, 1,
               &pv::raw::rfct_defr_start_time(k / 20, k % 20, 0));
    for (int32_t k = 0; k < 90; ++k, ++ldp)
        Define(ldp, BDPT_KIND_INVALID, rtc_sched_ontime, rate(ldp), HIST_TYPE_TIME, 1 + k / 2, 1 + k % 2, 0,
               &pv::raw::rtc_sched_ontime(k / 2, k % 2));
    for (int32_t k = 0; k < 60; ++k, ++ldp)
        Define(ldp, BDPT_KIND_INVALID, emon_samples, rate(ldp), HIST_TYPE_INT, 1 + k, 1, 0, &pv::raw::emon_samples(k, 0));
    for (int32_t k = 0; k < 60; ++k, ++ldp)
        Define(ldp, BDPT_KIND_INVALID, rfct_mlc_target, rate(ldp), HIST_TYPE_TENTHS16, 1 + k / 12, 1 + k % 12, 2,
               &pv::raw::rfct_mlc_target(k / 12, k % 12, 1));
    for (int32_t k = 0; k < 60; ++k, ++ldp)
        Define(ldp, BDPT_KIND_INVALID, emon_wnp_phase_voltage, rate(ldp), HIST_TYPE_TENTHS32, 1 + k / 3, 1 + k % 3, 0,
               &pv::raw::emon_wnp_phase_voltage(k / 3, k % 3));
    pv::hist_num_of_ldps() = HIST_LDP_MAX;
    pv::hist_samp_rate_1st_ldp(0) = 0xFFFF;
    pv::hist_state() = 5;
    pv::hist_clear_time() = 1;
}

// The plant's values at slot t (each point changes every `period` of its samples).
void Set_values(uint32_t t)
{
    for (size_t k = 0; k < points.size(); ++k) {
        const POINT& p = points[k];
        const uint32_t interval = sample_rates[p.rate];
        if (t % interval != 0)
            continue;
        const uint32_t h = Mix(static_cast<uint32_t>(k), t / interval / p.period);
        switch (p.type) {
        case HIST_TYPE_BYTE:
            *static_cast<uint8_t*>(p.storage) = static_cast<uint8_t>(k < 140 ? h % 2 : h);
            break;
        case HIST_TYPE_WORD:
        case HIST_TYPE_TIME:
            *static_cast<uint16_t*>(p.storage) = static_cast<uint16_t>(h);
            break;
        case HIST_TYPE_TENTHS16:
            *static_cast<int16_t*>(p.storage) = static_cast<int16_t>(5 * (static_cast<int32_t>(h % 2000) - 1000));
            break;
        default: {
            const int32_t v = static_cast<int32_t>(h % 2000000000u) - 1000000000;
            std::memcpy(p.storage, &v, sizeof v);
            break;
        }
        }
    }
}

void BM_Hist_sampling_pass(benchmark::State& state)
{
    Set_up(false);
    uint32_t t = Time_to_seconds();
    t -= t % 5;
    for (auto _ : state) {
        state.PauseTiming();
        Set_values(t);
        state.ResumeTiming();
        Hist_sampling_pass(t);
        t += 5;
    }
    state.SetItemsProcessed(state.iterations() * HIST_LDP_MAX);
}
BENCHMARK(BM_Hist_sampling_pass)->Unit(benchmark::kMicrosecond);

void BM_Hist_decode_page(benchmark::State& state)
{
    // A full page of mixed codes: deltas, repeat runs, absolute values and marks.
    HIST_PAGE page{};
    uint32_t x = 1;
    int32_t pos = 0, samples = 1;
    page.samples[pos++] = 0x10;
    page.samples[pos++] = 0x00;
    while (pos < HIST_PAGE_DATA - 4) {
        x = x * 1103515245u + 12345u;
        switch ((x >> 16) % 8) {
        case 0:
            page.samples[pos++] = HC_RUN8;
            page.samples[pos++] = static_cast<uint8_t>(2 + (x >> 8) % 50);
            samples += 2 + static_cast<int32_t>((x >> 8) % 50);
            break;
        case 1:
            page.samples[pos++] = HC_ABSOLUTE;
            page.samples[pos++] = static_cast<uint8_t>(x >> 24);
            page.samples[pos++] = static_cast<uint8_t>(x >> 8);
            ++samples;
            break;
        case 2:
            page.samples[pos++] = HC_OFFLINE;
            ++samples;
            break;
        default:
            page.samples[pos++] = static_cast<uint8_t>(1 + (x >> 8) % 124);
            ++samples;
            break;
        }
    }
    page.hdr = HIST_PAGE_HDR{1, 1000000, 1000000 + 5u * (samples - 1), 1, 0};
    int64_t sum = 0;
    for (auto _ : state) {
        HIST_CURSOR c;
        Hist_cursor_init(&c, &page.hdr, page.samples, 1, HIST_TYPE_TENTHS16);
        for (uint32_t t = page.hdr.start; t <= page.hdr.end; t += 5) {
            Hist_cursor_seek(t, &c);
            sum += c.value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["samples"] = samples;
}
BENCHMARK(BM_Hist_decode_page)->Unit(benchmark::kMicrosecond);

void BM_Hist_week(benchmark::State& state)
{
    for (auto _ : state) {
        Set_up(true);
        Kernel_reset();
        Task_system_init();
        Install_task(HIST_ID, Hist_task);
        const uint32_t t0 = Time_to_seconds();
        Set_values(t0);
        MSG_BUF* m = nullptr;
        if (Get_buffer(POOL_TASK, &m) != 1)
            std::abort();
        m->kind = MSG_INITIALIZE;
        ajsend(HIST_ID, 3, &m);
        Run_all_pending_tasks();
        Host_run_until(Host_tick_ms() + 1000);
        for (uint32_t t = t0 + 5; t <= t0 + WEEK; t += 5) {
            Set_values(t);
            pv::syst_current_on_sec() = static_cast<int32_t>(t - t0);
            Host_run_until(Host_tick_ms() + 5000);
        }
        state.counters["archived_pages"] = pv::hist_sram_next_pgnum() - HIST_ARC_FIRST;
        state.counters["flash_heaps_peak"] = pv::hist_sram_heap_count(2);
        Host_kill_all_timers();
    }
}
BENCHMARK(BM_Hist_week)->Iterations(1)->Unit(benchmark::kSecond);

// The week world of BM_Hist_week, run once for the request benchmarks; its first time.
uint32_t week_start = 0;
constexpr int32_t QUERY_LDP = 7;   // an analog point logged every 5 s

void Week_world()
{
    if (week_start != 0)
        return;
    Set_up(true);
    Kernel_reset();
    Task_system_init();
    Install_task(HIST_ID, Hist_task);
    week_start = Time_to_seconds();
    Set_values(week_start);
    MSG_BUF* m = nullptr;
    if (Get_buffer(POOL_TASK, &m) != 1)
        std::abort();
    m->kind = MSG_INITIALIZE;
    ajsend(HIST_ID, 3, &m);
    Run_all_pending_tasks();
    Host_run_until(Host_tick_ms() + 1000);
    for (uint32_t t = week_start + 5; t <= week_start + WEEK; t += 5) {
        Set_values(t);
        pv::syst_current_on_sec() = static_cast<int32_t>(t - week_start);
        Host_run_until(Host_tick_ms() + 5000);
    }
    Host_run_until(Host_tick_ms() + 60000);
    Hq_init();
    Xml_keywords_init();
    std::fclose(stderr);   // the request cycle's trace line would dominate
}


void BM_History_query_week(benchmark::State& state)
{
    Week_world();
    const uint32_t interval = static_cast<uint32_t>(state.range(0));
    const uint32_t averaged = static_cast<uint32_t>(state.range(1));
    std::string start = "<cmd action=\"start_history_query\" hist_index=\"" + std::to_string(QUERY_LDP) +
                        "\" sample_rate=\"" + std::to_string(interval) + "\" averaged_over=\"" +
                        std::to_string(averaged) + "\" start_epoch=\"" + std::to_string(week_start + 5) +
                        "\" stop_epoch=\"" + std::to_string(week_start + WEEK) + "\"/>";
    uint32_t id = hq_next_query_id;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench_xml::Ask(start));
        std::string data = "<cmd action=\"read_query_data\" compress=\"false\" query_id=\"" + std::to_string(id++) + "\"/>";
        benchmark::DoNotOptimize(bench_xml::Ask(data));
    }
    state.counters["records"] = hq_state.count;
    state.counters["complete"] = hq_state.status == HQ_COMPLETE;
}
BENCHMARK(BM_History_query_week)->Args({120, 0})->Args({5, 3600})->Unit(benchmark::kMillisecond);

void BM_Read_history_page(benchmark::State& state)
{
    Week_world();
    std::string xml = "<cmd action=\"read_history\" compress=\"0\" hist_index=\"" + std::to_string(QUERY_LDP) +
                      "\" sample_rate=\"5\"/>";
    for (auto _ : state)
        benchmark::DoNotOptimize(bench_xml::Ask(xml));
}
BENCHMARK(BM_Read_history_page)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const int status = Bench_run_specified();
    benchmark::Shutdown();
    bench_world::Remove_scratch_folder();
    return status;
}
