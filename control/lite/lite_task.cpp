/*
 * Switches and dims the lights of the zones from schedules, photocells and overrides, one pass per
 * timer message. For each zone a pass works out the light level, the dimmer output and the relay
 * bits, lets the overrides replace the zone's status, then turns status and bits into outputs
 * through the relay delays. The panel circuits are copied last, from the control points the zones
 * have written. Settings and results live in the parameter database, regulators and countdowns in
 * lite_zone_state and lite_zone_timers. Initialize messages must bring the task to its running
 * state before timer messages have an effect.
 */
#include "control/lite/lite_task.h"

#include <cmath>
#include <initializer_list>

#include "alarm/alarmcheck.h"
#include "control/common/calendar.h"
#include "control/lite/lighting_timers.h"
#include "control/common/outputs.h"
#include "control/common/pointio.h"
#include "control/common/task_states.h"
#include "db/changes/chg_services.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/alarm_def_codes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_assert.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/ktimer.h"

LITE_ZONE_STATE lite_zone_state[LITE_ZONES];
int32_t lite_timer_id = -1;
uint32_t lite_interval = 0;
// Counts passes modulo the dimmer speed; at 0 the skylight outputs are due. The zones share this
// one counter.
uint8_t lite_skylight_counter = 0;
uint32_t lite_pass_count = 0;

namespace {
constexpr int32_t NO_TIMER = -1;
constexpr int32_t MS_PER_SECOND = 1000;
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr int32_t SECONDS_PER_HOUR = 3600;
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr int32_t HHMM_HOURS = 100;
constexpr int32_t DAYS_PER_WEEK = 7;
constexpr int32_t SUNDAY = 7;
constexpr int32_t MONDAY = 1;

constexpr int32_t SCHED_STANDARD = 10;
constexpr int32_t SCHED_RELATIVE = 11;
constexpr int32_t METHOD_SCHED_AND_PHOTO = 1;
constexpr int32_t NO_DEMAND_UNIT = 10;
constexpr int32_t DEMAND_UNITS = 10;
// The step byte holds the emergency flag in bit 7 and the step below it: 0x83 is step 3 of an
// emergency.
constexpr uint8_t DEMAND_EMERGENCY_BIT = 0x80;
constexpr uint8_t DEMAND_STEP_MASK = 0x7F;

// The photocells' plausible readings in tenths (a reading beyond is taken as dark): display type
// 0 for every kind; display type 1 by the photocell's kind.
constexpr int32_t PLAUSIBLE_TYPE0 = 1000;
constexpr int32_t PLAUSIBLE_INSIDE = 5000;
constexpr int32_t PLAUSIBLE_OUTSIDE = 3000;
constexpr int32_t PLAUSIBLE_SKYLIGHT = 50000;
constexpr int32_t TENTHS = 10;

// Shared inside photocells: how a zone combines them (`lite_control_sensor`).
constexpr int32_t SHARED_MIN = 0, SHARED_MAX = 1, SHARED_AVERAGE = 2, SHARED_SINGLE_BASE = 2;
constexpr float SHARED_MIN_START = 999.0f;
constexpr float SHARED_MAX_START = -999.0f;

// The dimmer.
constexpr float DIMMER_START = 50.0f;
constexpr float DIMMER_FULL = 100.0f;
constexpr float DIMMER_OFF = 0.0f;
constexpr int32_t DIMMER_DEFAULT_MAX = 70;
constexpr int32_t DIMMER_SPEED_TOP = 16;
constexpr int32_t DIMMER_DIVISOR_MIN = 1, DIMMER_DIVISOR_MAX = 15;
constexpr float DIMMER_MEASURE_MAX = 200.0f;
constexpr float DIMMER_MEASURE_MIN = 0.0f;
// Regulator values are stored as whole hundred-thousandths: 0.5 is kept as 50000 and divided back
// at the start.
constexpr double PI_SCALE = 100000.0;
constexpr int32_t FULL_PERCENT = 100;

int32_t Zone_count()
{
    const int32_t n = pv::lite_num_of_zones();
    return n < LITE_ZONES ? n : LITE_ZONES;
}

int32_t Relay_count(int32_t z0)
{
    const int32_t n = pv::lite_num_of_relays(z0);
    return n < LITE_RELAYS ? n : LITE_RELAYS;
}

LITE_TIMER* Timer(int32_t z0, int32_t slot) { return &lite_zone_timers[z0].timer[slot]; }

// Splits hours from minutes: 130 is 1 hour 30 minutes, 5400 seconds. A negative time counts as 0.
uint32_t Hhmm_seconds(int32_t hhmm)
{
    if (hhmm < 0)
        return 0;
    return static_cast<uint32_t>(hhmm / HHMM_HOURS * SECONDS_PER_HOUR + hhmm % HHMM_HOURS * SECONDS_PER_MINUTE);
}

uint32_t Minutes_seconds(int32_t minutes) { return minutes > 0 ? static_cast<uint32_t>(minutes) * SECONDS_PER_MINUTE : 0; }

int32_t Signed_minutes(int32_t hhmm) { return Hhmm_signed_minutes(hhmm); }

// A parameter element written (global put) only when it differs from what is stored.
template <class T, class... A>
void Put_if_changed(const T& stored, int32_t value, int32_t pnum, A... idx)
{
    if (static_cast<int32_t>(stored) != value)
        Gl_putval(value, pnum, idx...);
}

// --------------------------------------------------------------------------------------------
// Inputs.

BDPT_KIND Kind_of(int32_t assign_pnum)
{
    const BDPT_KIND k = Point_kind_of(assign_pnum);
    return k == BDPT_KIND_INVALID ? BDPT_KIND_SI : k;
}

// The stored tenths of a configured analog point, unnarrowed; 0 for none.
int32_t Analog_tenths(int32_t assign_pnum, int32_t p)
{
    int32_t t = 0;
    if (p <= 0 || !Anlg_read_tenths(Kind_of(assign_pnum), p, &t))
        return 0;
    return t;
}

// No point, a failed read and a zero value all count as off, so a lost input starts no override.
bool Digital_on(int32_t assign_pnum, int32_t p)
{
    int32_t v = 0;
    return p > 0 && Digi_read(Point_kind_of(assign_pnum), p, &v) && v != 0;
}

// The reading of a photocell of `kind` checked for plausibility on its full value, then as the
// 16-bit level in tenths.  Below 0 or beyond the kind's limit it is dark (0).
int32_t Plausible_level(int32_t tenths, int32_t kind)
{
    int32_t limit = PLAUSIBLE_TYPE0;
    if (pv::lite_photo_display_type() != 0)
        limit = kind == LPH_OUTSIDE ? PLAUSIBLE_OUTSIDE : kind == LPH_SKYLIGHT ? PLAUSIBLE_SKYLIGHT : PLAUSIBLE_INSIDE;
    // At display type 0 a reading of 1000 tenths still passes, while 1001 becomes 0, which
    // Relay_decisions takes as dark.
    if (tenths < 0 || tenths > limit)
        return 0;
    return tenths;
}

// The zone's combined shared photocell level in tenths (0 when no shared photocell is valid).
int32_t Shared_level(int32_t z)
{
    const int32_t z0 = z - 1;
    int32_t count = pv::lite_num_photocells();
    if (count > LITE_SHARED_PHOTOCELLS)
        count = LITE_SHARED_PHOTOCELLS;
    // Above 2 the method names one photocell, numbered method less 2: 5 reads photocell 3. With a
    // single shared photocell the zone's setting is passed over and the method is 3, photocell 1.
    int32_t method = count == 1 ? SHARED_SINGLE_BASE + 1 : pv::lite_control_sensor(z0);
    float lo = SHARED_MIN_START, hi = SHARED_MAX_START, sum = 0.0f;
    float single = 0.0f;
    int32_t valid = 0;
    bool single_valid = false;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t p = pvn::lite_shared_photo(i);
        float v = 0.0f;
        if (p <= 0 || !Anlg_read_valid(Kind_of(lite_shared_photo), p, &v))
            continue;
        ++valid;
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        sum += v;
        if (method > SHARED_SINGLE_BASE && i == method - SHARED_SINGLE_BASE) {
            single = v;
            single_valid = true;
        }
    }
    float level = 0.0f;
    bool write = true;
    switch (method) {
    case SHARED_MIN: level = lo; break;
    case SHARED_MAX: level = hi; break;
    case SHARED_AVERAGE: level = valid > 0 ? sum / static_cast<float>(valid) : 0.0f; break;
    default:
        level = single;
        write = single_valid;
        // A photocell beyond the shared ones is no photocell: nothing is valid.
        valid = single_valid ? valid : 0;
        break;
    }
    // Compared in tenths, as the level is stored: 23.46 rounds to 235. The return below reads the
    // stored value, so this write has to come first. A chosen photocell without a valid reading
    // leaves the stored level as it was.
    if (write && std::lround(level * TENTHS) != pv::lite_calc_level(z0))
        Gl_putfval(level, lite_calc_level, z);
    if (valid == 0)
        return 0;
    return static_cast<int32_t>(static_cast<float>(pv::lite_calc_level(z0)));
}

// Picks the photocell by the zone's type and returns its level in tenths. An inside photocell
// belongs to the zone unless they are shared; the outside and skylight ones are read without a
// zone number. A zone without a photocell gets 0, which Relay_decisions does not use.
int32_t Light_level(int32_t z)
{
    const int32_t z0 = z - 1;
    const int32_t kind = pv::lite_photo_type(z0);
    int32_t tenths = 0;
    switch (kind) {
    case LPH_INSIDE:
        if (pv::lite_share_photocells() != 0)
            return Plausible_level(Shared_level(z), kind);
        tenths = Analog_tenths(lite_inside_photo, pv::lite_inside_photo(z0));
        break;
    case LPH_OUTSIDE: tenths = Analog_tenths(lite_outside_photo, pv::lite_outside_photo()); break;
    case LPH_SKYLIGHT: tenths = Analog_tenths(lite_skylight_photo, pv::lite_skylight_photo()); break;
    default: return 0;
    }
    return Plausible_level(tenths, kind);
}

// --------------------------------------------------------------------------------------------
// Schedules.

int32_t Today_bit(int32_t offset)
{
    // Weekday 1 (Monday) .. 7 (Sunday); bit 0 is Sunday.
    const int32_t dow = pv::syst_current_dow();
    // The second modulo step keeps the shift from going negative. On Sunday 7 + 1 gives bit 1,
    // Monday; on Monday 1 - 1 gives bit 0, Sunday.
    return 1 << (((dow + offset) % DAYS_PER_WEEK + DAYS_PER_WEEK) % DAYS_PER_WEEK);
}

void Building_hours(int32_t* open, int32_t* close) { Building_hours_today(open, close); }

// The on minute belongs to the window, the off minute does not. When on is not before off the
// window runs over midnight: 1320 to 360 is open at 1380 and at 300. Equal times are open all day.
bool Window_open(int32_t on, int32_t off, int32_t now)
{
    if (on < off)
        return on <= now && now < off;
    return now >= on || now < off;
}

// One schedule window: type, on, off (HHMM), day and holiday masks.
bool Schedule_active(int32_t type, int32_t on_hhmm, int32_t off_hhmm, int32_t days, int32_t hdays, bool neighbours)
{
    // The low byte marks the weekday, the high byte the holiday; going through 16 bits keeps sign
    // bits out of the holiday part.
    const uint32_t bits = static_cast<uint16_t>(pv::syst_current_bit_day());
    const uint32_t weekday = bits & 0xFF, holiday = bits >> 8;
    const bool today = (weekday & static_cast<uint32_t>(days)) != 0 || (holiday & static_cast<uint32_t>(hdays)) != 0;
    const int32_t now = pv::syst_current_day_min();
    int32_t on = Signed_minutes(on_hhmm), off = Signed_minutes(off_hhmm);
    // Relative times are offsets in minutes: with opening at 480, an on time of -30 starts the
    // window at 450.
    if (type == SCHED_RELATIVE) {
        int32_t open = 0, close = 0;
        Building_hours(&open, &close);
        on += open;
        off += close;
        if (today)
            return Window_open(on, off, now);
        if (!neighbours)
            return false;
        // Today is not selected, but tomorrow's window may start before midnight: opening at 60
        // with an offset of -120 gives on = -60, so the schedule is active from minute 1380 today.
        if (on < 0 && (days & Today_bit(1)) != 0 && now >= on + MINUTES_PER_DAY)
            return true;
        // Likewise yesterday's window may run past midnight: off at 1500 keeps the schedule active
        // through minute 60. Both neighbouring days are looked up in the weekday mask alone, not
        // in the holiday mask.
        return off >= MINUTES_PER_DAY && (days & Today_bit(-1)) != 0 && now <= off - MINUTES_PER_DAY;
    }
    if (type != SCHED_STANDARD || !today)
        return false;
    return Window_open(on, off, now);
}

// --------------------------------------------------------------------------------------------
// The dimmer.

bool Relays_all_off(int32_t z0)
{
    // Zones with relays of their own are judged by the relays' values, other zones by their
    // control points. A zone without relays gives true, which is why Dimmer_minimum checks the
    // count first.
    const int32_t n = Relay_count(z0);
    const bool own = pv::lite_zone_type(z0) == LZK_RELAYS;
    for (int32_t r = 0; r < n; ++r) {
        const int32_t v = own ? Digi_value(pv::lite_zone_relays(z0, r)) : pv::lite_control_point(z0, r);
        if (v != 0)
            return false;
    }
    return true;
}

// Some zone with the same photocell and at least one relay has every relay off.
bool Dimmer_minimum(int32_t z0, int32_t zones)
{
    // The zone itself takes part, so its own relays being off is enough. Dimmer_output then aims
    // for the minimum output instead of regulating.
    const int32_t kind = pv::lite_photo_type(z0);
    for (int32_t i = 0; i < zones; ++i)
        if (pv::lite_photo_type(i) == kind && Relay_count(i) > 0 && Relays_all_off(i))
            return true;
    return false;
}

// The zone's dimmer alarm has an alarm slot: alml_zone_dimr_flt, the slot parameter of its
// definition, names one.  Alarm_post_event drops every event of an alarm without a slot.
bool Dimmer_alarm_has_slot(int32_t z0) { return pv::alml_zone_dimr_flt(z0) != ALARM_LEVEL_DISABLED; }

// Compares the dimmer's feedback with the zone's output limits and raises the alarm once the fault
// has outlasted the delay. In the zone's countdown, stopped means that no fault is being timed and
// 0 that the delay is over.
void Dimmer_alarm(int32_t z)
{
    const int32_t z0 = z - 1;
    LITE_ZONE_STATE& s = lite_zone_state[z0];
    const int32_t fb = pv::lite_dimmer_feedbk(z0);
    bool faulty = false;
    if (pv::lite_dimmer_enable(z0) != 0 && Dimmer_alarm_has_slot(z0) && fb > 0 &&
        Point_assigned(Kind_of(lite_dimmer_feedbk), fb)) {
        // The fraction is cut off: 19.9 % counts as 19 and fails a minimum of 20, while 80.5 %
        // counts as 80 and passes a maximum of 80.
        const int32_t pct = static_cast<int32_t>(static_cast<float>(pvn::anlg_current_value(fb)) / TENTHS);
        const int32_t lo = pv::lite_dimmer_min_output(z0), hi = pv::lite_dimmer_max_output(z0);
        faulty = (lo != 0 && pct < lo) || (hi != FULL_PERCENT && pct > hi);
    }
    if (!faulty) {
        // Every zone without a fault clears its alarm every pass; without a slot the clear would
        // be dropped, so it is not made.
        if (Dimmer_alarm_has_slot(z0))
            Alarm_post_event(ALARM_DEF_LITE_DIMMER_FAULT, z, 0, 0, 0);
        Lite_timer_stop(&s.dimmer_alarm_timer);
        return;
    }
    const int32_t delay = pv::alml_zone_dimr_flt_dly(z0);
    if (delay == 0) {
        Alarm_post_event(ALARM_DEF_LITE_DIMMER_FAULT, z, 0, 0, 1);
        Lite_timer_stop(&s.dimmer_alarm_timer);
        return;
    }
    // The first faulty pass only loads the countdown. With 2 minutes and a 10-second interval the
    // event is posted twelve passes later, and again on each pass while the fault lasts.
    if (s.dimmer_alarm_timer == LITE_TIMER_STOPPED) {
        Lite_timer_set(&s.dimmer_alarm_timer, Minutes_seconds(delay));
        return;
    }
    Lite_timer_decrement(&s.dimmer_alarm_timer, lite_interval);
    if (s.dimmer_alarm_timer == 0)
        Alarm_post_event(ALARM_DEF_LITE_DIMMER_FAULT, z, 0, 0, 1);
}

float Regulate(int32_t z, int32_t level)
{
    const int32_t z0 = z - 1;
    LITE_ZONE_STATE& s = lite_zone_state[z0];
    int32_t d = DIMMER_SPEED_TOP - pv::lite_dimmer_speed();
    d = d < DIMMER_DIVISOR_MIN ? DIMMER_DIVISOR_MIN : d > DIMMER_DIVISOR_MAX ? DIMMER_DIVISOR_MAX : d;
    MOD_CTL& c = s.regulator;
    // Level and target are divided by the same number, so a low speed shrinks their difference and
    // softens the response. At speed 10 the divisor is 16 - 10 = 6: a level of 300 against a
    // target of 240 becomes 50 against 40.
    c.input = static_cast<float>(level) / TENTHS / static_cast<float>(d);
    c.target = static_cast<float>(pv::lite_dimmer_target(z0)) / static_cast<float>(d);
    c.out_min = static_cast<float>(pv::lite_dimmer_min_output(z0));
    c.out_max = static_cast<float>(pv::lite_dimmer_max_output(z0));
    c.kp_base = static_cast<float>(pv::lite_dimmer_kp());
    c.tn_base = static_cast<float>(pv::lite_dimmer_tn());
    const uint32_t now = static_cast<uint32_t>(pv::syst_current_on_sec());
    // Seconds since this zone last regulated, including passes spent at the minimum output. The
    // unsigned difference stays right when the counter wraps.
    c.sample_time = static_cast<float>(now - s.last_step_sec);
    s.last_step_sec = now;
    Modulating_ctl_step(&c);
    // The regulator's state is stored so that Zone_regulator_init can carry on from it.
    Put_if_changed(pv::lite_dimmer_pi_error(z0), static_cast<int32_t>(std::lround(c.error * PI_SCALE)), lite_dimmer_pi_error, z);
    Put_if_changed(pv::lite_dimmer_pi_ipart(z0), static_cast<int32_t>(std::lround(c.integral * PI_SCALE)), lite_dimmer_pi_ipart, z);
    Put_if_changed(pv::lite_dimmer_pi_output(z0), static_cast<int32_t>(std::lround(c.output * PI_SCALE)), lite_dimmer_pi_output, z);
    return c.output;
}

// Gives the top output at or below lite_dimmer_max_target and the minimum output at or above
// lite_dimmer_min_target. While Lite_nsb_active holds for a zone that uses it, another maximum
// becomes the top.
float Skylight_map(int32_t z, int32_t level)
{
    const int32_t z0 = z - 1;
    const bool nsb = pv::lite_dimmer_use_nsb(z0) != 0 && Lite_nsb_active(z);
    Put_if_changed(pv::lite_dimmer_in_nsb(z0), nsb ? 1 : 0, lite_dimmer_in_nsb, z);
    const float top = static_cast<float>(nsb ? pv::lite_dimr_max_out_in_nsb(z0) : pv::lite_dimmer_max_output(z0));
    const float lo = static_cast<float>(pv::lite_dimmer_min_output(z0));
    const int32_t l = level / TENTHS;
    const int32_t bright = pv::lite_dimmer_max_target(z0), dark = pv::lite_dimmer_min_target(z0);
    if (l <= bright)
        return top;
    if (l >= dark)
        return lo;
    // With targets 100 and 500 and outputs from 20 to 80, a level of 200 gives 20 + 300 * 60 / 400
    // = 65. The two tests above let only dark > bright through, so the divisor is not zero.
    return lo + static_cast<float>(dark - l) * (top - lo) / static_cast<float>(dark - bright);
}

void Dimmer_write(int32_t z0, float value)
{
    const int32_t p = pv::lite_dimmer(z0);
    if (p > 0 && Point_assigned(Kind_of(lite_dimmer), p))
        Anlg_output(value, p);
}

void Dimmer_output(int32_t z, int32_t level, bool minimum, bool skylight_due)
{
    const int32_t z0 = z - 1;
    LITE_ZONE_STATE& s = lite_zone_state[z0];
    float o = DIMMER_START;
    if (minimum) {
        o = static_cast<float>(pv::lite_dimmer_min_output(z0));
        // Restarting the shared counter puts off the next skylight calculation: at speed 4 it
        // comes four passes later, unless a zone restarts the counter again.
        lite_skylight_counter = 0;
    } else {
        switch (pv::lite_photo_type(z0)) {
        case LPH_INSIDE:
        case LPH_OUTSIDE: o = Regulate(z, level); break;
        case LPH_SKYLIGHT:
            if (skylight_due)
                s.skylight_output = Skylight_map(z, level);
            o = s.skylight_output;
            break;
        default: break;
        }
    }
    // The minimum passes through the rate limit too, so a drop to it is spread over several
    // passes. The rate is stored in tenths.
    o = Lite_dimmer_limit(o, static_cast<float>(pv::lite_dimmer_min_output(z0)), static_cast<float>(pv::lite_dimmer_max_output(z0)),
                          static_cast<float>(pv::lite_dimmer_max_roc(z0)) / TENTHS, &s.last_limited_output);
    Dimmer_write(z0, o);
}

// --------------------------------------------------------------------------------------------
// Relays from schedule and photocell.

void Relay_decisions(int32_t z, int32_t level, int32_t sched)
{
    const int32_t z0 = z - 1;
    const int32_t n = Relay_count(z0);
    const int32_t photo = pv::lite_photo_type(z0);
    bool failsafe = false;
    // The failsafe times are compared with syst_current_time unconverted, so all three must have
    // the same form. Unlike in Window_open, equal times mean no window.
    if (photo != LPH_NONE && pv::lite_failsafe_enable(z0) != 0) {
        const int32_t on = static_cast<int16_t>(pv::lite_failsafe_sched_ontime(z0));
        const int32_t off = static_cast<int16_t>(pv::lite_failsafe_sched_offtime(z0));
        const int32_t now = pv::syst_current_time();
        failsafe = on < off ? (on <= now && now < off) : on > off ? (now >= on || now < off) : false;
    }
    const bool and_method = pv::lite_cntl_mthd(z0) == METHOD_SCHED_AND_PHOTO;
    for (int32_t r = 0; r < n; ++r) {
        const uint8_t st = pv::lite_relay_status(z0, r);
        bool on = false;
        if (photo == LPH_NONE) {
            on = sched != 0;
        } else {
            const int32_t trip = pv::lite_photo_trip_lvl(z0, r) * TENTHS;
            const int32_t band = pv::lite_photo_range(z0) * TENTHS;
            // The range makes a dead band around the trip level: with trip 50 and range 5, a relay
            // that is off goes on below 45.0, and one that is on stays on until the level reaches
            // 55.0.
            const bool dark = (st & LITE_RELAY_ON) != 0 ? level < trip + band : level < trip - band;
            const bool p = failsafe || dark;
            on = and_method ? (sched != 0 && p) : (sched != 0 || p);
        }
        // Only the on bit changes, so the shed bit lasts until Demand_limit works it out again.
        const int32_t next = (st & ~LITE_RELAY_ON) | (on ? LITE_RELAY_ON : 0);
        Put_if_changed(st, next, lite_relay_status, z, r + 1);
    }
}

// --------------------------------------------------------------------------------------------
// The override chain: true when an override took the zone (its status in *status).

bool Demand_limit(int32_t z, uint8_t* status)
{
    // Sheds the relays whose level the unit's step has reached: at step 3 a relay of level 3 is
    // shed and one of level 4 is not. The loop does not stop at the first shed relay, because bits
    // left from a higher step must be cleared too.
    const int32_t z0 = z - 1;
    const int32_t unit = pv::lite_demand_limit_unit(z0);
    if (unit == NO_DEMAND_UNIT || unit < 0 || unit >= DEMAND_UNITS)
        return false;
    const uint8_t step = pv::dlim_current_step(unit);
    const bool emergency = (step & DEMAND_EMERGENCY_BIT) != 0;
    bool shed_any = false;
    for (int32_t r = 0; r < Relay_count(z0); ++r) {
        const int32_t lvl = emergency ? pv::lite_demand_limit_emer_level(z0, r) : pv::lite_demand_limit_level(z0, r);
        const uint8_t st = pv::lite_relay_status(z0, r);
        int32_t next = st;
        if ((step & DEMAND_STEP_MASK) < lvl) {
            next = st & ~LITE_RELAY_SHED;
        } else {
            next = st | LITE_RELAY_SHED;
            shed_any = true;
        }
        Put_if_changed(st, next, lite_relay_status, z, r + 1);
    }
    if (shed_any)
        *status = LZS_DEMAND_LIMIT;
    return shed_any;
}

// While the switch is on the hold is loaded afresh each pass, so it runs down only after the
// switch goes off. An interval of 0 ends the override on the first pass after that.
bool Switch_override(int32_t z, uint8_t* status)
{
    const int32_t z0 = z - 1;
    if (pv::lite_override_switch_enabl(z0) == 0)
        return false;
    LITE_TIMER* t = Timer(z0, LT_SWITCH_HOLD);
    if (Digital_on(lite_switch_override, pv::lite_switch_override(z0))) {
        Lite_timer_set(t, Hhmm_seconds(pv::lite_override_interval(z0)));
        *status = LZS_OVERRIDE_SWITCH;
        return true;
    }
    if (!Lite_timer_started(t))
        return false;
    Lite_timer_decrement(t, lite_interval);
    if (*t == 0) {
        Lite_timer_stop(t);
        return false;
    }
    *status = LZS_OVERRIDE_SWITCH;
    return true;
}

bool Burglar_override(int32_t z, uint8_t* status)
{
    const int32_t z0 = z - 1;
    if (pv::lite_override_burglar_enabl(z0) == 0)
        return false;
    LITE_TIMER* t = Timer(z0, LT_BURGLAR_DELAY);
    if (!Digital_on(lite_burglar_override, pv::lite_burglar_override())) {
        Lite_timer_stop(t);
        return false;
    }
    // Counting down before starting leaves a delay that starts in this pass at its full length.
    // Once run out it stays at 0, so the override holds until the input goes off.
    Lite_timer_decrement(t, lite_interval);
    if (!Lite_timer_start_expired(t, Minutes_seconds(pv::lite_burglar_predelay_interval(z0))))
        return false;
    *status = LZS_BURGLAR;
    return true;
}

bool Timed_on(int32_t z, uint8_t* status)
{
    const int32_t z0 = z - 1;
    if (*status != LZS_TIMED_ON)
        return false;
    // Taken in 64 bits so that a stop time already past gives a negative number instead of
    // wrapping to a large one.
    const int64_t left = static_cast<int64_t>(pv::lite_timed_on_stop(z0)) - static_cast<int64_t>(pv::syst_current_tot_sec());
    if (left >= 1)
        return true;
    *status = LZS_ON;
    Put_if_changed(pv::lite_timed_on_stop(z0), 0, lite_timed_on_stop, z);
    return false;
}

// The input must last for the pre-delay before the zone is latched as shut down. Without the timed
// option the latch falls with the input; with it, the zone stays off for the hold time after the
// input goes off.
bool Shutdown(int32_t z, uint8_t* status)
{
    const int32_t z0 = z - 1;
    if (pv::lite_shutdown_input_enabl(z0) == 0)
        return false;
    LITE_ZONE_STATE& s = lite_zone_state[z0];
    const bool input = pv::lite_zone_share_shtdwn_enabl() != 0
                           ? Digital_on(lite_zone_share_shtdwn_input, pv::lite_zone_share_shtdwn_input())
                           : Digital_on(lite_shutdown_input, pv::lite_shutdown_input(z0));
    LITE_TIMER* delay = Timer(z0, LT_SHUTDOWN_DELAY);
    if (input) {
        Lite_timer_decrement(delay, lite_interval);
        if (Lite_timer_start_expired(delay, Minutes_seconds(pv::lite_shtdwn_predelay_interval(z0))))
            s.shutdown_latched = 1;
    } else {
        Lite_timer_stop(delay);
    }
    if (s.shutdown_latched == 0)
        return false;
    LITE_TIMER* hold = Timer(z0, LT_SHUTDOWN_HOLD);
    if (pv::lite_timed_shutdown_enable(z0) != 0) {
        if (input) {
            // Reloaded while the input lasts, so a hold of 0030 is 1800 seconds counted from the
            // release. An input that returns during the hold finds the latch still set and needs
            // no new pre-delay.
            Lite_timer_set(hold, Hhmm_seconds(pv::lite_duration_interval(z0)));
            *status = LZS_OFF_SHUTDOWN;
            return true;
        }
        if (!Lite_timer_started(hold))
            return false;
        Lite_timer_decrement(hold, lite_interval);
        if (*hold == 0) {
            s.shutdown_latched = 0;
            Lite_timer_stop(hold);
            return false;
        }
        *status = LZS_OFF_SHUTDOWN;
        return true;
    }
    if (!input) {
        s.shutdown_latched = 0;
        return false;
    }
    *status = LZS_OFF_SHUTDOWN;
    return true;
}

// Tries the overrides by rank and stops at the first that takes the zone. Those after it are not
// called in that pass, so their countdowns stand still meanwhile. Demand limit comes first and
// outranks even the manual statuses.
bool Overrides(int32_t z, uint8_t* status)
{
    const int32_t z0 = z - 1;
    if (Demand_limit(z, status))
        return true;
    if (*status == LZS_MANUAL_ON || *status == LZS_MANUAL_OFF)
        return true;
    if (pv::lite_manager_override(z0) != 0) {
        *status = LZS_MANAGER;
        return true;
    }
    if (Switch_override(z, status) || Burglar_override(z, status) || Timed_on(z, status))
        return true;
    if (pv::lite_override_fire_enabl(z0) != 0 && Digital_on(lite_fire_override, pv::lite_fire_override())) {
        *status = LZS_FIRE;
        return true;
    }
    return Shutdown(z, status);
}

// Works out the level, the dimmer and the relay bits even when an override then takes the zone, so
// they stay current. Relay_decisions comes before Overrides because Demand_limit changes the same
// relay status. Without an override the zone is on when at least one relay is.
void Zone_control(int32_t z, uint8_t* status, bool minimum, bool skylight_due)
{
    const int32_t z0 = z - 1;
    const int32_t level = Light_level(z);
    Dimmer_alarm(z);
    if (pv::lite_dimmer_enable(z0) != 0)
        Dimmer_output(z, level, minimum, skylight_due);
    Relay_decisions(z, level, Lite_active_schedule(z));
    if (Overrides(z, status))
        return;
    *status = LZS_OFF;
    for (int32_t r = 0; r < Relay_count(z0); ++r)
        if ((pv::lite_relay_status(z0, r) & LITE_RELAY_ON) != 0)
            *status = LZS_ON;
}

// --------------------------------------------------------------------------------------------
// Outputs.

void Stop_relay_timers(int32_t z0) { Stop_lite_zone_timers(z0 + 1); }

// A zone with its own relays drives the assigned relay output; another zone stores the value in
// its control point, from which Panels feeds the circuits.
void Relay_write(int32_t z, int32_t r, int32_t v)
{
    const int32_t z0 = z - 1;
    if (pv::lite_zone_type(z0) == LZK_RELAYS) {
        const int32_t p = pv::lite_zone_relays(z0, r - 1);
        if (p > 0 && Point_assigned(BDPT_KIND_RO, p))
            Digi_output(v, p);
        return;
    }
    Put_if_changed(pv::lite_control_point(z0, r - 1), v, lite_control_point, z, r);
}

// One way of a relay's change (off to on, or on to off): the delay before it and the shortest
// time in the state it leaves, each with the flag that arms its timer once; the delay of the
// other way, which this change cancels; and the shortest time in the state it reaches.
struct RELAY_TURN {
    LITE_TIMER* delay;
    uint32_t delay_s;
    uint8_t* armed_delay;
    LITE_TIMER* min_left;
    uint8_t* armed_min_left;
    LITE_TIMER* other_delay;
    uint8_t* armed_other_delay;
    LITE_TIMER* min_reached;
    uint32_t min_reached_s;
    uint8_t* armed_min_reached;
};

// Arms timer t for `seconds` when its flag is set (a zero time arms nothing), clearing the flag.
void Arm_once(LITE_TIMER* t, uint32_t seconds, uint8_t* armed)
{
    // The flag lets Relay_turn_waits be called each pass without restarting a countdown that is
    // under way.
    if (*armed == 0)
        return;
    if (seconds != 0)
        Lite_timer_set(t, seconds);
    *armed = 0;
}

// True while the change must wait: the shortest time in the state left, or the delay, still runs.
bool Relay_turn_waits(const RELAY_TURN& t)
{
    // The delay is loaded before the minimum time is checked, so the two run side by side and the
    // change waits for the longer one, not for their sum. Each wait that is over sets a flag which
    // the opposite change will use.
    Lite_timer_stop(t.other_delay);
    Arm_once(t.delay, t.delay_s, t.armed_delay);
    if (Lite_timer_running(t.min_left))
        return true;
    *t.armed_min_left = 1;
    if (Lite_timer_running(t.delay))
        return true;
    *t.armed_other_delay = 1;
    Arm_once(t.min_reached, t.min_reached_s, t.armed_min_reached);
    return false;
}

// The delays of relay r (1-6) for value v: the value after them.
int32_t Relay_delays(int32_t z0, int32_t r, int32_t v)
{
    LITE_ZONE_STATE& s = lite_zone_state[z0];
    const int32_t i = r - 1;
    LITE_TIMER* pre = Timer(z0, LT_PRE_DELAY + i);
    LITE_TIMER* post = Timer(z0, LT_POST_DELAY + i);
    LITE_TIMER* min_off = Timer(z0, LT_MIN_OFF + i);
    LITE_TIMER* min_on = Timer(z0, LT_MIN_ON + i);
    // Running the countdowns before new ones are loaded leaves one loaded in this pass at its full
    // time.
    for (LITE_TIMER* t : {pre, post, min_off, min_on})
        Lite_timer_decrement(t, lite_interval);
    const uint32_t pre_s = Minutes_seconds(pv::lite_photo_predelay_interval(z0));
    const uint32_t post_s = Minutes_seconds(pv::lite_photo_postdelay_interval(z0));
    const uint32_t off_s = Minutes_seconds(pv::lite_min_off(z0));
    const uint32_t on_s = Minutes_seconds(pv::lite_min_on(z0));
    // With 180 seconds of minimum off time left and a pre-delay of 2 minutes, a call for on loads
    // 120 seconds, and the relay goes on after 180.
    const RELAY_TURN turn = v == 1 ? RELAY_TURN{pre, pre_s, &s.armed_pre[i], min_off, &s.armed_min_off[i],
                                                post, &s.armed_post[i], min_on, on_s, &s.armed_min_on[i]}
                                   : RELAY_TURN{post, post_s, &s.armed_post[i], min_on, &s.armed_min_on[i],
                                                pre, &s.armed_pre[i], min_off, off_s, &s.armed_min_off[i]};
    // While the change has to wait, the opposite value goes back: the state the relay is about to
    // leave.
    if (Relay_turn_waits(turn))
        v = v == 1 ? 0 : 1;
    return v;
}

bool Hand_forced(int32_t z0, int32_t r)
{
    if (pv::lite_zone_type(z0) != LZK_RELAYS)
        return false;
    const int32_t p = pv::lite_zone_relays(z0, r - 1);
    return p > 0 && Digi_override(p) == OVR_MANUAL;
}

void Keep_on_relay(int32_t z0)
{
    LITE_ZONE_STATE& s = lite_zone_state[z0];
    const int32_t n = Relay_count(z0);
    if (pv::lite_auto_rotate(z0) == 0) {
        s.keep_on_relay = pv::lite_keep_on_num(z0);
        return;
    }
    // Each zone keeps its own rotation day, so every zone rotates once a day.
    const int32_t today = pv::syst_current_dow();
    // Weekdays run from 1 to 7, so a higher day, or Monday after Sunday, moves on by one relay:
    // with three relays 1, 2, 3, then 1 again.
    if (s.rotation_day < today || (s.rotation_day == SUNDAY && today == MONDAY)) {
        s.keep_on_relay = static_cast<uint8_t>(s.keep_on_relay >= n ? 1 : s.keep_on_relay + 1);
        s.rotation_day = static_cast<uint8_t>(today);
    } else if (s.rotation_day != today) {
        s.rotation_day = static_cast<uint8_t>(today);
    }
    if (s.keep_on_relay == 0)
        s.keep_on_relay = 1;
}

// Turns the zone's status and relay bits into relay and dimmer writes, then replaces the status
// when a delay holds a relay back. Values forced by the status skip the delays; the rest go
// through Relay_delays unless the relay is forced by hand.
void Zone_outputs(int32_t z, uint8_t* status)
{
    const int32_t z0 = z - 1;
    const int32_t n = Relay_count(z0);
    const bool dimmer = pv::lite_dimmer_enable(z0) != 0;
    int32_t forced = -1;
    bool shed_only = false;
    switch (*status) {
    case LZS_MANUAL_ON:
    case LZS_OVERRIDE_SWITCH:
    case LZS_BURGLAR:
    case LZS_FIRE:
    case LZS_MANAGER:
    case LZS_TIMED_ON:
        forced = 1;
        if (dimmer)
            Dimmer_write(z0, DIMMER_FULL);
        break;
    case LZS_MANUAL_OFF:
    case LZS_OFF_SHUTDOWN:
        forced = 0;
        if (dimmer)
            Dimmer_write(z0, DIMMER_OFF);
        break;
    case LZS_DEMAND_LIMIT: {
        // Only the shed relays go off; the dimmer goes off when every relay is shed.
        shed_only = true;
        // Starting from n > 0 keeps a zone without relays from counting as fully shed.
        bool all = n > 0;
        for (int32_t r = 0; r < n; ++r)
            all = all && (pv::lite_relay_status(z0, r) & LITE_RELAY_SHED) != 0;
        if (dimmer && all)
            Dimmer_write(z0, DIMMER_OFF);
        break;
    }
    default: break;
    }
    // Decided before the delay statuses below can replace LZS_OFF. The relay kept on still goes
    // through its delays.
    const bool keep_on = *status == LZS_OFF && pv::lite_keep_a_relay_on(z0) != 0;
    if (keep_on)
        Keep_on_relay(z0);
    for (int32_t r = 1; r <= n; ++r) {
        const uint8_t st = pv::lite_relay_status(z0, r - 1);
        int32_t v = st;
        bool is_forced = forced >= 0;
        if (is_forced)
            v = forced;
        else if (shed_only && (st & LITE_RELAY_SHED) != 0) {
            v = 0;
            is_forced = true;
        } else if (keep_on && r == lite_zone_state[z0].keep_on_relay)
            v = 1;
        // The stop covers the relay countdowns of the whole zone, not just those of this relay.
        if (is_forced || Hand_forced(z0, r)) {
            Stop_relay_timers(z0);
            Relay_write(z, r, v & LITE_RELAY_ON);
            continue;
        }
        Relay_write(z, r, Relay_delays(z0, r, v) & LITE_RELAY_ON);
    }

    // Delay statuses.
    int32_t which = -1;
    // The first match wins, in the order minimum off, minimum on, pre-delay, post-delay. A minimum
    // time is reported only when it opposes the relay's bit, such as minimum off running for a
    // relay that should be on.
    for (int32_t r = 0; r < n && which < 0; ++r)
        if (Lite_timer_running(Timer(z0, LT_MIN_OFF + r)) && pv::lite_relay_status(z0, r) == 1)
            which = LZS_OFF_MIN_OFF;
    for (int32_t r = 0; r < n && which < 0; ++r)
        if (Lite_timer_running(Timer(z0, LT_MIN_ON + r)) && pv::lite_relay_status(z0, r) == 0)
            which = LZS_ON_MIN_ON;
    // The relay's bit needs no check here: Relay_turn_waits stops the opposite delay, so a running
    // pre-delay means that the relay is to go on.
    for (int32_t r = 0; r < n && which < 0; ++r)
        if (Lite_timer_running(Timer(z0, LT_PRE_DELAY + r)))
            which = LZS_OFF_PRE_DELAY;
    for (int32_t r = 0; r < n && which < 0; ++r)
        if (Lite_timer_running(Timer(z0, LT_POST_DELAY + r)))
            which = LZS_ON_POST_DELAY;
    if (which >= 0)
        *status = static_cast<uint8_t>(which);

    int32_t base = -1;
    switch (*status) {
    case LZS_OFF_PRE_DELAY: base = LT_PRE_DELAY; break;
    case LZS_ON_POST_DELAY: base = LT_POST_DELAY; break;
    case LZS_OFF_MIN_OFF: base = LT_MIN_OFF; break;
    case LZS_ON_MIN_ON: base = LT_MIN_ON; break;
    default: break;
    }
    uint32_t most = 0;
    for (int32_t r = 0; base >= 0 && r < n; ++r) {
        const LITE_TIMER t = *Timer(z0, base + r);
        if (t != LITE_TIMER_STOPPED && t > most)
            most = t;
    }
    // Rounded up, so 61 seconds show as 2 minutes and the last second still as 1. A wait of 300
    // minutes shows as 255.
    uint32_t minutes = (most + SECONDS_PER_MINUTE - 1) / SECONDS_PER_MINUTE;
    constexpr uint32_t BYTE_MAX = 255;
    Put_if_changed(pv::lite_delay_time_left(z0), static_cast<int32_t>(minutes > BYTE_MAX ? BYTE_MAX : minutes), lite_delay_time_left, z);
}

// Reduces the status to 1 for lit and 0 for not lit. Delay statuses follow what the relays still
// do: lit in a post-delay or minimum on time, dark in a pre-delay or minimum off time. Demand
// limit counts as 0.
uint8_t Status_hist(uint8_t status)
{
    switch (status) {
    case LZS_ON:
    case LZS_MANUAL_ON:
    case LZS_OVERRIDE_SWITCH:
    case LZS_BURGLAR:
    case LZS_FIRE:
    case LZS_MANAGER:
    case LZS_TIMED_ON:
    case LZS_ON_POST_DELAY:
    case LZS_ON_MIN_ON: return 1;
    default: return 0;
    }
}

// --------------------------------------------------------------------------------------------
// Panels.

void Panels(int32_t count_pnum, int32_t zone_pnum, int32_t ovr_pnum, int32_t state_pnum, int32_t kind)
{
    // Copies relay values of the zones to the circuits of one panel family. The parameter numbers
    // passed in select the family's tables, and kind the zones that may feed it.
    int32_t panels = Db_getval(count_pnum);
    panels = panels < LITE_PANELS ? panels : LITE_PANELS;
    const int32_t zones = Zone_count();
    for (int32_t p = 1; p <= panels; ++p) {
        for (int32_t c = 1; c <= LITE_PANEL_CIRCUITS; ++c) {
            const int32_t code = zone_pnum == lite_dererezid_zone ? pvn::lite_dererezid_zone(p, c) : pvn::lite_cutler_zone(p, c);
            // The code packs the relay into the low three bits and the zone above them: 43 is zone
            // 5, relay 3.
            const int32_t z = code >> 3, r = code & 7;
            if (z < 1 || z > zones || pvn::lite_zone_type(z) != kind || r < 1 || r > Relay_count(z - 1))
                continue;
            const int32_t ovr = ovr_pnum == lite_dererezid_ovr ? pvn::lite_dererezid_ovr(p, c) : pvn::lite_cutler_ovr(p, c);
            // Override 1 holds the circuit on and 2 holds it off; other values follow the zone.
            const int32_t v = ovr == 1 ? 1 : ovr == 2 ? 0 : pvn::lite_control_point(z, r);
            const int32_t now = state_pnum == lite_dererezid_state ? pvn::lite_dererezid_state(p, c) : pvn::lite_cutler_state(p, c);
            if (now != v)
                Gl_putval(v, state_pnum, p, c);
        }
    }
}

// --------------------------------------------------------------------------------------------
// Start.

int32_t zones_seen = 0;

// Rebuilds the regulator and puts back error, integral and output from their stored values, so
// that regulation carries on from where it was.
void Zone_regulator_init(int32_t z0)
{
    LITE_ZONE_STATE& s = lite_zone_state[z0];
    Modulating_ctl_init(&s.regulator, 1, DIMMER_MEASURE_MAX, DIMMER_MEASURE_MIN);
    s.regulator.error = static_cast<float>(pv::lite_dimmer_pi_error(z0) / PI_SCALE);
    s.regulator.integral = static_cast<float>(pv::lite_dimmer_pi_ipart(z0) / PI_SCALE);
    s.regulator.output = static_cast<float>(pv::lite_dimmer_pi_output(z0) / PI_SCALE);
    s.last_step_sec = static_cast<uint32_t>(pv::syst_current_on_sec());
    if (pv::lite_dimmer_enable(z0) != 0) {
        const int32_t top = pv::lite_dimmer_max_output(z0);
        // The rate limit starts from the maximum output, or from 70 when that is 0.
        s.last_limited_output = static_cast<float>(top != 0 ? top : DIMMER_DEFAULT_MAX);
    }
}

void Initialisation()
{
    const int32_t zones = Zone_count();
    for (int32_t z = 1; z <= zones; ++z) {
        Stop_lite_zone_timers(z);
        Put_if_changed(pvn::lite_timed_on_stop(z), 0, lite_timed_on_stop, z);
    }
    // Every zone's regulator, so that a zone added while the task runs regulates at once.
    for (int32_t z0 = 0; z0 < LITE_ZONES; ++z0) {
        Zone_regulator_init(z0);
        // Relay 0 makes Keep_on_relay begin at relay 1, and today's weekday keeps it from rotating
        // at once.
        lite_zone_state[z0].keep_on_relay = 0;
        lite_zone_state[z0].rotation_day = static_cast<uint8_t>(pv::syst_current_dow());
        lite_zone_state[z0].dimmer_alarm_timer = LITE_TIMER_STOPPED;
        lite_zone_state[z0].status_worked_out = 0;
    }
    zones_seen = zones;
    if (lite_timer_id < 0)
        Timer_create(&lite_timer_id, 0, Lite_timer_callback);
    if (lite_timer_id >= 0)
        Timer_start(lite_timer_id, Ms_to_ticks(LITE_FIRST_PASS_MS));
    lite_interval = pv::syst_lite_algo_interval();
}

void Initialize()
{
    // Each initialize message moves the task on by one state: the first only marks it, the second
    // sets it up and starts the timer, and later ones stop and restart the timer in turn.
    switch (light_init_message_count) {
    case CTL_FRESH: light_init_message_count = CTL_TIMER_CREATED; break;
    case CTL_TIMER_CREATED:
        Initialisation();
        light_init_message_count = CTL_RUNNING;
        break;
    case CTL_RUNNING:
        if (lite_timer_id >= 0)
            Timer_start(lite_timer_id, 0);
        light_init_message_count = CTL_STOPPED;
        break;
    case CTL_STOPPED:
        if (lite_timer_id >= 0)
            Timer_start(lite_timer_id, Ms_to_ticks(LITE_FIRST_PASS_MS));
        light_init_message_count = CTL_RUNNING;
        break;
    default: break;
    }
}

void Tick()
{
    // A timer message handled after the stop (it was queued before) runs nothing and does not
    // start the timer again.
    if (light_init_message_count != CTL_RUNNING)
        return;
    // Without zones the pass is skipped but the timer goes on, so a zone added later is picked up.
    if (pv::lite_num_of_zones() != 0)
        Lite_pass();
    // Read again each time, so that a changed interval sets both the next wait and the seconds the
    // next pass counts.
    lite_interval = pv::syst_lite_algo_interval();
    if (lite_timer_id >= 0)
        Timer_start(lite_timer_id, Ms_to_ticks(static_cast<int32_t>(lite_interval) * MS_PER_SECOND));
}
}  // namespace

// Moves the output toward its goal in steps of max_roc: from 50 at rate 2, a goal of 60 gives 52,
// then 54. A value out of bounds goes straight to the bound: with a minimum of 20, an output of 5
// gives 20 even from 80.
float Lite_dimmer_limit(float output, float min_out, float max_out, float max_roc, float* last)
{
    if (output < min_out) {
        *last = min_out;
        return min_out;
    }
    if (output > max_out) {
        *last = max_out;
        return max_out;
    }
    if (output > *last + max_roc) {
        *last += max_roc;
        return *last;
    }
    if (output < *last - max_roc) {
        *last -= max_roc;
        return *last;
    }
    return output;
}

int32_t Lite_active_schedule(int32_t z)
{
    if (z < 1 || z > LITE_ZONES)
        return 0;
    const int32_t z0 = z - 1;
    int32_t n = pv::lite_num_of_scheds(z0);
    n = n < LITE_SCHEDULES ? n : LITE_SCHEDULES;
    for (int32_t i = 0; i < n; ++i)
        if (Schedule_active(pv::lite_sched_type(z0, i), pv::lite_sched_ontime(z0, i), pv::lite_sched_offtime(z0, i),
                            pv::lite_sched_days(z0, i), pv::lite_sched_hdays(z0, i), true))
            return i + 1;
    return 0;
}

// Passes false for the neighbouring days, so a relative window reaching over midnight from another
// day does not count.
bool Lite_nsb_active(int32_t z)
{
    if (z < 1 || z > LITE_ZONES)
        return false;
    const int32_t z0 = z - 1;
    return Schedule_active(pv::lite_nsb_sched_type(z0), pv::lite_nsb_sched_ontime(z0), pv::lite_nsb_sched_offtime(z0),
                           pv::lite_nsb_sched_days(z0), pv::lite_nsb_sched_hdays(z0), false);
}

void Lite_pass()
{
    ++lite_pass_count;
    const int32_t zones = Zone_count();
    // Zones added since the last pass start their regulators afresh; zones removed since lose
    // their worked-out status.
    for (int32_t z0 = zones_seen > 0 ? zones_seen : 0; z0 < zones; ++z0)
        Zone_regulator_init(z0);
    for (int32_t z0 = zones; z0 < LITE_ZONES; ++z0)
        lite_zone_state[z0].status_worked_out = 0;
    zones_seen = zones;
    // Taken once before the loop, because Dimmer_output may clear the counter midway and the zones
    // after it must get the same answer.
    const bool skylight_due = lite_skylight_counter == 0;
    for (int32_t z = 1; z <= zones; ++z) {
        const int32_t z0 = z - 1;
        // The copy starts from the stored status because manual and timed-on states are carried
        // over that way. It is stored once, after Zone_outputs has settled it.
        uint8_t status = pv::lite_zone_status(z0);
        const bool minimum = pv::lite_dimmer_enable(z0) != 0 && Dimmer_minimum(z0, zones);
        Zone_control(z, &status, minimum, skylight_due);
        Zone_outputs(z, &status);
        Put_if_changed(pv::lite_zone_status(z0), status, lite_zone_status, z);
        Put_if_changed(pv::lite_zone_status_hist(z0), Status_hist(status), lite_zone_status_hist, z);
        lite_zone_state[z0].status_worked_out = 1;
        QZ_ASSERT(Lite_zone_sane(z));
    }
    // Held to at least 1 because the counter is taken modulo the speed. At speed 4 it runs 0, 1,
    // 2, 3, so skylight outputs are due on every fourth pass unless the counter is restarted.
    int32_t speed = pv::lite_dimmer_speed();
    speed = speed < 1 ? 1 : speed;
    lite_skylight_counter = static_cast<uint8_t>((lite_skylight_counter + 1) % speed);
    Panels(lite_num_of_panels, lite_dererezid_zone, lite_dererezid_ovr, lite_dererezid_state, LZK_PANEL);
    Panels(lite_num_of_cutlers, lite_cutler_zone, lite_cutler_ovr, lite_cutler_state, LZK_CUTLER);
}

// False until a pass has worked the zone out, and again after a pass finds the zone beyond the
// configured count.
bool Lite_zone_status_known(int32_t z)
{
    return z >= 1 && z <= LITE_ZONES && lite_zone_state[z - 1].status_worked_out != 0;
}

void Lite_task(MSG_BUF* msg)
{
    Note_task_run(LITE_ID);
    if (!msg)
        return;
    if (msg->kind == MSG_INITIALIZE)
        Initialize();
    else if (msg->kind == MSG_TIMER && msg->code == static_cast<uint16_t>(lite_timer_id))
        Tick();
    // The buffer is given back whatever the message kind, so msg must not be used after this.
    Release_buffer(msg, LITE_ID);
    QZ_ASSERT(Lite_sane());
}

namespace {
bool Flags_sane(const uint8_t (&flags)[LITE_RELAYS])
{
    for (uint8_t f : flags)
        if (f > 1)
            return false;
    return true;
}

// The ceiling is 65535 minutes, 3932100 seconds; beyond it only the stopped mark is valid.
bool Countdown_sane(LITE_TIMER t) { return t == LITE_TIMER_STOPPED || t <= LITE_TIMER_LONGEST; }
// The countdown blocks are indexed with this task's zone and relay numbers, so the sizes have to
// agree.
static_assert(LITE_TIMER_ZONES == LITE_ZONES && LITE_TIMER_RELAYS == LITE_RELAYS, "one countdown block per zone");
}  // namespace

bool Lite_zone_sane(int32_t z)
{
    if (z < 1 || z > LITE_ZONES)
        return false;
    const LITE_ZONE_STATE& s = lite_zone_state[z - 1];
    if (!Flags_sane(s.armed_pre) || !Flags_sane(s.armed_post) || !Flags_sane(s.armed_min_off) ||
        !Flags_sane(s.armed_min_on) || s.shutdown_latched > 1 || s.status_worked_out > 1 ||
        !Countdown_sane(s.dimmer_alarm_timer))
        return false;
    for (LITE_TIMER t : lite_zone_timers[z - 1].timer)
        if (!Countdown_sane(t))
            return false;
    return true;
}

// Covers unconfigured zones too, so unused entries must hold valid values as well.
bool Lite_sane()
{
    if (light_init_message_count > CTL_STOPPED)
        return false;
    for (int32_t z = 1; z <= LITE_ZONES; ++z)
        if (!Lite_zone_sane(z))
            return false;
    return true;
}

// Only sends a message; the pass runs later, when Lite_task handles it.
void Lite_timer_callback(int32_t id) { Send_timer_msg(LITE_ID, id); }

void Lite_reset()
{
    for (LITE_ZONE_STATE& s : lite_zone_state) {
        s = LITE_ZONE_STATE{};
        // A countdown of 0 would count as run out and raise the dimmer alarm on the first faulty
        // pass.
        s.dimmer_alarm_timer = LITE_TIMER_STOPPED;
    }
    lite_timer_id = NO_TIMER;
    lite_interval = 0;
    lite_skylight_counter = 0;
    lite_pass_count = 0;
    zones_seen = 0;
}

void Lite_task_install()
{
    // The hook that stops a zone's countdowns is set on every unit type; the task itself is
    // installed on controllers only.
    chg_services.stop_lite_zone_timers = Stop_lite_zone_timers;
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Task_install(LITE_ID, Lite_task);
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/lite/lite_task", Lite_reset};
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "control/lite/lite_task:LITE", Lite_task_install};
}
