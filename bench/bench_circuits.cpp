// One full pass of the refrigeration task over the largest plant with every circuit configured:
// 5 racks with one suction group each, 9 compressors and 40 own-I/O circuits per suction group,
// each with a case sensor, a termination sensor, a solenoid, a defrost relay, fans, anti-sweat
// heaters, case alarms, door monitoring and four scheduled defrosts; every sub-pass due in every
// pass, so every circuit runs its whole step and its alarm checks in every pass.  The I/O points
// hold 255 of each class, so the circuits of equal number in the five suction groups share their
// points (and, seeing the same sensors, drive them alike).
#include "bench/bench_plant.h"
#include "control/refr/patterns.h"
#include "control/refr/refr_task.h"
#include "host/host_console.h"

#include <benchmark/benchmark.h>

namespace {
using namespace bench_plant;

void Configured_plant(bool alarms)
{
    Own_io_plant();
    pv::syst_refr_algo_interval() = 1;
    pv::syst_circ_algo_interval() = 1;
    pv::syst_cond_algo_interval() = 1;
    pv::syst_refr_bdcast_interval() = 1;
    pv::rfcp_cope_oil_enabled() = 1;
    pv::rfcp_cope_algo_interval() = 1;
    pv::syst_current_time() = 1200;
    if (alarms) {
        for (int s = 0; s < RACKS; ++s)
            for (int ct = 0; ct < CIRCUITS; ++ct) {
                pv::raw::almr_hi_case_temp(s, ct, 0) = 10;
                pv::raw::almr_lo_case_temp(s, ct, 0) = 11;
                pv::raw::almr_box_door_open(s, ct, 0) = 12;
            }
    }
    // The alarm slots: high above 45.0, low below 20.0, door open; enabled, without delays.  The
    // circuits share them: a check costs the same whichever slot it reads.
    const struct {
        int slot;
        ALARM_DEF_NUM def;
        int level, setpoint;
    } slots[] = {{10, ALARM_DEF_HI_CASE_TEMP, 2, 450}, {11, ALARM_DEF_LO_CASE_TEMP, 1, 200}, {12, ALARM_DEF_BOX_DOOR_OPEN, 9, 0}};
    for (const auto& a : slots) {
        pv::raw::acfg_enable(a.slot) = 2;
        pv::raw::acfg_lookup(a.slot) = a.def;
        pv::raw::acfg_level(a.slot) = static_cast<uint8_t>(a.level);
        pv::raw::acfg_setpoint(a.slot) = static_cast<int16_t>(a.setpoint);
        pv::acfg_trip_timer(a.slot) = 1000000;   // idle
        pv::raw::acfg_pend_start(a.slot) = 0;
    }
    init_message_count = 0;
}

// state.range(0): 1 with the case temperature and door alarms of every case configured, 0 with
// none (the circuits' own work without the alarm checks).
void BM_refr_pass_configured_circuits(benchmark::State& state)
{
    iPcMon = 0;
    Configured_plant(state.range(0) != 0);
    Build_all_patterns();
    Refr_initialise();
    // Settle: the thermostats and anti-sweat cycles make their first moves.
    for (int i = 0; i < 120; ++i)
        Refr_main_pass();
    for (auto _ : state)
        Refr_main_pass();
}
BENCHMARK(BM_refr_pass_configured_circuits)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
}
