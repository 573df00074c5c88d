/*
 * Serves a pending refresh level in one pass over the display and prepares the working copy of the
 * shown screen when that pass rebuilds it. Mmi_refresh_screen clears the screen, has
 * Mmi_prepare_screen build and initialise the copy, settles the focus, then draws texts, header,
 * fields and message box before it resets refresh_mode. Preparation reads the access verdict from
 * the fresh copy and runs the enter functions, which may move the focus or fill the hook slots.
 * Focus helpers share current_location and global_v_fld and report moves to live tracking. A
 * separate pair of functions packs a screen and level into one database number and decodes it
 * again.
 */
#include "Mmi/refresh.h"

#include <cstring>
#include <iterator>

#include "Mmi/altview.h"
#include "Mmi/condfn.h"
#include "Mmi/drawtext.h"
#include "Mmi/fieldedit.h"
#include "Mmi/grid.h"
#include "Mmi/keyhook.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitask.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/pagearrival.h"
#include "Mmi/phrases.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/changes/chg_uconn.h"
#include "host/host_assert.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "host/host_lcd.h"
#include "host/host_reset.h"
#include "kernel/nodereq.h"

uint8_t refresh_mode = REFRESH_NONE;
uint8_t extra_refresh = REFRESH_NONE;
MMI_HOOK refresh_hook = nullptr;
MMI_HOOK leave_hook = nullptr;
uint8_t entry_moves_along_rows = 0;
MMI_KEY_HOOK screen_key_hook = nullptr;
uint8_t edit_location = NO_LOCATION;
uint8_t pending_location = 0;
uint8_t current_location = 0;
uint16_t edit_denied_phrase = 0;
uint8_t disable_enter_functions = 0;
const SCREEN_DEF* previous_screen = nullptr;
uint8_t auto_nav_up = 0;
uint8_t page_arrival = PAGE_ARRIVAL_NONE;
uint8_t page_arrival_col = 0;
char top_line_msg[MMI_COLUMNS + 1];
int32_t alt_watch_option = 0;
uint8_t going_idle = 0;
uint8_t g_bScreenWentIdle = 0;
MMI_TOOL_SERVICES mmi_tool_services{};

namespace {

// Set for the whole of a refresh pass, so that a hook, getter or enter function that asks for a
// refresh directly does not start a second pass inside the first.
uint8_t refresh_guard = 0;
// The code written last, sign included; Mmi_set_refresh_code compares with it to make a repeated
// request differ.
int32_t refresh_code_last = 0;

constexpr uint32_t VIEW_SERVICE = 1;
constexpr uint32_t VIEW_BLANK = 2;
constexpr MMI_ID PHRASE_CREATING_DESCRIPTION = 3924;
constexpr int32_t GDF_BOX_KIND = 2;
constexpr int32_t UCONN_SCREEN_KEY = 2;
constexpr int32_t CONTROLLER_UCONN = 1;
// A refresh code is level x 1000000 + group x 10000 + number: level 4 for screen 301 of group 4
// gives 4040301. A number must stay below 10000 and a group below 100, or they spill into the next
// part.
constexpr int32_t REFRESH_CODE_LEVEL = 1000000;
constexpr int32_t REFRESH_CODE_GROUP = 10000;
constexpr int32_t GROUP_MODULUS = 100;

// Screens the navigation treats specially.
constexpr MMI_ID SCREEN_EVAP_OVERVIEW = 6659;
constexpr MMI_ID SCREEN_REFR_ALARM_MENU = 6770;
constexpr MMI_ID HVAC_SCREENS[] = {6921, 6941, 6986, 6967};

// Authorization levels.
constexpr int32_t AUTH_SUPERVISOR = 0;
constexpr int32_t AUTH_COMPLETE = 1;
constexpr int32_t AUTH_REFRIG_ALL = 2;
constexpr int32_t AUTH_REFRIG_SET = 3;
constexpr int32_t AUTH_HVAC_ALL = 4;
constexpr int32_t AUTH_HVAC_SET = 5;
constexpr int32_t AUTH_ALARMS = 6;

constexpr uint8_t GROUP_REFRIGERATION = 1;
constexpr uint8_t GROUP_HVAC = 2;
constexpr uint8_t GROUP_SYSTEM = 9;
constexpr uint8_t GROUP_SINGLE_COMPRESSOR = 13;

// Screens by group x 10000 + number.
constexpr int32_t COMM_SCREENS[] = {40301, 40101, 80501, 80502, 80600, 60401, 80301, 80503, 80506};
constexpr int32_t SYSTEM_COMM_FIRST = 402, SYSTEM_COMM_LAST = 452, SYSTEM_COMM_EXTRA = 457;
constexpr int32_t ALARM_DETAIL_SCREENS[] = {41001, 41007, 40402};
constexpr int32_t ALARM_CFG_GENERIC = 41008, ALARM_CFG_59X = 41104, ALARM_CFG_EVAP = 41105;
constexpr int32_t ALARM_CFG = 41100, ALARM_CFG_RTC = 41111, ALARM_CFG_115 = 41115;

template <class T, size_t N>
bool Among(const T (&list)[N], T value)
{
    for (const T& v : list)
        if (v == value)
            return true;
    return false;
}

bool Dialog_open_now() { return dialog_screen != 0; }

int32_t Auth_level() { return Db_getval(syst_auth_level, Mmi_uconn()); }

// The multi-evaporator selector starts on the field of the current evaporator's kind (the kinds
// named here; any other kind keeps the record's start).
constexpr MMI_ID SCREEN_MULTI_EVAP_SELECTOR = 6706;
constexpr struct {
    RFCT_TYPE kind;
    uint8_t field;
} SELECTOR_FIELD_OF_KIND[] = {
    {RFCT_TYPE_SUBCOOLER, 0}, {RFCT_TYPE_N59X_CASE_CTRL, 6}, {RFCT_TYPE_NOT_AVAILABLE, 7}, {RFCT_TYPE_DERU, 8},
};

// The focus a newly prepared screen starts on.
uint8_t Entry_focus(const SCREEN_DEF* s)
{
    // Only an entry starts on the screen's own field; a redraw prepares the screen again but keeps
    // the focus where the user left it.
    if (refresh_mode != REFRESH_ENTER)
        return current_location;
    if (current_screen_moi == SCREEN_MULTI_EVAP_SELECTOR)
        if (const EVAP_ENTRY* e = Evap_entry(current_evaporator))
            for (const auto& k : SELECTOR_FIELD_OF_KIND)
                if (k.kind == e->type)
                    return k.field;
    return s->start;
}

// The field an arrow's page turn lands on (page_arrival): the first or last row that has a field
// taking the focus, and on it the field in the column the focus left (`col`: the field that starts
// there, else the one whose columns hold it), else the leftmost editable field, else the leftmost
// that takes the focus.  NO_NEIGHBOUR when the page has none.
uint8_t Page_arrival_field(uint8_t arrival, uint8_t col)
{
    // How well a field on the row fits: in the column the focus left, over it, editable, or none of
    // these; the leftmost of the best fit wins.
    enum FIT : uint8_t { FIT_OTHER, FIT_EDITABLE, FIT_OVER_COLUMN, FIT_IN_COLUMN };
    const auto fit = [col](const SCREEN_FIELD& f) {
        if (f.col == col)
            return FIT_IN_COLUMN;
        // A field at column 8 with width 4 covers columns 8 to 11, so it fits a focus that left
        // column 10 but not one that left column 12.
        if (f.col < col && col < f.col + f.width)
            return FIT_OVER_COLUMN;
        return f.editable == 1 ? FIT_EDITABLE : FIT_OTHER;
    };
    uint8_t best = NO_NEIGHBOUR;
    FIT best_fit = FIT_OTHER;
    const int32_t count = cur_screen_def.field_count;
    for (int32_t i = 0; i < count; ++i) {
        const SCREEN_FIELD& f = screen_fields[i];
        // Hidden fields and fields that refuse the focus drop out before rows are compared, so a
        // row holding nothing else cannot count as the first or last row.
        if (!f.selectable || !Condition_true(i))
            continue;
        const FIT this_fit = fit(f);
        if (best != NO_NEIGHBOUR) {
            const SCREEN_FIELD& b = screen_fields[best];
            // The row decides before the fit: for the last row, a field on row 9 replaces one on
            // row 5 even if the earlier one starts in the right column. Fit and column matter only
            // between fields of the same row.
            const bool better_row = arrival == PAGE_ARRIVAL_FIRST_ROW ? f.row < b.row : f.row > b.row;
            const bool better_on_row =
                f.row == b.row && (this_fit > best_fit || (this_fit == best_fit && f.col < b.col));
            if (!better_row && !better_on_row)
                continue;
        }
        best = static_cast<uint8_t>(i);
        best_fit = this_fit;
    }
    return best;
}

// An arrow turned the page: the focus goes where the arrival says (a dialog over the page keeps
// its own focus).  Called once the page's fields are drawn: their getters decide which of them take
// the focus (a limit beside a status alarm does not), so the field is chosen among those, and the
// page is drawn again with the focus on it.
void Focus_page_arrival(uint8_t arrival, uint8_t col)
{
    if (arrival == PAGE_ARRIVAL_NONE || Dialog_open_now())
        return;
    const uint8_t at = Page_arrival_field(arrival, col);
    // When the focus is already there, the set function and the second drawing of the fields are
    // spared.
    if (at == NO_NEIGHBOUR || at == current_location)
        return;
    Focus_set_location(at);
    Call_set_fn(screen_fields[at].set_id);
    Mmi_draw_fields();
}

}  // namespace

int32_t Mmi_uconn() { return this_uconn >= CONTROLLER_UCONN ? this_uconn : CONTROLLER_UCONN; }

void Refresh_request(uint8_t level)
{
    if (level > refresh_mode)
        refresh_mode = level;
}

bool Refresh_running() { return refresh_guard != 0; }

void Focus_set_location(uint8_t location)
{
    current_location = location;
    // An index beyond the field array still becomes current_location, but global_v_fld keeps its
    // former field instead of pointing outside the array.
    if (location < SCREEN_FIELDS_MAX)
        global_v_fld = &screen_fields[location];
    Sim_lcd_refresh();
}

// Looks for a field whose condition holds, starting at the given one and following its neighbours:
// right from a field of type FT_ME, down from the other types. Conditions are evaluated here, so
// the working copy and the enter functions must be done first.
void Focus_first_visible(uint8_t location)
{
    const int32_t count = cur_screen_def.field_count;
    uint8_t at = location;
    // The step limit ends the walk when hidden fields point at one another in a ring.
    for (int32_t steps = 0; steps <= count; ++steps) {
        // A chain that ends, or a start beyond the last field, falls back to field 0 without
        // testing its condition. On a page without fields this also yields 0, which is why the
        // refresh compares current_location with field_count before it uses the field.
        if (at == NO_NEIGHBOUR || at >= count) {
            at = 0;
            break;
        }
        if (Condition_true(at))
            break;
        const SCREEN_FIELD& f = screen_fields[at];
        at = f.type == FT_ME ? f.nb[DIR_RIGHT] : f.nb[DIR_DOWN];
    }
    Focus_set_location(at);
}

// Returns 0 when the user may change the shown screen, else the phrase that says why not. It reads
// the level from cur_screen_def, so the working copy must be built first; with a dialog merged in,
// that level is the dialog's.
uint16_t Screen_access_check()
{
    const SCREEN_DEF* shown = Shown_screen();
    if (cur_screen_def.access == SCREEN_ACCESS_OPEN || !shown)
        return 0;
    const int32_t user = Auth_level();
    // With a dialog open, its group and number decide, not those of the screen beneath; a dialog
    // without a record falls back to the screen.
    const SCREEN_DEF* s = Dialog_open_now() ? Screen_record(dialog_screen) : shown;
    if (!s)
        s = shown;
    const int32_t key = Screen_key(*s);
    const uint8_t level = cur_screen_def.access;
    // For these screens the kind of user decides and the access level is not looked at: on 40301
    // levels 0, 1, 2 and 4 pass, while 3, 5 and 6 are refused even for a settings screen.
    const bool comm = Among(COMM_SCREENS, key) ||
                      (s->group == GROUP_SYSTEM &&
                       ((s->number >= SYSTEM_COMM_FIRST && s->number <= SYSTEM_COMM_LAST) ||
                        s->number == SYSTEM_COMM_EXTRA));
    if (comm)
        return user == AUTH_SUPERVISOR || user == AUTH_COMPLETE || user == AUTH_REFRIG_ALL ||
                       user == AUTH_HVAC_ALL
                   ? 0
                   : PHRASE_ACCESS_DENIED;
    if (user == AUTH_SUPERVISOR || user == AUTH_COMPLETE)
        return 0;
    // Stays false for an access level that is neither settings nor configuration, so such a screen
    // is closed to the users left at this point.
    bool ok = false;
    // A user of level 2 passes for settings and configuration here, one of level 3 for settings
    // only; the HVAC branch below does the same with levels 4 and 5.
    if (s->group == GROUP_REFRIGERATION || s->group == GROUP_SINGLE_COMPRESSOR) {
        ok = (level == SCREEN_ACCESS_SETTINGS && (user == AUTH_REFRIG_ALL || user == AUTH_REFRIG_SET)) ||
             (level == SCREEN_ACCESS_CONFIG && user == AUTH_REFRIG_ALL);
    } else if (s->group == GROUP_HVAC) {
        ok = (level == SCREEN_ACCESS_SETTINGS && (user == AUTH_HVAC_ALL || user == AUTH_HVAC_SET)) ||
             (level == SCREEN_ACCESS_CONFIG && user == AUTH_HVAC_ALL);
    } else if (level == SCREEN_ACCESS_SETTINGS) {
        // In the remaining groups settings are open to both trades, and the alarm user gets in
        // only on the listed alarm detail screens.
        ok = user == AUTH_REFRIG_ALL || user == AUTH_REFRIG_SET || user == AUTH_HVAC_ALL ||
             user == AUTH_HVAC_SET || (user == AUTH_ALARMS && Among(ALARM_DETAIL_SCREENS, key));
    } else if (level == SCREEN_ACCESS_CONFIG) {
        if (user == AUTH_HVAC_ALL) {
            // Screen 41100 is reached from both trades, so the screen stack decides whose it is:
            // the HVAC user is refused when the refrigeration alarm menu lies on the stack, and
            // the refrigeration user below when an HVAC screen does.
            ok = key != ALARM_CFG_GENERIC && key != ALARM_CFG_59X && key != ALARM_CFG_EVAP &&
                 !(key == ALARM_CFG && Screen_on_stack(SCREEN_REFR_ALARM_MENU));
        } else if (user == AUTH_REFRIG_ALL) {
            bool hvac_below = false;
            for (MMI_ID id : HVAC_SCREENS)
                hvac_below = hvac_below || Screen_on_stack(id);
            ok = key != ALARM_CFG_RTC && key != ALARM_CFG_115 && !(key == ALARM_CFG && hvac_below);
        }
    }
    return ok ? 0 : PHRASE_ACCESS_DENIED;
}

// Rebuilds the working copy and brings it to the state in which it can be drawn. The order
// matters: the copy first, then the access verdict that reads it, then the cleared slots and the
// focus, then the enter functions that may change both, and last the locking of fields, which thus
// overrides what the screen's enter function set.
void Mmi_prepare_screen()
{
    const SCREEN_DEF* s = Shown_screen();
    if (!s)
        return;
    // The screen has no grid until its init function sets one up.
    grid_loc = -1;
    // A redraw of the same screen, or a dialog opening or closing over it, also comes through here
    // and must keep this state; it is reset only when another screen is shown.
    if (s != previous_screen) {
        dlg_save_location = -1;
        mmi_comm_fld_char = 0;
        mmi_comm_run_enter = 1;
        node_req.busy = NODE_REQ_IDLE;
        draw_messagebox = 0;
        erase_messagebox = 0;
        Mmi_third_sequence_reset();
        Gl_putval(Screen_key(*s), syst_uconn_vals, Mmi_uconn(), UCONN_SCREEN_KEY);
    }
    const SCREEN_DEF* dialog = Dialog_open_now() ? Screen_record(dialog_screen) : nullptr;
    const int32_t built = Screen_build_working_copy(s, dialog);
    if (dialog && built != 1) {
        // A dialog that does not fit the working copy is dismissed; the screen is built alone.
        dialog_screen = 0;
        prev_dialog_screen = 0;
        dialog_offset = prev_dialog_offset = 0;
        dialog = nullptr;
        // The second build is needed because a dialog whose data ended early has already changed
        // the counts, access and start in cur_screen_def.
        Screen_build_working_copy(s, nullptr);
    }
    disable_enter_functions = 0;
    // Taken before the enter function runs but tested after it, so a value the enter function
    // stores in edit_denied_phrase decides whether the fields are locked.
    edit_denied_phrase = Screen_access_check();
    std::memcpy(lcd.active->icon_y, mmi_icon_y, sizeof lcd.active->icon_y);
    flds_per_page = 0;
    node_req.refresh_delay = 0;
    refresh_hook = nullptr;
    leave_hook = nullptr;
    entry_moves_along_rows = 0;
    screen_key_hook = nullptr;
    uint8_t focus = Entry_focus(s);
    // After a dialog has gone, the focus returns to the field saved in dlg_save_location; setting
    // it to -1 makes that happen once.
    if (!dialog && dlg_save_location >= 0) {
        focus = static_cast<uint8_t>(dlg_save_location);
        dlg_save_location = -1;
    }
    Focus_set_location(focus);
    Call_init_fn(s->enter_fn);
    if (edit_denied_phrase != 0) {
        // With a dialog open, only the screen's own fields are locked here. For a screen of 12
        // fields under a dialog of 4, this covers 0 to 11, and the dialog's fields 12 to 15 are
        // judged separately below.
        for (int32_t i = 0; i < (dialog ? dlg_v_fld_offset : cur_screen_def.field_count); ++i)
            screen_fields[i].editable = 0;
        disable_enter_functions = 1;
    }
    if (dialog) {
        Dialog_fit_size();
        // The start index already includes the dialog's offset, added when the copy was built.
        Focus_set_location(cur_screen_def.start);
        Call_init_fn(dialog->enter_fn);
        // The dialog decides for itself: unless it is open to everyone, users above level 5 find
        // its fields locked. Otherwise the enter functions are enabled again, even if the screen
        // beneath refused the user.
        if (dialog->access != SCREEN_ACCESS_OPEN && Auth_level() > AUTH_HVAC_SET) {
            disable_enter_functions = 1;
            for (int32_t i = dlg_v_fld_offset; i < cur_screen_def.field_count; ++i)
                screen_fields[i].editable = 0;
        } else {
            disable_enter_functions = 0;
        }
    }
    // The request is used up by the next entry of a different screen, also on the overview screen,
    // where the move itself is left out.
    if (s != previous_screen && auto_nav_up) {
        auto_nav_up = 0;
        if (current_screen_moi != SCREEN_EVAP_OVERVIEW)
            Field_cursor_move(DIR_UP);
    }
    // Read only now, after the enter functions and the upward move may have shifted the focus;
    // Focus_first_visible starts from this field.
    pending_location = current_location;
    // Must stay the last use of the old value: the tests above for a change of screen depend on
    // it.
    previous_screen = s;
    Grid_scrollbar_update();
}

// Must run before Mmi_prepare_screen, which sets previous_screen: the comparison below needs the
// screen that was shown before in order to tell a new screen from a dialog over the same one.
void Mmi_clear_screen()
{
    if (lcd.view == VIEW_BLANK)
        return;
    // In the service view, or until start-up has reached MMI_UP, there is no header or message
    // line to restore, so the whole area is cleared plain.
    if (lcd.view == VIEW_SERVICE || mmi_init_counter < MMI_UP) {
        Lcd_clear_cells(0, 0, MMI_COLUMNS, MMI_ROWS, ATTR_NORMAL);
        return;
    }
    Lcd_clear_cells(0, MMI_HEADER_ROW, MMI_COLUMNS, 1, ATTR_INVERSE);
    Lcd_clear_cells(0, MMI_HEADER_ROW + 1, MMI_COLUMNS, MSG_LINE_ROW - 1, ATTR_NORMAL);
    // A new screen starts with an empty message line.  A dialog opening or closing over the same
    // screen keeps it: the message that led to the dialog (a refused action, a log-in) stays
    // readable.
    if (refresh_mode == REFRESH_ENTER && Shown_screen() != previous_screen) {
        msg_line.text[0] = '\0';
        msg_line.timeout = MSG_TIMEOUT_NONE;
    }
    Mmi_draw_message_line();
}

void Mmi_refresh_screen()
{
    // Returns without touching refresh_mode, so the request stands and is served by a later call.
    if (lcd.view == VIEW_BLANK || !Shown_screen() || refresh_guard)
        return;
    refresh_guard = 1;
    if (lcd.view == VIEW_SERVICE) {
        Svc_redraw();
        refresh_mode = REFRESH_NONE;
        refresh_guard = 0;
        return;
    }
    // Nothing keeps what lay under the message box, so removing it takes a redraw of the whole
    // screen.
    if (erase_messagebox) {
        draw_messagebox = 0;
        erase_messagebox = 0;
        Refresh_request(REFRESH_REDRAW);
    }
    // Runs before the level is tested below, so a hook that raises the request gets the higher
    // level served in this same pass.
    if (refresh_mode < REFRESH_REDRAW && refresh_hook)
        refresh_hook();
    // A pending dialog waits until no other dialog, edit or list box is in the way. Its id is
    // cleared before the call, so a new one set during it is not lost.
    if (popup_pending_screen && !Dialog_open_now() && edit_mode == EDIT_NONE && !Listbox_shown()) {
        const MMI_ID d = popup_pending_screen;
        popup_pending_screen = 0;
        Dialog_popup(d, popup_pending_offset);
    }
    bool cleared = false;
    uint8_t arrival = PAGE_ARRIVAL_NONE;   // an arrow's page turn entered this page
    uint8_t arrival_col = 0;               // and the column the focus left
    // A shown list box forces the clearing and the texts at any level, even for a periodic
    // refresh.
    if (refresh_mode >= REFRESH_REDRAW || Listbox_shown()) {
        Mmi_clear_screen();
        cleared = true;
        // During an edit a plain redraw keeps the working copy as it is; it is rebuilt only for an
        // entry, or when the list box shows the character aid.
        if (refresh_mode == REFRESH_ENTER || (refresh_mode == REFRESH_REDRAW && edit_mode == EDIT_NONE) ||
            list_box.kind == LISTBOX_CHAR_AID) {
            Mmi_prepare_screen();
            Focus_first_visible(pending_location);
            // Taken into locals and cleared, so that a later entry that no arrow caused does not
            // move the focus. The move itself waits until the fields are drawn.
            arrival = page_arrival;
            arrival_col = page_arrival_col;
            page_arrival = PAGE_ARRIVAL_NONE;
            if (current_location < cur_screen_def.field_count) {
                global_v_fld = &screen_fields[current_location];
                Call_set_fn(screen_fields[current_location].set_id);
                // A list editor that was open when the screen was left opens again.
                const uint8_t type = screen_fields[current_location].type;
                if (edit_location == current_location && edit_mode == EDIT_NONE &&
                    (type == FT_LI || type == FT_DY || type == FT_BD))
                    Field_edit_key(KEY_TOGGLE);
            }
        }
        Mmi_draw_texts(DRAW_SCREEN_TEXTS);
    }
    edit_location = NO_LOCATION;
    Mmi_draw_header();
    if (Db_getval(gdf_creation))
        Messagebox_show(GDF_BOX_KIND, nullptr, Phrase_text(PHRASE_CREATING_DESCRIPTION), "");
    const SCREEN_DEF* s = Shown_screen();
    // A periodic refresh draws fields only on screens marked for update; elsewhere level 1 renews
    // just the header and the message line.
    if (refresh_mode >= REFRESH_VALUES || (refresh_mode == REFRESH_PERIODIC && s && s->update) ||
        Listbox_shown()) {
        if (edit_mode == EDIT_NONE)
            list_box.kind = LISTBOX_NONE;
        Mmi_draw_fields();
        Focus_page_arrival(arrival, arrival_col);
        Sim_lcd_refresh();
    }
    // Clearing has already drawn the message line. It is also left alone when a list box reaches
    // down to it, as drawing it would overwrite the box.
    if (!cleared && (!Listbox_shown() || list_box.row + list_box.rows < MSG_LINE_ROW))
        Mmi_draw_message_line();
    // Drawn after the fields and the message line so that it lies on top of them.
    if (draw_messagebox)
        Messagebox_draw();
    Lcd_flush();
    // A request raised while drawing ends here. What must outlast the pass is therefore set below
    // this line, or put in extra_refresh beforehand.
    refresh_mode = REFRESH_NONE;
    QZ_ASSERT(Mmi_screen_sane());
    if (Db_getval(syst_exit_screen)) {
        Screen_exit();
        Refresh_request(REFRESH_ENTER);
        Db_putval(0, syst_exit_screen);
    }
    if (extra_refresh) {
        refresh_mode = extra_refresh;
        extra_refresh = REFRESH_NONE;
        Mmi_tick_soon();
    }
    // The text is copied out and the slot emptied before it is shown, so a message deferred during
    // the call is kept for the next pass.
    if (msg_line.deferred[0]) {
        char text[MSG_LINE_WIDTH + 1];
        std::memcpy(text, msg_line.deferred, sizeof text);
        msg_line.deferred[0] = '\0';
        Show_message_line(text);
    }
    refresh_guard = 0;
}

void Mmi_set_refresh_code(MMI_ID screen, int32_t level)
{
    const SCREEN_DEF* s = Screen_record(screen);
    if (!s)
        return;
    int32_t code = level * REFRESH_CODE_LEVEL + Screen_key(*s);
    // Writing the same number twice would not count as a change, so a repeat flips the sign: three
    // equal requests give 4040301, -4040301, 4040301.
    if (code == refresh_code_last)
        code = -code;
    refresh_code_last = code;
    Gl_putval(code, dbsy_global_mmi_refresh);
}

void Mmi_refresh_code_changed(int32_t code)
{
    const int32_t v = code < 0 ? -code : code;
    const SCREEN_DEF* s = Shown_screen();
    if (!s)
        return;
    // For 4040301 the number is 301, the group 404 % 100 = 4 and the level 4. A code for a screen
    // that is not shown is dropped, not kept for later.
    if (v % REFRESH_CODE_GROUP == s->number && v / REFRESH_CODE_GROUP % GROUP_MODULUS == s->group)
        Refresh_request(static_cast<uint8_t>(v / REFRESH_CODE_LEVEL));
}

void Mmi_set_tool_services(const MMI_TOOL_SERVICES& services) { mmi_tool_services = services; }

void Sim_lcd_refresh()
{
    const MMI_TOOL_SERVICES& tool = mmi_tool_services;
    // Called on focus moves as well as refreshes, so it leaves at once when no tool is installed.
    // With a dialog open the working copy also holds the dialog's fields, which do not belong to
    // the screen id that would be sent.
    if (!tool.live_tracking || !tool.live_tracking() || Dialog_open_now() || !Shown_screen())
        return;
    void* window = tool.find_window ? tool.find_window() : nullptr;
    // Switching tracking off here makes later calls end at the first test instead of searching for
    // the window each time.
    if (!window) {
        if (tool.live_tracking_off)
            tool.live_tracking_off();
        return;
    }
    if (tool.send_screen)
        tool.send_screen(window, current_screen_moi, &cur_screen_def, screen_fields, screen_texts,
                         TOOL_ITEM_FIELD, current_location);
}


// Also forgets the installed tool services, so the host must install them again after a reset
// before live tracking can send anything.
void Refresh_reset()
{
    refresh_mode = REFRESH_NONE;
    extra_refresh = REFRESH_NONE;
    refresh_hook = nullptr;
    leave_hook = nullptr;
    entry_moves_along_rows = 0;
    screen_key_hook = nullptr;
    edit_location = NO_LOCATION;
    pending_location = 0;
    current_location = 0;
    edit_denied_phrase = 0;
    disable_enter_functions = 0;
    previous_screen = nullptr;
    auto_nav_up = 0;
    page_arrival = PAGE_ARRIVAL_NONE;
    page_arrival_col = 0;
    std::memset(top_line_msg, 0, sizeof top_line_msg);
    alt_watch_option = 0;
    going_idle = 0;
    g_bScreenWentIdle = 0;
    refresh_guard = 0;
    refresh_code_last = 0;
    mmi_tool_services = MMI_TOOL_SERVICES{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/refresh", Refresh_reset};
}
