// Alarm outputs and actions.
//
// Every alarm carries an action number 1 to 8 (9 to 16 use the routing of 1 to 8).  The action
// decides which of the 21 alarm outputs react: relays A to J anywhere in the installation (0 to
// 9), the front LED (10), the buzzer (11), phone channels 1 to 3 (12 to 14), network channels 1
// to 4 (15 to 18), the printer (19) and the internal relay (20).  Outputs switch on at trips
// after their delay, run for their on-time, repeat, and go off on acknowledgement or clear as
// their stop mode says.  Relay state lives on the relay's own unit as the union of every unit's
// requests.  Output o is DB index o + 1 of the per-output arrays.
#pragma once
#include <cstdint>

#include "kernel/ktimer.h"

constexpr int32_t ALARM_OUTPUTS = 21;
constexpr int32_t ALARM_ACTIONS = 8;     // routing rows; actions 9 to 16 fold onto them
constexpr int32_t ALARM_RELAYS = 10;
constexpr int32_t ALARM_UNITS = 10;

enum ALARM_OUTPUT : int32_t {
    ALARM_OUT_RELAY_A = 0,
    ALARM_OUT_RELAY_J = 9,
    ALARM_OUT_LED = 10,
    ALARM_OUT_BUZZER = 11,
    ALARM_OUT_PHONE_1 = 12,
    ALARM_OUT_NETWORK_1 = 15,
    ALARM_OUT_NETWORK_4 = 18,
    ALARM_OUT_PRINTER = 19,
    ALARM_OUT_INT_RELAY = 20,
};
// The first output that is a notification channel (channel c is output 12 + c).
constexpr int32_t ALARM_OUT_FIRST_CHANNEL = ALARM_OUT_PHONE_1;

// Routing values of acfg_action_sel.
enum ALARM_ROUTING : uint8_t {
    ALARM_ROUTE_NONE = 0,
    ALARM_ROUTE_ALWAYS = 1,
    ALARM_ROUTE_OPEN_HOURS = 2,     // only inside the building hours
    ALARM_ROUTE_CLOSED_HOURS = 3,   // only outside them
};

// Stop modes of acfg_action_stop.
enum ALARM_STOP_MODE : uint8_t {
    ALARM_STOP_TIME = 0,
    ALARM_STOP_ACK = 1,
    ALARM_STOP_CLEAR = 2,
    ALARM_STOP_TIME_REP = 3,
    ALARM_STOP_ACK_REP = 4,
};

// Reasons of a relay request and of switching an output off.
enum ALARM_OFF_REASON : int32_t {
    ALARM_REASON_NONE = 0,       // a request to switch on
    ALARM_REASON_CLEARED = 1,
    ALARM_REASON_ON_TIME = 2,
    ALARM_REASON_ACKED = 3,
    ALARM_REASON_RESTART = 4,    // momentarily off before a restart
};

// The relay request message (code 769): relay 1 to 10, state, reason.
constexpr uint16_t ALARM_RELAY_MSG_LENGTH = 3;
// An on-time of 99 minutes never expires.
constexpr int32_t ALARM_DUR_FOREVER = 99;
// The pause before an output restarts after a second trip switched it off.
constexpr int32_t ALARM_RESTART_SECONDS = 15;
// The on-time of a phone or network channel that stops by Time/Rep.
constexpr int32_t ALARM_CHANNEL_ON_SECONDS = 60;

// The outputs' reaction to a logged trip (state 1) or clear (0, or 255 for every instance) of an
// alarm with this action level and action number.
void Alarm_drive_outputs(int32_t level, int32_t action, int32_t state);
// True when some output routed (and active now) for the action can be used.
bool Alarm_action_has_output(int32_t action);
// Acknowledgement of log entry 1 to 250: outputs stop by acknowledgement, then the entry's
// notification goes out.
void Alarm_entry_acknowledge(int32_t entry);
// After entry 1 to 250 was cleared by hand: outputs no other uncleared entry uses go off.
void Alarm_entry_release_outputs(int32_t entry);
// The silence button: LED, buzzer and internal relay off.
void Alarm_silence_outputs();
// Every output that no active entry holds goes off (end of every alarm reset).
void Alarm_outputs_release_all();
// Expiry of the delay, duration and repeat timers of output o.
void Alarm_output_start(int32_t o);
void Alarm_output_stop(int32_t o, int32_t by_ack);
void Alarm_output_repeat(int32_t o);
// Switches output o off for a reason, as far as the reason allows.
void Alarm_output_off(int32_t o, int32_t reason);
// The 20-second refresh of outputs 0 to 11 and 20.
void Alarm_output_refresh(int32_t o);
// The receiving side of a relay request: unit 0 to 9, relay 1 to 10.
void Alarm_relay_apply(int32_t unit, int32_t relay, int32_t state, int32_t reason);

// How many of the 8 actions are routed to output 1 to 21 (any routing value).
int32_t Alarm_output_class_count(int32_t output);
// Counts over the alog_count newest entries whose action routes to output o now: active entries
// holding it (acknowledged ones left out for the stop mode Ack, and for Ack/Rep while the
// repeat timer runs); active unacknowledged ones.
int32_t Alarm_output_hold_count(int32_t o);
int32_t Alarm_output_unacked_count(int32_t o);
// True when an entry routed to o (any routing value) has not cleared yet.
bool Alarm_output_in_use(int32_t o);
// True when an active entry exists, acknowledged ones counting only when asked.
bool Alarm_log_any_active(bool include_acked);

// The kernel timers of each output.
struct ALARM_OUTPUT_TIMERS {
    int32_t delay;
    int32_t duration;
    int32_t repeat;
};
extern ALARM_OUTPUT_TIMERS alarm_output_timers[ALARM_OUTPUTS];
// Creates the three timers of every output (called once by the alarm task).
void Alarm_outputs_create_timers(KTIMER_CALLBACK callback);
// Runs the output step of a timer of an output; false when the id is no output timer.
bool Alarm_output_timer_expired(int32_t timer_id);

// The hardware hooks of the front LED, the buzzer and the internal relay; on the desktop they
// only keep their state.
void Alarm_front_led_hook(int32_t on);
void Alarm_buzzer_hook(int32_t on);
void Alarm_int_relay_hook(int32_t on);
extern uint8_t alarm_led_state;
extern uint8_t alarm_buzzer_state;
extern uint8_t alarm_int_relay_state;

// What the outputs ask of the display: an acknowledgement was taken back by a repeat, so the
// alarm log or the alarm details, when shown, are drawn anew.  The screens install it at start;
// while none is installed nothing is redrawn.
struct ALARM_OUTPUT_SERVICES {
    void (*acknowledgement_taken_back)();
};
extern ALARM_OUTPUT_SERVICES alarm_output_services;

// The outputs' globals back to their start (the services record emptied).
void Alarm_outputs_reset();
