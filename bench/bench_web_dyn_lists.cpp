// The web's alarm status list and audit trail page.  Targets: the status list of 300 configured
// alarm slots (400 rows) and the audit trail page over a full trail (396 rows), 1 ms or less each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "Mmi/audit.h"
#include "bench/bench_engine.h"
#include "alarm/alarmcheck.h"
#include "db/changes/chg_audit.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "web/alarms/log_rows.h"
#include "web/system/status_rows.h"
#include "web/engine/page.h"

namespace {

// Times two page builders of the web that fill an array of rows directly, without a request around
// them. Both benchmarks share the frame, row array and selection below, so each starts the engine
// anew and fills its own data before timing. The row count of the last pass is checked after the
// loop, and a wrong count marks the run as failed.
uint8_t frame[LCD_VIDEO_BUF_SIZE];
FIELD_CTX rows[ROW_LIMIT];
DIMS_VECTOR selection;

constexpr int32_t CONFIGURED_SLOTS = 300;
constexpr ALARM_DEF_NUM SENSOR_HIGH = ALARM_DEF_HI_SENSOR_VALUE;
constexpr uint8_t LEVEL_ALARM = 2;
constexpr int32_t POINTS = DIM_SIZE_BPIDX;
constexpr int32_t AUDIT_ENTRIES = 2000;

void BM_alarm_config_list_400(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    for (int32_t s = 0; s < CONFIGURED_SLOTS; ++s) {
        pv::set::acfg_enable(s, LEVEL_ALARM);
        pv::set::acfg_lookup(s, SENSOR_HIGH);
        // Spreads the slots over the points, numbered from 1: slot 0 takes point 1, and slot
        // POINTS starts again at 1. The cast needs POINTS to be at most 255.
        pv::set::acfg_arg1(s, static_cast<uint8_t>(s % POINTS + 1));
        pv::set::acfg_arg2(s, 1);
    }
    // One past the last slot filled, which has index 299.
    pv::acfg_cursor() = CONFIGURED_SLOTS;
    const TAB_DEF tab{static_cast<uint16_t>(DYN_ALARM_CONFIG), 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
    int32_t n = 0;
    for (auto _ : state) {
        n = Dyn_alarm_config_list(&tab, &selection, rows, -1, -1);
        // Reading the last row keeps the built rows observable to the optimiser; it relies on n
        // being at least 1.
        benchmark::DoNotOptimize(rows[n - 1].line[0]);
    }
    state.counters["rows"] = n;
    if (n != ROW_LIMIT - 1)
        state.SkipWithError("not 400 rows");
}
BENCHMARK(BM_alarm_config_list_400)->Unit(benchmark::kMicrosecond);

void BM_audit_page_396(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    // The trail written by its own writer until the ring has turned.
    for (int32_t k = 1; k <= AUDIT_ENTRIES; ++k) {
        // Neighbouring entries name different circuits: k = 39 gives circuit 40 and k = 40 gives
        // circuit 1.
        const std::string what = "Circuit " + std::to_string(k % 40 + 1);
        Audit_text_entry(what.c_str(), "Setpoint  5.0 -> 6.0 F", "", "", "");
    }
    // Set after the entries are written, so the writer cannot move the view before the timing
    // starts.
    Db_putval(0, audt_view_bnum);
    Db_putval(1, audt_view_top);
    const TAB_DEF tab{static_cast<uint16_t>(DYN_AUDIT_PAGE), 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
    int32_t n = 0;
    for (auto _ : state) {
        n = Dyn_audit_page(&tab, &selection, rows, -1, -1);
        benchmark::DoNotOptimize(rows[n - 1].label_text[0]);
    }
    state.counters["rows"] = n;
    if (n != AUDIT_PAGE_ROWS)
        state.SkipWithError("not 396 rows");
}
BENCHMARK(BM_audit_page_396)->Unit(benchmark::kMicrosecond);
}  // namespace
