#include "alarm/alarmcopy.h"

#include <initializer_list>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"

namespace {

constexpr uint8_t RECORD_FREE = 255;
constexpr int32_t POINT_NONE = 255;
// The circuit alarms a monitoring circuit configures: high and low case temperature, and the
// off and on alarms of its defrost and digital monitoring inputs.
constexpr ALARM_DEF_NUM CIRCUIT_DEFS[] = {ALARM_DEF_HI_CASE_TEMP, ALARM_DEF_LO_CASE_TEMP, ALARM_DEF_MON_DEFROST_ON, ALARM_DEF_MON_DEFROST_OFF, ALARM_DEF_MON_INPUT_ON, ALARM_DEF_MON_INPUT_OFF};
constexpr int32_t CASE_FIRST = 1;

bool Record_ok(int32_t r) { return r >= 0 && r < ALARM_SLOTS; }

int32_t Slot_parm(ALARM_DEF_NUM def)
{
    const ALARM_DEF* d = Alarm_def(def);
    return d ? d->slot_parm : 0;
}

// The record index the slot parameter of `def` holds at the indexes, ALARM_RECORD_NONE when none.
int32_t Record_at(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3)
{
    const int32_t pnum = Slot_parm(def);
    int32_t r = ALARM_RECORD_NONE;
    if (pnum == 0 || !Alarm_parm_get(pnum, i1, i2, i3, &r) || !Record_ok(r))
        return ALARM_RECORD_NONE;
    return r;
}

int32_t First_free_record()
{
    for (int32_t r = 0; r < ALARM_SLOTS; ++r)
        if (pv::acfg_enable(r) == RECORD_FREE)
            return r;
    return -1;
}

// Frees record r and empties the slot parameter of `def` at the record's own owner indexes, when
// that element names r (a record copied with another object's owner indexes must not empty the
// slot of that object).
void Free_record(ALARM_DEF_NUM def, int32_t r)
{
    if (!Record_ok(r))
        return;
    const int32_t a1 = pv::acfg_arg1(r), a2 = pv::acfg_arg2(r), a3 = pv::acfg_arg3(r);
    if (Record_at(def, a1, a2, a3) == r)
        Alarm_parm_put(Slot_parm(def), a1, a2, a3, ALARM_RECORD_NONE);
    const int32_t i = r + 1;
    Gl_putval(RECORD_FREE, acfg_enable, i);
    Gl_putval(0, acfg_action, i);
    Gl_putval(ALARM_TIMER_IDLE, acfg_trip_timer, i);
    Gl_putval(0, acfg_bpindex, i);
    Gl_putval(ALARM_PEND_NONE, acfg_pend_start, i);
}

// The fields every copy takes from the source record as they stand.
void Copy_fields(int32_t to, int32_t from)
{
    const int32_t i = to + 1;
    Gl_putval(pv::acfg_level(from), acfg_level, i);
    Gl_putval_of<acfg_node_type>(pv::acfg_node_type(from), i);
    Gl_putval(pv::acfg_cycles(from), acfg_cycles, i);
    Gl_putval(pv::acfg_sched_on(from), acfg_sched_on, i);
    Gl_putval(pv::acfg_sched_off(from), acfg_sched_off, i);
    Gl_putval(pv::acfg_sched_days(from), acfg_sched_days, i);
    Gl_putval_of<acfg_lookup>(pv::acfg_lookup(from), i);
}

void Copy_timing(int32_t to, int32_t from)
{
    const int32_t i = to + 1;
    Gl_putval(pv::acfg_time_unit(from), acfg_time_unit, i);
    Gl_putval(pv::acfg_time_count(from), acfg_time_count, i);
    int32_t tenths = 0;
    if (Alarm_parm_get(acfg_setpoint, from + 1, 1, 1, &tenths))
        Alarm_parm_put(acfg_setpoint, i, 1, 1, tenths);
}

// The new record starts idle, watching the point.
void Start_record(int32_t r, int32_t point)
{
    const int32_t i = r + 1;
    Gl_putval(point, acfg_bpindex, i);
    Gl_putval(ALARM_TIMER_IDLE, acfg_trip_timer, i);
    Gl_putval(ALARM_PEND_NONE, acfg_pend_start, i);
}

// The point a circuit alarm watches on circuit (s, c); POINT_NONE when none is assigned.
int32_t Circuit_point(ALARM_DEF_NUM def, int32_t s, int32_t c)
{
    int32_t pnum = 0, point = POINT_NONE;
    switch (def) {
    case ALARM_DEF_HI_CASE_TEMP:
    case ALARM_DEF_LO_CASE_TEMP: pnum = rfct_case_temp; break;
    case ALARM_DEF_MON_DEFROST_ON:
    case ALARM_DEF_MON_DEFROST_OFF: pnum = rfct_mon_defr_oi; break;
    case ALARM_DEF_MON_INPUT_ON:
    case ALARM_DEF_MON_INPUT_OFF: pnum = rfct_mon_digi_oi; break;
    default: return POINT_NONE;
    }
    if (!Alarm_parm_get(pnum, s, c, CASE_FIRST, &point) || point == 0)
        return POINT_NONE;
    return point;
}

}  // namespace

void Delete_alarm_config(ALARM_DEF_NUM def, int32_t suction_group, int32_t circuit)
{
    const int32_t r = Record_at(def, suction_group, circuit, CASE_FIRST);
    if (r == ALARM_RECORD_NONE)
        return;
    Free_record(def, r);
    Alarm_parm_put(Slot_parm(def), suction_group, circuit, CASE_FIRST, ALARM_RECORD_NONE);
}

void Delete_circuit_alarm_configs(int32_t suction_group, int32_t circuit)
{
    for (const ALARM_DEF_NUM def : CIRCUIT_DEFS)
        Delete_alarm_config(def, suction_group, circuit);
}

void Copy_circuit_alarm_config(int32_t r, ALARM_DEF_NUM def, int32_t suction_group, int32_t circuit)
{
    const int32_t pnum = Slot_parm(def);
    if (!Record_ok(r) || pnum == 0)
        return;
    const int32_t point = Circuit_point(def, suction_group, circuit);
    if (point == POINT_NONE)
        return;
    const int32_t n = First_free_record();
    if (n < 0)
        return;
    // The slot must take the index before the record is written: a target outside the slot
    // parameter gets no record at all.
    if (Alarm_parm_put(pnum, suction_group, circuit, CASE_FIRST, n) != DB_AOK)
        return;
    Start_record(n, point);
    Copy_fields(n, r);
    const int32_t i = n + 1;
    Gl_putval(suction_group, acfg_arg1, i);
    Gl_putval(circuit, acfg_arg2, i);
    Gl_putval(CASE_FIRST, acfg_arg3, i);
    Gl_putval(Node_type_group(suction_group), acfg_rack, i);
    Copy_timing(n, r);
    Gl_putval(pv::acfg_enable(r), acfg_enable, i);
    Gl_putval(pv::acfg_action(r), acfg_action, i);
    Gl_putval(n + 1, acfg_cursor);
}

void Copy_meter_alarm_config(ALARM_DEF_NUM def, int32_t source_meter, int32_t i2, int32_t i3, int32_t point,
                             int32_t target_meter)
{
    const int32_t pnum = Slot_parm(def);
    const int32_t r = Record_at(def, source_meter, i2, i3);
    if (pnum == 0 || r == ALARM_RECORD_NONE || target_meter == source_meter)
        return;
    int32_t probe = 0;
    if (!Alarm_parm_get(pnum, target_meter, i2, i3, &probe))
        return;
    // The target's previous record would be named by nothing once the slot names the new one.
    if (const int32_t old = Record_at(def, target_meter, i2, i3); old != ALARM_RECORD_NONE) {
        Free_record(def, old);
        Alarm_parm_put(pnum, target_meter, i2, i3, ALARM_RECORD_NONE);
    }
    const int32_t n = First_free_record();
    if (n < 0)
        return;
    Start_record(n, point);
    Copy_fields(n, r);
    const int32_t i = n + 1;
    // Owned by the target meter: the owner indexes name it, not the source.
    Gl_putval(target_meter, acfg_arg1, i);
    Gl_putval(i2, acfg_arg2, i);
    Gl_putval(i3, acfg_arg3, i);
    Gl_putval(pv::acfg_rack(r), acfg_rack, i);
    Copy_timing(n, r);
    Gl_putval(pv::acfg_enable(r), acfg_enable, i);
    Gl_putval(pv::acfg_action(r), acfg_action, i);
    Alarm_parm_put(pnum, target_meter, i2, i3, n);
}
