#include "control/hvac/hvac_cool.h"

#include "control/hvac/hvac_dehum.h"
#include "control/hvac/hvac_holds.h"
#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_precond.h"
#include "control/hvac/hvac_read.h"
#include "control/hvac/hvac_ri4.h"
#include "control/hvac/hvac_setback.h"
#include "control/common/pointio.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_reset.h"

namespace {
constexpr int32_t SECONDS_PER_MINUTE = 60;

// What the state switch of one stage works with.
struct STAGE {
    HVAC_UNIT* unit;
    int32_t u0;          // unit->ix
    int32_t s;           // 1-based
    uint8_t x;           // the state
    uint8_t demand;      // dehumidification demand
    uint8_t precond;     // a pre-conditioning coil
    uint8_t desiccant;   // the unit dehumidifies with a wheel
    uint8_t t_ok;        // the control temperature reads
    uint8_t freeze;      // the unit has freeze protection
    uint8_t amb_lockout; // the unit's ambient lockout is enabled
    int32_t max_suction; // the unit's maximum-suction point (0 none)
    int32_t t;           // control temperature, tenths
    int32_t target;      // target + set-back offset, tenths
    int32_t zone_db;     // tenths
    SW_TIMER16* timers;  // the stage's countdowns, brought to the clock; null outside the block
    const uint8_t* dehum_status;  // the unit's row of `hvac_dehum_status`
};

// A stage state that is off (8, 9 or 10).
bool Stage_off(uint8_t x) { return x == CLS_OFF || x == CLS_OFF_VERIFYING || x == CLS_OFF_NO_RESPONSE; }

bool At_or_above_on(const STAGE& st) { return st.t >= st.target + st.zone_db; }
bool At_or_above_off(const STAGE& st) { return st.t >= st.target - st.zone_db; }

[[gnu::noinline]] void Put_dehum_status(const STAGE& st, int32_t value)
{
    Gl_putval(value, hvac_dehum_status, st.unit->no, st.s);
}

// The stage's dehumidification status written when it changes (the test inline: every stage of
// every unit asks it on every pass).
void Dehum_status(const STAGE& st, int32_t value)
{
    if (st.dehum_status[st.s - 1] != value)
        Put_dehum_status(st, value);
}

// The stage's countdowns are looked up once per stage: nothing in the stage's treatment moves
// the clock or the selected stage.
SW_TIMER16* Timer(const STAGE& st, int which)
{
    if (st.timers && which >= 0 && which < HCT_COUNT)
        return st.timers + which;
    return Hvac_cool_countdown(*st.unit, which);
}

bool Expired_after_minutes(const STAGE& st, int which, int32_t minutes)
{
    return Hvac_timer_start_expired(Timer(st, which), minutes * SECONDS_PER_MINUTE) != 0;
}

// The stage's proof input: false when it has no configured point.
bool Proof(const STAGE& st, int32_t* v) { return Hvac_oi(pv::hvcl_cool_stages_inp(st.u0, st.s - 1), v); }

// The first stage of a two-speed fan asks for the fan's cooling speed.
void Cooling_fan_speed(const STAGE& st)
{
    if (st.s == 1 && hvac_fan_type == FAN_TWO_SPEED)
        st.unit->fan_speed = pv::hvcl_fan_speed(st.u0);
}

void On_handling(STAGE& st)
{
    Hvac_timer_stop(Timer(st, HCT_PRE));
    Hvac_timer_stop(Timer(st, HCT_DH_PRE));
    if (!Hvac_fan_proven(*st.unit)) {
        st.x = CLS_OFF_VERIFYING;
        Hvac_set_status(*st.unit, HST_DECR_COOL);
        return;
    }
    if (!st.precond)
        Hvac_set_status(*st.unit, HST_MAINT_COOL);
    Cooling_fan_speed(st);
    if (st.precond) {
        Hvac_precond_coil(*st.unit, &st.x, st.s);
        return;
    }
    if (!st.t_ok)
        return;
    if (At_or_above_off(st)) {
        Hvac_timer_stop(Timer(st, HCT_POST));
        Hvac_timer_stop(Timer(st, HCT_DH_POST));
    } else if (Expired_after_minutes(st, HCT_POST, pv::hvcl_postdelay_interval(st.u0, st.s - 1))) {
        st.x = CLS_OFF_VERIFYING;
        Hvac_set_status(*st.unit, HST_DECR_COOL);
        Hvac_timer_stop(Timer(st, HCT_POST));
        Hvac_timer_stop(Timer(st, HCT_DH_POST));
    }
}

// Inline: every stage that is off (most of them, most of the time) runs it on every pass.
[[gnu::always_inline]] inline void Off_handling(STAGE& st)
{
    Hvac_timer_stop(Timer(st, HCT_POST));
    Hvac_timer_stop(Timer(st, HCT_DH_POST));
    if (!st.desiccant)
        Dehum_status(st, 0);
    if (st.precond) {
        Hvac_precond_coil(*st.unit, &st.x, st.s);
        return;
    }
    if (st.t_ok) {
        if (!At_or_above_on(st)) {
            Hvac_timer_stop(Timer(st, HCT_PRE));
        } else if (Expired_after_minutes(st, HCT_PRE, pv::hvcl_predelay_interval(st.u0, st.s - 1))) {
            st.x = CLS_DESIRED;
            Hvac_set_status(*st.unit, HST_INCR_COOL);
            Hvac_timer_stop(Timer(st, HCT_PRE));
        }
    }
    if (st.x == CLS_DESIRED || !st.demand) {
        Hvac_timer_stop(Timer(st, HCT_DH_PRE));
    } else if (Expired_after_minutes(st, HCT_DH_PRE, pv::hvdh_predelay_interval(st.u0, st.s - 1))) {
        Dehum_status(st, 1);
        st.x = CLS_DESIRED;
        Hvac_timer_stop(Timer(st, HCT_DH_PRE));
    }
}

void Dehum_handling(STAGE& st)
{
    Hvac_timer_stop(Timer(st, HCT_PRE));
    Hvac_timer_stop(Timer(st, HCT_DH_PRE));
    if (!Hvac_fan_proven(*st.unit)) {
        st.x = CLS_OFF_VERIFYING;
        Hvac_set_status(*st.unit, HST_DECR_COOL);
        return;
    }
    if (st.precond) {
        Hvac_precond_coil(*st.unit, &st.x, st.s);
        return;
    }
    Hvac_set_status(*st.unit, HST_MAINT_COOL);
    if (st.demand) {
        Dehum_status(st, 1);
        st.x = CLS_DEHUMIDIFYING;
        Hvac_timer_stop(Timer(st, HCT_POST));
        Hvac_timer_stop(Timer(st, HCT_DH_POST));
        return;
    }
    if (!Expired_after_minutes(st, HCT_DH_POST, pv::hvdh_postdelay_interval(st.u0, st.s - 1)))
        return;
    st.x = CLS_OFF_VERIFYING;
    Hvac_set_status(*st.unit, HST_DECR_COOL);
    if (st.s == 1)
        Dehum_status(st, 0);
    Hvac_timer_stop(Timer(st, HCT_POST));
    Hvac_timer_stop(Timer(st, HCT_DH_POST));
    // Still wanted for cooling: straight back to Desired.
    if (st.t_ok && At_or_above_on(st)) {
        st.x = CLS_DESIRED;
        Hvac_set_status(*st.unit, HST_INCR_COOL);
    }
}

// Whether another stage than s runs or is on its way on (5, 6, 7, 11).
bool Other_stage_on(const STAGE& st, int32_t n)
{
    for (int32_t k = 1; k <= n; ++k) {
        if (k == st.s)
            continue;
        const uint8_t y = pv::hvac_cool_status(st.u0, k - 1);
        if (y == CLS_ON || y == CLS_ON_VERIFYING || y == CLS_ON_NO_RESPONSE || y == CLS_DEHUMIDIFYING)
            return true;
    }
    return false;
}

void State_switch(STAGE& st, int32_t n)
{
    int32_t proof = 0;
    switch (st.x) {
    case CLS_NO_FAN:
    case CLS_AMBIENT_LOCK:
    case CLS_FREEZE:
        Dehum_status(st, 0);
        break;
    case CLS_ON:
        On_handling(st);
        break;
    case CLS_ON_VERIFYING:
        if (!Proof(st, &proof) || proof == 1)
            st.x = st.demand ? CLS_DEHUMIDIFYING : CLS_ON;
        else
            st.x = CLS_ON_NO_RESPONSE;
        Cooling_fan_speed(st);
        break;
    case CLS_ON_NO_RESPONSE:
        if (st.demand) {
            st.x = CLS_DEHUMIDIFYING;
            break;
        }
        if (Proof(st, &proof) && proof == 1)
            st.x = CLS_ON;
        On_handling(st);
        break;
    case CLS_OFF:
        Off_handling(st);
        break;
    case CLS_OFF_VERIFYING:
        st.x = !Proof(st, &proof) || proof == 0 ? CLS_OFF : CLS_OFF_NO_RESPONSE;
        if (!Other_stage_on(st, n))
            Hvac_set_status(*st.unit, HST_SATISFIED);
        break;
    case CLS_OFF_NO_RESPONSE:
        if (Proof(st, &proof) && proof == 0)
            st.x = CLS_OFF;
        Off_handling(st);
        break;
    case CLS_DEHUMIDIFYING:
        Dehum_handling(st);
        break;
    case CLS_DESIRED:
        if (Hvac_fan_proven(*st.unit))
            st.x = CLS_ON_VERIFYING;
        break;
    default:
        break;
    }
}

// Most stages, most of the time, are Off with the space below their "on" point.  Such a stage
// of a unit without freeze protection or maximum suction passes the holds unchanged (Off is not
// a state that ambient lockout holds); when it is neither failed-fan nor manual, has no
// dehumidification demand and is no pre-conditioning coil, its Off treatment only stops its
// delays and clears its dehumidification status.  Stay_at_rest does just that, without the
// general treatment's state switch (the stage's record holds its number and unit).
void Stay_at_rest(const STAGE& st, SW_TIMER16* timers)
{
    Hvac_timer_stop(timers + HCT_PRE);
    Hvac_timer_stop(timers + HCT_POST);
    Hvac_timer_stop(timers + HCT_DH_PRE);
    Hvac_timer_stop(timers + HCT_DH_POST);
    if (!st.desiccant)
        Dehum_status(st, 0);
}

// Freeze protection, ambient lockout and the maximum suction lock, in this order.
void Holds(STAGE& st)
{
    // A unit without freeze protection holds nothing: told without the call.
    if (st.freeze && Hvac_freeze_protect(*st.unit, st.x))
        st.x = CLS_FREEZE;
    else if (st.x == CLS_FREEZE)
        st.x = CLS_OFF;

    bool wanted = false;
    switch (st.x) {
    case CLS_DESIRED: case CLS_ON_VERIFYING: case CLS_ON_NO_RESPONSE: case CLS_ON:
    case CLS_AMBIENT_LOCK: case CLS_MIN_RUN: case CLS_POST_DELAY: case CLS_DEHUMIDIFYING:
        wanted = true;
        break;
    default:
        break;
    }
    if (st.amb_lockout && wanted && Hvac_cool_ambient_lockout(*st.unit)) {
        Hvac_timer_stop(Timer(st, HCT_PRE));
        // Out of cooling weather: held locked while the space needs cooling, else simply off.
        const int32_t target = pv::hvcl_target(st.u0, st.s - 1) + Hvac_tenths(hvac_cool_offset);
        if (!st.t_ok || st.t >= target) {
            st.x = CLS_AMBIENT_LOCK;
            Hvac_set_status(*st.unit, HST_AMBIENT_LOCKOUT);
        } else {
            st.x = CLS_OFF_VERIFYING;
        }
    } else if (st.x == CLS_AMBIENT_LOCK) {
        st.x = CLS_OFF_VERIFYING;
    }

    const int32_t p = st.max_suction;
    if (p != 0) {
        // The suction value by point number, in that point's units.
        if (p <= IO_POINT_MAX) {
            const int32_t v = pvn::anlg_current_value(p);
            if (v > pv::hvcl_max_suction_setpoint(st.u0))
                st.x = CLS_SUCTION_LOCK;
            else if (st.x == CLS_SUCTION_LOCK)
                st.x = CLS_OFF;
        } else if (st.x == CLS_SUCTION_LOCK) {
            st.x = CLS_OFF;
        }
    }
}
}  // namespace

bool hvac_cool_rest_shortcut = true;
namespace {
void Hvac_cool_reset() { hvac_cool_rest_shortcut = true; }
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/hvac/hvac_cool", Hvac_cool_reset};
}  // namespace

int32_t Hvac_cool_stage_count(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    if (pv::hvac_cntl_mthd(u0) == HVAC_CNTL_MTHD_RI4)
        return HVAC_RI4_STAGES;
    const int32_t n = pv::hvcl_num_of_cool_stages(u0);
    return n < HVAC_COOL_STAGES ? n : HVAC_COOL_STAGES;
}

void Hvac_cool_stages(HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    hvac_dehum_offset = Hvac_dehum_setback(unit);
    const bool ri4 = pv::hvac_cntl_mthd(u0) == HVAC_CNTL_MTHD_RI4;
    const int32_t n = Hvac_cool_stage_count(unit);
    const int32_t precond = pv::hvcl_num_precond_coils(u0);
    const bool desiccant = pv::hvdh_type(u0) == DEHUM_DESICCANT;
    uint8_t demand = 0;
    if (desiccant) {
        hvac_dims[DK_CLS] = 1;
        demand = static_cast<uint8_t>(Hvac_dehum_demand(unit));
    }
    // The set-back is the unit's: worked out once, not for every stage.
    hvac_cool_offset = Hvac_cool_setback(unit);
    const int32_t cool_offset_tenths = Hvac_tenths(hvac_cool_offset);
    STAGE st{};
    st.unit = &unit;
    st.u0 = u0;
    st.desiccant = desiccant ? 1 : 0;
    st.zone_db = Hvac_tenths(hvac_zone_db);
    st.dehum_status = &pv::hvac_dehum_status(u0, 0);
    // The holds' settings are the unit's: read once, not for every stage.
    st.freeze = pv::hvcl_frzprot_cntl_type(u0) != FRZ_NONE ? 1 : 0;
    st.amb_lockout = pv::hvcl_amb_lockout_enable(u0) != 0 ? 1 : 0;
    st.max_suction = pv::hvcl_max_suction_index(u0);
    // The unit's countdowns are brought to the clock once (the first stage's look-up); each
    // stage then takes its own straight from the block.
    bool timers_in_block = false;
    if (n >= 1) {
        hvac_dims[DK_CLS] = 1;
        timers_in_block = Hvac_cool_countdown(unit, 0) != &hvac_countdown_detail::scratch16;
    }
    // Only dehumidification by cooling asks each stage for its demand; for any other kind the
    // demand is none for every stage, and the first stage's call has already stored what the
    // measure stores (the readings are the unit's, the same for each stage).
    const bool per_stage_demand = pv::hvdh_type(u0) == DEHUM_COOLING;
    bool all_off = true;
    // The unit's rows of the stage parameters, looked up once (s <= n keeps within a row).
    const uint8_t* status = &pv::hvac_cool_status(u0, 0);
    const int16_t* targets = &pv::hvcl_target(u0, 0);
    const uint8_t* relays = &pv::hvcl_cool_stages_outp(u0, 0);
    // The short way of a stage at rest (Stay_at_rest) is open to a unit whose holds leave an Off
    // stage alone (no freeze protection, no maximum suction), whose stages take the general state
    // switch (not RI4) and whose countdowns are in the block.
    const bool rest_possible =
        hvac_cool_rest_shortcut && timers_in_block && !ri4 && !st.freeze && st.max_suction == 0;
    // Once the control temperature is known: whether the unit's stages may rest at all (the
    // temperature reads), and the highest target a stage at rest may have (the temperature less
    // the dead band must stay under the stage's target).
    bool rest_open = false;
    int32_t rest_above = 0;
    SW_TIMER16(*const timer_rows)[HCT_COUNT] = timers_in_block ? hvac_countdowns.cool[unit.ix] : nullptr;
    for (int32_t s = 1; s <= n; ++s) {
        hvac_dims[DK_CLS] = s;
        if (!desiccant && !ri4 && (s == 1 || per_stage_demand))
            demand = static_cast<uint8_t>(Hvac_dehum_demand(unit));
        st.s = s;
        // The control temperature is the unit's, worked out once per treatment: the first stage
        // asks for it, the others keep its answer.
        if (s == 1) {
            st.t_ok = Hvac_control_tenths(unit, &st.t, 1) ? 1 : 0;
            rest_open = rest_possible && st.t_ok;
            rest_above = st.t - st.zone_db;
        }
        SW_TIMER16* const timers = timer_rows ? timer_rows[s - 1] : nullptr;
        const uint8_t x = status[s - 1];
        const bool pre = precond != 0 && s > n - precond;
        const int32_t target = targets[s - 1] + cool_offset_tenths;
        // A stage at rest (see Stay_at_rest), told from the stage's own values.
        if (rest_open && x == CLS_OFF && !demand && !pre && rest_above < target && !unit.fan_failed &&
            Hvac_ro_override(relays[s - 1]) == 0) {
            Stay_at_rest(st, timers);
            continue;   // still Off: nothing to store, and every stage may still be off
        }
        st.timers = timers;
        st.x = x;
        st.demand = demand;
        st.precond = pre ? 1 : 0;
        st.target = target;

        Holds(st);
        if (unit.fan_failed)
            st.x = CLS_NO_FAN;
        else if (st.x == CLS_NO_FAN)
            st.x = CLS_OFF;
        const int32_t relay = relays[s - 1];
        if (Hvac_ro_override(relay) == 0) {
            if (st.x == CLS_MANUAL_OFF || st.x == CLS_MANUAL_ON)
                st.x = CLS_OFF;
        } else {
            st.x = pvn::digi_current_value(relay) != 0 ? CLS_MANUAL_ON : CLS_MANUAL_OFF;
        }

        if (ri4)
            Hvac_ri4_cool_stage(&st.x, s);
        else
            State_switch(st, n);
        Hvac_put(status[s - 1], st.x, hvac_cool_status, unit.no, s);
        // Every stage off, as Hvac_cool_all_off tells it, gathered from the states stored.
        all_off = all_off && Stage_off(status[s - 1]);
    }
    if (all_off)
        Hvac_set_status(unit, HST_SATISFIED);
}

int Hvac_fan_proven(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    int32_t v = 0;
    if (hvac_fan_type == FAN_TWO_SPEED) {
        if (pv::hvac_cntl_mthd(u0) != HVAC_CNTL_MTHD_RI4 && Hvac_ro(pv::hvfn_lo_speed(u0), &v) && v == 1 && unit.fan_lo_on)
            return 1;
        return Hvac_ro(pv::hvfn_hi_speed(u0), &v) && v == 1 && unit.fan_hi_on ? 1 : 0;
    }
    if (Hvac_oi(pv::hvfn_inp(u0), &v))
        return v == 1 ? 1 : 0;
    return Hvac_ro(pv::hvfn_outp(u0), &v) && v == 1 ? 1 : 0;
}

int Hvac_cool_all_off(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const int32_t n = Hvac_cool_stage_count(unit);
    for (int32_t s = 1; s <= n; ++s) {
        if (!Stage_off(pv::hvac_cool_status(u0, s - 1)))
            return 0;
    }
    return 1;
}

void Hvac_cool_outputs(const HVAC_UNIT& unit)
{
    const int32_t u0 = unit.ix;
    const int32_t n = Hvac_cool_stage_count(unit);
    const uint8_t* status = &pv::hvac_cool_status(u0, 0);
    const uint8_t* relays = &pv::hvcl_cool_stages_outp(u0, 0);
    for (int32_t s = 1; s <= n; ++s) {
        const uint8_t x = status[s - 1];
        if (x == CLS_MANUAL_OFF || x == CLS_MANUAL_ON)
            continue;
        const bool on = x == CLS_ON || x == CLS_ON_VERIFYING || x == CLS_ON_NO_RESPONSE ||
                        x == CLS_DEHUMIDIFYING || x == CLS_POST_DELAY || x == CLS_MIN_RUN;
        Hvac_relay(on ? 1 : 0, relays[s - 1]);
    }
}
