// Defrost settings of the circuits and the two defrost schedulers: the spreading of a circuit's
// start times over the day and the automatic schedule of a rack.
#include <cstring>

#include "db/changes/chg_points.h"
#include "db/changes/chg_refr.h"
#include "db/changes/chg_refr_util.h"
#include "db_gen/param_values.h"

namespace {
constexpr int32_t DAY_MINUTES = 1440;
constexpr int32_t MINUTES_PER_HOUR = 60;
// Times of day are stored as hour * 100 + minute, so 630 is 06:30 and 2359 is the last valid
// start.
constexpr int32_t HHMM_HOUR = 100;
constexpr int32_t LAST_START_TIME = 2359;
constexpr int32_t PLACE_STEP_MINUTES = 10;
constexpr int32_t MESSAGE_SECONDS = 5;

// Defrost kinds and termination types.
constexpr int32_t DEFR_NONE = 0, DEFR_HOT_GAS = 1, DEFR_TIME_OFF = 2, DEFR_AIR = 3, DEFR_ELECTRIC = 4;
// These kinds are read from rfdm_defr_type and are numbered differently from the DEFR_ kinds: hot
// gas is 2 here but 1 there, so the two sets must not be mixed.
constexpr int32_t DM_DEFR_HOT_GAS = 2, DM_DEFR_WARM_LIQUID = 3;
constexpr int32_t TERM_SENSOR = 0, TERM_DISCHARGE_AIR = 1, TERM_INPUT = 2, TERM_NONE = 3, TERM_HOT_GAS_RETURN = 4;
constexpr int32_t TERM_METHOD_EACH_CASE = 3;
// The first error found is kept: AUTO_ERROR_NO_PLACE is stored only while the error is still 0, so
// it never hides AUTO_ERROR_LIMIT.
constexpr int32_t AUTO_ERROR_LIMIT = 1, AUTO_ERROR_NO_PLACE = 2;

// A circuit's defrost description (group and circuit 1-based).
struct DEFROST {
    // start_pnum names the parameter that holds the start times. Its number of indices varies, so
    // go through Put_start and Get_start rather than addressing it directly.
    int32_t kind = 0, per_day = 0, minutes = 0, start_pnum = 0;
};
// Takes 1-based indices and passes 0-based ones on. A per_day of 0 or less means there is nothing
// to schedule; callers must test for it before calling Gap or End, which divide by it.
DEFROST Defrost_of(int32_t g, int32_t c)
{
    DEFROST d;
    Get_circuit_defrost_info(g - 1, c - 1, &d.kind, &d.per_day, &d.minutes, &d.start_pnum);
    return d;
}

// Start time k of a circuit in its start-time parameter: the circuit's own element, or for a
// generic-node circuit the element of the defrost schedule its first node names.  False when
// there is no such element.
bool Start_element(int32_t pnum, int32_t g, int32_t c, int32_t k, int32_t* i1, int32_t* i2, int32_t* i3)
{
    // A circuit may have more defrosts per day than the parameter has elements. The surplus starts
    // are refused here, so they are neither written nor counted.
    if (k < 1 || k > Chg_last_dim_count(pnum))
        return false;
    if (pnum == rfct_defr_start_time || pnum == rf59_defr_start_time_sp || pnum == rfdc_start_time) {
        *i1 = g;
        *i2 = c;
        *i3 = k;
        return true;
    }
    // Here the starts belong to the schedule, not to the circuit, so circuits whose first nodes
    // name the same schedule read and write the same elements.
    if (pnum == gsp_sched_ontime) {
        const int32_t node = pv::rfgn_addr(g - 1, c - 1, 0);
        // An out-of-range node yields schedule 0, which the next test refuses, so octl_gsp_defrost
        // is read only for a node that exists.
        const int32_t sched = node >= 1 && node <= dim_kind[DK_OCTL].count ? pv::octl_gsp_defrost(node - 1) : 0;
        if (sched < 1 || sched > dim_kind[DK_GSP].count)
            return false;
        *i1 = sched;
        *i2 = k;
        *i3 = 0;
        return true;
    }
    return false;
}

// A start without an element is dropped silently. An i3 of 0 marks a parameter with two indices,
// which works because a real start index is at least 1.
void Put_start(int32_t pnum, int32_t g, int32_t c, int32_t k, int32_t hhmm)
{
    int32_t i1 = 0, i2 = 0, i3 = 0;
    if (!Start_element(pnum, g, c, k, &i1, &i2, &i3))
        return;
    if (i3 != 0)
        Db_putval(hhmm, pnum, i1, i2, i3);
    else
        Db_putval(hhmm, pnum, i1, i2);
}

// Returns -1 when there is no element; Fixed_electric relies on this being outside the valid
// times.
int32_t Get_start(int32_t pnum, int32_t g, int32_t c, int32_t k)
{
    int32_t i1 = 0, i2 = 0, i3 = 0;
    if (!Start_element(pnum, g, c, k, &i1, &i2, &i3))
        return -1;
    return i3 != 0 ? Db_getval(pnum, i1, i2, i3) : Db_getval(pnum, i1, i2);
}

// The first start-time parameter the spreading reads, by circuit type (0 for none).
int32_t Spread_start_pnum(RFCT_TYPE type)
{
    // Types that fall to the default are not spread at all: Spread gives up on a 0.
    switch (type) {
    case RFCT_TYPE_OWN_SENSORS: return rfct_defr_start_time;
    case RFCT_TYPE_N59X_CASE_CTRL: return rf59_defr_start_time_sp;
    case RFCT_TYPE_RUZ: return rfdc_start_time;
    default: return 0;
    }
}

// The even gap between q defrosts of d minutes, and the minute after the last one ends.
int32_t Gap(int32_t q, int32_t d) { return q == 1 ? 0 : (DAY_MINUTES - q * d) / q; }
// q must be positive. With m = 60, q = 4 and d = 30 the gap is (1440 - 120) / 4 = 330, the starts
// are 60, 420, 780 and 1140, and the result is 60 + 4 * 360 - 330 = 1170, the end of the last
// defrost.
int32_t End(int32_t m, int32_t q, int32_t d) { return q == 1 ? m + d : m + q * (d + Gap(q, d)) - Gap(q, d); }

// The steps of the spreading; a return anywhere ends it.
void Spread(PARM_CB_ARGS* args, bool use_new)
{
    const int32_t g = Chg_dim(args, DK_SG), c = Chg_dim(args, DK_CT);
    if (!Rf_circuit_ok(g, c))
        return;
    // Circuits on the automatic schedule get their starts from Defrost_auto_schedule, so spreading
    // them as well would overwrite its result. Both the group's and the circuit's flag must be set
    // for this.
    if (pv::rfct_defr_auto_sched_enable(g - 1) && pv::rfct_defr_auto_sched_on_circ(g - 1, c - 1))
        return;
    const int32_t first_pnum = Spread_start_pnum(pv::rfct_type(g - 1, c - 1));
    if (first_pnum == 0)
        return;
    // With use_new the first start is the value carried by the change itself; otherwise it is the
    // stored one. The other starts are derived from it.
    int32_t m = Hhmm_to_minutes(use_new ? Chg_new_num(args) : Db_getval(first_pnum, g, c, 1));
    const DEFROST d = Defrost_of(g, c);
    if (d.per_day <= 0 || d.kind == DEFR_NONE)
        return;
    const int32_t gap = Gap(d.per_day, d.minutes);
    // The whole series must end by midnight, or the stored starts stay as they are. With 4
    // defrosts of 30 minutes the series spans 1110 minutes, so the first start can be 05:30 (330)
    // at the latest.
    if (End(m, d.per_day, d.minutes) > DAY_MINUTES)
        return;
    int32_t t = m;
    // The first start is never written, since it is the value the others are measured from. With
    // 0600 and 2 defrosts of 40 minutes the gap is 680, so the second start is 360 + 720 = 1080,
    // stored as 1800.
    for (int32_t k = 1; k <= d.per_day; ++k) {
        if (k == 1) {
            m += d.minutes;
            if (m >= DAY_MINUTES)
                return;
        } else {
            Put_start(d.start_pnum, g, c, k, Minutes_to_hhmm(t));
        }
        t += d.minutes + gap;
    }
}

// The minute of the day that minute t of a window falls on: schedules repeat every day, so a
// window that runs past midnight takes the first minutes of the day.
int32_t Day_minute(int32_t t) { return ((t % DAY_MINUTES) + DAY_MINUTES) % DAY_MINUTES; }

// The defrost minutes of one start, [start, start + minutes), a day at most.
void Mark_minutes(uint16_t* day, int32_t start, int32_t minutes)
{
    // The second bound stops after one day, so one start cannot count twice in the same minute. A
    // start at 1430 lasting 20 minutes marks 1430 to 1439 and then 0 to 9.
    for (int32_t t = start; t < start + minutes && t < start + DAY_MINUTES; ++t)
        ++day[Day_minute(t)];
}

// One instance serves a whole run over a rack. The load of all its groups adds up in day, and next
// carries on from one circuit and group to the following one.
struct SCHEDULE {
    uint16_t day[DAY_MINUTES];   // electric circuits in defrost in each minute
    int32_t next;                // the next start minute handed to an automatic circuit
    // 0 or one of the AUTO_ERROR_ codes; it reaches the database once, at the end of the run.
    int32_t error;
};

// Step 2: the stored starts of the fixed electric circuits of group g.
void Fixed_electric(SCHEDULE* s, int32_t g)
{
    // Up to max + 1 circuits may defrost in the same minute, the same bound that Place_electric
    // applies. The limit is that of group g, but the counts it is compared with cover the whole
    // rack.
    const int32_t limit = pv::rfct_defr_auto_sched_max(g - 1) + 1;
    for (int32_t c = 1; c <= Rf_circuits(g); ++c) {
        const DEFROST d = Defrost_of(g, c);
        // Automatic circuits are left out because their stored starts come from an earlier run and
        // are about to be replaced.
        if (d.per_day <= 0 || d.kind != DEFR_ELECTRIC || pv::rfct_defr_auto_sched_on_circ(g - 1, c - 1))
            continue;
        for (int32_t k = 1; k <= d.per_day; ++k) {
            const int32_t start = Get_start(d.start_pnum, g, c, k);
            // This also catches the -1 from Get_start. A value such as 1275 is refused because its
            // minutes part, 75, is not below 60.
            if (start < 0 || start > LAST_START_TIME || start % HHMM_HOUR >= MINUTES_PER_HOUR)
                continue;   // no time of day: nothing runs
            const int32_t m = Hhmm_to_minutes(start);
            // The minutes are marked before they are tested, so the count includes this circuit.
            // An excess only sets the error: the load stays marked, and the fixed start is not
            // moved.
            Mark_minutes(s->day, m, d.minutes);
            for (int32_t t = m; t < m + d.minutes && t < m + DAY_MINUTES; ++t)
                if (s->day[Day_minute(t)] > limit)
                    s->error = AUTO_ERROR_LIMIT;
        }
    }
}

// Writes the q starts from the next start minute; the next start moves on by one duration.
void Write_starts(SCHEDULE* s, int32_t g, int32_t c, const DEFROST& d)
{
    // t0 is saved because s->next changes inside the loop while the later starts still have to be
    // measured from the original minute. With next = 0 and 2 defrosts of 30 minutes the gap is
    // 690, so 0000 and 1200 are written and next becomes 30.
    const int32_t t0 = s->next, gap = Gap(d.per_day, d.minutes);
    for (int32_t k = 1; k <= d.per_day; ++k) {
        Put_start(d.start_pnum, g, c, k, Minutes_to_hhmm(t0 + (k - 1) * (d.minutes + gap)));
        if (k == 1) {
            s->next += d.minutes;
            // Past the end of the day the following circuit begins at midnight again.
            if (s->next >= DAY_MINUTES)
                s->next = 0;
        }
    }
}

// Step 3: one automatic electric circuit placed where no minute takes more than the limit.
void Place_electric(SCHEDULE* s, int32_t g, int32_t c, const DEFROST& d)
{
    const int32_t max = pv::rfct_defr_auto_sched_max(g - 1);
    uint16_t trial[DAY_MINUTES];
    // The number of tries is bounded, so a rack without a free place still ends the search.
    for (int32_t tries = 0; tries < DEFROST_PLACE_TRIES; ++tries) {
        // A series that would run past midnight is moved to begin at 0. This is repeated on each
        // try because s->next has moved since the last one.
        if (End(s->next, d.per_day, d.minutes) > DAY_MINUTES)
            s->next = 0;
        const int32_t gap = Gap(d.per_day, d.minutes);
        // Each try works on a copy, so minutes already counted when a conflict turns up are
        // discarded and the rack's real load stays untouched.
        std::memcpy(trial, s->day, sizeof trial);
        bool conflict = false;
        for (int32_t k = 0; k < d.per_day && !conflict; ++k) {
            const int32_t from = s->next + k * (d.minutes + gap);
            for (int32_t t = from; t < from + d.minutes && t < from + DAY_MINUTES; ++t) {
                uint16_t& minute = trial[Day_minute(t)];
                // The minute is refused if it already holds more than max circuits. With max = 2 a
                // count of 2 may still rise to 3, but a count of 3 is a conflict.
                if (static_cast<int32_t>(minute) - 1 >= max) {
                    conflict = true;
                    break;
                }
                ++minute;
            }
        }
        // Only a series that fits in full becomes part of the load, so the circuits placed after
        // this one are checked against it.
        if (!conflict) {
            std::memcpy(s->day, trial, sizeof trial);
            Write_starts(s, g, c, d);
            return;
        }
        // The search moves on in steps of 10 minutes. It moves the shared next start, so the
        // following circuit continues from where this search stopped.
        s->next += PLACE_STEP_MINUTES;
        if (s->next >= DAY_MINUTES)
            s->next = 0;
    }
    // No place was found: every start element is set to 0, not just the first per_day ones, so
    // nothing remains from an earlier schedule. The load in day is not changed.
    for (int32_t k = 1; k <= Chg_last_dim_count(d.start_pnum); ++k)
        Put_start(d.start_pnum, g, c, k, 0);
    if (s->error == 0)
        s->error = AUTO_ERROR_NO_PLACE;
}

// Steps 3 and 4 for group g: its automatic circuits, electric ones (electric true) or the others.
void Automatic(SCHEDULE* s, int32_t g, bool electric)
{
    // Only the group's own enable flag counts, so a rack can mix groups that are scheduled
    // automatically with groups that are not.
    if (!pv::rfct_defr_auto_sched_enable(g - 1))
        return;
    for (int32_t c = 1; c <= Rf_circuits(g); ++c) {
        if (!pv::rfct_defr_auto_sched_on_circ(g - 1, c - 1))
            continue;
        const DEFROST d = Defrost_of(g, c);
        // The last comparison drops electric circuits in the pass for the others and the reverse,
        // so a circuit is handled in just one of the two passes.
        if (d.per_day <= 0 || d.kind == DEFR_NONE || (d.kind == DEFR_ELECTRIC) != electric)
            continue;
        if (electric) {
            Place_electric(s, g, c, d);
        } else {
            // Circuits that are not electric are neither checked against the limit nor counted in
            // day. They are chained one after another, going on from the next start the electric
            // pass left.
            if (End(s->next, d.per_day, d.minutes) > DAY_MINUTES)
                s->next = 0;
            Write_starts(s, g, c, d);
        }
    }
}

// The rack's groups in slot order.
int32_t Rack_groups(int32_t rack, int32_t* groups)
{
    // The caller's array needs room for every slot of the rack, since all of them may hold a valid
    // group. Slots without one are skipped, leaving no holes in the result.
    int32_t n = 0;
    for (int32_t s = 1; s <= Rf_rack_slots(rack); ++s) {
        const int32_t g = Rf_group_in_slot(rack, s);
        if (Rf_group_ok(g))
            groups[n++] = g;
    }
    return n;
}

// The setting that tells depends on the circuit type. For the two types read from rfdm_defr_type,
// warm liquid counts as hot gas too.
bool Hot_gas_circuit(int32_t g, int32_t c)
{
    switch (pv::rfct_type(g - 1, c - 1)) {
    case RFCT_TYPE_OWN_SENSORS: return pv::rfct_defr_type(g - 1, c - 1) == DEFR_HOT_GAS;
    case RFCT_TYPE_N59X_CASE_CTRL: return pv::rf59_defr_hot_gas(g - 1, c - 1) != 0;
    case RFCT_TYPE_DERU:
    case RFCT_TYPE_RUZ: {
        const int32_t t = pv::rfdm_defr_type(g - 1, c - 1);
        return t == DM_DEFR_HOT_GAS || t == DM_DEFR_WARM_LIQUID;
    }
    default: return false;
    }
}

// The termination inputs of cases first..last: the analogue sensors or the digital inputs.
void Term_inputs(bool on, int32_t pnum, int32_t first, int32_t last, int32_t g, int32_t c)
{
    Chg_points(on, pnum, first, last, g, c);
}

// The element of the start-time parameter the action wrote (its last index).
int32_t Written_start(const PARM_CB_ARGS* args)
{
    // The start index is the last one whether the parameter has two or three indices. Without
    // dimensions the result is 0, which callers cannot mistake for the first start.
    const PARM_DEF& d = parm_def[args->def_index];
    return d.num_dims > 0 ? Chg_dim(args, d.dim_kind[d.num_dims - 1]) : 0;
}
}  // namespace

// 1345 gives 13 * 60 + 45 = 825. The value is not checked, so the caller must make sure it is a
// time of day where that matters.
int32_t Hhmm_to_minutes(int32_t hhmm) { return hhmm / HHMM_HOUR * MINUTES_PER_HOUR + hhmm % HHMM_HOUR; }
// The inverse of Hhmm_to_minutes: 825 gives 13 * 100 + 45 = 1345.
int32_t Minutes_to_hhmm(int32_t minutes) { return minutes / MINUTES_PER_HOUR * HHMM_HOUR + minutes % MINUTES_PER_HOUR; }

void Defrost_start_times_spread(PARM_CB_ARGS* args, bool use_new)
{
    // Spreading writes start times itself. If such a write leads back here, the flag makes the
    // inner call do nothing instead of spreading again from a half-written series.
    if (defrost_spread_busy)
        return;
    defrost_spread_busy = 1;
    bDefrostChanged = 1;
    // The steps are in a function of their own so that all their early returns still come back
    // here and the flag is cleared. A return added between setting and clearing it would block
    // later spreads.
    Spread(args, use_new);
    defrost_spread_busy = 0;
}

void Defrost_auto_schedule(PARM_CB_ARGS* args)
{
    // The flag keeps start times written by the scheduler from starting a second run inside the
    // first.
    if (defrost_schedule_busy || !args->dims)
        return;
    defrost_schedule_busy = 1;
    bDefrostChanged = 1;
    // This has to come before the rack index is read from args below.
    Set_rack_from_sctn_grp(args);
    SCHEDULE s;
    // Zeroing gives an empty day, a first start at midnight and no error.
    std::memset(&s, 0, sizeof s);
    int32_t groups[RF_SLOTS];
    const int32_t n = Rack_groups(Chg_dim(args, DK_RK), groups);
    // The fixed circuits of all groups are counted before any automatic one is placed, because the
    // placing has to work around their load. Merging these loops group by group would hide the
    // load of later groups.
    for (int32_t k = 0; k < n; ++k)
        Fixed_electric(&s, groups[k]);
    for (int32_t k = 0; k < n; ++k)
        Automatic(&s, groups[k], true);
    // The others come last: they ignore the load, so placing them earlier would only move the
    // electric circuits' starting point.
    for (int32_t k = 0; k < n; ++k)
        Automatic(&s, groups[k], false);
    // The flag is cleared before the result is stored, so the schedule is already finished when
    // the error is written.
    defrost_schedule_busy = 0;
    // The rack's result is kept at its last valid group in slot order. A rack without groups has
    // no element to hold it.
    if (n > 0)
        Db_putval(s.error, rfct_defr_auto_error, groups[n - 1]);
}

void Circuit_defrost_point_update(const DIMS_VECTOR& v)
{
    const int32_t g = v[DK_SG], c = v[DK_CT];
    if (!Rf_circuit_ok(g, c))
        return;
    bool need = false;
    switch (pv::rfct_type(g - 1, c - 1)) {
    case RFCT_TYPE_OWN_SENSORS: {
        const int32_t t = pv::rfct_defr_type(g - 1, c - 1);
        // Time-off defrost gets no defrost point, but air defrost does.
        need = t != DEFR_NONE && t != DEFR_TIME_OFF;
        break;
    }
    case RFCT_TYPE_N59X_CASE_CTRL: need = pv::rf59_defr_hot_gas(g - 1, c - 1) != 0; break;
    case RFCT_TYPE_DERU:
    case RFCT_TYPE_RUZ: need = Hot_gas_circuit(g, c); break;
    default: break;
    }
    Chg_point(need, rfct_defr, v);
}

void Rack_hot_gas_valve_update(const DIMS_VECTOR& v)
{
    const int32_t rack = v[DK_RK];
    if (!Rf_rack_ok(rack))
        return;
    int32_t groups[RF_SLOTS];
    const int32_t n = Rack_groups(rack, groups);
    bool need = false;
    // The search ends at the first hot gas circuit, since one is enough for the rack to need the
    // valve.
    for (int32_t k = 0; k < n && !need; ++k)
        for (int32_t c = 1; c <= Rf_circuits(groups[k]) && !need; ++c)
            need = Hot_gas_circuit(groups[k], c);
    Chg_point(need, rfct_defr_mast_hot_gas_vlv, v);
    // Without a hot gas circuit the rack's hot gas target is switched off along with the valve
    // point.
    if (!need)
        Db_putval(0, rfcd_enable_hotgas_target, rack);
}

// ---- Change actions ------------------------------------------------------------------------------

DB_STATUS Chg_rfct_defr_type(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    const DIMS_VECTOR& v = *args->dims;
    Circuit_fan_point_update(v);
    Circuit_defrost_point_update(v);
    Rack_hot_gas_valve_update(v);
    const int32_t type = pv::rfct_defr_type(g - 1, c - 1);
    // Without defrost, everything that depends on it is reset: counts, fan control, termination,
    // skipping and advanced defrost.
    if (type == DEFR_NONE) {
        for (int32_t p : {rfct_min_defr_enable, rfct_defr_num_per_day, rfct_fan_control_enable})
            Db_putval(0, p, g, c);
        Db_putval(TERM_NONE, rfct_defr_term_type, g, c);
        for (int32_t p : {rfct_generate_circuit_relay, rfct_defr_skip_enable, rfct_advanced_defrost})
            Db_putval(0, p, g, c);
    } else {
        // Both schedulers pass over a circuit with 0 defrosts per day, so a newly chosen kind
        // starts with one.
        if (pv::rfct_defr_num_per_day(g - 1, c - 1) == 0)
            Db_putval(1, rfct_defr_num_per_day, g, c);
        if (type == DEFR_TIME_OFF || type == DEFR_AIR)
            Db_putval(0, rfct_equalize_enabl, g, c);
    }
    // This comes last because the scheduler reads the defrost count and settings put above.
    Defrost_auto_schedule(args);
    return DB_AOK;
}

DB_STATUS Chg_rfct_defr_term_type(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    const int32_t n = Rf_cases(g, c);
    // Inputs of the old termination type are released first, and those of the new type are added
    // by the second switch.
    switch (Chg_old_num(args)) {
    case TERM_SENSOR: {
        // The same analogue sensors are used to start the fans by temperature after defrost. They
        // stay while fan control and fan delay are on and the fans do not start on time.
        const bool fan_delay = pv::rfct_fan_control_enable(g - 1, c - 1) && pv::rfct_defr_fan_delay_cntl(g - 1, c - 1) &&
                               pv::rfct_defr_strt_fan_ontime(g - 1, c - 1) == 0;
        if (!fan_delay)
            Term_inputs(false, rfct_anlg_defr_term, 1, n, g, c);
        break;
    }
    case TERM_INPUT: Term_inputs(false, rfct_digi_defr_term, 1, n, g, c); break;
    case TERM_HOT_GAS_RETURN: {
        // The hot gas return sensor is shared by the group, so it is freed only if no hot gas
        // circuit of the group still terminates on it.
        bool used = false;
        for (int32_t k = 1; k <= RF_CIRCUITS; ++k)
            if (pv::rfct_defr_type(g - 1, k - 1) == DEFR_HOT_GAS &&
                pv::rfct_defr_term_type(g - 1, k - 1) == TERM_HOT_GAS_RETURN)
                used = true;
        if (!used)
            Db_putval(DB_POINT_FREE, rfsg_hot_gas_return, g);
        break;
    }
    default: break;
    }
    const bool each = pv::rfct_term_input_each_case(g - 1, c - 1) != 0;
    switch (Chg_new_num(args)) {
    case TERM_SENSOR:
    case TERM_INPUT:
        // With each-case inputs all n cases get one; otherwise case 1 alone serves the circuit.
        Term_inputs(true, Chg_new_num(args) == TERM_SENSOR ? rfct_anlg_defr_term : rfct_digi_defr_term, 1,
                    each ? n : 1, g, c);
        if (!each)
            Db_putval(1, rfct_defr_term_method, g, c);
        break;
    case TERM_HOT_GAS_RETURN:
        Chg_point_at(true, rfsg_hot_gas_return, g);
        if (!each)
            Db_putval(1, rfct_defr_term_method, g, c);
        Db_putval(0, rfct_term_input_each_case, g, c);
        break;
    case TERM_NONE:
        Db_putval(0, rfct_defr_term_method, g, c);
        Db_putval(0, rfct_term_input_each_case, g, c);
        break;
    case TERM_DISCHARGE_AIR: Db_putval(0, rfct_term_input_each_case, g, c); break;
    default: break;
    }
    return DB_AOK;
}

DB_STATUS Chg_rfct_defr_term_method(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    // Only the each-case method has conditions; any other value is accepted. It needs a
    // termination output per case, and an input per case unless discharge air terminates the
    // defrost.
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c) || Chg_new_num(args) != TERM_METHOD_EACH_CASE)
        return DB_AOK;
    if (pv::rfct_term_output_each_case(g - 1, c - 1) == 0)
        return DB_VAL;
    if (pv::rfct_defr_term_type(g - 1, c - 1) != TERM_DISCHARGE_AIR && pv::rfct_term_input_each_case(g - 1, c - 1) == 0)
        return DB_VAL;
    return DB_AOK;
}

DB_STATUS Chg_rfct_term_input_each_case(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    const int32_t n = Rf_cases(g, c);
    const int32_t term = pv::rfct_defr_term_type(g - 1, c - 1);
    // Both kinds of input are released for all cases, whatever the termination type, so that the
    // additions below start from nothing. Going from each-case to a single input with 4 cases
    // frees 1 to 4 and adds 1.
    Term_inputs(false, rfct_anlg_defr_term, 1, n, g, c);
    Term_inputs(false, rfct_digi_defr_term, 1, n, g, c);
    // Without each-case inputs the first case alone has one; a circuit without cases has none.
    const int32_t last = Chg_new_num(args) != 0 || n == 0 ? n : 1;
    if (term == TERM_SENSOR)
        Term_inputs(true, rfct_anlg_defr_term, 1, last, g, c);
    else if (term == TERM_INPUT)
        Term_inputs(true, rfct_digi_defr_term, 1, last, g, c);
    // The each-case method is not allowed without each-case inputs for these types, so the method
    // goes back to 1.
    if (Chg_new_num(args) == 0 && (term == TERM_SENSOR || term == TERM_INPUT))
        Db_putval(1, rfct_defr_term_method, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_term_output_each_case(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    if (Chg_new_num(args) != 0) {
        Chg_points(true, rfct_defr_term, 1, Rf_cases(g, c), g, c);
    } else {
        // The each-case method depends on these outputs, so it is withdrawn before the points are
        // freed.
        if (pv::rfct_defr_term_method(g - 1, c - 1) == TERM_METHOD_EACH_CASE)
            Db_putval(0, rfct_defr_term_method, g, c);
        Chg_points(false, rfct_defr_term, 1, Rf_cases(g, c), g, c);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfct_defr_fan_follow(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written != 0 && Rf_circuit_of(args, &g, &c))
        Db_putval(Chg_new_num(args) != 0 ? 1 : 0, rfct_defr_strt_fan_ontime, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_defr_strt_fan_ontime(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    // With sensor termination the analogue inputs are managed by the termination settings and must
    // not be touched. For other types they exist only for starting the fans by temperature: 0 adds
    // them, any other value frees them.
    if (pv::rfct_defr_term_type(g - 1, c - 1) != TERM_SENSOR)
        Term_inputs(Chg_new_num(args) == 0, rfct_anlg_defr_term, 1, Rf_cases(g, c), g, c);
    // Method 1 is the only one Chg_rfct_defr_fan_start_method accepts while the fans start on
    // time.
    Db_putval(1, rfct_defr_fan_start_method, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_defr_stop_fan_ontemp(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    // With the temperature condition off, starting on time is switched on, so one of the two
    // remains in force.
    if (args->written != 0 && Rf_circuit_of(args, &g, &c) && Chg_new_num(args) == 0)
        Db_putval(1, rfct_defr_strt_fan_ontime, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_defr_fan_start_method(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    return Chg_new_num(args) != 1 && pv::rfct_defr_strt_fan_ontime(g - 1, c - 1) != 0 ? DB_VAL : DB_AOK;
}

DB_STATUS Chg_rfct_defr_skip_enable(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written != 0 && Rf_circuit_of(args, &g, &c) && Chg_new_num(args) == 0)
        Db_putval(0, rfct_defr_skip_override, g, c);
    return DB_AOK;
}

DB_STATUS Chg_rfct_advanced_defrost(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written != 0 && Rf_circuit_of(args, &g, &c) && Chg_new_num(args) == 0) {
        Db_putval(0, rfct_pump_out_enabl, g, c);
        Db_putval(0, rfct_equalize_enabl, g, c);
    }
    return DB_AOK;
}

DB_STATUS Chg_rfct_pump_out_enabl(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    Chg_point(Chg_new_num(args) != 0, rfct_pump_out_valve, *args->dims);
    Defrost_auto_schedule(args);
    return DB_AOK;
}

DB_STATUS Chg_rfct_equalize_enabl(PARM_CB_ARGS* args)
{
    int32_t g = 0, c = 0;
    if (args->written == 0 || !Rf_circuit_of(args, &g, &c))
        return DB_AOK;
    Chg_point(Chg_new_num(args) != 0, rfct_equalize_valve, *args->dims);
    Defrost_auto_schedule(args);
    return DB_AOK;
}

DB_STATUS Chg_defrost_respread(PARM_CB_ARGS* args)
{
    if (args->written == 0 || !args->dims)
        return DB_AOK;
    // The spread comes first because the scheduler counts the fixed circuits' stored starts and
    // has to see the new ones.
    Defrost_start_times_spread(args, false);
    Defrost_auto_schedule(args);
    return DB_AOK;
}

DB_STATUS Chg_rfct_defr_start_time(PARM_CB_ARGS* args)
{
    if (!args->dims)
        return DB_AOK;
    // Only a change of the first start moves the others. Changing a later start leaves the rest
    // alone, so single starts can still be set by hand.
    if (Written_start(args) == 1)
        Defrost_start_times_spread(args, true);
    Defrost_auto_schedule(args);
    return DB_AOK;
}

DB_STATUS Chg_defrost_node_start_time(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    return Chg_rfct_defr_start_time(args);
}

DB_STATUS Chg_defrost_reschedule(PARM_CB_ARGS* args)
{
    if (args->written != 0)
        Defrost_auto_schedule(args);
    return DB_AOK;
}

DB_STATUS Chg_rfct_defr_auto_error(PARM_CB_ARGS* args)
{
    const int32_t error = Chg_new_num(args);
    // Any other value, 0 included, shows the blank phrase, so a successful run replaces an earlier
    // error message.
    Refr_message(error == AUTO_ERROR_LIMIT      ? REFR_PHRASE_EXCEEDED
                 : error == AUTO_ERROR_NO_PLACE ? REFR_PHRASE_FAILED
                                                : REFR_PHRASE_BLANK,
                 MESSAGE_SECONDS);
    return DB_AOK;
}
