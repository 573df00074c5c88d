/*
 * Controls a rack's water-cooled condenser in a fixed order: tower fan, tower spray, water pumps,
 * then mixing valve. The pumps belong to one supply rack; other racks only ask whether a pump can
 * run, while the supply rack's own pass drives relays, flow wait and switchover. That answer
 * decides whether the valve loop runs or is reset. The steps also talk through rfcd_algo_status:
 * the pump step writes it, the valve loop compares it with its high-limit code, and the end of the
 * pass settles it. Rack numbers count from 1, the state arrays from 0.
 */
#include "control/refr/watercond.h"

#include <cmath>
#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/refr/cond_inverter.h"
#include "control/refr/cond_io.h"
#include "control/common/outputs.h"
#include "control/refr/refr_state.h"
#include "control/refr/varspeed.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"

PID_CTL wcc_valve_pid[REFR_RACKS];
PID_CTL wcc_tower_fan_pid[REFR_RACKS];
WCC_PUMP_REC wcc_pump[REFR_RACKS][WCC_PUMPS];
// Passes left before the flow input is judged. Loaded when a pump relay changes or the pumps are
// stopped, and counted down only in the supply rack's own pass.
uint8_t flowWaitTmr[REFR_RACKS];
// Number of the lead pump, 1 or 2. In the switched-over and locked states the other pump runs,
// while this value keeps naming the lead.
uint8_t wcc_active_pump[REFR_RACKS];
// Pump number recorded at lockout, 0 for none; kept so that its alarm can be cleared later for the
// same pump.
uint8_t wcc_failed_pump[REFR_RACKS];
// Latch of the high-limit override: set at the limit, cleared only below the deadband, unchanged
// in between.
uint8_t wcc_override_active[REFR_RACKS];

namespace {
// Verification of the tower fan and spray relays: last command and counter, per rack.
struct WCC_VERIFY {
    uint8_t last_command;
    // Passes left in which the proof may still disagree with the command without an alarm.
    uint8_t verify;
};
WCC_VERIFY tower_fan_verify[REFR_RACKS];
WCC_VERIFY tower_spray_verify[REFR_RACKS];
uint8_t tower_fan_last_state[REFR_RACKS];   // a network drive's fan between its cut values

constexpr float VALVE_MIN = 0.0f, VALVE_MAX = 100.0f;
// A loop error within plus or minus this band is shown as maintaining rather than increasing or
// decreasing.
constexpr float ERROR_BAND = 0.2f;
constexpr int32_t SECONDS_PER_HOUR = 3600;
constexpr int32_t VALVE_ELEMENT = 0, TOWER_ELEMENT = 1;
constexpr int32_t CTRL_BY_TEMPERATURE = 1;
constexpr int32_t TOWER_RELAY = 0, TOWER_VO = 1, TOWER_RXT = 2;

void Globals_reset()
{
    std::memset(wcc_valve_pid, 0, sizeof wcc_valve_pid);
    std::memset(wcc_tower_fan_pid, 0, sizeof wcc_tower_fan_pid);
    std::memset(wcc_pump, 0, sizeof wcc_pump);
    std::memset(flowWaitTmr, 0, sizeof flowWaitTmr);
    // The lead must start at 1, not 0: with 0 and both pumps present, the normal switch state
    // would select no pump at all.
    for (uint8_t& p : wcc_active_pump)
        p = 1;
    std::memset(wcc_failed_pump, 0, sizeof wcc_failed_pump);
    std::memset(wcc_override_active, 0, sizeof wcc_override_active);
    std::memset(tower_fan_verify, 0, sizeof tower_fan_verify);
    std::memset(tower_spray_verify, 0, sizeof tower_spray_verify);
    std::memset(tower_fan_last_state, 0, sizeof tower_fan_last_state);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/watercond", Globals_reset};

// Rack numbers are 1-based, so 0 is refused before it becomes index -1.
bool Rack_ok(int32_t r) { return r >= 1 && r <= REFR_RACKS; }

// A relay with an address.
bool Relay_present(int32_t p) { return Relay_configured(p); }

void Set_status(int32_t r, int32_t s) { Put_changed(pvn::rfcd_algo_status(r), s, rfcd_algo_status, r); }

// Verification of a relay command against its proof: the Wcc_pump_output rule (statuses 0-5).
int32_t Verify(WCC_VERIFY* v, int32_t command, int32_t proof_point, ALARM_DEF_NUM alarm_def, int32_t r)
{
    // The change is found against the remembered command, so the relay may already have been
    // written when this runs.
    const bool changed = v->last_command != command;
    v->last_command = static_cast<uint8_t>(command);
    int32_t proof = 0;
    // Without a readable proof the command itself is reported, and a countdown in progress is
    // dropped.
    if (!Input_read(proof_point, &proof)) {
        v->verify = 0;
        return command ? WCC_ON : WCC_OFF;
    }
    if (changed) {
        v->verify = WCC_VERIFY_PASSES;
        return command ? WCC_ON_VERIFYING : WCC_OFF_VERIFYING;
    }
    if (v->verify != 0) {
        // An agreeing proof ends the countdown early; the alarm check is first called on the
        // following pass.
        if ((proof != 0) == (command != 0)) {
            v->verify = 0;
            return command ? WCC_ON : WCC_OFF;
        }
        // With 20 passes loaded at the change, the next 20 disagreeing passes still report
        // verifying; the 21st finds the counter at 0 and calls the alarm check with 0.
        --v->verify;
        return command ? WCC_ON_VERIFYING : WCC_OFF_VERIFYING;
    }
    if ((proof != 0) == (command != 0)) {
        Alarm_check_int(alarm_def, r, 0, 0, 1);
        return command ? WCC_ON : WCC_OFF;
    }
    Alarm_check_int(alarm_def, r, 0, 0, 0);
    return command ? WCC_ON_NO_RESPONSE : WCC_OFF_NO_RESPONSE;
}

void Inv_speed(int32_t r, float pct)
{
    // The percentage is stored for every control type, but an analog output is driven only for
    // INV_VO.
    Putf_changed(pvn::rfcd_inv_pct(r), pct, rfcd_inv_pct, r);
    if (pvn::rfcd_inv_cntl_type(r) == INV_VO)
        Anlg_output(pct, pvn::rfcd_inv(r));
}

// Switches the fan between cut-in and cut-out temperatures, then runs either a speed loop or a
// plain verified relay. A failed sensor or relay read ends the step early, leaving the outputs and
// status as they were.
void Wcc_tower_fan_step(int32_t r)
{
    const int rk = r - 1;
    if (pv::rfcd_wcc_ctrl_cooling_tower(rk) == 0)
        return;
    float t = 0.0f;
    if (!Sensor_read(pv::rfcd_wcc_tower_sump_temp(rk), &t))
        return;
    const int32_t control = pv::rfcd_wcc_tower_fan_control(rk);
    int32_t state = 0;
    // The present state is the starting point of the hysteresis. Relay and analog types read it
    // back from their output point; the remaining type uses the state remembered from its last
    // pass.
    if (control == TOWER_RELAY) {
        if (!Digi_read(BDPT_KIND_RO, pv::rfcd_wcc_tower_fan(rk), &state))
            return;
    } else if (control == TOWER_VO) {
        if (!Digi_read(BDPT_KIND_RO, pv::rfcd_inv_run(rk), &state))
            return;
    } else {
        state = tower_fan_last_state[rk];
    }
    // Between the two setpoints the state is kept: with cut-in 80.0 and cut-out 75.0, a sump at 81
    // starts the fan, 77 leaves it as it is and 74 stops it.
    if (t > Tenths_of(pv::rfcd_wcc_tower_fan_ci_sp(rk)))
        state = 1;
    else if (t < Tenths_of(pv::rfcd_wcc_tower_fan_co_sp(rk)))
        state = 0;
    tower_fan_last_state[rk] = static_cast<uint8_t>(state ? 1 : 0);
    int32_t status = WCC_OFF;
    if (control == TOWER_VO || control == TOWER_RXT) {
        Digi_output(state, pv::rfcd_inv_run(rk));
        // Stands between the run command and the reading of the inverter status below, so a status
        // changed here already counts in this pass.
        Cond_inverter_supervise();
        PID_CTL& pid = wcc_tower_fan_pid[rk];
        if (state) {
            pid.input = t;
            // The cut-in setpoint is also the target of the speed loop; the cut-out setpoint only
            // stops the fan.
            pid.target = Tenths_of(pv::rfcd_wcc_tower_fan_ci_sp(rk));
            pid.kp = Tenths_of(pv::rfcd_wcc_p_gain(rk, TOWER_ELEMENT));
            pid.ti = static_cast<float>(pv::rfcd_wcc_i_period(rk, TOWER_ELEMENT));
            pid.kd = Tenths_of(pv::rfcd_wcc_d_gain(rk, TOWER_ELEMENT));
            pid.d_decay = Tenths_of(pv::rfcd_wcc_d_persist_adj(rk, TOWER_ELEMENT));
            pid.out_min = Tenths_of(pv::rfcd_min_speed(rk));
            pid.out_max = Tenths_of(pv::rfcd_max_speed(rk));
            Pid_ctl_step(&pid, 0);
        } else {
            // A stopped fan must leave no old speed behind, because the output is sent to the
            // drive below even when the state is off.
            pid.output = 0.0f;
            pid.d_hold = 0.0f;
        }
        // Stamped in both branches, so the time stays current while the fan is off.
        pid.last_step_time = static_cast<uint32_t>(pv::syst_current_on_sec());
        const int32_t s = pv::rfcd_inv_status(rk);
        // During a reset the speed is left alone while the fan is wanted, and set to 0 only when
        // it is not. The status itself is not overwritten.
        if (s == INV_STATUS_RESETTING) {
            if (!state)
                Inv_speed(r, 0.0f);
        } else if (s >= INV_STATUS_BYPASS_FAULT && s <= INV_STATUS_BYPASS_PRESSURE) {
            // In the bypass statuses the speed is held at 0 whatever the loop computed, and the
            // status is kept rather than replaced by OK or OFF.
            Inv_speed(r, 0.0f);
        } else {
            Put_changed(pv::rfcd_inv_status(rk), state ? INV_STATUS_OK : INV_STATUS_OFF, rfcd_inv_status, r);
            Inv_speed(r, pid.output);
        }
        status = state ? WCC_ON : WCC_OFF;
    } else {
        const int32_t relay = pv::rfcd_wcc_tower_fan(rk);
        if (Digi_override(relay) == OVR_MANUAL) {
            status = state ? WCC_MANUAL_ON : WCC_MANUAL_OFF;
        } else {
            Digi_output_direct(state, relay);
            status = Verify(&tower_fan_verify[rk], state, pv::rfcd_wcc_tower_fan_proof(rk),
                            ALARM_DEF_WCC_CT_FAN_FAIL, r);
        }
    }
    Put_changed(pv::rfcd_wcc_tower_fan_status(rk), status, rfcd_wcc_tower_fan_status, r);
}

// Works like the relay form of the fan but follows the outside air temperature. Both the sensor
// and the relay must be readable, otherwise neither relay nor status is touched.
void Wcc_tower_spray_step(int32_t r)
{
    const int rk = r - 1;
    if (pv::rfcd_wcc_ctrl_tower_spray(rk) == 0)
        return;
    float t = 0.0f;
    int32_t state = 0;
    const int32_t relay = pv::rfcd_wcc_tower_spray(rk);
    if (!Sensor_read(pv::glob_outside_air_temp(), &t) || !Digi_read(BDPT_KIND_RO, relay, &state))
        return;
    int32_t status;
    // Tested before the setpoints, so the manual status shows the state read from the relay and
    // not what the temperature would ask for.
    if (Digi_override(relay) == OVR_MANUAL) {
        status = state ? WCC_MANUAL_ON : WCC_MANUAL_OFF;
    } else {
        if (t > Tenths_of(pv::rfcd_wcc_tower_spray_ci_sp(rk)))
            state = 1;
        else if (t < Tenths_of(pv::rfcd_wcc_tower_spray_co_sp(rk)))
            state = 0;
        Digi_output_direct(state, relay);
        status = Verify(&tower_spray_verify[rk], state, pv::rfcd_wcc_tower_spray_proof(rk),
                        ALARM_DEF_WCC_CT_SPRAY_FAIL, r);
    }
    Put_changed(pv::rfcd_wcc_tower_spray_status(rk), status, rfcd_wcc_tower_spray_status, r);
}

// Drives pump k of supply rack s to command c and derives its status. Both numbers are 1-based.
// The switch state is read back from the database, so the caller must store a new one before
// calling.
void Wcc_pump_output(int32_t s, int32_t k, int32_t c, bool manual)
{
    const int sk = s - 1;
    WCC_PUMP_REC& rec = wcc_pump[sk][k - 1];
    const int32_t relay = pv::rfcd_wcc_pump_ctrl(sk, k - 1);
    int32_t status;
    rec.command = static_cast<uint8_t>(c);
    if (manual) {
        Digi_output_direct(c, relay);
        status = c ? WCC_MANUAL_ON : WCC_MANUAL_OFF;
    } else {
        // Must be taken before the relay is written, as afterwards the values would no longer
        // differ. The caller uses the flag to restart the flow wait.
        const bool changed = Digi_value(relay) != c;
        rec.changed = changed ? 1 : 0;
        Digi_output_direct(c, relay);
        int32_t proof = 0;
        if (!Input_read(pv::rfcd_wcc_pump_ctrl_proof(sk, k - 1), &proof)) {
            status = c ? WCC_ON : WCC_OFF;
            rec.verify = 0;
        } else {
            rec.proof = static_cast<uint8_t>(proof ? 1 : 0);
            // A fresh command gets the full number of passes for its proof to follow, even if an
            // earlier countdown was still running.
            if (changed) {
                rec.verify = WCC_VERIFY_PASSES;
                status = c ? WCC_ON_VERIFYING : WCC_OFF_VERIFYING;
            } else if (rec.verify != 0) {
                if ((proof != 0) == (c != 0)) {
                    status = c ? WCC_ON : WCC_OFF;
                    rec.verify = 0;
                } else {
                    --rec.verify;
                    status = c ? WCC_ON_VERIFYING : WCC_OFF_VERIFYING;
                }
            } else if ((proof != 0) == (c != 0)) {
                status = c ? WCC_ON : WCC_OFF;
                Alarm_check_int(ALARM_DEF_WATER_PUMP_FAIL, s, k, 0, 1);
            } else {
                status = c ? WCC_ON_NO_RESPONSE : WCC_OFF_NO_RESPONSE;
                Alarm_check_int(ALARM_DEF_WATER_PUMP_FAIL, s, k, 0, 0);
            }
        }
        // Locked and both-failed hide the verification result in the status, but the proof was
        // still checked above, so the alarm follows it all the same.
        const int32_t sw = pv::rfcd_wcc_pump_switch_state(sk);
        if (sw == WCC_SWITCH_LOCKED || sw == WCC_SWITCH_BOTH_FAILED)
            status = c ? WCC_LOCKED_ON : WCC_LOCKED_OFF;
    }
    rec.status = static_cast<uint8_t>(status);
    Put_changed(pv::rfcd_wcc_pump_status(sk, k - 1), status, rfcd_wcc_pump_status, s, k);
}

void Set_switch_state(int32_t s, int32_t v)
{
    Put_changed(pvn::rfcd_wcc_pump_switch_state(s), v, rfcd_wcc_pump_switch_state, s);
}

void Wcc_valve_output_update(int32_t r)
{
    const int32_t v = pvn::rfcd_wcc_temp_valve(r);
    if (v < 1)
        return;
    if (Anlg_override(v) == OVR_MANUAL) {
        // The override value goes through the raw value because the output call below takes its
        // number from there.
        Db_putfval(static_cast<double>(pvn::anlg_override_value(v)), anlg_raw_value, DB_IDX_POINT, v);
        Set_status(r, WCC_VALVE_OVERRIDE);
    }
    Anlg_output_direct(Tenths_of(pvn::anlg_raw_value(v)), v);
}

void Valve_raw(int32_t v, float value)
{
    // The raw value is held in tenths, so 47.3 is compared as 473 and an equal value causes no
    // database write.
    if (pvn::anlg_raw_value(v) != To_tenths(value))
        Db_putfval(static_cast<double>(value), anlg_raw_value, DB_IDX_POINT, v);
}

// Runs the valve loop on condensing temperature or discharge pressure, then lets the high-limit
// override replace its output. Only the raw value is set here; Wcc_valve_output_update sends it to
// the point.
void Wcc_valve_pid_step(int32_t r)
{
    const int rk = r - 1;
    const bool by_temp = pv::rfcd_wcc_ctrl_snsr_type(rk) == CTRL_BY_TEMPERATURE;
    float input = 0.0f;
    float target, limit, band;
    int32_t code;
    if (by_temp) {
        Sensor_read(pv::rfcd_cond_temp(rk), &input);
        target = Tenths_of(pv::rfcd_target_temp(rk));
        code = WCC_HIGH_TEMP;
        limit = Tenths_of(pv::rfcd_wcc_ovrd_temp(rk));
        band = Tenths_of(pv::rfcd_wcc_ovrd_temp_deadb(rk));
    } else {
        Sensor_read(pv::rfcd_dsch_psi(rk), &input);
        input = Wcc_round_tenth(input);
        target = Tenths_of(pv::rfcd_target_dsch_psi_sp(rk));
        code = WCC_HIGH_PRESSURE;
        limit = Tenths_of(pv::rfcd_high_pressure_sp(rk));
        band = Tenths_of(pv::rfcd_high_pressure_deadb(rk));
    }
    PID_CTL& pid = wcc_valve_pid[rk];
    pid.input = input;
    pid.target = target;
    pid.kp = Tenths_of(pv::rfcd_wcc_p_gain(rk, VALVE_ELEMENT));
    pid.ti = static_cast<float>(pv::rfcd_wcc_i_period(rk, VALVE_ELEMENT));
    pid.kd = Tenths_of(pv::rfcd_wcc_d_gain(rk, VALVE_ELEMENT));
    pid.d_decay = Tenths_of(pv::rfcd_wcc_d_persist_adj(rk, VALVE_ELEMENT));
    pid.out_min = VALVE_MIN;
    pid.out_max = VALVE_MAX;
    // The loop is stepped during an override too, so its output is already up to date when the
    // override ends.
    Pid_ctl_step(&pid, 0);
    pid.last_step_time = static_cast<uint32_t>(pv::syst_current_on_sec());
    // With a limit of 250 and a deadband of 10, an input of 250 sets the latch, 245 keeps it and
    // 240 clears it.
    if (input >= limit)
        wcc_override_active[rk] = 1;
    else if (input <= limit - band)
        wcc_override_active[rk] = 0;
    const int32_t valve = pv::rfcd_wcc_temp_valve(rk);
    const int32_t status = pv::rfcd_algo_status(rk);
    if (wcc_override_active[rk]) {
        // The valve is opened fully when the override is entered. While the status still holds the
        // code, the raw value stays where it was put.
        if (status != code) {
            Valve_raw(valve, VALVE_MAX);
            Set_status(r, code);
        }
    } else if (status != code) {
        Valve_raw(valve, pid.output);
    } else {
        // When the latch has cleared but the status still shows the code, this pass only clears
        // the status; the loop output reaches the valve on the next one.
        Set_status(r, WCC_MAINTAINING);
    }
}

// The lowest-numbered rack with the flag set wins, and 0 means there is none. The rack count is
// limited to the array size.
int32_t Supply_rack()
{
    int32_t n = pv::refr_num_of_racks();
    n = n > REFR_RACKS ? REFR_RACKS : n;
    for (int s = 1; s <= n; ++s)
        if (pvn::rfcd_wcc_ctrl_water_supply(s) != 0)
            return s;
    return 0;
}
}   // namespace

float Wcc_round_tenth(float v)
{
    const float r = std::round(v * 10.0f) / 10.0f;
    // Turns negative zero into plain zero: -0.04 rounds to -0.0, which compares equal to 0 and is
    // replaced.
    return r == 0.0f ? 0.0f : r;
}

// Called whenever the valve is not under the loop's control, so that the loop later starts afresh
// instead of from old state.
void Wcc_valve_pid_reset(int32_t r)
{
    if (Rack_ok(r))
        Pid_ctl_init(&wcc_valve_pid[r - 1], 0.0f);
}

void Wcc_tower_fan_reset(int32_t r)
{
    if (!Rack_ok(r))
        return;
    const int rk = r - 1;
    const int32_t control = pv::rfcd_wcc_tower_fan_control(rk);
    if (control == TOWER_VO || control == TOWER_RXT) {
        // The loop starts from the minimum speed, matching the lower output limit used while the
        // fan runs.
        Pid_ctl_init(&wcc_tower_fan_pid[rk], Tenths_of(pv::rfcd_min_speed(rk)));
        if (pv::rfcd_inv_bypass_stat(rk) == BYPASS_NONE)   // a bypass outlasts the reset
            Db_putval(INV_STATUS_OFF, rfcd_inv_status, r);
        Db_putfval(0.0, rfcd_inv_pct, r);
        if (pv::rfcd_inv_cntl_type(rk) == INV_VO)
            Put_anlg_point_value(0.0f, rfcd_inv, r);
    } else if (pv::rfcd_wcc_tower_fan(rk) != 0) {
        Put_digi_point_value(0, rfcd_wcc_tower_fan, r);
    }
    // Without this, a network drive between its setpoints would resume the state from before the
    // reset.
    tower_fan_last_state[rk] = 0;
}

// Switches both pumps off and clears a lockout or double failure. The lead pump is not changed, so
// the same one is chosen again when the supply rack next runs.
void Stop_wcc_pumps(int32_t r)
{
    if (!Rack_ok(r))
        return;
    const int rk = r - 1;
    // Gives the restarted pump its full delay before missing flow can count against it.
    flowWaitTmr[rk] = pv::rfcd_wcc_pump_flow_chk_dly(rk);
    Db_putval(WCC_SWITCH_NORMAL, rfcd_wcc_pump_switch_state, r);
    for (int k = 1; k <= WCC_PUMPS; ++k) {
        if (Relay_present(pv::rfcd_wcc_pump_ctrl(rk, k - 1)))
            Put_digi_point_value(0, rfcd_wcc_pump_ctrl, r, k);
        Db_putval(WCC_OFF, rfcd_wcc_pump_status, r, k);
        wcc_pump[rk][k - 1] = WCC_PUMP_REC{};
    }
}

void Wcc_reset_rack(int32_t r)
{
    Wcc_tower_fan_reset(r);
    Stop_wcc_pumps(r);
    Wcc_valve_pid_reset(r);
}

// True means that a pump is present and not all are forced off; it does not mean that flow is
// proved, since a double failure returns true as well. Racks other than the supply rack leave
// before anything is driven.
bool Wcc_pumps_step(int32_t r)
{
    const int32_t s = Supply_rack();
    if (s == 0)
        return false;
    const int sk = s - 1;
    const bool alternating = pv::rfcd_wcc_use_alt_pumps(sk) != 0;
    bool present[WCC_PUMPS] = {};
    bool manual[WCC_PUMPS] = {};
    int32_t manual_value[WCC_PUMPS] = {};
    for (int k = 0; k < WCC_PUMPS; ++k) {
        // The second pump takes part only when alternation is enabled; otherwise it counts as
        // absent, even with a relay assigned.
        if (k == 1 && !alternating)
            continue;
        const int32_t relay = pv::rfcd_wcc_pump_ctrl(sk, k);
        present[k] = Relay_present(relay);
        if (present[k] && Digi_override(relay) != OVR_AUTO) {
            manual[k] = true;
            // A relay under override keeps its own value, which is later used as that pump's
            // command.
            manual_value[k] = Relay_on(relay) ? 1 : 0;
        }
        if (r == s && !present[k])
            Put_changed(pv::rfcd_wcc_pump_status(sk, k), WCC_OFF, rfcd_wcc_pump_status, s, k + 1);
        else if (r == s && manual[k])
            Put_changed(pv::rfcd_wcc_pump_status(sk, k), manual_value[k] ? WCC_MANUAL_ON : WCC_MANUAL_OFF,
                        rfcd_wcc_pump_status, s, k + 1);
    }
    if (!present[0] && !present[1]) {
        if (r == s)
            Set_status(s, WCC_NOT_CONFIGURED);
        return false;
    }
    // An absent pump counts as off. With pump 1 forced off and pump 2 in automatic the result is
    // false, and control goes on.
    const bool all_manual_off = (!present[0] || (manual[0] && !manual_value[0])) &&
                                (!present[1] || (manual[1] && !manual_value[1]));
    if (all_manual_off) {
        if (r == s)
            Set_status(s, WCC_PUMP_OVERRIDE);
        return false;
    }
    if (r != s)
        return true;
    const bool both = present[0] && present[1];
    int32_t sw = pv::rfcd_wcc_pump_switch_state(sk);
    if (!both) {
        // A single pump is made the lead, whichever number it has.
        wcc_active_pump[sk] = present[0] ? 1 : 2;
        // Switchover needs two pumps, so a state left from a two-pump setup is cleared together
        // with the recorded pump's alarm.
        if (sw != WCC_SWITCH_NORMAL) {
            Set_switch_state(s, WCC_SWITCH_NORMAL);
            sw = WCC_SWITCH_NORMAL;
            if (wcc_failed_pump[sk] != 0) {
                Alarm_check_int(ALARM_DEF_WATER_PUMP_FAIL, s, wcc_failed_pump[sk], 0, 1);
                wcc_failed_pump[sk] = 0;
            }
        }
    }
    int32_t flow = 1;
    const int32_t flow_point = pv::rfcd_wcc_water_flow(sk);
    if (flow_point != 0 && Point_assigned(BDPT_KIND_OI, flow_point)) {
        flow = Digi_value(flow_point);
    } else {
        // With no flow input assigned, flow is taken as present and the wait is dropped, so
        // neither the flow alarm nor a switchover can arise.
        flow = 1;
        flowWaitTmr[sk] = 0;
    }
    int32_t h;
    if (flowWaitTmr[sk] != 0) {
        // The count falls before the switchover test below. When it goes from 1 to 0 the status
        // still shows the delay, yet a switchover is already allowed, so the standby pump can be
        // started before the no-flow alarm is raised.
        --flowWaitTmr[sk];
        h = WCC_FLOW_CHECK_DELAY;
    } else if (flow) {
        Alarm_check_int(ALARM_DEF_NO_WATER_FLOW, s, 0, 0, 1);
        h = WCC_MAINTAINING;
    } else {
        Alarm_check_int(ALARM_DEF_NO_WATER_FLOW, s, 0, 0, 0);
        h = sw == WCC_SWITCH_BOTH_FAILED ? WCC_PUMP_SWITCH_NO_FLOW : WCC_PUMP_NO_FLOW;
    }
    bool alternated = false;
    const int32_t interval = pv::rfcd_wcc_alt_pump_interval(sk);
    // Alternation happens only in the first second of an hour whose running number divides by the
    // interval: with 24, hour 48 swaps the pumps and hour 50 does not. It is held back outside the
    // normal switch state so that a lockout is not disturbed.
    if (alternating && both && sw == WCC_SWITCH_NORMAL && interval > 0 &&
        pv::syst_current_day_sec() % SECONDS_PER_HOUR == 0 &&
        (pv::syst_current_tot_sec() / SECONDS_PER_HOUR) % interval == 0) {
        wcc_active_pump[sk] = wcc_active_pump[sk] == 1 ? 2 : 1;
        alternated = true;
    }
    // Skipped right after an alternation, because the flow just read belongs to the pump being
    // switched off. A manual pump also blocks it, as its relay would not follow the choice.
    if (both && !manual[0] && !manual[1] && !alternated && flowWaitTmr[sk] == 0) {
        // Flow with the other pump running shows that the lead was at fault, so the lead is
        // recorded as failed and the changeover is locked.
        if (flow && sw == WCC_SWITCH_OTHER) {
            Set_switch_state(s, WCC_SWITCH_LOCKED);
            sw = WCC_SWITCH_LOCKED;
            wcc_failed_pump[sk] = wcc_active_pump[sk];
            Alarm_check_int(ALARM_DEF_WATER_PUMP_FAIL, s, wcc_failed_pump[sk], 0, 0);
        } else if (!flow && sw == WCC_SWITCH_NORMAL) {
            // First loss of flow: the other pump gets a try. If that also brings no flow after its
            // wait, the next branch marks both as failed.
            Set_switch_state(s, WCC_SWITCH_OTHER);
            sw = WCC_SWITCH_OTHER;
        } else if (!flow && sw == WCC_SWITCH_OTHER) {
            Set_switch_state(s, WCC_SWITCH_BOTH_FAILED);
            sw = WCC_SWITCH_BOTH_FAILED;
        }
    }
    // Stays 0 when both have failed, which switches off each pump in automatic. With lead 2 and
    // the state switched over or locked, pump 1 is chosen.
    int32_t running = 0;
    if (sw == WCC_SWITCH_NORMAL)
        running = wcc_active_pump[sk];
    else if (sw == WCC_SWITCH_OTHER || sw == WCC_SWITCH_LOCKED)
        running = wcc_active_pump[sk] == 1 ? 2 : 1;
    bool changed = false;
    for (int k = 0; k < WCC_PUMPS; ++k) {
        if (!present[k])
            continue;
        const int32_t c = manual[k] ? manual_value[k] : (running == k + 1 ? 1 : 0);
        Wcc_pump_output(s, k + 1, c, manual[k]);
        changed = changed || wcc_pump[sk][k].changed != 0;
    }
    // After a double failure the wait is not reloaded, so the next pass judges the flow at once
    // and reports it instead of another delay.
    if (changed && sw != WCC_SWITCH_BOTH_FAILED)
        flowWaitTmr[sk] = pv::rfcd_wcc_pump_flow_chk_dly(sk);
    Set_status(s, h);
    return true;
}

void Wcc_condenser_step(int r)
{
    if (!Rack_ok(r))
        return;
    const int rk = r - 1;
    Wcc_tower_fan_step(r);
    Wcc_tower_spray_step(r);
    // On false the loop is reset, but the last raw value is still sent to the valve.
    if (!Wcc_pumps_step(r)) {
        Wcc_valve_pid_reset(r);
        Wcc_valve_output_update(r);
        return;
    }
    const int32_t v = pv::rfcd_wcc_temp_valve(rk);
    if (v < 1 || !Point_configured(BDPT_KIND_VO, v)) {
        Wcc_valve_pid_reset(r);
        Set_status(r, WCC_NOT_CONFIGURED);
        Wcc_valve_output_update(r);
        return;
    }
    if (Anlg_override(v) != OVR_AUTO) {
        Wcc_valve_pid_reset(r);
        Set_status(r, WCC_VALVE_OVERRIDE);
        Wcc_valve_output_update(r);
        return;
    }
    Wcc_valve_pid_step(r);
    // Read again because the pump step and the valve loop may both have changed it in this pass.
    const int32_t a = pv::rfcd_algo_status(rk);
    int32_t next = a;
    // Flow and high-limit codes, 6 to 10, outrank the valve's movement and are kept.
    if (a >= WCC_FLOW_CHECK_DELAY && a <= WCC_HIGH_TEMP) {
        next = a;
    } else if (a == WCC_VALVE_OVERRIDE || a == WCC_NOT_CONFIGURED || a == WCC_PUMP_OVERRIDE) {
        // Reaching this point means the cause of these codes is gone, so the status passes through
        // maintaining for one pass.
        next = WCC_MAINTAINING;
    } else {
        const int32_t now = pvn::anlg_current_value(v);
        // End positions are tested before the error: 0 shows minimum and 1000, which is 100.0 in
        // tenths, shows maximum, however large the error is.
        if (now == 0)
            next = WCC_AT_MIN;
        else if (now == To_tenths(VALVE_MAX))
            next = WCC_AT_MAX;
        else if (wcc_valve_pid[rk].error > ERROR_BAND)
            next = WCC_INCREASING;
        else if (wcc_valve_pid[rk].error < -ERROR_BAND)
            next = WCC_DECREASING;
        else
            next = WCC_MAINTAINING;
    }
    Set_status(r, next);
    Wcc_valve_output_update(r);
}
