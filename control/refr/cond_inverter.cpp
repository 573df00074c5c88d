/*
 * Runs one state machine, Supervise, for three kinds of fan inverter: a condenser inverter wired
 * through relays and inputs, a condenser drive on the node network, and the exhaust inverter. The
 * entry points gather the fault, the proof and the run request, pack the relays, state byte and
 * timers into an INV_IO, and hand both over. The state bytes are cleared at a restart while the
 * bypass status is a database parameter, so the bypass status is what brings a bypass back. The
 * condenser entry points work on the current rack, which must be selected before the call.
 */
#include "control/refr/cond_inverter.h"

#include <cstring>

#include "alarm/alarmcheck.h"
#include "control/refr/cond_io.h"
#include "control/refr/condenser.h"
#include "control/common/outputs.h"
#include "control/refr/refr_state.h"
#include "control/refr/varspeed.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"

uint8_t cond_inv_state[REFR_RACKS];
uint8_t exhfan_inv_state;

namespace {
constexpr int32_t IO_NETWORK_UP = 255;
constexpr int32_t COND_DRIVE_NODE_BASE = 45;   // drive node address of rack r: base + r

void Globals_reset()
{
    std::memset(cond_inv_state, 0, sizeof cond_inv_state);
    exhfan_inv_state = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/cond_inverter", Globals_reset};

// Force: override status 1, then the value written directly.
void Force(int32_t value, int32_t p)
{
    // A relay number below 1 names no point, so an inverter with no such relay still goes through
    // its states and simply writes nothing here.
    if (p < 1)
        return;
    Put_digi_override_status(OVR_LOCKED, DB_IDX_POINT, p);
    Gl_putval(value, digi_current_value, DB_IDX_POINT, p);
}
// Release: the value through the relay writer, then override status 0.
void Release(int32_t value, int32_t p)
{
    if (p < 1)
        return;
    Put_digi_point_value(value, DB_IDX_POINT, p);
    Put_digi_override_status(OVR_AUTO, DB_IDX_POINT, p);
}

enum VARIANT : uint8_t { VAR_RELAY, VAR_NODE, VAR_EXHAUST };

// What the three variants differ in.
struct INV_IO {
    // The state and timers are pointers to the lasting entries, so what Supervise changes outlives
    // this structure, which is rebuilt on every call.
    VARIANT variant;
    int32_t reset_relay, bypass_relay;
    uint8_t* state;
    SW_TIMER16* proof_t;
    SW_TIMER16* reset_t;
    SW_TIMER16* good_t;
};

int32_t Bypass_stat(const INV_IO& io)
{
    return io.variant == VAR_EXHAUST ? pv::rffn_inv_bypass_stat() : pv::rfcd_inv_bypass_stat(Rk());
}
void Set_bypass_stat(const INV_IO& io, int32_t v)
{
    if (io.variant == VAR_EXHAUST)
        Put_changed(pv::rffn_inv_bypass_stat(), v, rffn_inv_bypass_stat);
    else
        Put_changed(pv::rfcd_inv_bypass_stat(Rk()), v, rfcd_inv_bypass_stat, rack);
}
void Set_status(const INV_IO& io, int32_t s)
{
    if (io.variant == VAR_EXHAUST)
        Put_changed(pv::rffn_inv_status(), s, rffn_inv_status);
    else
        Put_changed(pv::rfcd_inv_status(Rk()), s, rfcd_inv_status, rack);
}
int32_t Resets(const INV_IO& io)
{
    return io.variant == VAR_EXHAUST ? pv::rffn_num_of_resets() : pv::rfcd_num_of_resets(Rk());
}
int32_t Reset_limit(const INV_IO& io)
{
    return io.variant == VAR_EXHAUST ? pv::rffn_max_times_to_reset() : pv::rfcd_max_times_to_reset(Rk());
}
void Clear_resets(const INV_IO& io)
{
    if (io.variant == VAR_EXHAUST)
        Put_changed(pv::rffn_num_of_resets(), 0, rffn_num_of_resets);
    else
        Put_changed(pv::rfcd_num_of_resets(Rk()), 0, rfcd_num_of_resets, rack);
}

// Ends in the bypass for good: the relays are forced under a locked override, and the state stays
// bypassed until a clear request is accepted. The status passed in tells the operator which cause
// led here.
void Lockout(const INV_IO& io, int32_t status)
{
    if (io.variant != VAR_NODE)
        Force(0, io.reset_relay);
    Force(1, io.bypass_relay);
    Set_bypass_stat(io, BYPASS_ON);
    Set_status(io, status);
    // Good-run time gathered before the bypass must not count towards clearing the resets after
    // it.
    Timer16_stop(io.good_t);
    *io.state = INV_STATE_BYPASSED;
}

// Puts the fans on the bypass for the length of the reset with a plain output, not a forced one,
// because the resetting state takes it off again. The stored bypass status is left alone, so the
// run request stays up meanwhile.
void Reset_request(const INV_IO& io)
{
    Digi_output(1, io.bypass_relay);
    Set_status(io, INV_STATUS_RESETTING);
    Drive_reset(io.variant == VAR_RELAY ? DRIVE_RESET_COND_INVERTER
                : io.variant == VAR_NODE ? DRIVE_RESET_COND_DRIVE
                                         : DRIVE_RESET_EXHAUST_INVERTER);
    *io.state = INV_STATE_RESETTING;
}

// A failed pressure reading counts as not high, so it neither causes a bypass nor holds up an
// operator's clear. The comparison is strict: with a stored setpoint of 3000 (300.0), a pressure
// of 300.0 is not high and 300.5 is.
bool Head_pressure_high(float* p)
{
    return Cond_head_pressure(p) && *p > Tenths_of(pv::rfcd_high_pressure_sp(Rk()));
}

// A bypass outlasts a restart of the task, whose initialisation returns the state to normal:
// the stored bypass (or the operator's clear of it) brings the bypassed state back, and a bypass
// still on has its relays forced again (the restart may have released rack relays), so the
// clear and the alarm work as before the restart.
void Restore_bypass(const INV_IO& io)
{
    const int32_t stat = Bypass_stat(io);
    if (*io.state != INV_STATE_NORMAL || stat == BYPASS_NONE)
        return;
    // With a clear already requested the relays are not forced again; the bypassed state is
    // restored all the same, so the switch in Supervise handles the clear in the same pass.
    if (stat == BYPASS_ON) {
        if (io.variant != VAR_NODE)
            Force(0, io.reset_relay);
        Force(1, io.bypass_relay);
    }
    Timer16_stop(io.good_t);
    *io.state = INV_STATE_BYPASSED;
}

void Supervise(const INV_IO& io, bool fault, bool proof, bool run)
{
    const bool condenser = io.variant != VAR_EXHAUST;
    const bool water_cooled = condenser && pv::rfcd_cond_style(Rk()) == RFCD_COND_STYLE_WATER_COOLED;
    // Must come before the switch, or a restarted task would treat a bypassed inverter as normal
    // for this pass.
    Restore_bypass(io);
    switch (*io.state) {
    case INV_STATE_NORMAL: {
        // The high-pressure bypass applies to condensers that are not water cooled, and comes
        // before the fault check because it takes no account of resets left. The pressure must
        // stay high for the whole delay; one lower or failed reading stops the countdown.
        if (condenser && !water_cooled) {
            float p = 0.0f;
            SW_TIMER16* hp = Rack_countdown(RKT_HI_PRESS);
            if (Head_pressure_high(&p)) {
                if (Timer16_start_expired(hp, Count_seconds(pv::rfcd_high_press_delay(Rk())))) {
                    Lockout(io, INV_STATUS_BYPASS_PRESSURE);
                    return;
                }
            } else {
                Timer16_stop(hp);
            }
        }
        if (fault) {
            // With a limit of 3, a stored count of 2 still gets another reset and a count of 3
            // goes to the bypass. A limit of 0 bypasses at the first fault.
            if (Resets(io) >= Reset_limit(io))
                Lockout(io, INV_STATUS_BYPASS_FAULT);
            else
                Reset_request(io);
        } else if (run && !proof) {
            *io.state = INV_STATE_WAIT_PROOF;
        } else if (Timer16_start_expired(io.good_t, INV_GOOD_RUN_SECONDS)) {
            // Reached without a fault and either with proof or with no run request, so idle time
            // counts towards the good run as well. Clearing the count gives back the full number
            // of resets.
            Timer16_stop(io.good_t);
            Clear_resets(io);
        }
        break;
    }
    // The proof delay starts on the first pass in this state, not on the pass that noticed the
    // missing proof. Proof coming back, or the run request ending, returns to normal and drops the
    // time counted so far.
    case INV_STATE_WAIT_PROOF: {
        const int32_t delay = io.variant == VAR_EXHAUST ? pv::rffn_inv_proof_delay() : pv::rfcd_inv_proof_delay(Rk());
        if (proof || !run) {
            Timer16_stop(io.proof_t);
            *io.state = INV_STATE_NORMAL;
        } else if (Timer16_start_expired(io.proof_t, Count_seconds(delay))) {
            Timer16_stop(io.proof_t);
            if (Resets(io) >= Reset_limit(io))
                Lockout(io, INV_STATUS_BYPASS_NO_PROOF);
            else
                Reset_request(io);
        }
        break;
    }
    case INV_STATE_RESETTING: {
        const int32_t delay = io.variant == VAR_EXHAUST ? pv::rffn_inv_reset_delay() : pv::rfcd_inv_reset_delay(Rk());
        // Bypass and reset stay on until the reset delay has run out; the lines after it undo what
        // Reset_request started.
        if (!Timer16_start_expired(io.reset_t, Count_seconds(delay)))
            break;
        Timer16_stop(io.reset_t);
        Digi_output(0, io.bypass_relay);
        if (io.variant == VAR_NODE) {
            const int32_t node = pv::rfcd_rxt_cond(Rk());
            // Node 0 means no drive is assigned, so there is no reset command to take back.
            if (node > 0)
                Gl_putval(0, octl_rxt_reset, rfcd_rxt_cond, rack);
            Timer16_stop(io.good_t);
        } else {
            Digi_output(0, io.reset_relay);
        }
        Set_bypass_stat(io, BYPASS_NONE);
        *io.state = INV_STATE_NORMAL;
        Set_status(io, INV_STATUS_OK);
        break;
    }
    case INV_STATE_BYPASSED: {
        if (Bypass_stat(io) == BYPASS_CLEAR_REQUESTED) {
            float p = 0.0f;
            // A clear is refused while the head pressure is still high. The request is turned back
            // into a standing bypass and the relays are forced again, so the operator has to ask
            // anew once the pressure has fallen.
            if (condenser && !water_cooled && Head_pressure_high(&p)) {
                Set_bypass_stat(io, BYPASS_ON);
                if (io.variant != VAR_NODE)
                    Force(0, io.reset_relay);
                Force(1, io.bypass_relay);
                break;
            }
            if (io.variant == VAR_NODE) {
                Digi_output(0, io.bypass_relay);
            } else {
                Release(0, io.reset_relay);
                Release(0, io.bypass_relay);
            }
            Set_bypass_stat(io, BYPASS_NONE);
            // Without this, a bypass reached through the reset limit would return at the next
            // fault with no reset tried.
            Clear_resets(io);
            Set_status(io, INV_STATUS_OK);
            if (condenser) {
                // The fan algorithm restarts from holding, and the failure alarm is checked with
                // 0, its healthy value.
                Put_changed(pv::rfcd_algo_status(Rk()), COND_HOLDING, rfcd_algo_status, rack);
                Alarm_check_int(ALARM_DEF_COND_INV_FAIL, rack, 0, 0, 0);
            } else {
                Put_changed(pv::rffn_algo_status(), COND_HOLDING, rffn_algo_status);
                Alarm_check_int(ALARM_DEF_EXHA_INV_FAIL, 0, 0, 0, 0);
            }
            *io.state = INV_STATE_NORMAL;
        } else if (!condenser) {
            Alarm_check_int(ALARM_DEF_EXHA_INV_FAIL, 0, 0, 0, 1);
        } else if (!Rack_alarms_suspended()) {
            // Checked on each pass that stays bypassed, so an alarm held back by the rack's
            // suspension is still raised once the suspension ends.
            Alarm_check_int(ALARM_DEF_COND_INV_FAIL, rack, 0, 0, 1);
        }
        break;
    }
    // An unknown state value falls back to normal, from where a stored bypass is picked up on the
    // next pass.
    default:
        *io.state = INV_STATE_NORMAL;
        break;
    }
}

// Relay and node variants of a rack share one state byte, one set of timers and the same relay
// parameters, so changing the control type carries the current state over.
INV_IO Cond_io(VARIANT v)
{
    const int rk = Rk();
    return INV_IO{v, pv::rfcd_inv_reset(rk), pv::rfcd_inv_bypass(rk), &cond_inv_state[rk],
                  Rack_countdown(RKT_COND_INV_PROOF), Rack_countdown(RKT_COND_INV_RESET),
                  Rack_countdown(RKT_COND_INV_GOOD_RUN)};
}

// Becomes false as soon as a bypass is stored, which stops a network drive and keeps the missing
// proof of a bypassed inverter from mattering.
bool Cond_run_requested()
{
    return pv::rfcd_inv_run_stat(Rk()) != 0 && pv::rfcd_inv_bypass_stat(Rk()) == BYPASS_NONE;
}
}   // namespace

void Cond_inv_state_reset()
{
    if (rack >= 1 && rack <= REFR_RACKS)
        cond_inv_state[Rk()] = INV_STATE_NORMAL;
}

void Exhaust_inv_state_reset() { exhfan_inv_state = INV_STATE_NORMAL; }

bool Cond_drive_node_present(int32_t r)
{
    // With the node network itself not up, every drive would look dead; reporting them present
    // avoids sending all racks to bypass for one network failure.
    if (pv::syst_io_network_status() != IO_NETWORK_UP)
        return true;
    // Status entries are counted from 0: rack 1 reads entry 45 and rack 2 entry 46.
    return pv::dbsy_node_status(BDPT_KIND_RX, COND_DRIVE_NODE_BASE + r - 1) != 0;
}

void Cond_inverter_supervise()
{
    const int rk = Rk();
    if (rk < 0 || rk >= REFR_RACKS)
        return;
    const bool water_cooled = pv::rfcd_cond_style(rk) == RFCD_COND_STYLE_WATER_COOLED;
    if ((water_cooled && pv::rfcd_wcc_tower_fan_control(rk) == INV_RXT) ||
        (!water_cooled && pv::rfcd_inv_cntl_type(rk) == INV_RXT)) {
        Cond_drive_supervise_node();
        return;
    }
    int32_t fault = 0, proof = 1;
    Input_read(pv::rfcd_inv_fault(rk), &fault);
    // Input_read leaves 0 when the input is not assigned or not readable, which would look like
    // missing proof, so the value is put back to 1.
    if (!Input_read(pv::rfcd_inv_proof(rk), &proof))
        proof = 1;
    Supervise(Cond_io(VAR_RELAY), fault != 0, proof != 0, Cond_run_requested());
}

void Cond_drive_supervise_node()
{
    const int rk = Rk();
    const int32_t node = pv::rfcd_rxt_cond(rk);
    // Without a node the status is 0, meaning no fault but also no proof, so a run request leads
    // to the proof delay.
    const uint16_t status = node > 0 ? pvn::octl_rxt_drv_status_in(node) : 0;
    bool fault = (status & RXT_STATUS_FAULT) != 0;
    const bool proof = (status & RXT_STATUS_RUNNING) != 0;
    const bool run = Cond_run_requested();
    // Written before Supervise runs, so a bypass decided in this pass takes the run command away
    // on the next one.
    if (node > 0 && pvn::octl_rxt_run(node) != (run ? 1 : 0))
        Gl_putval(run ? 1 : 0, octl_rxt_run, rfcd_rxt_cond, rack);
    // A silent drive counts as a fault only where a bypass relay is assigned to take over the
    // fans.
    if (cond_inv_state[rk] == INV_STATE_NORMAL && pv::rfcd_inv_bypass(rk) != 0 && !Cond_drive_node_present(rack))
        fault = true;
    Supervise(Cond_io(VAR_NODE), fault, proof, run);
}

void Exhaust_inverter_supervise()
{
    int32_t fault = 0, proof = 1;
    Input_read(pv::rffn_inv_fault(), &fault);
    if (!Input_read(pv::rffn_inv_proof(), &proof))
        proof = 1;
    const bool run = pv::rffn_inv_run_stat() != 0 && pv::rffn_inv_bypass_stat() == BYPASS_NONE;
    INV_IO io{VAR_EXHAUST, pv::rffn_inv_reset(), pv::rffn_inv_bypass(), &exhfan_inv_state,
              &refr_countdowns.exh_inv[EXH_INV_PROOF], &refr_countdowns.exh_inv[EXH_INV_RESET],
              &refr_countdowns.exh_inv[EXH_INV_GOOD_RUN]};
    Supervise(io, fault != 0, proof != 0, run);
}
