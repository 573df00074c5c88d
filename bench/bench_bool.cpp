// The BOOL task's algorithm pass over the largest installation: 80 pulse meters sampled, 100
// schedules of 12 slots evaluated (the pass that evaluates them) with their node commands to 120
// linked case controllers, 16 manager overrides, and 120 generic nodes of 16 analog and 16
// digital points.
#include <benchmark/benchmark.h>

#include "control/sched/bool_jobs.h"
#include "control/sched/bool_task.h"
#include "control/sched/gsp_sched.h"
#include "db/changes/chg_refr_util.h"
#include "db/dbput.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "fuzz/fuzz_db_state.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "kernel/kvars.h"
#include "nodes/devslot.h"

namespace {
constexpr int METERS = DIM_SIZE_EM, SCHEDULES = DIM_SIZE_GSP, SLOTS = 12, NODES = DIM_SIZE_OCTL, OVERRIDES = 16,
              POINTS = DIM_SIZE_BPIDX;
constexpr int NODE_POINTS = 16, DEVICE_PARMS = 100;

// Maps a point number from 1 up to a distinct address, 99 to each hundred: point 1 gives 301,
// point 99 gives 399, point 100 gives 401. Passing 0 would break the pattern, so callers count
// from 1.
uint16_t Board_address(int p) { return static_cast<uint16_t>(200 + ((p - 1) / 99 + 1) * 100 + (p - 1) % 99 + 1); }

// Builds the plant on top of the defaults, so Start_defaults has to run before any of the stores
// below it.
void Largest_plant()
{
    iPcMon = 0;
    fuzz_db::Start_defaults();
    unit_type = UNIT_TYPE_CONTROLLER;
    Host_clock_use_virtual(0, 1780000000);
    // These clock fields are set one by one and must agree: day 3 goes with bit 3, and 12 * 60 =
    // 720 minutes is the same noon as 1200 in hours and minutes.
    pv::syst_current_dow() = 3;
    pv::syst_current_bit_day() = 1u << 3;
    pv::syst_current_day_min() = 12 * 60;
    pv::syst_current_time() = 1200;
    pv::syst_current_on_sec() = 100000;
    for (int p = 1; p <= POINTS; ++p) {
        pv::raw::dbsy_anlg_si_bdpt_num(p - 1) = Board_address(p);
        pv::raw::dbsy_digi_oi_bdpt_num(p - 1) = Board_address(p);
    }
    Chg_store_direct(emon_num_of_meters, METERS);
    for (int m = 1; m <= METERS; ++m) {
        Chg_store_direct_of<emon_is_an_emon>(EMON_IS_AN_EMON_PULSE, m);
        Chg_store_direct(emon_addr, m, m);
        Chg_store_direct(emon_pulse_input, m, m);
        Chg_store_direct(emon_sample_window_time, 15, m);
        Chg_store_direct(emon_last_sample, 0, m);
    }
    DEVICE_SLOT& d = *Dev_slot_define(1, "CASE", 1, 0);
    for (int p = 1; p <= DEVICE_PARMS; ++p)
        Dev_parm_define(1, p, p % 2 ? 'F' : 'I', 1, 0, 0, "p");
    d.function[DEVF_LIGHT] = 5;
    Chg_store_direct(gsp_count, SCHEDULES);
    for (int g = 1; g <= SCHEDULES; ++g) {
        Chg_store_direct(gsp_usage, 1, g);
        Chg_store_direct(gsp_confirmed, 1, g);
        Chg_store_direct(gsp_sched_ctrl, 3, g);
        Chg_store_direct(gsp_oi_bpidx, g, g);
        Chg_store_direct(gsp_sched_num, SLOTS, g);
        for (int j = 1; j <= SLOTS; ++j) {
            Chg_store_direct(gsp_sched_type, j % 2 ? 10 : 11, g, j);
            Chg_store_direct(gsp_sched_ontime, 100 * j, g, j);   // every slot looked at: none is on
            // Times are hours and minutes written as one number, so adding 30 is valid only
            // because each slot starts on the hour: slot 3 runs from 300 to 330.
            Chg_store_direct(gsp_sched_offtime, 100 * j + 30, g, j);
        }
    }
    for (int n = 1; n <= NODES; ++n) {
        pv::raw::octl_generic_file_idx(n - 1) = 1;
        // Nodes 1 to 100 take a schedule each; nodes 101 to 120 wrap round and share schedules 1
        // to 20.
        Chg_store_direct(octl_gsp_case_lites, (n - 1) % SCHEDULES + 1, n);
        for (int i = 1; i <= NODE_POINTS; ++i) {
            // The nodes need 120 * 16 = 1920 points, more than exist, so the numbers wrap: node 1
            // takes 1 to 16, node 16 takes 241 to 255 and then 1.
            const int p = ((n - 1) * NODE_POINTS + i - 1) % POINTS + 1;
            Chg_store_direct(octl_generic_si_bdpt, p, n, i);
            Chg_store_direct(octl_generic_si_bdpt_alloc, i, n, i);
            Chg_store_direct(octl_generic_oi_bdpt, p, n, i);
            // Digital points are numbered 17 to 32, after the analog 1 to 16, so the two sets
            // don't collide within a node.
            Chg_store_direct(octl_generic_oi_bdpt_alloc, i + NODE_POINTS, n, i);
        }
    }
    Chg_store_direct(movr_number_of_overrides, OVERRIDES);
    for (int o = 1; o <= OVERRIDES; ++o) {
        // Points 201 to 216, clear of the schedules' own outputs 1 to 100.
        Chg_store_direct(movr_oi_index, 200 + o, o);
        Chg_store_direct(movr_type, 2, o);
        Chg_store_direct(movr_timed_override_enable, 1, o);
    }
    bool_tick_count = 1000;
    for (int i = 0; i < 8; ++i)   // past the first sends
        Bool_algorithm_pass();
}

void BM_bool_algo_pass_full(benchmark::State& state)
{
    // Runs outside the timed loop, and again each time the library calls this function with a new
    // iteration count.
    Largest_plant();
    int counter = 0;
    for (auto _ : state) {
        // From the second timed pass on, each count is one higher than in the pass before, so
        // every meter has a fresh pulse; the cast wraps the count from 65535 to 0.
        for (int m = 1; m <= METERS; ++m)
            pv::raw::anlg_count(m - 1) = static_cast<uint16_t>(counter + m);
        ++counter;
        // Every pass evaluates the schedules, as the first pass of each four does.
        bool_sched_divider = BOOL_SCHED_DIVIDER_START;
        Bool_algorithm_pass();
        Manager_override_pass();
    }
    // What the passes did: meter 1's Wh counted, schedules evaluated to a result, node states.
    state.counters["meter1_wh"] = pv::emon_total_consumption(0, 0) * 1000.0 + pv::emon_total_consumption(0, 1);
    // A schedule still holding 2 is taken as having no result and isn't counted.
    int evaluated = 0, lit = 0;
    for (int g = 0; g < SCHEDULES; ++g)
        evaluated += pv::gsp_active(g, 0) != 2 ? 1 : 0;
    for (int n = 0; n < NODES; ++n)
        lit += pv::octl_gsp_case_lites_sent(n) != 0 ? 1 : 0;
    state.counters["schedules_evaluated"] = evaluated;
    state.counters["nodes_served"] = lit;
}
BENCHMARK(BM_bool_algo_pass_full)->Unit(benchmark::kMicrosecond);
}  // namespace
