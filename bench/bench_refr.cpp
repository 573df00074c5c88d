// One full pass of the refrigeration task over the largest plant: 5 racks with one suction group
// each, 9 compressors and 40 circuits per suction group, every sub-pass due in every pass.  The
// second benchmark runs the same plant with every protection, the floating target and night
// set-back, the minimum running time and rotation, and an inverter on compressor 1 of every
// suction group, all with their sensors and relays configured.  The third runs the plain plant
// with every kind of condenser on its racks (air-cooled on the neutral zone with an inverter, a
// split and subcooling; air-cooled on the neutral zone over averaged sensors with a TD target;
// evaporative with staged
// fans, pumps, louver and sump; evaporative with a two-speed fan; water-cooled with its pumps,
// tower fan and spray), the exhaust fan group with its inverter, and heat reclaim and receiver
// on every rack; the neutral zones set up as on a commissioned plant (a fresh database leaves
// their zone times and gains at 0, where they never add a stage).
//
// Each plant is timed where it works: on a weekday at noon (the default defrost times and the
// heat-reclaim flush lie around midnight, where every rack would stand in "Shutdown for
// defrost" and every reclaim stage in its flush), after twenty minutes of passes on the advancing
// clock in which the suction groups and the condensers have staged up.  The counters say what
// the timed passes worked on; a plant that is not in its working state is reported as an error.
#include "control/refr/condenser.h"
#include "control/refr/receiver.h"
#include "control/refr/refr_plant.h"
#include "control/refr/staging.h"
#include "control/refr/varspeed.h"
#include "control/refr/watercond.h"
#include "control/refr/patterns.h"
#include "control/refr/refr_task.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_console.h"

#include <cstdio>

#include <benchmark/benchmark.h>

namespace {
constexpr int RACKS = DIM_SIZE_RK;
constexpr int COMPS = DIM_SIZE_CP;

void Largest_plant()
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
    int relay = 1;
    for (int r = 1; r <= RACKS; ++r) {
        const int sg = r;
        pv::refr_rack_exists(r - 1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(r - 1) = 1;
        pv::refr_sctn_grp_index(r - 1, 0) = static_cast<uint8_t>(sg);
        pv::rfcd_cond_style(r - 1) = RFCD_COND_STYLE_AIR_COOLED;
        pv::rfcp_num_of_comp(sg - 1) = COMPS;
        pv::rfct_num_of_circuits(sg - 1) = 40;
        // Suction pressure sensor, and a relay and a capacity for every compressor.
        pv::raw::dbsy_anlg_si_bdpt_num(sg - 1) = static_cast<uint16_t>(0x0300 + sg);
        pv::rfsg_sctn_psi(sg - 1) = static_cast<uint8_t>(sg);
        Db_putfval(30.0, anlg_current_value, DB_IDX_POINT, sg);
        for (int c = 1; c <= COMPS; ++c, ++relay) {
            pv::raw::dbsy_digi_ro_bdpt_num(relay - 1) = static_cast<uint16_t>(0x0100 + relay);
            pv::rfcp_outp(sg - 1, c - 1) = static_cast<uint8_t>(relay);
            Db_putfval(10.0 + c, rfcp_btus, sg, c);
        }
        // A "DC" node on the first circuit, so the suction dew point is worked out too.
        std::snprintf(pv::dbsy_octl_dc_bdpt_tag(sg - 1), 17, "SG%02dCT01", sg);
    }
    pv::refr_rebuild_patterns() = 100;
    init_message_count = 0;
}

// Analog inputs and digital points are numbered on from what the plain plant uses.
int next_analog = RACKS + 1;
int next_digital = RACKS * COMPS + 1;

void Analog_in(uint8_t* assign, float value)
{
    const int slot = next_analog++;
    *assign = static_cast<uint8_t>(slot);
    pv::raw::dbsy_anlg_si_bdpt_num(slot - 1) = static_cast<uint16_t>(0x0300 + slot);
    pv::anlg_current_value(slot - 1) = static_cast<int16_t>(value * 10.0f);
}

void Analog_out(uint8_t* assign)
{
    const int slot = next_analog++;
    *assign = static_cast<uint8_t>(slot);
    pv::raw::dbsy_anlg_vo_bdpt_num(slot - 1) = static_cast<uint16_t>(0x0300 + slot);
}

void Digital_in(uint8_t* assign, int value)
{
    const int slot = next_digital++;
    *assign = static_cast<uint8_t>(slot);
    pv::raw::dbsy_digi_oi_bdpt_num(slot - 1) = static_cast<uint16_t>(0x0200 + slot);
    pv::digi_current_value(slot - 1) = static_cast<uint8_t>(value);
}

void Relay(uint8_t* assign)
{
    const int slot = next_digital++;
    *assign = static_cast<uint8_t>(slot);
    pv::raw::dbsy_digi_ro_bdpt_num(slot - 1) = static_cast<uint16_t>(0x0100 + slot);
}

// Every protection, the float and set-back, minimum running time, rotation and an inverter on
// compressor 1, with healthy readings so that nothing trips and every check runs in full.
void Protected_variable_speed_plant()
{
    Largest_plant();
    next_analog = RACKS + 1;
    next_digital = RACKS * COMPS + 1;
    pv::syst_io_network_status() = 0xFF;
    for (int r = 1; r <= RACKS; ++r) {
        const int rk = r - 1, g = r - 1;
        // Rack: phase loss, digital and defrost shutdowns, discharge pressure with unloading,
        // drop leg, the oil of screw compressors, two-stage desuperheating.
        Digital_in(&pv::rfrk_phloss(rk), 0);
        Digital_in(&pv::rfrk_digi_shutdown(rk), 0);
        pv::refr_shut_on_digital(rk) = 1;
        pv::refr_shut_on_defrost(rk) = 1;
        // Own-I/O circuits of one section, refrigerating: the defrost check reads them all.
        for (int ct = 0; ct < 40; ++ct) {
            pv::raw::rfct_type(g, ct) = RFCT_TYPE_OWN_SENSORS;
            pv::raw::rfct_num_of_sensors_per_circ(g, ct) = 1;
        }
        Analog_in(&pv::rfcd_dsch_psi(rk), 200.0f);
        pv::rfcp_dsch_psi_sfty_enabl(rk) = 1;
        pv::rfcp_unld_before_co_enabl(rk) = 1;
        Analog_in(&pv::rfcd_dleg_temp(rk), 80.0f);
        pv::rfcp_type(g) = CP_TYPE_SCREW_NONSLIDE;
        pv::rfcp_oil_pump_cntl_enabl(rk) = 1;
        pv::rfcp_oil_fan_cntl_enabl(rk) = 1;
        pv::rfcp_oil_htr_cntl_enabl(rk) = 1;
        Relay(&pv::rfcp_oil_pump(rk));
        Relay(&pv::rfcp_oil_fan(rk));
        Relay(&pv::rfcp_oil_htr(rk));
        Analog_in(&pv::rfcp_oil_fan_temp(rk), 110.0f);
        Analog_in(&pv::rfcp_oil_sump_temp(rk), 80.0f);
        pv::refr_two_stage_cntl_enabl(rk) = 1;
        pv::rfsg_control_despht(g) = 1;
        Relay(&pv::rfsg_despht_relay(g));
        Analog_in(&pv::rfsg_despht_in(g), 80.0f);
        // Suction group: superheat and desuperheat alarms, float and set-back, minimum running
        // time, rotation.
        Analog_in(&pv::rfsg_current_sctn_temp(g), 40.0f);
        Analog_in(&pv::rfsg_despht_temp(g), 90.0f);
        pv::rfsg_psi_target_co_sp(g) = 50;
        pv::rfsg_float_on_type(g) = 4;   // dynamic, on the most loaded case
        pv::rfct_mlc_circuit(g) = 1;
        pv::rfct_mlc_case(g) = 1;
        pv::rfct_mlc_status(g, 0, 0) = 1;
        pv::rfsg_temp_mod_interval(g) = 1;
        pv::rfsg_night_setbk_enabl(g) = 1;
        pv::rfsg_num_of_setbk_scheds(g) = 8;
        pv::rfsg_night_setbk_digi_enabl(g) = 1;
        Digital_in(&pv::rfsg_digi_night_setbk(g), 0);
        pv::rfsg_min_running_time_enabl(g) = 1;
        pv::rfcp_rotate_comp_enabl(g) = 1;
        // Compressors: proofs, oil sensors with lockout, discharge temperatures high and low;
        // compressor 1 on an inverter with its relays and inputs.
        pv::rfcp_proof_type(g) = 1;
        pv::rfcp_oil_mntr_enabl(g) = 1;
        pv::rfcp_lockout_on_oil_fail_enabl(g) = 1;
        pv::rfcp_stop_on_hi_dsch_tmp_enabl(g) = 1;
        pv::rfcp_stop_on_lo_dsch(g) = 1;
        for (int c = 0; c < COMPS; ++c) {
            Digital_in(&pv::rfcp_inp(g, c), 0);
            Relay(&pv::rfcp_oil_reset(g, c));
            Analog_in(&pv::rfcp_oil_psi(g, c), 70.0f);
            Analog_in(&pv::rfcp_dsch_temp(g, c), 180.0f);
        }
        pv::rfcp_inv_cntl_type(g, 0) = 1;
        Analog_out(&pv::rfcp_inv_speed(g, 0));
        Digital_in(&pv::rfcp_inv_fault(g, 0), 0);
        Digital_in(&pv::rfcp_inv_proof(g, 0), 1);
        Relay(&pv::rfcp_inv_reset(g, 0));
        Relay(&pv::rfcp_inv_bypass(g, 0));
    }
}

// Neutral-zone settings as a commissioned condenser has them.
void Cond_nz_settings(int rk)
{
    const int r = rk + 1;
    Db_putval(CNTL_NEUTRAL_ZONE, rfcd_cntl_mthd, r);
    Db_putfval(4.0, rfcd_neutral_zone_psi, r);
    Db_putfval(1.0, rfcd_plus_mult, r);
    Db_putfval(1.0, rfcd_minus_mult, r);
    Db_putval(30, rfcd_plus_zone_secs, r);
    Db_putval(30, rfcd_minus_zone_secs, r);
    Db_putfval(0.5, rfcd_plus_secs_mult, r);
    Db_putfval(0.5, rfcd_minus_secs_mult, r);
    Db_putfval(10.0, rfcd_pid_kp, r);
    Db_putfval(1.0, rfcd_pid_outexp, r);
    Db_putfval(20.0, rfcd_min_speed, r);
    Db_putfval(100.0, rfcd_max_speed, r);
}

// Every condenser kind, the exhaust fans, heat reclaim and receivers on the plain plant.
void Every_condenser_plant()
{
    Largest_plant();
    next_analog = RACKS + 1;
    next_digital = RACKS * COMPS + 1;
    Analog_in(&pv::glob_outside_air_temp(), 75.0f);
    for (int r = 1; r <= RACKS; ++r) {
        const int rk = r - 1;
        Analog_in(&pv::rfcd_dsch_psi(rk), 210.0f);
        Analog_in(&pv::rfcd_dleg_psi(rk), 205.0f);
        Analog_in(&pv::rfcd_dleg_temp(rk), 85.0f);
        // Heat reclaim, four stages on water temperature below their cut-in, with every shutdown
        // and a daily flush at 03:00; the receiver.
        pv::rfhr_cntl_enabl(rk) = 1;
        Db_putval(300, rfhr_flush_start_time, r);
        Db_putval(10, rfhr_flush_duration, r);
        pv::rfhr_num_of_stages(rk) = 4;
        pv::rfhr_shut_lo_dsch_psi_enabl(rk) = 1;
        pv::rfhr_shut_hi_dsch_psi_enabl(rk) = 1;
        pv::rfhr_shut_low_liq_lvl_enabl(rk) = 1;
        pv::rfhr_flush_cyc_enabl(rk) = 1;
        for (int j = 0; j < 4; ++j) {
            pv::rfhr_type(rk, j) = 5;
            Relay(&pv::rfhr_outp(rk, j));
            Analog_in(&pv::rfhr_water_temp(rk, j), 115.0f);
        }
        pv::rfsu_cntl_enabl(rk) = 1;
        Relay(&pv::rfsu_outp(rk));
        Analog_in(&pv::rfsu_liq_lvl_anlg_inp(rk), 50.0f);
    }
    const auto fans = [](int rk, int n, int paired) {
        pv::rfcd_num_of_fans(rk) = static_cast<uint8_t>(n);
        pv::rfcd_air_paired_fans(rk) = static_cast<uint8_t>(paired);
        pv::rfcd_auto_rotate(rk) = 1;
        for (int s = 0; s < n / (paired + 1); ++s) {
            Relay(&pv::rfcd_fan_outp(rk, s));
            Digital_in(&pv::rfcd_fan_inp(rk, s), 1);
        }
    };
    // Rack 1: air-cooled, neutral zone, inverter, 2-valve split, subcooling with bleed.
    pv::rfcd_cond_style(0) = RFCD_COND_STYLE_AIR_COOLED;
    fans(0, 12, 0);
    Cond_nz_settings(0);
    Db_putfval(180.0, rfcd_target_dsch_psi_sp, 1);
    pv::rfcd_inv_cntl_type(0) = 1;
    Analog_out(&pv::rfcd_inv(0));
    Relay(&pv::rfcd_inv_run(0));
    Relay(&pv::rfcd_inv_reset(0));
    Relay(&pv::rfcd_inv_bypass(0));
    Digital_in(&pv::rfcd_inv_fault(0), 0);
    Digital_in(&pv::rfcd_inv_proof(0), 1);
    pv::rfcd_air_split_valve_enabl(0) = 1;
    pv::rfcd_split_method(0) = 1;
    for (int i = 0; i < 2; ++i) {
        Relay(&pv::rfcd_split_vlv_multi(0, i));
        Relay(&pv::rfcd_split_fan_multi(0, i));
    }
    pv::rfcd_enable_frostwarden(0) = 1;
    pv::rfcd_enable_bleed(0) = 1;
    Relay(&pv::rfcd_spr_valve(0));
    Relay(&pv::rfcd_bleed_valve(0));
    // Rack 2: air-cooled on the neutral zone over eight averaged condensing sensors with a TD
    // target, paired fans.
    pv::rfcd_cond_style(1) = RFCD_COND_STYLE_AIR_COOLED;
    fans(1, 12, 1);
    Cond_nz_settings(1);
    pv::rfcd_cntl_sensor_type(1) = 3;
    pv::rfcd_avg_cond_num(1) = 8;
    for (int k = 0; k < 8; ++k) {
        pv::rfcd_avg_cond_type(1, k) = static_cast<uint8_t>(k % 2);
        Analog_in(k % 2 ? &pv::rfcd_avg_cond_temp(1, k) : &pv::rfcd_avg_cond_pres(1, k),
                  k % 2 ? 90.0f : 200.0f);
    }
    // Rack 3: evaporative with staged fans, two pumps, louver, sump, fill and dump.
    pv::rfcd_cond_style(2) = RFCD_COND_STYLE_EVAPORATIVE;
    fans(2, 6, 0);
    pv::rfcd_evap_num_of_pumps(2) = 2;
    for (int p = 0; p < 2; ++p) {
        Relay(&pv::rfcd_evap_pump_outp(2, p));
        Digital_in(&pv::rfcd_evap_pump_inp(2, p), 1);
    }
    pv::rfcd_evap_louver_cntl_enabl(2) = 1;
    Relay(&pv::rfcd_evap_louver(2));
    pv::rfcd_evap_fill_vlv_enabl(2) = 1;
    Relay(&pv::rfcd_evap_fill_vlv(2));
    Analog_in(&pv::rfcd_anlg_evap_sump_lvl(2), 70.0f);
    pv::rfcd_evap_dump_vlv_enabl(2) = 1;
    pv::rfcd_evap_dump_vlv_sched_enabl(2) = 1;
    pv::rfcd_evap_dump_vlv_num_scheds(2) = 8;
    Relay(&pv::rfcd_evap_dump_vlv(2));
    pv::rfcd_evap_water_flow_mntr(2) = 1;
    Digital_in(&pv::rfcd_digi_evap_flow(2), 1);
    pv::rfcd_evap_freeze_protect(2) = 1;
    // Rack 4: evaporative with a two-speed fan.
    pv::rfcd_cond_style(3) = RFCD_COND_STYLE_EVAPORATIVE;
    fans(3, 2, 0);
    pv::rfcd_fan_style(3) = 2;
    pv::rfcd_cntl_sensor_type(3) = 2;
    // Rack 5: water-cooled, the supply rack, two alternating pumps, tower fan and spray.
    pv::rfcd_cond_style(4) = RFCD_COND_STYLE_WATER_COOLED;
    Analog_out(&pv::rfcd_wcc_temp_valve(4));
    pv::rfcd_wcc_ctrl_water_supply(4) = 1;
    pv::rfcd_wcc_use_alt_pumps(4) = 1;
    for (int p = 0; p < 2; ++p) {
        Relay(&pv::rfcd_wcc_pump_ctrl(4, p));
        Digital_in(&pv::rfcd_wcc_pump_ctrl_proof(4, p), 1);
    }
    Digital_in(&pv::rfcd_wcc_water_flow(4), 1);
    pv::rfcd_wcc_ctrl_cooling_tower(4) = 1;
    Analog_in(&pv::rfcd_wcc_tower_sump_temp(4), 70.0f);
    Relay(&pv::rfcd_wcc_tower_fan(4));
    Digital_in(&pv::rfcd_wcc_tower_fan_proof(4), 1);
    pv::rfcd_wcc_ctrl_tower_spray(4) = 1;
    Relay(&pv::rfcd_wcc_tower_spray(4));
    Digital_in(&pv::rfcd_wcc_tower_spray_proof(4), 1);
    // The exhaust fan group: 12 fans with proofs, an inverter, ten room sensors, fast recovery.
    pv::rffn_exhaust_fan_enabl() = 1;
    pv::rffn_num_of_fans() = 12;
    pv::rffn_auto_rotate() = 1;
    for (int f = 0; f < 12; ++f) {
        Relay(&pv::rffn_fan_outp(f));
        Digital_in(&pv::rffn_fan_inp(f), 1);
    }
    pv::rffn_inv_cntl_type() = 1;
    Analog_out(&pv::rffn_inv());
    Relay(&pv::rffn_inv_run());
    Relay(&pv::rffn_inv_reset());
    Relay(&pv::rffn_inv_bypass());
    Digital_in(&pv::rffn_inv_fault(), 0);
    Digital_in(&pv::rffn_inv_proof(), 1);
    pv::rffn_exh_rm_sensors() = 10;
    for (int k = 0; k < 10; ++k)
        Analog_in(&pv::rffn_exha_rm_temp(k), 95.0f + static_cast<float>(k));
    Db_putval(3, rffn_target_mode);
    Db_putfval(4.0, rffn_neutral_zone_temp);
    Db_putfval(1.0, rffn_plus_mult);
    Db_putfval(1.0, rffn_minus_mult);
    Db_putval(30, rffn_plus_zone_secs);
    Db_putval(30, rffn_minus_zone_secs);
    Db_putfval(0.5, rffn_plus_secs_mult);
    Db_putfval(0.5, rffn_minus_secs_mult);
    Db_putfval(10.0, rffn_pid_kp);
    Db_putfval(1.0, rffn_pid_outexp);
    Db_putfval(20.0, rffn_min_speed);
    Db_putfval(100.0, rffn_max_speed);
    pv::rffn_fast_recovery_enabl() = 1;
}

// The controller's clock as the clock task keeps it: a Wednesday in June, `second` seconds after
// midnight.
constexpr int TIMED_AT = 12 * 3600 + 30 * 60;   // 12:30, clear of the hourly pump alternation
constexpr int SETTLE_SECONDS = 20 * 60;
constexpr int32_t DAY_START = 1781049600;   // 2026-06-10 00:00
void Set_clock(int second)
{
    pv::syst_current_year() = 2026;
    pv::syst_current_month() = 6;
    pv::syst_current_day() = 10;
    pv::syst_current_dow() = 3;
    pv::syst_current_day_sec() = second;
    pv::syst_current_day_min() = static_cast<uint16_t>(second / 60);
    pv::syst_current_time() = static_cast<uint16_t>(second / 3600 * 100 + second / 60 % 60);
    pv::syst_current_min_sec() = static_cast<uint8_t>(second % 60);
    pv::syst_current_tot_sec() = DAY_START + second;
    pv::syst_current_on_sec() = 100000 + second;
}

// The plant started and run for twenty minutes up to 12:30, one pass a second.
void Start_and_settle()
{
    Build_all_patterns();
    Set_clock(TIMED_AT - SETTLE_SECONDS);
    Refr_initialise();
    for (int s = TIMED_AT - SETTLE_SECONDS + 1; s <= TIMED_AT; ++s) {
        Set_clock(s);
        Refr_main_pass();
    }
}

bool Relay_on(int p) { return p > 0 && pv::digi_current_value(p - 1) != 0; }

// Compressors running, suction groups in a shutdown, circuits in a defrost status.
struct SUCTION_STATE {
    int running = 0;
    int shut_down = 0;
    int defrosting = 0;
};
SUCTION_STATE Suction_state()
{
    SUCTION_STATE st;
    for (int g = 0; g < RACKS; ++g) {
        for (int c = 0; c < COMPS; ++c)
            st.running += Relay_on(pv::rfcp_outp(g, c)) ? 1 : 0;
        st.shut_down += pv::rfsg_algo_sctn_status(g) >= SG_SHUTDOWN_LO_SUCT ? 1 : 0;
        for (int ct = 0; ct < pv::rfct_num_of_circuits(g); ++ct) {
            const int s = pv::rfct_algo_status(g, ct);
            st.defrosting += s == CIRC_DEFROSTING || s == CIRC_DRIP_DOWN || s == CIRC_PUMP_OUT ? 1 : 0;
        }
    }
    return st;
}

void Report(benchmark::State& state, const SUCTION_STATE& st)
{
    state.counters["running"] = st.running;
    state.counters["shut_down"] = st.shut_down;
    state.counters["defrosting"] = st.defrosting;
    if (st.running < RACKS * COMPS || st.shut_down != 0 || st.defrosting != 0)
        state.SkipWithError("the plant is not in its working state");
}

void BM_refr_main_pass(benchmark::State& state)
{
    iPcMon = 0;
    Largest_plant();
    Start_and_settle();
    for (auto _ : state)
        Refr_main_pass();
    Report(state, Suction_state());
}
BENCHMARK(BM_refr_main_pass)->Unit(benchmark::kMicrosecond);

void BM_refr_main_pass_protected_variable_speed(benchmark::State& state)
{
    iPcMon = 0;
    Protected_variable_speed_plant();
    Start_and_settle();
    for (auto _ : state)
        Refr_main_pass();
    // Besides the running plant: the inverters run (at full speed, the suction being above its
    // target), and no protection holds a compressor.
    const SUCTION_STATE st = Suction_state();
    int inverters_ok = 0, held = 0;
    for (int g = 0; g < RACKS; ++g) {
        inverters_ok += pv::rfcp_algo_inv_status(g, 0) == INV_STATUS_OK ? 1 : 0;
        for (int c = 0; c < COMPS; ++c)
            held += pv::digi_override_status(pv::rfcp_outp(g, c) - 1) != 0 ? 1 : 0;
    }
    state.counters["inverters_ok"] = inverters_ok;
    state.counters["held"] = held;
    Report(state, st);
    if (inverters_ok != RACKS || held != 0)
        state.SkipWithError("an inverter or a protection is not in its working state");
}
BENCHMARK(BM_refr_main_pass_protected_variable_speed)->Unit(benchmark::kMicrosecond);

void BM_refr_main_pass_every_condenser(benchmark::State& state)
{
    iPcMon = 0;
    Every_condenser_plant();
    Start_and_settle();
    for (auto _ : state)
        Refr_main_pass();
    // The condensers at work: fans staged on every fan condenser, pumps spraying, the water-cooled
    // condenser regulating its valve (not in an override), heat reclaim on demand and out of its
    // flush, the exhaust fans running.
    int fans_on = 0, pumps_on = 0, reclaim_on = 0, reclaim_flush = 0, exhaust_on = 0;
    for (int r = 0; r < RACKS; ++r) {
        for (int s = 0; s < REFR_COND_FANS; ++s)
            fans_on += Relay_on(pv::rfcd_fan_outp(r, s)) ? 1 : 0;
        for (int p = 0; p < REFR_EVAP_PUMPS; ++p)
            pumps_on += Relay_on(pv::rfcd_evap_pump_outp(r, p)) ? 1 : 0;
        for (int j = 0; j < REFR_HR_STAGES; ++j) {
            reclaim_on += Relay_on(pv::rfhr_outp(r, j)) ? 1 : 0;
            reclaim_flush += pv::rfhr_algo_status(r, j) == HR_FLUSH ? 1 : 0;
        }
    }
    for (int f = 0; f < 12; ++f)
        exhaust_on += Relay_on(pv::rffn_fan_outp(f)) ? 1 : 0;
    const int wcc = pv::rfcd_algo_status(4);
    state.counters["cond_fans_on"] = fans_on;
    state.counters["evap_pumps_on"] = pumps_on;
    state.counters["wcc_status"] = wcc;
    state.counters["reclaim_on"] = reclaim_on;
    state.counters["reclaim_flush"] = reclaim_flush;
    state.counters["exhaust_fans_on"] = exhaust_on;
    state.counters["index_faults"] = static_cast<double>(pv::index_faults);
    Report(state, Suction_state());
    if (fans_on == 0 || pumps_on == 0 || wcc >= WCC_VALVE_OVERRIDE || reclaim_on == 0 || reclaim_flush != 0 ||
        exhaust_on == 0 || pv::index_faults != 0)
        state.SkipWithError("a condenser is not in its working state");
}
BENCHMARK(BM_refr_main_pass_every_condenser)->Unit(benchmark::kMicrosecond);
}
