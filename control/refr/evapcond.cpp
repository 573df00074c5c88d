/*
 * Runs one rack's evaporative condenser in two halves: a demand half decides what should run, and
 * an output half drives relays, inverter speed and status points. They meet in the per-rack flags
 * and in rfcd_algo_status, which has to be stored before Evap_condenser_outputs because the
 * inverter and pump code read the overrides from it. The flags live from pass to pass and are the
 * memory between cut-in and cut-out. Within the outputs the valves go before the pumps, since the
 * pump code looks at the dump relay.
 */
#include "control/refr/evapcond.h"

#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/refr/cond_io.h"
#include "control/refr/cond_target.h"
#include "control/refr/condenser.h"
#include "control/common/outputs.h"
#include "control/refr/refr_state.h"
#include "control/refr/varspeed.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"
#include "kernel/countdown.h"

uint8_t louver_on[REFR_RACKS];
uint8_t pump_on[REFR_RACKS];
uint8_t fan_on1[REFR_RACKS];
uint8_t fan_on2[REFR_RACKS];
uint8_t lead_pump[REFR_RACKS];
uint8_t freeze_protection[REFR_RACKS];
uint8_t rotated_pumps[REFR_RACKS];
// Set when the lead pump's proof countdown has run out; while it is set, time_to_retry counts
// towards another swap.
uint8_t pump_switched_on_no_proof[REFR_RACKS];
// Latched at the first loss of water flow. It limits swapping to once until the flow input is
// good, cannot be read or is no longer monitored.
uint8_t no_water_flow_alarm[REFR_RACKS];
uint16_t time_to_retry[REFR_RACKS];

namespace {
constexpr int32_t SWAP_DAY_SECONDS = 10;       // the daily pump swap happens in these seconds
constexpr int32_t SWAP_REARM_SECOND = 86350;   // and is re-armed after this second of the day
// Multiplied by the condenser interval to give the passes before a retry: an interval of 6 gives
// 600, so the swap comes on pass 601.
constexpr int32_t RETRY_PASSES_PER_SECOND = 100;
constexpr int32_t TWO_MOTORS = 2;
constexpr int32_t HIGH_SPEED_RELAY = 1;        // stage 2 of rfcd_fan_outp (0-based)

void Globals_reset()
{
    std::memset(louver_on, 0, sizeof louver_on);
    std::memset(pump_on, 0, sizeof pump_on);
    std::memset(fan_on1, 0, sizeof fan_on1);
    std::memset(fan_on2, 0, sizeof fan_on2);
    std::memset(lead_pump, 0, sizeof lead_pump);
    std::memset(freeze_protection, 0, sizeof freeze_protection);
    std::memset(rotated_pumps, 0, sizeof rotated_pumps);
    std::memset(pump_switched_on_no_proof, 0, sizeof pump_switched_on_no_proof);
    std::memset(no_water_flow_alarm, 0, sizeof no_water_flow_alarm);
    std::memset(time_to_retry, 0, sizeof time_to_retry);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/evapcond", Globals_reset};

int32_t Pumps()
{
    const int32_t n = pv::rfcd_evap_num_of_pumps(Rk());
    return n > REFR_EVAP_PUMPS ? REFR_EVAP_PUMPS : n;
}
bool Louver_controlled() { return pv::rfcd_evap_louver_cntl_enabl(Rk()) != 0; }
void Set_pump_status(int32_t p, int32_t s)
{
    Put_changed(pv::rfcd_evap_pump_status(Rk(), p - 1), s, rfcd_evap_pump_status, rack, p);
}
SW_TIMER16* Pump_proof(int32_t p) { return &refr_countdowns.evap_pump[Rk()][p - 1]; }

bool Alarms_may_raise() { return !Rack_alarms_suspended(); }

// The high-pressure override of the evaporative condenser: the pressure is above the limit and
// the rack's countdown has run out; below the limit the countdown stops.
bool High_pressure_holds()
{
    float p = 0.0f;
    // Without a pressure reading the override does not hold, and the countdown is left as it
    // stands rather than stopped.
    if (!Cond_head_pressure(&p))
        return false;
    SW_TIMER16* hp = Rack_countdown(RKT_HI_PRESS);
    if (p > Tenths_of(pv::rfcd_high_pressure_sp(Rk())))
        return Timer16_start_expired(hp, Count_seconds(pv::rfcd_high_press_delay(Rk()))) != 0;
    Timer16_stop(hp);
    return false;
}

bool Dump_schedule_active()
{
    return Schedule_window_active(rfcd_evap_dump_vlv_num_scheds, rfcd_evap_dump_vlv_sched_start,
                                  rfcd_evap_dump_vlv_sched_stop, rfcd_evap_dump_vlv_sched_days, 0) != 0;
}

// The sump level as the fill and the pumps use it: read without the configured test, so a
// missing sensor reads 0.0 and keeps the fill valve open (and the pumps off, never running dry);
// the sensor alarm of an assigned point that gives no reading says why (an unassigned sensor has
// no point to name).
float Sump_level(bool report)
{
    const int32_t sensor = pv::rfcd_anlg_evap_sump_lvl(Rk());
    const float level = sensor >= 1 ? Tenths_of(pvn::anlg_current_value(sensor)) : 0.0f;
    float reading = 0.0f;
    if (report)
        Cond_sensor_reported(sensor, &reading);
    return level;
}

void Inverter_speed(float pct, int32_t type)
{
    Putf_changed(pv::rfcd_inv_pct(Rk()), pct, rfcd_inv_pct, rack);
    if (type == INV_VO)
        Anlg_output(pct, pv::rfcd_inv(Rk()));
}
}   // namespace

void Evap_rack_flags_reset()
{
    if (rack < 1 || rack > REFR_RACKS)
        return;
    lead_pump[Rk()] = 0;
    freeze_protection[Rk()] = 0;
}

void Evap_condenser_step()
{
    const int rk = Rk();
    if (rk < 0 || rk >= REFR_RACKS)
        return;
    if (pv::rfcd_fan_style(rk) == FAN_STYLE_STAGED) {
        Evap_condenser_staged_step();
        return;
    }
    // Paired fans share a stage: 6 fans with rfcd_air_paired_fans at 1 give 6 / (1 + 1) = 3
    // stages.
    const int32_t n = pv::rfcd_num_of_fans(rk) / (pv::rfcd_air_paired_fans(rk) + 1);
    number_of_fan_stages = n > REFR_COND_FANS ? REFR_COND_FANS : n;
    fan_stage = 1;
    dims[DK_FN] = 1;
    dims[DK_PP] = 1;
    Evap_condenser_control();
    Evap_condenser_outputs();
}

// The air-cooled step runs the fans, and louvers and pumps are added here. The overrides follow
// the normal demand so that they win, and phase loss follows high pressure so that it wins over
// both.
void Evap_condenser_staged_step()
{
    const int rk = Rk();
    Aircooled_condenser_step();
    Evap_louver_pump_demand();
    if (High_pressure_holds()) {
        Put_changed(pv::rfcd_algo_status(rk), COND_HIGH_PRESSURE, rfcd_algo_status, rack);
        if (Louver_controlled())
            louver_on[rk] = 1;
        if (Pumps() > 0)
            pump_on[rk] = 1;
    }
    if (Cond_phase_loss()) {
        Put_changed(pv::rfcd_algo_status(rk), COND_PHASE_LOSS, rfcd_algo_status, rack);
        louver_on[rk] = pump_on[rk] = 0;
    }
    Evap_condenser_outputs();
}

// Settles the flags and status for a fan that is not staged. pending_cond_status is overwritten by
// each change of demand and stored once at the end, so the last writer decides what is shown.
void Evap_condenser_control()
{
    const int rk = Rk();
    pending_cond_status = COND_HOLDING;
    Cond_targets_step();
    Evap_louver_pump_demand();
    const bool two_motors = pv::rfcd_evap_fan_motor_cnt(rk) == TWO_MOTORS;
    SW_TIMER16* to_hi = Rack_countdown(RKT_EVAP_SPEED_UP);
    SW_TIMER16* to_lo = Rack_countdown(RKT_EVAP_SPEED_DOWN);
    if (High_pressure_holds()) {
        pending_cond_status = COND_HIGH_PRESSURE;
        if (Louver_controlled())
            louver_on[rk] = 1;
        if (Pumps() > 0)
            pump_on[rk] = 1;
        // High pressure asks for both speeds, but with separate motors only the high-speed one may
        // run, so the low-speed flag is taken back.
        fan_on1[rk] = fan_on2[rk] = 1;
        if (pv::rfcd_fan_style(rk) == FAN_STYLE_TWO_SPEED && two_motors)
            fan_on1[rk] = 0;
    } else if (pv::rfcd_cntl_mthd(rk) == CNTL_NEUTRAL_ZONE) {
        fan_on1[rk] = cond_nz[rk].stages_on != 0 ? 1 : 0;
    } else if (pv::rfcd_cntl_mthd(rk) == CNTL_CUT_IN_OUT) {
        const float v = cond_control_value;
        if (pv::rfcd_fan_style(rk) == FAN_STYLE_TWO_SPEED) {
            // Keeps the status from before the fan decisions, which may come from louvers or
            // pumps. A speed change that must wait puts it back, as no fan has been added or
            // removed yet.
            const int32_t s = pending_cond_status;
            // Cut-in is strict and cut-out inclusive: with cut-in 80 and cut-out 70, the flag
            // rises at 80.1, is kept at 75 and falls at 70.0.
            if (v > cond_stage_cut_in[0]) {
                // With two motors, high speed excludes low speed. Without this test the low flag
                // would be raised here and cleared further down on each pass, and the status would
                // keep showing adding.
                if (!fan_on1[rk] && !(two_motors && fan_on2[rk])) {
                    pending_cond_status = COND_ADDING;
                    fan_on1[rk] = 1;
                }
            } else if (v <= cond_stage_cut_out[0] && fan_on1[rk]) {
                pending_cond_status = COND_REMOVING;
                fan_on1[rk] = 0;
            }
            if (v > cond_stage_cut_in[1]) {
                if (!fan_on2[rk]) {
                    pending_cond_status = COND_ADDING;
                    fan_on2[rk] = 1;
                }
            } else if (v <= cond_stage_cut_out[1] && fan_on2[rk]) {
                pending_cond_status = COND_REMOVING;
                fan_on2[rk] = 0;
            }
            const bool high_relay = Relay_on(pv::rfcd_fan_outp(rk, HIGH_SPEED_RELAY));
            const int32_t hi_delay = pv::rfcd_evap_fan_to_hi_delay(rk);
            // Speeding up waits with both fans off. The wait clears fan_on2 on each pass, so high
            // speed must be asked for again by a value above its cut-in; the open high-speed relay
            // shows that the change is still to be made.
            if (hi_delay != 0 && !high_relay && fan_on2[rk]) {
                if (Timer16_start_expired(to_hi, Count_seconds(hi_delay))) {
                    Timer16_stop(to_hi);
                } else {
                    pending_cond_status = s;
                    fan_on1[rk] = fan_on2[rk] = 0;
                }
            }
            const int32_t lo_delay = pv::rfcd_evap_fan_to_lo_delay(rk);
            if (lo_delay != 0) {
                // Slowing down begins while the high-speed relay is still closed: both flags drop,
                // and on later passes the running countdown alone holds low speed back.
                if (high_relay && !fan_on2[rk]) {
                    if (Timer16_start_expired(to_lo, Count_seconds(lo_delay))) {
                        Timer16_stop(to_lo);
                    } else {
                        pending_cond_status = s;
                        fan_on1[rk] = fan_on2[rk] = 0;
                    }
                } else if (!high_relay && Timer16_running(to_lo)) {
                    pending_cond_status = s;
                    fan_on1[rk] = 0;
                }
                // A countdown at 0 has run out. Low speed is switched on without a new cut-in,
                // because the value may lie between cut-out and cut-in, where nothing else would
                // raise the flag.
                if (!high_relay && *to_lo == 0) {
                    Timer16_stop(to_lo);
                    fan_on1[rk] = 1;
                }
            }
            if (two_motors && fan_on2[rk])
                fan_on1[rk] = 0;
            // Below the low-speed cut-out a waiting speed change is dropped; a slow-down countdown
            // left running would end by starting the low-speed fan.
            if (v < cond_stage_cut_out[0]) {
                Timer16_stop(to_hi);
                Timer16_stop(to_lo);
            }
        } else {
            if (v > cond_stage_cut_in[0] && !fan_on1[rk]) {
                pending_cond_status = COND_ADDING;
                fan_on1[rk] = 1;
            } else if (v <= cond_stage_cut_out[0] && fan_on1[rk]) {
                pending_cond_status = COND_REMOVING;
                fan_on1[rk] = 0;
            }
        }
    }
    // Phase loss is tested last so that it clears whatever high pressure or the normal demand has
    // set.
    if (Cond_phase_loss()) {
        pending_cond_status = COND_PHASE_LOSS;
        louver_on[rk] = pump_on[rk] = fan_on1[rk] = fan_on2[rk] = 0;
    }
    // Holding becomes idle only if nothing is wanted and no speed change is waiting, since during
    // a delay both fan flags can be 0 although a fan is due to start.
    if (pending_cond_status == COND_HOLDING && !fan_on1[rk] && !fan_on2[rk] && !pump_on[rk] &&
        !louver_on[rk] && !Timer16_running(to_hi) && !Timer16_running(to_lo))
        pending_cond_status = COND_IDLE;
    Put_changed(pv::rfcd_algo_status(rk), pending_cond_status, rfcd_algo_status, rack);
}

void Evap_louver_pump_demand()
{
    const int rk = Rk();
    const int32_t type = pv::rfcd_cntl_sensor_type(rk);
    float x = 0.0f;
    float louver_ci, louver_co, pump_ci, pump_co;
    // A pressure sensor type is compared with the pressure setpoints, reading an unassigned point
    // as 0.0. Other types compare the control value of the pass with the separate drop-leg
    // setpoints.
    if (type == COND_SENSOR_DLEG_PSI || type == COND_SENSOR_DISCH_PSI) {
        const int32_t p = type == COND_SENSOR_DLEG_PSI ? pv::rfcd_dleg_psi(rk) : pv::rfcd_dsch_psi(rk);
        x = p >= 1 ? Tenths_of(pvn::anlg_current_value(p)) : 0.0f;
        louver_ci = Tenths_of(pv::rfcd_evap_louver_ci_sp(rk));
        louver_co = Tenths_of(pv::rfcd_evap_louver_co_sp(rk));
        pump_ci = Tenths_of(pv::rfcd_evap_pump_ci_sp(rk));
        pump_co = Tenths_of(pv::rfcd_evap_pump_co_sp(rk));
    } else {
        x = cond_control_value;
        louver_ci = Tenths_of(pv::rfcd_evap_dleg_louver_ci_sp(rk));
        louver_co = Tenths_of(pv::rfcd_evap_dleg_louver_co_sp(rk));
        pump_ci = Tenths_of(pv::rfcd_evap_dleg_pump_ci_sp(rk));
        pump_co = Tenths_of(pv::rfcd_evap_dleg_pump_co_sp(rk));
    }
    const int32_t sec = pv::syst_current_day_sec();
    if (pv::rfcd_evap_daily_rotation_enabl(rk) != 0) {
        // The swap needs a pass in seconds 0 to 9. The flag then blocks further swaps until it is
        // cleared after second 86350, near the end of the 86400-second day.
        if (rotated_pumps[rk] == 0 && sec < SWAP_DAY_SECONDS) {
            rotated_pumps[rk] = 1;
            Evap_switch_lead_pump();
        } else if (rotated_pumps[rk] == 1 && sec > SWAP_REARM_SECOND) {
            rotated_pumps[rk] = 0;
        }
    }
    // After the wait the lead is swapped once more; with two pumps and no other swap in between,
    // the failed pump is tried again. The count runs whether or not a pump is wanted.
    if (pump_switched_on_no_proof[rk]) {
        ++time_to_retry[rk];
        if (time_to_retry[rk] > RETRY_PASSES_PER_SECOND * pv::syst_cond_algo_interval()) {
            time_to_retry[rk] = 0;
            Evap_switch_lead_pump();
            pump_switched_on_no_proof[rk] = 0;
        }
    }
    if (Louver_controlled()) {
        if (x > louver_ci && !louver_on[rk]) {
            pending_cond_status = COND_ADDING;
            louver_on[rk] = 1;
        } else if (x < louver_co && louver_on[rk]) {
            pending_cond_status = COND_REMOVING;
            louver_on[rk] = 0;
        }
    }
    if (Pumps() > 0) {
        // Between the setpoints the demand is kept: with cut-in 200 and cut-out 180, it rises at
        // 200.1, stays at 190 and falls at 179.9.
        if (x > pump_ci && !pump_on[rk]) {
            pending_cond_status = COND_ADDING;
            pump_on[rk] = 1;
        } else if (x < pump_co && pump_on[rk]) {
            pending_cond_status = COND_REMOVING;
            pump_on[rk] = 0;
        }
    }
    // Freeze protection on the outside temperature.  A missing sensor (unassigned, without an
    // address or with a value error) is no reading of frost: the state is left as it is (a
    // missing sensor used to read 0.0 and so stop the spray pumps and dump the sump in summer),
    // and an assigned one raises its sensor alarm.
    if (pv::rfcd_evap_freeze_protect(rk) != 0) {
        const int32_t p = Outside_temp_point();
        float t = 0.0f;
        if (Cond_sensor_reported(p, &t)) {
            // Cut-out is tested before cut-in, so with overlapping setpoints the protection stays
            // on. With cut-in 35 and cut-out 40 it starts below 35, ends above 40 and is kept in
            // between.
            if (freeze_protection[rk] && Tenths_of(pv::rfcd_evap_frzprot_co_sp(rk)) < t)
                freeze_protection[rk] = 0;
            if (Tenths_of(pv::rfcd_evap_frzprot_ci_sp(rk)) > t)
                freeze_protection[rk] = 1;
        }
    }
}

// Stops the present lead pump and changes the index; Evap_pump_control starts the other one. That
// is later in the same pass when the demand step swaps, and in the next pass when the pump control
// itself does. With a single pump nothing happens, not even the stop.
void Evap_switch_lead_pump()
{
    const int rk = Rk();
    if (Pumps() < 2)
        return;
    const int32_t p = lead_pump[rk] + 1;
    Digi_output(0, pv::rfcd_evap_pump_outp(rk, p - 1));
    Set_pump_status(p, PUMP_OFF);
    Timer16_stop(Pump_proof(p));
    lead_pump[rk] = lead_pump[rk] ? 0 : 1;
}

void Evap_condenser_outputs()
{
    const int rk = Rk();
    const bool fill_enabled = pv::rfcd_evap_fill_vlv_enabl(rk) != 0;
    const int32_t fill = pv::rfcd_evap_fill_vlv(rk);
    if (pv::rfcd_evap_dump_vlv_enabl(rk) != 0 &&
        ((freeze_protection[rk] && pv::rfcd_evap_dump_frzprot_enabl(rk) != 0) ||
         (pv::rfcd_evap_dump_vlv_sched_enabl(rk) != 0 && Dump_schedule_active()))) {
        // Filling is shut while the sump is dumped, so that fresh water does not run straight out
        // again.
        Digi_output(1, pv::rfcd_evap_dump_vlv(rk));
        if (fill_enabled)
            Digi_output(0, fill);
    } else {
        if (pv::rfcd_evap_dump_vlv_enabl(rk) != 0)
            Digi_output(0, pv::rfcd_evap_dump_vlv(rk));
        if (fill_enabled) {
            const float level = Sump_level(true);
            // The fill relay is its own memory. With top-off at 40 and full at 80 it opens below
            // 40, keeps its state at 60 and closes at 80.
            const bool open = Tenths_of(pv::rfcd_evap_sump_lvl_topoff_sp(rk)) > level ||
                              (Relay_on(fill) && Tenths_of(pv::rfcd_evap_sump_lvl_full_sp(rk)) > level);
            Digi_output(open ? 1 : 0, fill);
        }
    }
    // Maximum speed is set before the fan outputs run, which for a fan that is not staged may
    // still replace it, for example with 0.0 in an inverter bypass.
    if (pv::rfcd_algo_status(rk) == COND_HIGH_PRESSURE) {
        const int32_t type = pv::rfcd_inv_cntl_type(rk);
        if (type == INV_VO || type == INV_RXT) {
            Inverter_speed(Tenths_of(pv::rfcd_max_speed(rk)), type);
            Digi_output(1, pv::rfcd_inv_run(rk));
        }
    }
    // Staged fans belong to the air-cooled step; running this for them would write their relays
    // again from fan_on1 and fan_on2.
    if (pv::rfcd_fan_style(rk) != FAN_STYLE_STAGED)
        Evap_fan_outputs();
    Evap_pump_control();
    Evap_louver_output();
}

void Evap_fan_outputs()
{
    const int rk = Rk();
    const int32_t type = pv::rfcd_inv_cntl_type(rk);
    if (type == INV_VO || type == INV_RXT) {
        const int32_t relay = pv::rfcd_fan_outp(rk, 0);
        if (Digi_override(relay) == OVR_AUTO)
            Digi_output(fan_on1[rk], relay);
        const int32_t s = pv::rfcd_inv_status(rk);
        if (!fan_on1[rk]) {
            Digi_output(0, pv::rfcd_inv_run(rk));
            // Statuses from resetting to pressure bypass are kept, so that switching the fan off
            // does not wipe out a reset or bypass in progress.
            if (s < INV_STATUS_RESETTING || s > INV_STATUS_BYPASS_PRESSURE)
                Put_changed(pv::rfcd_inv_status(rk), INV_STATUS_OFF, rfcd_inv_status, rack);
            Inverter_speed(0.0f, type);
            Put_changed(pv::rfcd_fan_status(rk, 0), FAN_OFF, rfcd_fan_status, rack, 1);
        } else {
            Digi_output(1, pv::rfcd_inv_run(rk));
            if (s >= INV_STATUS_BYPASS_FAULT && s <= INV_STATUS_BYPASS_PRESSURE)
                Inverter_speed(0.0f, type);
            else if (s != INV_STATUS_RESETTING)
                Put_changed(pv::rfcd_inv_status(rk), INV_STATUS_OK, rfcd_inv_status, rack);
            Put_changed(pv::rfcd_fan_status(rk, 0), FAN_ON, rfcd_fan_status, rack, 1);
        }
        return;
    }
    int32_t n = pv::rfcd_num_of_fans(rk);
    n = n > REFR_COND_FANS ? REFR_COND_FANS : n;
    for (int f = 1; f <= n; ++f) {
        const int32_t relay = pv::rfcd_fan_outp(rk, f - 1);
        const int32_t prev = pv::rfcd_fan_status(rk, f - 1);
        int32_t status = prev;
        if (Digi_override(relay) != OVR_AUTO) {
            status = Relay_on(relay) ? FAN_MANUAL_ON : FAN_MANUAL_OFF;
        } else {
            const int32_t want = f == 1 ? fan_on1[rk] : fan_on2[rk];
            Digi_output(want, relay);
            int32_t proof = 0;
            const bool have = Input_read(pv::rfcd_fan_inp(rk, f - 1), &proof);
            if (want) {
                // Proof is judged from the second pass with demand, as the first only shows
                // verifying. A fan without response goes back to verifying on the next pass and is
                // judged again on the one after.
                if (prev == FAN_ON || prev == FAN_TURNING_ON_VFY) {
                    if (!have) {
                        status = FAN_ON;
                    } else if (proof) {
                        status = FAN_ON;
                        Alarm_check_int(ALARM_DEF_FAN_FAIL, rack, f, 0, 1);
                    } else {
                        status = FAN_ON_NO_RESPONSE;
                        if (Alarms_may_raise())
                            Alarm_check_int(ALARM_DEF_FAN_FAIL, rack, f, 0, 0);
                    }
                } else {
                    status = FAN_TURNING_ON_VFY;
                }
            } else if (prev != FAN_OFF && prev != FAN_TURNING_OFF_VFY) {
                status = FAN_TURNING_OFF_VFY;
            } else {
                status = proof ? FAN_OFF_NO_RESPONSE : FAN_OFF;
            }
        }
        Put_changed(pv::rfcd_fan_status(rk, f - 1), status, rfcd_fan_status, rack, f);
    }
}

void Evap_pumps_off(int32_t value, int32_t status)
{
    const int rk = Rk();
    for (int p = 1; p <= Pumps(); ++p) {
        Digi_output(value, pv::rfcd_evap_pump_outp(rk, p - 1));
        Set_pump_status(p, status);
    }
}

// Handles the lead pump through early returns that set the priority: manual override, phase loss,
// high pressure, frost or dumping, low sump, then demand. Moving a block changes which reason wins
// and which status is shown.
void Evap_pump_control()
{
    const int rk = Rk();
    if (Pumps() == 0)
        return;
    int32_t p = lead_pump[rk] + 1;
    // If the count falls to one while pump 2 leads, 1 + 1 = 2 is beyond it and pump 1 is used;
    // lead_pump itself stays.
    if (p > Pumps())
        p = 1;
    dims[DK_PP] = static_cast<uint16_t>(p);
    const int32_t relay = pv::rfcd_evap_pump_outp(rk, p - 1);
    const int32_t prev = pv::rfcd_evap_pump_status(rk, p - 1);
    if (Digi_override(relay) != OVR_AUTO) {
        Set_pump_status(p, Relay_on(relay) ? PUMP_MANUAL_ON : PUMP_MANUAL_OFF);
        return;
    }
    const int32_t algo = pv::rfcd_algo_status(rk);
    if (algo == COND_PHASE_LOSS) {
        Digi_output(0, relay);
        Set_pump_status(p, PUMP_OFF);
        Timer16_stop(Pump_proof(p));
        return;
    }
    if (algo == COND_HIGH_PRESSURE) {
        // A pump stopped for a low sump stays off even at high pressure. The level is not read
        // again in this branch, so the stop lasts as long as the override.
        if (prev == PUMP_OFF_SUMP_LEVEL) {
            Evap_pumps_off(0, PUMP_OFF_SUMP_LEVEL);
        } else if (pv::rfcd_evap_ovr_frzprot_hi_enabl(rk) != 0 && freeze_protection[rk]) {
            // A non-zero rfcd_evap_ovr_frzprot_hi_enabl lets frost protection win over high
            // pressure. At zero the pump is forced on, whatever the frost flag, the dump valve or
            // the demand says.
            Digi_output(0, relay);
            Set_pump_status(p, PUMP_OFF_FREEZE);
            Timer16_stop(Pump_proof(p));
        } else {
            Digi_output(1, relay);
            Set_pump_status(p, PUMP_FORCED_ON_HIGH_PRESS);
        }
        return;
    }
    // The relay itself is read, so a dump valve opened by hand also stops the pump. If frost and
    // dumping coincide, the status names frost.
    const bool dumping = pv::rfcd_evap_dump_vlv_enabl(rk) != 0 && Relay_on(pv::rfcd_evap_dump_vlv(rk));
    if (freeze_protection[rk] || dumping) {
        Set_pump_status(p, freeze_protection[rk] ? PUMP_OFF_FREEZE : PUMP_OFF_DUMPING);
        Digi_output(0, relay);
        return;
    }
    if (pv::rfcd_evap_fill_vlv_enabl(rk) != 0) {
        if (Tenths_of(pv::rfcd_evap_sump_lvl_empty_sp(rk)) > Sump_level(false)) {
            Digi_output(0, relay);
            Set_pump_status(p, PUMP_OFF_SUMP_LEVEL);
            return;
        }
    }
    Digi_output(pump_on[rk], relay);
    if (!pump_on[rk]) {
        Timer16_stop(Pump_proof(p));
        int32_t proof = 0;
        Input_read(pv::rfcd_evap_pump_inp(rk, p - 1), &proof);
        // No response is accepted as a previous state, so a proof that stays on is shown steadily
        // instead of falling back to verifying.
        if (prev == PUMP_OFF || prev == PUMP_TURNING_OFF_VFY || prev == PUMP_OFF_NO_RESPONSE)
            Set_pump_status(p, proof ? PUMP_OFF_NO_RESPONSE : PUMP_OFF);
        else
            Set_pump_status(p, PUMP_TURNING_OFF_VFY);
        return;
    }
    if (prev != PUMP_ON && prev != PUMP_TURNING_ON_VFY) {
        Set_pump_status(p, PUMP_TURNING_ON_VFY);
        return;
    }
    int32_t proof = 0;
    if (Input_read(pv::rfcd_evap_pump_inp(rk, p - 1), &proof)) {
        if (proof) {
            Set_pump_status(p, PUMP_ON);
            pump_switched_on_no_proof[rk] = 0;
            Alarm_check_int(ALARM_DEF_WATER_PUMP_FAIL, rack, p, 0, 1);
        } else if (Timer16_start_expired(Pump_proof(p), PUMP_PROOF_SECONDS)) {
            // Without proof for PUMP_PROOF_SECONDS (300) the lead is swapped and the retry count
            // starts, even if suspended alarms keep the failure from being reported.
            if (Alarms_may_raise())
                Alarm_check_int(ALARM_DEF_WATER_PUMP_FAIL, rack, p, 0, 0);
            Evap_switch_lead_pump();
            // The failed pump keeps showing its failure, not the plain "Off" of the swap.
            Set_pump_status(p, PUMP_ON_NO_RESPONSE);
            pump_switched_on_no_proof[rk] = 1;
            time_to_retry[rk] = 0;
            return;
        } else {
            return;
        }
    } else {
        Set_pump_status(p, PUMP_ON);
        Alarm_check_int(ALARM_DEF_WATER_PUMP_FAIL, rack, p, 0, 1);
    }
    // Reached only when the pump counts as on. Flow that is not monitored or cannot be read is
    // treated as present, which also gives the alarm a good result.
    int32_t flow = 1;
    if (pv::rfcd_evap_water_flow_mntr(rk) != 0 && Input_read(pv::rfcd_digi_evap_flow(rk), &flow) && !flow) {
        Set_pump_status(p, PUMP_ON_NO_FLOW);
        if (Alarms_may_raise())
            Alarm_check_int(ALARM_DEF_NO_WATER_FLOW, rack, 0, 0, 0);
        // One swap per loss of flow; without the latch the lead would change again each time the
        // next pump was found without flow.
        if (!no_water_flow_alarm[rk]) {
            no_water_flow_alarm[rk] = 1;
            Evap_switch_lead_pump();
        }
    } else {
        Alarm_check_int(ALARM_DEF_NO_WATER_FLOW, rack, 0, 0, 1);
        no_water_flow_alarm[rk] = 0;
    }
}

// An override leaves louver_on alone and shows the real relay state as manual, so the kept demand
// applies again once the override ends.
void Evap_louver_output()
{
    const int rk = Rk();
    if (!Louver_controlled())
        return;
    const int32_t relay = pv::rfcd_evap_louver(rk);
    int32_t status;
    if (Digi_override(relay) != OVR_AUTO) {
        status = Relay_on(relay) ? LOUVER_MANUAL_OPEN : LOUVER_MANUAL_CLOSED;
    } else {
        Digi_output(louver_on[rk], relay);
        status = louver_on[rk] ? LOUVER_OPEN : LOUVER_CLOSED;
    }
    Put_changed(pv::rfcd_evap_louver_status(rk), status, rfcd_evap_louver_status, rack);
}
