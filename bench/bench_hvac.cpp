// One unit pass of the HVAC task over the largest installation of cooling units: 45 units of
// method 0, each with 6 cooling stages with proof inputs, 4 zone, 2 return-air and 2 supply-air
// sensors, the 4 humidity sensors, 8 night set-back schedules for each of cooling, heating and
// dehumidification (none active at the time of the pass, so every one is looked at), and a
// two-speed supply fan with both proofs.
//
// The controller has 255 analog and 255 digital points, fewer than 45 such units would need; the
// units share their points and are set up alike, so each reads the same sensors and drives the
// same relays to the same values.  The load is mid-way: the zone stands at 75.0 F against stage
// targets of 70 to 80 F, so three stages run and three wait.  The passes are timed once the units
// have staged up and settled, as on a running controller.
#include <cstdio>

#include <benchmark/benchmark.h>

#include "control/hvac_task.h"
#include "db/dbput.h"
#include "db/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_clock.h"
#include "host/host_console.h"
#include "host/host_reset.h"

namespace {
constexpr int UNITS = 45;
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

uint16_t Board_address(int p) { return static_cast<uint16_t>(200 + ((p - 1) / 99 + 1) * 100 + (p - 1) % 99 + 1); }

void Analog_input(int p, float value)
{
    pv::raw::dbsy_anlg_si_bdpt_num(p - 1) = Board_address(p);
    pv::anlg_current_value(p - 1) = static_cast<int16_t>(value * 10.0f);
}

void Relay(int p) { pv::raw::dbsy_digi_ro_bdpt_num(p - 1) = Board_address(p); }
void Input(int p) { pv::raw::dbsy_digi_oi_bdpt_num(p - 1) = Board_address(p); }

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
        Db_putval(0, hvac_cntl_mthd, u);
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
}  // namespace

BENCHMARK_MAIN();
