// The web's node communication list on a full network: I/O modules with all their sub-modules,
// controllers and nodes of every node kind, as many as the list holds (255 entries and the
// header).  Target: 1 ms or less.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_engine.h"
#include "db/dbinventory.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "web/nodes/comm_rows.h"
#include "web/engine/page.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];
FIELD_CTX rows[ROW_LIMIT];
DIMS_VECTOR selection;

constexpr int32_t TYPE_NODE_COMM = 526;
// 10 modules of 9 sub-modules, 12 controllers and 9 nodes of each of the 17 kinds: 255 entries.
constexpr int32_t MODULES = 10, CONTROLLERS = 12, NODES_PER_KIND = 9;
constexpr int32_t LIST_ROWS = 1 + NODE_LIST_MAX;

void BM_dynamic_node_comm_list_400(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    for (int32_t m = 1; m <= MODULES; ++m) {
        pv::dbsy_point_count(0, IOTYP_RCO, m - 1) = MODULE_SUBMODULES;
        for (int32_t b = 1; b <= MODULE_SUBMODULES; ++b)
            pv::dbsy_point_count_mod(0, b - 1, m - 1) = 1;
        pv::dbsy_node_status_rco(m - 1, 0) = 1;
    }
    for (int32_t c = 1; c <= CONTROLLERS; ++c)
        pv::dbsy_point_count(0, IOTYP_CTL, c - 1) = 1;
    for (int32_t k = 0; k < DIM_SIZE_NTYPE; ++k)
        for (int32_t j = 1; j <= NODES_PER_KIND; ++j) {
            pv::dbsy_point_count(0, Bdpt_kind_from_number(k), j - 1) = 1;
            pv::dbsy_node_status(Bdpt_kind_from_number(k), j - 1) = 1;
        }
    const TAB_DEF tab{static_cast<uint16_t>(TYPE_NODE_COMM), 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
    int32_t n = 0;
    for (auto _ : state) {
        n = Build_dynamic_rows(&tab, &selection, rows, -1, -1);
        benchmark::DoNotOptimize(rows[n - 1].line[0]);
    }
    state.counters["rows"] = n;
    if (n != LIST_ROWS)
        state.SkipWithError("not a full list");
}
BENCHMARK(BM_dynamic_node_comm_list_400)->Unit(benchmark::kMicrosecond);
}  // namespace
