/*
 * Builds the alarm configuration list of a selected object and writes its edited rows back.
 * Alarm_cfg_list_build empties the list and runs the builders of the list's class, which pass each
 * alarm to Alarm_cfg_list_add to become one row of the list_* parameters. Alarm_cfg_item_apply
 * takes a row the other way: a status alarm goes to Store_status, any other is packed in an
 * ALARM_CFG_REC and goes through Alarm_cfg_store to a new or existing acfg_* slot. The slot
 * parameter of an alarm's definition holds the number of its slot, so slot and parameter must
 * change together. list_class must be set before building and still be the same when a row is
 * applied, since it decides where the row's settings live.
 */
#include "alarm/alarmcfg.h"

#include <cstring>
#include <initializer_list>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmtext_int.h"
#include "db/changes/chg_alarm.h"
#include "db/dbget.h"
#include "db/pointkind.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/param_values.h"
#include "db/pointkind.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"

namespace {
// Name prefixes of the alarm configuration and log.
constexpr const char* CONFIG_PREFIXES[] = {
    "alma", "almr", "almb", "alme", "almd", "almh", "almu", "almc", "alms", "almm",
    "anlg_alarm_count", "digi_alarm_count", "octl_alarm_count", "octl_alarm_count2",
    "acfg_cursor", "acfg_enable", "acfg_node_type", "acfg_bpindex", "acfg_in_log", "acfg_lookup",
    "alog",
};

// Marks "no slot" both in a definition's slot parameter and in a row's list_cfgidx.
constexpr int32_t NO_SLOT = 0xFFFF;
// Held in acfg_enable by a slot open for use. It differs from 0, which belongs to a slot that is
// taken but whose alarm is off.
constexpr uint8_t SLOT_FREE = 255;
constexpr int32_t FILE_ERROR_SLOTS = 12;
constexpr int32_t SCREEN_MISC_59X = 41108;   // "Alarm Cfg Node": a 59x controller's first value alarms
constexpr int32_t SCREEN_VOZ_MONITOR = 11059;
constexpr int32_t SCREEN_VOZ_EVAP = 11060;
constexpr int32_t SCREEN_CIRCUIT_STATUS = 10265;
// "Circuit status" of a monitored circuit: its own points' alarms, as on the two screens above.
constexpr int32_t SCREEN_MONITOR_STATUS = 10267;
// In tenths, so 500 stands for 50.0.
constexpr int32_t DEFAULT_LIMIT = 500;
// Counted in hours or minutes, as the definition's delay_in_hours tells.
constexpr int32_t DEFAULT_DELAY = 15;
constexpr int32_t DEFAULT_CYCLES = 3;
// The seven low bits set, one for each day of the week.
constexpr int32_t ALL_DAYS = 127;
// The third index at which rfdm_ref_misc_time holds the alarm delay, read in Alarm_cfg_store.
constexpr int32_t DM_DELAY_ELEMENT = 8;
// A compressor module's node positions.
constexpr int32_t NODE_POSITION_LAST = DIM_SIZE_OCTL;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
// Both 0 and SLOT_FREE fall outside the range, so an alarm that is off and a free slot both count
// as not enabled.
bool Enabled(int32_t enable) { return In(enable, 2, 4); }

// The list number list_class holds, and the class of the list of one class's alarms.
int32_t List_number() { return pv::list_class(); }
ALARM_CLASS List_class() { return Alarm_list_class(List_number()); }
// Without a selection the index reads as 0, so callers need no null check of their own.
int32_t Sel(const DIMS_VECTOR* sel, int kind) { return sel ? (*sel)[kind] : 0; }

// Status alarms keep their enable and action in parameters instead of a slot: the system list,
// the node sensor alarms, and every alarm with a status parameter, in any list (its slot
// parameter holds an action level, never a slot number: read as a slot, a case controller's
// posted alarms would show and overwrite whatever alarm owns slot 0 to 4).
bool Status_alarm(const ALARM_DEF& d, ALARM_CLASS list_class)
{
    return list_class == ALARM_CLASS_SYSTEM || d.condition == 13 || d.status_parm != 0;
}

// The object whose enable and action a status row shows: the unit (rooftop and carrier lists),
// the lighting zone, the unit itself for the system list, else the row's first index (the node
// of a case controller's list), so that each node keeps its own settings.
int32_t Status_object(ALARM_CLASS list_class, const DIMS_VECTOR* sel, int32_t a1)
{
    if (list_class == ALARM_CLASS_ROOFTOP_NODE || list_class == ALARM_CLASS_CARRIER)
        return Sel(sel, DK_AH);
    if (list_class == ALARM_CLASS_LIGHTING)
        return Sel(sel, DK_LZ);
    return list_class == ALARM_CLASS_SYSTEM ? 1 : a1;
}

// Rows and slots count from 0 here and in the pv:: accessors, but parameter elements count from 1
// in Gl_putval: row 0 is written to element 1 and read back as pv::list_enable(0).
void Put_row(int32_t pnum, int32_t row, int32_t value) { Gl_putval(value, pnum, row + 1); }
// A definition's default (ALARM_DEFAULT_NONE: the list's own).
int32_t Or_default(int32_t given, int32_t list_default) { return given == ALARM_DEFAULT_NONE ? list_default : given; }
// Limits are written as stored, in tenths.
void Put_limit(int32_t row, int32_t tenths) { Alarm_parm_put(list_setpoint, row + 1, 1, 1, tenths); }

// The value type of a definition's limit (its row column), -1 for one shown as stored: a humidity
// limit is a temperature only where unit `ah` dehumidifies by temperature.
int32_t Value_row(ALARM_DEF_NUM def, int32_t ah)
{
    const ALARM_DEF_EXTRA& x = Alarm_def_extra(def);
    if (x.show == ALARM_SHOW_HUMIDITY && Parm_at(hvdh_cntl_mthd, ah) != 1)
        return -1;
    return x.value_row;
}

// The type row the limit of a slot alarm is shown in; -1 when shown as stored.
int32_t Limit_row(ALARM_DEF_NUM def, BDPT_KIND point_kind, int32_t point, int32_t a1)
{
    // Reading a limit for display and storing it back must both use the type found here, or the
    // value would change on a round trip. For kinds other than sensors and 59x points, a1 is taken
    // as the unit whose dehumidifying method matters.
    switch (point_kind) {
    case BDPT_KIND_SI: {
        // Stays as the answer when the point is outside 1 to 255 and there is no sensor to ask for
        // its units.
        uint8_t row = DBT_FLOAT2;
        if (In(point, 1, 255))
            Db_get_units(&row, anlg_current_value, DB_IDX_POINT, point);
        return row;
    }
    case BDPT_KIND_59X:
        return DBT_F2DEGF;
    default:
        return Value_row(def, a1);
    }
}

// Writes all elements of a status parameter (or those of first index i4) to 0.
void Clear_status(int32_t pnum, int32_t i4)
{
    // A parameter that isn't found is left out without an error.
    const int32_t r = Db_parm_index(pnum);
    if (r < 0)
        return;
    const int32_t dims = parm_def[r].num_dims;
    // An i4 of 0 means the whole parameter: for one of two dimensions, 0 clears all of it, while 7
    // clears just the elements whose first index is 7.
    const uint32_t first = i4 > 0 ? static_cast<uint32_t>(i4) : DB_IDX_ALL;
    // The write names as many indexes as the parameter has dimensions, up to three.
    if (dims <= 1)
        Gl_putval(0, pnum, first);
    else if (dims == 2)
        Gl_putval(0, pnum, first, DB_IDX_ALL);
    else
        Gl_putval(0, pnum, first, DB_IDX_ALL, DB_IDX_ALL);
}

// Stores a status alarm's enable and action: classic rule (action 1 when newly enabled) or the
// indexed rule (action 1 only when it was 0).
int32_t Store_status(int32_t row, int32_t i1, int32_t i2, int32_t i3, int32_t status_index, bool indexed)
{
    const ALARM_DEF* d = Alarm_def(Alarm_list_def(row));
    if (!d)
        return 0;
    // Read before the new enable overwrites it: the previous value decides below both the action
    // and whether the status is cleared.
    int32_t prev = 0;
    Alarm_parm_get(d->slot_parm, i1, i2, i3, &prev);
    int32_t enable = pv::list_enable(row);
    // A status alarm has no slot to give back, so deleting it is the same as turning it off.
    if (enable == ALARM_CFG_ENABLE_DELETE)
        enable = 0;
    // Under the classic rule this alarm has one enable for all its elements: the row's value is
    // copied to elements 1 to 12, while the action below goes to the given indexes alone.
    if (Alarm_list_def(row) == ALARM_DEF_FILE_ERROR && !indexed) {
        for (int32_t i = 1; i <= FILE_ERROR_SLOTS; ++i)
            Alarm_parm_put(d->slot_parm, i, 1, 1, enable);
    } else {
        Alarm_parm_put(d->slot_parm, i1, i2, i3, enable);
    }
    int32_t action = pv::list_action(row);
    // Example: with a row action of 3 and enable going from 0 to 2, the classic rule stores 1 and
    // the indexed rule keeps 3. Going from 2 to 4, both keep 3. An enable outside 2 to 4 stores 0
    // under either rule.
    if (!Enabled(enable))
        action = 0;
    else if (indexed ? action == 0 : !Enabled(prev))
        action = 1;
    // The row gets the action as settled here, so the list shows what was stored and not what was
    // entered.
    Put_row(list_action, row, action);
    if (d->action_parm)
        Alarm_parm_put(d->action_parm, i1, i2, i3, action);
    // Status is cleared when the alarm was off before or is off now. A change between two nonzero
    // enables, such as 2 to 3, leaves a standing status in place.
    if (d->status_parm && (prev == 0 || enable == 0))
        Clear_status(d->status_parm, status_index);
    return 1;
}

// The way back from Units_to_display_tenths, for a limit typed in display units. A negative row
// means that the limit is stored as shown, with no conversion.
int32_t Stored_tenths(int32_t display_tenths, int32_t row)
{
    // Example without conversion: 255 becomes 25.5, then (25.5 + 0.05) * 10 = 255.5, which the
    // cast cuts to 255. Without the added half tenth, a float just under a whole tenth would lose
    // one.
    float v = display_tenths / 10.0f;
    if (row >= 0)
        v = Units_from_display(v, row);
    // Rounded half away from zero: -0.04 gives 0, -0.06 gives -1 tenth.
    const float t = v >= 0 ? (v + 0.05f) * 10.0f : (v - 0.05f) * 10.0f;
    return static_cast<int32_t>(t);
}

// The slot's fields from a record (the enable last, so that a taken slot is complete first).
void Write_slot(const ALARM_CFG_REC& r, int32_t s, int32_t point)
{
    // s counts from 0, the elements written below from 1.
    const int32_t i = s + 1;
    Gl_putval(point, acfg_bpindex, i);
    // The trip timer and pending start go back to idle also when a slot in use is edited, so a
    // delay that was running begins again under the new settings.
    Gl_putval(ALARM_TIMER_IDLE, acfg_trip_timer, i);
    Gl_putval(ALARM_PEND_NONE, acfg_pend_start, i);
    Gl_putval(r.level, acfg_level, i);
    Gl_putval(r.node_type, acfg_node_type, i);
    Gl_putval(r.cycles, acfg_cycles, i);
    Gl_putval(r.sched_on, acfg_sched_on, i);
    Gl_putval(r.sched_off, acfg_sched_off, i);
    Gl_putval(r.sched_days, acfg_sched_days, i);
    Gl_putval_of<acfg_lookup>(r.def, i);
    Gl_putval(r.arg1, acfg_arg1, i);
    Gl_putval(r.arg2, acfg_arg2, i);
    Gl_putval(r.arg3, acfg_arg3, i);
    Gl_putval(r.rack, acfg_rack, i);
    Gl_putval(r.time_unit, acfg_time_unit, i);
    Gl_putval(r.time_count, acfg_time_count, i);
    Alarm_parm_put(acfg_setpoint, i, 1, 1, r.limit);
    Gl_putval(r.action, acfg_action, i);
    Gl_putval(r.enable, acfg_enable, i);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Rows.

namespace {
// Whether the built list already holds this alarm of this point and object.  A list that gathers
// several objects of a rack meets some alarms more than once (the compressors and the condenser
// both watch the rack's discharge pressure): one slot is one row, shown and edited once.
bool Listed_already(ALARM_DEF_NUM def, int32_t point, int32_t a1, int32_t a2, int32_t a3)
{
    const int32_t count = pv::list_count();
    // The class and the rack are not compared. Two rows of one definition stay apart if their
    // point or any index differs, as with the three alarms of a miscellaneous point.
    for (int32_t r = 0; r < count && r < ALARM_CFG_ROWS; ++r)
        if (Alarm_list_def(r) == def && pv::list_bpindex(r) == point && pv::list_arg1(r) == a1 &&
            pv::list_arg2(r) == a2 && pv::list_arg3(r) == a3)
            return true;
    return false;
}
}  // namespace

// Fills the next free row from one of three sources: the status parameters, the alarm's slot, or
// defaults when it has no slot yet. The count is raised last, once the row's fields are in place.
void Alarm_cfg_list_add(ALARM_DEF_NUM def, int32_t point, int32_t a1, int32_t a2, int32_t a3, int32_t rack,
                        const DIMS_VECTOR* sel)
{
    const ALARM_DEF* d = Alarm_def(def);
    const int32_t row = pv::list_count();
    // An unknown definition, a full list or a repeated alarm is dropped without notice to the
    // builder, which simply goes on with its next alarm.
    if (!d || row >= ALARM_CFG_ROWS || Listed_already(def, point, a1, a2, a3))
        return;
    const ALARM_CLASS cls = List_class();
    Put_row(list_nodetype, row, Bdpt_kind_number(d->point_kind));
    Put_row(list_level, row, d->condition);
    Put_row(list_bpindex, row, point);
    Alarm_list_def_put(def, row + 1);
    Put_row(list_arg1, row, a1);
    Put_row(list_arg2, row, a2);
    Put_row(list_arg3, row, a3);
    Put_row(list_rack, row, rack);
    // A status row gets no limit, delay or schedule, since those exist only for slots.
    // Alarm_cfg_row_keeps_delay answers false for such a row.
    if (Status_alarm(*d, cls)) {
        const int32_t i1 = Status_object(cls, sel, a1);
        // No slot number is shown even though slot_parm holds a value, because for a status alarm
        // that value is its enable.
        Put_row(list_cfgidx, row, NO_SLOT);
        Put_row(list_enable, row, Parm_at(d->slot_parm, i1, 1, 1));
        Put_row(list_action, row, d->action_parm ? Parm_at(d->action_parm, i1, 1, 1) : 0);
        Gl_putval(row + 1, list_count);
        return;
    }
    // For these classes the slot parameter is indexed by the controller's node, which is the row's
    // point. The door position alarm is the exception: its slot is found by suction group, circuit
    // and case.
    const bool by_point = (cls == ALARM_CLASS_CASE_NODE || cls == ALARM_CLASS_CASE_NODE_FAULT || cls == ALARM_CLASS_NODE_PLAIN ||
                           cls == ALARM_CLASS_DISPLAY_CASE || cls == ALARM_CLASS_CASE_NODE_2050) &&
                          def != ALARM_DEF_BOX_DOOR_POSITION;
    const int32_t s = by_point ? Parm_at(d->slot_parm, point, 1, 1, NO_SLOT) : Parm_at(d->slot_parm, a1, a2, a3, NO_SLOT);
    if (!Slot_ok(s)) {
        // Nothing is stored for this alarm yet, so it is shown as off with default settings. A
        // slot is taken only when the row is applied.
        Put_row(list_cfgidx, row, NO_SLOT);
        Put_row(list_enable, row, 0);
        Put_row(list_action, row, 0);
        if (d->point_kind == BDPT_KIND_RT) {
            Alarm_cfg_rtc_defaults(def, row, sel);
        } else {
            const ALARM_DEF_EXTRA& x = Alarm_def_extra(def);
            int32_t limit = Or_default(x.default_limit, DEFAULT_LIMIT);
            int32_t delay = Or_default(x.default_delay, DEFAULT_DELAY);
            // A rooftop node's zone alarms start from the unit's own settings.
            if (def == ALARM_DEF_CT_HI_ZONE_TEMP || def == ALARM_DEF_CT_LO_ZONE_TEMP) {
                limit = Parm_at(def == ALARM_DEF_CT_HI_ZONE_TEMP ? hvac_ct_high_alarm : hvac_ct_low_alarm, a1);
                delay = Parm_at(hvac_ct_alarm_delay, a1);
            }
            // Goes into the row without conversion, so the list's own default of 500 shows as
            // 50.0. Units are applied when the row is stored, by Stored_tenths.
            Put_limit(row, limit);
            Put_row(list_time_count, row, delay);
            Put_row(list_cycles, row, DEFAULT_CYCLES);
            Put_row(list_time_unit, row, x.delay_in_hours ? ALARM_UNIT_HOURS : ALARM_UNIT_MINUTES);
            Put_row(list_sched_on, row, 0);
            Put_row(list_sched_off, row, 0);
            Put_row(list_sched_days, row, ALL_DAYS);
        }
    } else {
        Put_row(list_cfgidx, row, s);
        Put_row(list_enable, row, pv::acfg_enable(s));
        Put_row(list_action, row, pv::acfg_action(s));
        Put_row(list_time_unit, row, pv::acfg_time_unit(s));
        Put_row(list_time_count, row, pv::acfg_time_count(s));
        Put_row(list_sched_on, row, pv::acfg_sched_on(s));
        Put_row(list_sched_off, row, pv::acfg_sched_off(s));
        Put_row(list_sched_days, row, pv::acfg_sched_days(s));
        Put_row(list_cycles, row, pv::acfg_cycles(s));
        // Alarm_cfg_item_apply calls Limit_row again to convert back, so the point and first index
        // given there must be the row's own for the limit to survive unchanged.
        const int32_t type = Limit_row(def, d->point_kind, point, a1);
        const int32_t raw = pv::acfg_setpoint(s);
        Put_limit(row, type >= 0 ? Units_to_display_tenths(raw, type) : raw);
    }
    // Makes the row part of the list. The next call takes its row number from this count, and
    // Listed_already searches up to it.
    Gl_putval(row + 1, list_count);
}

// Sets a row's delay, delay unit and limit from its definition. Unlike the general defaults in
// Alarm_cfg_list_add, the limit is converted to display units here, using the selected unit to
// settle how a humidity limit is shown.
void Alarm_cfg_rtc_defaults(ALARM_DEF_NUM def, int32_t row, const DIMS_VECTOR* sel)
{
    if (!In(row, 0, ALARM_CFG_ROWS - 1))
        return;
    // The limit a row gives is stored: shown in its value type.
    const ALARM_DEF_EXTRA& x = Alarm_def_extra(def);
    // A definition without a default limit gives 0 here, not DEFAULT_LIMIT.
    int32_t limit = 0;
    if (x.default_limit != ALARM_DEFAULT_NONE) {
        const int32_t type = Value_row(def, Sel(sel, DK_AH));
        limit = type >= 0 ? Units_to_display_tenths(x.default_limit, type) : x.default_limit;
    }
    Put_row(list_time_unit, row, x.delay_in_hours ? ALARM_UNIT_HOURS : ALARM_UNIT_MINUTES);
    Put_row(list_time_count, row, Or_default(x.default_delay, DEFAULT_DELAY));
    Put_limit(row, limit);
}

// ---------------------------------------------------------------------------------------------
// Builders.

namespace {
// What a builder hands on with each row: the selection, from which the object of a status alarm is
// found, and the rack for list_rack. The rack is 0 in lists that are not of one rack. sel is
// borrowed and may be null.
struct BUILD {
    const DIMS_VECTOR* sel;
    int32_t rack;
};

// A row from a point parameter read at the object's indexes, when it names a point.
void From(const BUILD& b, ALARM_DEF_NUM def, int32_t pnum, int32_t i1, int32_t i2 = 1, int32_t i3 = 1)
{
    // A point of 0 means that nothing is connected, so no row appears. When i2 and i3 are both 1
    // the object has a single index, and the row's second index is recorded as 0.
    const int32_t p = Parm_at(pnum, i1, i2, i3);
    if (p != 0)
        Alarm_cfg_list_add(def, p, i1, i2 == 1 && i3 == 1 ? 0 : i2, 0, b.rack, b.sel);
}
// Like From, but the second index is kept even when it is 1: compressor 1 of group 3 becomes (3,
// 1, 0), where From would record (3, 0, 0) and the slot would be looked up at another place.
void From2(const BUILD& b, ALARM_DEF_NUM def, int32_t pnum, int32_t i1, int32_t i2)
{
    const int32_t p = Parm_at(pnum, i1, i2);
    if (p != 0)
        Alarm_cfg_list_add(def, p, i1, i2, 0, b.rack, b.sel);
}

// Packs the rack's suction groups into the caller's array, which must have room for 5, and returns
// how many were stored. With a count of 3 and the entries 4, 0 and 7, it stores 4 and 7 and
// returns 2.
int32_t Groups_of_rack(int32_t rack, int32_t* groups)
{
    int32_t n = 0;
    const int32_t count = Parm_at(refr_num_of_sctn_grps_per_rack, rack);
    // The limit of 5 keeps a larger configured count from running past the callers' arrays.
    for (int32_t k = 1; k <= count && k <= 5; ++k) {
        const int32_t sg = Parm_at(refr_sctn_grp_index, rack, k);
        if (sg > 0)
            groups[n++] = sg;
    }
    return n;
}

// Lists the rack's own alarms first, then those of each of its suction groups. Group rows carry
// the group as first index and the rack separately, through b.rack.
void List_suction(const BUILD& b, int32_t r)
{
    Alarm_cfg_list_add(ALARM_DEF_ALMS_SUSPEND, 0, r, 0, 0, r, b.sel);
    if (const int32_t p = Parm_at(rfrk_phloss, r))
        Alarm_cfg_list_add(ALARM_DEF_PHASE_LOSS, p, r, 0, 0, r, b.sel);
    int32_t groups[5];
    const int32_t n = Groups_of_rack(r, groups);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t s = groups[k];
        From(b, ALARM_DEF_LO_SUCTION_PSI, rfsg_sctn_psi, s);
        From(b, ALARM_DEF_HI_SUCTION_PSI, rfsg_sctn_psi, s);
        // Superheat rows depend on two settings: the suction temperature must be monitored, and
        // superheat must be shown. They use the suction temperature sensor as their point.
        if (Parm_at(rfsg_mntr_sctn_temp_enabl, s)) {
            From(b, ALARM_DEF_LO_SUCTION_TEMP, rfsg_current_sctn_temp, s);
            From(b, ALARM_DEF_HI_SUCTION_TEMP, rfsg_current_sctn_temp, s);
            if (Parm_at(rfsg_superheat_display, s)) {
                From(b, ALARM_DEF_LO_SUPERHEAT, rfsg_current_sctn_temp, s);
                From(b, ALARM_DEF_HI_SUPERHEAT, rfsg_current_sctn_temp, s);
            }
        }
        // Without desuperheat control the alarm watches the separate monitoring sensor, if that is
        // enabled. With control it watches the sensor that the control itself uses.
        if (!Parm_at(rfsg_control_despht, s)) {
            if (Parm_at(rfsg_monitor_despht_temp, s))
                From(b, ALARM_DEF_HI_DESUPERHEAT, rfsg_despht_temp, s);
        } else {
            constexpr int32_t SENSORS[] = {rfsg_despht_in, rfsg_despht_out, rfsg_current_sctn_temp};
            // Picks from SENSORS: 0 is the inlet, 1 the outlet and 2 the suction temperature.
            // Another value gives no row, and the check also keeps the array index in range.
            const int32_t which = Parm_at(rfsg_despht_sensor, s);
            if (In(which, 0, 2))
                From(b, ALARM_DEF_HI_DESUPERHEAT, SENSORS[which], s);
        }
    }
}

// Lists the rack's discharge and oil temperatures, then goes through the compressors of each
// suction group. Each compressor row has the group as first index and the compressor as second.
void List_compressors(const BUILD& b, int32_t r)
{
    From(b, ALARM_DEF_HI_DSCH_PSI, rfcd_dsch_psi, r);
    From(b, ALARM_DEF_LO_OIL_TEMP, rfcp_oil_fan_temp, r);
    From(b, ALARM_DEF_HI_OIL_TEMP, rfcp_oil_fan_temp, r);
    From(b, ALARM_DEF_LO_OIL_SUMP_TEMP, rfcp_oil_sump_temp, r);
    From(b, ALARM_DEF_HI_OIL_SUMP_TEMP, rfcp_oil_sump_temp, r);
    int32_t groups[5];
    const int32_t n = Groups_of_rack(r, groups);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t s = groups[k];
        const int32_t comps = Parm_at(rfcp_num_of_comp, s);
        // The configured number of compressors is cut at 40 for each group.
        for (int32_t c = 1; c <= comps && c <= 40; ++c) {
            From2(b, ALARM_DEF_COMP_SHORT_CYCLE, rfcp_outp, s, c);
            if (Parm_at(rfcp_stop_on_lo_dsch, s))
                From2(b, ALARM_DEF_LOW_DISCH_FAIL, rfcp_outp, s, c);
            From2(b, ALARM_DEF_LO_OIL_PSI, rfcp_oil_psi, s, c);
            From2(b, ALARM_DEF_HI_OIL_PSI, rfcp_oil_psi, s, c);
            const int32_t digi = Parm_at(rfcp_oil_mntr_digi_inp_enabl, s);
            // Oil failure is judged from the pressure sensor only when monitoring is on and no
            // digital input is set to do that job.
            if (Parm_at(rfcp_oil_mntr_enabl, s) && digi == 0)
                From2(b, ALARM_DEF_COMP_OIL_FAIL, rfcp_oil_psi, s, c);
            // One input serves one of two alarms: a setting of 2 makes it a lockout, any other
            // value, 0 included, an oil switch. Where no input is connected, From2 adds neither.
            From2(b, digi == 2 ? ALARM_DEF_COPE_LOCKOUT : ALARM_DEF_OIL_SWITCH, rfcp_oil_mntr, s, c);
            From2(b, ALARM_DEF_HI_OIL_RESETS, rfcp_oil_reset, s, c);
            From2(b, ALARM_DEF_HI_DSCH_TEMP, rfcp_dsch_temp, s, c);
            From2(b, ALARM_DEF_COMP_FAIL, rfcp_inp, s, c);
            From2(b, ALARM_DEF_COMP_HI_RESETS, rfcp_inv_reset, s, c);
            From2(b, ALARM_DEF_COMP_INV_FAIL, rfcp_inv_bypass, s, c);
        }
    }
}

// Lists the condenser's alarms with the rack as first index. The discharge pressure row can repeat
// one that List_compressors already added to a gathered list; Alarm_cfg_list_add then drops it.
void List_condenser(const BUILD& b, int32_t r)
{
    From(b, ALARM_DEF_LO_DSCH_PSI, rfcd_dsch_psi, r);
    From(b, ALARM_DEF_HI_DSCH_PSI, rfcd_dsch_psi, r);
    From(b, ALARM_DEF_HI_DROPLEG_TEMP, rfcd_dleg_temp, r);
    if (Parm_at(rfcd_enable_frostwarden, r))
        From(b, ALARM_DEF_LOW_SUBCOOLING, rfcd_dleg_temp, r);
    From(b, ALARM_DEF_NO_WATER_FLOW, rfcd_digi_evap_flow, r);
    From(b, ALARM_DEF_COND_HI_RESETS, rfcd_inv_reset, r);
    From(b, ALARM_DEF_COND_INV_FAIL, rfcd_inv_bypass, r);
    // All 12 positions are tried whatever the number of fans, as From2 skips those with no input.
    // The pumps below work in the same way.
    for (int32_t f = 1; f <= 12; ++f)
        From2(b, ALARM_DEF_FAN_FAIL, rfcd_fan_inp, r, f);
    for (int32_t p = 1; p <= 2; ++p)
        From2(b, ALARM_DEF_WATER_PUMP_FAIL, rfcd_evap_pump_inp, r, p);
    From(b, ALARM_DEF_NO_WATER_FLOW, rfcd_wcc_water_flow, r);
    for (int32_t p = 1; p <= 2; ++p)
        From2(b, ALARM_DEF_WATER_PUMP_FAIL, rfcd_wcc_pump_ctrl_proof, r, p);
    From(b, ALARM_DEF_WCC_CT_FAN_FAIL, rfcd_wcc_tower_fan_proof, r);
    From(b, ALARM_DEF_WCC_CT_SPRAY_FAIL, rfcd_wcc_tower_spray_proof, r);
}

// Gives one low level row at most: the analog sensor comes first, and the switch is used only when
// there is no analog input.
void List_receiver(const BUILD& b, int32_t r)
{
    if (Parm_at(rfsu_liq_lvl_anlg_inp, r))
        From(b, ALARM_DEF_LO_LIQUID_LEVEL, rfsu_liq_lvl_anlg_inp, r);
    else
        From(b, ALARM_DEF_LO_LIQUID_SWITCH, rfsu_liq_lvl_digi_inp, r);
}

void List_heat_reclaim(const BUILD& b, int32_t r)
{
    for (int32_t k = 1; k <= 4; ++k)
        From2(b, ALARM_DEF_LO_WATER_TEMP, rfhr_water_temp, r, k);
}

void List_system(const BUILD& b)
{
    // Address 0 is the host. Other units leave out the rows marked host_only.
    const bool host = this_81_addr == 0;
    // System alarms belong to no particular object, so point and first index are both 1, the
    // element that Status_object also gives for this list.
    for (const ALARM_CFG_LIST_ROW& r : Alarm_cfg_list_rows(ALARM_CFG_LIST_SYSTEM))
        if (host || !r.host_only)
            Alarm_cfg_list_add(r.def, 1, 1, 0, 0, 0, b.sel);
}

void List_exhaust_fans(const BUILD& b)
{
    // The drive's two alarms are for the fans as a whole and carry first index 0. From would have
    // recorded 1, which is the index of fan 1 below.
    if (const int32_t p = Parm_at(rffn_inv_reset, 1))
        Alarm_cfg_list_add(ALARM_DEF_EXHA_HI_RESETS, p, 0, 0, 0, 0, b.sel);
    if (const int32_t p = Parm_at(rffn_inv_bypass, 1))
        Alarm_cfg_list_add(ALARM_DEF_EXHA_INV_FAIL, p, 0, 0, 0, 0, b.sel);
    for (int32_t f = 1; f <= 12; ++f)
        if (const int32_t p = Parm_at(rffn_fan_inp, f))
            Alarm_cfg_list_add(ALARM_DEF_EXHFAN_FAIL, p, f, 0, 0, 0, b.sel);
}

// Lists up to two alarms of the selected zone: the breaker alarm for zone types 0 and 2, the
// dimmer alarm where a dimmer is enabled. The point is a fixed 1; the zone is told by the first
// index.
void List_lighting(const BUILD& b)
{
    const int32_t z = Sel(b.sel, DK_LZ);
    const int32_t type = Parm_at(lite_zone_type, z);
    if (type == 0 || type == 2)
        Alarm_cfg_list_add(ALARM_DEF_LITE_BREAKER_FAULT, 1, z, 0, 0, 0, b.sel);
    if (Parm_at(lite_dimmer_enable, z))
        Alarm_cfg_list_add(ALARM_DEF_LITE_DIMMER_FAULT, 1, z, 0, 0, 0, b.sel);
}

// Lists the three alarms that a single input or output can have. The kind of point decides which
// parameter holds their slots and which alarm is shown for a place not yet used.
void List_misc_point(const BUILD& b, int32_t screen_key)
{
    // Row 0 is both the request and the first row of the answer: the point and its kind must be
    // copied before the first Alarm_cfg_list_add overwrites them.
    const int32_t p = pv::list_bpindex(0);
    const BDPT_KIND kind = pv::list_nodetype(0);
    int32_t pnum = 0;
    ALARM_DEF_NUM fallback = ALARM_DEF_DIGI_INPUT_ON;
    switch (kind) {
    case BDPT_KIND_OI: pnum = almm_digi_alarm_index; fallback = ALARM_DEF_DIGI_INPUT_ON; break;
    case BDPT_KIND_RO: pnum = almm_digi_alarm_index; fallback = ALARM_DEF_DIGI_RELAY_ON; break;
    case BDPT_KIND_SI: pnum = almm_anlg_alarm_index; fallback = ALARM_DEF_HI_SENSOR_VALUE; break;
    case BDPT_KIND_VO: pnum = almm_anlg_alarm_index; fallback = ALARM_DEF_HI_OUTPUT_VALUE; break;
    // A 59x controller has two separate sets of three alarms, and the screen decides which set is
    // listed.
    case BDPT_KIND_59X:
        pnum = screen_key == SCREEN_MISC_59X ? almm_octl_alarm_index : almm_octl_alarm_index2;
        fallback = screen_key == SCREEN_MISC_59X ? ALARM_DEF_59X_MISC_HI_CASE_TEMP : ALARM_DEF_59X_HI_PRODUCT_TEMP;
        break;
    default:
        return;
    }
    // Unused places all show the same fallback alarm, but k in the second index keeps them as
    // separate rows. If only place 2 has a slot, rows 1 and 3 show the fallback and row 2 the
    // alarm kept in that slot.
    for (int32_t k = 1; k <= 3; ++k) {
        const int32_t s = Parm_at(pnum, p, k, 1, NO_SLOT);
        Alarm_cfg_list_add(Slot_ok(s) ? Alarm_slot_def(s) : fallback, p, p, k, 0, 0, b.sel);
    }
}

// Lists the alarms of one refrigeration circuit, going by the circuit type stored with the list.
// It may fill the suction group, circuit and case, or the subcooler, into sel. Build_list puts the
// same vector in b.sel, so the rows added afterwards see those values.
void List_circuit(const BUILD& b, DIMS_VECTOR* sel, int32_t screen_key)
{
    // Taken from row 0 before any row is added, as the first added row replaces it. It is a sensor
    // point or a controller node, depending on the circuit type.
    const int32_t p = pv::list_bpindex(0);
    // Checks that node p belongs to the expected kind of controller and sets the selection to the
    // case it serves. On failure, or without a selection, it returns false and the list stays
    // empty.
    const auto bind_node = [&](int32_t pnum) {
        if (!Node_bound_to(p, pnum) || !sel)
            return false;
        (*sel)[DK_SG] = Node_dim(p, 1);
        (*sel)[DK_CT] = Node_dim(p, 2);
        (*sel)[DK_CA] = Node_dim(p, 3);
        return true;
    };
    switch (Alarm_list_circuit_type(1)) {
    case RFCT_TYPE_OWN_SENSORS: {
        // On these screens the selection already names the circuit. Elsewhere only the sensor
        // point is known, and the circuit must be found from it.
        const bool on_screen = screen_key == SCREEN_VOZ_MONITOR || screen_key == SCREEN_VOZ_EVAP ||
                               screen_key == SCREEN_CIRCUIT_STATUS || screen_key == SCREEN_MONITOR_STATUS;
        if (!on_screen) {
            // The boot table counts from 0, so point 1 is its entry 0. A point that isn't bound as
            // a case temperature gives no rows.
            if (!In(p, 1, 255) || pv::boot_anlg_pnum(p - 1) != rfct_case_temp || !sel)
                return;
            (*sel)[DK_SG] = pv::boot_anlg_dim1(p - 1);
            (*sel)[DK_CT] = pv::boot_anlg_dim2(p - 1);
            (*sel)[DK_CA] = pv::boot_anlg_dim3(p - 1);
        }
        const int32_t sg = Sel(sel, DK_SG), ct = Sel(sel, DK_CT), ca = Sel(sel, DK_CA);
        const auto add = [&](ALARM_DEF_NUM def, int32_t point) { Alarm_cfg_list_add(def, point, sg, ct, ca, b.rack, b.sel); };
        if (on_screen) {
            if (const int32_t q = Parm_at(rfct_case_temp, sg, ct, ca)) {
                add(ALARM_DEF_LO_CASE_TEMP, q);
                add(ALARM_DEF_HI_CASE_TEMP, q);
            }
            if (const int32_t q = Parm_at(rfct_mon_defr_oi, sg, ct, ca)) {
                // The slot may hold a different alarm from the default for this input, so the
                // stored one is shown when there is a slot. The other monitored input below is
                // handled alike.
                const int32_t s = Parm_at(almr_mon_defr, sg, ct, ca, NO_SLOT);
                add(Slot_ok(s) ? Alarm_slot_def(s) : ALARM_DEF_MON_DEFROST_ON, q);
            }
            if (const int32_t q = Parm_at(rfct_mon_digi_oi, sg, ct, ca)) {
                const int32_t s = Parm_at(almr_mon_oi, sg, ct, ca, NO_SLOT);
                add(Slot_ok(s) ? Alarm_slot_def(s) : ALARM_DEF_MON_INPUT_ON, q);
            }
            return;
        }
        // Both pairs watch the same sensor; the differing definitions keep them as four rows.
        add(ALARM_DEF_LO_CASE_TEMP, p);
        add(ALARM_DEF_HI_CASE_TEMP, p);
        add(ALARM_DEF_LO_CASE_DUAL, p);
        add(ALARM_DEF_HI_CASE_DUAL, p);
        add(ALARM_DEF_BOX_DOOR_OPEN, Parm_at(rfct_box_door, sg, ct, ca));
        if (Parm_at(rfct_monitor_door_position, sg, ct, ca))
            if (const int32_t q = Parm_at(rfct_door_position, sg, ct, ca))
                add(ALARM_DEF_BOX_DOOR_POSITION, q);
        return;
    }
    case RFCT_TYPE_SUBCOOLER:
        if (!In(p, 1, 255) || pv::boot_anlg_pnum(p - 1) != rfsc_temp)
            return;
        if (sel)
            (*sel)[DK_SC] = pv::boot_anlg_dim1(p - 1);
        Alarm_cfg_list_add(ALARM_DEF_LO_SUBCOOL_TEMP, p, Sel(sel, DK_SC), 0, 0, b.rack, b.sel);
        Alarm_cfg_list_add(ALARM_DEF_HI_SUBCOOL_TEMP, p, Sel(sel, DK_SC), 0, 0, b.rack, b.sel);
        return;
    case RFCT_TYPE_N59X_CASE_CTRL: {
        if (!bind_node(rf59_addr))
            return;
        // The node is both point and first index, so the slot parameter is found under the node
        // whether it is read by point or by index.
        for (const ALARM_CFG_LIST_ROW& r : Alarm_cfg_list_rows(ALARM_CFG_LIST_CASE_NODE))
            Alarm_cfg_list_add(r.def, p, p, 0, 0, b.rack, b.sel);
        // Valid only after bind_node has filled the selection. The door position row needs the
        // case's own indexes, as its slot isn't kept by node.
        const int32_t sg = Sel(sel, DK_SG), ct = Sel(sel, DK_CT), ca = Sel(sel, DK_CA);
        if (Parm_at(rfct_monitor_door_position, sg, ct, ca))
            if (const int32_t q = Parm_at(rfct_door_position, sg, ct, ca))
                Alarm_cfg_list_add(ALARM_DEF_BOX_DOOR_POSITION, q, sg, ct, ca, b.rack, b.sel);
        return;
    }
    case RFCT_TYPE_DERU:
        if (!bind_node(rfdm_addr))
            return;
        for (const ALARM_CFG_LIST_ROW& r : Alarm_cfg_list_rows(ALARM_CFG_LIST_DISPLAY_CASE))
            Alarm_cfg_list_add(r.def, p, p, 0, 0, b.rack, b.sel);
        return;
    case RFCT_TYPE_RUZ:
        if (!bind_node(rfdc_addr))
            return;
        for (const ALARM_CFG_LIST_ROW& r : Alarm_cfg_list_rows(ALARM_CFG_LIST_CASE_NODE_2050))
            Alarm_cfg_list_add(r.def, p, p, 0, 0, b.rack, b.sel);
        return;
    case RFCT_TYPE_NOT_AVAILABLE:
    case RFCT_TYPE_GENERIC:
        return;
    }
}

// The alarms of the compressor module chosen on the module list (its node in row 0's point):
// each alarm's priority is kept per node.
void List_compressor_module(const BUILD& b)
{
    // Must be read before the loop below, whose first row overwrites row 0.
    const int32_t node = pv::list_bpindex(0);
    if (!In(node, 1, NODE_POSITION_LAST))
        return;
    for (const ALARM_CFG_LIST_ROW& r : Alarm_cfg_list_rows(ALARM_CFG_LIST_COMP_MODULE))
        Alarm_cfg_list_add(r.def, node, node, 0, 0, b.rack, b.sel);
}

// Lists the alarms of air handling unit u, with u as first index and the sensor number as second
// where a unit can have several. At most 8 sensors of each kind are listed, and dehumidifier and
// fan drive alarms depend on the configured type.
void List_hvac(const BUILD& b, int32_t u)
{
    for (int32_t k = 1; k <= Parm_at(hvac_num_zone_sensors, u) && k <= 8; ++k) {
        From2(b, ALARM_DEF_HI_ZONE_TEMP, hvac_zone_temp, u, k);
        From2(b, ALARM_DEF_LO_ZONE_TEMP, hvac_zone_temp, u, k);
    }
    for (int32_t k = 1; k <= Parm_at(hvac_num_humi_sensors, u) && k <= 8; ++k)
        From2(b, ALARM_DEF_HI_HUMIDITY, glob_inside_humidity, u, k);
    for (int32_t k = 1; k <= Parm_at(hvac_num_supp_sensors, u) && k <= 8; ++k)
        From2(b, ALARM_DEF_HI_SUPPLY_TEMP, hvac_supply_air_snsr, u, k);
    if (Parm_at(hvdh_type, u) == 2) {
        From(b, ALARM_DEF_DESICCANT_FAULT, hvdh_desiccant_fault, u);
        From(b, ALARM_DEF_HVAC_COMP_FAULT, hvdh_compressor_fault, u);
    }
    // Fan types 0 and 1 get no drive alarms; the fan proof rows below do not depend on the type.
    if (Parm_at(hvfn_fan_type, u) > 1) {
        From(b, ALARM_DEF_FAN_DRIVE_RESETS, hvfn_inv_reset, u);
        From(b, ALARM_DEF_FAN_DRIVE_FAIL, hvfn_inv_bypass, u);
    }
    From(b, ALARM_DEF_HVAC_FAN_DOWN, hvfn_inp, u);
    From(b, ALARM_DEF_HVAC_LO_FAN_DOWN, hvfn_lo_speed_inp, u);
    From(b, ALARM_DEF_HVAC_HI_FAN_DOWN, hvfn_hi_speed_inp, u);
    From(b, ALARM_DEF_HVAC_PHASE_LOSS, hvac_mntr_phloss, u);
    From(b, ALARM_DEF_HVAC_SMOKE, hvac_mntr_smoke, u);
    From(b, ALARM_DEF_HVAC_SHUTDOWN_INPUT, hvac_mntr_digi_input, u);
    From(b, ALARM_DEF_HVAC_FIRE, hvac_mntr_fire, u);
}

// Lists a rooftop controller's alarms in three groups: by sensor type, by configured digital
// input, and those for the unit itself. Each row has the controller's node as point and the unit
// as first index.
void List_rtc_unit(const BUILD& b, int32_t u)
{
    // A unit with no node address has no controller to raise alarms, so its list is empty.
    const int32_t node = Parm_at(rtc_addr, u);
    if (node == 0)
        return;
    // The unit's alarms by the type of a sensor input it has (types 1 to 10).
    constexpr int32_t SENSOR_TYPE_LAST = 10;
    // The outer loop goes over types and not inputs: rows come out in type order, and a type set
    // on two inputs, say 2 and 5, is handled once.
    for (int32_t t = 1; t <= SENSOR_TYPE_LAST; ++t) {
        // Find_rtc_si_by_type: a sensor input of the unit configured for the type.
        static constexpr int32_t INPUT_TYPES[] = {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg,
                                                  rtc_si4_type_cfg, rtc_si5_type_cfg, rtc_si6_type_cfg,
                                                  rtc_si7_type_cfg, rtc_ra8_type_cfg};
        bool found = false;
        for (int32_t pnum : INPUT_TYPES)
            found = found || Parm_at(pnum, u) == t;
        if (!found)
            continue;
        for (const ALARM_CFG_LIST_ROW& r : Alarm_cfg_list_rows(ALARM_CFG_LIST_ROOFTOP_SENSOR))
            if (r.key == t)
                Alarm_cfg_list_add(r.def, node, u, 0, 0, 0, b.sel);
    }
    // Its digital inputs' alarms by the input configured.
    for (const ALARM_CFG_LIST_ROW& r : Alarm_cfg_list_rows(ALARM_CFG_LIST_ROOFTOP_INPUT))
        if (Parm_at(rtc_oi_config, u, r.key))
            Alarm_cfg_list_add(r.def, node, u, 0, 0, 0, b.sel);
    // These do not depend on any input, so they are listed for each unit that has a node.
    for (const ALARM_CFG_LIST_ROW& r : Alarm_cfg_list_rows(ALARM_CFG_LIST_ROOFTOP_UNIT))
        Alarm_cfg_list_add(r.def, node, u, 0, 0, 0, b.sel);
}

// Lists the alarms of up to 10 leak detectors. A detector of type HGM has one system alarm and a
// row for each monitored zone, with the zone as second index; any other type has a warning and a
// leak alarm on a single input.
void List_leak(const BUILD& b)
{
    const int32_t n = pv::glob_leak_number_of_detectors();
    for (int32_t i = 1; i <= n && i <= 10; ++i) {
        if (Parm_at_of<glob_leak_type>(i) == GLOB_LEAK_TYPE_HGM) {
            From(b, ALARM_DEF_LEAK_SYS_ERROR, glob_leak_sys_error, i);
            for (int32_t j = 1; j <= 16; ++j)
                if (Parm_at(glob_leak_monitor_zone, i, j))
                    if (const int32_t p = Parm_at(glob_leak_yoko_ppm, i, j))
                        Alarm_cfg_list_add(ALARM_DEF_LEAK_ZONE_FAIL, p, i, j, 0, 0, b.sel);
        } else {
            From(b, ALARM_DEF_LEAK_WARNING, glob_leak_detect, i);
            From(b, ALARM_DEF_LEAK_DETECTOR, glob_leak_detect, i);
        }
    }
}

// Lists the alarms of meter m, for the two meter kinds tested below; other kinds give an empty
// list. Whether emon_addr is set decides both the point and the table of alarms.
void List_power(const BUILD& b, int32_t m)
{
    const EMON_IS_AN_EMON kind = Parm_at_of<emon_is_an_emon>(m);
    if (kind != EMON_IS_AN_EMON_WN_PLUS && kind != EMON_IS_AN_EMON_GENERIC)
        return;
    const int32_t node = Parm_at(emon_addr, m);
    // The meter's own node comes first; without one, the generic meter address is used.
    const int32_t point = node ? node : Parm_at(emgn_addr, m);
    // The phase alarms (volts and amps, phases A to C in turn) carry their phase.
    constexpr int32_t PHASES = 3;
    // Counts every row of the table, not just the phase alarms, so the phase comes from a row's
    // position. Rows 0 to 5 give phases 1, 2, 3, 1, 2, 3: a set of three phase alarms must start
    // at a position divisible by 3.
    int32_t k = 0;
    for (const ALARM_CFG_LIST_ROW& r : Alarm_cfg_list_rows(node ? ALARM_CFG_LIST_METER : ALARM_CFG_LIST_METER_GENERIC)) {
        const int32_t show = Alarm_def_extra(r.def).show;
        const bool phase = show == ALARM_SHOW_VOLT || show == ALARM_SHOW_AMP;
        Alarm_cfg_list_add(r.def, point, m, phase ? k % PHASES + 1 : 0, 0, 0, b.sel);
        // Steps on for rows without a phase too; adding a single row ahead of the volt or amp rows
        // in the table would shift their phases.
        ++k;
    }
}

// Whether the list of a class is of one rack's objects: its rows carry the rack, list_dim1.
bool Rack_class(ALARM_CLASS cls)
{
    switch (cls) {
    case ALARM_CLASS_CASE_NODE:
    case ALARM_CLASS_CASE_NODE_FAULT:
    case ALARM_CLASS_POSTED:
    case ALARM_CLASS_SUCTION:
    case ALARM_CLASS_COMPRESSOR:
    case ALARM_CLASS_CONDENSER:
    case ALARM_CLASS_RECEIVER:
    case ALARM_CLASS_RECLAIM:
    case ALARM_CLASS_CIRCUIT:
    case ALARM_CLASS_NODE_PLAIN:
    case ALARM_CLASS_DISPLAY_CASE:
    case ALARM_CLASS_CASE_NODE_2050:
        return true;
    case ALARM_CLASS_DOORS:
    case ALARM_CLASS_HVAC:
    case ALARM_CLASS_SYSTEM:
    case ALARM_CLASS_POINTS:
    case ALARM_CLASS_ROOFTOP:
    case ALARM_CLASS_COMP_MODULE:
    case ALARM_CLASS_PRESSURE:
    case ALARM_CLASS_ROOFTOP_NODE:
    case ALARM_CLASS_LEAK:
    case ALARM_CLASS_LIGHTING:
    case ALARM_CLASS_CARRIER:
    case ALARM_CLASS_GENERIC_NODE:
    case ALARM_CLASS_POWER_METER:
    case ALARM_CLASS_EXHAUST_FAN:
        return false;
    }
    // Reached for a value that none of the cases names, which is then treated as not belonging to
    // a rack.
    return false;
}

// The two lists that gather several classes of a rack, and the classes each shows, in order.
constexpr int32_t RACK_LIST_CLASSES = 4;
// A list number and the classes it gathers. count tells how many entries of classes are in use;
// the rest are zero-filled and must not be read as classes.
struct RACK_LIST {
    int32_t list;
    int32_t count;
    ALARM_CLASS classes[RACK_LIST_CLASSES];
};
// The order of the classes is the order of the rows. Where two classes share an alarm, the row
// appears in the place of the earlier one. A longer set of classes needs RACK_LIST_CLASSES raised.
constexpr RACK_LIST RACK_LISTS[] = {
    {ALARM_LIST_RACK_OTHER, 2, {ALARM_CLASS_RECLAIM, ALARM_CLASS_RECEIVER}},
    {ALARM_LIST_RACK, 4, {ALARM_CLASS_SUCTION, ALARM_CLASS_COMPRESSOR, ALARM_CLASS_CONDENSER, ALARM_CLASS_RECLAIM}},
};

// Appends the rows of one class's alarms to the list being built.
void List_class_rows(const BUILD& b, ALARM_CLASS cls, DIMS_VECTOR* sel, int32_t screen_key, int32_t dim1)
{
    switch (cls) {
    // These classes share one builder because it goes by the circuit type kept with the list, not
    // by the class.
    case ALARM_CLASS_CASE_NODE:
    case ALARM_CLASS_CASE_NODE_FAULT:
    case ALARM_CLASS_POSTED:
    case ALARM_CLASS_CIRCUIT:
    case ALARM_CLASS_NODE_PLAIN:
    case ALARM_CLASS_DISPLAY_CASE:
    case ALARM_CLASS_CASE_NODE_2050: List_circuit(b, sel, screen_key); break;
    case ALARM_CLASS_SUCTION: List_suction(b, dim1); break;
    case ALARM_CLASS_COMPRESSOR: List_compressors(b, dim1); break;
    case ALARM_CLASS_CONDENSER: List_condenser(b, dim1); break;
    case ALARM_CLASS_RECEIVER: List_receiver(b, dim1); break;
    case ALARM_CLASS_RECLAIM: List_heat_reclaim(b, dim1); break;
    case ALARM_CLASS_HVAC: List_hvac(b, dim1); break;
    case ALARM_CLASS_SYSTEM: List_system(b); break;
    case ALARM_CLASS_POINTS: List_misc_point(b, screen_key); break;
    // The unit comes from the selection when one is set there, otherwise from the list's first
    // dimension.
    case ALARM_CLASS_ROOFTOP: List_rtc_unit(b, Sel(sel, DK_AH) ? Sel(sel, DK_AH) : dim1); break;
    case ALARM_CLASS_COMP_MODULE: List_compressor_module(b); break;
    case ALARM_CLASS_ROOFTOP_NODE: {
        const int32_t u = Sel(sel, DK_AH);
        for (const ALARM_CFG_LIST_ROW& r : Alarm_cfg_list_rows(ALARM_CFG_LIST_ROOFTOP_NODE))
            Alarm_cfg_list_add(r.def, Parm_at(hvac_ct_addr, u), u, 0, 0, 0, sel);
        From(b, ALARM_DEF_HVAC_PHASE_LOSS, hvac_mntr_phloss, u);
        From(b, ALARM_DEF_HVAC_FIRE, hvac_mntr_fire, u);
        break;
    }
    case ALARM_CLASS_LEAK: List_leak(b); break;
    case ALARM_CLASS_LIGHTING: List_lighting(b); break;
    case ALARM_CLASS_CARRIER: {
        const int32_t u = Sel(sel, DK_AH);
        From(b, ALARM_DEF_CARRIER, hvcr_addr, u);
        break;
    }
    case ALARM_CLASS_POWER_METER: List_power(b, Sel(sel, DK_EM)); break;
    case ALARM_CLASS_EXHAUST_FAN: List_exhaust_fans(b); break;
    // Classes no list shows.
    case ALARM_CLASS_DOORS:
    case ALARM_CLASS_PRESSURE:
    case ALARM_CLASS_GENERIC_NODE: break;
    }
}

// Builds the list of list number `list`: a rack's list gathers the rows of its classes in turn.
void Build_list(int32_t list, DIMS_VECTOR* sel, int32_t screen_key)
{
    // What this number means depends on the list: the builders take it as a rack for the
    // refrigeration classes and as a unit for the HVAC ones.
    const int32_t dim1 = pv::list_dim1();
    for (const RACK_LIST& r : RACK_LISTS) {
        if (r.list != list)
            continue;
        // Both gathered lists are of one rack, so the rack is passed without asking Rack_class.
        const BUILD b{sel, dim1};
        for (int32_t k = 0; k < r.count; ++k)
            List_class_rows(b, r.classes[k], sel, screen_key, dim1);
        return;
    }
    const ALARM_CLASS cls = Alarm_list_class(list);
    // For a class outside Rack_class, dim1 is something other than a rack, so its rows get rack 0.
    const BUILD b{sel, Rack_class(cls) ? dim1 : 0};
    List_class_rows(b, cls, sel, screen_key, dim1);
}
}  // namespace

// Prepares the list for a circuit run by one of two kinds of node controller: it sets the list
// class, the circuit type, and the node in row 0's point and in list_dim1. Alarm_cfg_list_build
// can then find the node. For other circuit types it returns false and changes nothing.
bool Alarm_cfg_node_circuit(RFCT_TYPE circuit_type, int32_t sg, int32_t ct)
{
    static constexpr struct {
        RFCT_TYPE circuit_type;
        ALARM_CLASS cls;
        uint16_t node_pnum;
    } NODE_CIRCUITS[] = {{RFCT_TYPE_DERU, ALARM_CLASS_DISPLAY_CASE, rfdm_addr},
                         {RFCT_TYPE_RUZ, ALARM_CLASS_CASE_NODE_2050, rfdc_addr}};
    for (const auto& c : NODE_CIRCUITS) {
        if (c.circuit_type != circuit_type)
            continue;
        Gl_putval(Alarm_list_of(c.cls), list_class);
        Alarm_list_put_circuit_type(c.circuit_type);
        // The node of the circuit's case 1 is used, whatever other cases it has.
        const int32_t node = Db_getval(c.node_pnum, sg, ct, 1);
        Gl_putval(node, list_bpindex, 1);
        Gl_putval(node, list_dim1);
        return true;
    }
    return false;
}

// Gives the alarm class for a unit from its control method. Methods not named here fall to the
// general HVAC list.
ALARM_CLASS Alarm_hvac_unit_class(HVAC_CNTL_MTHD method)
{
    switch (method) {
    case HVAC_CNTL_MTHD_RTC: return ALARM_CLASS_ROOFTOP;
    case HVAC_CNTL_MTHD_CT_DASH_65:
    case HVAC_CNTL_MTHD_CT_DASH_1024: return ALARM_CLASS_ROOFTOP_NODE;
    case HVAC_CNTL_MTHD_CARRIER: return ALARM_CLASS_CARRIER;
    default: return ALARM_CLASS_HVAC;
    }
}

// Rebuilds the list from its start. The caller must first set list_class and list_dim1 and, for
// lists that start from a point or node, row 0's point. Only the count is cleared here, so row 0
// is still readable by the builder. sel may be changed for circuit lists.
void Alarm_cfg_list_build(DIMS_VECTOR* sel, int32_t screen_key)
{
    Gl_putval(0, list_count);
    Build_list(List_number(), sel, screen_key);
}

// ---------------------------------------------------------------------------------------------
// Write-back.

int32_t Alarm_cfg_item_apply(int32_t row, int32_t point, int32_t door, const DIMS_VECTOR* sel)
{
    // Stores one edited row and returns 1, or 0 when nothing could be stored. A row number out of
    // range and a row with an unknown definition are both refused.
    if (!In(row, 0, ALARM_CFG_ROWS - 1))
        return 0;
    const ALARM_DEF_NUM def = Alarm_list_def(row);
    const ALARM_DEF* d = Alarm_def(def);
    if (!d)
        return 0;
    const ALARM_CLASS cls = List_class();
    if (Status_alarm(*d, cls)) {
        // The object chosen here must be the one Status_object gave when the row was built, or the
        // edit would land on another unit. Units and zones use the indexed rule, so a nonzero
        // action survives turning the alarm on.
        if (cls == ALARM_CLASS_ROOFTOP_NODE || cls == ALARM_CLASS_CARRIER) {
            const int32_t u = Sel(sel, DK_AH);
            return Alarm_cfg_store_indexed(row, u, 1, 1, u);
        }
        if (cls == ALARM_CLASS_LIGHTING) {
            const int32_t z = Sel(sel, DK_LZ);
            return Alarm_cfg_store_indexed(row, z, 1, 1, z);
        }
        // The last index of 0 makes Clear_status clear the whole status parameter, not one
        // element.
        if (cls == ALARM_CLASS_SYSTEM)
            return Store_status(row, 1, 1, 1, 0, false);
        // A node's alarm: its own enable and action, its own status cleared.
        const int32_t node = Status_object(cls, sel, pv::list_arg1(row));
        return Store_status(row, node, 1, 1, node, false);
    }
    // Starts zeroed, then takes the row's values. From here on the alarm is kept in a slot.
    ALARM_CFG_REC r{};
    r.def = def;
    // A case controller's own limits are kept at its node (not the 2050 series', whose first index
    // is its node already).
    const bool at_node = Alarm_def_extra(def).node_parm != 0 && d->point_kind != BDPT_KIND_DC;
    r.arg1 = static_cast<uint8_t>(at_node ? point : pv::list_arg1(row));
    r.arg2 = pv::list_arg2(row);
    // For a door position alarm a nonzero door replaces the row's third index, and so selects
    // which slot is written.
    r.arg3 = static_cast<uint8_t>(def == ALARM_DEF_BOX_DOOR_POSITION && door ? door : pv::list_arg3(row));
    r.door = static_cast<uint8_t>(door);
    r.rack = pv::list_rack(row);
    r.level = pv::list_level(row);
    r.node_type = Bdpt_kind_number(pv::list_nodetype(row));
    r.point = static_cast<uint8_t>(point);
    r.enable = pv::list_enable(row);
    r.time_unit = pv::list_time_unit(row);
    r.time_count = pv::list_time_count(row);
    r.sched_on = pv::list_sched_on(row);
    r.sched_off = pv::list_sched_off(row);
    r.sched_days = pv::list_sched_days(row);
    r.cycles = pv::list_cycles(row);
    const int32_t slot = pv::list_cfgidx(row);
    // Asked of the slot, because the row already holds the newly entered enable.
    const bool was_enabled = Slot_ok(slot) && Enabled(pv::acfg_enable(slot));
    int32_t action = pv::list_action(row);
    // Example: a slot going from off to enable 2 gets action 1 even if the row says 4. A slot
    // already at 2 keeps the row's 4, and turning it off stores 0.
    if (!Enabled(r.enable))
        action = 0;
    else if (!was_enabled)
        action = 1;
    r.action = static_cast<uint8_t>(action);
    // Undoes the conversion made when the row was filled, by means of the same Limit_row.
    r.limit = static_cast<int16_t>(Stored_tenths(pv::list_setpoint(row), Limit_row(def, d->point_kind, point, pv::list_arg1(row))));
    return Alarm_cfg_store(&r, def, point, row);
}

// Stores a status row under the indexed rule, at the object i1 to i3. i4 is the first index of the
// status to clear; 0 clears all of it.
int32_t Alarm_cfg_store_indexed(int32_t row, int32_t i1, int32_t i2, int32_t i3, int32_t i4)
{
    if (!In(row, 0, ALARM_CFG_ROWS - 1))
        return 0;
    return Store_status(row, i1, i2, i3, i4, true);
}

// Finds the alarm's slot and then updates it or takes a new one. The slot number comes from the
// node's parameter, the door's parameter or the row, in that order of preference. It can change
// the delay in rec. Returns 0 for a null record, an unbound node, or when no new slot was made.
int32_t Alarm_cfg_store(ALARM_CFG_REC* rec, ALARM_DEF_NUM def, int32_t point, int32_t row)
{
    if (!rec)
        return 0;
    int32_t slot = NO_SLOT;
    const int32_t node_parm = Alarm_def_extra(def).node_parm;
    const ALARM_DEF* d = Alarm_def(def);
    if (node_parm) {
        // The node must be valid and bound to something in the boot table; otherwise there is no
        // suction group or circuit to read below.
        if (!Node_ok(point) || pv::boot_octl_pnum(point - 1) == 0)
            return 0;
        slot = Parm_at(node_parm, point, 1, 1, NO_SLOT);
        const int32_t sg = Node_dim(point, 1), ct = Node_dim(point, 2);
        // The delay of a display-case or 2050-series controller's alarm is the controller's own.
        if (d && d->point_kind == BDPT_KIND_DM) {
            rec->time_unit = ALARM_UNIT_MINUTES;
            rec->time_count = static_cast<uint16_t>(Parm_at(rfdm_ref_misc_time, sg, ct, DM_DELAY_ELEMENT));
        } else if (d && d->point_kind == BDPT_KIND_DC) {
            rec->time_unit = ALARM_UNIT_MINUTES;
            rec->time_count = static_cast<uint16_t>(Parm_at(rfdc_alarm_delay, sg, ct));
        }
    } else if (def == ALARM_DEF_BOX_DOOR_POSITION) {
        // Looked up afresh from the record's indexes, since the door may have replaced the third
        // one and the slot in the row would then be another door's.
        slot = Parm_at(almr_box_door_position, rec->arg1, rec->arg2, rec->arg3, NO_SLOT);
    } else if (In(row, 0, ALARM_CFG_ROWS - 1)) {
        slot = pv::list_cfgidx(row);
    }
    // Deleting an alarm that has no slot ends here too: Alarm_cfg_new_slot refuses it with -1 and
    // the result is 0.
    if (!Slot_ok(slot))
        return Alarm_cfg_new_slot(rec, point, row) == -1 ? 0 : 1;
    Alarm_cfg_update_slot(rec, slot + 1, point);
    return 1;
}

// Takes the first free slot for a record and points the definition's slot parameter at it. Returns
// the slot counted from 0, or -1 for a null or delete record, an unknown definition or a full
// table.
int32_t Alarm_cfg_new_slot(const ALARM_CFG_REC* rec, int32_t point, int32_t row)
{
    if (!rec || rec->enable == ALARM_CFG_ENABLE_DELETE)
        return -1;
    const ALARM_DEF_NUM def = rec->def;
    const ALARM_DEF* d = Alarm_def(def);
    if (!d)
        return -1;
    for (int32_t s = 0; s < ALARM_SLOTS; ++s) {
        if (pv::acfg_enable(s) != SLOT_FREE)
            continue;
        // Filled before the slot parameter refers to it, so a reader that follows the parameter
        // finds a complete slot.
        Write_slot(*rec, s, point);
        const ALARM_CLASS cls = List_class();
        // Must match the way Alarm_cfg_list_add looks up a slot. The other classes read by point
        // there also come out right, as their rows carry the node as first index.
        if ((cls == ALARM_CLASS_CASE_NODE || cls == ALARM_CLASS_CASE_NODE_FAULT) && def != ALARM_DEF_BOX_DOOR_POSITION)
            Alarm_parm_put(d->slot_parm, point, 1, 1, s);
        else
            Alarm_parm_put(d->slot_parm, rec->arg1, rec->arg2, rec->arg3, s);
        // The row learns its slot, so applying it again updates this slot instead of taking a
        // second one.
        if (In(row, 0, ALARM_CFG_ROWS - 1))
            Put_row(list_cfgidx, row, s);
        // Holds the slot last taken, counted from 1.
        Gl_putval(s + 1, acfg_cursor);
        return s;
    }
    return -1;
}

// Rewrites a slot from a record, or frees it when the record's enable says delete. The slot number
// comes in counted from 1, unlike the one Alarm_cfg_new_slot returns. A slot out of range is
// ignored.
void Alarm_cfg_update_slot(const ALARM_CFG_REC* rec, int32_t slot_plus_1, int32_t point)
{
    const int32_t s = slot_plus_1 - 1;
    if (!rec || !Slot_ok(s))
        return;
    if (rec->enable != ALARM_CFG_ENABLE_DELETE) {
        Write_slot(*rec, s, point);
        return;
    }
    // Must come before the slot is cleared: the definition and indexes that lead to the slot
    // parameter are read from the slot itself, not from rec. If the parameter kept the number, it
    // would point at whatever alarm takes the slot next.
    if (const ALARM_DEF* d = Alarm_def(Alarm_slot_def(s)))
        Alarm_parm_put(d->slot_parm, pv::acfg_arg1(s), pv::acfg_arg2(s), pv::acfg_arg3(s), NO_SLOT);
    const int32_t i = s + 1;
    // From here Alarm_cfg_new_slot can take the slot again. The limit, delay and schedule keep
    // their old values until Write_slot replaces them.
    Gl_putval(SLOT_FREE, acfg_enable, i);
    Gl_putval(0, acfg_action, i);
    Gl_putval(ALARM_TIMER_IDLE, acfg_trip_timer, i);
    Gl_putval(0, acfg_bpindex, i);
    Gl_putval(ALARM_PEND_NONE, acfg_pend_start, i);
    // Deleting a slot resets alarm group 1 on every unit (the whole log): kept as the system
    // has always done it.
    Chg_alarm_cmd_reset_group(DB_ALARM_GROUP_LOG);
}

// Sets the alarm configuration and log parameters to their defaults by going through the whole
// parameter table and comparing names. A new parameter whose name starts with one of
// CONFIG_PREFIXES is therefore included without any change here.
void Alarm_cfg_reset_defaults()
{
    for (int32_t row = 0; row < PARM_DEF_COUNT; ++row) {
        if (parm_def[row].mem_class & MEMC_H)
            continue;   // survives resets
        const char* name = Db_parm_name(row);
        for (const char* prefix : CONFIG_PREFIXES) {
            if (std::strncmp(name, prefix, std::strlen(prefix)) == 0) {
                // Stopping at the first match resets a parameter once, even when two prefixes fit:
                // octl_alarm_count2 also starts with octl_alarm_count.
                Db_set_row_default(row, DB_RESET_UNTRACKED);
                break;
            }
        }
    }
}

// Tells whether a row shows an on/off condition: a status alarm, or a slot alarm whose definition
// is digital. Rows outside the built list give false.
bool Alarm_cfg_row_is_status(int32_t row)
{
    if (row < 0 || row >= pv::list_count())
        return false;
    const ALARM_DEF* d = Alarm_def(Alarm_list_def(row));
    return d && (Status_alarm(*d, List_class()) || d->mode == ALARM_MODE_DIGITAL);
}

// Tells whether a row has a delay of its own, which status alarms do not. A listed row with an
// unknown definition counts as having one.
bool Alarm_cfg_row_keeps_delay(int32_t row)
{
    if (row < 0 || row >= pv::list_count())
        return false;
    const ALARM_DEF* d = Alarm_def(Alarm_list_def(row));
    return !d || !Status_alarm(*d, List_class());
}

// Tells whether a row's action is stored anywhere. Slot alarms have a place for it; a status alarm
// has one only if its definition names an action parameter.
bool Alarm_cfg_row_keeps_action(int32_t row)
{
    if (row < 0 || row >= pv::list_count())
        return false;
    const ALARM_DEF* d = Alarm_def(Alarm_list_def(row));
    return !d || !Status_alarm(*d, List_class()) || d->action_parm != 0;
}
