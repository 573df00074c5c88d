/*
 * Runs the alarm task and keeps the alarm log, a ring of entries written at a cursor, with the
 * oldest overwritten once it is full. Messages and timer expiries enter through Alarm_task; alarm
 * messages go on to a trip or a clear, either of a configured slot or of a posted alarm named by
 * its definition and three indexes. A trip saves what the ring position held, writes the entry,
 * sends the notification, moves the cursor, drives the outputs and only then releases the marks of
 * the overwritten alarm. Those marks, one per slot or in the definition's status parameter, keep
 * an alarm that is already active from being logged twice, so they must follow the log. The
 * one-second and three-second work runs the delays, the suspension and the test alarm. Log arrays
 * are read with indexes from 0 but written with indexes from 1.
 */
#include "alarm/alarmlog.h"

#include <cstdio>
#include <cstring>

#include "alarm/alarmcfg.h"
#include "alarm/alarmchan.h"
#include "alarm/alarmcheck.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmout.h"
#include "alarm/alarmsrc.h"
#include "alarm/alarmtext.h"
#include "alarm/alarmxml.h"
#include "db/changes/chg_alarm.h"
#include "db/changes/chg_cmd.h"
#include "db/changes/chg_services.h"
#include "db/changes/chg_uconn.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/router.h"
#include "kernel/util.h"

// A timer not created has the id -1, which Start_ms and Timer_expired both ignore.
ALARM_TASK_TIMERS alarm_task_timers = {-1, -1, -1, -1, -1, -1};
uint8_t alarm_timers_created = 0;
// Counts the messages given up because no buffer came free in time.
uint32_t alarm_msgs_dropped = 0;

namespace {

constexpr int32_t TIMER_UNUSED = -1;

// Periods of the task's own timers, and the first interval after a later initialisation.
constexpr int32_t ONE_SECOND_MS = 1000;
constexpr int32_t THREE_SECOND_MS = 3000;
constexpr int32_t FIVE_SECOND_MS = 5000;
constexpr int32_t DISPATCHER_MS = 1000;
// Initialize uses this first interval for the four periodic timers; afterwards each one is
// restarted with its own period.
constexpr int32_t RESTART_FIRST_MS = 2000;
constexpr int32_t BUFFER_WAIT_TICKS = 5;   // 500 ms between tries for a buffer
// Outputs refreshed every 20th second: the relays, LED and buzzer, and the internal relay.
constexpr int32_t REFRESH_EVERY_TICKS = 20;
// The suspension counts down in minutes.
constexpr int32_t SECONDS_PER_MINUTE = 60;
// Every third call of the three-second work drives the internal relay by hand.
constexpr int32_t MANUAL_RELAY_EVERY = 3;
constexpr int32_t RELAY_MANUAL_ON = 1;
constexpr int32_t RELAY_MANUAL_OFF = 2;
// Test alarm: interval and daily rates; calls of the three-second work before its clear.
constexpr int32_t TEST_RATE_DAILY = 1;
constexpr int32_t TEST_RATE_INTERVAL = 2;
// The call counter is compared before it goes up, so a limit of 1 clears on the second call and a
// limit of 10 on the eleventh.
constexpr int32_t TEST_CLEAR_CALLS_SECONDS = 1;
constexpr int32_t TEST_CLEAR_CALLS_OTHER = 10;
constexpr int32_t DAYS_PER_WEEK = 7;
// Countdowns of the field nodes' alarm override and of the channel pauses.
constexpr int32_t OVERRIDE_TIMERS = DIM_SIZE_OCTL;
// A channel whose pause holds this value is free; lower values are seconds still to wait.
constexpr int32_t DIAL_DELAY_READY = 65535;
// Text fields of the notification record.
constexpr int NAME_COLUMNS = 12;
constexpr int VALUE_COLUMNS = 29;
constexpr int TEXT_FIELD = 41;
constexpr int NAME_FIELD = 25;
// See Fill_notify_texts, which decides when the skip applies.
constexpr int VALUE_SKIP = 9;   // the value text of most slot alarms starts at its tenth character

// Classes a posted alarm keeps in its entry; every other posted alarm stores class 2.
bool Posted_class_kept(ALARM_CLASS cls)
{
    switch (cls) {
    case ALARM_CLASS_SUCTION: case ALARM_CLASS_SYSTEM: case ALARM_CLASS_COMP_MODULE:
    case ALARM_CLASS_NODE_PLAIN: case ALARM_CLASS_DISPLAY_CASE: case ALARM_CLASS_ROOFTOP_NODE:
    case ALARM_CLASS_CASE_NODE_2050: case ALARM_CLASS_LIGHTING: case ALARM_CLASS_CARRIER:
    case ALARM_CLASS_GENERIC_NODE:
        return true;
    default:
        return false;
    }
}

// The counters of the timer work.
uint32_t one_second_ticks = 0;
int32_t suspend_seconds = 0;
int32_t three_second_calls = 0;
int32_t test_clear_calls = 0;

int32_t Now() { return static_cast<int32_t>(Time_to_seconds()); }

// Whether any slot's delay is counting down (its trip timer neither idle nor run out): one
// branch-free pass over the timers, which the compiler does several at a time, so that the
// seconds with no delay running (nearly all of them) cost little.  Built for AVX2 as well, taken
// where the processor has it: twice the timers at a time.
[[gnu::target_clones("avx2", "default")]] bool Any_delay_running()
{
    const int32_t* t = pv::ptr::acfg_trip_timer();
    int32_t any = 0;
    // The levels of the slots are not looked at here, so a timer left in a disabled slot also
    // answers yes; Alarm_tick_1s then passes over that slot.
    for (int32_t s = 0; s < ALARM_SLOTS; ++s)
        any |= static_cast<int32_t>(t[s] != ALARM_TIMER_IDLE) & static_cast<int32_t>(t[s] != ALARM_TIMER_ELAPSED);
    return any != 0;
}

// The first index the active test alarm was raised with: the unit's address for the interval
// test, 0 for the daily one.  Its clear must name the same instance, or it finds no entry and
// the entry stays active; 0 when no test alarm is active.
int32_t Test_alarm_trip_index()
{
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e))
        if (pv::alog_status(e) != 0 && Alarm_entry_def(e) == ALARM_DEF_TEST)
            return pv::alog_arg1(e);
    return 0;
}

// A global put of one element of a log array (entry e, 0-based).
void Put_entry(int32_t pnum, int32_t e, int32_t value) { Gl_putval(value, pnum, e + 1); }
// The same value for all eight channels of entry e.
void Put_channels(int32_t pnum, int32_t e, int32_t value) { Gl_putval(value, pnum, e + 1, DB_IDX_ALL); }

// An alarm instance.
struct ALARM_ID {
    ALARM_DEF_NUM def;
    // For a slot alarm these are the slot's three arguments, for a posted alarm the indexes its
    // message carried.
    int32_t i1, i2, i3;
};

bool Entry_is(int32_t e, const ALARM_ID& a)
{
    // All four values must agree; entries of the same definition with another index belong to
    // other instances.
    return Alarm_entry_def(e) == a.def && pv::alog_arg1(e) == a.i1 && pv::alog_arg2(e) == a.i2 &&
           pv::alog_arg3(e) == a.i3;
}

// Whether one of the alog_count newest entries belongs to the slot, or to the alarm.
bool Log_holds_slot(int32_t slot)
{
    // Cleared entries count as well. A slot therefore keeps its log mark as long as an entry of it
    // can still be found, not just while it is active.
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e))
        if (pv::alog_config_index(e) == slot)
            return true;
    return false;
}

bool Log_holds_alarm(const ALARM_ID& a)
{
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e))
        if (Entry_is(e, a))
            return true;
    return false;
}

// What an entry held before it was overwritten.
struct OVERWRITTEN {
    ALARM_ID alarm;
    int32_t slot;
};

OVERWRITTEN Remember(int32_t e)
{
    // Must run before Write_entry, which replaces these values at the same position.
    return OVERWRITTEN{{Alarm_entry_def(e), pv::alog_arg1(e), pv::alog_arg2(e), pv::alog_arg3(e)},
                       pv::alog_config_index(e)};
}

// The overwritten entry's slot and posted alarm lose their log marks when no entry holds them
// any more.
void Release_overwritten(const OVERWRITTEN& old)
{
    // Called after Advance_cursor, so that the walk includes the new entry. When the same slot has
    // just tripped again it is found there and keeps its mark; with the cursor not yet moved, a
    // log that is not full would miss it. The log walk stands last because it costs the most.
    if (old.slot >= 0 && old.slot < ALARM_SLOTS && pv::acfg_in_log(old.slot) != ALARM_IN_LOG_NONE &&
        !Log_holds_slot(old.slot))
        Gl_putval(ALARM_IN_LOG_NONE, acfg_in_log, old.slot + 1);
    const ALARM_DEF* d = Alarm_def(old.alarm.def);
    int32_t status = 0;
    // The same for posted alarms, whose mark is the status parameter. Left set without an entry, a
    // status of 1 would make Event_trip ignore the alarm from then on.
    if (d && d->status_parm != 0 &&
        Alarm_parm_get(d->status_parm, old.alarm.i1, old.alarm.i2, old.alarm.i3, &status) && status != 0 &&
        !Log_holds_alarm(old.alarm))
        Alarm_parm_put(d->status_parm, old.alarm.i1, old.alarm.i2, old.alarm.i3, 0);
}

// The fields of a new entry.
struct NEW_ENTRY {
    int32_t slot;       // 65535 for a posted alarm
    ALARM_CLASS cls;
    ALARM_ID alarm;
    int32_t tenths;
    int32_t action;
    int32_t level;
};

// Fills ring position e completely. The position may still hold an old entry, so acknowledgement,
// clear times and channel marks are set back one by one; a value left over would show the new
// alarm as acknowledged or already sent. The cursor is not touched, which is left to
// Advance_cursor.
void Write_entry(int32_t e, const NEW_ENTRY& n)
{
    Alarm_parm_put(alog_trip_value, e + 1, 0, 0, n.tenths);
    // A posted alarm has no slot to mark; Event_trip sets its status parameter instead.
    if (n.slot != ALARM_CONFIG_NONE)
        Gl_putval(ALARM_IN_LOG_ACTIVE, acfg_in_log, n.slot + 1);
    Put_entry(alog_config_index, e, n.slot);
    Put_entry(alog_secs_tripped, e, Now());
    // Reference numbers run on independently of the ring position, so they still tell two entries
    // apart that used the same position one after the other.
    const int32_t ref = pv::mst_alog_ref_num() + 1;
    Gl_putval(ref, mst_alog_ref_num);
    Put_entry(web_alog_ref_num, e, ref);
    Put_entry(alog_status, e, 1);
    Gl_putval_of<alog_class>(n.cls, e + 1);
    Gl_putval_of<alog_lookup>(n.alarm.def, e + 1);
    Put_entry(alog_arg1, e, n.alarm.i1);
    Put_entry(alog_arg2, e, n.alarm.i2);
    Put_entry(alog_arg3, e, n.alarm.i3);
    Put_entry(alog_acknowledge, e, 0);
    Put_entry(alog_cleared_by, e, 0);
    Put_entry(alog_secs_acked, e, 0);
    Put_entry(alog_secs_cleared, e, 0);
    Put_entry(alog_secs_man_cleared, e, 0);
    // A log-only level starts with dial status 1 on all channels, other levels with 0. The send
    // times are 0 in both cases.
    const int32_t done = n.level == ALARM_LEVEL_LOG_ONLY ? 1 : 0;
    Put_channels(alog_secs_dialed, e, 0);
    Put_channels(alog_secs_dialed_c, e, 0);
    Put_channels(alog_dial_flags, e, 1);
    Put_channels(alog_off_sent, e, 0);
    Put_channels(alog_acked_sent, e, 0);
    Put_channels(alog_cleared_sent, e, 0);
    Put_channels(alog_dial_status, e, done);
    Put_channels(alog_dial_status_c, e, done);
    Put_entry(alog_action, e, n.action);
}

// Counts the new entry and moves the cursor past it.
void Advance_cursor(int32_t e)
{
    // The count stops at the size of the ring while the cursor goes round: after position 249 it
    // is 0 again, which is the oldest entry.
    if (pv::alog_count() < ALARM_LOG_SIZE)
        Gl_putval(pv::alog_count() + 1, alog_count);
    Gl_putval((e + 1) % ALARM_LOG_SIZE, alog_cursor);
}

// The action level and action of a posted alarm's instance (0 when unreadable).
int32_t Posted_value(uint16_t pnum, const ALARM_ID& a)
{
    // Parameter number 0 stands for a definition without that parameter and reads as 0, like a
    // failed read.
    int32_t v = 0;
    if (pnum == 0 || !Alarm_parm_get(pnum, a.i1, a.i2, a.i3, &v))
        return 0;
    return v;
}

// Clears an active entry: acknowledged by the clear when nobody acknowledged it yet.
void Clear_entry(int32_t e, int32_t now)
{
    // An entry that a user acknowledged earlier keeps that user and gets no manual clear time.
    // That difference is what the alarm screens use to keep it among the acknowledged entries
    // instead of the closed ones.
    if (pv::alog_acknowledge(e) == 0) {
        Put_entry(alog_acknowledge, e, ALARM_ACK_BY_CLEAR);
        Put_entry(alog_secs_man_cleared, e, now);
    }
    Put_entry(alog_status, e, 0);
    Put_entry(alog_secs_cleared, e, now);
}

// Logs the trip of a configured slot. The order of the steps is fixed: the old contents are saved
// before the write, the notification reads the finished entry, and the old marks are released once
// the cursor has passed the new entry.
void Slot_trip(int32_t slot, int32_t tenths, ALARM_CLASS cls)
{
    const int32_t level = pv::acfg_enable(slot);
    // A slot already active in the log is left alone, so a repeated trip message makes no second
    // entry.
    if (!Alarm_level_enabled(level) || pv::acfg_in_log(slot) == ALARM_IN_LOG_ACTIVE)
        return;
    // The remainder keeps a cursor equal to or above the ring size from indexing past the arrays.
    const int32_t e = pv::alog_cursor() % ALARM_LOG_SIZE;
    const OVERWRITTEN old = Remember(e);
    const NEW_ENTRY n{slot, cls,
                      ALARM_ID{Alarm_slot_def(slot), pv::acfg_arg1(slot), pv::acfg_arg2(slot), pv::acfg_arg3(slot)},
                      tenths, pv::acfg_action(slot), level};
    Write_entry(e, n);
    // For this class the pending mark is set along with the entry, and Slot_clear takes it back.
    // The status screen shows the trip from it.
    if (cls == ALARM_CLASS_ROOFTOP_NODE)
        Gl_putval(ALARM_PEND_TRIPPED, acfg_pend_start, slot + 1);
    Alarm_send_notify(e, pv::acfg_bpindex(slot));
    Advance_cursor(e);
    Alarm_drive_outputs(level, pv::acfg_action(slot), ALARM_STATE_SET);
    Release_overwritten(old);
}

// Clears each active entry of the slot, not just the newest. The walk covers the whole ring
// whatever the count: with the cursor at 10 it visits 9 down to 0, then 249 down to 10. When no
// entry is active nothing changes, neither the slot's mark nor the outputs.
void Slot_clear(int32_t slot)
{
    const int32_t now = Now();
    int32_t e = pv::alog_cursor() % ALARM_LOG_SIZE;
    for (int32_t k = 0; k < ALARM_LOG_SIZE; ++k) {
        e = Alarm_log_older(e);
        if (pv::alog_config_index(e) != slot || pv::alog_status(e) == 0)
            continue;
        Clear_entry(e, now);
        Gl_putval(ALARM_IN_LOG_CLEARED, acfg_in_log, slot + 1);
        // A clear message's class is not passed in, so the class stored at the trip decides.
        if (Alarm_log_class(e) == ALARM_CLASS_ROOFTOP_NODE)
            Gl_putval(ALARM_PEND_NONE, acfg_pend_start, slot + 1);
        Alarm_send_notify(e, pv::acfg_bpindex(slot));
        Alarm_drive_outputs(pv::acfg_enable(slot), pv::acfg_action(slot), ALARM_STATE_CLEAR);
    }
}

// Logs a posted alarm in the same order of steps as Slot_trip. Level and action come from the
// definition's parameters, read with the alarm's own indexes, and are 0 when the definition has
// none.
void Event_trip(const ALARM_DEF& d, const ALARM_ID& a)
{
    // Status 1 means active, and the trip is dropped. A definition without a status parameter has
    // no such check, so each of its trips makes an entry.
    if (d.status_parm != 0 && Posted_value(d.status_parm, a) == 1)
        return;
    const int32_t e = pv::alog_cursor() % ALARM_LOG_SIZE;
    const OVERWRITTEN old = Remember(e);
    const int32_t level = Posted_value(d.slot_parm, a);
    const int32_t action = Posted_value(d.action_parm, a);
    const ALARM_CLASS cls = Posted_class_kept(d.alarm_class) ? d.alarm_class : ALARM_CLASS_POSTED;
    constexpr int32_t POSTED_TRIP_VALUE = 1;
    if (d.status_parm != 0)
        Alarm_parm_put(d.status_parm, a.i1, a.i2, a.i3, 1);
    // The slot number given here marks the entry as posted; the value is a plain 1 because a
    // posted alarm brings no measured one.
    Write_entry(e, NEW_ENTRY{ALARM_CONFIG_NONE, cls, a, POSTED_TRIP_VALUE, action, level});
    Alarm_send_notify(e, a.i1);
    // The notification has gone out by now with the entry still active, hence with its full texts.
    // Marked as cleared any earlier, it would be sent as the short inactive record.
    if (a.def == ALARM_DEF_CC_POWER_FAIL || a.def == ALARM_DEF_CC_HARDWARE_FAIL) {
        // Events without an end: logged as already cleared.
        Put_entry(alog_secs_cleared, e, Now());
        Put_entry(alog_status, e, 0);
        if (d.status_parm != 0)
            Alarm_parm_put(d.status_parm, a.i1, a.i2, a.i3, ALARM_IN_LOG_CLEARED);
    }
    Advance_cursor(e);
    Alarm_drive_outputs(level, action, ALARM_STATE_SET);
    Release_overwritten(old);
}

// Clears one instance of a posted alarm, or with ALARM_STATE_CLEAR_ALL each active entry of the
// definition whatever its indexes.
void Event_clear(const ALARM_DEF& d, const ALARM_ID& a, int32_t state)
{
    const int32_t now = Now();
    bool found = false;
    int32_t e = pv::alog_cursor() % ALARM_LOG_SIZE;
    for (int32_t k = 0; k < ALARM_LOG_SIZE; ++k) {
        e = Alarm_log_older(e);
        if (pv::alog_status(e) == 0 || Alarm_entry_def(e) != a.def)
            continue;
        if (state != ALARM_STATE_CLEAR_ALL && !Entry_is(e, a))
            continue;
        // The entry's own indexes are used from here on, since in a clear of all instances those
        // of the message need not match it.
        const ALARM_ID inst{a.def, pv::alog_arg1(e), pv::alog_arg2(e), pv::alog_arg3(e)};
        found = true;
        Clear_entry(e, now);
        if (d.status_parm != 0)
            Alarm_parm_put(d.status_parm, inst.i1, inst.i2, inst.i3, ALARM_IN_LOG_CLEARED);
        Alarm_send_notify(e, a.i1);
        Alarm_drive_outputs(Posted_value(d.slot_parm, inst), Posted_value(d.action_parm, inst), state);
    }
    // No active entry was found, perhaps because it has been overwritten. The status still goes to
    // 0, or a leftover 1 would block the next trip.
    if (state == ALARM_STATE_CLEAR && !found && d.status_parm != 0)
        Alarm_parm_put(d.status_parm, a.i1, a.i2, a.i3, 0);
}

// The logger unit gets entries of the actions its setting selects.
bool Routed_to_logger(int32_t action)
{
    // Action numbers above ALARM_ACTIONS are a second range over the same selection columns:
    // ALARM_ACTIONS + 3 is routed like action 3.
    if (action > ALARM_ACTIONS)
        action -= ALARM_ACTIONS;
    if (action < 1 || action > ALARM_ACTIONS)
        return false;
    const int32_t logger = pv::acfg_logger();
    constexpr int32_t LOGGER_ALL = 1;
    constexpr int32_t LOGGER_FIRST_RELAY = 2;
    constexpr int32_t LOGGER_LAST_RELAY = 11;
    constexpr int32_t LOGGER_RELAYS_1_TO_9 = 12;
    constexpr int32_t RELAYS_OF_ANY = 9;
    if (logger == LOGGER_ALL)
        return true;
    // Settings 2 to 11 pick output rows 0 to 9, so setting 4 follows the selection of row 2. A
    // setting outside 1 to 12 routes nothing.
    if (logger >= LOGGER_FIRST_RELAY && logger <= LOGGER_LAST_RELAY)
        return pv::acfg_action_sel(logger - LOGGER_FIRST_RELAY, action - 1) != 0;
    if (logger == LOGGER_RELAYS_1_TO_9) {
        for (int32_t o = 0; o < RELAYS_OF_ANY; ++o)
            if (pv::acfg_action_sel(o, action - 1) != 0)
                return true;
    }
    return false;
}

// Copies text into a fixed field of the record: at most field - 1 characters, zero-filled.
void Put_field(uint8_t* at, int field, const char* text)
{
    // The field is cleared first and its last byte never written, so the text is always
    // terminated: a field of 41 bytes takes up to 40 characters.
    std::memset(at, 0, field);
    const size_t n = std::strlen(text);
    std::memcpy(at, text, n < static_cast<size_t>(field - 1) ? n : field - 1);
}

// The texts of the full notification record.
void Fill_notify_texts(uint8_t* p, int32_t e)
{
    char text[TEXT_FIELD + 80];
    Put_field(p + ANR_SOURCE, TEXT_FIELD, Alarm_source_text(text, TEXT_FIELD, e, alm_lang));

    char name[NAME_COLUMNS + 1];
    Alarm_type_name(name, sizeof name, Alarm_entry_def(e), e, alm_lang);
    // The name is both padded and cut to 12 columns, which keeps the unit number behind it at the
    // same place for a given word.
    std::snprintf(text, sizeof text, " %-*.*s%s:%d", NAME_COLUMNS, NAME_COLUMNS, name,
                  Alarm_phrase(ALARM_PHRASE_UNIT), static_cast<int>(this_81_addr));
    Put_field(p + ANR_NAME, NAME_FIELD, text);

    char value[TEXT_FIELD + 40];
    Alarm_entry_value_text(value, sizeof value, e, 0, nullptr, nullptr, 0);
    const char* v = value;
    const ALARM_DEF* d = Alarm_def(Alarm_entry_def(e));
    const bool slot_alarm = pv::alog_config_index(e) != ALARM_CONFIG_NONE;
    // Most slot alarms lose the first nine characters of the value text. Posted alarms and the
    // listed conditions are shown whole, as in Condition_field of the alarm screens.
    if (slot_alarm && d && d->condition != 9 && d->condition != 10 &&
        !(d->condition == 12 && (d->alarm_class == ALARM_CLASS_COMPRESSOR || d->alarm_class == ALARM_CLASS_ROOFTOP)))
        v = std::strlen(value) > VALUE_SKIP ? value + VALUE_SKIP : "";
    std::snprintf(text, sizeof text, "%-*s%s:", VALUE_COLUMNS, v, Alarm_phrase(ALARM_PHRASE_STAT));
    Put_field(p + ANR_VALUE, TEXT_FIELD, text);
}

// Only sends a message, so the work itself runs in the alarm task and needs no locking against its
// other handlers.
void Timer_callback(int32_t id) { Send_timer_msg(ALRM_ID, id); }

// A failure gives -1. That timer's work then never runs, while the others go on.
int32_t Create_timer()
{
    int32_t id = TIMER_UNUSED;
    return Timer_create(&id, 0, Timer_callback) == 0 ? id : TIMER_UNUSED;
}

void Start_ms(int32_t id, int32_t ms)
{
    if (id >= 0)
        Timer_start(id, Ms_to_ticks(ms));
}

// Works in two stages. The first initialisation message creates the timers and installs the
// acknowledge action, but starts nothing; a later one starts the four periodic timers. The modem
// and printer timers are not started here.
void Initialize()
{
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return;
    if (!alarm_timers_created) {
        // Set before the timers are created, so a failed creation is not tried again by the next
        // message.
        alarm_timers_created = 1;
        Alarm_outputs_create_timers(Timer_callback);
        alarm_task_timers.one_second = Create_timer();
        alarm_task_timers.three_second = Create_timer();
        alarm_task_timers.five_second = Create_timer();
        alarm_task_timers.dispatcher = Create_timer();
        alarm_task_timers.modem = Create_timer();
        alarm_task_timers.printer = Create_timer();
        Chg_alarm_install(Alarm_entry_acknowledge);
        return;
    }
    Start_ms(alarm_task_timers.one_second, RESTART_FIRST_MS);
    Start_ms(alarm_task_timers.dispatcher, RESTART_FIRST_MS);
    Start_ms(alarm_task_timers.three_second, RESTART_FIRST_MS);
    Start_ms(alarm_task_timers.five_second, RESTART_FIRST_MS);
}

// The printer timer: the channel pauses for the output's delay, and the report starts over.
void Printer_timer_expired()
{
    const int32_t c = Alarm_current_channel();
    if (c < 0 || c >= ALARM_CHANNELS)
        return;
    const int32_t o = ALARM_OUT_FIRST_CHANNEL + c;
    // The delay is in seconds, or in minutes when its unit is not 0: 5 becomes 300. Alarm_tick_1s
    // counts the pause down.
    int32_t pause = pv::acfg_action_dly(o);
    if (pv::acfg_action_dly_uom(o) != 0)
        pause *= SECONDS_PER_MINUTE;
    pv::comm_phone_dial_delay(c) = static_cast<uint16_t>(pause);
    Alarm_report_lines(nullptr, 0, 0);
}

void Timer_expired(int32_t id)
{
    const ALARM_TASK_TIMERS& t = alarm_task_timers;
    // Needed because uncreated timers hold -1 too: a message with that id would match the first of
    // them.
    if (id < 0)
        return;
    if (id == t.one_second) {
        Alarm_tick_1s();
        if (++one_second_ticks % REFRESH_EVERY_TICKS == 0) {
            for (int32_t o = ALARM_OUT_RELAY_A; o <= ALARM_OUT_BUZZER; ++o)
                Alarm_output_refresh(o);
            Alarm_output_refresh(ALARM_OUT_INT_RELAY);
        }
        // Restarted after its work is done, so a slow pass delays the next one instead of letting
        // expiries pile up.
        Start_ms(id, ONE_SECOND_MS);
    } else if (id == t.three_second) {
        Alarm_tick_3s();
        Start_ms(id, THREE_SECOND_MS);
    } else if (id == t.five_second) {
        Alarm_xml_link_check();
        Alarm_xml_retry();
        Start_ms(id, FIVE_SECOND_MS);
    } else if (id == t.dispatcher) {
        Alarm_output_dispatch();
        Start_ms(id, DISPATCHER_MS);
    } else if (id == t.modem) {
        // Unlike the periodic timers above, the modem and printer timers are not started again
        // here.
        Alarm_modem_timeout();
    } else if (id == t.printer) {
        Printer_timer_expired();
    } else {
        // Ids not held in alarm_task_timers are left to the outputs, whose timers use the same
        // callback.
        Alarm_output_timer_expired(id);
    }
}

// Words of a received message.
uint16_t Word_lo_first(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Bytes 0x12 0x34 give 0x1234.
uint16_t Word_hi_first(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void Note_source(uint16_t* where, uint16_t source)
{
    // The source is recorded only while buffer statistics are switched on and the database may be
    // accessed.
    if (*kp.syst_bufstats_enable_pc != 0 && ok_to_access_db != 0)
        *where = source;
}

// The remote acknowledgement: every entry of the alarm takes the acknowledging user, through its
// change action.
void Remote_acknowledge(const MSG_BUF* m)
{
    constexpr uint16_t REMOTE_ACK_LENGTH = 7;
    if (m->length != REMOTE_ACK_LENGTH)
        return;
    // The seven bytes are the definition number, low byte first as Alarm_remote_ack_def writes it,
    // three indexes, and the user with the high byte first. The two byte orders differ on purpose
    // of the format and must not be unified on one side alone.
    const ALARM_ID a{Alarm_def_from_number(Word_lo_first(m->payload)), m->payload[2], m->payload[3], m->payload[4]};
    const int32_t who = Word_hi_first(m->payload + 5);
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    // Cleared entries of the alarm are acknowledged as well, and an earlier acknowledgement is
    // replaced.
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e))
        if (Entry_is(e, a))
            Put_entry(alog_acknowledge, e, who);
}

void Relay_request(const MSG_BUF* m)
{
    // The unit number sits in the high byte of the sender's address, the task in the low byte. It
    // is checked against the table size before it is used.
    const int32_t unit = m->source >> 8;
    const int32_t relay = m->payload[0];
    if (unit >= ALARM_UNITS || m->length != ALARM_RELAY_MSG_LENGTH || relay < 1 || relay > ALARM_RELAYS)
        return;
    Alarm_relay_apply(unit, relay, m->payload[1], m->payload[2]);
}

// Result letters of the communication tasks.
bool Modem_result(uint8_t c) { return (c >= '@' && c <= 'E') || c == 'G'; }
bool Printer_result(uint8_t c) { return c >= 'Q' && c <= 'S'; }

void Data_message(MSG_BUF* m)
{
    Note_source(&pv::acfg_last_msg_from(), m->source);
    // The command letter is looked at before the message code, so a modem or printer result is
    // handled whatever code it carries.
    if (m->command == CMD_NO_RECEIVER) {
        Alarm_info_log_add(ALARM_INFO_NO_RECEIVER);
        return;
    }
    if (Modem_result(m->command)) {
        Alarm_modem_step(m->command);
        return;
    }
    if (Printer_result(m->command)) {
        Alarm_printer_step(m->command);
        return;
    }
    switch (m->code) {
    case ALARM_CODE_RELAY: Relay_request(m); break;
    case ALARM_CODE_REMOTE_ACK: Remote_acknowledge(m); break;
    case ALARM_CODE_NOTIFY: Alarm_network_entry_apply(m); break;
    case ALARM_CODE_MODEM_DATA: Alarm_modem_step(m->command); break;
    default: break;
    }
}

// Suspended alarms: trips are dropped, clears still reach the log.
bool Dropped_while_suspended(const MSG_BUF* m)
{
    if (pv::acfg_suspend() == 0)
        return false;
    const uint8_t command = m->payload[0];
    // Where the new state stands depends on the kind of message. A posted event has it in byte 1
    // and only a set is dropped, so both kinds of clear pass; a rooftop message has it in byte 3;
    // for the rest any value but 0 in byte 1 is a trip.
    if (command == ALARM_EVENT_COMMAND)
        return m->payload[1] == ALARM_STATE_SET;
    if (command == ALARM_NODE_CMD_ROOFTOP)
        return m->payload[3] != 0;
    return m->payload[1] != 0;
}

void Reset_parm(int32_t pnum)
{
    // A parameter missing from the database table is passed over.
    const int32_t row = Db_parm_index(pnum);
    if (row >= 0)
        Db_set_row_default(row, DB_RESET_UNTRACKED);
}

// The log, its counts and the slots' log states.
constexpr uint16_t GROUP_LOG_PARMS[] = {
    alog_count, alog_cursor, alog_alarm_warning, alog_config_index, alog_class, alog_lookup,
    alog_arg1, alog_arg2, alog_arg3, alog_action, alog_status, alog_acknowledge, alog_trip_value,
    alog_unit_has_alarm, alog_dial_flags, alog_dial_status, acfg_trip_timer, acfg_in_log,
    alog_secs_dialed, alog_secs_tripped, alog_secs_cleared, alog_secs_man_cleared, web_alog_ref_num,
};
constexpr uint16_t GROUP_NETWORK_PARMS[] = {alog_network_index, alog_network_count, alog_network_data};

constexpr int32_t GROUP_LOG = 1;
constexpr int32_t GROUP_NETWORK = 2;
constexpr int32_t GROUP_BOTH = 3;
constexpr int32_t GROUP_BOTH_TOO = 4;
constexpr int32_t GROUP_CONFIG = 5;

void Reset_log_group()
{
    for (uint16_t p : GROUP_LOG_PARMS)
        Reset_parm(p);
    Alarm_xml_clear_pending();
    // The status parameters of the posted alarms are part of the log's state. If one stayed at 1
    // while the log was emptied, Event_trip would take the alarm for active and drop its next
    // trip.
    for (int32_t def = 0; def < ALARM_DEF_COUNT; ++def)
        if (alarm_def[def].status_parm != 0)
            Reset_parm(alarm_def[def].status_parm);
}

void Reset_network_group()
{
    for (uint16_t p : GROUP_NETWORK_PARMS)
        Reset_parm(p);
}

}  // namespace

void Alarm_remote_ack_def(uint8_t* two, ALARM_DEF_NUM def)
{
    // Low byte first, the order in which Remote_acknowledge reads it: number 300 gives 0x2C, 0x01.
    const int32_t n = Alarm_def_number(def);
    two[0] = static_cast<uint8_t>(n & 0xFF);
    two[1] = static_cast<uint8_t>(n >> 8);
}

int32_t Alarm_log_newest()
{
    // The cursor points at the next position to write, so the newest entry is the one before it.
    // In an empty log the result names no used entry, which is why the walks also test the count.
    return Alarm_log_older(pv::alog_cursor() % ALARM_LOG_SIZE);
}

// Blocks the calling task for half a second after each failed try, up to ALARM_BUFFER_TRIES times.
// A null result means the message is lost and has been counted, so callers must test for it.
MSG_BUF* Alarm_wait_buffer()
{
    for (int32_t tries = 0; tries < ALARM_BUFFER_TRIES; ++tries) {
        MSG_BUF* m = nullptr;
        if (Get_buffer(POOL_TASK, &m))
            return m;
        Task_delay(0, 0, BUFFER_WAIT_TICKS);
    }
    ++alarm_msgs_dropped;
    return nullptr;
}

// Handles one message for the task. The handlers only borrow the buffer: it is released here after
// any kind of message, unknown ones included, so none of them may release or keep it.
void Alarm_task(MSG_BUF* msg)
{
    if (!msg)
        return;
    Note_task_run(ALRM_ID);
    switch (msg->kind) {
    case MSG_INITIALIZE:
        Initialize();
        break;
    case MSG_TIMER:
        Timer_expired(msg->code);
        break;
    case MSG_DATA:
        Data_message(msg);
        break;
    case MSG_ALARM:
        Alarm_event_dispatch(msg);
        break;
    default:
        break;
    }
    Release_buffer(msg, ALRM_ID);
}

// Sorts an alarm message into one of three forms by its first byte: a posted event, a node
// command, or the class number of a slot event. The length and command checks come first because
// the code below reads fixed byte positions.
void Alarm_event_dispatch(MSG_BUF* msg)
{
    Note_source(&pv::acfg_last_alm_from(), msg->source);
    constexpr uint16_t NODE_LENGTH_8 = 8;
    constexpr uint16_t NODE_LENGTH_10 = 10;
    if ((msg->length != ALARM_MSG_LENGTH && msg->length != NODE_LENGTH_8 && msg->length != NODE_LENGTH_10) ||
        msg->command != ALARM_MSG_CMDRET)
        return;
    if (Dropped_while_suspended(msg))
        return;
    const uint8_t* p = msg->payload;
    const uint8_t command = p[0];
    if (command == ALARM_EVENT_COMMAND) {
        // Byte 1 is the state, byte 2 the definition number and bytes 3 to 5 the three indexes.
        Alarm_event_apply(Alarm_def_from_number(p[2]), p[3], p[4], p[5], p[1]);
        return;
    }
    if (Alarm_is_node_command(command)) {
        Alarm_node_command(msg);
        return;
    }
    // The value is signed: bytes 0xFF 0x9C are -100, that is -10.0. The slot in bytes 2 and 3 is
    // unsigned, 0x01 0x2C being slot 300.
    const int16_t tenths = static_cast<int16_t>(Word_hi_first(p + 4));
    Alarm_slot_event_apply(Word_hi_first(p + 2), tenths, Alarm_class_from_number(command), p[1]);
}

ALARM_CLASS Alarm_log_class(int32_t e)
{
    return pv::alog_class(e);
}

void Alarm_slot_event_apply(int32_t slot, int32_t tenths, ALARM_CLASS alarm_class, int32_t state)
{
    if (slot < 0 || slot >= ALARM_SLOTS)
        return;
    // Other states are ignored; a clear of all instances exists for posted alarms only.
    if (state == ALARM_STATE_SET)
        Slot_trip(slot, tenths, alarm_class);
    else if (state == ALARM_STATE_CLEAR)
        Slot_clear(slot);
}

void Alarm_event_apply(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, int32_t state)
{
    const ALARM_DEF* d = Alarm_def(def);
    if (!d)
        return;
    const ALARM_ID a{def, i1, i2, i3};
    if (state == ALARM_STATE_SET)
        Event_trip(*d, a);
    else if (state == ALARM_STATE_CLEAR || state == ALARM_STATE_CLEAR_ALL)
        Event_clear(*d, a, state);
}

// Builds the notification of an entry from its current state in the log, so it has to be called
// after the entry was written or cleared. The receiving side is Alarm_network_entry_apply, which
// tells the kinds of record apart by length alone.
void Alarm_send_notify(int32_t entry, int32_t point)
{
    (void)point;   // the value text of the later alarm texts takes it
    if (unit_type != UNIT_TYPE_CONTROLLER || entry < 0 || entry >= ALARM_LOG_SIZE)
        return;
    const int32_t e = entry;
    int32_t unit = 0;
    // Without a logger unit the message is addressed to unit 0 and no action is filtered out.
    if (pv::acfg_logger() != 0) {
        if (!Routed_to_logger(pv::alog_action(e)))
            return;
        unit = pv::acfg_logger_addr();
    }
    uint8_t p[ANR_LENGTH_FULL] = {};
    p[ANR_UNIT] = static_cast<uint8_t>(this_81_addr);
    p[ANR_DEF] = static_cast<uint8_t>(Alarm_def_number(pv::alog_lookup(e)));
    p[ANR_DEF + 1] = 0;
    const bool active = pv::alog_status(e) != 0;
    const uint16_t ack = pv::alog_acknowledge(e);
    uint8_t state = 0;
    if (active)
        state |= ANR_ACTIVE;
    if (ack != 0)
        state |= ANR_ACKNOWLEDGED;
    if (pv::alog_secs_man_cleared(e) != 0)
        state |= ANR_USER_CLEARED;
    if (pv::alog_secs_cleared(e) != 0)
        state |= ANR_CLEARED;
    p[ANR_STATE] = state;
    p[ANR_INDEXES] = pv::alog_arg1(e);
    p[ANR_INDEXES + 1] = pv::alog_arg2(e);
    p[ANR_INDEXES + 2] = pv::alog_arg3(e);
    // An inactive entry sends the state and indexes only, an acknowledged active one adds the
    // user, and just an active unacknowledged one carries the trip time and texts.
    uint16_t length = ANR_LENGTH_INACTIVE;
    if (active && ack != 0) {
        length = ANR_LENGTH_ACKED;
        p[ANR_ACK_USER] = static_cast<uint8_t>(ack >> 8);
        p[ANR_ACK_USER + 1] = static_cast<uint8_t>(ack);
    } else if (active) {
        length = ANR_LENGTH_FULL;
        const uint32_t t = static_cast<uint32_t>(pv::alog_secs_tripped(e));
        // The trip time goes out low byte first, unlike the acknowledging user above.
        for (int i = 0; i < 4; ++i)
            p[ANR_TRIP_TIME + i] = static_cast<uint8_t>(t >> (8 * i));
        Fill_notify_texts(p, e);
    }
    // The record is complete before a buffer is asked for, so no buffer is held while the texts
    // are made. This can wait for a while, and the notification is lost if none comes free.
    MSG_BUF* m = Alarm_wait_buffer();
    if (!m)
        return;
    Fill_data_msg(m, static_cast<uint16_t>(unit << 8 | ALRM_ID), p, length,
                  static_cast<uint16_t>(this_unit_addr << 8 | ALRM_ID), ALARM_CODE_NOTIFY, 0, 0,
                  ALARM_MSG_CMDRET, ALARM_MSG_FLAGS);
    Send_task_msg(m);
}

// Keeps the list of alarms reported over the network. A full record is appended, overwriting the
// oldest when the list is full; a short one updates the state of each stored record with the same
// unit, definition and indexes.
void Alarm_network_entry_apply(const MSG_BUF* msg)
{
    if (!msg)
        return;
    const uint8_t* p = msg->payload;
    if (msg->length == ANR_LENGTH_FULL) {
        const int32_t at = pv::alog_network_index() % ALARM_NETWORK_LIST;
        Gl_putb(p, alog_network_data, at + 1, DB_IDX_ALL);
        if (pv::alog_network_count() < ALARM_NETWORK_LIST)
            Gl_putval(pv::alog_network_count() + 1, alog_network_count);
        Gl_putval((at + 1) % ALARM_NETWORK_LIST, alog_network_index);
        return;
    }
    if (msg->length != ANR_LENGTH_INACTIVE && msg->length != ANR_LENGTH_ACKED)
        return;
    const int32_t stored = pv::alog_network_count() < ALARM_NETWORK_LIST ? pv::alog_network_count()
                                                                         : ALARM_NETWORK_LIST;
    bool attention = false;
    for (int32_t r = 0; r < stored; ++r) {
        const uint8_t* rec = &pv::alog_network_data(r, 0);
        if (rec[ANR_UNIT] == p[ANR_UNIT] && rec[ANR_DEF] == p[ANR_DEF] && rec[ANR_DEF + 1] == p[ANR_DEF + 1] &&
            std::memcmp(rec + ANR_INDEXES, p + ANR_INDEXES, 3) == 0)
            Gl_putval(p[ANR_STATE], alog_network_data, r + 1, ANR_STATE + 1);
        // Read again after the update above, so that the check sees the new state.
        const uint8_t s = pv::alog_network_data(r, ANR_STATE);
        if ((s & ANR_ACTIVE) && !(s & ANR_ACKNOWLEDGED) && !(s & ANR_USER_CLEARED))
            attention = true;
    }
    // The warning goes off only when no stored record is active, unacknowledged and not cleared by
    // a user. It is not switched on here.
    if (!attention)
        Gl_putval(0, alog_alarm_warning);
}

// Answers 1 or 0, not the position of the entry. Cleared entries of the same alarm do not count.
int32_t Alarm_log_find_active(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3)
{
    const ALARM_ID a{def, i1, i2, i3};
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e))
        if (pv::alog_status(e) != 0 && Entry_is(e, a))
            return 1;
    return 0;
}

void Alarm_cmd_clear_entry(int32_t entry)
{
    const int32_t cmd[] = {DB_CMD_ALARM, DB_CMD_ALARM_CLEAR_ENTRY, entry};
    Db_cmd_send(cmd, 3);
}

// Clears one entry on behalf of a user. The manual clear time is always set, unlike in
// Clear_entry, and the acknowledgement is left as it is.
void Alarm_entry_local_clear(int32_t i)
{
    if (i < 0 || i >= ALARM_LOG_SIZE)
        return;
    const int32_t now = Now();
    Db_putval(0, alog_status, i + 1);
    Db_putval(now, alog_secs_cleared, i + 1);
    Db_putval(now, alog_secs_man_cleared, i + 1);
    // The clearing account: a web request's, else the newest connection's that has one.
    int32_t account = pv::syst_xml_auth_acct_level();
    // Runs from the last connection down and stops at the first account that is not 0; it does
    // nothing when the web request already gave one.
    for (int32_t k = dim_kind[DK_UCONN].count - 1; account == 0 && k >= 0; --k)
        account = pv::syst_auth_acct_level(k);
    // A missing account is only reported. The clear still takes effect, and the log screen shows
    // such an entry as cleared by (99-1).
    if (account == 0)
        Debug_print("Local clear alarm ERROR. authacct:%d thisUconn:%d logIdx:%d\n", account, this_uconn, i);
    Db_putval(account, alog_cleared_by, i + 1);
    // Sent after the clear is written, so the receiver gets the inactive state.
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Alarm_send_notify(i, pv::alog_arg1(i));
    // The mark that goes with the entry is set to cleared: the status parameter when the
    // definition has one, else the slot's log mark. The range check keeps the slot number of a
    // posted alarm, 65535, out of the slot table.
    const ALARM_DEF* d = Alarm_def(Alarm_entry_def(i));
    if (d && d->status_parm != 0)
        Alarm_parm_put(d->status_parm, pv::alog_arg1(i), pv::alog_arg2(i), pv::alog_arg3(i), ALARM_IN_LOG_CLEARED);
    else if (pv::alog_config_index(i) < dim_kind[DK_ACIDX].count)
        Db_putval(ALARM_IN_LOG_CLEARED, acfg_in_log, pv::alog_config_index(i) + 1);
    if (unit_type == UNIT_TYPE_CONTROLLER)
        Alarm_entry_release_outputs(i + 1);
}

// Hands the change actions of the database their way into the alarm code, as a table of functions
// filled at installation.
void Alarm_chg_services_install()
{
    chg_services.alarm_reset_group = Alarm_reset_group;
    chg_services.alarm_entry_local_clear = Alarm_entry_local_clear;
    chg_services.alarm_post_event = Alarm_post_event;
    // Answers false for an unknown definition and then leaves both parameter numbers untouched.
    chg_services.alarm_def_parms = [](ALARM_DEF_NUM def, int32_t* slot_pnum, int32_t* status_pnum) {
        const ALARM_DEF* d = Alarm_def(def);
        if (!d)
            return false;
        *slot_pnum = d->slot_parm;
        *status_pnum = d->status_parm;
        return true;
    };
    chg_services.alarm_repeat_count = Alarm_repeat_count;
    chg_services.alarm_check = [](ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, double value) {
        return Alarm_check(def, i1, i2, i3, value);
    };
}

void Alarm_cmd_reset_group(int32_t group)
{
    Chg_alarm_cmd_reset_group(group);
}

// Groups 1 and 2 reset the log and the network list, 3 and 4 both, and 5 the configuration. The
// outputs are released in each case, also for an unknown group, since a relay must not stay driven
// by an alarm no longer in the log.
void Alarm_reset_group(int32_t group)
{
    switch (group) {
    case GROUP_LOG:
        Reset_log_group();
        break;
    case GROUP_NETWORK:
        Reset_network_group();
        break;
    case GROUP_BOTH:
    case GROUP_BOTH_TOO:
        Reset_log_group();
        Reset_network_group();
        break;
    case GROUP_CONFIG:
        Alarm_cfg_reset_defaults();
        break;
    default:
        break;
    }
    Alarm_outputs_release_all();
}

// The countdowns of the alarm task, one step per second: the suspension or the slot delays, then
// the node overrides, the channel pauses and the interval test alarm.
void Alarm_tick_1s()
{
    if (pv::acfg_suspend() != 0 && pv::acfg_suspend_timer() != 0) {
        // Alarms are suspended: the suspension counts down in minutes, slot delays stand still.
        if (++suspend_seconds >= SECONDS_PER_MINUTE) {
            suspend_seconds = 0;
            // Bound by reference, so the minutes count down directly in the database. An idle
            // timer is left alone, and the suspension then does not end here.
            int32_t& left = pv::acfg_suspend_timer();
            if (left != ALARM_TIMER_IDLE && --left <= 0) {
                left = 0;
                Gl_putval(0, acfg_suspend);
            }
        }
    } else if (Any_delay_running()) {
        for (int32_t s = 0; s < ALARM_SLOTS; ++s) {
            int32_t& t = pv::acfg_trip_timer(s);
            if (t == ALARM_TIMER_IDLE || t == ALARM_TIMER_ELAPSED || !Alarm_level_enabled(pv::acfg_enable(s)))
                continue;
            // A delay that runs out stays at the elapsed mark, so the next passes skip the slot,
            // and its pending mark changes to tripped just once. No log entry is made here.
            if (--t <= ALARM_TIMER_ELAPSED) {
                t = ALARM_TIMER_ELAPSED;
                Gl_putval(ALARM_PEND_TRIPPED, acfg_pend_start, s + 1);
            }
        }
    }
    // Each running override timer counts down and goes idle at 0: written as one choice per
    // timer, without a branch, so that the compiler does several at a time.
    int32_t* overrides = pv::ptr::alma_override_timer();
    for (int32_t n = 0; n < OVERRIDE_TIMERS; ++n) {
        const int32_t t = overrides[n];
        // 3 becomes 2, while 1 or less becomes idle at once; 0 itself is never stored.
        overrides[n] = t == ALARM_TIMER_IDLE || t <= 1 ? ALARM_TIMER_IDLE : t - 1;
    }
    for (int32_t c = 0; c < ALARM_CHANNELS; ++c) {
        uint16_t& t = pv::comm_phone_dial_delay(c);
        // The pause is an unsigned 16-bit number. Counting 1 down gives 0, which is turned into
        // the ready mark; a pause set to 0 wraps to 65535, which is the ready mark already.
        if (t != DIAL_DELAY_READY && --t == 0)
            t = DIAL_DELAY_READY;
    }
    if (pv::alms_test_alarm() != 0 && pv::acfg_test_select_rate() == TEST_RATE_INTERVAL &&
        pv::acfg_test_timer() != ALARM_TIMER_IDLE) {
        int32_t& t = pv::acfg_test_timer();
        if (--t <= 0) {
            // Raised with the unit's address as first index; Test_alarm_trip_index finds it again
            // for the clear.
            Alarm_post_event(ALARM_DEF_TEST, this_81_addr, 0, 0, ALARM_STATE_SET);
            t = Alarm_delay_seconds(pv::acfg_test_time_count(), pv::acfg_test_time_unit());
        }
    }
}

void Alarm_tick_3s()
{
    // Each third call, so about every nine seconds. A manual setting other than on or off leaves
    // the relay as it is.
    if (++three_second_calls >= MANUAL_RELAY_EVERY) {
        three_second_calls = 0;
        const int32_t manual = pv::acfg_internal_relay_manual();
        if (manual == RELAY_MANUAL_ON)
            Alarm_int_relay_hook(1);
        else if (manual == RELAY_MANUAL_OFF)
            Alarm_int_relay_hook(0);
    }
    // A test alarm still active is followed up even after the test has been switched off, or
    // nothing here would clear it.
    if (pv::alms_test_alarm() == 0 && pv::alms_test_alarm_stat() != 1)
        return;
    if (pv::acfg_test_select_rate() == TEST_RATE_DAILY) {
        // One bit per weekday, so day 3 is bit value 8. The bit of the day last served is stored,
        // which stops a second alarm on the same day although the time condition stays true until
        // midnight.
        const int32_t day_bit = 1 << (pv::syst_current_dow() % DAYS_PER_WEEK);
        if ((pv::acfg_test_sched_days() & day_bit) != 0 && pv::acfg_test_sched_lastday() != day_bit &&
            pv::syst_current_time() >= pv::acfg_test_sched_time()) {
            Alarm_post_event(ALARM_DEF_TEST, 0, 0, 0, ALARM_STATE_SET);
            Gl_putval(day_bit, acfg_test_sched_lastday);
        }
    }
    if (pv::alms_test_alarm_stat() == 1) {
        // Counts only while the test alarm is active. With the unit seconds the clear comes on the
        // second call, with other units on the eleventh, roughly 30 seconds on.
        const int32_t before = test_clear_calls++;
        const int32_t limit = pv::acfg_test_time_unit() == 0 ? TEST_CLEAR_CALLS_SECONDS : TEST_CLEAR_CALLS_OTHER;
        if (before >= limit) {
            Alarm_post_event(ALARM_DEF_TEST, Test_alarm_trip_index(), 0, 0, ALARM_STATE_CLEAR);
            test_clear_calls = 0;
        }
    }
}

// Forgets the timer ids and counters without deleting any timer, so the next initialisation
// message creates the timers anew.
void Alarm_log_reset()
{
    alarm_task_timers = ALARM_TASK_TIMERS{TIMER_UNUSED, TIMER_UNUSED, TIMER_UNUSED,
                                          TIMER_UNUSED, TIMER_UNUSED, TIMER_UNUSED};
    alarm_timers_created = 0;
    alarm_msgs_dropped = 0;
    one_second_ticks = 0;
    suspend_seconds = 0;
    three_second_calls = 0;
    test_clear_calls = 0;
}

namespace {
// These static objects register their functions while the program loads; the reset and
// installation runs call them later in the order of their ranks.
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmlog", Alarm_log_reset};
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "alarm/alarmlog", Alarm_chg_services_install};
// The task's body, installed once the start-up database is in place.
void Alarm_task_install() { Task_install(ALRM_ID, Alarm_task); }
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "alarm/alarmlog:ALRM", Alarm_task_install};
}
