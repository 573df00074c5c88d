/*
 * Turns logged alarm trips and clears into the switching of relays, LED, buzzer, internal relay
 * and notification channels. A trip enters through Alarm_drive_outputs, which starts an output at
 * once or arms its delay timer; expired timers come back through Alarm_output_timer_expired and
 * run the start, stop or repeat step. Outputs go off through Alarm_output_off, which scans the
 * alarm log again to see whether other entries still hold the output. Relays are not switched
 * directly: a message goes to the owning unit, where Alarm_relay_apply merges the requests of the
 * units. The timers must be created before delays, on-times and repeats can work.
 */
#include "alarm/alarmout.h"

#include <initializer_list>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "alarm/alarmdefdb.h"
#include "alarm/alarmlog.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/router.h"

// Holds kernel timer ids, not times. A negative id marks a timer that does not exist, and the
// timer helpers below skip it.
ALARM_OUTPUT_TIMERS alarm_output_timers[ALARM_OUTPUTS];
uint8_t alarm_led_state = 0;
uint8_t alarm_buzzer_state = 0;
uint8_t alarm_int_relay_state = 0;
ALARM_OUTPUT_SERVICES alarm_output_services{};

namespace {

constexpr int32_t TIMER_UNUSED = -1;
constexpr int32_t MS_PER_SECOND = 1000;
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr int32_t MINUTES_PER_DAY = 1440;
// Hours and minutes share one decimal number: 830 / 100 is 8 hours and 830 % 100 is 30 minutes.
constexpr int32_t HHMM_HOUR = 100;
constexpr int32_t MINUTES_PER_HOUR = 60;
// Any other unit value is taken as seconds.
constexpr int32_t UOM_MINUTES = 1;
// Actions 9 to 11 do not stop on a clear the outputs that stop by acknowledgement.
constexpr int32_t ACTION_KEEP_FIRST = 9;
constexpr int32_t ACTION_KEEP_LAST = 11;
constexpr int32_t DAYS_PER_WEEK = 7;
constexpr int32_t NO_UNIT = 10;   // acfg_rly_817_addr: no unit owns the relay
constexpr uint8_t RELAY_MSG_MODE = 2;

// A restart asked for by a second trip while an output was on.
bool restart_pending[ALARM_OUTPUTS];

bool Valid_output(int32_t o) { return o >= 0 && o < ALARM_OUTPUTS; }
// Outputs 0 to 9 are relays 1 to 10, so calls that take a relay number pass o + 1.
bool Is_relay(int32_t o) { return o >= ALARM_OUT_RELAY_A && o <= ALARM_OUT_RELAY_J; }
// Relays, LED, buzzer and internal relay: the outputs that are switched, not channels.
bool Is_switched(int32_t o) { return o <= ALARM_OUT_BUZZER || o == ALARM_OUT_INT_RELAY; }
bool Is_channel(int32_t o) { return o >= ALARM_OUT_FIRST_CHANNEL && o <= ALARM_OUT_PRINTER; }

// Actions 9 to 16 use the routing rows of 1 to 8; 0 when the action is routed nowhere.
int32_t Fold(int32_t action)
{
    // Action 9 becomes 1 and 16 becomes 8; 17 becomes 9, which the range test then turns into 0.
    if (action > ALARM_ACTIONS)
        action -= ALARM_ACTIONS;
    return action >= 1 && action <= ALARM_ACTIONS ? action : 0;
}

int32_t Routing(int32_t o, int32_t action)
{
    // Folding comes first so that an action out of range yields ALARM_ROUTE_NONE instead of an
    // index outside the routing row; the columns count from 0, hence a - 1.
    const int32_t a = Fold(action);
    return a == 0 ? static_cast<int32_t>(ALARM_ROUTE_NONE) : pv::acfg_action_sel(o, a - 1);
}

// Building hours of today: open <= now <= close, a closing time of 0 meaning midnight.
bool Inside_building_hours()
{
    const int32_t dow = pv::syst_current_dow() % DAYS_PER_WEEK;
    const int32_t open_hhmm = pv::syst_building_hours_open(dow);
    const int32_t close_hhmm = pv::syst_building_hours_closed(dow);
    // Converted to minutes of the day so that it compares with now: 830 gives 8 * 60 + 30 = 510.
    const int32_t open = open_hhmm / HHMM_HOUR * MINUTES_PER_HOUR + open_hhmm % HHMM_HOUR;
    int32_t close = close_hhmm / HHMM_HOUR * MINUTES_PER_HOUR + close_hhmm % HHMM_HOUR;
    // Without this a closing time of midnight would be minute 0 and the test below would fail for
    // the whole evening. With 1440 and an opening time of 800, minute 1380 (23:00) is inside.
    if (close == 0)
        close = MINUTES_PER_DAY;
    const int32_t now = pv::syst_current_day_min();
    return open <= now && now <= close;
}

// Whether a routing value lets the output react now.
bool Route_active(int32_t routing)
{
    // A routing value outside the enumeration counts as not routed.
    switch (routing) {
    case ALARM_ROUTE_ALWAYS: return true;
    case ALARM_ROUTE_OPEN_HOURS: return Inside_building_hours();
    case ALARM_ROUTE_CLOSED_HOURS: return !Inside_building_hours();
    default: return false;
    }
}

int32_t Seconds_of(int32_t count, int32_t uom) { return uom == UOM_MINUTES ? count * SECONDS_PER_MINUTE : count; }
int32_t Delay_seconds(int32_t o) { return Seconds_of(pv::acfg_action_dly(o), pv::acfg_action_dly_uom(o)); }
int32_t On_seconds(int32_t o) { return Seconds_of(pv::acfg_action_dur(o), pv::acfg_action_dur_uom(o)); }
bool Runs_forever(int32_t o)
{
    // Both parts are needed: 99 with the unit seconds is an ordinary on-time that runs out.
    return pv::acfg_action_dur(o) == ALARM_DUR_FOREVER && pv::acfg_action_dur_uom(o) == UOM_MINUTES;
}

void Start_seconds(int32_t id, int32_t seconds)
{
    // An output whose timer could not be created still switches, but without its delay, on-time or
    // repeat running.
    if (id >= 0)
        Timer_start(id, Ms_to_ticks(seconds * MS_PER_SECOND));
}
void Stop_timer(int32_t id)
{
    // A start with 0 ticks is the stop; Running tests for a remaining time above 0.
    if (id >= 0)
        Timer_start(id, 0);
}
bool Running(int32_t id) { return id >= 0 && Timer_read(id) > 0; }

// An entry (0 to 249) routed to the output with a routing value that is active now.
bool Entry_routes_now(int32_t e, int32_t o) { return Route_active(Routing(o, pv::alog_action(e))); }

// The relay's board point on this unit: digital point 1 to 255, or 0.
int32_t Relay_point(int32_t relay)
{
    return pv::glob_alarm_relay(relay - 1);
}

void Relay_point_set(int32_t relay, int32_t on)
{
    // The point counts from 1 while the pv arrays count from 0, so reads use point - 1 and the
    // write at the end uses point itself.
    const int32_t point = Relay_point(relay);
    // An overridden point keeps its value, and a relay without a point on this unit has nothing to
    // write.
    if (point <= 0 || pv::digi_override_status(point - 1) != 0)
        return;
    int32_t value = on;
    // Only switching on is subject to the enable input. When one is needed but none is assigned
    // (0), or its value is 0, the relay point is written off; an off request always passes
    // unchanged.
    if (on && pv::glob_oab_enable_oi_needed(relay - 1) != 0) {
        const int32_t enable = pv::glob_oab_enable_oi(relay - 1);
        value = enable > 0 && pv::digi_current_value(enable - 1) != 0 ? 1 : 0;
    }
    Gl_putval(value, digi_current_value, DB_IDX_POINT, point);
}

// A relay request to ALRM of a unit.
void Send_relay_msg(int32_t unit, int32_t relay, int32_t state, int32_t reason)
{
    // Without a buffer the request is dropped, and nothing here tries again.
    MSG_BUF* m = Alarm_wait_buffer();
    if (!m)
        return;
    const uint8_t payload[ALARM_RELAY_MSG_LENGTH] = {static_cast<uint8_t>(relay), static_cast<uint8_t>(state),
                                                     static_cast<uint8_t>(reason)};
    // Destination and source each carry the unit in the high byte and the task in the low byte, so
    // unit 3 gives 0x03 above ALRM_ID.
    Fill_data_msg(m, static_cast<uint16_t>(unit << 8 | ALRM_ID), payload, ALARM_RELAY_MSG_LENGTH,
                  static_cast<uint16_t>(this_81_addr << 8 | ALRM_ID), ALARM_CODE_RELAY, 0, 0, CMD_UNIT,
                  RELAY_MSG_MODE);
    Send_task_msg(m);
}

// Relay 1 to 10 on or off, asked of the unit that owns it (and told to the logger unit).
void Relay_request(int32_t relay, int32_t state, int32_t reason)
{
    // A relay without an owner has address 10 (NO_UNIT), which fails the range test, so no owner
    // message goes out.
    const int32_t owner = pv::acfg_rly_817_addr(relay - 1);
    if (owner >= 0 && owner < ALARM_UNITS)
        Send_relay_msg(owner, relay, state, reason);
    // The logger unit gets its message even when no unit owns the relay, and a second one when it
    // is the owner itself.
    if (pv::acfg_logger() != 0 && pv::acfg_logger_addr() < ALARM_UNITS)
        Send_relay_msg(pv::acfg_logger_addr(), relay, state, reason);
}

void Set_comp_state(int32_t o, int32_t on) { Gl_putval(on, acfg_action_comp_state, o + 1); }

// Entries waiting on the channel of output o are released for (re)sending.
void Release_channel_entries(int32_t o)
{
    const int32_t c = o - ALARM_OUT_FIRST_CHANNEL;
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    // The walk goes from the newest entry backwards; the second bound keeps it to one round of the
    // log should the count exceed its size. Only flag 1 is raised to 2, so other send states stay
    // untouched.
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e))
        if (Routing(o, pv::alog_action(e)) != ALARM_ROUTE_NONE && pv::alog_dial_flags(e, c) == 1)
            pv::set::alog_dial_flags(e, c, 2);
}

void Switch_on(int32_t o)
{
    if (Is_relay(o)) {
        // The computed state of a relay is not set here: Alarm_relay_apply does that on the
        // receiving unit, after merging the requests.
        Relay_request(o + 1, 1, ALARM_REASON_NONE);
    } else if (o == ALARM_OUT_LED) {
        Alarm_front_led_hook(1);
        Set_comp_state(o, 1);
    } else if (o == ALARM_OUT_BUZZER) {
        Alarm_buzzer_hook(1);
        Set_comp_state(o, 1);
    } else if (Is_channel(o)) {
        Release_channel_entries(o);
    } else {
        Alarm_int_relay_hook(1);
        Set_comp_state(o, 1);
    }
}

void Switch_off(int32_t o, int32_t reason)
{
    if (Is_relay(o)) {
        Relay_request(o + 1, 0, reason);
    } else if (o == ALARM_OUT_LED) {
        Alarm_front_led_hook(0);
        Set_comp_state(o, 0);
    } else if (o == ALARM_OUT_BUZZER) {
        Alarm_buzzer_hook(0);
        Set_comp_state(o, 0);
    } else if (Is_channel(o)) {
        // A channel has nothing to switch off; a clear releases its waiting entries just as a trip
        // does.
        Release_channel_entries(o);
    } else {
        Alarm_int_relay_hook(0);
        Set_comp_state(o, 0);
    }
}

// One trip for output o: switched outputs with an on-time of 0 never switch; an output still
// on goes off for a moment and starts again 15 seconds later (or after its delay).
void Trip_output(int32_t o)
{
    const ALARM_OUTPUT_TIMERS& t = alarm_output_timers[o];
    if (Is_switched(o)) {
        if (pv::acfg_action_dur(o) == 0)
            return;
        // The off comes first because it stops the running on-time and delay timers; the flag then
        // tells the code below that a pause is due.
        if (Running(t.duration)) {
            Alarm_output_off(o, ALARM_REASON_RESTART);
            restart_pending[o] = true;
        }
    }
    const int32_t delay = Delay_seconds(o);
    if (delay == 0) {
        // The pause runs on the delay timer, whose expiry calls Alarm_output_start, so the restart
        // needs no timer of its own.
        if (restart_pending[o]) {
            restart_pending[o] = false;
            Start_seconds(t.delay, ALARM_RESTART_SECONDS);
        } else {
            Alarm_output_start(o);
        }
    } else if (!Running(t.delay)) {
        // A delay that is already running is left alone, so further trips do not push the start
        // back. The output's own delay takes the place of the 15-second pause.
        restart_pending[o] = false;
        Start_seconds(t.delay, delay);
    }
}

// The level and slot of entry e: a posted alarm's level is its slot parameter's value.
int32_t Entry_level(int32_t e)
{
    const ALARM_DEF* d = Alarm_def(Alarm_entry_def(e));
    if (d && d->status_parm != 0) {
        int32_t level = 0;
        Alarm_parm_get(d->slot_parm, pv::alog_arg1(e), pv::alog_arg2(e), pv::alog_arg3(e), &level);
        return level;
    }
    const int32_t slot = pv::alog_config_index(e);
    // An entry without a valid slot gives 0 instead of reading outside the slot table.
    return slot >= 0 && slot < ALARM_SLOTS ? pv::acfg_enable(slot) : 0;
}

bool Valid_entry(int32_t entry) { return entry >= 1 && entry <= ALARM_LOG_SIZE; }

}  // namespace

void Alarm_drive_outputs(int32_t level, int32_t action, int32_t state)
{
    // Any other level changes nothing, not even the warning flag.
    if (level != ALARM_LEVEL_NORMAL && level != ALARM_LEVEL_SEVERE && level != ALARM_LEVEL_CRITICAL)
        return;
    // The flag is settled before the routing tests, so an alarm whose action drives no output
    // still raises it. A clear lowers it only when no active entry is left, acknowledged ones
    // included.
    if (state == ALARM_STATE_SET)
        Gl_putval(1, alog_alarm_warning);
    else if (!Alarm_log_any_active(true))
        Gl_putval(0, alog_alarm_warning);
    // Must be taken before folding: action 9 folds to 1 and could no longer be told from it.
    const bool keep_on_clear = action >= ACTION_KEEP_FIRST && action <= ACTION_KEEP_LAST;
    const int32_t a = Fold(action);
    if (a == 0 || !Alarm_action_has_output(a))
        return;
    for (int32_t o = 0; o < ALARM_OUTPUTS; ++o) {
        const int32_t routing = Routing(o, a);
        if (routing == ALARM_ROUTE_NONE)
            continue;
        if (state != ALARM_STATE_SET) {
            const int32_t stop = pv::acfg_action_stop(o);
            // With action 10 an output that stops by acknowledgement stays on after the clear,
            // while one in a timed stop mode is offered to Alarm_output_off.
            if (!(keep_on_clear && (stop == ALARM_STOP_ACK || stop == ALARM_STOP_ACK_REP)))
                Alarm_output_off(o, ALARM_REASON_CLEARED);
        } else if (Route_active(routing)) {
            Trip_output(o);
        }
    }
}

bool Alarm_action_has_output(int32_t action)
{
    const int32_t a = Fold(action);
    if (a == 0)
        return false;
    for (int32_t o = 0; o < ALARM_OUTPUTS; ++o) {
        if (!Route_active(Routing(o, a)))
            continue;
        if (!Is_relay(o))
            return true;
        const int32_t owner = pv::acfg_rly_817_addr(o);
        // A relay counts when it has a point here or when another unit, 0 to 9, owns it. One owned
        // by this unit without a point, or owned by no unit (10), cannot react.
        if (Relay_point(o + 1) != 0 || (owner != this_81_addr && owner < NO_UNIT))
            return true;
    }
    return false;
}

void Alarm_output_start(int32_t o)
{
    if (!Valid_output(o))
        return;
    Switch_on(o);
    // Phone and network channels in this mode run 60 seconds whatever on-time is set; the printer,
    // output 19, is outside the range and keeps its configured time.
    const bool channel_repeats = o >= ALARM_OUT_FIRST_CHANNEL && o <= ALARM_OUT_NETWORK_4 &&
                                 pv::acfg_action_stop(o) == ALARM_STOP_TIME_REP;
    Start_seconds(alarm_output_timers[o].duration, channel_repeats ? ALARM_CHANNEL_ON_SECONDS : On_seconds(o));
}

void Alarm_output_stop(int32_t o, int32_t by_ack)
{
    if (!Valid_output(o))
        return;
    const ALARM_OUTPUT_TIMERS& t = alarm_output_timers[o];
    // An on-time of 99 minutes does not run out; an acknowledgement still stops the output.
    if (!by_ack && Runs_forever(o)) {
        // Rearmed for 99 * 60 = 5940 seconds, so the expiry repeats without the output ever going
        // off by time.
        Start_seconds(t.duration, ALARM_DUR_FOREVER * SECONDS_PER_MINUTE);
        return;
    }
    const int32_t repeat_seconds = pv::acfg_action_repeat_dly() * SECONDS_PER_MINUTE;
    switch (pv::acfg_action_stop(o)) {
    case ALARM_STOP_TIME:
    case ALARM_STOP_TIME_REP:
        // Timed outputs ignore an acknowledgement and wait for their on-time.
        if (by_ack)
            return;
        // Channels skip the switching and only have their repeat armed.
        if (Is_switched(o))
            Alarm_output_off(o, ALARM_REASON_ON_TIME);
        if (pv::acfg_action_stop(o) == ALARM_STOP_TIME_REP)
            Start_seconds(t.repeat, repeat_seconds);
        return;
    case ALARM_STOP_ACK:
    case ALARM_STOP_ACK_REP:
        // This also runs when the on-time expires: the output then goes off only if no active
        // entry routed to it is still unacknowledged.
        if (Is_switched(o))
            Alarm_output_off(o, ALARM_REASON_ACKED);
        if (by_ack && pv::acfg_action_stop(o) == ALARM_STOP_ACK_REP)
            Start_seconds(t.repeat, repeat_seconds);
        return;
    // ALARM_STOP_CLEAR ends here: neither time nor acknowledgement stops such an output.
    default:
        return;
    }
}

void Alarm_output_repeat(int32_t o)
{
    if (!Valid_output(o))
        return;
    const bool unack = pv::acfg_action_stop(o) == ALARM_STOP_ACK_REP;
    bool repeat = false, taken_back = false;
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e)) {
        // Acknowledged entries count too, since under Ack/Rep they are the ones to be raised
        // again.
        if (pv::alog_status(e) == 0 || !Entry_routes_now(e, o))
            continue;
        repeat = true;
        if (unack && pv::alog_acknowledge(e) != 0) {
            // The entry is unacknowledged once more, so the general warning must be set again as
            // well.
            Gl_putval(0, alog_acknowledge, e + 1);
            Gl_putval(1, alog_alarm_warning);
            taken_back = true;
        }
    }
    // Called once after the walk, however many entries were changed, and only when a handler is
    // installed.
    if (taken_back && alarm_output_services.acknowledgement_taken_back)
        alarm_output_services.acknowledgement_taken_back();
    // With no active entry left the output is not started and no timer is armed, which ends the
    // repeating.
    if (repeat)
        Alarm_output_start(o);
}

void Alarm_output_off(int32_t o, int32_t reason)
{
    if (!Valid_output(o))
        return;
    const ALARM_OUTPUT_TIMERS& t = alarm_output_timers[o];
    // Counted before any timer is stopped, because under Ack/Rep the count depends on whether the
    // repeat timer runs.
    const int32_t holding = Alarm_output_hold_count(o);
    if (Is_switched(o)) {
        bool off = false;
        switch (reason) {
        case ALARM_REASON_RESTART: off = true; break;
        case ALARM_REASON_CLEARED: off = holding == 0; break;
        case ALARM_REASON_ON_TIME: {
            const int32_t stop = pv::acfg_action_stop(o);
            off = stop == ALARM_STOP_TIME || stop == ALARM_STOP_TIME_REP || holding <= 1;
            break;
        }
        case ALARM_REASON_ACKED: off = Alarm_output_unacked_count(o) == 0; break;
        default: break;
        }
        // A refusal leaves before the timers are touched, so the on-time of an output that stays
        // on keeps running.
        if (!off)
            return;
    } else if (Is_channel(o)) {
        // Channels react to a clear alone, and only when the clear is to be reported for that
        // channel; the hold count is not asked.
        if (reason != ALARM_REASON_CLEARED || pv::comm_phone_dial_cleared(o - ALARM_OUT_FIRST_CHANNEL) == 0)
            return;
    }
    // Also cancels a start still waiting: with a delay of 60 seconds, a sole alarm that clears
    // after 20 never switches its output on.
    Stop_timer(t.delay);
    Stop_timer(t.duration);
    // After other reasons the repeat timer keeps running, as it is what brings the output back.
    if (reason == ALARM_REASON_CLEARED && holding == 0) {
        Stop_timer(t.repeat);
        restart_pending[o] = false;
    }
    Switch_off(o, reason);
}

void Alarm_entry_acknowledge(int32_t entry)
{
    if (!Valid_entry(entry))
        return;
    const int32_t e = entry - 1;
    for (int32_t o = 0; o < ALARM_OUTPUTS; ++o)
        if (Entry_routes_now(e, o))
            Alarm_output_stop(o, 1);
    Alarm_send_notify(e, 0);
}

void Alarm_entry_release_outputs(int32_t entry)
{
    if (!Valid_entry(entry))
        return;
    const int32_t e = entry - 1;
    const int32_t action = pv::alog_action(e);
    bool released = false;
    for (int32_t o = 0; o < ALARM_OUTPUTS; ++o) {
        // In use means an uncleared entry, so the released entry must already carry its clear time
        // or it would hold its own outputs.
        if (Routing(o, action) == ALARM_ROUTE_NONE || Alarm_output_in_use(o))
            continue;
        Alarm_output_off(o, ALARM_REASON_CLEARED);
        released = true;
    }
    if (released && action >= 1 && action <= ALARM_ACTIONS)
        Alarm_drive_outputs(Entry_level(e), action, ALARM_STATE_CLEAR);
}

void Alarm_silence_outputs()
{
    // The reason used is a clear, so an output that an active entry still holds stays on.
    Alarm_output_off(ALARM_OUT_BUZZER, ALARM_REASON_CLEARED);
    Alarm_output_off(ALARM_OUT_INT_RELAY, ALARM_REASON_CLEARED);
    Alarm_output_off(ALARM_OUT_LED, ALARM_REASON_CLEARED);
}

void Alarm_outputs_release_all()
{
    for (int32_t o = 0; o < ALARM_OUTPUTS; ++o)
        Alarm_output_off(o, ALARM_REASON_CLEARED);
}

void Alarm_output_refresh(int32_t o)
{
    if (!Valid_output(o) || Alarm_output_class_count(o + 1) == 0)
        return;
    bool on = pv::acfg_action_comp_state(o) != 0;
    const bool local = o == ALARM_OUT_LED || o == ALARM_OUT_BUZZER || o == ALARM_OUT_INT_RELAY;
    // Unit 0 also shows the states other units report through Alarm_int_relay_hook; its own state
    // is already in on, so the loop starts at 1.
    if (local && this_81_addr == 0 && pv::acfg_buzz_led_oab_state_use() != 0) {
        const int32_t units = pv::alms_host_cnt_physical();
        for (int32_t u = 1; u < units && u < ALARM_UNITS; ++u)
            if (pv::acfg_buzz_led_oab_state(u) == 1)
                on = true;
    }
    if (Is_relay(o)) {
        // During a restart pause the computed state stays 1 while the point is off. Writing on
        // here would cut the pause short, so it waits for the delay timer.
        if (!on || !Running(alarm_output_timers[o].delay))
            Relay_point_set(o + 1, on ? 1 : 0);
    } else if (o == ALARM_OUT_LED) {
        Alarm_front_led_hook(on ? 1 : 0);
    } else if (o == ALARM_OUT_BUZZER) {
        Alarm_buzzer_hook(on ? 1 : 0);
    } else if (o == ALARM_OUT_INT_RELAY) {
        Alarm_int_relay_hook(on ? 1 : 0);
    }
}

void Alarm_relay_apply(int32_t unit, int32_t relay, int32_t state, int32_t reason)
{
    if (unit < 0 || unit >= ALARM_UNITS || relay < 1 || relay > ALARM_RELAYS)
        return;
    if (state == 1) {
        Gl_putval(1, alog_unit_has_alarm, unit + 1, relay);
        Set_comp_state(relay - 1, 1);
        Relay_point_set(relay, 1);
        return;
    }
    if (state != 0)
        return;
    // Only the point drops; the unit's request and the computed state stay, since the relay comes
    // on again shortly.
    if (reason == ALARM_REASON_RESTART) {
        Set_comp_state(relay - 1, 1);
        Relay_point_set(relay, 0);
        return;
    }
    if (reason < ALARM_REASON_CLEARED || reason > ALARM_REASON_ACKED)
        return;
    // The unit's own request goes first, then the rest are searched. If units 2 and 5 both asked
    // for relay 3, the off of unit 2 leaves it on until unit 5 withdraws too.
    Gl_putval(0, alog_unit_has_alarm, unit + 1, relay);
    for (int32_t u = 0; u < ALARM_UNITS; ++u)
        if (pv::alog_unit_has_alarm(u, relay - 1) != 0)
            return;
    Set_comp_state(relay - 1, 0);
    Relay_point_set(relay, 0);
}

int32_t Alarm_output_class_count(int32_t output)
{
    if (output < 1 || output > ALARM_OUTPUTS)
        return 0;
    int32_t n = 0;
    for (int32_t a = 0; a < ALARM_ACTIONS; ++a)
        if (pv::acfg_action_sel(output - 1, a) != 0)
            ++n;
    return n;
}

int32_t Alarm_output_hold_count(int32_t o)
{
    if (!Valid_output(o))
        return 0;
    const int32_t stop = pv::acfg_action_stop(o);
    // Under Ack/Rep an acknowledged entry stops holding while the repeat timer runs, and holds
    // again once that timer is no longer running.
    const bool skip_acked = stop == ALARM_STOP_ACK ||
                            (stop == ALARM_STOP_ACK_REP && Running(alarm_output_timers[o].repeat));
    int32_t n = 0;
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e)) {
        if (pv::alog_status(e) == 0 || !Entry_routes_now(e, o))
            continue;
        if (skip_acked && pv::alog_acknowledge(e) != 0)
            continue;
        ++n;
    }
    return n;
}

int32_t Alarm_output_unacked_count(int32_t o)
{
    if (!Valid_output(o))
        return 0;
    int32_t n = 0;
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e))
        if (pv::alog_status(e) != 0 && pv::alog_acknowledge(e) == 0 && Entry_routes_now(e, o))
            ++n;
    return n;
}

bool Alarm_output_in_use(int32_t o)
{
    if (!Valid_output(o))
        return false;
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    // Neither the building hours nor the active status matter here: any routing other than none
    // counts until the clear time is set.
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e))
        if (pv::alog_secs_cleared(e) == 0 && Routing(o, pv::alog_action(e)) != ALARM_ROUTE_NONE)
            return true;
    return false;
}

bool Alarm_log_any_active(bool include_acked)
{
    const int32_t count = pv::alog_count();
    int32_t e = Alarm_log_newest();
    for (int32_t k = 0; k < count && k < ALARM_LOG_SIZE; ++k, e = Alarm_log_older(e))
        if (pv::alog_status(e) != 0 && (include_acked || pv::alog_acknowledge(e) == 0))
            return true;
    return false;
}

void Alarm_outputs_create_timers(KTIMER_CALLBACK callback)
{
    for (ALARM_OUTPUT_TIMERS& t : alarm_output_timers) {
        // A failed creation is marked and the loop goes on, so the other timers remain usable.
        for (int32_t* id : {&t.delay, &t.duration, &t.repeat})
            if (Timer_create(id, 0, callback) != 0)
                *id = TIMER_UNUSED;
    }
}

bool Alarm_output_timer_expired(int32_t timer_id)
{
    // Timers that do not exist hold -1, so a negative id would match the first of them and run a
    // step for the wrong output.
    if (timer_id < 0)
        return false;
    for (int32_t o = 0; o < ALARM_OUTPUTS; ++o) {
        const ALARM_OUTPUT_TIMERS& t = alarm_output_timers[o];
        if (timer_id == t.delay) {
            Alarm_output_start(o);
            return true;
        }
        if (timer_id == t.duration) {
            Alarm_output_stop(o, 0);
            return true;
        }
        if (timer_id == t.repeat) {
            Alarm_output_repeat(o);
            return true;
        }
    }
    return false;
}

void Alarm_front_led_hook(int32_t on) { alarm_led_state = on ? 1 : 0; }
void Alarm_buzzer_hook(int32_t on) { alarm_buzzer_state = on ? 1 : 0; }

void Alarm_int_relay_hook(int32_t on)
{
    const uint8_t state = on ? 1 : 0;
    // Compared before the new state is stored, so the periodic refresh sends nothing to the master
    // while the state stays the same.
    const bool changed = state != alarm_int_relay_state;
    alarm_int_relay_state = state;
    // A unit other than the master tells it the state of its internal relay.
    if (changed && pv::acfg_internal_relay_manual() == 0 && this_81_addr != 0 && this_81_addr < ALARM_UNITS)
        Gl_putval(state, acfg_buzz_led_oab_state, this_81_addr + 1);
}

void Alarm_outputs_reset()
{
    // The ids are forgotten, so Alarm_outputs_create_timers has to run again before any output can
    // be timed.
    for (ALARM_OUTPUT_TIMERS& t : alarm_output_timers)
        t = ALARM_OUTPUT_TIMERS{TIMER_UNUSED, TIMER_UNUSED, TIMER_UNUSED};
    for (bool& r : restart_pending)
        r = false;
    alarm_led_state = 0;
    alarm_buzzer_state = 0;
    alarm_int_relay_state = 0;
    alarm_output_services = ALARM_OUTPUT_SERVICES{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "alarm/alarmout", Alarm_outputs_reset};
}
