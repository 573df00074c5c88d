// The lighting: one pass of the lighting task over the largest installation (30 zones of 6
// relays, 8 schedules each, none of them active so that every one is looked at, photocells of the
// three kinds, dimmers regulating on the inside and outside photocells and mapping the skylight,
// every override enabled with its inputs off so that the whole chain runs, and 5 + 5 panels of 42
// circuits mirroring zones 1-10 and 11-20); and `lite_num_of_zones` grown from 0 to 30 and back
// with every nested change action.
#include <benchmark/benchmark.h>

#include "control/lite/lite_task.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "fuzz/fuzz_db_state.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"

namespace {
// Times the lighting code against a database that each benchmark first puts back to its defaults,
// so neither depends on what the other left behind. Start fixes the clock and resets the
// parameters; Largest_lighting builds on it, writing the configuration and running untimed passes
// before the measured loop begins. All state is in the global database. After its loop each
// benchmark checks that state and reports an error if the setup or teardown did not take effect.
constexpr int ZONES = DIM_SIZE_LZ;
constexpr int RELAYS = 6;
constexpr int SCHEDULES = 8;
constexpr int PANELS = DIM_SIZE_LP;
constexpr int CIRCUITS = 42;
constexpr int POINTS = DIM_SIZE_BPIDX;
constexpr int NOON = 12 * 3600;
constexpr int SETTLE_PASSES = 100;
constexpr int PANEL_ZONES_END = 10, CUTLER_ZONES_END = 20;

// Numbers points in blocks of 99 so that no address ends in 00: points 1 to 99 give 301 to 399,
// and point 100 gives 401.
uint16_t Board_address(int p) { return static_cast<uint16_t>(200 + ((p - 1) / 99 + 1) * 100 + (p - 1) % 99 + 1); }

// Keeps the different forms of the time consistent with each other. For noon, 43200 seconds
// becomes minute 720 and the HHMM value 1200; the day bit is the one for day 3.
void Set_clock(int second)
{
    pv::syst_current_dow() = 3;
    pv::syst_current_bit_day() = 1u << 3;
    pv::syst_current_day_sec() = second;
    pv::syst_current_day_min() = static_cast<uint16_t>(second / 60);
    pv::syst_current_time() = static_cast<uint16_t>(second / 3600 * 100 + second / 60 % 60);
}

void Start()
{
    iPcMon = 0;
    fuzz_db::Start_defaults();
    unit_type = UNIT_TYPE_CONTROLLER;
    Host_clock_use_virtual(0, 1780000000);
    Set_clock(NOON);
}

void Largest_lighting()
{
    Start();
    Db_putval(PANELS, lite_num_of_panels);
    Db_putval(PANELS, lite_num_of_cutlers);
    // The zone count goes in before the per-zone settings, so that nothing the growth sets up can
    // overwrite them.
    Db_putval(ZONES, lite_num_of_zones);
    Db_putval(5, lite_dimmer_kp);
    for (int z = 1; z <= ZONES; ++z) {
        Db_putval(z <= PANEL_ZONES_END ? 0 : z <= CUTLER_ZONES_END ? 2 : 1, lite_zone_type, z);
        Db_putval(RELAYS, lite_num_of_relays, z);
        Db_putval(SCHEDULES, lite_num_of_scheds, z);
        for (int s = 1; s <= SCHEDULES; ++s) {
            Db_putval(s % 2 == 0 ? 11 : 10, lite_sched_type, z, s);
            // In HHMM the window runs from 22:00 past midnight to 05:00, so the noon set by Start
            // lies outside it.
            Db_putval(2200, lite_sched_ontime, z, s);
            Db_putval(500, lite_sched_offtime, z, s);
        }
        Db_putval(z % 3 + 1, lite_photo_type, z);
        Db_putval(0, lite_cntl_mthd, z);
        Db_putval(1, lite_dimmer_enable, z);
        Db_putval(50, lite_dimmer_target, z);
        Db_putval(30, lite_dimmer_max_target, z);
        Db_putval(80, lite_dimmer_min_target, z);
        Db_putval(1, lite_override_switch_enabl, z);
        Db_putval(1, lite_override_burglar_enabl, z);
        Db_putval(1, lite_override_fire_enabl, z);
        Db_putval(1, lite_shutdown_input_enabl, z);
        Db_putval(1, lite_failsafe_enable, z);
        Db_putval(1, lite_keep_a_relay_on, z);
        Db_putval(1, lite_auto_rotate, z);
        Db_putval(2, lite_min_on, z);
        Db_putval(2, lite_min_off, z);
        for (int r = 1; r <= RELAYS; ++r)
            Db_putval(20 + 5 * r, lite_photo_trip_lvl, z, r);
        Db_putval(z % 10, lite_demand_limit_unit, z);
    }
    for (int p = 1; p <= PANELS; ++p)
        for (int c = 1; c <= CIRCUITS; ++c) {
            // Each panel covers two zones, 21 circuits each, with the relays repeating 1 to 6.
            // Panel 1 circuit 22 gives zone 2, relay 4.
            const int dz = 1 + (p - 1) * 2 + (c - 1) / 21, dr = 1 + (c - 1) % RELAYS;
            // Zone and relay share one number, the relay in the low three bits: zone 2 relay 4 is
            // stored as 20, and its counterpart in zone 12 as 100.
            Db_putval(dz * 8 + dr, lite_dererezid_zone, p, c);
            Db_putval((dz + PANEL_ZONES_END) * 8 + dr, lite_cutler_zone, p, c);
        }
    // Every point configured on a board: photocells read 40.0, the feedbacks 50 %.
    for (int p = 1; p <= POINTS; ++p) {
        // These accessors count from 0, unlike the Db_putval indexes above, hence p - 1.
        pv::raw::dbsy_anlg_si_bdpt_num(p - 1) = Board_address(p);
        pv::raw::dbsy_anlg_vo_bdpt_num(p - 1) = Board_address(p);
        pv::raw::dbsy_digi_ro_bdpt_num(p - 1) = Board_address(p);
        pv::raw::dbsy_digi_oi_bdpt_num(p - 1) = Board_address(p);
        pv::anlg_current_value(p - 1) = 400;
    }
    lite_interval = 3;
    for (int i = 0; i < SETTLE_PASSES; ++i) {
        // Only the running seconds advance, by the same 3 as lite_interval; the time of day stays
        // at noon, which keeps the schedules inactive.
        pv::syst_current_on_sec() += 3;
        Lite_pass();
    }
}

void BM_lite_pass_30_zones(benchmark::State& state)
{
    Largest_lighting();
    for (auto _ : state) {
        pv::syst_current_on_sec() += 3;
        Lite_pass();
    }
    int on = 0;
    for (int z = 0; z < ZONES; ++z)
        for (int r = 0; r < RELAYS; ++r)
            on += pv::lite_relay_status(z, r) & 1;
    state.counters["relays_on"] = on;
    if (pv::lite_num_of_zones() != ZONES || pv::lite_zone_relays(ZONES - 1, RELAYS - 1) == 0)
        state.SkipWithError("the installation was not built");
}
BENCHMARK(BM_lite_pass_30_zones)->Unit(benchmark::kMicrosecond);

void BM_chg_lite_zones_grow_shrink(benchmark::State& state)
{
    Start();
    for (auto _ : state) {
        Db_putval(ZONES, lite_num_of_zones);
        // Returning to 0 gives the next iteration the same empty start.
        Db_putval(0, lite_num_of_zones);
    }
    if (pv::lite_zone_relays(0, 0) != 0)
        state.SkipWithError("a relay was left allocated");
}
BENCHMARK(BM_chg_lite_zones_grow_shrink)->Unit(benchmark::kMillisecond);
}  // namespace
