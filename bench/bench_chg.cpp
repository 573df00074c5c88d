// Change actions: allocating and freeing one analogue point through a case sensor with every
// action it runs (the value type, the point-number action with its rebuild of the point links, the
// point's restored settings, the clean-up over 600 logged points and 500 alarm slots) in a
// database of 100 assigned points; and a put of the stored value into parameters whose actions
// return at once (a sensor count and a value-type member); and one suction group's circuits grown
// from none to 40 and back.
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "fuzz/fuzz_db_state.h"
#include "host/host_console.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int32_t ASSIGNED_POINTS = 100;
constexpr int32_t LOGGED_POINTS = 600;
constexpr int32_t ALARM_SLOTS = 500;

// The database at its defaults with its layout, 100 case sensors assigned and given board
// addresses, 600 logged points and 500 alarm slots in use (none of them on the point the
// benchmark frees).
void Prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    iPcMon = 0;
    fuzz_db::Start_defaults();
    unit_type = UNIT_TYPE_CONTROLLER;
    for (int32_t n = 0; n < ASSIGNED_POINTS; ++n) {
        const int32_t sg = 1 + n / 40, ct = 1 + n % 40;
        Db_putval(DB_POINT_ALLOCATE, rfct_case_temp, sg, ct, 2);
        const int32_t p = Db_getval(rfct_case_temp, sg, ct, 2);
        Db_putval(200 + (1 + n % 8) * 100 + 1 + n / 8, dbsy_anlg_si_bdpt_num, DB_IDX_POINT, p);
    }
    pv::hist_num_of_ldps() = LOGGED_POINTS;
    for (int32_t l = 0; l < LOGGED_POINTS; ++l) {
        pv::raw::hist_ldp_create_time(l) = 1000 + l;
        pv::raw::hist_ldp_node_type(l) = BDPT_KIND_SI;
        pv::raw::hist_ldp_param_args(l, 0) = static_cast<uint8_t>(1 + l % ASSIGNED_POINTS);
    }
    for (int32_t s = 0; s < ALARM_SLOTS; ++s) {
        pv::raw::acfg_enable(s) = 2;
        pv::raw::acfg_node_type(s) = BDPT_KIND_SI;
        pv::raw::acfg_bpindex(s) = static_cast<uint8_t>(1 + s % ASSIGNED_POINTS);
    }
}

void BM_chg_point_alloc_free(benchmark::State& state)
{
    Prepare();
    for (auto _ : state) {
        Db_putval(DB_POINT_ALLOCATE, rfct_case_temp, 5, 40, 1);
        Db_putval(DB_POINT_FREE, rfct_case_temp, 5, 40, 1);
    }
    state.counters["boards"] = pv::dbsy_board_count_total();
}
BENCHMARK(BM_chg_point_alloc_free);

void BM_chg_put_unchanged(benchmark::State& state)
{
    Prepare();
    Db_putval(3, hvac_num_zone_sensors, 4);
    const int32_t count = pv::hvac_num_zone_sensors(3);
    const int32_t point = pv::rfct_case_temp(0, 0, 1);
    bool which = false;
    for (auto _ : state) {
        if (which)
            Db_putval(count, hvac_num_zone_sensors, 4);
        else
            Db_putval(point, rfct_case_temp, 1, 1, 2);
        which = !which;
    }
}
BENCHMARK(BM_chg_put_unchanged);

// One suction group grown from no circuits to 40 own-I/O circuits and back: every circuit set up
// and torn down by its type, its case sensor and temperature relay allocated and freed (80 points,
// each with the point-number action and its rebuild of the point links), named, and the defrost
// schedulers run for its defrost type.
void BM_chg_circuits_grow_shrink(benchmark::State& state)
{
    Prepare();
    constexpr int32_t GROUP = 5;
    if (pv::refr_num_of_sctn_grps_per_rack(0) != GROUP)
        Db_putval(GROUP, refr_num_of_sctn_grps_per_rack, 1);
    for (auto _ : state) {
        Db_putval(40, rfct_num_of_circuits, GROUP);
        Db_putval(0, rfct_num_of_circuits, GROUP);
    }
    state.counters["groups"] = pv::refr_num_of_sctn_groups();
}
BENCHMARK(BM_chg_circuits_grow_shrink)->Unit(benchmark::kMillisecond);
}  // namespace
