// The alarm task ALRM and the alarm log.
//
// ALRM (task 209) alone writes the alarm log: a ring of 250 entries kept in the alog_ parameter
// arrays (entry e, 0 to 249, is DB index e + 1).  alog_cursor is the entry written next, so the
// newest entry is the one before it; alog_count counts written entries up to 250.  The task
// receives the alarm messages of the checks and of the field nodes, logs trips and clears,
// drives the action outputs, sends a summary of every log change to the unit that keeps the
// network alarm list, and runs the alarm timers: the one-second slot countdowns, the
// three-second test-alarm checks, the five-second network retries, the notification dispatcher
// with its modem and printer timers, and a delay, duration and repeat timer per action output.
// On the front end the task creates no timers.
#pragma once
#include <cstdint>

#include "alarm/alarmdef.h"
#include "kernel/msgbuf.h"

constexpr int32_t ALARM_LOG_SIZE = 250;
constexpr int32_t ALARM_CHANNELS = 8;           // notification channels per entry
constexpr int32_t ALARM_NETWORK_LIST = 250;     // records of the network alarm list
constexpr uint16_t ALARM_CONFIG_NONE = 65535;   // alog_config_index of a posted alarm
constexpr int32_t ALARM_ACK_BY_CLEAR = 0x6301;  // alog_acknowledge of an entry its clear acknowledged
constexpr int32_t ALARM_ACK_REFUSED = 65535;    // an acknowledgement value that is refused

// Message codes of ALRM's data messages.
constexpr uint16_t ALARM_CODE_RELAY = 769;
constexpr uint16_t ALARM_CODE_REMOTE_ACK = 802;
constexpr uint16_t ALARM_CODE_NOTIFY = 805;
constexpr uint16_t ALARM_CODE_MODEM_DATA = 842;

// Notification record (ALARM_NOTIFY_REC): byte offsets in the payload and its three lengths.
constexpr int ANR_UNIT = 0;
constexpr int ANR_DEF = 1;           // 2 bytes, low byte first
constexpr int ANR_STATE = 3;
constexpr int ANR_INDEXES = 4;       // 3 bytes
constexpr int ANR_ACK_USER = 7;      // 2 bytes, high byte first (9-byte form)
constexpr int ANR_TRIP_TIME = 7;     // 4 bytes, low byte first (125-byte form)
constexpr int ANR_SOURCE = 11;       // 41 bytes
constexpr int ANR_NAME = 52;         // 25 bytes
constexpr int ANR_VALUE = 77;        // 41 bytes
constexpr int ANR_SPARE = 118;       // 7 bytes
constexpr uint16_t ANR_LENGTH_INACTIVE = 7;
constexpr uint16_t ANR_LENGTH_ACKED = 9;
constexpr uint16_t ANR_LENGTH_FULL = 125;
// State bits of byte 3.
constexpr uint8_t ANR_ACTIVE = 0x01;
constexpr uint8_t ANR_ACKNOWLEDGED = 0x02;
constexpr uint8_t ANR_USER_CLEARED = 0x04;
constexpr uint8_t ANR_CLEARED = 0x08;

// The task entry: handles the message by its kind and always gives the buffer back.
void Alarm_task(MSG_BUF* msg);
// Handler of alarm messages (kind 1): checks, node alarms and posted events.
void Alarm_event_dispatch(MSG_BUF* msg);

// The alarm class entry e (0 to 249) of the log holds.
ALARM_CLASS Alarm_log_class(int32_t e);

// Logs a trip (state 1) or clear (state 0) of slot 0 to 499 with its value in tenths.
void Alarm_slot_event_apply(int32_t slot, int32_t tenths, ALARM_CLASS alarm_class, int32_t state);
// Logs a trip (1), clear (0) or clear of every instance (255) of a posted alarm.
void Alarm_event_apply(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3, int32_t state);
// Writes the definition of a remote acknowledgement (ALARM_CODE_REMOTE_ACK) into its first two
// payload bytes, low byte first, as the acknowledgement's reader takes it.
void Alarm_remote_ack_def(uint8_t* two, ALARM_DEF_NUM def);
// Sends entry e's (0 to 249) notification record with the point number its value text uses.
void Alarm_send_notify(int32_t entry, int32_t point);
// Stores a received notification in the network alarm list.
void Alarm_network_entry_apply(const MSG_BUF* msg);
// 1 when an active entry of that alarm is among the alog_count newest entries.
int32_t Alarm_log_find_active(ALARM_DEF_NUM def, int32_t i1, int32_t i2, int32_t i3);

// The alarm commands of the database command channel, run there on every unit: clear log entry
// 0 to 249 by hand, reset alarm group 1 to 5.
void Alarm_cmd_clear_entry(int32_t entry);
void Alarm_cmd_reset_group(int32_t group);
// The clear by hand of log entry 0 to 249 on this unit, as the command channel runs it: the entry
// cleared now by the account logged on (a web request's, else the newest connection's; 0 with a
// console line when nobody is), its slot or instance marked logged and cleared, and on the
// controller the notification sent and the entry's outputs released.
void Alarm_entry_local_clear(int32_t entry);
// Fills in the alarm entries of the change actions' services record (db/changes/chg_services.h).
void Alarm_chg_services_install();
// Resets groups of alarm parameters to their defaults (1 the log and slot states, 2 the network
// list, 3 and 4 both, 5 the whole alarm configuration); every group ends by switching off every
// output that no active entry holds.
void Alarm_reset_group(int32_t group);

// Timer work: the slot, override and channel-pause countdowns and the test alarm by interval;
// the internal relay and the daily test alarm.
void Alarm_tick_1s();
void Alarm_tick_3s();

// The newest log entry (0 to 249): the one before alog_cursor.
int32_t Alarm_log_newest();
// The entry k steps older than e, wrapping from 0 to 249.
inline int32_t Alarm_log_older(int32_t e, int32_t k = 1)
{
    return ((e - k) % ALARM_LOG_SIZE + ALARM_LOG_SIZE) % ALARM_LOG_SIZE;
}

// Timer ids of the task (-1 before the first initialisation).
struct ALARM_TASK_TIMERS {
    int32_t one_second;
    int32_t three_second;
    int32_t five_second;
    int32_t dispatcher;
    int32_t modem;
    int32_t printer;
};
extern ALARM_TASK_TIMERS alarm_task_timers;
extern uint8_t alarm_timers_created;

// Messages ALRM had to give up for want of a buffer after waiting (notifications, relay
// requests).
extern uint32_t alarm_msgs_dropped;
// Takes a buffer of pool 0 for a message that must go out: tries again every 500 ms while none
// is free, at most ALARM_BUFFER_TRIES times (the wait keeps the host running); null when the
// pool stayed empty, counted in alarm_msgs_dropped.
constexpr int32_t ALARM_BUFFER_TRIES = 20;
MSG_BUF* Alarm_wait_buffer();

// The task's globals back to their start; the timers are not deleted (the kernel's reset frees
// them).
void Alarm_log_reset();
