/*
 * Moves the heat-reclaim and auxiliary stages of a unit through a common set of HTS states, then
 * drives their relays and the gas valve from the stored result. Hvac_heat_control first sets the
 * dehumidifying flag and the set-back offset, because Stage_in_hand builds the limits of a stage
 * from them. A stage then goes through Holds, which can force a lock or manual state, and after
 * that through one state step: the shared switch, the gas valve's own, or an RI4 sequence. Along
 * the way the stages report rising, maintained, falling or satisfied heat in the unit status. The
 * output functions work from the stored states, so they belong after the control.
 */
#include "control/hvac/hvac_heat.h"

#include "control/common/ctllib.h"
#include "control/hvac/hvac_cool.h"
#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_read.h"
#include "control/hvac/hvac_ri4.h"
#include "control/hvac/hvac_setback.h"
#include "control/common/pointio.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/kvars.h"

namespace {
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr int32_t INSTALLATION_UNITS = 10;   // first dimension of hvht_htrm_status
constexpr int LOCKOUT_AUX = 0, LOCKOUT_RECLAIM = 1;

// What the state switch of one heat-reclaim or auxiliary relay stage works with.
struct HEAT_STAGE {
    HVAC_UNIT* unit;
    int32_t u0;          // unit->ix
    int32_t s;           // 1-based
    uint8_t aux;         // an auxiliary stage, else heat reclaim
    uint8_t allowed;     // the unit does not dehumidify, or heating during it is permitted
    uint8_t t_ok;        // the heating control temperature reads
    int32_t t;           // tenths
    int32_t to;          // target - heating offset, tenths
    int32_t z;           // zone dead band, tenths
};

SW_TIMER16* Timer(const HEAT_STAGE& h, int which)
{
    return h.aux ? Hvac_aux_countdown(*h.unit, which) : Hvac_reclaim_countdown(*h.unit, which);
}

bool Expired_after_minutes(const HEAT_STAGE& h, int which, int32_t minutes)
{
    return Hvac_timer_start_expired(Timer(h, which), minutes * SECONDS_PER_MINUTE) != 0;
}

uint8_t Stored_state(int32_t u0, int32_t s, bool aux)
{
    return aux ? pv::hvac_aux_heat_status(u0, s - 1) : pv::hvac_heat_status(u0, s - 1);
}

int32_t Predelay(const HEAT_STAGE& h)
{
    return h.aux ? pv::hvht_aux_predelay_interval(h.u0, h.s - 1) : pv::hvht_predelay_interval(h.u0, h.s - 1);
}
int32_t Postdelay(const HEAT_STAGE& h)
{
    return h.aux ? pv::hvht_aux_postdelay_interval(h.u0, h.s - 1) : pv::hvht_postdelay_interval(h.u0, h.s - 1);
}
int32_t Target_tenths(int32_t u0, int32_t s, bool aux)
{
    return aux ? pv::hvht_aux_target(u0, s - 1) : pv::hvht_target(u0, s - 1);
}

// The stage's proof input: false when it has no configured point.
bool Proof(const HEAT_STAGE& h, int32_t* v)
{
    return Hvac_oi(h.aux ? pv::hvht_aux_heat_inp(h.u0, h.s - 1) : pv::hvht_htrm_inp(h.u0, h.s - 1), v);
}

// The two thresholds leave a band in which a stage keeps its state. With a target of 680, an
// offset of 20 and a dead band of 10 (tenths), to is 660: heat is wanted at 650 or below and no
// longer wanted above 670.
bool On_threshold(const HEAT_STAGE& h) { return h.t <= h.to - h.z; }
bool Above_off_threshold(const HEAT_STAGE& h) { return h.t > h.to + h.z; }

// These are the states in which the stage itself is on. HTS_DESIRED is left out because it still
// waits for the fan; the output functions add HTS_POST_DELAY and HTS_MIN_RUN for the relay.
bool Running(uint8_t x)
{
    return x == HTS_ON || x == HTS_ON_VERIFYING || x == HTS_ON_NO_RESPONSE || x == HTS_DEHUMIDIFYING;
}

// Whether a stage of the family other than s is on (7, 8, 9, 10).
bool Other_stage_on(const HEAT_STAGE& h, int32_t n)
{
    // The states are read from the store, so stages earlier in the loop show this pass's result
    // and later ones that of the pass before.
    for (int32_t k = 1; k <= n; ++k)
        if (k != h.s && Running(Stored_state(h.u0, k, h.aux)))
            return true;
    return false;
}

int32_t Reclaim_count(int32_t u0)
{
    // The configured count is capped at the size of the stage tables, since it bounds the loops
    // that index them.
    const int32_t n = pv::hvht_num_of_htrm_stages(u0);
    return n < HVAC_RECLAIM_STAGES ? n : HVAC_RECLAIM_STAGES;
}

int32_t Aux_count(int32_t u0)
{
    const uint8_t type = pv::hvht_aux_type(u0);
    if (type == AUX_NONE)
        return 0;
    // A plain gas valve is one stage whatever count is configured. The other types, gas staging
    // among them, use the configured count up to the table size.
    if (type == AUX_GAS_VALVE)
        return 1;
    const int32_t n = pv::hvht_num_of_aux_heat_stages(u0);
    return n < HVAC_AUX_STAGES ? n : HVAC_AUX_STAGES;
}

// Stage 1 asks for the two-speed fan's heating speed.  An RI4 unit's fan speed follows its
// sequences (high while a sequenced stage runs): a low heating speed there would pause the fan
// under its running stages, so RI4 units keep their request.
void Heating_fan_speed(const HEAT_STAGE& h)
{
    if (h.s == 1 && hvac_fan_type == FAN_TWO_SPEED && pv::hvac_cntl_mthd(h.u0) != HVAC_CNTL_MTHD_RI4)
        h.unit->fan_speed = pv::hvht_fan_speed(h.u0);
}

// The temperature has to stay at or below the on threshold for the whole pre-delay: a pre-delay of
// 2 means 120 seconds, and one reading above the threshold stops the count. Without a reading,
// neither the state nor the countdown changes.
void Off_rule(HEAT_STAGE& h, uint8_t* x)
{
    if (!h.allowed || !h.t_ok)
        return;
    if (!On_threshold(h)) {
        Hvac_timer_stop(Timer(h, HHT_PRE));
    } else if (Expired_after_minutes(h, HHT_PRE, Predelay(h))) {
        *x = HTS_DESIRED;
        Hvac_set_status(*h.unit, HST_INCR_HEAT);
        Hvac_timer_stop(Timer(h, HHT_PRE));
    }
}

// The checks run from strongest to weakest: heating barred during dehumidification, then the fan,
// then temperature. The first two end the stage at once, without the post-delay.
void On_rule(HEAT_STAGE& h, uint8_t* x)
{
    if (!h.allowed) {
        *x = HTS_OFF_VERIFYING;
        return;
    }
    if (!Hvac_fan_proven(*h.unit)) {
        *x = HTS_OFF_VERIFYING;
        Hvac_set_status(*h.unit, HST_DECR_HEAT);
        return;
    }
    if (!hvac_dehum_active)
        Hvac_set_status(*h.unit, HST_MAINT_HEAT);
    // A stage that is on stays on while the temperature cannot be read; it can still end through
    // the two checks above.
    if (!h.t_ok)
        return;
    // Falling back to the off threshold or below stops the post-delay, so the temperature must
    // stay above it for the full time. This is also where a stage returns to HTS_ON after
    // dehumidification has ended.
    if (!Above_off_threshold(h)) {
        if (*x == HTS_DEHUMIDIFYING && !hvac_dehum_active)
            *x = HTS_ON;
        Hvac_timer_stop(Timer(h, HHT_POST));
    } else if (Expired_after_minutes(h, HHT_POST, Postdelay(h))) {
        *x = HTS_OFF_VERIFYING;
        Hvac_set_status(*h.unit, HST_DECR_HEAT);
        Hvac_timer_stop(Timer(h, HHT_POST));
    }
}

// The state switch shared by heat-reclaim stages and auxiliary relay stages; n is the family's
// stage count.
void State_switch(HEAT_STAGE& h, uint8_t* x, int32_t n)
{
    int32_t proof = 0;
    // A stage that proves itself during dehumidification shows HTS_DEHUMIDIFYING instead of
    // HTS_ON.
    const uint8_t on_state = hvac_dehum_active ? HTS_DEHUMIDIFYING : HTS_ON;
    switch (*x) {
    case HTS_OFF:
        Off_rule(h, x);
        break;
    case HTS_OFF_VERIFYING:
        *x = !Proof(h, &proof) || proof == 0 ? HTS_OFF : HTS_OFF_NO_RESPONSE;
        // The unit counts as satisfied when the last running stage of this family goes off, so one
        // stage stopping does not hide another that still heats.
        if (!Other_stage_on(h, n))
            Hvac_set_status(*h.unit, HST_SATISFIED);
        break;
    case HTS_OFF_NO_RESPONSE:
        if (Proof(h, &proof) && proof == 0)
            *x = HTS_OFF;
        // A proof that is stuck on does not block the stage: it can still ask for heat from here.
        Off_rule(h, x);
        break;
    case HTS_ON:
        Heating_fan_speed(h);
        On_rule(h, x);
        break;
    case HTS_ON_VERIFYING:
        Heating_fan_speed(h);
        // Verifying lasts a single pass. A stage without a proof input counts as proven; one whose
        // input does not read 1 goes to HTS_ON_NO_RESPONSE, where it keeps running and recovers
        // when the proof arrives.
        if (!Proof(h, &proof) || proof == 1) {
            *x = on_state;
            if (!h.aux)
                Hvac_set_status(*h.unit, HST_MAINT_HEAT);
        } else {
            *x = HTS_ON_NO_RESPONSE;
        }
        break;
    case HTS_ON_NO_RESPONSE:
        // The recovered state is passed on to On_rule below, which may still end the stage in the
        // same pass.
        if (Proof(h, &proof) && proof == 1)
            *x = on_state;
        Heating_fan_speed(h);
        On_rule(h, x);
        break;
    case HTS_DEHUMIDIFYING:
        On_rule(h, x);
        break;
    case HTS_DESIRED:
        // The temperature is not tested again here: once wanted, the stage waits for the fan until
        // it is proven or heating is barred.
        if (!h.allowed)
            *x = HTS_OFF_VERIFYING;
        else if (Hvac_fan_proven(*h.unit))
            *x = HTS_ON_VERIFYING;
        break;
    default:
        break;
    }
}

HEAT_STAGE Stage_in_hand(HVAC_UNIT& unit, int32_t s, bool aux)
{
    HEAT_STAGE h{};
    h.unit = &unit;
    h.u0 = unit.ix;
    h.s = s;
    h.aux = aux ? 1 : 0;
    // Each family has its own permission to heat during dehumidification, and it matters only
    // while hvac_dehum_active is set.
    const uint8_t permit = aux ? pv::hvdh_aux_heat_dur_dehum_enabl(h.u0) : pv::hvdh_htrm_dur_dehum_enabl(h.u0);
    h.allowed = !hvac_dehum_active || permit != 0 ? 1 : 0;
    h.t_ok = Hvac_control_tenths(unit, &h.t, 0) ? 1 : 0;
    // The offset lowers the target, so hvac_heat_offset must already be worked out for this unit;
    // Hvac_heat_control does that before the stages run.
    h.to = Target_tenths(h.u0, s, aux) - Hvac_tenths(hvac_heat_offset);
    h.z = Hvac_tenths(hvac_zone_db);
    return h;
}

// The holds shared by both families: ambient lockout, manual override of the stage's relay, fan
// failure and high supply.
void Holds(const HEAT_STAGE& h, uint8_t* x, int32_t relay)
{
    // The holds are applied in sequence and a later one replaces the state of an earlier one. A
    // stage in ambient lock whose fan has failed therefore shows HTS_NO_FAN, and a high supply
    // lock wins over both.
    const int32_t u0 = h.u0;
    bool locking = false;
    switch (*x) {
    case HTS_DESIRED: case HTS_ON_VERIFYING: case HTS_ON_NO_RESPONSE: case HTS_ON:
    case HTS_MIN_RUN: case HTS_POST_DELAY: case HTS_DEHUMIDIFYING: case HTS_AMBIENT_LOCK:
        locking = true;
        break;
    default:
        break;
    }
    // One enable setting governs the lockout of both families, while the limits differ by kind. A
    // stage that is simply off is not changed by the lockout.
    if (pv::hvht_aux_amb_lockout(u0) != 0 && locking &&
        Hvac_heat_ambient_lockout(*h.unit, h.aux ? LOCKOUT_AUX : LOCKOUT_RECLAIM)) {
        // Stopping the pre-delay makes the stage wait its full time again after the lockout.
        Hvac_timer_stop(Timer(h, HHT_PRE));
        // Still wanted: held locked; else simply off.
        if (!h.t_ok || h.t <= h.to) {
            *x = HTS_AMBIENT_LOCK;
            Hvac_set_status(*h.unit, HST_AMBIENT_LOCKOUT);
        } else {
            *x = HTS_OFF_VERIFYING;
        }
    } else if (*x == HTS_AMBIENT_LOCK) {
        *x = HTS_OFF_VERIFYING;
    }

    // A relay released from manual control restarts at HTS_OFF, so the stage has to earn its start
    // again through the normal rules.
    if (Hvac_ro_override(relay) == 0) {
        if (*x == HTS_MANUAL_OFF || *x == HTS_MANUAL_ON)
            *x = HTS_OFF;
    } else {
        *x = pvn::digi_current_value(relay) != 0 ? HTS_MANUAL_ON : HTS_MANUAL_OFF;
    }

    // fan_failed comes from Hvac_fan_proof. When it clears, the stage goes back to HTS_OFF and not
    // to the state it had before the failure.
    if (h.unit->fan_failed)
        *x = HTS_NO_FAN;
    else if (*x == HTS_NO_FAN)
        *x = HTS_OFF;

    float supply = 0.0f;
    // The supply value is not used here; the call is made for hvac_hi_supply_lock, which is tested
    // next.
    Hvac_read_supply_air(*h.unit, &supply);   // the lock follows the stage selected in hvac_dims
    if (hvac_hi_supply_lock)
        *x = HTS_HI_SUPPLY_LOCK;
    else if (*x == HTS_HI_SUPPLY_LOCK)
        *x = HTS_OFF;
}

// Must run before Holds: Hvac_heat_ambient_lockout takes the stage number from hvac_dims and not
// from an argument.
void Select_stage(int32_t s)
{
    hvac_dims[DK_AHHRS] = s;
    hvac_dims[DK_AUXHS] = s;
}

bool Gas_stage(int32_t u0, int32_t s)
{
    // With gas staging the first stage is the gas valve and the stages after it are plain relays.
    const uint8_t type = pv::hvht_aux_type(u0);
    return s == 1 && (type == AUX_GAS_VALVE || type == AUX_GAS_STAGING);
}

// The relay of auxiliary stage s: the gas valve's for a gas stage.
int32_t Aux_relay(int32_t u0, int32_t s)
{
    return Gas_stage(u0, s) ? pv::hvht_gas_valve(u0) : pv::hvht_aux_heat_stages(u0, s - 1);
}

void Gas_output(const HVAC_UNIT& unit, float pct)
{
    // This stores the percentage without moving the valve; Hvac_aux_outputs reads it back and
    // sends it to the analog output.
    Hvac_putf(pv::hvht_gas_pi_output(unit.ix), pct, hvht_gas_pi_output, unit.no);
}

// One PID step of a burning gas valve; false when the supply-air target does not allow it.
bool Gas_pid_step(const HEAT_STAGE& h, float t)
{
    const int32_t u0 = h.u0;
    PID_CTL& pid = h.unit->gas_pid;
    if (pv::hvht_ctrl_gas_from(u0) == 0) {
        float s = 0.0f;
        // A supply temperature that cannot be read and a supply target of 0 both end up as 0.0
        // here, and the caller then turns the valve off.
        const float sp = Hvac_read_supply_air(*h.unit, &s) ? Hvac_from_tenths(pv::hvht_gas_supply_target(u0)) : 0.0f;
        if (sp == 0.0f)
            return false;
        // Gains and target are loaded anew on each step, so changed settings take effect at the
        // next one. The zone variant has its own gains and aims at the target less the set-back
        // offset.
        pid.kp = Hvac_from_tenths(pv::hvht_gas_pi_kp());
        pid.ti = static_cast<float>(pv::hvht_gas_pi_tn());
        pid.input = s;
        pid.target = sp;
    } else {
        pid.kp = Hvac_from_tenths(pv::hvht_gas_pi_kp_zone());
        pid.ti = static_cast<float>(pv::hvht_gas_pi_tn_zone());
        pid.input = t;
        pid.target = Hvac_from_tenths(h.to);
    }
    // The maximum bounds the valve: a minimum set above it is taken as the maximum.
    const float max = static_cast<float>(pv::hvht_gas_valve_max_open(u0));
    // A minimum of 40 with a maximum of 30 becomes 30, which holds the valve at 30.
    float min = static_cast<float>(pv::hvht_gas_valve_min_open(u0));
    if (min > max)
        min = max;
    pid.out_min = min;
    pid.out_max = max;
    Pid_ctl_step(&pid, 1);
    Gas_output(*h.unit, pid.output);
    pid.last_step_time = pv::syst_current_on_sec();
    return true;
}
}  // namespace

int Hvac_heat_ambient_lockout(const HVAC_UNIT& unit, int kind)
{
    const int32_t u0 = unit.ix;
    int32_t a = 0;
    // Without an outside reading there is no lockout, and a stage held by one is released.
    if (!Hvac_si(pv::glob_outside_air_temp(), &a))
        return 0;
    const int32_t sp = kind == LOCKOUT_AUX ? pv::hvht_aux_amb_lockout_sp(u0) : pv::hvht_ht_rec_amb_lockout_sp(u0);
    const int32_t db = Hvac_tenths(hvac_outside_db);
    // The lock has a band of its own. With a set point of 500 and a dead band of 20 (tenths), it
    // starts at 520, holds down to 481 and lets go at 480.
    if (a >= sp + db)
        return 1;
    int32_t s = kind == LOCKOUT_AUX ? hvac_dims[DK_AUXHS] : hvac_dims[DK_AHHRS];
    const int32_t limit = kind == LOCKOUT_AUX ? HVAC_AUX_STAGES : HVAC_RECLAIM_STAGES;
    // Inside the band the answer depends on whether the selected stage is already locked, so
    // without a valid stage selection it is no.
    if (s < 1 || s > limit)
        return 0;
    return Stored_state(u0, s, kind == LOCKOUT_AUX) == HTS_AMBIENT_LOCK && a > sp - db ? 1 : 0;
}

void Hvac_heat_control(HVAC_UNIT& unit)
{
    // Both globals describe the unit in hand and are read by the stage functions below, so they
    // must be set before either family runs.
    hvac_dehum_active = pv::hvac_dehum_status(unit.ix, 0) == 1 ? 1 : 0;
    hvac_heat_offset = Hvac_heat_setback(unit);
    Hvac_reclaim_stages(unit);
    Hvac_aux_stages(unit);
}

void Hvac_reclaim_stages(HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const int32_t u = unit.no;
    const int32_t n = Reclaim_count(u0);
    // Without stages nothing changes, so the status noted would be put back as it stands.
    if (n == 0)
        return;
    // The stages change the unit status as they go. While the unit dehumidifies, the value noted
    // here is put back after the loop, so heating does not replace the status shown.
    const uint8_t noted = Hvac_status(unit);
    const bool ri4 = pv::hvac_cntl_mthd(u0) == HVAC_CNTL_MTHD_RI4;
    // this_unit_addr counts from 0 and the table's elements from 1: address 0 gives q = 1. An
    // address beyond the first dimension of the table writes no copy.
    const int32_t q = this_unit_addr + 1;
    for (int32_t s = 1; s <= n; ++s) {
        Select_stage(s);
        HEAT_STAGE h = Stage_in_hand(unit, s, false);
        uint8_t x = pv::hvac_heat_status(u0, s - 1);
        Holds(h, &x, pv::hvht_htrm_stages(u0, s - 1));
        // An RI4 sequence takes the place of the state switch, but the holds above apply to it as
        // well.
        if (ri4)
            Hvac_ri4_reclaim_stage(&x, s);
        else
            State_switch(h, &x, n);
        Hvac_put(pv::hvac_heat_status(u0, s - 1), x, hvac_heat_status, u, s);
        if (q >= 1 && q <= INSTALLATION_UNITS)
            Hvac_put(pv::hvht_htrm_status(q - 1, u0, s - 1), x, hvht_htrm_status, q, u, s);
    }
    if (hvac_dehum_active)
        Hvac_set_status(unit, noted);
}

void Hvac_aux_stages(HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const int32_t u = unit.no;
    const int32_t n = Aux_count(u0);
    // Without stages nothing changes, so the status noted would be put back as it stands.
    if (n == 0)
        return;
    const uint8_t noted = Hvac_status(unit);
    const uint8_t type = pv::hvht_aux_type(u0);
    const bool ri4 = pv::hvac_cntl_mthd(u0) == HVAC_CNTL_MTHD_RI4;
    for (int32_t s = 1; s <= n; ++s) {
        Select_stage(s);
        HEAT_STAGE h = Stage_in_hand(unit, s, true);
        uint8_t x = pv::hvac_aux_heat_status(u0, s - 1);
        Holds(h, &x, Aux_relay(u0, s));
        // The gas test comes first because under gas staging stage 1 needs the valve's own steps,
        // while the later stages fall through to the relay switch.
        if (Gas_stage(u0, s))
            Hvac_gas_valve_stage(unit, &x, s);
        else if (type == AUX_STAGING && ri4)
            Hvac_ri4_aux_stage(&x, s);
        else
            Hvac_aux_stage(unit, &x, s);
        Hvac_put(pv::hvac_aux_heat_status(u0, s - 1), x, hvac_aux_heat_status, u, s);
    }
    if (hvac_dehum_active)
        Hvac_set_status(unit, noted);
}

void Hvac_aux_stage(HVAC_UNIT& unit, uint8_t* x, int32_t s)
{
    // The limits are built again from the unit, as callers pass just the state and the stage
    // number.
    HEAT_STAGE h = Stage_in_hand(unit, s, true);
    State_switch(h, x, Aux_count(h.u0));
}

void Hvac_gas_valve_stage(HVAC_UNIT& unit, uint8_t* x, int32_t s)
{
    HEAT_STAGE h = Stage_in_hand(unit, s, true);
    const int32_t u0 = h.u0;
    // Without a control temperature the target counts as 0.0, which sends the valve off.
    const int32_t target = h.t_ok ? Target_tenths(u0, s, true) : 0;
    // The switch below handles the forced state in the same pass, so the stage ends at HTS_OFF
    // with its stored output at 0.
    if (target == 0)
        *x = HTS_OFF_VERIFYING;
    // A gas stage has no pre-delay, so its HHT_PRE countdown is free to time the low fire.
    SW_TIMER16* low_fire = Timer(h, HHT_PRE);
    switch (*x) {
    case HTS_OFF:
        // The valve is wanted as soon as the on threshold is reached; the low fire that follows
        // takes the place of a waiting time.
        if (h.allowed && h.t_ok && On_threshold(h)) {
            *x = HTS_DESIRED;
            Hvac_set_status(unit, HST_INCR_HEAT);
        }
        break;
    case HTS_OFF_VERIFYING:
        *x = HTS_OFF;
        if (s == 1)
            Hvac_set_status(unit, HST_SATISFIED);
        Gas_output(unit, 0.0f);
        break;
    case HTS_DESIRED:
        if (!h.allowed)
            *x = HTS_OFF_VERIFYING;
        else if (Hvac_fan_proven(unit))
            *x = HTS_LOW_FIRE;
        break;
    case HTS_LOW_FIRE:
        // Losing the fan or the permission ends the low fire early. Otherwise a duration of 3
        // holds it for 180 seconds before the PID takes over.
        if (!h.allowed || !Hvac_fan_proven(unit)) {
            *x = HTS_OFF_VERIFYING;
        } else if (Hvac_timer_start_expired(low_fire, pv::hvht_gas_valve_low_fire_dur(u0) * SECONDS_PER_MINUTE)) {
            *x = HTS_ON;
            Hvac_set_status(unit, HST_INCR_HEAT);
            Hvac_timer_stop(low_fire);
        }
        break;
    case HTS_ON:
        if (!h.allowed) {
            *x = HTS_OFF_VERIFYING;
            break;
        }
        if (!Hvac_fan_proven(unit)) {
            *x = HTS_OFF_VERIFYING;
            Hvac_set_status(unit, HST_DECR_HEAT);
            break;
        }
        if (!hvac_dehum_active)
            Hvac_set_status(unit, HST_MAINT_HEAT);
        Heating_fan_speed(h);
        // The control temperature is known to read here, since a missing one forced
        // HTS_OFF_VERIFYING above. A failed step means the supply air or its target gives nothing
        // to control to.
        if (!Gas_pid_step(h, Hvac_from_tenths(h.t))) {
            *x = HTS_OFF_VERIFYING;
            Hvac_set_status(unit, HST_DECR_HEAT);
            break;
        }
        // There is no post-delay for the gas valve. The output just worked out stays stored until
        // the next pass goes through HTS_OFF_VERIFYING and sets it to 0.
        if (Above_off_threshold(h)) {
            *x = HTS_OFF_VERIFYING;
            Hvac_set_status(unit, HST_DECR_HEAT);
        }
        break;
    default:
        break;
    }
    // A valve that leaves low fire before its end starts the next low fire afresh.
    if (*x != HTS_LOW_FIRE)
        Hvac_timer_stop(low_fire);
}

void Hvac_reclaim_outputs(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const int32_t n = Reclaim_count(u0);
    for (int32_t s = 1; s <= n; ++s) {
        const uint8_t x = pv::hvac_heat_status(u0, s - 1);
        // A relay held by hand is not written. Lock states and HTS_DESIRED count as not on, so
        // their relays are switched off.
        if (x == HTS_MANUAL_OFF || x == HTS_MANUAL_ON)
            continue;
        const bool on = Running(x) || x == HTS_POST_DELAY || x == HTS_MIN_RUN;
        Hvac_relay(on ? 1 : 0, pv::hvht_htrm_stages(u0, s - 1));
    }
    // Stages taken out of the count while they ran stop.
    for (int32_t s = n + 1; s <= HVAC_RECLAIM_STAGES; ++s)
        Hvac_relay(0, pv::hvht_htrm_stages(u0, s - 1));
}

void Hvac_aux_outputs(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const int32_t n = Aux_count(u0);
    // Relay stages taken out of the count while they ran stop.
    for (int32_t s = n + 1; s <= HVAC_AUX_STAGES; ++s)
        if (!Gas_stage(u0, s))
            Hvac_relay(0, pv::hvht_aux_heat_stages(u0, s - 1));
    for (int32_t s = 1; s <= n; ++s) {
        const uint8_t x = pv::hvac_aux_heat_status(u0, s - 1);
        const bool on = Running(x) || x == HTS_POST_DELAY || x == HTS_MIN_RUN;
        if (!Gas_stage(u0, s)) {
            // Unlike a reclaim relay, an auxiliary relay is left as it stands while its stage
            // waits for the fan.
            if (x == HTS_MANUAL_OFF || x == HTS_MANUAL_ON || x == HTS_DESIRED)
                continue;
            Hvac_relay(on ? 1 : 0, pv::hvht_aux_heat_stages(u0, s - 1));
            continue;
        }
        const int32_t valve = pv::hvht_gas_valve_vo(u0);
        const int32_t relay = pv::hvht_gas_valve(u0);
        if (x == HTS_MANUAL_OFF || x == HTS_MANUAL_ON) {
            // In a manual state the gas relay is left alone, and an assigned valve output is
            // driven with its override value.
            if (Point_assigned(BDPT_KIND_VO, valve))
                Anlg_output_direct(static_cast<float>(pvn::anlg_override_value(valve)), valve);
        } else if (on) {
            // The valve is positioned before the relay goes on; on stopping, further down, the
            // relay drops before the position goes to 0.
            Hvac_analog_out(Hvac_from_tenths(pv::hvht_gas_pi_output(u0)), valve);
            Hvac_relay(1, relay);
        } else if (x == HTS_LOW_FIRE) {
            const float low = static_cast<float>(pv::hvht_gas_valve_low_fire_pos(u0));
            // The low-fire position is stored as well, so the recorded output matches the valve
            // while the PID is not yet running.
            Gas_output(unit, low);
            Hvac_analog_out(low, valve);
            Hvac_relay(1, relay);
        } else if (x != HTS_DESIRED) {
            // Off, no-fan and lock states end up here and close the valve. HTS_DESIRED is kept
            // out, so relay and position stay as they are until the fan is proven.
            Hvac_relay(0, relay);
            Hvac_analog_out(0.0f, valve);
        }
    }
}
