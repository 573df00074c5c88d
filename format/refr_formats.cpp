/*
 * Judges whether a manual defrost may start or stop now, and gives the overview state of a
 * circuit. The start check works on a difference table of the day: Add_circuit turns a circuit's
 * electric schedules into windows, Add_window marks where they begin and end, and
 * Scheduled_defrost_counts sums the marks into a count for each minute.
 * Manual_defrost_within_limit then adds the wanted defrost to those counts and compares them with
 * the group's limit. Manual_defrost_state_allowed applies that check only while the group
 * schedules automatically.
 */
#include "format/refr_formats.h"

#include "control/refr/circuit.h"
#include "control/refr/refr_plant.h"
#include "db/dbget.h"
#include "db_gen/pv.h"
#include "format/plant_walks.h"

namespace {

// rfct_defr_type: electric.
constexpr int32_t DEFROST_ELECTRIC = 4;
constexpr int32_t SCHEDULES_MAX = 12;
constexpr int32_t HOUR_MINUTES = 60;
constexpr int32_t LAST_START_TIME = 2359;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool Circuit_in(int32_t sg, int32_t ct) { return In(sg, 1, REFR_SCTN_GRPS) && In(ct, 1, REFR_CIRCUITS); }

// Adds one running defrost to every minute of a window, as a difference table (+1 at the start,
// -1 after the end).  The schedules repeat every day, so a window that runs past midnight counts
// its last minutes at the start of the day; a window of a day or more counts every minute once.
// A start time that is no time of day counts nothing.
void Add_window(int32_t diff[DAY_MINUTES + 1], int32_t hhmm, int32_t minutes)
{
    // The upper bound alone would let 1275 through, so the minute part is tested as well.
    if (!In(hhmm, 0, LAST_START_TIME) || hhmm % 100 >= HOUR_MINUTES || minutes <= 0)
        return;
    const int32_t start = hhmm / 100 * HOUR_MINUTES + hhmm % 100;
    const int32_t end = start + (minutes < DAY_MINUTES ? minutes : DAY_MINUTES);
    ++diff[start];
    // A window from 2330 for 60 minutes has start 1410 and end 1470: it adds at 1410, takes off at
    // 1440, adds at 0 and takes off at 30. The extra element at DAY_MINUTES takes the end of a
    // window that stops at midnight.
    if (end <= DAY_MINUTES) {
        --diff[end];
    } else {
        --diff[DAY_MINUTES];
        ++diff[0];
        --diff[end - DAY_MINUTES];
    }
}

// The scheduled electric defrosts of one circuit.
void Add_circuit(int32_t diff[DAY_MINUTES + 1], int32_t g, int32_t c)
{
    const int32_t g0 = g - 1, c0 = c - 1;
    const RFCT_TYPE type = pv::rfct_type(g0, c0);
    if (type == RFCT_TYPE_N59X_CASE_CTRL) {
        // Case-controller circuits keep their schedules in the rf59 parameters, and count only
        // with defrost control on and electric heat.
        if (!pv::rf59_defr_cntl(g0, c0) || !pv::rf59_defr_is_electric(g0, c0))
            return;
        const int32_t n = pv::rf59_defr_num_per_day_sp(g0, c0);
        const int32_t minutes = pv::rf59_defr_duration_sp(g0, c0);
        for (int32_t s = 0; s < n && s < SCHEDULES_MAX; ++s)
            Add_window(diff, pv::rf59_defr_start_time_sp(g0, c0, s), minutes);
        return;
    }
    if (type == RFCT_TYPE_NOT_AVAILABLE || type == RFCT_TYPE_DERU || type == RFCT_TYPE_RUZ)
        return;
    if (pv::rfct_defr_type(g0, c0) != DEFROST_ELECTRIC)
        return;
    int32_t minutes = pv::rfct_defr_interval(g0, c0);
    if (pv::rfct_dual_temp_enable(g0, c0)) {
        // The alternate duration applies only when the dual-temperature input reads on; an
        // unassigned or failed read keeps the normal one.
        uint8_t on = 0;
        if (Db_cgetb(&on, digi_current_value, rfct_dual_temp, g, c) != 0 && on)
            minutes = pv::rfct_alt_defr_interval(g0, c0);
    }
    // Pump-out lengthens the window: 45 minutes of defrost and 5 of pump-out occupy 50.
    if (pv::rfct_pump_out_enabl(g0, c0))
        minutes += pv::rfct_defr_pump_out_interval(g0, c0);
    const int32_t n = pv::rfct_defr_num_per_day(g0, c0);
    for (int32_t s = 0; s < n && s < SCHEDULES_MAX; ++s)
        Add_window(diff, pv::rfct_defr_start_time(g0, c0, s), minutes);
}

}  // namespace

int32_t Num_evaps_in_circuit(int32_t sg0, int32_t ct0) { return Circuit_evaporators(sg0 + 1, ct0 + 1, GENERIC_BY_DEVICE); }

void Scheduled_defrost_counts(int32_t rack, int32_t sg, int32_t ct, uint16_t counts[DAY_MINUTES])
{
    int32_t diff[DAY_MINUTES + 1] = {};
    // A rack out of range leaves the table at zero, so counts is still filled, with 0 for each
    // minute.
    if (In(rack, 1, REFR_RACKS)) {
        const int32_t slots = pv::refr_num_of_sctn_grps_per_rack(rack - 1);
        for (int32_t j = 1; j <= slots && j <= REFR_SLOTS_PER_RACK; ++j) {
            const int32_t g = pv::refr_sctn_grp_index(rack - 1, j - 1);
            if (!In(g, 1, REFR_SCTN_GRPS))
                continue;
            const int32_t circuits = pv::rfct_num_of_circuits(g - 1);
            for (int32_t c = 1; c <= circuits && c <= REFR_CIRCUITS; ++c)
                if (g != sg || c != ct)
                    Add_circuit(diff, g, c);
        }
    }
    int32_t running = 0;
    for (int32_t m = 0; m < DAY_MINUTES; ++m) {
        // The running sum up to minute m is the number of windows open in it.
        running += diff[m];
        counts[m] = static_cast<uint16_t>(running);
    }
}

bool Manual_defrost_within_limit(int32_t rack, int32_t sg, int32_t ct)
{
    if (!Circuit_in(sg, ct))
        return true;
    uint16_t counts[DAY_MINUTES];
    Scheduled_defrost_counts(rack, sg, ct, counts);
    const int32_t g0 = sg - 1, c0 = ct - 1;
    int32_t minutes = 0;
    if (pv::rfct_type(g0, c0) == RFCT_TYPE_N59X_CASE_CTRL) {
        minutes = pv::wk59_manual_max_def_period();
    } else {
        minutes = pv::rfct_manual_defr_interval(g0, c0);
        if (pv::rfct_pump_out_enabl(g0, c0))
            minutes += pv::rfct_defr_pump_out_interval(g0, c0);
    }
    const int32_t limit = pv::rfct_defr_auto_sched_max(g0);
    const int32_t start = pv::syst_current_day_min();
    // Without a valid minute of the day the schedules cannot be lined up, and the limit is not
    // applied.
    if (!In(start, 0, DAY_MINUTES - 1))
        return true;
    // A defrost that runs past midnight meets the schedules of the next day's first minutes.
    const int32_t span = minutes < DAY_MINUTES ? minutes : DAY_MINUTES;
    // With a limit of 2, a minute with 1 scheduled defrost passes (1 + 1) and one with 2 refuses
    // (2 + 1). A start at 1430 for 30 minutes checks up to minute 19 of the table. A duration of 0
    // checks nothing and is allowed.
    for (int32_t k = 0; k < span; ++k)
        if (counts[(start + k) % DAY_MINUTES] + 1 > limit)
            return false;
    return true;
}

bool Manual_defrost_state_allowed(int32_t rack, int32_t sg, int32_t ct, int32_t state)
{
    if (!Circuit_in(sg, ct))
        return false;
    switch (state) {
    case MANUAL_DEFROST_AUTO:
        return true;
    case MANUAL_DEFROST_START:
        return pv::rfct_defr_auto_sched_enable(sg - 1) == 0 || Manual_defrost_within_limit(rack, sg, ct);
    case MANUAL_DEFROST_STOP: {
        const int32_t algo = pv::rfct_algo_status(sg - 1, ct - 1);
        return algo == CIRC_DEFROSTING || algo == CIRC_MANUAL_DEFROST;
    }
    default:
        return false;
    }
}

int32_t Circuit_overview_state(int32_t circuit_status, bool in_alarm)
{
    // Value 2 of the overview list is not produced here, so the numbers must keep their gap.
    enum OVERVIEW_STATE : int32_t { STATE_OK = 0, STATE_ALARM = 1, STATE_DEFROSTING = 3, STATE_OFF = 4 };
    if (in_alarm)
        return STATE_ALARM;
    if (Circuit_status_in_defrost(circuit_status))
        return STATE_DEFROSTING;
    return circuit_status == CIRC_SHUTDOWN ? STATE_OFF : STATE_OK;
}
