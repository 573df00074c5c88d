// The system report of the largest plant: 5 suction groups of 40 circuits, 45 HVAC units, 30
// lighting zones of 4 schedules each, the plant's relays, inputs and sensors and 64 more inputs,
// sensors and variable outputs, a full audit trail and 120 generic nodes on a 300-parameter
// device slot, whose device detail fills the 1,048,576-byte buffer (target: 20 ms or less).
#include "bench/bench_plant.h"
#include "bench/bench_world.h"

#include "Mmi/audit.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "nodes/devslot.h"
#include "tests/support/circuit_plant.h"
#include "web/system/report_requests.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
constexpr int32_t HVAC_UNITS = DIM_SIZE_AH, ZONES = DIM_SIZE_LZ, ZONE_SCHEDULES = 4, EXTRA_POINTS = 64;
constexpr int32_t NODES = DIM_SIZE_OCTL, NODES_PER_GROUP = 24, PARMS = 300, GROUPS = 15;
constexpr int32_t AUDIT_ENTRIES = 1500;
constexpr int32_t SLOT = 1;
constexpr int32_t FIXED_SCHEDULE = 10, EVERY_DAY = 0x7F;

void Largest_plant()
{
    bench_world::Fresh_world(0, 1293840000, "bench_system_report");
    bench_plant::Own_io_plant();
    pv::refr_num_of_sctn_groups() = bench_plant::RACKS;
    // More inputs, sensors and variable outputs on the boards of nodes 40 up (the plant's 205
    // relays already pass 64).
    const struct {
        BDPT_KIND kind;
        int32_t first;
    } extra[] = {{BDPT_KIND_OI, 41}, {BDPT_KIND_SI, 86}, {BDPT_KIND_VO, 1}};
    for (const auto& e : extra)
        for (int32_t k = 0; k < EXTRA_POINTS; ++k)
            Plant_set_address(e.kind, e.first + k, 200 + (1 + k % 8) * 100 + 40 + k / 8);
    pv::hvac_num_of_ahu() = HVAC_UNITS;
    pv::lite_num_of_zones() = ZONES;
    for (int32_t z = 1; z <= ZONES; ++z) {
        Db_putval(ZONE_SCHEDULES, lite_num_of_scheds, z);
        for (int32_t j = 1; j <= ZONE_SCHEDULES; ++j) {
            Db_putval(FIXED_SCHEDULE, lite_sched_type, z, j);
            Db_putval(600 + 100 * j, lite_sched_ontime, z, j);
            Db_putval(1800 + 100 * j / 2, lite_sched_offtime, z, j);
            Db_putval(EVERY_DAY, lite_sched_days, z, j);
        }
    }
    // The device: 300 integer parameters in 15 groups.
    DEVICE_SLOT* d = Dev_slot_define(SLOT, "CASE300", 1, 0);
    if (!d)
        std::abort();
    d->group_count = GROUPS;
    for (int32_t g = 0; g < GROUPS; ++g)
        std::snprintf(d->group_text_base[g], sizeof d->group_text_base[g], "Group %d", static_cast<int>(g + 1));
    for (int32_t p = 1; p <= PARMS; ++p) {
        char name[24];
        std::snprintf(name, sizeof name, "Parameter number %d", static_cast<int>(p));
        Dev_parm_define(SLOT, p, 'I', 0, 0, 0, name);
        d->parm[p - 1].group = static_cast<uint8_t>(p % GROUPS + 1);
    }
    d->parm_count = PARMS;
    // 120 case controllers on the first 24 circuits of each group.
    for (int32_t n = 1; n <= NODES; ++n) {
        const int32_t sg = 1 + (n - 1) / NODES_PER_GROUP, ct = 1 + (n - 1) % NODES_PER_GROUP;
        Plant_node(BDPT_KIND_GN, n, n, sg, ct);
        Db_putval(SLOT, octl_generic_file_idx, DB_IDX_POINT, n);
        pv::set::boot_octl_pnum(n - 1, rfgn_addr);
        pv::set::boot_octl_dim1(n - 1, static_cast<uint8_t>(sg));
        pv::set::boot_octl_dim2(n - 1, static_cast<uint8_t>(ct));
        pv::raw::rfct_type(sg - 1, ct - 1) = RFCT_TYPE_GENERIC;
        pv::raw::rfgn_addr(sg - 1, ct - 1, 0) = static_cast<uint8_t>(n);
        for (int32_t p = 0; p < PARMS; ++p)
            pv::raw::octl_generic_value(n - 1, p) = 1000 + p;
    }
    for (int32_t k = 0; k < AUDIT_ENTRIES; ++k) {
        char text[32];
        std::snprintf(text, sizeof text, "Setpoint change %d", static_cast<int>(k));
        Audit_text_entry(text, "Old value 12.5", "New value 13.0", nullptr, nullptr);
    }
}

void BM_system_report_largest_plant(benchmark::State& state)
{
    Largest_plant();
    std::vector<char> buffer(SYSTEM_REPORT_SIZE);
    size_t n = 0;
    for (auto _ : state) {
        n = Build_system_report(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    // The plant must fill the buffer, or the benchmark does not time the largest report.
    if (n + 512 < SYSTEM_REPORT_SIZE)
        state.SkipWithError("the report does not fill its buffer");
    state.counters["bytes"] = static_cast<double>(n);
}
BENCHMARK(BM_system_report_largest_plant)->Unit(benchmark::kMillisecond);
}  // namespace
