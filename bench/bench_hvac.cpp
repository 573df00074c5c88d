// One unit pass of the HVAC task over the largest installations: 45 units of method 0, each with
// 6 cooling stages with proof inputs, 4 zone, 2 return-air and 2 supply-air sensors, the 4
// humidity sensors, 8 night set-back schedules for each of cooling, heating and dehumidification
// (none active at the time of the pass, so every one is looked at), and a two-speed supply fan
// with both proofs (cooling); the same units with two of the stages as pre-conditioning coils, 4
// heat-reclaim and 5 "Gas/Staging" auxiliary stages with the burner's PID running, a VO drive on
// the controller and an outside damper with 8 schedules (full); and 45 RI4 units with 4
// reclaim and 5 staging stages, 8 condenser fans and the smart coil dehumidifying (ri4).
//
// The controller has 255 analog and 255 digital points, fewer than 45 such units would need; the
// units share their points and are set up alike, so each reads the same sensors and drives the
// same relays to the same values.  The load is mid-way: the zone stands at 75.0 F against stage
// targets of 70 to 80 F, so three stages run and three wait.  The passes are timed once the units
// have staged up and settled, as on a running controller.
#include <cstdio>

#include <benchmark/benchmark.h>

#include "control/hvac/hvac_task.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_reset.h"

namespace {
constexpr int UNITS = DIM_SIZE_AH;
constexpr int STAGES = 6;
constexpr int SCHEDULES = 8;
constexpr int ZONE_SENSORS = 4;
constexpr int HUMIDITY_SENSORS = 4;
constexpr int NOON = 12 * 3600;
constexpr int SETTLE_PASSES = 200;
constexpr float ZONE_TEMP = 75.0f;

// Shared points: analog inputs 1-8 are the temperature sensors, 9-12 the humidity sensors, 13
// the outside air; digital points 1-6 the stage relays, 7-12 their proofs, 13-14 the fan's speed
// relays and 15-16 their proofs.
constexpr int AI_ZONE = 1, AI_RETURN = 5, AI_SUPPLY = 7, AI_HUMIDITY = 9, AI_OUTSIDE = 13;
constexpr int RO_STAGE = 1, OI_STAGE = 7, RO_LO = 13, RO_HI = 14, OI_LO = 15, OI_HI = 16;
// The heating, drive, damper and condenser points of the larger benchmarks: analog inputs 14-19
// the coil sensors, 20 the outside humidity, 21-24 the liquid lines, 25-26 the entering air;
// analog outputs 27 the gas valve, 28 the drive's speed, 29 the bypass damper; digital points
// 17-20 the reclaim relays and 21-24 their proofs, 25-29 the auxiliary relays and 30-34 their
// proofs, 35 the gas valve's relay, 36-40 the drive's fault, proof, reset, run and bypass, 41-42
// the damper's relay and proof, 43-50 the condenser fans, 51-52 the main fan relay and proof.
constexpr int AI_COIL = 14, AI_OUTSIDE_RH = 20, AI_LIQUID = 21, AI_ENTERING = 25, AI_ENTERING_RH = 26;
constexpr int VO_GAS = 27, VO_SPEED = 28, VO_BYPASS = 29;
constexpr int RO_RECLAIM = 17, OI_RECLAIM = 21, RO_AUX = 25, OI_AUX = 30, RO_GAS = 35;
constexpr int OI_INV_FAULT = 36, OI_INV_PROOF = 37, RO_INV_RESET = 38, RO_INV_RUN = 39, RO_INV_BYPASS = 40;
constexpr int RO_DAMPER = 41, OI_DAMPER = 42, RO_COND = 43, RO_FAN = 51, OI_FAN = 52;
constexpr int RECLAIM = 4, AUX = 5, COND_FANS = 8, RI4_STAGES = 4;
constexpr int FULL_SETTLE_PASSES = 400;
constexpr int RI4_SETTLE_PASSES = 1500;

uint16_t Board_address(int p) { return static_cast<uint16_t>(200 + ((p - 1) / 99 + 1) * 100 + (p - 1) % 99 + 1); }


// A point of the kind at its board address, taken in its value class's slot table as an
// allocation leaves it: the set-up's stage counts allocate points of their own through their
// change actions, and those take the lowest slot not taken, so a point that only had an address
// would be handed out again without one (and the units would lose their sensors and relays).
void Point(int p, int cls, BDPT_KIND kind)
{
    if (pv::dbsy_nclass_ntype(cls, p - 1) == BDPT_KIND_INVALID)   // a relay's proof shares its number
        pv::dbsy_nclass_ntype(cls, p - 1) = kind;
    switch (kind) {
    case BDPT_KIND_SI: pv::raw::dbsy_anlg_si_bdpt_num(p - 1) = Board_address(p); break;
    case BDPT_KIND_VO: pv::raw::dbsy_anlg_vo_bdpt_num(p - 1) = Board_address(p); break;
    case BDPT_KIND_RO: pv::raw::dbsy_digi_ro_bdpt_num(p - 1) = Board_address(p); break;
    default: pv::raw::dbsy_digi_oi_bdpt_num(p - 1) = Board_address(p); break;
    }
}

void Analog_input(int p, float value)
{
    Point(p, VALUE_CLASS_ANALOG, BDPT_KIND_SI);
    pv::anlg_current_value(p - 1) = static_cast<int16_t>(value * 10.0f);
}

void Relay(int p) { Point(p, VALUE_CLASS_DIGITAL, BDPT_KIND_RO); }
void Analog_output(int p) { Point(p, VALUE_CLASS_ANALOG, BDPT_KIND_VO); }
void Input(int p) { Point(p, VALUE_CLASS_DIGITAL, BDPT_KIND_OI); }

void Set_clock(int second)
{
    pv::syst_current_dow() = 3;
    pv::syst_current_bit_day() = 1u << 3;
    pv::syst_current_day_sec() = second;
    pv::syst_current_day_min() = static_cast<uint16_t>(second / 60);
    pv::syst_current_time() = static_cast<uint16_t>(second / 3600 * 100 + second / 60 % 60);
}

// Night set-back schedules of one function: 22:00 to 06:00, alternately as times of day and as
// times relative to the opening hours.
void Schedules(int32_t count, int32_t type, int32_t on, int32_t off, int u)
{
    Db_putval(SCHEDULES, count, u);
    for (int s = 1; s <= SCHEDULES; ++s) {
        const bool relative = s % 2 == 0;
        Db_putval(relative ? 11 : 10, type, u, s);
        Db_putval(relative ? 1500 : 2200, on, u, s);
        Db_putval(relative ? 600 : 600, off, u, s);
    }
}

void Largest_installation()
{
    Reset_all();
    Host_clock_use_virtual(0, 1780000000);
    for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
        Db_set_row_default(i, DB_RESET_PLAIN);
    Set_clock(NOON);
    pv::syst_hvac_algo_interval() = 1;
    for (int p = 0; p < ZONE_SENSORS; ++p)
        Analog_input(AI_ZONE + p, ZONE_TEMP);
    Analog_input(AI_RETURN, 76.0f);
    Analog_input(AI_RETURN + 1, 76.5f);
    Analog_input(AI_SUPPLY, 58.0f);
    Analog_input(AI_SUPPLY + 1, 58.5f);
    for (int p = 0; p < HUMIDITY_SENSORS; ++p) {
        Analog_input(AI_HUMIDITY + p, 45.0f);
        pv::glob_inside_humidity(p) = static_cast<uint8_t>(AI_HUMIDITY + p);
    }
    pv::hvac_num_humi_sensors() = HUMIDITY_SENSORS;
    Analog_input(AI_OUTSIDE, 85.0f);
    pv::glob_outside_air_temp() = AI_OUTSIDE;
    for (int s = 0; s < STAGES; ++s) {
        Relay(RO_STAGE + s);
        Input(OI_STAGE + s);
    }
    Relay(RO_LO);
    Relay(RO_HI);
    Input(OI_LO);
    Input(OI_HI);

    pv::hvac_num_of_ahu() = UNITS;
    for (int u = 1; u <= UNITS; ++u) {
        const int u0 = u - 1;
        pv::hvac_ahu_exists(u0) = 1;
        Db_putval_of<hvac_cntl_mthd>(HVAC_CNTL_MTHD_AHU, u);
        Db_putval(STAGES, hvcl_num_of_cool_stages, u);
        Db_putval(1, hvdh_type, u);
        Db_putval(1, hvfn_fan_type, u);
        Db_putval(2, hvac_cool_cntl_method, u);   // average
        Db_putval(1, hvac_heat_cntl_method, u);   // highest
        Db_putval(2, hvac_humi_cntl_method, u);
        pv::hvac_num_zone_sensors(u0) = ZONE_SENSORS;
        pv::hvac_num_retn_sensors(u0) = 2;
        pv::hvac_num_supp_sensors(u0) = 2;
        for (int p = 0; p < ZONE_SENSORS; ++p)
            pv::raw::hvac_zone_temp(u0, p) = static_cast<uint8_t>(AI_ZONE + p);
        for (int p = 0; p < 2; ++p) {
            pv::raw::hvac_return_air_snsr(u0, p) = static_cast<uint8_t>(AI_RETURN + p);
            pv::raw::hvac_supply_air_snsr(u0, p) = static_cast<uint8_t>(AI_SUPPLY + p);
        }
        for (int s = 1; s <= STAGES; ++s) {
            Db_putfval(68.0 + 2.0 * s, hvcl_target, u, s);
            pv::raw::hvcl_cool_stages_outp(u0, s - 1) = static_cast<uint8_t>(RO_STAGE + s - 1);
            pv::raw::hvcl_cool_stages_inp(u0, s - 1) = static_cast<uint8_t>(OI_STAGE + s - 1);
        }
        pv::hvfn_lo_speed(u0) = RO_LO;
        pv::hvfn_hi_speed(u0) = RO_HI;
        pv::hvfn_lo_speed_inp(u0) = OI_LO;
        pv::hvfn_hi_speed_inp(u0) = OI_HI;
        Schedules(hvcl_nsetbk_num_of_scheds, hvcl_nsetbk_sched_type, hvcl_nsetbk_on_time, hvcl_nsetbk_off_time, u);
        Schedules(hvht_nsetbk_num_of_scheds, hvht_nsetbk_sched_type, hvht_nsetbk_on_time, hvht_nsetbk_off_time, u);
        Schedules(hvdh_nsetbk_num_of_scheds, hvdh_nsetbk_sched_type, hvdh_nsetbk_on_time, hvdh_nsetbk_off_time, u);
    }
}

// Proofs follow their relays, as the equipment answers between passes.
void Proofs_follow()
{
    for (int s = 0; s < STAGES; ++s)
        pv::digi_current_value(OI_STAGE + s - 1) = pv::digi_current_value(RO_STAGE + s - 1);
    pv::digi_current_value(OI_LO - 1) = pv::digi_current_value(RO_LO - 1);
    pv::digi_current_value(OI_HI - 1) = pv::digi_current_value(RO_HI - 1);
}

void Start_and_settle()
{
    Hvac_init_units();
    for (int i = 0; i < SETTLE_PASSES; ++i) {
        Hvac_unit_pass();
        Proofs_follow();
    }
}

void BM_hvac_unit_pass_45_cooling(benchmark::State& state)
{
    iPcMon = 0;
    Largest_installation();
    Start_and_settle();
    for (auto _ : state)
        Hvac_unit_pass();
    int running = 0, waiting = 0;
    for (int u = 0; u < UNITS; ++u)
        for (int s = 0; s < STAGES; ++s) {
            running += pv::hvac_cool_status(u, s) == CLS_ON ? 1 : 0;
            waiting += pv::hvac_cool_status(u, s) == CLS_OFF ? 1 : 0;
        }
    state.counters["stages_on"] = running;
    state.counters["stages_off"] = waiting;
    state.counters["fan_on_low"] = pv::hvac_fan_status(0) == FNS_ON_LOW ? 1 : 0;
    if (running != UNITS * 3 || waiting != UNITS * 3)
        state.SkipWithError("the units are not at mid-load");
}
BENCHMARK(BM_hvac_unit_pass_45_cooling)->Unit(benchmark::kMicrosecond);

// The points of the larger benchmarks, addressed.
void Heating_points()
{
    for (int s = 0; s < 6; ++s)
        Analog_input(AI_COIL + s, 50.0f);
    Analog_input(AI_OUTSIDE_RH, 50.0f);
    for (int k = 0; k < 4; ++k)
        Analog_input(AI_LIQUID + k, 61.0f + static_cast<float>(k));
    Analog_input(AI_ENTERING, 80.0f);
    Analog_input(AI_ENTERING_RH, 50.0f);
    for (int p : {VO_GAS, VO_SPEED, VO_BYPASS})
        Analog_output(p);
    for (int p = RO_RECLAIM; p <= OI_FAN; ++p) {
        Relay(p);
        Input(p);
    }
    pv::hvdh_outside_humidity() = AI_OUTSIDE_RH;
}

// Targets of a family of stages spread around the zone's 75.0 F, so that about half run.
void Spread_targets(int32_t pnum, int u, int n)
{
    for (int s = 1; s <= n; ++s)
        Db_putfval(73.0 + 1.0 * s, pnum, u, s);
}

void Heating_unit(int u, int aux_type)
{
    const int u0 = u - 1;
    Db_putval(RECLAIM, hvht_num_of_htrm_stages, u);
    Db_putval(aux_type, hvht_aux_type, u);
    Db_putval(AUX, hvht_num_of_aux_heat_stages, u);
    Spread_targets(hvht_target, u, RECLAIM);
    Spread_targets(hvht_aux_target, u, AUX);
    Db_putfval(77.0, hvht_aux_target, u, 1);   // the burner modulates
    Db_putval(1, hvht_ctrl_gas_from, u);
    for (int s = 1; s <= RECLAIM; ++s) {
        pv::raw::hvht_htrm_stages(u0, s - 1) = static_cast<uint8_t>(RO_RECLAIM + s - 1);
        pv::raw::hvht_htrm_inp(u0, s - 1) = static_cast<uint8_t>(OI_RECLAIM + s - 1);
        Db_putval(0, hvht_predelay_interval, u, s);
    }
    for (int s = 1; s <= AUX; ++s) {
        pv::raw::hvht_aux_heat_stages(u0, s - 1) = static_cast<uint8_t>(RO_AUX + s - 1);
        pv::raw::hvht_aux_heat_inp(u0, s - 1) = static_cast<uint8_t>(OI_AUX + s - 1);
        Db_putval(0, hvht_aux_predelay_interval, u, s);
    }
    pv::hvht_gas_valve(u0) = RO_GAS;
    pv::hvht_gas_valve_vo(u0) = VO_GAS;
}

void Full_installation()
{
    Largest_installation();
    Heating_points();
    for (int u = 1; u <= UNITS; ++u) {
        const int u0 = u - 1;
        Db_putval(2, hvcl_num_precond_coils, u);
        for (int s = 1; s <= STAGES; ++s)
            pv::raw::hvcl_coil_temp(u0, s - 1) = static_cast<uint8_t>(AI_COIL + s - 1);
        Db_putval(1, hvcl_frzprot_cntl_type, u);
        Db_putval(1, hvcl_precond_use_dewpt, u);
        Heating_unit(u, 3);
        // The drive on the controller, its fan on demand.
        Db_putval(2, hvfn_fan_type, u);
        pv::hvfn_outp(u0) = RO_FAN;
        pv::hvfn_inp(u0) = OI_FAN;
        pv::hvfn_inv_fault(u0) = OI_INV_FAULT;
        pv::hvfn_inv_proof(u0) = OI_INV_PROOF;
        pv::hvfn_inv_reset(u0) = RO_INV_RESET;
        pv::hvfn_inv_run(u0) = RO_INV_RUN;
        pv::hvfn_inv_bypass(u0) = RO_INV_BYPASS;
        pv::hvfn_inv_speed(u0) = VO_SPEED;
        // The damper on 8 schedules, none active at the time of the pass.
        Db_putval(1, hvdm_damper_enabled, u);
        Db_putval(1, hvdm_amb_lockout_enable, u);
        pv::hvdm_outside_damper(u0) = RO_DAMPER;
        pv::hvdm_outside_damper_proof(u0) = OI_DAMPER;
        Schedules(hvdm_num_of_scheds, hvdm_sched_type, hvdm_sched_on_time, hvdm_sched_off_time, u);
    }
}

void Ri4_installation()
{
    Largest_installation();
    Heating_points();
    for (int u = 1; u <= UNITS; ++u) {
        const int u0 = u - 1;
        pv::hvac_cntl_mthd(u0) = HVAC_CNTL_MTHD_RI4;   // stored as it stands: the set-up action would allocate its own points
        for (int s = 1; s <= RI4_STAGES; ++s) {
            Db_putfval(78.0, hvcl_target, u, s);
            pv::raw::hvcl_coil_temp(u0, s - 1) = static_cast<uint8_t>(AI_COIL + s - 1);
        }
        Heating_unit(u, 1);
        // Reclaim heats on (target 77.0 over 75.0 F), staging is satisfied, reheat allowed.
        Db_putfval(77.0, hvht_target, u, 1);
        Db_putfval(70.0, hvht_aux_target, u, 1);
        Db_putval(1, hvdh_htrm_dur_dehum_enabl, u);
        Db_putval(2, hvac_num_cond_fans, u);
        for (int f = 1; f <= COND_FANS; ++f)
            pv::raw::hvac_cond_out(u0, f - 1) = static_cast<uint8_t>(RO_COND + f - 1);
        for (int k = 1; k <= 4; ++k)
            pv::raw::hvcl_liq_temp(u0, k - 1) = static_cast<uint8_t>(AI_LIQUID + k - 1);
        pv::hvac_bypass_damper(u0) = VO_BYPASS;
        pv::hvac_entering_air_temp(u0) = AI_ENTERING;
        pv::hvac_entering_air_hum(u0) = AI_ENTERING_RH;
    }
    // Humid: every RI4 unit dehumidifies.
    for (int p = 0; p < HUMIDITY_SENSORS; ++p)
        Analog_input(AI_HUMIDITY + p, 60.0f);
}

void Follow_all()
{
    Proofs_follow();
    for (int s = 0; s < RECLAIM; ++s)
        pv::digi_current_value(OI_RECLAIM + s - 1) = pv::digi_current_value(RO_RECLAIM + s - 1);
    for (int s = 0; s < AUX; ++s)
        pv::digi_current_value(OI_AUX + s - 1) = pv::digi_current_value(RO_AUX + s - 1);
    pv::digi_current_value(OI_INV_PROOF - 1) = pv::digi_current_value(RO_INV_RUN - 1);
    pv::digi_current_value(OI_FAN - 1) = pv::digi_current_value(RO_FAN - 1);
    pv::digi_current_value(OI_DAMPER - 1) = pv::digi_current_value(RO_DAMPER - 1);
}

void Settle(int passes)
{
    Hvac_init_units();
    for (int i = 0; i < passes; ++i) {
        Hvac_unit_pass();
        Follow_all();
    }
}

int Count_units(bool (*test)(int u0))
{
    int n = 0;
    for (int u0 = 0; u0 < UNITS; ++u0)
        n += test(u0) ? 1 : 0;
    return n;
}

void BM_hvac_unit_pass_45_full(benchmark::State& state)
{
    iPcMon = 0;
    Full_installation();
    Settle(FULL_SETTLE_PASSES);
    for (auto _ : state)
        Hvac_unit_pass();
    const int gas = Count_units([](int u0) { return pv::hvac_aux_heat_status(u0, 0) == HTS_ON; });
    const int reclaim = Count_units([](int u0) { return pv::hvac_heat_status(u0, 3) == HTS_ON; });
    const int cooling = Count_units([](int u0) { return pv::hvac_cool_status(u0, 0) == CLS_ON; });
    state.counters["gas_modulating"] = gas;
    state.counters["reclaim_4_on"] = reclaim;
    state.counters["cooling_1_on"] = cooling;
    state.counters["valve_pct"] = pv::hvht_gas_pi_output(0) / 10.0;
    state.counters["fan_pct"] = pv::hvfn_inv_percentage(0) / 10.0;
    if (gas != UNITS || reclaim != UNITS || cooling != UNITS)
        state.SkipWithError("the units are not at mid-load");
}
BENCHMARK(BM_hvac_unit_pass_45_full)->Unit(benchmark::kMicrosecond);

void BM_hvac_unit_pass_45_ri4(benchmark::State& state)
{
    iPcMon = 0;
    Ri4_installation();
    Settle(RI4_SETTLE_PASSES);
    for (auto _ : state)
        Hvac_unit_pass();
    const int dehum = Count_units([](int u0) { return pv::hvac_cool_status(u0, 3) == CLS_DEHUMIDIFYING; });
    const int reclaim = Count_units([](int u0) { return pv::hvac_heat_status(u0, 3) == HTS_DEHUMIDIFYING; });
    const int fans = Count_units([](int u0) { return pv::hvcd_fan_status(u0, 0) == 3; });
    state.counters["dehumidifying"] = dehum;
    state.counters["reclaim_reheating"] = reclaim;
    state.counters["cond_fan_1_on"] = fans;
    state.counters["bypass_pct"] = pv::anlg_current_value(VO_BYPASS - 1) / 10.0;
    if (dehum != UNITS || reclaim != UNITS)
        state.SkipWithError("the units do not dehumidify with reheat");
}
BENCHMARK(BM_hvac_unit_pass_45_ri4)->Unit(benchmark::kMicrosecond);
}  // namespace
