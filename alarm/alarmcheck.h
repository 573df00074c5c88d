// Alarm slots and the alarm check.
//
// Analogue and counting alarms are configured in 500 alarm configuration slots (the acfg_
// parameter arrays; slot n is element n + 1).  Control code checks them on every pass with
// Alarm_check (a double), Alarm_check_int (an integer) or Alarm_check_tenths (a value already in
// tenths): the definition's slot parameter at the instance indexes names the slot, the slot's
// level says how the value is compared, and a slot that trips or clears sends an alarm message
// to the alarm task ALRM, which writes the alarm log.  Digital and system alarms without a
// set point are reported with Alarm_post_event.
//
// A slot is idle (trip timer ALARM_TIMER_IDLE, nothing pending), pending (its delay counting
// down once a second in the alarm task), due (timer 0) or tripped; a non-alarming check returns
// it to idle at once, so a condition that flickers within the delay never reaches the log.
#pragma once
#include <cstdint>

#include "alarm/alarmdef.h"

constexpr int32_t ALARM_SLOTS = 500;
constexpr uint16_t ALARM_NO_SLOT = 0xFFFF;
constexpr int32_t ALARM_RING_MAX = 99;         // trip times of a repeat-count ring
constexpr int32_t ALARM_RING_SHORT = 9;        // the ring of the digital cycle-count alarms

// acfg_trip_timer: idle, or 0 when the delay has run out.
constexpr int32_t ALARM_TIMER_IDLE = 1000000;
constexpr int32_t ALARM_TIMER_ELAPSED = 0;
// acfg_pend_start: nothing pending, tripped; any other value is the time the delay started.
constexpr int32_t ALARM_PEND_NONE = 0;
constexpr int32_t ALARM_PEND_TRIPPED = 1;
// acfg_in_log.
constexpr int32_t ALARM_IN_LOG_NONE = 0;
constexpr int32_t ALARM_IN_LOG_ACTIVE = 1;
constexpr int32_t ALARM_IN_LOG_CLEARED = 2;

// Action levels (acfg_enable of a slot, the slot parameter's value of a posted alarm).
enum ALARM_ACTION_LEVEL : uint8_t {
    ALARM_LEVEL_DISABLED = 0,
    ALARM_LEVEL_LOG_ONLY = 1,
    ALARM_LEVEL_NORMAL = 2,
    ALARM_LEVEL_SEVERE = 3,
    ALARM_LEVEL_CRITICAL = 4,
    ALARM_LEVEL_DELETE = 5,
    ALARM_LEVEL_OFF = 6,        // treated as disabled
    ALARM_LEVEL_FREE = 255,     // a free slot
};
// Whether a slot with this action level is checked and logged.
inline bool Alarm_level_enabled(int32_t level)
{
    return level != ALARM_LEVEL_DISABLED && level != ALARM_LEVEL_OFF && level != ALARM_LEVEL_FREE;
}

// Delay units of acfg_time_unit and their seconds.
enum ALARM_TIME_UNIT : uint8_t { ALARM_UNIT_SECONDS = 0, ALARM_UNIT_MINUTES = 1, ALARM_UNIT_HOURS = 2 };
inline int32_t Alarm_unit_seconds(int32_t unit)
{
    return unit == ALARM_UNIT_SECONDS ? 1 : unit == ALARM_UNIT_MINUTES ? 60 : 3600;
}
// The longest delay a slot's trip timer can count: one second below the idle mark, which a
// longer delay (up to 65,535 hours can be set) would count down onto and then never trip.
constexpr int32_t ALARM_DELAY_MAX = ALARM_TIMER_IDLE - 1;
// A slot's delay in seconds from its time count and unit, held below the idle mark.
inline int32_t Alarm_delay_seconds(int32_t count, int32_t unit)
{
    const int64_t s = static_cast<int64_t>(count) * Alarm_unit_seconds(unit);
    return s > ALARM_DELAY_MAX ? ALARM_DELAY_MAX : static_cast<int32_t>(s);
}

// Alarm messages to ALRM (kind 1, pool 4): the slot form and the event form.
constexpr uint8_t ALARM_TAG_SLOT = 'L';
constexpr uint8_t ALARM_TAG_EVENT = 'M';
constexpr uint16_t ALARM_MSG_LENGTH = 6;
constexpr uint8_t ALARM_MSG_FLAGS = 3;
constexpr uint8_t ALARM_MSG_CMDRET = 2;
constexpr uint8_t ALARM_EVENT_COMMAND = 12;   // payload byte 0 of the event form
// States of the messages.
constexpr int32_t ALARM_STATE_CLEAR = 0;
constexpr int32_t ALARM_STATE_SET = 1;
constexpr int32_t ALARM_STATE_CLEAR_ALL = 255;

// The checks.  Each returns 1 when the slot is in alarm by this call's comparison, 0 otherwise
// (also when no slot is configured, the slot is disabled, or on the front end).  A definition
// that has a status parameter is a posted alarm whose slot parameter holds an action level, not
// a slot: the checks leave it alone (it is reported with Alarm_post_event).  A double that is not
// a number is not compared: the slot neither trips nor clears.  Whatever
// entry point is used, the value is compared the way the slot's level asks: a double at a
// counting level is rounded to a whole number, an integer at an analogue level is compared in
// tenths.
int32_t Alarm_check(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, double value);
// An integer must go through Alarm_check_int: it is never silently taken as a double.
int32_t Alarm_check(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, int32_t value) = delete;
// Alarm_check for a caller that has just read the definition's slot parameter at the instance
// indexes itself (slot is that value, ALARM_NO_SLOT for none): the same check and result, without
// finding the element again.  The case temperature checks make thousands of these a minute.
int32_t Alarm_check_at_slot(ALARM_DEF_NUM def, int32_t slot, double value);
int32_t Alarm_check_int(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, int32_t value);
// A value already in tenths: analogue levels compare it unchanged, counting levels compare it
// with the slot's cycles and pass value x 10 on.
int32_t Alarm_check_tenths(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, uint16_t value);

// Posts a digital or system alarm: state 1 set, 0 clear, 255 clear every instance.
void Alarm_post_event(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, int32_t state);

// The slot steps of the checks (slot 0 to 499).
void Alarm_slot_trip(int32_t slot, int32_t tenths);
void Alarm_slot_clear(int32_t slot);
// Sends the slot form to ALRM.  Without a free alarm buffer the report is dropped and counted;
// the next check repeats it.
void Alarm_slot_send_state(int32_t slot, int32_t state, int32_t tenths);

// Records a trip at the current time of day in a ring of trip times (ring_len entries, at most
// 99 used; 9 for the slots of the points' cycle-count alarms ALARM_DEF_DIGI_CYCLES_RO and
// ALARM_DEF_DIGI_CYCLES_OI) at *position, advances *position and returns how many trips, this one
// included, lie within the slot's delay window; never below 0.  count is the number the caller
// kept from the last call.
int32_t Alarm_repeat_count(int32_t slot, int32_t count, uint8_t* position, int32_t* ring,
                           int32_t ring_len);

// 1 when the alarm log holds an entry of the definition and instance that was not yet cleared
// by hand.
int32_t Alarm_log_has_uncleared(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3);

// Alarm reports and events dropped for want of an alarm buffer.
extern uint32_t alarm_reports_dropped;
// The check's globals back to their start (the drop count, the slot places learnt).
void Alarm_check_reset();
