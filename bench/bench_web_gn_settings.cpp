// The settings tab of a generic case controller whose device holds 300 parameters, with a
// parameter group selected: every writable parameter of group 16 and of the group a row, its
// value, units and limits formatted (about 300 rows).  Target: 1 ms or less.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_engine.h"
#include "bench/bench_screens.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "tests/support/tasks.h"
#include "web/engine/page.h"
#include "web/nodes/gn_parameter_tabs.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];
FIELD_CTX rows[ROW_LIMIT];
DIMS_VECTOR selection;

constexpr int32_t SLOT = 1, NODE = 1, ADDRESS = 41;
constexpr int32_t PARMS = 300, GROUP = 3, GROUP_ALL = 16;
constexpr int32_t SETTINGS_TYPE = 555;
constexpr uint8_t UNIT_DEGF = 3;

void Io_network_task(MSG_BUF* m) { Release_buffer(m, IOID_ID); }

// Every parameter writable, half of them in group 16 and half in the selected group: floats in
// degrees with one decimal, whole numbers and switches in turn.
void Large_case_controller()
{
    DEVICE_SLOT& d = *Dev_slot_define(SLOT, "BENCH300_010x", DEV_CATEGORY1_EVAPORATOR, 0);
    for (int32_t p = 1; p <= PARMS; ++p) {
        const int32_t kind = p % 3;
        Dev_parm_define(SLOT, p, kind == 0 ? 'F' : kind == 1 ? 'I' : 'B', 1, kind == 0 ? UNIT_DEGF : 0, 0, "Setting");
        DEVICE_PARM& r = d.parm[p - 1];
        r.group = static_cast<uint8_t>(p % 2 ? GROUP_ALL : GROUP);
        r.min = kind == 2 ? 0 : -400;
        r.max = kind == 2 ? 1 : 2500;
        pv::raw::octl_generic_value(NODE - 1, p - 1) = kind == 2 ? 1 : 350;
    }
    Db_point_entry_put(BDPT_NOT_CONFIGURED, BDPT_KIND_GN, NODE);   // an address goes to an allocated node
    Bench_point_address(BDPT_KIND_GN, NODE, ADDRESS, ADDRESS - 1);
    pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
    pv::raw::rfgn_addr(0, 0, 0) = NODE;
    selection[DK_SG] = 1;
    selection[DK_CT] = 1;
    selection[DK_CA] = 1;
    selection[DK_GROUP] = GROUP;
}

void BM_generic_settings_screen(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    Install_task(IOID_ID, Io_network_task);
    Large_case_controller();
    const TAB_DEF tab{SETTINGS_TYPE, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
    int32_t n = 0;
    for (auto _ : state) {
        n = Dyn_gn_parm_tab(&tab, &selection, rows, -1, -1);
        Run_all_pending_tasks();
        benchmark::DoNotOptimize(rows[n - 1].value_text[0]);
    }
    state.counters["rows"] = n;
    if (n != PARMS)
        state.SkipWithError("not a row per parameter");
}
BENCHMARK(BM_generic_settings_screen)->Unit(benchmark::kMicrosecond);
}  // namespace
