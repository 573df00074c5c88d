/*
 * Serves the alarm output channels in turn, with one call or run at a time across them. A
 * dispatcher pass advances current_channel, asks Alarm_channel_scheduled and
 * Alarm_channel_next_entry whether something can go out, and starts the modem, printer or XML
 * path. The modem and printer steps then run on result letters, each good answer pulling one more
 * line from Alarm_report_lines, with a timer armed as the way out. The log's dial status, sending
 * times and dial flags per channel decide what is still pending, while comm_phone_dial_delay keeps
 * a channel shut between calls.
 */
#include "alarm/alarmchan.h"

#include <cstring>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "alarm/alarmout.h"
#include "alarm/alarmtext.h"
#include "alarm/alarmxml.h"
#include "db/dbheap.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/router.h"

int32_t iAlmRxType = 0;
uint8_t alarm_channel_busy = 0;

namespace {
constexpr int32_t RETRY_DELAY_SECONDS = 300;
constexpr int32_t PRINTER_BUSY_PAUSE_SECONDS = 60;
// The value of comm_phone_dial_delay that means no pause; with any other value
// Alarm_channel_scheduled refuses the channel.
constexpr uint16_t DIAL_DELAY_READY = 65535;
constexpr int32_t SECONDS_PER_MINUTE = 60;

// Time-outs of the modem call and the printer run.
constexpr int32_t MODEM_STEP_MS = 240000;
constexpr int32_t MODEM_END_MS = 5000;
constexpr int32_t PRINTER_STEP_MS = 60000;
constexpr int32_t PRINTER_END_MS = 2000;
constexpr int32_t LINE_PAUSE_TICKS = 1;   // 100 ms before each report line

// Messages to the communication tasks.
constexpr uint16_t CODE_DIAL = 840;
constexpr uint16_t CODE_HANG_UP = 841;
constexpr uint16_t CODE_TEXT_LINE = 842;
constexpr uint16_t CODE_PRINTER_START = 809;
constexpr uint8_t CMDRET_HANG_UP = 2;
constexpr uint8_t COMM_MSG_MODE = 1;
constexpr size_t LINE_MAX = 255;   // the text and its terminator fit the 8-bit length

// Dial-out status codes (list ALARM_INFO).
enum ALARM_INFO_CODE : int32_t {
    INFO_ATTEMPT_TO_CONNECT = 1,
    INFO_ATTEMPT_LOCAL = 3,
    INFO_CONNECT_OK = 5,
    INFO_CONNECT_FAILURE = 6,
    INFO_STREAM_ERROR = 7,
    INFO_NO_DIAL_TONE = 8,
    INFO_UNKNOWN_RESPONSE = 10,
    INFO_BUSY = 11,
    INFO_NO_RESPONSE = 12,
    INFO_PORT_IN_USE = 13,
    INFO_CONNECTION_LOST = 14,
};

// Failure classes kept in erro_alarm_fault.
constexpr int32_t FAULT_OTHER = 4;
constexpr int32_t FAULT_CONNECT = 5;
constexpr int32_t FAULT_NO_DIAL_TONE = 6;
constexpr int32_t FAULT_STREAM = 7;

// The communication task's result letters.
constexpr int32_t RESULT_CONNECTED = '@';
constexpr int32_t RESULT_LINE_SENT = '0';
constexpr int32_t RESULT_CONNECT_FAILURE = 'A';
constexpr int32_t RESULT_NO_DIAL_TONE = 'B';
constexpr int32_t RESULT_BUSY = 'C';
constexpr int32_t RESULT_NO_RESPONSE = 'D';
constexpr int32_t RESULT_CONNECTION_LOST = 'E';
constexpr int32_t RESULT_PORT_IN_USE = 'G';
constexpr int32_t RESULT_PRINTER_BUSY = 'Q';
constexpr int32_t RESULT_PRINTER_READY = 'R';
constexpr int32_t RESULT_PRINTED = 'S';
// The start codes share the step functions' parameter with the result letters. Those are character
// codes from 48 ('0') upward, so 2 and 809 cannot be taken for one of them.
constexpr int32_t MODEM_START = 2;
constexpr int32_t PRINTER_START = 809;

// The channels' network types.
constexpr int32_t NET_TYPE_NONE = 0;
constexpr int32_t NET_TYPE_MODEM = 1;
constexpr int32_t NET_TYPE_XML = 2;
constexpr int32_t SCHEDULE_ROWS = 3;
constexpr int32_t SCHEDULE_ROW_IN_USE = 1;
constexpr int32_t CHANNEL_NETMO_FIRST = 5;   // channels 5 to 7 dial through the network modem unit

// The channel served last; the dispatcher advances it before use.
int32_t current_channel = 0;
// Which driver the busy flag belongs to, so that a result letter of another driver (or one that
// arrives when nothing is under way) changes nothing.
enum BUSY_DRIVER : uint8_t { DRIVER_NONE, DRIVER_MODEM, DRIVER_PRINTER };
uint8_t busy_driver = DRIVER_NONE;

// Both variables are tested because alarm_channel_busy is visible to other code and can be set or
// cleared there without busy_driver following.
bool Modem_busy() { return alarm_channel_busy != 0 && busy_driver == DRIVER_MODEM; }
bool Printer_busy() { return alarm_channel_busy != 0 && busy_driver == DRIVER_PRINTER; }

void Set_busy(uint8_t driver)
{
    alarm_channel_busy = 1;
    busy_driver = driver;
}

void Clear_busy()
{
    alarm_channel_busy = 0;
    busy_driver = DRIVER_NONE;
}

bool Is_network(int32_t c) { return c >= ALARM_CHANNEL_FIRST_NETWORK && c < ALARM_CHANNEL_PRINTER; }

// The unit whose modem serves the channel.
int32_t Modem_unit(int32_t c)
{
    return c >= CHANNEL_NETMO_FIRST ? pv::comm_netmo_unit_addr() : pv::comm_modem_unit_addr();
}

// The unit's low byte goes into the high byte and the task into the low byte: unit 3 gives 0x0300
// plus the task number.
uint16_t Task_word(int32_t unit, TASK_ID task) { return static_cast<uint16_t>((unit & 0xFF) << 8 | task); }

// Sends a message to a communication task; false when no buffer could be had.
bool Send_comm(int32_t unit, TASK_ID task, uint16_t code, uint8_t cmdret, const void* data, uint16_t length)
{
    MSG_BUF* m = Alarm_wait_buffer();
    if (!m)
        return false;
    Fill_data_msg(m, Task_word(unit, task), data, length, Task_word(this_unit_addr, ALRM_ID), code, 0, 0,
                  cmdret, COMM_MSG_MODE);
    Send_task_msg(m);
    return true;
}

void Start_timer(int32_t id, int32_t ms)
{
    // A negative id stands for a timer that does not exist; the call is then skipped.
    if (id >= 0)
        Timer_start(id, Ms_to_ticks(ms));
}

void Stop_timer(int32_t id)
{
    if (id >= 0)
        Timer_start(id, 0);
}

// The channel's pause after a completed call or run: the output's delay, in minutes when its
// unit says so.
void Channel_pause(int32_t c)
{
    // With a delay of 5 and a unit other than 0, the channel pauses for 300 seconds; with unit 0
    // it pauses for 5.
    const int32_t o = ALARM_OUT_FIRST_CHANNEL + c;
    int32_t pause = pv::acfg_action_dly(o);
    if (pv::acfg_action_dly_uom(o) != 0)
        pause *= SECONDS_PER_MINUTE;
    pv::comm_phone_dial_delay(c) = static_cast<uint16_t>(pause);
}

// Takes the next report line into a message and sends it to the task; false when the report has
// no line left or no buffer could be had (the call then ends by its time-out and the entry whose
// report was not completed stays pending).  A modem line first clears the failures the channel
// posted (no dial tone, send failed): they are over once a line goes out.
bool Send_next_line(int32_t unit, TASK_ID task, bool clear_failures)
{
    // The buffer comes before the line: taking a line moves the report on, so a line taken without
    // a buffer to carry it would be lost.
    MSG_BUF* m = Alarm_wait_buffer();
    if (!m)
        return false;
    char line[LINE_MAX];
    if (!Alarm_report_lines(line, sizeof line, 1)) {
        // The buffer was never sent, so it has to be given back here; on the other path it leaves
        // with the message.
        Release_buffer(m, ALRM_ID);
        return false;
    }
    if (clear_failures) {
        Alarm_post_event(ALARM_DEF_NO_DIAL_TONE, this_unit_addr, 0, 0, ALARM_STATE_CLEAR);
        Alarm_post_event(ALARM_DEF_SEND_FAILED, this_unit_addr, 0, 0, ALARM_STATE_CLEAR);
    }
    Task_delay(0, 0, LINE_PAUSE_TICKS);
    // The terminator is counted in, so a line of 10 characters is sent with length 11.
    const uint16_t length = static_cast<uint16_t>(std::strlen(line) + 1);
    Fill_data_msg(m, Task_word(unit, task), line, length, Task_word(this_unit_addr, ALRM_ID), CODE_TEXT_LINE,
                  0, 0, 0, COMM_MSG_MODE);
    Send_task_msg(m);
    return true;
}

// Every pending entry on the channel is written off: status done, times 0, and no longer
// released for sending, so that it is not sent once the channel opens.
void Write_off_entries(int32_t c)
{
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    // Bounded by the log size as well as by the stored count, so a count that is too large cannot
    // take the walk round the ring twice.
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e)) {
        // Entries already done are passed over, which spares their sending times and avoids
        // repeating the puts at every turn of a closed channel.
        if (pv::alog_dial_status(e, c) == 1)
            continue;
        // Gl_putval takes indexes from 1 while the pv accessors take them from 0, hence the + 1 on
        // both.
        Gl_putval(1, alog_dial_status, e + 1, c + 1);
        Gl_putval(0, alog_secs_dialed, e + 1, c + 1);
        // The clear's notification is written off too; otherwise a channel that reports clears
        // would still send the entry once its alarm ended.
        Gl_putval(1, alog_dial_status_c, e + 1, c + 1);
        Gl_putval(0, alog_secs_dialed_c, e + 1, c + 1);
        Alarm_store_dial_flags(e, c, 0);
    }
}

// The start belongs to the window and the stop does not. A start later than the stop wraps past
// midnight: with start 80 and stop 20, both 90 and 10 are admitted and 50 is not. Equal values
// admit every time.
bool Row_admits(int32_t start, int32_t stop, int32_t now)
{
    if (start < stop)
        return start <= now && now < stop;
    return now >= start || now < stop;
}
}  // namespace

void Alarm_store_dial_flags(int32_t entry, int32_t channel, uint8_t value)
{
    if (entry < 0 || entry >= ALARM_LOG_SIZE || channel < 0 || channel >= ALARM_CHANNELS)
        return;
    pv::set::alog_dial_flags(entry, channel, value);
}

void Alarm_output_dispatch()
{
    // Returning before the channel advances matters while busy: current_channel must stay on the
    // channel of the call under way, since Alarm_modem_step and Alarm_modem_timeout read it to
    // find their modem unit and delay.
    if (unit_type != UNIT_TYPE_CONTROLLER || pv::alog_count() <= 0 || alarm_channel_busy)
        return;
    // Wraps from the last channel to 0. After a reset the first channel served is therefore 1, and
    // channel 0 comes last in the round.
    const int32_t c = current_channel = (current_channel + 1) % ALARM_CHANNELS;
    iAlmRxType = pv::comm_phone_type(c);
    if (Alarm_channel_scheduled(c)) {
        const int32_t e = Alarm_channel_next_entry(c);
        // An open channel with nothing to send just uses up its turn; the next pass goes to the
        // next channel.
        if (e < 0)
            return;
        if (c == ALARM_CHANNEL_PRINTER) {
            Alarm_printer_step(PRINTER_START);
            return;
        }
        // Phone channels always use the modem, while a network channel follows its configured
        // type. A type that is neither modem nor XML starts nothing, and its entries stay pending.
        const int32_t type = Is_network(c) ? pv::comm_ethernet_type(c) : NET_TYPE_MODEM;
        if (type == NET_TYPE_MODEM)
            Alarm_modem_step(MODEM_START);
        else if (type == NET_TYPE_XML)
            Alarm_xml_channel_send(c, e);
        return;
    }
    // Tells a closed channel from a pausing one. Outside its schedule, or without a needed number,
    // the channel's pending entries are written off; during a pause after a call they are kept for
    // the next attempt.
    if (pv::comm_phone_dial_delay(c) == DIAL_DELAY_READY)
        Write_off_entries(c);
}

int32_t Alarm_current_channel() { return current_channel; }

bool Alarm_channel_scheduled(int32_t c)
{
    if (c < 0 || c >= ALARM_CHANNELS)
        return false;
    // The printer and network channels of type none need no number; phone channels and the other
    // network channels do.
    const bool needs_number = c < ALARM_CHANNEL_FIRST_NETWORK || (Is_network(c) && pv::comm_ethernet_type(c) != NET_TYPE_NONE);
    if (needs_number && pv::comm_phone_number(c)[0] == '\0')
        return false;
    if (pv::comm_phone_dial_delay(c) != DIAL_DELAY_READY)
        return false;
    const int32_t bits = pv::syst_current_bit_day();
    // The low byte holds the day bits and the next byte the holiday bits: 0x0204 gives day 4 and
    // holidays 2.
    const int32_t day = bits & 0xFF, holidays = (bits >> 8) & 0xFF;
    const int32_t now = pv::syst_current_time();
    for (int32_t r = 0; r < SCHEDULE_ROWS; ++r) {
        if (pv::comm_phone_sched_type(c, r) != SCHEDULE_ROW_IN_USE)
            continue;
        // A match on either the day or the holiday mask is enough for the row to apply. The masks
        // are compared with the current bits, also in the part of an overnight window after
        // midnight.
        if ((pv::comm_phone_sched_days(c, r) & day) == 0 && (pv::comm_phone_sched_hdays(c, r) & holidays) == 0)
            continue;
        if (Row_admits(pv::comm_phone_sched_start(c, r), pv::comm_phone_sched_stop(c, r), now))
            return true;
    }
    return false;
}

namespace {
constexpr int32_t LEVEL_LOG_ONLY = 1;
constexpr int32_t LEVEL_SEVERE = 3;
constexpr int32_t LEVEL_CRITICAL = 4;
constexpr int32_t LEVEL_SKIPPED = 6;
constexpr int32_t STOP_TIME_REPEAT = 3;
constexpr int32_t STOP_ACK_REPEAT = 4;

// The action level of entry e: a posted alarm's level parameter at its indexes, else the level
// of its slot; false when the entry has no slot.
bool Entry_level(int32_t e, int32_t* level)
{
    const ALARM_DEF* d = Alarm_def(Alarm_entry_def(e));
    if (d && d->status_parm != 0) {
        *level = 0;
        // The level starts at 0, so if the read stores nothing the entry counts as below the
        // sending levels and Alarm_channel_next_entry passes it over.
        Alarm_parm_get(d->slot_parm, pv::alog_arg1(e), pv::alog_arg2(e), pv::alog_arg3(e), level);
        return true;
    }
    const int32_t slot = pv::alog_config_index(e);
    if (slot == ALARM_NO_SLOT || slot < 0 || slot >= ALARM_SLOTS)
        return false;
    *level = pv::acfg_enable(slot);
    return true;
}

// True when the entry's last sending is older than the repeat delay in minutes.
bool Repeat_due(int32_t e, int32_t c, int32_t minutes)
{
    // Computed in 64 bits so that a long delay cannot overflow. The comparison is strict: sent at
    // second 1000 with a delay of 10 minutes, the entry is due from 1601. A sending time of 0
    // makes it due at once.
    return static_cast<int64_t>(pv::alog_secs_dialed(e, c)) + SECONDS_PER_MINUTE * static_cast<int64_t>(minutes) <
           static_cast<int64_t>(pv::syst_current_tot_sec());
}
}  // namespace

// Not a pure query: on its way from newest to oldest it raises the dial flag of entries whose
// repeat is due, and it stops at the first one to send. Older entries are then left unexamined
// until a later call.
int32_t Alarm_channel_next_entry(int32_t c)
{
    if (c < 0 || c >= ALARM_CHANNELS)
        return -1;
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e)) {
        int32_t level = 0;
        // A dial flag of 1 holds the entry back on this channel, whatever its status.
        if (!Entry_level(e, &level) || level == LEVEL_SKIPPED || pv::alog_dial_flags(e, c) == 1 ||
            !Alarm_entry_routed_to_channel(e, c))
            continue;
        const bool active = pv::alog_status(e) == 1;
        // Flag 0 means no repeat has been released yet. An entry already at 2 is waiting to go out
        // and needs no second release.
        const bool idle = pv::alog_dial_flags(e, c) == 0;
        const bool unacked = pv::alog_acknowledge(e) == 0;
        const int32_t stop = pv::acfg_action_stop(ALARM_OUT_FIRST_CHANNEL + c);
        // With these two stop settings the repeat applies to an active entry of whatever level,
        // and acknowledgement is not looked at here. The critical and severe repeats below have
        // their own delays and end once the entry is acknowledged.
        if ((stop == STOP_TIME_REPEAT || stop == STOP_ACK_REPEAT) && active && idle &&
            Repeat_due(e, c, pv::acfg_action_repeat_dly()))
            Alarm_store_dial_flags(e, c, 2);
        else if (level == LEVEL_CRITICAL && active && unacked && idle && Repeat_due(e, c, pv::acfg_critical_repeat_dly()))
            Alarm_store_dial_flags(e, c, 2);
        else if (level == LEVEL_SEVERE && active && unacked && idle && Repeat_due(e, c, pv::acfg_severe_repeat_dly()))
            Alarm_store_dial_flags(e, c, 2);
        // Levels 2 to 4 go out. A flag raised above for another level has no effect while the
        // level stays as it is.
        if (level <= LEVEL_LOG_ONLY || level > LEVEL_CRITICAL)
            continue;
        // Called ahead of the test rather than inside it, so that it also runs for an entry that
        // one of the other conditions would already select.
        const bool changed = Alarm_xml_mark_changes(c, e);
        const bool done = pv::alog_dial_status(e, c) == 1;
        // Four reasons to send: a released repeat of an active alarm, an entry not yet delivered,
        // a clear not yet notified on a channel that reports clears, or a change found by the XML
        // marking.
        if ((active && pv::alog_dial_flags(e, c) == 2) || !done ||
            (pv::comm_phone_dial_cleared(c) == 1 && !active && done && pv::alog_dial_status_c(e, c) != 1) || changed)
            return e;
    }
    return -1;
}

void Alarm_mark_delivered(int32_t e, int32_t c, bool skip_if_done)
{
    if (e < 0 || e >= ALARM_LOG_SIZE || c < 0 || c >= ALARM_CHANNELS)
        return;
    if (!skip_if_done || pv::alog_dial_status(e, c) != 1)
        Gl_putval(1, alog_dial_status, e + 1, c + 1);
    const int32_t now = static_cast<int32_t>(Time_to_seconds());
    if (pv::alog_status(e) == 0) {
        Gl_putval(1, alog_dial_status_c, e + 1, c + 1);
        Gl_putval(now, alog_secs_dialed_c, e + 1, c + 1);
        // An alarm that ended before its first sending gets the same time for both; an earlier
        // sending time is kept.
        if (pv::alog_secs_dialed(e, c) == 0)
            Gl_putval(now, alog_secs_dialed, e + 1, c + 1);
    } else {
        // Repeat_due counts from this time, so each delivery of an active entry starts the repeat
        // delay afresh.
        Gl_putval(now, alog_secs_dialed, e + 1, c + 1);
    }
    // Back to idle: a released repeat is used up, and the next one can be released when its delay
    // has run.
    Alarm_store_dial_flags(e, c, 0);
}

bool Alarm_entry_routed_to_channel(int32_t entry, int32_t channel)
{
    if (entry < 0 || entry >= ALARM_LOG_SIZE || channel < 0 || channel >= ALARM_CHANNELS)
        return false;
    int32_t a = pv::alog_action(entry);
    // Actions above the range are folded down once, so ALARM_ACTIONS + 3 routes like action 3.
    // What is still outside 1 to ALARM_ACTIONS is routed nowhere.
    if (a > ALARM_ACTIONS)
        a -= ALARM_ACTIONS;
    if (a < 1 || a > ALARM_ACTIONS)
        return false;
    return pv::acfg_action_sel(ALARM_OUT_FIRST_CHANNEL + channel, a - 1) != 0;
}

int32_t Alarm_routed_to_output(int32_t entry)
{
    return Alarm_entry_routed_to_channel(entry, Alarm_current_channel()) ? 1 : 0;
}

namespace {
// The call failed: the status code, the channel's retry pause, and the call ends.
void Modem_call_failed(int32_t c, int32_t info, int32_t fault)
{
    Alarm_info_log_add(info);
    // Besides spacing the attempts, the pause keeps the entries pending, because the dispatcher
    // writes nothing off while the delay is running.
    pv::comm_phone_dial_delay(c) = static_cast<uint16_t>(Alarm_retry_delay());
    Clear_busy();
    Stop_timer(alarm_task_timers.modem);
    Gl_putval(fault, erro_alarm_fault);
}

// The next report line of the call, or the call's end when none is left.
void Modem_next_line(int32_t c)
{
    // The busy flag stays set in both cases. After the last line the short timer leads to
    // Alarm_modem_timeout, which hangs up and frees the channel, so a complete call ends by the
    // same way as a silent one.
    if (Send_next_line(Modem_unit(c), MODM_ID, true))
        Start_timer(alarm_task_timers.modem, MODEM_STEP_MS);
    else
        Start_timer(alarm_task_timers.modem, MODEM_END_MS);
}
}  // namespace

void Alarm_modem_step(int32_t code)
{
    const int32_t c = current_channel;
    if (code == MODEM_START) {
        if (alarm_channel_busy)
            return;
        // The dial message carries the channel counted from 1.
        const uint8_t channel_number = static_cast<uint8_t>(c + 1);
        // Marked busy before the message leaves, so that the answer finds its call under way; a
        // failed send takes the mark back.
        Set_busy(DRIVER_MODEM);
        if (!Send_comm(Modem_unit(c), MODM_ID, CODE_DIAL, 0, &channel_number, 1)) {
            Clear_busy();   // no buffer: the channel is tried again at its next turn
            // Puts the report back to its beginning, so the next call does not start in the middle
            // of an entry.
            Alarm_report_lines(nullptr, 0, 0);
            return;
        }
        Start_timer(alarm_task_timers.modem, MODEM_STEP_MS);
        Alarm_info_log_add(INFO_ATTEMPT_TO_CONNECT);
        return;
    }
    // A result letter changes nothing unless a call is under way.
    if (!Modem_busy())
        return;
    switch (code) {
    case RESULT_CONNECTED:
        Alarm_info_log_add(INFO_CONNECT_OK);
        Modem_next_line(c);
        break;
    case RESULT_LINE_SENT:
        Modem_next_line(c);
        break;
    // The line was not accepted, but the connection may still be up. The call is kept busy and the
    // short timer brings the hang-up, instead of freeing the channel here.
    case '1': case '2': case '4': case '5':
        Alarm_post_event(ALARM_DEF_SEND_FAILED, this_unit_addr, 0, 0, ALARM_STATE_SET);
        Alarm_info_log_add(INFO_STREAM_ERROR);
        Start_timer(alarm_task_timers.modem, MODEM_END_MS);
        Gl_putval(FAULT_STREAM, erro_alarm_fault);
        break;
    // Ends the call without setting the retry pause, so the channel's delay stays as it was and
    // its next turn can dial again.
    case RESULT_NO_DIAL_TONE:
        Alarm_post_event(ALARM_DEF_NO_DIAL_TONE, this_unit_addr, 0, 0, ALARM_STATE_SET);
        Alarm_info_log_add(INFO_NO_DIAL_TONE);
        Clear_busy();
        Stop_timer(alarm_task_timers.modem);
        Gl_putval(FAULT_NO_DIAL_TONE, erro_alarm_fault);
        break;
    // Unlike a busy line or a missing answer, this failure also posts the send-failed alarm, which
    // the next line sent by modem clears.
    case RESULT_CONNECT_FAILURE:
        Alarm_post_event(ALARM_DEF_SEND_FAILED, this_unit_addr, 0, 0, ALARM_STATE_SET);
        Modem_call_failed(c, INFO_CONNECT_FAILURE, FAULT_CONNECT);
        break;
    case RESULT_BUSY: Modem_call_failed(c, INFO_BUSY, FAULT_OTHER); break;
    case RESULT_NO_RESPONSE: Modem_call_failed(c, INFO_NO_RESPONSE, FAULT_OTHER); break;
    case RESULT_CONNECTION_LOST: Modem_call_failed(c, INFO_CONNECTION_LOST, FAULT_OTHER); break;
    case RESULT_PORT_IN_USE: Modem_call_failed(c, INFO_PORT_IN_USE, FAULT_OTHER); break;
    // A code that is not listed, the printer's letters included, ends the call with the retry
    // pause.
    default: Modem_call_failed(c, INFO_UNKNOWN_RESPONSE, FAULT_OTHER); break;
    }
    // Reset only when the call has ended; while it runs, the report must keep its place for the
    // next line.
    if (!alarm_channel_busy)
        Alarm_report_lines(nullptr, 0, 0);
}

void Alarm_printer_step(int32_t code)
{
    // The printer has one fixed channel, so this driver does not depend on current_channel.
    const int32_t c = ALARM_CHANNEL_PRINTER;
    const int32_t printer = pv::acfg_printer_addr();
    if (code == PRINTER_START) {
        if (alarm_channel_busy)
            return;
        // The baud setting and the channel, here counted from 0, unlike in the modem's dial
        // message.
        const uint8_t start[2] = {static_cast<uint8_t>(pv::comm_phone_baud(c)), static_cast<uint8_t>(c)};
        Set_busy(DRIVER_PRINTER);
        Alarm_info_log_add(INFO_ATTEMPT_LOCAL);
        if (!Send_comm(printer, R232_ID, CODE_PRINTER_START, 0, start, sizeof start)) {
            Clear_busy();
            Alarm_report_lines(nullptr, 0, 0);
            return;
        }
        Start_timer(alarm_task_timers.printer, PRINTER_STEP_MS);
        return;
    }
    if (!Printer_busy())
        return;
    switch (code) {
    // Ready and printed both ask for a line; ready is the first answer of the run and is logged as
    // the connection.
    case RESULT_PRINTER_READY:
        Alarm_info_log_add(INFO_CONNECT_OK);
        [[fallthrough]];
    case RESULT_PRINTED:
        if (Send_next_line(printer, R232_ID, false)) {
            Start_timer(alarm_task_timers.printer, PRINTER_STEP_MS);
        } else {
            // No line was sent, so no further answer is awaited: the long time-out is replaced by
            // the short one and the start-printing request is taken back.
            Start_timer(alarm_task_timers.printer, PRINTER_END_MS);
            Gl_putval(0, comm_start_printing);
        }
        break;
    case RESULT_PRINTER_BUSY:
        Alarm_info_log_add(INFO_BUSY);
        pv::comm_phone_dial_delay(c) = PRINTER_BUSY_PAUSE_SECONDS;
        Clear_busy();
        Stop_timer(alarm_task_timers.printer);
        break;
    // An unlisted letter leaves the run as it is, with its timer still running, where the modem
    // driver would end the call.
    default:
        break;
    }
    if (!alarm_channel_busy)
        Alarm_report_lines(nullptr, 0, 0);
}

void Alarm_modem_timeout()
{
    const int32_t c = current_channel;
    if (c < 0 || c >= ALARM_CHANNELS)
        return;
    // The result is not looked at: even if no buffer can be had for the hang-up, the channel must
    // be paused and freed, or the dispatcher would stay blocked by the busy flag.
    Send_comm(Modem_unit(c), MODM_ID, CODE_HANG_UP, CMDRET_HANG_UP, nullptr, 0);
    Channel_pause(c);
    Clear_busy();
    Alarm_report_lines(nullptr, 0, 0);
}

int32_t Alarm_retry_delay() { return RETRY_DELAY_SECONDS; }

void Alarm_info_text_add(const char* text, int32_t length)
{
    if (!text || length <= 0)
        return;
    if (length > ALARM_INFO_TEXT_MAX)
        length = ALARM_INFO_TEXT_MAX;
    const int32_t lines = dim_kind[DK_ALIL].count;
    const int32_t info = Db_parm_index(alog_info);
    int32_t at = 0;
    // Each round fills one line: 120 characters take three, of 49, 49 and 22. Empty text writes no
    // line.
    while (at < length && text[at] != '\0') {
        int32_t cursor = pv::alog_info_cursor();
        if (cursor < 1 || cursor > lines)
            cursor = 1;
        char* line = pv::raw::alog_info(cursor - 1);
        int32_t n = 0;
        while (n < ALARM_INFO_LINE_CHARS && at < length && text[at] != '\0') {
            const char ch = text[at++];
            line[n++] = (ch == '\r' || ch == '\n') ? ' ' : ch;
        }
        // Clears the rest of the 50 bytes, so no tail of the older text remains: 20 characters
        // leave 30 zeros, and a full line of 49 still gets its terminator.
        std::memset(line + n, 0, ALARM_INFO_LINE_CHARS + 1 - n);
        // The characters were written straight into the database memory, without a put, so the
        // stored copy of this line has to be brought up to date separately.
        Db_heap_store_element(info, static_cast<uint32_t>(cursor - 1));
        // With 100 lines, 7 moves to 8 and 100 returns to 1.
        Gl_putval(cursor % lines + 1, alog_info_cursor);
        const int32_t count = pv::alog_info_count();
        // The count stops at the number of lines; from then on each new line replaces the oldest.
        if (count < lines)
            Gl_putval(count + 1, alog_info_count);
    }
}

void Alarm_db_hook_noop() {}

void Alarm_channel_reset()
{
    // Goes together with clearing the busy state: a call cut off by the reset is forgotten, and
    // its late result letters find no driver under way.
    current_channel = 0;
    iAlmRxType = 0;
    Clear_busy();
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmchan", Alarm_channel_reset};
}
