/*
 * Keeps the MMI's navigation state: which screen is shown, the stack of screens behind it, and
 * which field has the focus. Opening a screen or turning to a continuation page pushes the
 * position being left, and Esc or page-up pops it and restores screen, field, page and an
 * interrupted integer entry. The navigation functions swap the shown record and then request a
 * refresh; the focus functions work on the expanded copy in screen_fields. Leaving a screen runs
 * its exit function first, while that screen is still the shown one. Focus moves also keep the
 * help or hint on the message line in step with the focused field.
 */
#include "Mmi/scrstack.h"

#include <cstring>

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "Mmi/condfn.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitask.h"
#include "Mmi/mminames.h"
#include "Mmi/msgline.h"
#include "Mmi/pagearrival.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "db/changes/chg_uconn.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "kernel/msgbuf.h"
#include "db_gen/parm_table.h"
#include "host/host_assert.h"
#include "host/host_reset.h"

// Entries 0 to scr_depth - 1 hold the screens that were left. The entry at scr_depth belongs to
// the shown screen: its return callback can be set there in advance, and the next push fills in
// the rest. When scr_depth equals SCREEN_STACK_SIZE the stack is full and that entry does not
// exist, so code that touches it tests the depth first.
SCREEN_STACK_ENTRY screen_stack[SCREEN_STACK_SIZE];
int32_t scr_depth = 0;
MMI_ID current_screen_moi = 0;
MMI_ID main_screen_moi = SCREEN_MAIN_MENU;
// Null until Goto_start_screen has run to its end; the path that shows the portal screen returns
// early and leaves the old value.
const SCREEN_DEF* start_screen = nullptr;
// Works for one call: with 0, the next Screen_goto replaces the shown screen instead of pushing
// it, and then sets this back to 1.
uint8_t put_screen_on_stack = 1;
SCREEN_RETURN_CB active_return_cb = nullptr;
uint8_t goto_location = 0;
uint8_t goto_popup_row = 0;
uint8_t arrows_turn_pages = 1;

namespace {

// Home screens chosen by syst_main_screen 1-6.
constexpr MMI_ID START_SCREENS[] = {6872, 7018, 7153, 6659, 7085, 7303};
constexpr int32_t START_SUCTION_GROUP_BASE = 5;   // settings 7 and up: suction group setting - 5
constexpr int32_t START_FIRST_SUCTION = 7;
constexpr int32_t RACKS = DIM_SIZE_RK;
constexpr int32_t GROUPS_PER_RACK = DIM_SIZE_SG;
constexpr MMI_ID RACK_OVERVIEW_1 = 6753, RACK_OVERVIEW_2 = 6754, RACK_OVERVIEW_3 = 6755;
constexpr MMI_ID SCREEN_REFR_MENU = 6640;
constexpr MMI_ID SCREEN_RACK = 6641;
// Esc at the bottom of the stack on these start screens (and the evaporator overview) shows the
// main menu.  The relay output list, the start screen of setting 3, is among them too: without it
// neither Esc nor Home (which returns to the start screen) would ever leave it.
constexpr MMI_ID POP_TO_MAIN[] = {6872, 7018, 7085, 7303, 6659, 6704, 7153};
constexpr MMI_ID SCREEN_RACK_INFO_SETUP = 6763;
constexpr MMI_ID SCREEN_RACK_CFG_LIST = 7203;
constexpr MMI_ID SCREEN_RACK_CFG_MENU = 6762;
constexpr MMI_ID SCREEN_INJECT_OFF_1 = 7113;
constexpr MMI_ID SCREEN_INJECT_OFF_2 = 7302;
constexpr MMI_ID ICON_AUTHORIZATION = 6537;
constexpr MMI_ID PHRASE_CLOSE = 671;
constexpr int32_t AUTH_VIEW_ONLY = 7;
constexpr int32_t ICON_HELP_ROW_LOW = 20;
constexpr int32_t ICON_HELP_ROW_HIGH = 21;

bool Dialog_open_now() { return dialog_screen != 0; }

// No field that can take the focus lies on a row below (Down) or above (Up) the focused field
// `f`: the focus is on the page's last (first) row.
bool On_edge_row(const SCREEN_FIELD& f, int32_t direction, int32_t first)
{
    // Field numbers below `first` belong to the screen under an open dialog and are left out.
    // Hidden or unselectable fields do not count, so a row that holds nothing else is no obstacle
    // to being on the edge.
    const int32_t count = cur_screen_def.field_count;
    for (int32_t i = first; i < count; ++i) {
        const SCREEN_FIELD& c = screen_fields[i];
        const bool beyond = direction == DIR_DOWN ? c.row > f.row : c.row < f.row;
        if (beyond && c.selectable && Condition_true(i))
            return false;
    }
    return true;
}

// Null when the location lies past the fields of the working copy, which also covers a screen
// without fields; callers must test for it.
SCREEN_FIELD* Focused()
{
    return current_location < cur_screen_def.field_count ? &screen_fields[current_location] : nullptr;
}

// Takes the function id from the shown record, so it must run before Screen_show replaces that
// record; otherwise the new screen's exit function would run.
void Run_exit_function()
{
    if (const SCREEN_DEF* s = Shown_screen())
        Call_button_fn(s->exit_fn);
}

// With the stack at its bottom no screen is waiting for a result, so a callback left in entry 0
// must not survive to be picked up by the next push.
void Clear_entry_zero()
{
    screen_stack[0].return_cb = nullptr;
    screen_stack[0].return_location = NO_RETURN_LOCATION;
    active_return_cb = nullptr;
}

namespace {
// The help the message line shows for a field, as Icon_field_help or Show_focus_hint wrote it
// (empty when it shows none), and the field it belongs to.
char shown_help[MSG_LINE_WIDTH + 1];
MMI_ID help_screen = 0;
uint8_t help_location = NO_LOCATION;

// Menu entries have help wherever they are; icons have it on rows 20 and 21 alone.
bool Has_menu_help(const SCREEN_FIELD* f)
{
    return f && (f->type == FT_ME || (f->type == FT_IC && (f->row == ICON_HELP_ROW_LOW || f->row == ICON_HELP_ROW_HIGH)));
}

// Compares the text itself: once another message has replaced the help, the two differ and the
// line no longer counts as help. An empty remembered text means that no help is shown.
bool Help_shown() { return shown_help[0] && std::strcmp(msg_line.text, shown_help) == 0; }

// Reads the text back from the message line rather than from the caller, so that Help_shown later
// compares with exactly what the line held. Call it right after writing the line.
void Remember_help()
{
    std::memcpy(shown_help, msg_line.text, sizeof shown_help);
    help_screen = current_screen_moi;
    help_location = current_location;
}
}  // namespace

// Called after a focus move and after the field's set function, with the newly focused field. A
// hint from that set function is recognised by screen, location and text together; the same text
// left by another field is cleared.
void Show_menu_help(const SCREEN_FIELD* f)
{
    if (Has_menu_help(f)) {
        Icon_field_help();
        return;
    }
    // The hint the field's own set function has just shown stays.
    if (f && help_location < cur_screen_def.field_count && f == &screen_fields[help_location] &&
        help_screen == current_screen_moi && Help_shown())
        return;
    // A field without help: the help of the field the focus came from goes (a message of another
    // kind stays).
    Focus_hint_clear();
}

}  // namespace

void Show_focus_hint(const char* text)
{
    Show_message_line(text);
    Remember_help();
}

void Focus_hint_clear()
{
    // Another kind of message on the line is left alone, but the remembered help is forgotten in
    // either case.
    if (Help_shown())
        Show_message_line("");
    shown_help[0] = '\0';
    help_location = NO_LOCATION;
}

namespace {

// One row of the menu-icon help: the icon's name and the phrase that names the menu it opens.
struct ICON_HELP {
    const char* icon;
    const char* phrase;
};
// The menus named the same everywhere; the screen-dependent icons follow in Icon_field_help.
constexpr ICON_HELP ICON_HELP_TABLE[] = {
    {"AIR_HANDLING_UNIT", "HVAC"}, {"QZC_594_CONTROLS", "QZC_594_Controls"}, {"ALARMS", "ALARMS"},
    {"AUTHORIZATION", "Authorization"}, {"BITZER", "Bitzer"}, {"CALC", "Calculations"},
    {"CARRIER", "Carrier"}, {"CIRCUIT", "Circuits"}, {"CONFIGURATION", "Configuration"},
    {"CONFIGURE", "Configure"}, {"COOL", "Cooling"}, {"DEVUZ", "Devuz"},
    {"DAYLIGHT_SAVINGS", "Daylight_Savings_2"}, {"RUZ_CONTROLS", "Ruz_Controls"},
    {"DERU_CONTROLS", "Deru_Controls"}, {"DEHUM", "Dehumidification"}, {"JTC", "JTC"},
    {"ENERGY", "Energy"}, {"EVAPORATOR", "Evaporators"}, {"HEAT", "Heating"},
    {"HEAT_RECLAIM", "Heat_Reclaim"}, {"HISTORY", "HISTORY"}, {"IO_NETWORK", "I_O_Network_2"},
    {"IP_NETWORK", "IP_Network"}, {"LEAK_DETECT", "Leak_Detection"}, {"LIGHTING", "Lighting_"},
    {"LOUVERS", "Louvers"}, {"MODEM", "Modem"}, {"OCTL", "OCTL"}, {"VU8_BOARDS", "VU8_Boards"},
    {"OPERATING_HOURS", "Operating_Hours"}, {"OVERRIDE", "Overrides"},
    {"PHONE_NUMBERS", "Phone_Numbers"}, {"PRINTER", "Printer"}, {"RCO", "RCO"},
    {"RECEIVER", "Receiver"}, {"RE8_BOARDS", "RE8_Boards"}, {"RTC", "RTC"},
    {"SCHEDULE", "Schedules"}, {"RA8_BOARDS", "RA8_Boards"}, {"SQUARE_D", "Square_D"},
    {"SUCTION", "SUCTION"}, {"RXT", "RXT"}, {"VO2_BOARDS", "VO2_Boards"}, {"WCC", "WCC"},
    {"GENERIC", "Generic"},
};
constexpr MMI_ID EXHAUST_FAN_SCREENS[] = {6863, 6864};
constexpr MMI_ID DETAIL_GRID_SCREENS[] = {6705, 6709, 6710};
constexpr uint8_t GROUP_ALARMS_MESSAGES = 6;
constexpr uint8_t GROUP_RECEIVED_POINTS = 4;
constexpr uint8_t GROUP_OTHER_POINTS = 9;
constexpr uint8_t GROUP_CONVERSIONS = 11;

template <size_t N>
bool Shown_among(const MMI_ID (&list)[N])
{
    for (MMI_ID id : list)
        if (id == current_screen_moi)
            return true;
    return false;
}

}  // namespace

const SCREEN_DEF* Shown_screen() { return current_screen; }

// A depth equal to the stack size is valid: it is a full stack.
bool Mmi_screen_sane()
{
    return scr_depth >= 0 && scr_depth <= SCREEN_STACK_SIZE && refresh_mode <= REFRESH_ENTER &&
           (edit_mode == EDIT_NONE || edit_mode == EDIT_RUNNING || edit_mode == EDIT_STORING);
}

// An unknown id changes nothing. This switches the record and the id, but does not itself expand
// the lists: cur_screen_def and screen_fields are not touched here, so callers that need the new
// screen's start field read it from Shown_screen().
void Screen_show(MMI_ID id)
{
    const SCREEN_DEF* s = Screen_record(id);
    if (!s)
        return;
    current_screen = s;
    current_screen_moi = id;
}

// Saves the shown position in the entry at scr_depth and moves the depth up; the caller then shows
// the next screen. A full stack is refused silently, before the leave hook runs and before an edit
// is ended.
void Screen_push(int32_t mode)
{
    if (scr_depth >= SCREEN_STACK_SIZE || scr_depth < 0)
        return;
    if (leave_hook)
        leave_hook();
    SCREEN_STACK_ENTRY& e = screen_stack[scr_depth];
    e.screen = current_screen_moi;
    e.location = current_location;
    e.page = static_cast<uint8_t>(page_num);
    e.edit_flag = 0;
    // Only an integer being typed is carried over to the return; other kinds of entry are dropped.
    // The value has to be copied before Field_edit_end closes the edit.
    if (edit_mode != EDIT_NONE) {
        if ((edit_value.mmi_fld_kind & FV_KIND_CLASS) == FV_INT) {
            e.edit_flag = 1;
            e.edit_value = edit_value.mmi_fld_value.i;
        }
        Field_edit_end();
    }
    SCREEN_STACK_ENTRY* above = scr_depth + 1 < SCREEN_STACK_SIZE ? &screen_stack[scr_depth + 1] : nullptr;
    // A normal push opens a different screen: a callback prepared in this entry becomes active,
    // and the new screen's entry starts without one. A page push stays within the same screen, so
    // its callback is copied up and the continuation page can still hand it on when it opens
    // another screen.
    if (mode == PUSH_NORMAL) {
        if (dlg_save_location != -1)
            e.location = static_cast<uint8_t>(dlg_save_location);
        if (e.return_cb)
            active_return_cb = e.return_cb;
        if (above) {
            above->return_cb = nullptr;
            above->return_location = NO_RETURN_LOCATION;
        }
    } else if (above) {
        above->return_cb = e.return_cb;
        above->return_location = NO_RETURN_LOCATION;
    }
    ++scr_depth;
    QZ_ASSERT(Mmi_screen_sane());
}

// Goes back n entries and restores what the push saved. On an empty stack it returns to page 1, in
// some cases of a fixed parent screen.
void Screen_pop(int32_t n)
{
    dlg_save_location = -1;
    Dialog_dismiss();
    if (scr_depth <= 0) {
        scr_depth = 0;
        Clear_entry_zero();
        if (current_screen_moi == RACK_OVERVIEW_1 || current_screen_moi == RACK_OVERVIEW_2 ||
            current_screen_moi == RACK_OVERVIEW_3) {
            // A rack overview can be the start screen, with nothing behind it. The path that the
            // menus would have left is built by hand: with depth 2 and the rack screen shown, the
            // next Esc reaches entry 1, the refrigeration menu, and the one after that entry 0,
            // the main menu.
            screen_stack[0] = SCREEN_STACK_ENTRY{SCREEN_MAIN_MENU, 0, 1, nullptr, NO_RETURN_LOCATION, 0, 0, 0};
            screen_stack[1] = SCREEN_STACK_ENTRY{SCREEN_REFR_MENU, 1, 1, nullptr, NO_RETURN_LOCATION, 0, 0, 0};
            scr_depth = 2;
            Screen_show(SCREEN_RACK);
        } else if (Shown_among(POP_TO_MAIN)) {
            Screen_show(main_screen_moi);
        }
        page_num = 1;
        page_offset = 0;
        Refresh_request(REFRESH_ENTER);
        QZ_ASSERT(Mmi_screen_sane());
        return;
    }
    Run_exit_function();
    // Leaving the rack set-up page for the list goes to the rack's menu instead once the rack has
    // at least one suction group. The depth stays as it is, so the list is still the top entry and
    // Esc on the menu returns to it.
    if (current_screen_moi == SCREEN_RACK_INFO_SETUP && scr_depth >= 1 &&
        screen_stack[scr_depth - 1].screen == SCREEN_RACK_CFG_LIST &&
        Db_getval(refr_num_of_sctn_grps_per_rack, DB_IDX_VECTOR, cur_dim) >= 1) {
        Screen_show(SCREEN_RACK_CFG_MENU);
        if (const SCREEN_DEF* s = Shown_screen())
            current_location = s->start;
        page_num = 1;
        if (scr_depth < SCREEN_STACK_SIZE)
            screen_stack[scr_depth].return_location = NO_RETURN_LOCATION;
        Refresh_request(REFRESH_ENTER);
        return;
    }
    scr_depth -= n;
    if (scr_depth < 0)
        scr_depth = 0;
    // A full stack holds no entry at its depth (the push that would have written it was refused):
    // a pop of nothing there goes back to the last entry written.
    if (scr_depth >= SCREEN_STACK_SIZE)
        scr_depth = SCREEN_STACK_SIZE - 1;
    const SCREEN_STACK_ENTRY& top = screen_stack[scr_depth];
    Screen_show(top.screen);
    current_location = top.location;
    pending_location = top.location;
    page_num = top.page ? top.page : 1;
    // Rebuilds the interrupted integer entry from nothing but its value, and ties it to the
    // restored field through edit_location. Without a saved entry, edit_location must be cleared
    // so that no field appears to be in edit.
    if (top.edit_flag) {
        std::memset(&edit_value, 0, sizeof edit_value);
        edit_value.mmi_fld_kind = FV_INT;
        edit_value.mmi_fld_flag = FV_NO_MIN;
        edit_value.mmi_fld_max = FV_NO_MAX;
        edit_value.mmi_fld_value.i = top.edit_value;
        edit_location = top.location;
    } else {
        edit_location = NO_LOCATION;
    }
    if (scr_depth == 0) {
        Clear_entry_zero();
    } else {
        // Finds the callback of the screen that opened the restored one. Entries of the restored
        // screen's own pages are passed over down to its page 1, because page pushes copy
        // callbacks among them. With page 2 in entry 3 and page 1 in entry 2, the search for a
        // callback starts at entry 1.
        active_return_cb = nullptr;
        bool passed_first_page = false;
        for (int32_t i = scr_depth; i >= 0; --i) {
            if (passed_first_page && screen_stack[i].return_cb) {
                active_return_cb = screen_stack[i].return_cb;
                break;
            }
            if (screen_stack[i].page == 1)
                passed_first_page = true;
        }
    }
    Refresh_request(REFRESH_REDRAW);
    Show_message_line("");
    QZ_ASSERT(Mmi_screen_sane());
}

// Each page turn pushed one entry, so popping page_num entries leaves the whole screen. From page
// 3, three entries go: pages 2 and 1, and the screen that opened page 1.
void Screen_exit() { Screen_pop(page_num); }

// Searches from the top, so the most recent visit wins. With depth 5 and a match in entry 2, three
// entries are popped and entry 2 is restored. Without a match nothing happens.
void Screen_pop_to(MMI_ID id)
{
    for (int32_t i = scr_depth - 1; i >= 0; --i) {
        if (screen_stack[i].screen == id) {
            Screen_pop(scr_depth - i);
            return;
        }
    }
}

// Counts the screens that were left; the shown screen does not count unless it was also pushed
// earlier.
uint8_t Screen_on_stack(MMI_ID id)
{
    for (int32_t i = 0; i < scr_depth && i < SCREEN_STACK_SIZE; ++i)
        if (screen_stack[i].screen == id)
            return 1;
    return 0;
}

// Must be called before the push that opens the next screen, since Screen_push takes the callback
// from this entry. Returns 1 when the stack is full and nothing was stored, 0 otherwise.
uint8_t Screen_set_return_callback(SCREEN_RETURN_CB cb)
{
    if (scr_depth >= SCREEN_STACK_SIZE)
        return 1;
    screen_stack[scr_depth].return_cb = cb;
    screen_stack[scr_depth].return_location = current_location;
    return 0;
}

// Empties the stack without restoring any entry. The exit function runs while the old screen is
// still shown, before Goto_start_screen replaces it.
void Screen_stack_reset()
{
    Field_edit_end();
    dlg_save_location = -1;
    Dialog_dismiss();
    if (scr_depth != 0) {
        Run_exit_function();
        scr_depth = 0;
        Clear_entry_zero();
    }
    page_num = 1;
    page_offset = 0;
    Goto_start_screen();
}

void Goto_start_screen()
{
    if (scr_depth == 0)
        Clear_entry_zero();
    if (Db_getval(syst_auth_view_enable) && !Db_getval(syst_auth_view_validated)) {
        Screen_select(SCREEN_VIEW_PORTAL);
        return;
    }
    const int32_t setting = Db_getval(syst_main_screen);
    if (setting == 0) {
        Screen_show(main_screen_moi);
    } else if (setting < START_FIRST_SUCTION) {
        Screen_select(START_SCREENS[setting - 1]);
    } else {
        // Setting 7 stands for suction group 2, setting 8 for group 3, and so on. The racks are
        // searched for the group, because the overview needs the rack as well; cur_dim then points
        // at both, with the remaining two indexes at 1.
        const int32_t group = setting - START_SUCTION_GROUP_BASE;
        bool found = false;
        for (int32_t rack = 1; rack <= RACKS && !found; ++rack) {
            for (int32_t slot = 1; slot <= GROUPS_PER_RACK && !found; ++slot) {
                if (Db_getval(refr_sctn_grp_index, rack, slot) != group)
                    continue;
                found = true;
                cur_dim[DK_RK] = rack;
                cur_dim[DK_SG] = group;
                cur_dim[DK_CP] = 1;
                cur_dim[DK_CT] = 1;
                MMI_ID overview = RACK_OVERVIEW_1;
                if (Db_getval_of<rfcd_cond_style>(rack) == RFCD_COND_STYLE_EVAPORATIVE)
                    overview = RACK_OVERVIEW_2;
                else if (Db_getval(rfcd_air_paired_fans, rack) == 0)
                    overview = RACK_OVERVIEW_3;
                Screen_select(overview);
            }
        }
        // The chosen group is on no rack. The main screen is shown and the setting goes back to 0,
        // so the next call does not search again.
        if (!found) {
            Screen_show(main_screen_moi);
            Gl_putval(0, syst_main_screen);
        }
    }
    // Screen_select may have shown the main screen instead of the one asked for, so the screen
    // really shown is recorded.
    start_screen = Shown_screen();
}

// Asking for the screen that is already shown leads to the main screen instead, so a repeated
// request switches between the two. While going idle the requested screen stays.
void Screen_select(MMI_ID id)
{
    if (id == current_screen_moi && !going_idle)
        id = main_screen_moi;
    Screen_show(id);
}

// The order matters: the dialog closes first, the exit function runs for the old screen, and the
// push saves the old page number before it is set to 1.
void Screen_goto(MMI_ID id)
{
    Dialog_dismiss();
    Run_exit_function();
    if (put_screen_on_stack)
        Screen_push(PUSH_NORMAL);
    put_screen_on_stack = 1;
    page_num = 1;
    page_offset = 0;
    Screen_show(id);
    Refresh_request(REFRESH_ENTER);
}

void Screen_page_step(int32_t direction)
{
    if (grid_process_keys && Grid_page(direction))
        return;
    if (direction == PAGE_PREVIOUS) {
        if (page_num <= 1)
            return;
        // The previous page is the top stack entry, so going back a page is a pop, which also
        // restores its page number and focus.
        Screen_pop(1);
        return;
    }
    if (cur_screen_def.next_page == 0 || scr_depth >= SCREEN_STACK_SIZE)
        return;
    Run_exit_function();
    // Read after the exit function, so that a change it makes to the next page counts; 0 then
    // cancels the turn.
    const MMI_ID next = cur_screen_def.next_page;
    if (next == 0)
        return;
    Screen_push(PUSH_PAGE);
    Screen_show(next);
    current_location = Shown_screen() ? Shown_screen()->start : 0;
    Refresh_request(REFRESH_ENTER);
    // Raised after the push, which has to save the number of the page being left.
    ++page_num;
}

// Follows the neighbour links in the given direction, passing over fields that cannot take the
// focus, until one can. A grid gets the key first and may use it up.
void Field_cursor_move(int32_t direction)
{
    if (Grid_offer_key(direction))
        return;
    SCREEN_FIELD* f = Focused();
    if (!f || direction < DIR_LEFT || direction > DIR_DOWN)
        return;
    const int32_t count = cur_screen_def.field_count;
    const int32_t first = Dialog_open_now() ? dlg_v_fld_offset : 0;
    uint8_t at = current_location;
    // The step limit ends the walk when the links run in a circle that does not include the
    // starting field. It can then stop on a field that cannot take the focus, which is why the
    // target is tested again before the focus moves.
    for (int32_t steps = 0; steps < count; ++steps) {
        const uint8_t next = screen_fields[at].nb[direction];
        if (next == NO_NEIGHBOUR || next >= count) {
            at = NO_NEIGHBOUR;
            break;
        }
        at = next;
        if (at == current_location)
            break;
        // Outside an open dialog no field takes the focus.
        if (at < first)
            continue;
        if (screen_fields[at].selectable && Condition_true(at))
            break;
    }
    // The walk wrapped round to the other end of the page, or ran out of links on the page's last
    // (first) row: with arrow navigation a set-up screen of several pages turns the page there.
    bool wrapped_up = false, wrapped_down = false;
    if (at == NO_NEIGHBOUR) {
        wrapped_up = direction == DIR_DOWN && On_edge_row(*f, DIR_DOWN, first);
        wrapped_down = direction == DIR_UP && On_edge_row(*f, DIR_UP, first);
    } else {
        const SCREEN_FIELD& t = screen_fields[at];
        // Down that lands on a higher row, or on the starting field itself, has wrapped past the
        // bottom. From row 15 to row 3 counts; from row 15 to another column of row 15 does not.
        wrapped_up = t.row < f->row || (t.row == f->row && t.col == f->col);
        wrapped_down = t.row > f->row || (t.row == f->row && t.col == f->col);
    }
    if (arrows_turn_pages && Db_getval(syst_arrow_nav) && cur_screen_def.access == SCREEN_ACCESS_CONFIG) {
        // The page it turns to takes the focus in the column the focus leaves.
        page_arrival_col = f->col;
        if (direction == DIR_DOWN && cur_screen_def.next_page && wrapped_up) {
            // The arrival mode is set just around the key dispatch, so that a page turned by the
            // page keys themselves does not inherit it.
            page_arrival = PAGE_ARRIVAL_FIRST_ROW;
            Mmi_key_dispatch(KEY_PGDN);
            page_arrival = PAGE_ARRIVAL_NONE;
            return;
        }
        if (direction == DIR_UP && page_num > 1 && wrapped_down) {
            page_arrival = PAGE_ARRIVAL_LAST_ROW;
            Mmi_key_dispatch(KEY_PGUP);
            page_arrival = PAGE_ARRIVAL_NONE;
            return;
        }
    }
    if (at == NO_NEIGHBOUR)
        return;
    const SCREEN_FIELD& t = screen_fields[at];
    if (!t.selectable || at < first || !Condition_true(at))
        return;
    // The focus moves before the set function runs, because a hint shown by that function is
    // remembered for the location focused at that moment. The menu help comes last, so that it can
    // see whether such a hint was shown.
    Focus_set_location(at);
    Refresh_request(REFRESH_ALL_VALUES);
    Call_set_fn(t.set_id);
    Sim_lcd_refresh();
    Show_menu_help(&t);
}

// Moves the focus on in reading order and returns true. False means that no such move applies;
// focus and edit are then untouched and the caller can choose another move.
bool Field_enter_next()
{
    const SCREEN_FIELD* f = Focused();
    if (!f || grid_process_keys)
        return false;
    const int32_t count = cur_screen_def.field_count;
    const int32_t first = Dialog_open_now() ? dlg_v_fld_offset : 0;
    // The next field a technician types: the first after this one in reading order (along the
    // row, then the rows below), so that times in columns are typed along their rows.
    int32_t next = -1;
    for (int32_t i = first; i < count; ++i) {
        const SCREEN_FIELD& c = screen_fields[i];
        if (i == current_location || !c.selectable || !Condition_true(i))
            continue;
        // Skips what lies before the focus in reading order, so there is no wrap to the top. From
        // row 5, column 10, a field at row 5, column 20 is chosen before one at row 6, column 2.
        if (c.row < f->row || (c.row == f->row && c.col <= f->col))
            continue;
        const SCREEN_FIELD* n = next >= 0 ? &screen_fields[next] : nullptr;
        if (!n || c.row < n->row || (c.row == n->row && c.col < n->col))
            next = i;
    }
    if (next < 0)
        return false;
    // Only in a list of one parameter laid out in columns (the start times of a defrost schedule):
    // Down lands in the middle of a row of the list (the first of that row comes next), or the
    // next of this field's list is to its right; and on a screen whose rows hold the parts of one
    // value (a holiday's day and month).  Elsewhere, a table of records a row included, the move
    // stays one field down.
    const SCREEN_FIELD& n = screen_fields[next];
    const uint8_t down = f->nb[DIR_DOWN];
    // Example: from the last column of row 3, Down leads to row 4, column 30, while row 4, column
    // 5 holds the same parameter and comes first in reading order. The focus then goes to column
    // 5.
    const bool down_mid_row = down < count && down != next && screen_fields[down].row == n.row &&
                              screen_fields[down].col > n.col && screen_fields[down].pnum == n.pnum;
    const bool list_along_row = n.row == f->row && n.pnum == f->pnum && n.pnum != 0;
    if (!down_mid_row && !list_along_row && !entry_moves_along_rows)
        return false;
    Field_edit_end();
    const SCREEN_FIELD& t = screen_fields[next];
    Focus_set_location(static_cast<uint8_t>(next));
    Refresh_request(REFRESH_ALL_VALUES);
    Call_set_fn(t.set_id);
    Sim_lcd_refresh();
    Show_menu_help(&t);
    return true;
}

void Field_goto_location()
{
    if (goto_location >= cur_screen_def.field_count)
        return;
    Focus_set_location(goto_location);
    Refresh_request(REFRESH_ALL_VALUES);
    Call_set_fn(screen_fields[goto_location].set_id);
    Sim_lcd_refresh();
    Show_menu_help(&screen_fields[goto_location]);
}

// Handles Enter on the focused field: access check, put function, grid or page bar, then the
// target screen. The steps after the access check also run when `activate` is 0; that flag holds
// back the put function alone.
void Field_activate(uint8_t activate)
{
    SCREEN_FIELD* f = Focused();
    if (!f || !Condition_true(current_location))
        return;
    global_v_fld = f;
    const bool has_put = f->put_id >= MMI_PUT_FIRST && f->put_id <= MMI_PUT_LAST;
    const bool is_icon_field = f->type < FIELD_TYPE_COUNT && is_tkn_icon[f->type];
    // A view-only user is stopped at fields with a put function, on screens that are not open to
    // everyone and at the authorization icon on any screen. Fields without a put function still
    // lead to their target.
    if (Db_getval(syst_auth_level, Mmi_uconn()) == AUTH_VIEW_ONLY && has_put &&
        ((is_icon_field && f->phrase_id == ICON_AUTHORIZATION) || cur_screen_def.access != SCREEN_ACCESS_OPEN)) {
        Access_denied_prompt(f);
        need_auth = 1;
        return;
    }
    // The close text of a dialog keeps working while Enter functions are disabled; otherwise the
    // dialog could not be closed through it.
    const bool dialog_close = Dialog_open_now() && current_location >= dlg_v_fld_offset &&
                              f->type == FT_ST && f->phrase_id == PHRASE_CLOSE;
    if (has_put && activate && (!disable_enter_functions || dialog_close))
        Call_put_fn(f->put_id);
    if (f->type != FT_ME && ((grid_process_keys && Grid_click()) || (pbar_process_keys && Pagebar_key(KEY_ENTER))))
        return;
    // Read after the put function, which may change the field: a target set to 0, as
    // Access_denied_prompt does, is then not opened.
    const MMI_ID target = f->target_id;
    if (target == 0) {
        if (Db_getval(syst_enter_nav) && f->editable && dialog_screen != SCREEN_AUTH_DIALOG &&
            current_screen_moi != SCREEN_INJECT_OFF_1 && current_screen_moi != SCREEN_INJECT_OFF_2)
            Mmi_inject_timer_start();
        return;
    }
    if (f->type == FT_ME) {
        if (target == current_screen_moi)
            return;
        Dialog_dismiss();
        Run_exit_function();
        if (!special_push_stack) {
            // A menu entry replaces the shown screen instead of stacking on it. The entries of its
            // earlier pages are dropped too: on page 3 at depth 4 the depth becomes 2, and Esc on
            // the new screen returns to where Esc would have led from page 1.
            scr_depth -= page_num - 1;
            if (scr_depth < 0)
                scr_depth = 0;
            page_num = 1;
            page_offset = 0;
        } else {
            Screen_push(PUSH_NORMAL);
            page_num = 1;
            page_offset = 0;
        }
        special_push_stack = 0;
        Screen_show(target);
        Refresh_request(REFRESH_ENTER);
        return;
    }
    // Screen_goto would show the target even if its push were refused, leaving no way back to this
    // screen, so a full stack stops here.
    if (scr_depth >= SCREEN_STACK_SIZE)
        return;
    Screen_goto(target);
}

// Clears the target in the working copy; the constant record keeps its own, so expanding the
// screen again brings the target back.
void Access_denied_prompt(SCREEN_FIELD* field)
{
    if (field)
        field->target_id = 0;
    Show_message_phrase(PHRASE_ACCESS_DENIED);
    Send_key_msg(KEY_F2);
}

// Describes the focused field, not one passed in, so the focus must already have moved. The icon
// id is turned into its name, the name into a phrase, and a few icons depend on the screen or its
// group. An icon without a match empties the line.
void Icon_field_help()
{
    const SCREEN_FIELD* f = Focused();
    const char* phrase = nullptr;   // the name of the phrase that names the menu
    if (f) {
        const char* icon = f->phrase_id < MMI_ID_COUNT ? mo_id[f->phrase_id] : nullptr;
        const SCREEN_DEF* s = Shown_screen();
        const uint8_t group = s ? s->group : 0;
        if (icon) {
            if (!std::strcmp(icon, "CONDENSER_FAN"))
                phrase = Shown_among(EXHAUST_FAN_SCREENS) ? "Exhaust_Fan" : "Condenser";
            else if (!std::strcmp(icon, "HOLIDAYS"))
                phrase = group == GROUP_ALARMS_MESSAGES ? "Holidays" : "Messages";
            else if (!std::strcmp(icon, "HOST_NETWORK"))
                phrase = group == GROUP_RECEIVED_POINTS ? "Received_Points" : "Host_Network";
            else if (!std::strcmp(icon, "OVERVIEW"))
                phrase = Shown_among(DETAIL_GRID_SCREENS) ? "Overview" : "User_Screen";
            else if (!std::strcmp(icon, "SERVICE"))
                phrase = Shown_among(DETAIL_GRID_SCREENS) ? "Configuration" : "Service";
            else if (!std::strcmp(icon, "UNITS"))
                phrase = group == GROUP_OTHER_POINTS  ? "Other_Datapoints"
                       : group == GROUP_CONVERSIONS ? "Conversion_Factors"
                                                    : "Miscellaneous";
            else
                for (const ICON_HELP& row : ICON_HELP_TABLE)
                    if (!std::strcmp(icon, row.icon))
                        phrase = row.phrase;
        }
    }
    const char* text = phrase ? Phrase_text(Phrase_id_of_name(phrase)) : "";
    const int32_t len = static_cast<int32_t>(strnlen(text, MSG_LINE_WIDTH));
    char line[MSG_LINE_WIDTH + 1];
    // Centres the text, cut to the line width; when the free space is odd, the extra blank goes to
    // the right.
    const int32_t pad = (MSG_LINE_WIDTH - len) / 2;
    std::memset(line, ' ', MSG_LINE_WIDTH);
    std::memcpy(line + pad, text, static_cast<size_t>(len));
    line[MSG_LINE_WIDTH] = '\0';
    Show_message_line(len ? line : "");
    Remember_help();
}

void Mmi_reset_to_start()
{
    Screen_stack_reset();
    Field_edit_end();
    Refresh_request(REFRESH_ENTER);
}

// Puts the variables back to their initial values without running exit functions or requesting a
// refresh; it is registered below for the program's reset.
void Scrstack_reset()
{
    std::memset(screen_stack, 0, sizeof screen_stack);
    scr_depth = 0;
    current_screen_moi = 0;
    main_screen_moi = SCREEN_MAIN_MENU;
    start_screen = nullptr;
    put_screen_on_stack = 1;
    active_return_cb = nullptr;
    goto_location = 0;
    goto_popup_row = 0;
    arrows_turn_pages = 1;
    shown_help[0] = '\0';
    help_screen = 0;
    help_location = NO_LOCATION;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/scrstack", Scrstack_reset};
}
