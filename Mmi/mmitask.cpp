/*
 * Runs the display and keypad as one message-driven task. Mmi_task takes a message and routes it
 * to start-up, timer, key or reply handling; apart from the shift latch, timer expiries come back
 * to it as messages. Start-up takes two initialize messages, counted in mmi_init_counter, and the
 * second brings up the start screen. A key passes the shift latch, the hidden sequences, the
 * service-view sequences and a remap for the current view before it reaches the key dispatch.
 * Requests to DBIF leave through Mmi_send_task_msg, which may wait for a buffer.
 */
#include "Mmi/mmitask.h"

#include <cstring>
#include <initializer_list>

#include "Mmi/altview.h"
#include "Mmi/audit.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/histgraph.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdbox.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmireply.h"
#include "Mmi/mmistart.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/textupd.h"
#include "db/changes/chg_hist.h"
#include "db/changes/chg_audit.h"
#include "db/changes/chg_mmi.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbver.h"
#include "db/histcommon.h"
#include "db_gen/parm_table.h"
#include "host/host_install.h"
#include "host/host_reset.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/nodereq.h"
#include "kernel/router.h"

int32_t mmi_shift_timer = -1, mmi_tick_timer = -1, mmi_idle_timer = -1, mmi_inject_timer = -1,
        mmi_hist_timer = -1, mmi_dialog_timer = -1, mmi_keyboard_timer = -1;
// While this is 0, a key press only wakes the display and restarts the timers, and timer messages
// cause no periodic redraw.
uint8_t mmi_timers_running = 0;
// One-shot latch: set by the shift key, used up by the next key or dropped by the shift timer.
uint8_t amxshift_pressed = 0;
// Set by Mmi_keyboard_timer_start and cleared when that timer expires or by the second start step;
// meanwhile the idle change is put off as well.
uint8_t keyboard_disabled = 0;
int32_t view_code_entered = 0;
// Count of keys matched so far in the service-view sequences. Both lists share it, so a list that
// has missed a key must be kept from matching later.
int32_t key_idx_alt = 0;
int32_t svc_seq_full[SVC_SEQ_LEN];
int32_t svc_seq_short[SVC_SEQ_LEN];

namespace {

constexpr int32_t MS_PER_SECOND = 1000;
constexpr int32_t IDLE_TIMEOUT_MIN_S = 10;
constexpr int32_t IDLE_TIMEOUT_MAX_S = 86400;
constexpr int32_t AUTH_SUPERVISOR = 0;
constexpr int32_t AUTH_VIEW_ONLY = 7;
constexpr uint16_t CODE_GATEWAY_POLL = 0x8005;
constexpr uint16_t CODE_HARDWARE_RESET = 830;
constexpr uint16_t CODE_CLEAR_DATABASE = 825;
constexpr MMI_ID PHRASE_REQ_HW_RESET = 3962;
constexpr MMI_ID PHRASE_REQ_CLEAR_DB = 3961;
constexpr MMI_ID PHRASE_CLEAR_DB_QUESTION = 4057;
constexpr int32_t RESET_WAIT_TICKS = 20;   // 2 s before the request leaves
constexpr int32_t BUFFER_WAIT_TICKS = 1;   // 100 ms between tries for a buffer
constexpr int32_t RESET_CAUSE_KEYS = 1;
constexpr int32_t RESET_CAUSE_CLEAR_DB = 14;
constexpr MMI_ID SCREEN_CONTROLLER_INFO = 7144;
constexpr uint32_t VIEW_MMI = 0;
constexpr uint32_t VIEW_SERVICE = 1;
constexpr int32_t UCONN_VERSION = 1;
constexpr int32_t NOT_STARTED_COUNTER = 2;   // keys while the counter is below this are early
constexpr int32_t KEY_ONE = '1';
constexpr int32_t KEY_TWO = '2';

// The hidden sequences (shifted key codes), each list ended by SEQ_END.  The first asks for a
// hardware reset, the second offers to clear the database on the controller information screen,
// the third only uses its last key up.  The first two are made of the shifted F1 and F4, which
// both display styles can enter: Shift then F1 or F4 on the keypad and in the graphic style, F5
// and F8 on the PC keyboard.
constexpr int32_t SEQ_RESET[] = {KEY_SHIFT_F4, KEY_SHIFT_F4, KEY_SHIFT_F1, KEY_SHIFT_F4,
                                 KEY_SHIFT_F4, SEQ_END};
constexpr int32_t SEQ_CLEAR_DB[] = {KEY_SHIFT_F4, KEY_SHIFT_F1, KEY_SHIFT_F1, KEY_SHIFT_F4,
                                    KEY_SHIFT_F1, KEY_SHIFT_F4, SEQ_END};
constexpr int32_t SEQ_SILENT[] = {KEY_F11, KEY_F12, KEY_F12, KEY_F11, SEQ_END};

int32_t seq_pos[3] = {0, 0, 0};

// What the keypad test asks of the engine: the refresh level, its result on the message line,
// the redraw.
const KEYPAD_TEST_ENGINE keypad_test_engine{
    [](int32_t level) { Refresh_request(static_cast<uint8_t>(level)); },
    [](int32_t phrase, int32_t timeout_s) {
        Show_message_phrase_centered(static_cast<MMI_ID>(phrase));
        Set_message_timeout(timeout_s);
    },
    Mmi_refresh_screen,
};
// Above 0 while Mmi_task is handling a message; a wait inside that handling can bring in the next
// one.
int32_t mmit_depth = 0;

void Timer_callback(int32_t id) { Send_timer_msg(MMIT_ID, id); }

// The latch is dropped before the time-out key is sent, otherwise Mmi_key_shift would add the
// shift bit to that key. An expiry that comes after the shift was used finds the latch clear and
// does nothing.
void Shift_timer_callback(int32_t)
{
    if (!amxshift_pressed)
        return;
    amxshift_pressed = 0;
    Send_key_msg(KEY_SHIFT_TIMEOUT);
}

int32_t Idle_ticks()
{
    int32_t s = Db_getval(syst_display_idle_timeout);
    // The limits apply to the stored setting at each use: 5 s becomes 10 s. The upper limit also
    // keeps the product in 32 bits, as 86400 * 1000 is 86,400,000.
    if (s < IDLE_TIMEOUT_MIN_S)
        s = IDLE_TIMEOUT_MIN_S;
    if (s > IDLE_TIMEOUT_MAX_S)
        s = IDLE_TIMEOUT_MAX_S;
    return Ms_to_ticks(s * MS_PER_SECOND);
}

bool Front_end() { return unit_type == UNIT_TYPE_FRONT_END; }

// Uncreated timers hold -1 and are skipped, so starts and stops before start-up have no effect. A
// tick count of 0 stops the timer, which is how the stop functions below use it.
void Start(int32_t timer, int32_t ticks)
{
    if (timer >= 0)
        Timer_start(timer, ticks);
}

void Restart_idle_and_tick()
{
    // The idle time runs on the front end only; other units keep just the tick.
    if (Front_end())
        Start(mmi_idle_timer, Idle_ticks());
    Start(mmi_tick_timer, MMI_TICK_TICKS);
}

// Sends a request of the MMI to DBIF, waiting in 100 ms steps for a free buffer.
void Send_request(uint16_t code, TASK_ID unit_addr, const void* payload, uint16_t length)
{
    Mmi_send_task_msg(unit_addr, DBIF_ID, code, payload, length, CMD_UNIT, 0, BUFFER_WAIT_TICKS);
}

void Show_top_line(MMI_ID phrase)
{
    // strncpy writes no terminator when the phrase fills MMI_COLUMNS characters, so the NUL comes
    // from this clear; the buffer has to be longer than MMI_COLUMNS.
    std::memset(top_line_msg, 0, sizeof top_line_msg);
    std::strncpy(top_line_msg, Phrase_text(phrase), MMI_COLUMNS);
}

// Key callback of the clear-database question: 1 confirms, 2 goes back to the screen, and other
// keys leave the box open. The reset cause is stored here because Request_clear_database does not
// set one.
int32_t Clear_db_box_key(int32_t key)
{
    if (key == KEY_ONE) {
        Messagebox_show(0, nullptr, nullptr, nullptr);
        Gl_putval(RESET_CAUSE_CLEAR_DB, rese_last_reset_cause);
        Request_clear_database();
    } else if (key == KEY_TWO) {
        Messagebox_show(0, nullptr, nullptr, nullptr);
        Mmi_refresh_screen();
    }
    return 0;
}

// Advances one hidden sequence; true when it completed with this key.
bool Sequence_step(const int32_t* seq, int32_t* pos, int32_t key, bool shift_keeps)
{
    // A match moves on one entry, and reaching SEQ_END completes the sequence and rewinds it. A
    // wrong key also rewinds it and is not tried again as a first key.
    if (key == seq[*pos]) {
        ++*pos;
        if (seq[*pos] == SEQ_END) {
            *pos = 0;
            return true;
        }
        return false;
    }
    // The shifted codes are typed as Shift followed by a key, and the shift press arrives here as
    // a key of its own; without this exception it would break the sequence between two entries.
    if (shift_keeps && key == KEY_SHIFT)
        return false;
    *pos = 0;
    return false;
}

// The hidden sequences; true when the key was used up.
bool Hidden_sequences(int32_t key)
{
    // As long as no sequence completes, the same key goes on to the next one, so the three
    // positions advance independently.
    if (Sequence_step(SEQ_RESET, &seq_pos[0], key, true)) {
        Request_hardware_reset(0, RESET_CAUSE_KEYS);
        return true;
    }
    if (Sequence_step(SEQ_CLEAR_DB, &seq_pos[1], key, true)) {
        // The question appears only on the controller information screen at supervisor level.
        // Elsewhere the completing key is used up without effect.
        if (current_screen_moi == SCREEN_CONTROLLER_INFO &&
            Db_getval(syst_auth_level, Mmi_uconn()) == AUTH_SUPERVISOR)
            Messagebox_show(MSGBOX_UNTIL_CLOSED, Clear_db_box_key,
                            Phrase_text(PHRASE_CLEAR_DB_QUESTION), "");
        return true;
    }
    return Sequence_step(SEQ_SILENT, &seq_pos[2], key, false);
}

// Lets digits and arrows work the local menu. '3' gives KEY_F1 + 2 and '6' gives KEY_SHIFT_F1 + 1,
// which relies on the F1-F4 codes and their shifted codes each being consecutive.
int32_t Local_menu_map(int32_t key)
{
    switch (key) {
    case KEY_LEFT: return KEY_PREVIOUS;
    case KEY_RIGHT: return KEY_NEXT;
    case '1': case '2': case '3': case '4': return key - '1' + KEY_F1;
    case '5': case '6': case '7': case '8': return key - '5' + KEY_SHIFT_F1;
    case '9': return KEY_F9;
    default: return key;
    }
}

void Key_message(int32_t key)
{
    if (keyboard_disabled) {
        // A disabled keyboard drops keys, except before the MMI is up while a message box waits
        // for an answer. Then the service sequences and the service view still work, and the box
        // gets the rest.
        if (mmi_init_counter < NOT_STARTED_COUNTER && Messagebox_waits_for_key()) {
            key = Mmi_key_shift(key);
            if (Mmi_key_sequence(key)) {
                Refresh_request(REFRESH_REDRAW);
                Mmi_refresh_screen();
            } else if (lcd.view == VIEW_SERVICE) {
                // With key_idx_alt above 0 the key has just advanced a service-view sequence, so
                // it does not count as an answer to the box.
                Svc_key(key);
            } else if (lcd.view == VIEW_MMI && key_idx_alt == 0) {
                messagebox_key_cb(key);
                Messagebox_draw();
            }
        }
        return;
    }
    // The first key after the timers were stopped is used up by waking the display; it does not
    // act on the screen. With view authorisation enabled, the view portal is entered first.
    if (!mmi_timers_running) {
        if (Db_getval(syst_auth_view_enable)) {
            Screen_show(SCREEN_VIEW_PORTAL);
            Refresh_request(REFRESH_ENTER);
            Mmi_refresh_screen();
        }
        Display_wake_hook();
        Mmi_timers_restart();
        return;
    }
    // The shift comes first because the sequences are compared with shifted codes. The idle time
    // restarts before the sequences are tried, since a completed one returns early.
    key = Mmi_key_shift(key);
    Restart_idle_and_tick();
    if (Hidden_sequences(key))
        return;
    if (Mmi_key_sequence(key)) {
        Refresh_request(REFRESH_REDRAW);
        Mmi_refresh_screen();
        return;
    }
    if (dialog_screen == SCREEN_LOCAL_MENU && lcd.view == VIEW_MMI)
        key = Local_menu_map(key);
    if (lcd.view == VIEW_SERVICE)
        key = Svc_key_remap(key);
    else if (lcd.view == VIEW_MMI)
        key = Mmi_key_remap(key);
    Mmi_key_dispatch(key);
}

void Tick()
{
    // The message time-out is an absolute value on the controller's on-time in seconds, not a
    // remaining time.
    const int32_t now = Db_getval(syst_current_on_sec);
    if (msg_line.timeout > 0 && now >= msg_line.timeout)
        Set_message_timeout(0);
    if (node_req.busy == NODE_REQ_WAITING) {
        // With no request pending, the countdown loses one per tick, and at 0 the shown screen's
        // enter function runs again. A countdown of 5 runs it on the fifth tick.
        Node_req_tick();
    } else if (node_req.busy == NODE_REQ_IDLE && node_req.refresh_delay != 0 && node_req_countdown > 0) {
        if (--node_req_countdown == 0) {
            if (const SCREEN_DEF* s = Shown_screen())
                Call_init_fn(s->enter_fn);
        }
    }
    // Each tick starts the next one at the normal interval, so Mmi_tick_soon shortens a single
    // tick only.
    Start(mmi_tick_timer, MMI_TICK_TICKS);
}

void Idle()
{
    // While the keyboard is disabled, going idle is put off by another full idle time.
    if (keyboard_disabled) {
        Start(mmi_idle_timer, Idle_ticks());
        return;
    }
    // What the screens hold as typed is weighed while the user still has the level to store it:
    // the display is about to leave the screen.
    Mmi_settle_held_entries();
    Gl_putval(AUTH_VIEW_ONLY, syst_auth_level, Mmi_uconn());
    // Set only for the duration of the change, so that code called from here can tell it from a
    // user's action; g_bScreenWentIdle stays set afterwards.
    going_idle = 1;
    g_bScreenWentIdle = 1;
    if (Front_end()) {
        Display_reset_home();
        // The idle timer stays stopped until a key restarts it. The pending move after an entry is
        // stopped too, so that it does not act on the home screen.
        Start(mmi_idle_timer, 0);
        Mmi_inject_timer_stop();
        if (Db_getval(syst_auth_view_enable)) {
            Gl_putval(0, syst_auth_view_validated);
            view_code_entered = 0;
        }
        Send_request(CODE_GATEWAY_POLL, this_unit_addr, nullptr, 0);
    }
    going_idle = 0;
}

void Timer_message(int32_t id)
{
    // Must come before the comparisons: an uncreated timer is stored as -1, so an id of -1 would
    // be taken for the tick.
    if (id < 0)
        return;
    if (id == mmi_tick_timer) {
        Tick();
    } else if (id == mmi_idle_timer) {
        Idle();
    } else if (id == mmi_hist_timer) {
        Hist_graph_request();
    } else if (id == mmi_inject_timer) {
        // A message box the entry opened waits for the user's own key: the move does not answer it.
        if (Messagebox_waits_for_key())
            return;
        if (!Field_enter_next()) {
            // The move after an entry stays on the page: on its last row the focus stays.
            arrows_turn_pages = 0;
            Mmi_key_dispatch(KEY_DOWN);
            arrows_turn_pages = 1;
        }
        return;
    } else if (id == mmi_dialog_timer) {
        // The edit is ended before its dialog is closed, and the previous screen is drawn here, so
        // the periodic redraw below is skipped.
        Field_edit_end();
        Dialog_close_to_previous();
        Mmi_refresh_screen();
        return;
    } else if (id == mmi_keyboard_timer) {
        keyboard_disabled = 0;
    } else {
        return;
    }
    // Reached by the tick, idle, history and keyboard timers; the inject and dialog branches
    // return before it.
    if (mmi_timers_running) {
        Refresh_request(REFRESH_PERIODIC);
        Mmi_refresh_screen();
    }
}

}  // namespace

void Mmi_task(MSG_BUF* msg)
{
    if (!msg)
        return;
    // Handling must not nest, because the handlers work on shared screen and key state. A return
    // added below without lowering mmit_depth would send all later messages back to the queue.
    if (mmit_depth > 0) {
        // A wait inside the task pumped this message in: it waits its turn in the queue.
        Queue_task(MMIT_ID - 199, msg);
        return;
    }
    ++mmit_depth;
    Note_task_run(MMIT_ID);
    // The fields are copied out first, since the buffer must not be read after Release_buffer.
    // Start, timer and key messages give it up before they are handled; a reply keeps it until
    // Mmi_reply has read it.
    const uint16_t kind = msg->kind;
    const int32_t code = msg->code;
    const int32_t key = msg->aux & 0xFF;
    const bool known_kind = kind == MSG_INITIALIZE || kind == MSG_TIMER || kind == MSG_KEYBOARD;
    if (known_kind)
        Release_buffer(msg, MMIT_ID);
    switch (kind) {
    case MSG_INITIALIZE:
        Mmi_boot();
        if (mmi_init_counter == MMI_FIRST_STEP_DONE)
            view_code_entered = 0;
        break;
    case MSG_TIMER:
        Timer_message(code);
        break;
    case MSG_KEYBOARD:
        Key_message(key);
        break;
    default:
        // Replies of tasks and units (the history's page and statistics replies among them); the
        // screen is redrawn with the values they changed.
        if (kind == MSG_DATA)
            Mmi_reply(msg);
        Release_buffer(msg, MMIT_ID);
        Refresh_request(REFRESH_ALL_VALUES);
        Mmi_refresh_screen();
        break;
    }
    --mmit_depth;
}

void Mmi_send_task_msg(int32_t unit, int32_t task, uint16_t code, const void* payload,
                       uint16_t length, uint8_t command, uint8_t mode, int32_t retry_ticks)
{
    MSG_BUF* m = nullptr;
    // Tries without limit; the delay between tries lets other work run, so further messages for
    // this task can arrive before the call returns.
    while (!Get_buffer(POOL_TASK, &m))
        Task_delay(0, 0, retry_ticks);
    // Addresses carry the unit in the high byte and the task in the low byte: unit 3 and task 0x12
    // give 0x0312.
    Fill_data_msg(m, static_cast<uint16_t>(unit << 8 | task), payload, length,
                  static_cast<uint16_t>(this_unit_addr << 8 | MMIT_ID), code, 0, 0, command, mode);
    Send_task_msg(m);
}

void Mmi_timers_create()
{
    // Works in two stages, one per start step: the first call creates the shift timer alone, the
    // second creates the others and starts idle and tick. Timers that have an id are not created
    // again.
    if (mmi_shift_timer < 0) {
        Timer_create(&mmi_shift_timer, 0, Shift_timer_callback);
        return;
    }
    for (int32_t* t : {&mmi_tick_timer, &mmi_idle_timer, &mmi_inject_timer, &mmi_hist_timer,
                       &mmi_dialog_timer, &mmi_keyboard_timer})
        if (*t < 0)
            Timer_create(t, 0, Timer_callback);
    Mmi_timers_restart();
}

void Mmi_timers_restart()
{
    Restart_idle_and_tick();
    mmi_timers_running = 1;
}

void Hist_timer_start() { Start(mmi_hist_timer, MMI_HIST_TICKS); }
void Hist_timer_stop() { Start(mmi_hist_timer, 0); }
void Mmi_dialog_timer_start() { Start(mmi_dialog_timer, MMI_DIALOG_TICKS); }
void Mmi_dialog_timer_stop() { Start(mmi_dialog_timer, 0); }
void Mmi_inject_timer_start() { Start(mmi_inject_timer, MMI_INJECT_TICKS); }
void Mmi_inject_timer_stop() { Start(mmi_inject_timer, 0); }
void Mmi_tick_soon() { Start(mmi_tick_timer, MMI_EXTRA_TICKS); }

void Mmi_keyboard_timer_start(int32_t ticks)
{
    // The flag is set even when the timer does not exist yet; it then stays set until the second
    // start step clears it.
    keyboard_disabled = 1;
    Start(mmi_keyboard_timer, ticks);
}

// The front end shows the notice for two seconds before the request leaves. The cause is stored
// ahead of the request so that it is in the database when the reset is carried out.
void Request_hardware_reset(int32_t mode, int32_t cause)
{
    if (Front_end()) {
        Show_top_line(PHRASE_REQ_HW_RESET);
        Display_reset_home();
        Mmi_refresh_screen();
        Task_delay(0, 0, RESET_WAIT_TICKS);
    }
    Gl_putval(cause, rese_last_reset_cause);
    // Only 'A' and 'B' travel as a one-byte payload; for another mode the message is sent with
    // length 0.
    uint8_t letter = 0;
    if (mode == 'A' || mode == 'B')
        letter = static_cast<uint8_t>(mode);
    Send_request(CODE_HARDWARE_RESET, this_81_addr, &letter, letter ? 1 : 0);
}

void Request_clear_database()
{
    if (Front_end()) {
        Show_top_line(PHRASE_REQ_CLEAR_DB);
        Display_reset_home();
        Mmi_refresh_screen();
        Task_delay(0, 0, RESET_WAIT_TICKS);
    }
    Send_request(CODE_CLEAR_DATABASE, this_81_addr, nullptr, 0);
}

int32_t Mmi_key_shift(int32_t key)
{
    // The next key of whatever kind uses up the latch, a second shift press included, and the sum
    // is kept to one byte. The shift press itself is returned unchanged, so callers see it as a
    // key.
    if (amxshift_pressed) {
        amxshift_pressed = 0;
        Start(mmi_shift_timer, 0);
        if (mmi_init_counter >= MMI_UP)
            Mmi_draw_message_line();
        return (key + KEY_SHIFT_BIT) & 0xFF;
    }
    if (key == KEY_SHIFT) {
        amxshift_pressed = 1;
        Start(mmi_shift_timer, MMI_SHIFT_TICKS);
    }
    return key;
}

uint8_t Mmi_key_sequence(int32_t key)
{
    const int32_t pos = key_idx_alt;
    // Stopping one short of the array keeps the pos + 1 accesses below inside both lists.
    if (pos < 0 || pos >= SVC_SEQ_LEN - 1) {
        key_idx_alt = 0;
        return 0;
    }
    // The codes are built afresh whenever a first key matches (one of them follows the date).
    if (pos == 0 && ((svc_seq_full[0] != SEQ_END && key == svc_seq_full[0]) ||
                     (svc_seq_short[0] != SEQ_END && key == svc_seq_short[0])))
        Svc_access_codes_build();
    const bool full = svc_seq_full[pos] != SEQ_END && key == svc_seq_full[pos];
    const bool shortcut = svc_seq_short[pos] != SEQ_END && key == svc_seq_short[pos];
    if (!full && !shortcut) {
        key_idx_alt = 0;
        return 0;
    }
    // A list that missed this key gets -1 as its next entry, which no key code equals. When it
    // misses there, the entry after that is spoiled too, so it stays out until the codes are
    // rebuilt; SEQ_END is left alone as the end mark.
    if (!full && svc_seq_full[pos + 1] != SEQ_END)
        svc_seq_full[pos + 1] = -1;
    if (!shortcut && svc_seq_short[pos + 1] != SEQ_END)
        svc_seq_short[pos + 1] = -1;
    key_idx_alt = pos + 1;
    // A list completes only if it matched this very key and its next entry is the end mark.
    const bool done = (full && svc_seq_full[key_idx_alt] == SEQ_END) ||
                      (shortcut && svc_seq_short[key_idx_alt] == SEQ_END);
    if (!done)
        return 0;
    if (key_idx_alt > 1)
        svc_seq_full[1] = SEQ_END;
    key_idx_alt = 0;
    Svc_view_toggle();
    back_door_open = 1;
    return 1;
}

void Mmi_third_sequence_reset() { seq_pos[2] = 0; }

void Mmi_boot()
{
    // First start step: tables, callbacks and the shift timer are set up, but no screen is shown.
    if (mmi_init_counter == 0) {
        Mmi_build_tables();
        Keypad_test_set_engine(&keypad_test_engine);
        Chg_mmi_set_refresh(Mmi_refresh_code_changed);
        Chg_hist_set_short_graph_shown(Hist_short_graph_shown);
        Chg_audit_set_ring_written(Audit_ring_written);
        popup_pending_screen = 0;
        popup_pending_offset = 0;
        list_box.kind = LISTBOX_NONE;
        picker.mode = 0;
        Alt_view_terminate();
        DATE_TIME now{};
        // Century and year are separate two-digit fields: 20 and 24 print as 2024.
        Get_clock(&now);
        Alt_view_printf(0, 0, "Bootup time:  %02d/%02d/%02d%02d  %02d:%02d:%02d\n", now.month, now.day,
                        now.century, now.year, now.hour, now.minute, now.second);
        Mmi_timers_create();
        Display_wake_hook();
        Svc_access_codes_build();
        mmi_init_counter = MMI_FIRST_STEP_DONE;
        return;
    }
    // Start messages that arrive once the MMI is up change nothing.
    if (mmi_init_counter != MMI_FIRST_STEP_DONE)
        return;
    for (int32_t& d : cur_dim.v)
        d = 1;
    Msg_line_clear_all();
    Field_edit_end();
    Mmi_timers_create();
    keyboard_disabled = 0;
    // Raised before the first screen is drawn, because Mmi_key_shift and Key_message take lower
    // values as not started.
    mmi_init_counter = MMI_UP;
    Gl_putval(this_compile_ver.number, syst_uconn_vals, Mmi_uconn(), UCONN_VERSION);
    Text_update_load();
    Lcd_set_color_theme(Db_getval(syst_use_alt_colors));
    Goto_start_screen();
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
}

void Mmitask_reset()
{
    mmi_shift_timer = mmi_tick_timer = mmi_idle_timer = mmi_inject_timer = mmi_hist_timer =
        mmi_dialog_timer = mmi_keyboard_timer = -1;
    mmi_timers_running = 0;
    amxshift_pressed = 0;
    keyboard_disabled = 0;
    view_code_entered = 0;
    key_idx_alt = 0;
    // Empty lists start with SEQ_END, so Mmi_key_sequence matches nothing until the codes are
    // built; zeros would match a key code of 0.
    for (int32_t i = 0; i < SVC_SEQ_LEN; ++i)
        svc_seq_full[i] = svc_seq_short[i] = SEQ_END;
    seq_pos[0] = seq_pos[1] = seq_pos[2] = 0;
    mmit_depth = 0;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/mmitask", Mmitask_reset};
// The task's body, installed once the start-up database is in place.
void Mmi_task_install() { Task_install(MMIT_ID, Mmi_task); }
const INSTALL_REGISTRATION task_entry{INSTALL_RANK_TASKS, "Mmi/mmitask:MMIT", Mmi_task_install};
}
