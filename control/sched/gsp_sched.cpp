/*
 * Turns each schedule's time slots and digital input into a stored final result, then sends that
 * result as commands to the nodes linked to the schedule. The two passes meet only in the
 * database: Gsp_schedule_pass writes gsp_active and Gsp_node_command_pass reads its final element,
 * so commands follow the last evaluation. Running delays live in gsp_digi and the turn of the
 * nodes in gsp_node_phase, both in memory, while node states and send counts are parameters.
 * Schedule numbers count from 1 in gsp_active puts and node links, but the pv getters index from
 * 0.
 */
#include "control/sched/gsp_sched.h"

#include "control/common/calendar.h"
#include "control/common/pointio.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "host/host_assert.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"

GSP_DIGI gsp_digi[GSP_SCHEDULES];
uint8_t gsp_node_phase = 0;

namespace {
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr int32_t LAST_MINUTE = MINUTES_PER_DAY - 1;
constexpr int32_t DEFROST_PULSE_MINUTES = 2;
constexpr int32_t SCHED_RELATIVE = 11;
constexpr int32_t STAMP_LAYOUT = 15;      // date and time, as the event lists show it
constexpr int32_t STAMP_DATE_ORDER = 0;
constexpr int32_t STAMP_24_HOURS = 1;
constexpr int32_t STAMP_SIZE = 18;
constexpr int32_t DEVICE_SLOTS = 10;

int32_t Clamp_day(int32_t m) { return m < 0 ? 0 : m > LAST_MINUTE ? LAST_MINUTE : m; }

// When off is not after on, the window runs over midnight: on 1320 and off 360 is open at 1380 and
// at 300, closed at 720. The off minute itself is outside. Equal times leave it open all day.
bool Window_open(int32_t on, int32_t off, int32_t now)
{
    if (on < off)
        return on <= now && now < off;
    return now >= on || now < off;
}

// Compares before writing, so a pass with nothing new makes no puts. The caller fetches `stored`
// itself and must name the same element in `idx`, there counted from 1.
template <class T, class... A>
void Put_if_changed(const T& stored, int32_t value, int32_t pnum, A... idx)
{
    if (static_cast<int32_t>(stored) != value)
        Gl_putval(value, pnum, idx...);
}

void Stamp(int32_t pnum, int32_t g)
{
    // One byte beyond the 18 characters holds the terminating zero.
    char text[STAMP_SIZE + 1] = {};
    Format_date_time(text, sizeof text, nullptr, STAMP_LAYOUT, STAMP_DATE_ORDER, STAMP_24_HOURS);
    Gl_puts(text, pnum, g);
}

// Caps the stored count at the size of gsp_digi, so that no pass indexes beyond the array; a count
// of 0 or less makes the passes' loops empty.
int32_t Count()
{
    const int32_t n = pv::gsp_count();
    return n < GSP_SCHEDULES ? n : GSP_SCHEDULES;
}

// The link, state, counter and local-control parameters of one usage.
struct NODE_LINK {
    int32_t link, state, sent, local;   // local: 0 when the usage has none
};
// Gives parameter numbers for writing, not values. A usage that commands no nodes, such as
// GSP_MISC, returns false and leaves `out` untouched. Both defrost usages share one set of
// parameters.
bool Link_of(int32_t usage, NODE_LINK* out)
{
    switch (usage) {
    case GSP_CASE_LIGHTING:
        *out = {octl_gsp_case_lites, octl_gsp_case_lites_state, octl_gsp_case_lites_sent, octl_gsp_case_lites_ctrl};
        return true;
    case GSP_NIGHT_SETBACK:
        *out = {octl_gsp_nite_setbk, octl_gsp_nite_setbk_state, octl_gsp_nite_setbk_sent, octl_case_nsb_ctrl};
        return true;
    case GSP_SHUTDOWN:
        *out = {octl_gsp_start_stop, octl_gsp_start_stop_state, octl_gsp_start_stop_sent, octl_case_inj_ctrl};
        return true;
    case GSP_DEFROST:
    case GSP_COORD_DEFROST:
        *out = {octl_gsp_defrost, octl_gsp_defrost_state, octl_gsp_defrost_sent, 0};
        return true;
    default:
        return false;
    }
}

// The link is a schedule number from 1, so the 0 given for other usages matches no schedule.
int32_t Node_link(int32_t usage, int32_t j)
{
    switch (usage) {
    case GSP_CASE_LIGHTING: return pv::octl_gsp_case_lites(j);
    case GSP_NIGHT_SETBACK: return pv::octl_gsp_nite_setbk(j);
    case GSP_SHUTDOWN: return pv::octl_gsp_start_stop(j);
    case GSP_DEFROST:
    case GSP_COORD_DEFROST: return pv::octl_gsp_defrost(j);
    default: return 0;
    }
}

// The default arm is the defrost state, so the usage must have passed Link_of first; Node_sent
// relies on the same.
int32_t Node_state(int32_t usage, int32_t j)
{
    switch (usage) {
    case GSP_CASE_LIGHTING: return pv::octl_gsp_case_lites_state(j);
    case GSP_NIGHT_SETBACK: return pv::octl_gsp_nite_setbk_state(j);
    case GSP_SHUTDOWN: return pv::octl_gsp_start_stop_state(j);
    default: return pv::octl_gsp_defrost_state(j);
    }
}

int32_t Node_sent(int32_t usage, int32_t j)
{
    switch (usage) {
    case GSP_CASE_LIGHTING: return pv::octl_gsp_case_lites_sent(j);
    case GSP_NIGHT_SETBACK: return pv::octl_gsp_nite_setbk_sent(j);
    case GSP_SHUTDOWN: return pv::octl_gsp_start_stop_sent(j);
    default: return pv::octl_gsp_defrost_sent(j);
    }
}

// Returns 0 for a node without a slot from 1 to 10. Serve_schedule passes over such nodes, which
// keeps the index k - 1 in Serve_limited from going below 0.
int32_t Slot_of(int32_t j)
{
    const int32_t k = pv::octl_generic_file_idx(j);
    return k >= 1 && k <= DEVICE_SLOTS ? k : 0;
}

// A command that is sent a limited number of times per change of the result.
void Serve_limited(int32_t usage, const NODE_LINK& l, int32_t g, int32_t j, int32_t s, int32_t limit)
{
    (void)g;
    const int32_t node = j + 1;
    const int32_t state = Node_state(usage, j);
    int32_t sent = Node_sent(usage, j);
    // A changed result starts a new round of sends, even if the previous round was not finished.
    if (s != state)
        sent = 0;
    // With a limit of 2, a change sends at once and stores a count of 1, the node's next turn
    // sends again and stores 2, and later turns stop here until the result changes.
    if (s == state && sent >= limit)
        return;
    Put_if_changed(state, s, l.state, DB_IDX_POINT, node);
    Gl_putval(sent + 1, l.sent, DB_IDX_POINT, node);
    const int32_t k = Slot_of(j);
    const uint16_t category = pv::octl_generic_category(k - 1, 0);
    switch (usage) {
    case GSP_CASE_LIGHTING:
        // A nonzero local control holds back only the command: the state and the count above have
        // already been written.
        if (pv::octl_gsp_case_lites_ctrl(j) == 0)
            Gn_set_case_light(j, s, GN_BY_CONTROL);
        break;
    case GSP_NIGHT_SETBACK:
        // The one case-controller model whose night set-back also switches its case lights.
        if (Dev_is_special_model_1(k))
            Put_if_changed(pv::octl_gsp_case_lites_state(j), s, octl_gsp_case_lites_state, DB_IDX_POINT, node);
        // The category picks the command; only evaporator nodes have a local control that can hold
        // the set-back back.
        if (category == DEV_CATEGORY1_EVAPORATOR) {
            if (pv::octl_case_nsb_ctrl(j) == 0)
                Gn_set_night_setback(j, s, GN_BY_CONTROL);
        } else if (category == DEV_CATEGORY1_HVAC) {
            Gn_set_hvac_night_setback(j, s, GN_BY_CONTROL);
        } else {
            Gn_set_pack_night_setback(j, s, GN_BY_CONTROL);
        }
        break;
    case GSP_SHUTDOWN:
        if (category & DEV_CATEGORY1_HVAC)
            Gn_set_hvac_shutdown(j, s, GN_BY_CONTROL);
        else if (pv::octl_case_inj_ctrl(j) == 0)
            Gn_set_injection(j, s, GN_BY_CONTROL);
        break;
    default:
        break;
    }
}

// The defrost start: three pulses after the result turns on.
void Serve_defrost(const NODE_LINK& l, int32_t g, int32_t j, int32_t s)
{
    const int32_t node = j + 1;
    int32_t state = pv::octl_gsp_defrost_state(j);
    int32_t sent = pv::octl_gsp_defrost_sent(j);
    // The start falls through to the pulse below, so the first pulse goes out in this same call.
    // The stored count then runs 1, 2, 3 over three turns, and the fourth turn puts the state back
    // to 0.
    if (state == 0 && s == GSP_ON) {
        state = 1;
        sent = 0;
        Gl_putval(state, l.state, DB_IDX_POINT, node);
        Put_if_changed(pv::octl_gsp_defrost_sent(j), sent, l.sent, DB_IDX_POINT, node);
    } else if (state == 1 && sent >= GSP_DEFROST_PULSES) {
        Gl_putval(0, l.state, DB_IDX_POINT, node);
        return;
    }
    // Once the state is 1 the result is no longer looked at, so the pulses are completed even if
    // the schedule turns off between them.
    if (state == 1 && sent < GSP_DEFROST_PULSES) {
        Gl_putval(sent + 1, l.sent, DB_IDX_POINT, node);
        Gn_set_defrost_start(j, 1, GN_BY_CONTROL);
        Stamp(gsp_def_starttime, g);
    }
}

void Serve_schedule(int32_t g, int32_t phase)
{
    // The pvn getter takes the schedule and element numbers from 1, unlike the pv getters. An
    // unavailable result sends nothing and leaves states and counts alone.
    const int32_t s = pvn::gsp_active(g, GSP_FINAL);
    if (s == GSP_NOT_AVAILABLE)
        return;
    const int32_t usage = pvn::gsp_usage(g);
    NODE_LINK l{};
    if (!Link_of(usage, &l))
        return;
    // Phases 1, 2 and 3 skip 0, 40 and 80 linked nodes: of 100 linked nodes they serve 40, 40 and
    // the last 20.
    const int32_t skip = (phase - 1) * GSP_NODES_PER_CALL;
    if (skip >= GSP_NODES)
        return;
    int32_t linked = 0, served = 0;
    for (int32_t j = 0; j < GSP_NODES && served < GSP_NODES_PER_CALL; ++j) {
        if (Slot_of(j) == 0 || Node_link(usage, j) != g)
            continue;
        // Counts places among this schedule's linked nodes, not node numbers, so the shares stay
        // full however the links are scattered.
        if (linked++ < skip)
            continue;
        ++served;
        if (usage == GSP_DEFROST || usage == GSP_COORD_DEFROST)
            Serve_defrost(l, g, j, s);
        else
            Serve_limited(usage, l, g, j, s,
                          usage == GSP_CASE_LIGHTING   ? GSP_CASE_LIGHT_SENDS
                          : usage == GSP_NIGHT_SETBACK ? GSP_NSB_SENDS
                                                       : GSP_SHUTDOWN_SENDS);
    }
}
}  // namespace

int32_t Gsp_time_result(int32_t g)
{
    if (g < 1 || g > GSP_SCHEDULES)
        return GSP_OFF;
    const int32_t g0 = g - 1;
    // The 16-bit cast drops any sign extension, so that the shift leaves just the holiday byte:
    // 0x0104 gives weekday 0x04 and holiday 0x01.
    const uint32_t bits = static_cast<uint16_t>(pv::syst_current_bit_day());
    const uint32_t weekday = bits & 0xFF, holiday = bits >> 8;
    const int32_t now = pv::syst_current_day_min();
    const bool defrost = pv::gsp_usage(g0) == GSP_DEFROST || pv::gsp_usage(g0) == GSP_COORD_DEFROST;
    int32_t n = pv::gsp_sched_num(g0);
    n = n < GSP_SLOTS ? n : GSP_SLOTS;
    for (int32_t j = 0; j < n; ++j) {
        // One matching mask is enough: a slot is passed over only when neither its weekdays nor
        // its holidays include today.
        if ((weekday & pv::gsp_sched_days(g0, j)) == 0 && (holiday & pv::gsp_sched_hdays(g0, j)) == 0)
            continue;
        int32_t on = Hhmm_signed_minutes(static_cast<int16_t>(pv::gsp_sched_ontime(g0, j)));
        int32_t off = Hhmm_signed_minutes(static_cast<int16_t>(pv::gsp_sched_offtime(g0, j)));
        // Relative times are signed offsets from opening and closing: with hours of 480 to 1320,
        // an on time of -30 and an off time of 30 give 450 to 1350. Clamping keeps both within the
        // day.
        if (pv::gsp_sched_type(g0, j) == SCHED_RELATIVE) {
            int32_t open = 0, close = 0;
            Building_hours_today(&open, &close);
            on = Clamp_day(on + open);
            off = Clamp_day(off + close);
        }
        // A defrost slot uses only its on time: 120 is open at minutes 120 and 121. This must
        // follow the relative adjustment, which moves the on time.
        if (defrost)
            off = on + DEFROST_PULSE_MINUTES;
        if (Window_open(on, off, now))
            return GSP_ON;
    }
    return GSP_OFF;
}

// Each call advances the delays by one count, so call it once per schedule pass; an extra call
// would shorten a running delay.
int32_t Gsp_digital_result(int32_t g)
{
    if (g < 1 || g > GSP_SCHEDULES)
        return GSP_OFF;
    const int32_t g0 = g - 1;
    GSP_DIGI& r = gsp_digi[g0];
    // Without a point the record keeps the input it has, which is 0 after a reset.
    const int32_t point = pv::gsp_oi_bpidx(g0);
    if (point != 0)
        r.input = Digi_value(point) != 0 ? 1 : 0;
    const int32_t pre = pv::gsp_digi_pre_delay(g0), post = pv::gsp_digi_post_delay(g0);
    const uint8_t before = r.output;
    bool changed = false;
    // The first evaluation takes the input without any delay and counts as a change, so it is
    // stamped even when the output is off.
    if (!r.evaluated) {
        r.evaluated = 1;
        r.state = r.input ? GSP_D_ON : GSP_D_OFF;
        r.output = r.input;
        r.count = 0;
        changed = true;
    } else {
        switch (r.state) {
        case GSP_D_OFF:
        case GSP_D_WAIT_ON:
            // Losing the input during the wait drops the count, so an input must stay on through
            // the whole pre-delay.
            if (!r.input) {
                r.state = GSP_D_OFF;
                r.output = 0;
                r.count = 0;
            } else if (r.state == GSP_D_OFF && pre == 0) {
                r.state = GSP_D_ON;
                r.output = 1;
            } else if (r.state == GSP_D_OFF) {
                r.state = GSP_D_WAIT_ON;
                r.count = 1;
                r.output = 0;
            } else if (r.count < pre) {
                ++r.count;
            } else {
                r.state = GSP_D_ON;
                r.output = 1;
                r.count = 0;
            }
            break;
        default:   // ON, WAIT_OFF
            // An input that returns during the post-delay cancels it; the output never went off,
            // so nothing is stamped.
            if (r.input) {
                r.state = GSP_D_ON;
                r.output = 1;
                r.count = 0;
            } else if (r.state == GSP_D_ON && post == 0) {
                r.state = GSP_D_OFF;
                r.output = 0;
            } else if (r.state == GSP_D_ON) {
                r.state = GSP_D_WAIT_OFF;
                r.count = 1;
                r.output = 1;
            } else if (r.count < post) {
                ++r.count;
            } else {
                r.state = GSP_D_OFF;
                r.output = 0;
                r.count = 0;
            }
            break;
        }
        changed = r.output != before;
    }
    // With a pre-delay of 3, the pass that first sees the input shows 3, the next two show 2 and
    // 1, and the fourth turns the output on and shows 0.
    const int32_t on_left = r.state == GSP_D_WAIT_ON ? pre - r.count + 1 : 0;
    const int32_t off_left = r.state == GSP_D_WAIT_OFF ? post - r.count + 1 : 0;
    Put_if_changed(pv::gsp_on_timer(g0), on_left, gsp_on_timer, g);
    Put_if_changed(pv::gsp_off_timer(g0), off_left, gsp_off_timer, g);
    if (changed)
        Stamp(r.output ? gsp_shtdn_on_time : gsp_shtdn_off_time, g);
    QZ_ASSERT(Gsp_digi_sane(r));
    return r.output;
}

void Gsp_schedule_pass()
{
    const int32_t n = Count();
    for (int32_t g = 1; g <= n; ++g) {
        const int32_t g0 = g - 1;
        const int32_t ctrl = pv::gsp_sched_ctrl(g0);
        // Only the parts that the control uses are evaluated; the unused element of gsp_active
        // keeps its old value, and the digital record does not step.
        if (ctrl != GSP_BY_DIGITAL) {
            const int32_t t = pv::gsp_confirmed(g0) ? Gsp_time_result(g) : GSP_NOT_AVAILABLE;
            Put_if_changed(pv::gsp_active(g0, GSP_TIME - 1), t, gsp_active, g, GSP_TIME);
        }
        if (ctrl != GSP_BY_TIME) {
            const int32_t d = Gsp_digital_result(g);
            Put_if_changed(pv::gsp_active(g0, GSP_DIGITAL - 1), d, gsp_active, g, GSP_DIGITAL);
        }
        // Reads back what was just put, so the evaluations above must come first.
        const int32_t t = pv::gsp_active(g0, GSP_TIME - 1);
        const int32_t d = pv::gsp_active(g0, GSP_DIGITAL - 1);
        int32_t s = GSP_OFF;
        switch (ctrl) {
        case GSP_BY_TIME: s = t; break;
        case GSP_BY_DIGITAL: s = d; break;
        // An unavailable time result makes the AND unavailable, while the OR falls back on the
        // digital result alone.
        case GSP_TIME_AND_DIGITAL: s = t == GSP_NOT_AVAILABLE ? GSP_NOT_AVAILABLE : (t == GSP_ON && d == GSP_ON); break;
        case GSP_TIME_OR_DIGITAL: s = t == GSP_NOT_AVAILABLE ? d : (t == GSP_ON || d == GSP_ON); break;
        default: s = GSP_NOT_AVAILABLE; break;
        }
        Put_if_changed(pv::gsp_active(g0, GSP_FINAL - 1), s, gsp_active, g, GSP_FINAL);
    }
    QZ_ASSERT(Gsp_sane());
}

void Gsp_node_command_pass()
{
    // Runs 1, 2, 3, 4 and back to 1, starting from the 0 of a reset. A node is thus served at most
    // once per four calls, which spaces out its repeated sends.
    gsp_node_phase = static_cast<uint8_t>(gsp_node_phase % GSP_PHASES + 1);
    // The fourth call serves none.
    if (gsp_node_phase != GSP_PHASES) {
        const int32_t n = Count();
        for (int32_t g = 1; g <= n; ++g)
            Serve_schedule(g, gsp_node_phase);
    }
    QZ_ASSERT(Gsp_sane());
}

bool Gsp_digi_sane(const GSP_DIGI& r)
{
    if (r.input > 1 || r.output > 1 || r.evaluated > 1 || r.state > GSP_D_WAIT_OFF)
        return false;
    if (!r.evaluated)
        return r.input == 0 && r.output == 0 && r.state == GSP_D_OFF && r.count == 0;
    const bool on = r.state == GSP_D_ON || r.state == GSP_D_WAIT_OFF;
    const bool waiting = r.state == GSP_D_WAIT_ON || r.state == GSP_D_WAIT_OFF;
    return r.output == (on ? 1 : 0) && (waiting ? r.count >= 1 : r.count == 0);
}

bool Gsp_sane()
{
    if (gsp_node_phase > GSP_PHASES)
        return false;
    for (const GSP_DIGI& r : gsp_digi)
        if (!Gsp_digi_sane(r))
            return false;
    return true;
}

// Clears only the state in memory. Node states and send counts stay in the database, and each
// digital input is next taken without a delay.
void Gsp_sched_reset()
{
    for (GSP_DIGI& r : gsp_digi)
        r = GSP_DIGI{};
    gsp_node_phase = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/sched/gsp_sched", Gsp_sched_reset};
}
