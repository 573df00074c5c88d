#include "alarm/alarmcheck.h"

#include <cmath>

#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/round.h"
#include "kernel/router.h"

uint32_t alarm_reports_dropped = 0;

namespace {

constexpr int32_t TENTHS = 10;
constexpr int32_t SECONDS_PER_DAY = 86400;
// The tenths value a message carries is a signed 16-bit word.
constexpr int32_t MSG_TENTHS_MIN = -32768;
constexpr int32_t MSG_TENTHS_MAX = 32767;
// Levels compare a value outside the range of an int at its nearest end.
constexpr double TENTHS_LIMIT = 2.0e9;

// How acfg_level compares.
enum LEVEL_KIND { LEVEL_BELOW, LEVEL_ABOVE, LEVEL_NON_ZERO, LEVEL_ZERO, LEVEL_COUNT };

LEVEL_KIND Level_kind(int32_t level)
{
    switch (level) {
    case 1: case 3: case 5: return LEVEL_BELOW;
    case 6: case 9: case 12: return LEVEL_NON_ZERO;
    case 7: case 10: return LEVEL_ZERO;
    case 8: case 11: return LEVEL_COUNT;
    default: return LEVEL_ABOVE;   // 2, 4, 0 and above 12
    }
}

// The value of a call in the forms the levels compare: tenths for the analogue levels, a whole
// number for the others.
struct CHECK_VALUE {
    int64_t tenths;
    int64_t whole;
};

// Tenths rounded half away from zero: the whole part of (v + 0.05) x 10, of (v - 0.05) x 10 for
// a negative value.  The caller has refused a value that is not a number.
int64_t Round_tenths(double v)
{
    double t = Tenths_half_away(v);
    if (t > TENTHS_LIMIT)
        t = TENTHS_LIMIT;
    if (t < -TENTHS_LIMIT)
        t = -TENTHS_LIMIT;
    return static_cast<int64_t>(t);
}

int64_t Round_whole(double v)
{
    if (v > TENTHS_LIMIT)
        return static_cast<int64_t>(TENTHS_LIMIT);
    if (v < -TENTHS_LIMIT)
        return -static_cast<int64_t>(TENTHS_LIMIT);
    return std::llround(v);
}

int32_t Clamp_msg(int64_t tenths)
{
    return static_cast<int32_t>(tenths < MSG_TENTHS_MIN ? MSG_TENTHS_MIN
                                : tenths > MSG_TENTHS_MAX ? MSG_TENTHS_MAX
                                                          : tenths);
}

// Where each definition's slot parameter lies, worked out at the definition's first check: the
// control tasks check every alarm of every object on each pass, configured or not, so the check
// that finds no slot should cost little more than reading the slot parameter.  A definition that
// is not checked (no row, no slot parameter, a posted alarm) keeps a place that reads nothing.
struct DEF_SLOT {
    bool known;
    ALARM_PARM_PLACE place;
};
DEF_SLOT def_slot[ALARM_DEF_COUNT];

[[gnu::noinline]] const ALARM_PARM_PLACE& Learn_def_slot(ALARM_DEF_NUM def)
{
    DEF_SLOT& e = def_slot[Alarm_def_number(def)];
    const ALARM_DEF* d = Alarm_def(def);
    // A posted alarm's slot parameter holds its action level: never read it as a slot.
    e.place = d && d->slot_parm != 0 && d->status_parm == 0 ? Alarm_parm_place(d->slot_parm) : ALARM_PARM_PLACE{};
    e.known = true;
    return e.place;
}

// The place of a definition's slot parameter; nullptr on a front end and for a definition
// outside the table.  A definition that is not checked against a slot has a place that reads
// nothing.
const ALARM_PARM_PLACE* Def_place(ALARM_DEF_NUM def)
{
    const int32_t row = Alarm_def_number(def);
    if (unit_type == UNIT_TYPE_FRONT_END || row < 0 || row >= ALARM_DEF_COUNT)
        return nullptr;
    const DEF_SLOT& e = def_slot[row];
    return e.known ? &e.place : &Learn_def_slot(def);
}

// A slot parameter's value as a checked slot: the slot, or -1 outside the slots or not enabled.
int32_t Enabled_slot(int32_t slot)
{
    if (slot < 0 || slot >= ALARM_SLOTS || !Alarm_level_enabled(pv::acfg_enable(slot)))
        return -1;
    return slot;
}

// The slot a definition's slot parameter names at the indexes, or -1 for none, a failed read or
// a slot that is not checked.
int32_t Checked_slot(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3)
{
    const ALARM_PARM_PLACE* place = Def_place(def);
    int32_t slot = ALARM_NO_SLOT;
    if (!place || !Alarm_place_get(*place, i1, i2, i3, &slot))
        return -1;
    return Enabled_slot(slot);
}

// The checked slot's level (of that kind) compared with the value: the slot trips or clears.
int32_t Check_slot(int32_t slot, LEVEL_KIND kind, CHECK_VALUE v)
{
    bool alarm = false;
    int64_t passed = 0;
    switch (kind) {
    case LEVEL_BELOW:
        alarm = v.tenths < pv::acfg_setpoint(slot);
        passed = v.tenths;
        break;
    case LEVEL_ABOVE:
        alarm = v.tenths > pv::acfg_setpoint(slot);
        passed = v.tenths;
        break;
    case LEVEL_NON_ZERO:
        alarm = v.whole != 0;
        passed = alarm ? TENTHS : 0;
        break;
    case LEVEL_ZERO:
        alarm = v.whole == 0;
        passed = alarm ? 0 : TENTHS;
        break;
    case LEVEL_COUNT:
        alarm = v.whole > pv::acfg_cycles(slot);
        passed = v.whole * TENTHS;
        break;
    }
    if (alarm)
        Alarm_slot_trip(slot, Clamp_msg(passed));
    else
        Alarm_slot_clear(slot);
    return alarm ? 1 : 0;
}

// A real value checked at a checked slot: rounded only to the form its level compares.
int32_t Check_real(int32_t slot, double value)
{
    const LEVEL_KIND kind = Level_kind(pv::acfg_level(slot));
    const bool tenths = kind == LEVEL_BELOW || kind == LEVEL_ABOVE;
    return Check_slot(slot, kind, CHECK_VALUE{tenths ? Round_tenths(value) : 0, tenths ? 0 : Round_whole(value)});
}

int32_t Check(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, CHECK_VALUE v)
{
    const int32_t slot = Checked_slot(def, i1, i2, i3);
    return slot < 0 ? 0 : Check_slot(slot, Level_kind(pv::acfg_level(slot)), v);
}

// Source task of the slot form by the definition's class.
TASK_ID Slot_source_task(ALARM_CLASS alarm_class)
{
    switch (alarm_class) {
    case ALARM_CLASS_SUCTION: case ALARM_CLASS_COMPRESSOR: case ALARM_CLASS_CONDENSER:
    case ALARM_CLASS_RECEIVER: case ALARM_CLASS_RECLAIM: case ALARM_CLASS_CIRCUIT:
    case ALARM_CLASS_DOORS: case ALARM_CLASS_PRESSURE: case ALARM_CLASS_LEAK:
    case ALARM_CLASS_EXHAUST_FAN:
        return REFR_ID;
    case ALARM_CLASS_HVAC:
        return HVAC_ID;
    case ALARM_CLASS_POINTS:
        return BOOL_ID;
    case ALARM_CLASS_CASE_NODE: case ALARM_CLASS_CASE_NODE_FAULT: case ALARM_CLASS_POSTED:
    case ALARM_CLASS_SYSTEM: case ALARM_CLASS_ROOFTOP: case ALARM_CLASS_COMP_MODULE:
    case ALARM_CLASS_NODE_PLAIN: case ALARM_CLASS_DISPLAY_CASE: case ALARM_CLASS_ROOFTOP_NODE:
    case ALARM_CLASS_CASE_NODE_2050: case ALARM_CLASS_LIGHTING: case ALARM_CLASS_CARRIER:
    case ALARM_CLASS_GENERIC_NODE: case ALARM_CLASS_POWER_METER:
        return SMON_ID;
    }
    return SMON_ID;
}

// Source task of the event form by definition.
TASK_ID Event_source_task(ALARM_DEF_NUM def)
{
    switch (def) {
    case ALARM_DEF_HOST_COMM_ERROR: case ALARM_DEF_HOST_COUNT_ERROR:
        return rs485_or_eth485 ? R485_ID : ETHL_ID;
    case ALARM_DEF_SEND_FAILED: case ALARM_DEF_NO_DIAL_TONE:
        return ALRM_ID;
    case ALARM_DEF_IO_NETWORK_FAIL: case ALARM_DEF_IO_COMM_ERROR: case ALARM_DEF_ANLG_SENSOR_FAIL:
    case ALARM_DEF_RCO_COMM_ERROR: case ALARM_DEF_RCV_COMM_ERROR: case ALARM_DEF_CAL_COMM_ERROR:
        return IOID_ID;
    case ALARM_DEF_MLC_NO_FLOAT:
        return REFR_ID;
    default:
        return SMON_ID;
    }
}

// Hands an alarm message to ALRM; without a free alarm buffer it is dropped and counted.
void Send_alarm_msg(uint16_t code, TASK_ID source, uint8_t tag, const uint8_t payload[ALARM_MSG_LENGTH])
{
    MSG_BUF* m = nullptr;
    if (!Get_buffer(POOL_ALARM, &m)) {
        ++alarm_reports_dropped;
        return;
    }
    m->kind = MSG_ALARM;
    m->aux = 0;
    m->code = code;
    m->source = static_cast<uint16_t>(this_unit_addr << 8 | source);
    m->destination = static_cast<uint16_t>(this_unit_addr << 8 | ALRM_ID);
    m->sub_address = 0;
    m->tag = tag;
    m->flags = ALARM_MSG_FLAGS;
    m->command = ALARM_MSG_CMDRET;
    m->length = ALARM_MSG_LENGTH;
    for (int i = 0; i < ALARM_MSG_LENGTH; ++i)
        m->payload[i] = payload[i];
    Send_task_msg(m);
}

// The communication-error alarms whose repeats acfg_disallow_multi_occur can hold back.
bool Comm_error_def(ALARM_DEF_NUM def)
{
    return def == ALARM_DEF_IO_COMM_ERROR || def == ALARM_DEF_RCO_COMM_ERROR || def == ALARM_DEF_RCV_COMM_ERROR ||
           def == ALARM_DEF_CAL_COMM_ERROR;
}

// The node and point failures that the I/O network failure alarm covers.
bool Io_network_def(ALARM_DEF_NUM def)
{
    return def == ALARM_DEF_IO_NETWORK_FAIL || def == ALARM_DEF_ANLG_SENSOR_FAIL || Comm_error_def(def);
}

constexpr int32_t ACTION_FIRST = 1;
constexpr int32_t ACTION_LAST_COMM = 11;

}  // namespace

int32_t Alarm_check(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, double value)
{
    // A failed reading that arrives as NaN says nothing about the condition: a pending delay
    // runs on and an active alarm stays, and nothing trips.
    if (std::isnan(value))
        return 0;
    // Most calls find no checked slot: the value is rounded only for one that does, and only to
    // the form its level compares.
    const int32_t slot = Checked_slot(def, i1, i2, i3);
    return slot < 0 ? 0 : Check_real(slot, value);
}

int32_t Alarm_check_at_slot(ALARM_DEF_NUM def, int32_t slot, double value)
{
    if (std::isnan(value))
        return 0;
    // The definition is still looked at: one that is not checked against a slot (or a front end)
    // checks nothing, as Alarm_check would.
    const ALARM_PARM_PLACE* place = Def_place(def);
    if (!place || place->kind == ALARM_PLACE_NONE)
        return 0;
    const int32_t checked = Enabled_slot(slot);
    return checked < 0 ? 0 : Check_real(checked, value);
}

int32_t Alarm_check_int(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, int32_t value)
{
    return Check(def, i1, i2, i3, CHECK_VALUE{static_cast<int64_t>(value) * TENTHS, value});
}

int32_t Alarm_check_tenths(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, uint16_t value)
{
    return Check(def, i1, i2, i3, CHECK_VALUE{value, value});
}

void Alarm_slot_trip(int32_t slot, int32_t tenths)
{
    if (slot < 0 || slot >= ALARM_SLOTS)
        return;
    const int32_t timer = pv::acfg_trip_timer(slot);
    if (timer == ALARM_TIMER_ELAPSED) {
        // Due: report the trip.  An active log entry of the slot would make the alarm task
        // ignore the report, so none is sent while there is one.
        if (pv::acfg_in_log(slot) != ALARM_IN_LOG_ACTIVE)
            Alarm_slot_send_state(slot, ALARM_STATE_SET, tenths);
        return;
    }
    if (timer != ALARM_TIMER_IDLE)
        return;   // the delay runs: the alarm task counts it down
    const ALARM_DEF* d = Alarm_def(Alarm_slot_def(slot));
    int32_t delay = Alarm_delay_seconds(pv::acfg_time_count(slot), pv::acfg_time_unit(slot));
    if (d && d->mode == ALARM_MODE_COUNTING)
        delay = 0;
    Gl_putval(delay, acfg_trip_timer, slot + 1);
    if (delay == 0) {
        Gl_putval(ALARM_PEND_TRIPPED, acfg_pend_start, slot + 1);
        Alarm_slot_send_state(slot, ALARM_STATE_SET, tenths);
    } else {
        Gl_putval(static_cast<int32_t>(Time_to_seconds()), acfg_pend_start, slot + 1);
    }
}

void Alarm_slot_clear(int32_t slot)
{
    if (slot < 0 || slot >= ALARM_SLOTS)
        return;
    // acfg_in_log is 1 exactly while the log holds an active entry of the slot.
    if (pv::acfg_trip_timer(slot) == ALARM_TIMER_IDLE && pv::acfg_in_log(slot) != ALARM_IN_LOG_ACTIVE)
        return;
    Alarm_slot_send_state(slot, ALARM_STATE_CLEAR, 0);
    Gl_putval(ALARM_TIMER_IDLE, acfg_trip_timer, slot + 1);
    Gl_putval(ALARM_PEND_NONE, acfg_pend_start, slot + 1);
}

void Alarm_slot_send_state(int32_t slot, int32_t state, int32_t tenths)
{
    if (slot < 0 || slot >= ALARM_SLOTS)
        return;
    const ALARM_DEF* d = Alarm_def(Alarm_slot_def(slot));
    const ALARM_CLASS cls = d ? d->alarm_class : ALARM_CLASS_CASE_NODE;
    const uint16_t code = d ? d->number : 0;
    const uint16_t t = static_cast<uint16_t>(Clamp_msg(tenths));
    const uint8_t payload[ALARM_MSG_LENGTH] = {
        static_cast<uint8_t>(Alarm_class_number(cls)), static_cast<uint8_t>(state), static_cast<uint8_t>(slot >> 8), static_cast<uint8_t>(slot),
        static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t)};
    Send_alarm_msg(code, Slot_source_task(cls), ALARM_TAG_SLOT, payload);
}

void Alarm_post_event(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, int32_t state)
{
    if (unit_type == UNIT_TYPE_FRONT_END)
        return;
    const ALARM_DEF* d = Alarm_def(def);
    if (!d || (state != ALARM_STATE_CLEAR && state != ALARM_STATE_SET && state != ALARM_STATE_CLEAR_ALL))
        return;
    if (def != ALARM_DEF_TEST && state != ALARM_STATE_CLEAR_ALL) {
        int32_t level = ALARM_LEVEL_DISABLED;
        if (d->slot_parm == 0 || !Alarm_parm_get(d->slot_parm, i1, i2, i3, &level) ||
            level == ALARM_LEVEL_DISABLED)
            return;
    }
    if (state == ALARM_STATE_SET && pv::acfg_disallow_multi_occur() != 0 && Comm_error_def(def)) {
        int32_t action = 0;
        if (d->action_parm != 0 && Alarm_parm_get(d->action_parm, i1, i2, i3, &action) &&
            action >= ACTION_FIRST && action <= ACTION_LAST_COMM && Alarm_log_has_uncleared(def, i1, i2, i3))
            return;
    }
    if (state == ALARM_STATE_SET && Io_network_def(def) && pv::alms_io_network_fail_stat() == 1)
        return;
    const uint8_t payload[ALARM_MSG_LENGTH] = {
        ALARM_EVENT_COMMAND, static_cast<uint8_t>(state), static_cast<uint8_t>(Alarm_def_number(def)),
        static_cast<uint8_t>(i1), static_cast<uint8_t>(i2), static_cast<uint8_t>(i3)};
    Send_alarm_msg(d->number, Event_source_task(def), ALARM_TAG_EVENT, payload);
}

int32_t Alarm_log_has_uncleared(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3)
{
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e)) {
        if (Alarm_entry_def(e) == def && pv::alog_arg1(e) == i1 && pv::alog_arg2(e) == i2 &&
            pv::alog_arg3(e) == i3 && pv::alog_secs_man_cleared(e) == 0)
            return 1;
    }
    return 0;
}

int32_t Alarm_repeat_count(int32_t slot, int32_t count, uint8_t* position, int32_t* ring,
                           int32_t ring_len)
{
    if (!position || !ring || ring_len < 1 || slot < 0 || slot >= ALARM_SLOTS)
        return 0;
    const ALARM_DEF_NUM lookup = Alarm_slot_def(slot);
    int32_t size = (lookup == ALARM_DEF_DIGI_CYCLES_RO || lookup == ALARM_DEF_DIGI_CYCLES_OI) ? ALARM_RING_SHORT
                                                                                     : ALARM_RING_MAX;
    if (size > ring_len)
        size = ring_len;
    const int32_t pos = *position < size ? *position : 0;

    int32_t now = pv::syst_current_day_sec();
    ring[pos] = now;
    if (count < 0)
        count = 0;
    if (count < size)
        ++count;
    const int32_t window = pv::acfg_time_count(slot) * Alarm_unit_seconds(pv::acfg_time_unit(slot));

    // The trips recorded before this one, newest first.
    const int32_t earlier = count - 1;
    bool wrapped_day = false;
    int32_t k = pos;
    for (int32_t i = 0; i < earlier; ++i) {
        k = k == 0 ? size - 1 : k - 1;
        if (now < ring[k] && !wrapped_day) {
            now += SECONDS_PER_DAY;   // the trip was on the day before
            wrapped_day = true;
        }
        if (now - ring[k] > window)
            --count;
    }
    *position = static_cast<uint8_t>(pos + 1 >= size ? 0 : pos + 1);
    return count < 0 ? 0 : count;
}

void Alarm_check_reset()
{
    alarm_reports_dropped = 0;
    for (DEF_SLOT& e : def_slot)
        e = DEF_SLOT{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmcheck", Alarm_check_reset};
}
