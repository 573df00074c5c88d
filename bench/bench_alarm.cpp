// Alarm checks of slots that do not change state (idle and quiet, or tripped and already in the
// log), and the refrigeration pass of the largest plant with every proof alarm configured and a
// full log of 250 entries, to compare with bench_refr's pass.
#include "alarm/alarmcheck.h"
#include "alarm/alarmlog.h"
#include "control/patterns.h"
#include "control/refr_task.h"
#include "db/dbput.h"
#include "db/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_console.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"

#include <cstdio>

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t SLOT = 42;

void Defaults()
{
    Reset_all();
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Task_system_init();
    Run_all_pending_tasks();
    task_table[ALRM_ID - 199].entry = Alarm_task;
}

// Slot n watching definition def at the indexes, enabled at level 2, set point 20.0.
void Configure_slot(int32_t n, int32_t def, int32_t i1, int32_t i2, int32_t level)
{
    Alarm_parm_put(alarm_def[def].slot_parm, i1, i2, 0, n);
    pv::raw::acfg_enable(n) = 2;
    pv::raw::acfg_action(n) = 1;
    pv::raw::acfg_lookup(n) = static_cast<uint8_t>(def);
    pv::raw::acfg_arg1(n) = static_cast<uint8_t>(i1);
    pv::raw::acfg_arg2(n) = static_cast<uint8_t>(i2);
    pv::raw::acfg_level(n) = static_cast<uint8_t>(level);
    pv::raw::acfg_setpoint(n) = 200;
    pv::raw::acfg_time_unit(n) = 0;
    pv::raw::acfg_time_count(n) = 0;
}

void BM_alarm_check_quiet(benchmark::State& state)
{
    Defaults();
    Configure_slot(SLOT, ALARM_HI_SUCTION_PSI, 1, 0, 2);
    double v = 15.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Alarm_check(ALARM_HI_SUCTION_PSI, 1, 0, 0, v));
        benchmark::ClobberMemory();
    }
    if (pv::alog_count() != 0)
        state.SkipWithError("a quiet slot logged something");
}
BENCHMARK(BM_alarm_check_quiet);

void BM_alarm_check_held_in_alarm(benchmark::State& state)
{
    Defaults();
    Configure_slot(SLOT, ALARM_HI_SUCTION_PSI, 1, 0, 2);
    Alarm_check(ALARM_HI_SUCTION_PSI, 1, 0, 0, 25.0);
    Run_all_pending_tasks();
    if (pv::acfg_in_log(SLOT) != ALARM_IN_LOG_ACTIVE)
        state.SkipWithError("the trip was not logged");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Alarm_check(ALARM_HI_SUCTION_PSI, 1, 0, 0, 25.0));
        benchmark::ClobberMemory();
    }
    Run_all_pending_tasks();
    if (pv::alog_count() != 1 || task_queue_len != 0)
        state.SkipWithError("a held alarm sent reports");
}
BENCHMARK(BM_alarm_check_held_in_alarm);

void BM_alarm_check_digital_quiet(benchmark::State& state)
{
    Defaults();
    Configure_slot(SLOT, ALARM_COMP_FAIL, 3, 7, 10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Alarm_check_int(ALARM_COMP_FAIL, 3, 7, 0, 1));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_alarm_check_digital_quiet);

void BM_alarm_check_no_slot(benchmark::State& state)
{
    Defaults();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Alarm_check(ALARM_HI_SUCTION_PSI, 1, 0, 0, 25.0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_alarm_check_no_slot);

// The plant of bench_refr: 5 racks with one suction group each, 9 compressors and 40 circuits
// per suction group, every sub-pass due in every pass.
void Largest_plant()
{
    pv::refr_num_of_racks() = 5;
    pv::syst_refr_algo_interval() = 1;
    pv::syst_circ_algo_interval() = 1;
    pv::syst_cond_algo_interval() = 1;
    pv::syst_refr_bdcast_interval() = 1;
    pv::rfcp_cope_oil_enabled() = 1;
    pv::rfcp_cope_algo_interval() = 1;
    int relay = 1;
    for (int r = 1; r <= 5; ++r) {
        const int sg = r;
        pv::refr_rack_exists(r - 1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(r - 1) = 1;
        pv::refr_sctn_grp_index(r - 1, 0) = static_cast<uint8_t>(sg);
        pv::rfcd_cond_style(r - 1) = 1;
        pv::rfcp_num_of_comp(sg - 1) = 9;
        pv::rfct_num_of_circuits(sg - 1) = 40;
        pv::raw::dbsy_anlg_si_bdpt_num(sg - 1) = static_cast<uint16_t>(0x0300 + sg);
        pv::rfsg_sctn_psi(sg - 1) = static_cast<uint8_t>(sg);
        Db_putfval(30.0, anlg_current_value, DB_IDX_POINT, sg);
        for (int c = 1; c <= 9; ++c, ++relay) {
            pv::raw::dbsy_digi_ro_bdpt_num(relay - 1) = static_cast<uint16_t>(0x0100 + relay);
            pv::rfcp_outp(sg - 1, c - 1) = static_cast<uint8_t>(relay);
            Db_putfval(10.0 + c, rfcp_btus, sg, c);
        }
        std::snprintf(pv::raw::dbsy_octl_dc_bdpt_tag(sg - 1), 17, "SG%02dCT01", sg);
    }
    pv::refr_rebuild_patterns() = 100;
    init_message_count = 0;
}

void BM_refr_main_pass_full_log(benchmark::State& state)
{
    iPcMon = 0;
    Defaults();
    Largest_plant();
    // Every compressor's proof alarm and every suction group's pressure alarms have a slot.
    int32_t slot = 0;
    for (int sg = 1; sg <= 5; ++sg) {
        for (int cp = 1; cp <= 9; ++cp)
            Configure_slot(slot++, ALARM_COMP_FAIL, sg, cp, 10);
        Configure_slot(slot++, ALARM_HI_SUCTION_PSI, sg, 0, 2);
        Configure_slot(slot++, ALARM_LO_SUCTION_PSI, sg, 0, 1);
    }
    // A full log: 250 entries of other slots, most of them active.
    for (int32_t s = 100; s < 100 + ALARM_LOG_SIZE; ++s) {
        pv::raw::acfg_enable(s) = 2;
        Alarm_slot_event_apply(s, 100, ALARM_CLASS_PRESSURE, 1);
        Run_all_pending_tasks();
    }
    if (pv::alog_count() != ALARM_LOG_SIZE)
        state.SkipWithError("the log is not full");
    Build_all_patterns();
    Refr_initialise();
    for (auto _ : state) {
        Refr_main_pass();
        Run_all_pending_tasks();
    }
}
BENCHMARK(BM_refr_main_pass_full_log)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
