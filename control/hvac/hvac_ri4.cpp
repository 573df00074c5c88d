/*
 * Runs the stages of an RI4 unit as one shared state machine, with a constant table per family
 * supplying the states, status values and countdown indexes that differ. Each call moves one stage
 * of the unit in hand by one pass: demand is compared with the targets, then the delays, fan proof
 * and minimum run decide whether the state changes. The on and off delay tables live in the unit
 * and persist between passes, so stages of a family see each other's place in the sequence. The
 * calculated humidity and dew points are read as stored, so the unit's readings must be taken
 * before its stages run.
 */
#include "control/hvac/hvac_ri4.h"

#include "control/hvac/hvac_cool.h"
#include "control/hvac/hvac_io.h"
#include "control/hvac/hvac_read.h"
#include "control/hvac/hvac_state.h"
#include "control/common/pointio.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"

namespace {
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr float BYPASS_CLOSED = 0.0f;
constexpr float BYPASS_OPEN = 100.0f;
constexpr uint32_t LONGEST_DELAY = 0xFFFEu;   // a 16-bit countdown's longest run
constexpr int NO_DELAY_STATES = 3;

// The states and settings of one family of sequenced stages.
struct RI4_FAMILY {
    // Selects the points and countdowns in the helpers below and indexes the unit's on and off
    // delay tables.
    int family;
    uint8_t off, on, verifying_off, desired, dehumidifying;
    uint8_t pre_delay, post_delay, minimum_run;   // the sequence's own states, in the family's list
    // States in which a stage counts as running, including those where demand has gone but a delay
    // or the minimum run still holds it on.
    uint8_t running[4];
    uint8_t no_delay[NO_DELAY_STATES];   // unused entries repeat the first
    uint8_t wanted, shed;                // `hvac_status` values
    int pre, post, min_run;              // countdown indexes of the family
};

constexpr RI4_FAMILY COOL{RI4_COOL, CLS_OFF, CLS_ON, CLS_OFF_VERIFYING, CLS_DESIRED, CLS_DEHUMIDIFYING,
                          CLS_PRE_DELAY, CLS_POST_DELAY, CLS_MIN_RUN,
                          {CLS_ON, CLS_MIN_RUN, CLS_POST_DELAY, CLS_DEHUMIDIFYING},
                          {CLS_MANUAL_OFF, CLS_AMBIENT_LOCK, CLS_FREEZE}, HST_INCR_COOL, HST_DECR_COOL,
                          HCT_PRE, HCT_POST, HCT_MIN_RUN};
constexpr RI4_FAMILY RECLAIM{RI4_RECLAIM, HTS_OFF, HTS_ON, HTS_OFF_VERIFYING, HTS_DESIRED, HTS_DEHUMIDIFYING,
                             HTS_PRE_DELAY, HTS_POST_DELAY, HTS_MIN_RUN,
                             {HTS_ON, HTS_MIN_RUN, HTS_POST_DELAY, HTS_DEHUMIDIFYING},
                             {HTS_MANUAL_OFF, HTS_MANUAL_OFF, HTS_MANUAL_OFF}, HST_INCR_HEAT, HST_DECR_HEAT,
                             HHT_PRE, HHT_POST, HHT_MIN_RUN};
constexpr RI4_FAMILY AUX{RI4_AUX, HTS_OFF, HTS_ON, HTS_OFF_VERIFYING, HTS_DESIRED, HTS_DEHUMIDIFYING,
                         HTS_PRE_DELAY, HTS_POST_DELAY, HTS_MIN_RUN,
                         {HTS_ON, HTS_MIN_RUN, HTS_POST_DELAY, HTS_DEHUMIDIFYING},
                         {HTS_MANUAL_OFF, HTS_AMBIENT_LOCK, HTS_MANUAL_OFF}, HST_INCR_HEAT, HST_DECR_HEAT,
                         HHT_PRE, HHT_POST, HHT_MIN_RUN};

enum DEMAND : uint8_t { DEMAND_NONE = 0, DEMAND_TEMP = 1, DEMAND_DEHUM = 2 };

// A stage in pre-delay, desired or verifying-off does not count as running, so it holds no place
// in the off sequence.
bool Is_running(const RI4_FAMILY& f, uint8_t x)
{
    for (uint8_t r : f.running)
        if (x == r)
            return true;
    return false;
}
bool Takes_no_delay(const RI4_FAMILY& f, uint8_t x)
{
    for (uint8_t r : f.no_delay)
        if (x == r)
            return true;
    return false;
}
bool Is_on_state(const RI4_FAMILY& f, uint8_t x) { return Is_running(f, x); }

HVAC_UNIT& Unit() { return Hvac_unit_in_hand(); }
int32_t U0() { return Unit().ix; }

// The configured number is capped at the family's array size because the callers index the status
// points and delay tables with it; a zero or negative count just makes their loops do nothing.
int32_t Count(const RI4_FAMILY& f)
{
    const int32_t u0 = U0();
    int32_t n = HVAC_RI4_STAGES;
    int32_t limit = HVAC_RI4_STAGES;
    if (f.family == RI4_RECLAIM) {
        n = pv::hvht_num_of_htrm_stages(u0);
        limit = HVAC_RECLAIM_STAGES;
    } else if (f.family == RI4_AUX) {
        n = pv::hvht_num_of_aux_heat_stages(u0);
        limit = HVAC_AUX_STAGES;
    }
    return n < limit ? n : limit;
}

// Stages are numbered from 1 while the points are indexed from 0, hence the k - 1 here and in the
// delay tables.
uint8_t State_of(const RI4_FAMILY& f, int32_t k)
{
    const int32_t u0 = U0();
    if (f.family == RI4_COOL)
        return pv::hvac_cool_status(u0, k - 1);
    if (f.family == RI4_RECLAIM)
        return pv::hvac_heat_status(u0, k - 1);
    return pv::hvac_aux_heat_status(u0, k - 1);
}

// Reclaim and auxiliary heat use the same index values but separate countdowns, so the family must
// choose the accessor.
SW_TIMER16* Timer(const RI4_FAMILY& f, int which)
{
    if (f.family == RI4_COOL)
        return Hvac_cool_countdown(Unit(), which);
    if (f.family == RI4_RECLAIM)
        return Hvac_reclaim_countdown(Unit(), which);
    return Hvac_aux_countdown(Unit(), which);
}

int32_t Min_run_minutes(const RI4_FAMILY& f)
{
    return f.family == RI4_COOL ? pv::hvcl_min_run_time(U0()) : pv::hvht_min_run_time(U0());
}
int32_t Stage_delay_seconds(const RI4_FAMILY& f)
{
    return (f.family == RI4_COOL ? pv::hvcl_stage_delay(U0()) : pv::hvht_stage_delay(U0())) * SECONDS_PER_MINUTE;
}

uint32_t* On_delays(const RI4_FAMILY& f) { return Unit().ri4_on_delay[f.family]; }
uint32_t* Off_delays(const RI4_FAMILY& f) { return Unit().ri4_off_delay[f.family]; }

// Seconds loaded into a 16-bit countdown.
int32_t Countdown_seconds(uint32_t d) { return static_cast<int32_t>(d < LONGEST_DELAY ? d : LONGEST_DELAY); }

void Dehum_status(int32_t s, int32_t value)
{
    Hvac_put(pv::hvac_dehum_status(U0(), s - 1), value, hvac_dehum_status, Unit().no, s);
}

// The demand of the family against its stage-1 target; false when the control temperature does
// not read (the demand is then unknown and the stage keeps its state).
bool Demand(const RI4_FAMILY& f, int32_t s, bool from_on, uint8_t* demand)
{
    // The from_on flag gives hysteresis: a stage that is off must pass the target by the deadband,
    // and one that is on is kept until the temperature is past it on the other side.
    const int32_t u0 = U0();
    *demand = DEMAND_NONE;
    int32_t t = 0;
    if (!Hvac_control_tenths(Unit(), &t, 1))
        return false;
    const int32_t z = Hvac_tenths(hvac_zone_db);
    if (f.family != RI4_COOL) {
        const int32_t target = f.family == RI4_RECLAIM ? pv::hvht_target(u0, 0) : pv::hvht_aux_target(u0, 0);
        const int32_t to = target - Hvac_tenths(hvac_heat_offset);
        // With an adjusted target of 68.0 and a deadband of 1.0, heat comes on at 67.0 or below
        // and is held up to and including 69.0.
        if (from_on ? t <= to + z : t <= to - z)
            *demand = DEMAND_TEMP;
        return true;
    }
    const int32_t to = pv::hvcl_target(u0, 0) + Hvac_tenths(hvac_cool_offset);
    // With an adjusted target of 74.0 and a deadband of 1.0, cooling comes on at 75.0 and is held
    // down to 73.0. Temperature demand is tested first, so it wins over dehumidification.
    if (from_on ? t >= to - z : t >= to + z) {
        *demand = DEMAND_TEMP;
        return true;
    }
    // Dehumidification when cooling is not wanted.
    if (t <= pv::hvdh_cool_lolim_target(u0))
        return true;
    // Humidity is stored in tenths but its target and deadband are whole percents. Unlike
    // temperature, the humidity target is the stage's own: at 55 with a band of 3, the stage
    // starts at 58 and holds down to 52.
    const float h = Hvac_from_tenths(pv::hvac_calc_humidity(u0));
    const float target = static_cast<float>(pv::hvdh_humid_target(u0, s - 1)) + hvac_dehum_offset;
    const float band = static_cast<float>(pv::hvdh_humid_target_deadband(u0));
    if (from_on ? h >= target - band : h >= target + band) {
        *demand = DEMAND_DEHUM;
        return true;
    }
    // Reached only when humidity does not call: a discharge dew point above the set point is then
    // a second reason to dehumidify, with the zone deadband as its hysteresis.
    const float zdb = hvac_zone_db;
    const float discharge = Hvac_from_tenths(pv::hvac_calc_dewpoint_discharge(u0));
    const float setpoint = Hvac_from_tenths(pv::hvac_calc_dewpoint_setpoint(u0)) + hvac_dehum_offset;
    if (from_on ? discharge > setpoint - zdb : discharge > setpoint + zdb)
        *demand = DEMAND_DEHUM;
    return true;
}

// Spaces the starts in stage order. With a motor delay of 30 s and a stage delay of 2 minutes,
// four stages get 30, 150, 270 and 390 s; once the fan is on high they get 0, 120, 240 and 360. A
// manually off or locked-out stage gets 0 and uses up no slot, so later stages move forward, while
// a running stage keeps its slot.
void On_delay_table(const RI4_FAMILY& f)
{
    const int32_t n = Count(f);
    uint32_t d = Unit().fan_hi_on == 0 ? pv::hvfn_motor_delay(U0()) : 0;
    uint32_t* table = On_delays(f);
    for (int32_t k = 1; k <= n; ++k) {
        if (Takes_no_delay(f, State_of(f, k))) {
            table[k - 1] = 0;
        } else {
            table[k - 1] = d;
            d += static_cast<uint32_t>(Stage_delay_seconds(f));
        }
    }
}

// Works from the last stage down so that the highest running stage goes off first: four running
// stages at 2 minutes get 360, 240, 120 and 0 s for stages 1 to 4. Stage s is counted whatever its
// state point reads, since its new state has only been put in *x by the caller.
void Off_delay_table(const RI4_FAMILY& f, int32_t s)
{
    const int32_t n = Count(f);
    uint32_t d = 0;
    uint32_t* table = Off_delays(f);
    for (int32_t k = n; k >= 1; --k) {
        if (k == s || Is_running(f, State_of(f, k))) {
            table[k - 1] = d;
            d += static_cast<uint32_t>(Stage_delay_seconds(f));
        } else {
            table[k - 1] = 0;
        }
    }
}

void Off_rule(const RI4_FAMILY& f, uint8_t* x, int32_t s)
{
    // An off stage must hold no old post-delay, or its next loss of demand would not get the full
    // delay.
    Hvac_timer_stop(Timer(f, f.post));
    uint8_t demand = DEMAND_NONE;
    // With no temperature reading the stage stays as it is, and a pre-delay already under way is
    // not cancelled.
    if (!Demand(f, s, false, &demand))
        return;
    if (demand == DEMAND_NONE) {
        // Losing demand during the pre-delay cancels it, so the next call for the stage waits the
        // whole delay again.
        Hvac_timer_stop(Timer(f, f.pre));
        *x = f.off;
        return;
    }
    // The fan is asked for high speed before the delay is checked, so it can run up while the
    // stage waits.
    Unit().fan_speed = FAN_HIGH;
    On_delay_table(f);
    if (!Hvac_timer_start_expired(Timer(f, f.pre), Countdown_seconds(On_delays(f)[s - 1]))) {
        *x = f.pre_delay;
        return;
    }
    *x = f.desired;
    Hvac_set_status(Unit(), f.wanted);
    Hvac_timer_stop(Timer(f, f.pre));
}

void On_rule(const RI4_FAMILY& f, uint8_t* x, int32_t s)
{
    Unit().fan_speed = FAN_HIGH;
    if (f.family == RI4_COOL)
        Unit().bypass_pos = BYPASS_CLOSED;
    else if (!hvac_dehum_active)
        Unit().bypass_pos = BYPASS_OPEN;
    Hvac_timer_stop(Timer(f, f.pre));
    // Loss of fan proof comes before the demand, post-delay and minimum-run checks, so none of
    // them can hold the stage on without air flow.
    if (!Hvac_fan_proven(Unit())) {
        *x = f.verifying_off;
        Hvac_set_status(Unit(), f.shed);
        return;
    }
    if (f.family != RI4_COOL && !hvac_dehum_active)
        Hvac_set_status(Unit(), HST_MAINT_HEAT);
    SW_TIMER16* min_run = Timer(f, f.min_run);
    // Loaded only once per run; the countdown is stopped when the stage passes through
    // verifying-off, which lets the next run load it afresh.
    if (!Hvac_timer_started(min_run))
        Hvac_timer_set(min_run, Min_run_minutes(f) * SECONDS_PER_MINUTE);

    uint8_t demand = DEMAND_NONE;
    const bool known = Demand(f, s, true, &demand);
    if (f.family == RI4_COOL) {
        if (known && demand == DEMAND_DEHUM) {
            Hvac_set_status(Unit(), HST_DEHUMIDIFY);
            Dehum_status(s, 1);
            Hvac_smart_coil();
        } else {
            Hvac_set_status(Unit(), HST_MAINT_COOL);
            Dehum_status(s, 0);
        }
    }
    // Demand unknown: the state and any post-delay under way are left alone until the temperature
    // reads again.
    if (!known)
        return;
    if (demand != DEMAND_NONE) {
        // Demand that returns during the post-delay or minimum run cancels the shutdown, and a
        // later loss starts a full post-delay.
        Hvac_timer_stop(Timer(f, f.post));
        // Heat families get no dehumidification demand of their own from Demand, so they follow
        // the unit-wide flag instead.
        const bool dehum = f.family == RI4_COOL ? demand == DEMAND_DEHUM : hvac_dehum_active != 0;
        *x = dehum ? f.dehumidifying : f.on;
        return;
    }
    SW_TIMER16* post = Timer(f, f.post);
    if (!Hvac_timer_start_expired(post, Countdown_seconds(Off_delays(f)[s - 1]))) {
        *x = f.post_delay;
        return;
    }
    // The minimum run counts from the start of the run and overlaps the post-delay. With 5 minutes
    // minimum and a 2-minute post-delay, demand lost at minute 1 holds the stage until minute 5;
    // lost at minute 4, until minute 6.
    if (*min_run != 0) {
        *x = f.minimum_run;
        return;
    }
    *x = f.verifying_off;
    Hvac_set_status(Unit(), f.shed);
}

// The usual path is off, pre-delay, desired, on, post-delay, minimum run, verifying-off and back
// to off. States matched by no branch, such as manual off, are left unchanged.
void Stage(const RI4_FAMILY& f, uint8_t* x, int32_t s)
{
    if (*x == f.off || *x == f.pre_delay) {
        Off_rule(f, x, s);
    } else if (*x == f.desired) {
        Unit().fan_speed = FAN_HIGH;
        // The stage waits in desired until the fan is proven, without looking at demand again; the
        // off delays are then fixed from the stages running at that moment.
        if (Hvac_fan_proven(Unit())) {
            *x = f.on;
            Off_delay_table(f, s);
        }
    } else if (Is_on_state(f, *x)) {
        On_rule(f, x, s);
    } else if (*x == f.verifying_off) {
        // Only the last running stage of the family may report satisfied and slow the fan;
        // otherwise the stages still on would lose their high speed.
        bool other = false;
        const int32_t n = Count(f);
        for (int32_t k = 1; k <= n; ++k)
            if (k != s && Is_running(f, State_of(f, k)))
                other = true;
        if (!other) {
            Hvac_set_status(Unit(), HST_SATISFIED);
            Unit().fan_speed = FAN_LOW;
            if (f.family == RI4_COOL)
                Dehum_status(s, 0);
        }
        *x = f.off;
        Hvac_timer_stop(Timer(f, f.post));
        Hvac_timer_stop(Timer(f, f.min_run));
    } else if (f.family == RI4_COOL && (*x == CLS_AMBIENT_LOCK || *x == CLS_FREEZE)) {
        Dehum_status(s, 0);
    }
}
}  // namespace

void Hvac_ri4_cool_stage(uint8_t* x, int32_t s) { Stage(COOL, x, s); }
void Hvac_ri4_reclaim_stage(uint8_t* x, int32_t s) { Stage(RECLAIM, x, s); }
void Hvac_ri4_aux_stage(uint8_t* x, int32_t s) { Stage(AUX, x, s); }

// On failure *out is left untouched, so callers must test the result. The found flag, not a zero
// value, marks the first reading, because 0.0 is a legitimate temperature.
int Hvac_min_coil_temp(float* out)
{
    const int32_t u0 = U0();
    bool found = false;
    int32_t lowest = 0;
    for (int32_t s = 1; s <= HVAC_RI4_STAGES; ++s) {
        int32_t relay = 0, c = 0;
        if (!Hvac_ro(pv::hvcl_cool_stages_outp(u0, s - 1), &relay) || relay != 1)
            continue;
        if (!Hvac_si(pv::hvcl_coil_temp(u0, s - 1), &c))
            continue;
        if (!found || c < lowest)
            lowest = c;
        found = true;
    }
    if (found)
        *out = Hvac_from_tenths(lowest);
    return found ? 1 : 0;
}

void Hvac_smart_coil()
{
    const int32_t u0 = U0();
    // The damper's present position: what a pass that finds nothing to correct keeps.
    int32_t tenths = 0;
    // Starting from the actual output matters because On_rule has just set bypass_pos to closed;
    // without this each trim would begin at 0. If the output does not read, the step does start
    // from the bypass_pos already set.
    if (Hvac_anlg_configured(BDPT_KIND_VO, pv::hvac_bypass_damper(u0), &tenths))
        Unit().bypass_pos = Hvac_from_tenths(tenths);
    float c = 0.0f;
    if (!Hvac_min_coil_temp(&c))
        return;
    const int32_t theta = pv::hvac_calc_dewpoint_entering(u0) - pv::hvac_smart_coil_constant(u0);
    const int32_t c10 = Hvac_tenths(c);
    if (c10 == theta)
        return;
    const float adj = Hvac_from_tenths(pv::hvac_smart_coil_adj(u0));
    HVAC_UNIT& unit = Unit();
    // Entering dew point 55.0 less a constant of 5.0 aims at 50.0. With an adjustment of 2.0 and
    // the damper at 10, a coil at 48.0 moves it to 8 and one at 52.0 to 12.
    const float pos = c10 < theta ? unit.bypass_pos - adj : unit.bypass_pos + adj;
    // The step is held within 0 to 100, so a damper at 1 asked to close by 2 stops at 0.
    unit.bypass_pos = pos < BYPASS_CLOSED ? BYPASS_CLOSED : pos > BYPASS_OPEN ? BYPASS_OPEN : pos;
}
