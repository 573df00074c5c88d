// One full pass of the refrigeration task over the largest plant with every circuit configured:
// 5 racks with one suction group each, 9 compressors and 40 own-I/O circuits per suction group,
// each with a case sensor, a termination sensor, a solenoid, a defrost relay, fans, anti-sweat
// heaters, case alarms, door monitoring and four scheduled defrosts; every sub-pass due in every
// pass, so every circuit runs its whole step and its alarm checks in every pass.  The I/O points hold 255 of each class, so the circuits of equal number in the five
// suction groups share their points (and, seeing the same sensors, drive them alike).
#include "control/patterns.h"
#include "control/refr_task.h"
#include "db/dbput.h"
#include "db/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_console.h"

#include <cstdint>

#include <benchmark/benchmark.h>

namespace {
constexpr int RACKS = 5;
constexpr int COMPS = 9;
constexpr int CIRCUITS = 40;
constexpr uint16_t NO_SLOT = 0xFFFF;

// Board address of the n-th point of a kind (board points 1 to 8 of nodes 1 up).
uint16_t Address(int n) { return static_cast<uint16_t>(200 + (1 + (n - 1) % 8) * 100 + 1 + (n - 1) / 8); }

void Digital_point(int p, int n, bool relay)
{
    (relay ? pv::raw::dbsy_digi_ro_bdpt_num(p - 1) : pv::raw::dbsy_digi_oi_bdpt_num(p - 1)) = Address(n);
}

void Analog_point(int p, int n, float value)
{
    pv::raw::dbsy_anlg_si_bdpt_num(p - 1) = Address(n);
    pv::anlg_current_value(p - 1) = static_cast<int16_t>(value * 10.0f);
}

void Configured_plant(bool alarms)
{
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    pv::refr_num_of_racks() = RACKS;
    pv::syst_refr_algo_interval() = 1;
    pv::syst_circ_algo_interval() = 1;
    pv::syst_cond_algo_interval() = 1;
    pv::syst_refr_bdcast_interval() = 1;
    pv::rfcp_cope_oil_enabled() = 1;
    pv::rfcp_cope_algo_interval() = 1;
    pv::syst_current_time() = 1200;
    // Analog points: 1-40 case sensors, 41-80 termination sensors, 81-85 suction pressures.
    // Digital points: 1-40 solenoids, 41-80 defrost relays, 81-120 fans, 121-160 anti-sweat
    // heaters, 161-200 doors, 201-245 compressors.
    for (int c = 1; c <= CIRCUITS; ++c) {
        Analog_point(c, c, 35.0f);
        Analog_point(40 + c, 40 + c, 20.0f);
        Digital_point(c, c, true);
        Digital_point(40 + c, 40 + c, true);
        Digital_point(80 + c, 80 + c, true);
        Digital_point(120 + c, 120 + c, true);
        Digital_point(160 + c, c, false);
    }
    for (int r = 1; r <= RACKS; ++r) {
        const int sg = r, s = sg - 1;
        pv::refr_rack_exists(r - 1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(r - 1) = 1;
        pv::refr_sctn_grp_index(r - 1, 0) = static_cast<uint8_t>(sg);
        pv::rfcd_cond_style(r - 1) = 1;
        pv::rfcp_num_of_comp(s) = COMPS;
        pv::rfct_num_of_circuits(s) = CIRCUITS;
        Analog_point(80 + sg, 80 + sg, 30.0f);
        pv::rfsg_sctn_psi(s) = static_cast<uint8_t>(80 + sg);
        for (int c = 1; c <= COMPS; ++c) {
            const int relay = 200 + (sg - 1) * COMPS + c;
            Digital_point(relay, relay, true);
            pv::rfcp_outp(s, c - 1) = static_cast<uint8_t>(relay);
            Db_putfval(10.0 + c, rfcp_btus, sg, c);
        }
        for (int c = 1; c <= CIRCUITS; ++c) {
            const int ct = c - 1;
            pv::raw::rfct_type(s, ct) = 0;
            pv::raw::rfct_num_of_sensors_per_circ(s, ct) = 1;
            pv::raw::rfct_case_temp(s, ct, 0) = static_cast<uint8_t>(c);
            pv::raw::rfct_anlg_defr_term(s, ct, 0) = static_cast<uint8_t>(40 + c);
            pv::raw::rfct_temp_cntl(s, ct) = static_cast<uint8_t>(c);
            pv::raw::rfct_defr(s, ct) = static_cast<uint8_t>(40 + c);
            pv::raw::rfct_fan_cntl(s, ct) = static_cast<uint8_t>(80 + c);
            pv::raw::rfct_fan_control_enable(s, ct) = 1;
            pv::raw::rfct_antisweat(s, ct) = static_cast<uint8_t>(120 + c);
            pv::raw::rfct_antisweat_enable(s, ct) = 1;
            pv::raw::rfct_box_door(s, ct, 0) = static_cast<uint8_t>(160 + c);
            pv::raw::rfct_box_door_enable(s, ct) = 1;
            pv::raw::rfct_defr_temp_term_sp(s, ct) = 500;
            pv::raw::rfct_defr_num_per_day(s, ct) = 4;
            for (int d = 0; d < 4; ++d)
                pv::raw::rfct_defr_start_time(s, ct, d) = static_cast<uint16_t>(100 + 600 * d);
            pv::raw::almr_hi_case_temp(s, ct, 0) = alarms ? 10 : NO_SLOT;
            pv::raw::almr_lo_case_temp(s, ct, 0) = alarms ? 11 : NO_SLOT;
            pv::raw::almr_box_door_open(s, ct, 0) = alarms ? 12 : NO_SLOT;
            pv::raw::almr_hi_case_dual(s, ct, 0) = NO_SLOT;   // no dual temperature
            pv::raw::almr_lo_case_dual(s, ct, 0) = NO_SLOT;
        }
    }
    // The alarm slots: high above 45.0, low below 20.0, door open; enabled, without delays.  The
    // circuits share them: a check costs the same whichever slot it reads.
    const struct {
        int slot, def, level, setpoint;
    } slots[] = {{10, 38, 2, 450}, {11, 39, 1, 200}, {12, 140, 9, 0}};
    for (const auto& a : slots) {
        pv::raw::acfg_enable(a.slot) = 2;
        pv::raw::acfg_lookup(a.slot) = static_cast<uint8_t>(a.def);
        pv::raw::acfg_level(a.slot) = static_cast<uint8_t>(a.level);
        pv::raw::acfg_setpoint(a.slot) = static_cast<int16_t>(a.setpoint);
        pv::acfg_trip_timer(a.slot) = 1000000;   // idle
        pv::raw::acfg_pend_start(a.slot) = 0;
    }
    pv::refr_rebuild_patterns() = 100;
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

BENCHMARK_MAIN();
