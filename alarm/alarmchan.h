// Alarm notification channels: three phone channels, four network channels and the printer
// (channel c, 0 to 7, is action output 12 + c).  A dispatcher serves one channel a second: when
// the channel's address and schedule allow, it picks the newest log entry still to be sent on
// it and starts the channel's driver (modem, printer, or XML records over the network).
//
// The modem and printer drivers talk to the communication tasks MODM and R232 of the units that
// serve them and send the eight-line report of each entry, one line per message; network channels
// of the XML type send records (alarm/alarmxml.h).  One call or run sends every pending entry of
// its channel, newest first.  A result letter that arrives while its driver is not under way
// changes nothing.  Buffers are waited for a bounded time (Alarm_wait_buffer): a call that cannot
// get one ends by its time-out and leaves the entry pending.
#pragma once
#include <cstddef>
#include <cstdint>

// Channel kinds by number.
constexpr int32_t ALARM_CHANNEL_FIRST_NETWORK = 3;
constexpr int32_t ALARM_CHANNEL_PRINTER = 7;

// The receiver type of the channel being served (comm_phone_type).
extern int32_t iAlmRxType;
// Set while a modem call, printer run or XML exchange is under way (one at a time across all
// channels); every reset of the report clears it.
extern uint8_t alarm_channel_busy;

// The one-second dispatcher.
void Alarm_output_dispatch();
// The channel being served, 0 to 7.
int32_t Alarm_current_channel();
// True when the channel may be served now.
bool Alarm_channel_scheduled(int32_t channel);
// Log index of the newest entry to send on the channel, or -1.
int32_t Alarm_channel_next_entry(int32_t channel);
// Marks entry e (0 to 249) delivered on the channel: done, the sending time (and for an entry no
// longer active the clear's notification), flags cleared.  skip_if_done leaves out the put of
// the done flag when it is already set.
void Alarm_mark_delivered(int32_t entry, int32_t channel, bool skip_if_done);
// Stores entry e's (0 to 249) delivery flag on the channel directly (no put) and keeps the row's
// stored copy current.
void Alarm_store_dial_flags(int32_t entry, int32_t channel, uint8_t value);
// True when entry e's (0 to 249) action is routed to output 12 + channel (any routing value).
bool Alarm_entry_routed_to_channel(int32_t entry, int32_t channel);
// 1 when entry e's (0 to 249) action is routed to the output of the channel being served now
// (Alarm_current_channel), else 0.
int32_t Alarm_routed_to_output(int32_t entry);
// The modem call: code 2 starts it, the modem task's result letters drive it.
void Alarm_modem_step(int32_t code);
// The printer run: code 809 starts it, the printer task's result letters drive it.
void Alarm_printer_step(int32_t code);
// Expiry of the modem timer.
void Alarm_modem_timeout();
// Seconds of the pause after a failed modem call.
int32_t Alarm_retry_delay();
// Appends a free text to the alarm information ring of 100 lines: 49 characters a line, CR and
// LF shown as blanks (the caller's text is left as it is), at most ALARM_INFO_TEXT_MAX
// characters (the text ends earlier at a NUL); the cursor wraps from the last line to the first.
constexpr int32_t ALARM_INFO_TEXT_MAX = 2048;
constexpr int32_t ALARM_INFO_LINE_CHARS = 49;
void Alarm_info_text_add(const char* text, int32_t length);
// Called by the database start-up; does nothing.
void Alarm_db_hook_noop();

// The dispatcher's globals back to their start.
void Alarm_channel_reset();
