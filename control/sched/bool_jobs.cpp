/*
 * Runs two jobs over the database. The override pass compares each override's input with its
 * stored previous status: a change switches the selected zones and units, and an unchanged active
 * input only counts down its timer. The generic pass finds each node's device slot, scales its
 * parameter values and copies them to the assigned points. Values are mostly compared before they
 * are written, so a pass without changes causes few writes. Object numbers are 1-based, while the
 * direct reads use 0-based indexes.
 */
#include "control/sched/bool_jobs.h"

#include <cmath>

#include "control/common/pointio.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "nodes/devslot.h"

namespace {
constexpr int32_t SECONDS_PER_HOUR = 3600;
constexpr int32_t LIGHT_ZONES = DIM_SIZE_LZ;
constexpr int32_t HVAC_UNITS = DIM_SIZE_AH;
constexpr int32_t BROADCAST = 2;            // digi_bcast: the input comes from another unit
constexpr int32_t OVERRIDE_FORCED_ON = 2;   // digi_override_status: held on, not by hand
constexpr int32_t DEVICE_SLOTS = 10;
constexpr int32_t DEVICE_PARMS = 300;
constexpr int32_t UNIT_CLASS_TENTHS = 1;    // a parameter's unit class counted in tenths
constexpr int32_t LENNOX_DIVISOR = 10;
constexpr float POINT_TENTHS = 10.0f;
constexpr int32_t INVERTED_TYPE_A = 12, INVERTED_TYPE_B = 14;   // digi_value_type of inverted points

template <class T, class... A>
void Put_if_changed(const T& stored, int32_t value, int32_t pnum, A... idx)
{
    // Compared as int32_t, so a narrower or unsigned stored type does not affect the test.
    if (static_cast<int32_t>(stored) != value)
        Gl_putval(value, pnum, idx...);
}

// Sets the zones and units that override o (1-based) selects to v.
void Select(int32_t o, int32_t v)
{
    const int32_t o0 = o - 1;
    const int32_t type = pv::movr_type(o0);
    if (type == MOVR_ZONES || type == MOVR_BOTH)
        for (int32_t z = 1; z <= LIGHT_ZONES; ++z)
            if (pv::movr_zones_selected(o0, z - 1) != 0)
                Put_if_changed(pvn::lite_manager_override(z), v, lite_manager_override, z);
    if (type == MOVR_UNITS || type == MOVR_BOTH) {
        int32_t units = pv::hvac_num_of_ahu();
        units = units < HVAC_UNITS ? units : HVAC_UNITS;
        for (int32_t u = 1; u <= units; ++u)
            if (pv::movr_units_selected(o0, u - 1) != 0)
                Put_if_changed(pvn::hvac_manager_override(u), v, hvac_manager_override, u);
    }
}

void Point_put(int32_t value, int32_t pnum, int32_t p) { Gl_putval(value, pnum, DB_IDX_POINT, p); }

// Acts on edges of the input, not on its level, so a zone or unit changed elsewhere meanwhile is
// not forced back on each run.
void Override(int32_t o)
{
    const int32_t o0 = o - 1;
    const int32_t p = pv::movr_oi_index(o0);
    if (p < 1 || p > IO_POINT_MAX)
        return;
    const int32_t v = Digi_value(p) != 0 ? 1 : 0;
    const int32_t prev = pv::movr_previous_status(o0) != 0 ? 1 : 0;
    const bool bcast = pvn::digi_bcast(p) == BROADCAST;
    const bool timed = pv::movr_timed_override_enable(o0) != 0;
    if (v != prev) {
        if (v) {
            // A broadcast input belongs to another unit, so its LED, value and override status are
            // not written here.
            if (!bcast) {
                // The hold keeps the input on after the switch is released. With interruption
                // enabled it is left out, and switching the input off ends the override early.
                if (timed && pv::movr_interrupt_enable(o0) == 0)
                    Point_put(OVERRIDE_FORCED_ON, digi_override_status, p);
                Point_put(1, digi_led_status, p);
            }
            // Two hours load 7200 seconds, which 1440 runs of 5 seconds bring to 0.
            if (timed)
                Gl_putval(pv::movr_duration_hours(o0) * SECONDS_PER_HOUR, movr_timer_remaining, o);
        } else {
            if (timed)
                Gl_putval(0, movr_timer_remaining, o);
            if (!bcast)
                Point_put(0, digi_led_status, p);
        }
        Select(o, v);
        // Stored after the selection, so that the next run sees no edge and goes on to the
        // countdown.
        Gl_putval(v, movr_previous_status, o);
        return;
    }
    if (!timed || !v)
        return;
    const int32_t left = pv::movr_timer_remaining(o0);
    if (left == 0)
        return;   // ended with the input still on (a broadcast input): the count stays at 0
    const int32_t next = left > MOVR_STEP_SECONDS ? left - MOVR_STEP_SECONDS : 0;
    Gl_putval(next, movr_timer_remaining, o);
    // Less than one step left counts as expired: 10 goes to 5 and continues, 5 goes to 0 and ends.
    if (next >= MOVR_STEP_SECONDS)
        return;
    if (!bcast) {
        Point_put(0, digi_led_status, p);
        // Clearing the input makes the next run see a falling edge, which also resets the timer
        // and the previous status.
        Point_put(0, digi_current_value, p);
        Point_put(0, digi_override_status, p);
    }
    Select(o, 0);
}

float Clamp_point(double v)
{
    // Written as a negated comparison so that NaN, which fails each comparison, ends at the
    // minimum instead of passing through.
    if (!(v >= GN_POINT_MIN))
        return GN_POINT_MIN;
    return v > GN_POINT_MAX ? GN_POINT_MAX : static_cast<float>(v);
}

float Analog_value(int32_t node0, int32_t slot0, int32_t parm)
{
    const int32_t raw = pv::octl_generic_value(node0, parm - 1);
    const DEVICE_PARM& d = device_slot[slot0].parm[parm - 1];
    if (d.type == 'F')
        return Clamp_point(Dev_parm_to_float(raw, slot0, parm - 1, DEV_UNITS_NONE));
    double v = raw;
    // The two branches treat the unit class in opposite ways. A raw 235 becomes 23.5 in the first
    // branch unless its class is tenths; in the second it stays 235 unless its class is tenths,
    // when it becomes 2350.
    if (Dev_is_lennox(slot0 + 1)) {
        if (d.unit_class != UNIT_CLASS_TENTHS)
            v /= LENNOX_DIVISOR;
    } else if (d.unit_class == UNIT_CLASS_TENTHS) {
        v *= LENNOX_DIVISOR;
    }
    return Clamp_point(v);
}

void Node_points(int32_t node0, int32_t slot0)
{
    for (int32_t i = 0; i < GN_POINTS_PER_NODE; ++i) {
        const int32_t bp = pv::octl_generic_si_bdpt(node0, i);
        const int32_t parm = pv::octl_generic_si_bdpt_alloc(node0, i);
        // Parameter numbers start at 1, so 0 or an out-of-range assignment skips the entry before
        // it is used as an index.
        if (bp < 1 || bp > IO_POINT_MAX || parm < 1 || parm > DEVICE_PARMS)
            continue;
        // The points keep tenths: a value they already hold is not written again.
        const float v = Analog_value(node0, slot0, parm);
        // Rounded rather than cut off: 72.46 is compared as 725.
        const int32_t tenths = static_cast<int32_t>(std::lround(v * POINT_TENTHS));
        if (pvn::anlg_current_value(bp) != tenths)
            Gl_putfval(v, anlg_current_value, DB_IDX_POINT, bp);
        if (pvn::anlg_raw_value(bp) != tenths)
            Gl_putfval(v, anlg_raw_value, DB_IDX_POINT, bp);
    }
    for (int32_t i = 0; i < GN_POINTS_PER_NODE; ++i) {
        const int32_t bp = pv::octl_generic_oi_bdpt(node0, i);
        const int32_t parm = pv::octl_generic_oi_bdpt_alloc(node0, i);
        if (bp < 1 || bp > IO_POINT_MAX || parm < 1 || parm > DEVICE_PARMS)
            continue;
        int32_t v = pv::octl_generic_value(node0, parm - 1) != 0 ? 1 : 0;
        const int32_t type = pvn::digi_value_type(bp);
        // Inversion comes after the reduction to 0 or 1, so any nonzero raw value gives 0 here.
        if (type == INVERTED_TYPE_A || type == INVERTED_TYPE_B)
            v = !v;
        Put_if_changed(pvn::digi_current_value(bp), v, digi_current_value, DB_IDX_POINT, bp);
    }
}
}  // namespace

void Manager_override_pass()
{
    int32_t n = pv::movr_number_of_overrides();
    n = n < MOVR_OVERRIDES ? n : MOVR_OVERRIDES;
    for (int32_t o = 1; o <= n; ++o)
        Override(o);
}

void Generic_point_pass()
{
    for (int32_t j = 0; j < GN_POINT_NODES; ++j) {
        const int32_t k = pv::octl_generic_file_idx(j);
        // The index is a 1-based device slot; nodes with none, or one out of range, are passed
        // over.
        if (k >= 1 && k <= DEVICE_SLOTS)
            Node_points(j, k - 1);
    }
}
