/*
 * Builds the main window's menu bar from a table of rows, carries out the picked commands and
 * keeps the items' texts and check marks in step with the language and the program's state. The
 * windowing layer and the firmware are reached through structs of function pointers that are null
 * until installed, so calls through them are tested first. Add_menu_item appends an item and
 * records its phrase in menu_text_table, which Retext_menus_for_language walks later to write the
 * texts again. Main_menu_command then routes a picked id to a dialog hook, a Session command or
 * another module. The menu services must be set before Build_main_menus runs, or the bar stays
 * empty.
 */
#include "win/mainmenu.h"
#include "win/sess_window.h"

#include "host/host_window.h"

#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/changes/chg_uconn.h"
#include "db_gen/parm_table.h"
#include "host/host_console.h"
#include "host/host_ini.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/msgbuf.h"
#include "kernel/units.h"
#include "link/unitcmd.h"
#include "win/boardwin.h"
#include "win/console.h"
#include "win/keymap.h"
#include "win/lcdgeom.h"
#include "win/loaddb.h"
#include "win/session.h"
#include "win/settings.h"
#include "win/startup.h"
#include "win/toollink.h"
#include "host/host_pump.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The order of the rows is the structure of the menu: a popup row opens a menu, and the rows below
// it go there until the next popup row. A popup's modes must therefore cover those of its rows. If
// ID_Simulator were hidden while ID_RO_Board was shown, the board command would land in the View
// popup.
const MAIN_MENU_ROW main_menu_rows[MAIN_MENU_ROW_COUNT] = {
    {MR_POPUP, ID_File, MM_BOTH},
    {MR_COMMAND, ID_Load_Files, MM_46},
    {MR_COMMAND, ID_Load_Database, MM_46},
    {MR_COMMAND, ID_Save_Database, MM_BOTH},
    {MR_COMMAND, ID_Save_RAM_Image, MM_81},
    {MR_SEPARATOR, 0, MM_BOTH},
    {MR_COMMAND, ID_Print_Screen, MM_BOTH},
    {MR_COMMAND, ID_Print_Points, MM_BOTH},
    {MR_COMMAND, ID_Print_Setup, MM_BOTH},
    {MR_COMMAND, ID_Page_Setup, MM_BOTH},
    {MR_SEPARATOR, 0, MM_BOTH},
    {MR_COMMAND, ID_Exit, MM_BOTH},
    {MR_POPUP, ID_Edit, MM_BOTH},
    {MR_COMMAND, ID_Font, MM_BOTH},
    {MR_COMMAND, ID_Options, MM_BOTH},
    {MR_POPUP, ID_View, MM_BOTH},
    {MR_COMMAND, ID_Small_Window, MM_BOTH},
    {MR_COMMAND, ID_Large_Window, MM_BOTH},
    {MR_SEPARATOR, 0, MM_BOTH},
    {MR_COMMAND, ID_Defrost_Map, MM_BOTH},
    {MR_POPUP, ID_Simulator, MM_81},
    {MR_COMMAND, ID_Refrig_Task, MM_81},
    {MR_COMMAND, ID_HVAC_Task, MM_81},
    {MR_COMMAND, ID_Lighting_Task, MM_81},
    {MR_COMMAND, ID_Misc_Task, MM_81},
    {MR_SEPARATOR, 0, MM_81},
    {MR_COMMAND, ID_RO_Board, MM_81},
    {MR_COMMAND, ID_SI_Board, MM_81},
    {MR_COMMAND, ID_OI_Board, MM_81},
    {MR_COMMAND, ID_59x_Controls, MM_81},
    {MR_POPUP, ID_Auth, MM_81_AUTH},
    {MR_COMMAND, ID_Make_it_so, MM_81_AUTH},
};

// A slot is free when its window is 0. Freed slots leave gaps between used ones, so a loop over
// the table has to allow for zeroed entries.
MENU_TEXT_ENTRY menu_text_table[MENU_TEXT_ENTRIES];
// One past the highest slot used since the last reset, not the number of entries in use: dropping
// entries does not lower it.
int32_t menu_text_count = 0;
MENU_HANDLE main_menu_bar = 0;
uint8_t sim_task_refr = 0, sim_task_hvac = 0, sim_task_light = 0, sim_task_misc = 0;

namespace {
// Value-initialized, so every service is null at first. Menu_reset brings both structs back to
// this state.
MENU_SERVICES menus{};
SYSTEM_MENU_SERVICES system_menus{};
// The windowing layer's destroyers, each for a range of window handles (the main window, the
// Session window, the board windows and the defrost map are the program's windows).
struct WINDOW_DESTROYER {
    // Both ends belong to the range, and a slot whose destroy is null is free.
    HOST_WINDOW first, last;
    bool (*destroy)(HOST_WINDOW window);
};
constexpr int WINDOW_DESTROYER_SLOTS = 8;
std::array<WINDOW_DESTROYER, WINDOW_DESTROYER_SLOTS> window_destroyers{};
// The View popup, where the Session Window command goes, and whether the command is there.
MENU_HANDLE view_popup = 0;
// Keeps a second call of Main_add_session_command from adding the command twice. It becomes true
// only when the append succeeded.
bool session_command_added = false;
MAIN_COMMAND_HOOKS hooks{};
MAIN_STATE_HOOKS state_hooks{};
MAIN_WINDOW_COMMANDS window_commands{};

// Room for one phrase and its parts.
constexpr int SIM_TEXT_MAX = 2000;
// One shared buffer for each kind of text: the pointer that Sim_menu_text or Sim_help_text returns
// is good only until the next call of the same function. With two buffers, a menu text and a help
// text can be held at the same time.
char menu_text_buf[SIM_TEXT_MAX + 1];
char help_text_buf[SIM_TEXT_MAX + 1];

// The settings keys that shape the menus and the Save command.
constexpr const char* INI_KEY_SIM_MENU = "SimMenu";
constexpr const char* INI_KEY_SAVE_RAM = "SaveRam";
constexpr const char* INI_KEY_SAVE_WARN = "SaveWarn";
constexpr const char* INI_KEY_SESSION_MENU = "SessionMenu";
constexpr const char* INI_KEY_SESSION_WIN = "SessionWin";
constexpr const char* INITIALIZATION_WARNING =
    "@Initialization Warning\nControllers are being initialized.\nDo you want to cancel initialization?";
// The warning's two lines, then where Yes puts the database and how the next start gets it back:
// a start reads the RAM image of "SAVERAM" by itself, a database file only when named; Cancel
// leaves the way to the RAM image open.
constexpr const char* DATABASE_WARNING =
    "@Database Warning\nThe database has changed.\nDo you want to save it to disk?\n\n"
    "Yes saves it as a database file, name.S81 in the database folder; the next start gets it "
    "back only when started as qz817 \"LOAD name\". Cancel goes back to the program: File, Save "
    "RAM Image (the Session command SAVERAM) saves the RAM image WIN81.RAM, which every start "
    "reads.";

// The key the MMI gets to ask for a supervisor login.
constexpr uint8_t KEY_SUPERVISOR_LOGIN = 2;
// The authorization level of a supervisor, and the account level that "Make it so!" writes.
constexpr int32_t AUTH_LEVEL_SUPERVISOR = 0;
constexpr int32_t AUTH_LEVEL_ENGAGED = 257;

// Forgets the installed hooks and services along with the menu state, so after a reset they must
// all be set again before a menu is built.
void Menu_reset()
{
    std::memset(menu_text_table, 0, sizeof menu_text_table);
    menu_text_count = 0;
    main_menu_bar = 0;
    view_popup = 0;
    session_command_added = false;
    menus = MENU_SERVICES{};
    system_menus = SYSTEM_MENU_SERVICES{};
    window_destroyers.fill(WINDOW_DESTROYER{});
    hooks = MAIN_COMMAND_HOOKS{};
    state_hooks = MAIN_STATE_HOOKS{};
    window_commands = MAIN_WINDOW_COMMANDS{};
    sim_task_refr = sim_task_hvac = sim_task_light = sim_task_misc = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/mainmenu", Menu_reset};

// The size of `out` is not passed, so it must hold SIM_TEXT_MAX + 1 bytes. A longer text is cut to
// 2000 bytes, which leaves the last byte for the terminator.
void Copy_text(char* out, const char* text, size_t len)
{
    if (len > SIM_TEXT_MAX)
        len = SIM_TEXT_MAX;
    std::memcpy(out, text, len);
    out[len] = '\0';
}

// Takes the first free slot, so gaps left by destroyed windows fill up before the table grows.
// With a count of 10 and slot 3 free, the entry goes to slot 3 and the count stays 10; with no gap
// it goes to slot 10 and the count becomes 11. When the table is full the entry is not recorded:
// the item stays in its menu but does not follow a language change.
void Register_text(HOST_WINDOW window, MENU_HANDLE menu, uint32_t item, uint32_t flags,
                   uint32_t new_item, uint32_t phrase)
{
    for (int i = 0; i < MENU_TEXT_ENTRIES; ++i) {
        MENU_TEXT_ENTRY& e = menu_text_table[i];
        if (e.window != 0)
            continue;
        e = MENU_TEXT_ENTRY{window, menu, item, flags, new_item, phrase};
        if (i + 1 > menu_text_count)
            menu_text_count = i + 1;
        return;
    }
}

void Message_line(const char* text)
{
    if (hooks.message_line)
        hooks.message_line(text);
}

// The menu text without its mnemonic mark, for the console.
void Plain_menu_text(uint32_t id, char* out, size_t size)
{
    // `size` counts the terminator and must be at least 1: a buffer of 64 takes at most 63
    // characters. Each '&' is dropped, also one of a doubled pair.
    size_t n = 0;
    for (const char* p = Sim_menu_text(id); *p && n + 1 < size; ++p)
        if (*p != '&')
            out[n++] = *p;
    out[n] = '\0';
}

// Commands whose windows and dialogs this build does not have yet.
void Not_available(uint32_t id)
{
    char name[64];
    Plain_menu_text(id, name, sizeof name);
    PcPrintf("%s is not available in this build\n", name);
}

void Window_command(void (*command)(), uint32_t id)
{
    if (command)
        command();
    else
        Not_available(id);
}

// A board window's command: the window opens or closes (its check mark follows).
void Board_menu_command(uint32_t id)
{
    if (!Board_has_host()) {
        Not_available(id);
        return;
    }
    for (int32_t which = 0; which < BW_WINDOW_COUNT; ++which)
        if (BOARD_WINDOW_DEFS[which].command == id)
            Board_toggle_window(which);
}

// The Simulator menu's control tasks: their flag, command, start and stop commands and the
// settings key that keeps the tick across a restart.
struct SIM_TASK_ROW {
    // Points to one of the sim_task_ globals, so the functions that walk this constant table
    // change the same flags that Update_main_menu_checks reads.
    uint8_t* flag;
    uint32_t id;
    const char* start;
    const char* stop;
    const char* key;
};
const SIM_TASK_ROW SIM_TASK_ROWS[] = {
    {&sim_task_refr, ID_Refrig_Task, "STARTR", "STOPR", "SimRefrigTask"},
    {&sim_task_hvac, ID_HVAC_Task, "STARTH", "STOPH", "SimHVACTask"},
    {&sim_task_light, ID_Lighting_Task, "STARTL", "STOPL", "SimLightingTask"},
    {&sim_task_misc, ID_Misc_Task, "STARTB", "STOPB", "SimMiscTask"},
};

// The flag flips first, because the choice of command, the tick and the stored value all follow
// its new state. For ID_HVAC_Task with the flag at 0, the flag becomes 1, STARTH runs, the item is
// ticked and SimHVACTask is written as 1; the next pick runs STOPH and writes 0.
void Toggle_task(uint32_t id)
{
    for (const SIM_TASK_ROW& t : SIM_TASK_ROWS) {
        if (t.id != id)
            continue;
        *t.flag = *t.flag ? 0 : 1;
        Session_command(*t.flag ? t.start : t.stop, nullptr);
        Check_main_menu_item(id, *t.flag != 0);
        Ini_write_int(INI_SECTION_SHELL, t.key, *t.flag);
    }
}

// True means that the caller must drop its command. The supervisor request is set before the key
// goes out, so that it is already there when the key is handled. The dropped command is not kept
// for later: after the login the user picks it again.
bool Supervisor_missing()
{
    if (Db_getval(syst_auth_level, Mmi_uconn()) == AUTH_LEVEL_SUPERVISOR)
        return false;
    if (hooks.require_supervisor)
        hooks.require_supervisor();
    Send_key_msg(KEY_SUPERVISOR_LOGIN);
    return true;
}

void Make_it_so()
{
    // Port 0 stands for no linked port here and lets the command go on, as does this program's own
    // connection. Another port means that someone else is linked, and the command ends with a
    // message.
    const int port = First_linked_port();
    if (port != 0 && port != this_uconn) {
        Message_line(Sim_text(PH_Access_Denied_Other_user_authorized));
        return;
    }
    // The change action of the account level logs the connection on at level 0.
    Gl_putval(AUTH_LEVEL_ENGAGED, syst_auth_acct_level, Mmi_uconn());
    // Reading the level back tells whether the write took effect. If it did not, neither the
    // redraw nor the message follows.
    if (Db_getval(syst_auth_acct_level, Mmi_uconn()) == AUTH_LEVEL_ENGAGED) {
        Force_screen_redraw();
        Message_line(Sim_text(PH_User_Authorized));
    }
}
}

void Menu_set_services(const MENU_SERVICES& s) { menus = s; }
// Replaces the whole struct, so a hook missing from `h` becomes null. The setters below change
// single members and must come after this call for their hooks to last.
void Main_set_command_hooks(const MAIN_COMMAND_HOOKS& h) { hooks = h; }
void Main_set_save_dialog(void (*dialog)()) { hooks.save_database_dialog = dialog; }
void Main_set_message_line(void (*message_line)(const char*)) { hooks.message_line = message_line; }
void Main_set_session_window(void (*open)(), void (*close)())
{
    hooks.open_session_window = open;
    hooks.close_session_window = close;
}
void Main_set_repaint(void (*repaint)()) { hooks.repaint_window = repaint; }

void Refresh_main_background()
{
    if (hooks.repaint_window)
        hooks.repaint_window();
}

bool Main_menu_row_shown(const MAIN_MENU_ROW& row, bool model_81, bool auth_menu)
{
    switch (row.modes) {
    case MM_46: return !model_81;
    case MM_81: return model_81;
    case MM_81_AUTH: return model_81 && auth_menu;
    default: return true;
    }
}

// For a language marked as asian the English phrase is used, so the menus, their help and the
// messages sent from here appear in English there.
const char* Sim_text(uint32_t id)
{
    if (lang_info[Check_lang_index(mmi_lang)].asian)
        return Phrase_text_lang(id, LANG_ENGLISH);
    return Phrase_text(id);
}

// A Sim phrase holds the item's text and its help text with a line feed between them; this returns
// the first part. From "&Font\nChooses a font" it would give "&Font". Other phrases are copied
// whole, line feeds included.
const char* Sim_menu_text(uint32_t id)
{
    const char* text = Sim_text(id);
    // The search starts at the second character, so a line feed at the very start does not give an
    // empty item. The test of text[0] keeps text + 1 from pointing past the terminator of an empty
    // phrase.
    const char* lf = Is_sim_phrase(id) && text[0] ? std::strchr(text + 1, '\n') : nullptr;
    Copy_text(menu_text_buf, text, lf ? static_cast<size_t>(lf - text) : std::strlen(text));
    return menu_text_buf;
}

// Returns what follows the first line feed. A translation without a help part falls back to the
// English phrase, and if that has none either the result is an empty string, not null.
const char* Sim_help_text(uint32_t id)
{
    const char* text = Sim_text(id);
    const char* lf = std::strchr(text, '\n');
    if (!lf && Check_lang_index(mmi_lang) != LANG_ENGLISH) {
        text = Phrase_text_lang(id, LANG_ENGLISH);
        lf = std::strchr(text, '\n');
    }
    if (!lf) {
        help_text_buf[0] = '\0';
        return help_text_buf;
    }
    Copy_text(help_text_buf, lf + 1, std::strlen(lf + 1));
    return help_text_buf;
}

// The append comes first, so a refused item leaves no entry in the text table. A popup has no
// command id and is recorded by its position in the bar; a command is recorded by its phrase
// number, which is also its command id. `position` therefore counts only for popups, and callers
// pass 0 for commands.
bool Add_menu_item(HOST_WINDOW window, MENU_HANDLE menu, MENU_HANDLE popup, uint32_t position,
                   uint32_t phrase)
{
    if (!menus.append || !menus.append(menu, popup, phrase, Sim_menu_text(phrase)))
        return false;
    if (popup)
        Register_text(window, menu, position, MF_BYPOSITION | MF_POPUP, popup, phrase);
    else
        Register_text(window, menu, phrase, 0, phrase, phrase);
    return true;
}

void Drop_menu_texts(HOST_WINDOW window)
{
    for (int i = 0; i < menu_text_count; ++i)
        if (menu_text_table[i].window == window)
            menu_text_table[i] = MENU_TEXT_ENTRY{};
}

void System_menu_set_services(const SYSTEM_MENU_SERVICES& services) { system_menus = services; }

// The entry is marked MF_SYSMENU, which makes a language change go through the window and the
// command instead of the menu handle.
bool Set_system_menu_item(HOST_WINDOW window, MENU_HANDLE menu, uint32_t command, uint32_t phrase)
{
    if (!system_menus.set_text || !system_menus.set_text(window, command, Sim_menu_text(phrase)))
        return false;
    Register_text(window, menu, command, MF_SYSMENU, command, phrase);
    return true;
}

// The same range again replaces its destroyer, and a null destroyer frees the slot; null for an
// unknown range changes nothing and still returns true. The loop runs to the end before a free
// slot is used, because the matching range may sit behind a gap. False means that all eight slots
// are taken. Overlapping ranges are accepted, and the lowest slot then wins in Destroy_sim_window.
bool Sim_window_set_destroyer(HOST_WINDOW first, HOST_WINDOW last, bool (*destroy)(HOST_WINDOW window))
{
    WINDOW_DESTROYER* free_slot = nullptr;
    for (WINDOW_DESTROYER& d : window_destroyers) {
        if (d.destroy && d.first == first && d.last == last) {
            d.destroy = destroy;
            return true;
        }
        if (!d.destroy && !free_slot)
            free_slot = &d;
    }
    if (!destroy)
        return true;
    if (!free_slot)
        return false;
    *free_slot = WINDOW_DESTROYER{first, last, destroy};
    return true;
}

bool Destroy_sim_window(HOST_WINDOW window)
{
    // The texts go first and in every case, so that a later language change does not reach for the
    // menus of a destroyed window.
    Drop_menu_texts(window);
    // The main window goes through the host's own window services.
    if (window == hwnd_main) {
        Destroy_main_window();
        return true;
    }
    for (const WINDOW_DESTROYER& d : window_destroyers)
        if (d.destroy && window >= d.first && window <= d.last)
            return d.destroy(window);
    return false;
}

// Acts at once, inside the caller; Main_post_private leaves the same work to a later host call.
// False means that the message is not one of these.
bool Main_send_private(uint32_t message)
{
    switch (message) {
    case MAIN_MSG_FULL_REDRAW:
        Refresh_main_background();
        Force_screen_redraw();
        return true;
    case MAIN_MSG_FIT_FONT: {
        // The size table follows the font; the window keeps its place in it.
        const int32_t keep = lcd_cur_index;
        Build_lcd_size_table();
        // The rebuilt table may be shorter, so the old index is kept only while it is below the
        // new count. LCD_SIZE_WIN320 and LCD_SIZE_WIN640 are accepted whatever the count. With 5
        // sizes, index 4 stays, while an index of 5 that is neither constant becomes -1.
        Set_lcd_window_size(keep < lcd_size_count || keep == LCD_SIZE_WIN320 || keep == LCD_SIZE_WIN640 ? keep
                                                                                                       : -1);
        return true;
    }
    case MAIN_MSG_TOOL_LINK:
        Init_varnex();
        return true;
    default:
        return false;
    }
}

namespace {
void Private_posted(void* message) { Main_send_private(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(message))); }
}  // namespace

// Unknown messages are refused here, because the result of Main_send_private is dropped once the
// call is posted. A new message needs a case there and a place in this test. The number itself
// travels in the pointer argument, so there is nothing to allocate or free.
bool Main_post_private(uint32_t message)
{
    if (message != MAIN_MSG_FULL_REDRAW && message != MAIN_MSG_FIT_FONT && message != MAIN_MSG_TOOL_LINK)
        return false;
    return Host_post_call(Private_posted, reinterpret_cast<void*>(static_cast<uintptr_t>(message)));
}

// Also clears out the table: an entry whose menu no longer exists, or whose window does not take
// the text, is zeroed and its slot is free again. The `exists` service must be installed by then,
// since without it every ordinary entry counts as gone.
void Retext_menus_for_language()
{
    for (int i = 0; i < menu_text_count; ++i) {
        MENU_TEXT_ENTRY& e = menu_text_table[i];
        if (e.window == 0)
            continue;
        if (e.flags & MF_SYSMENU) {
            // A system-menu command: its window's menu takes the text, or the window is gone.
            if (!system_menus.set_text || !system_menus.set_text(e.window, e.item, Sim_menu_text(e.phrase)))
                e = MENU_TEXT_ENTRY{};
            continue;
        }
        if (!menus.exists || !menus.exists(e.menu)) {
            e = MENU_TEXT_ENTRY{};
            continue;
        }
        if (menus.set_text)
            menus.set_text(e.menu, e.item, e.flags, Sim_menu_text(e.phrase));
    }
    Session_retext_menus();
    Update_main_menu_checks();
}

// hwnd_main and unit_type must be set before this call: the entries are recorded under the first,
// and the second chooses the rows. The state of an earlier bar is forgotten here, but its text
// entries stay until they are dropped or found dead.
void Build_main_menus(MENU_HANDLE bar)
{
    main_menu_bar = bar;
    view_popup = 0;
    session_command_added = false;
    if (!menus.create_popup)
        return;
    const bool model_81 = unit_type == UNIT_TYPE_CONTROLLER;
    const bool auth_menu = Ini_read_int(INI_SECTION_SHELL, INI_KEY_SIM_MENU, 0) != 0;
    MENU_HANDLE popup = 0;
    uint32_t position = 0;
    for (const MAIN_MENU_ROW& row : main_menu_rows) {
        if (!Main_menu_row_shown(row, model_81, auth_menu))
            continue;
        switch (row.kind) {
        case MR_POPUP:
            popup = menus.create_popup();
            // `position` counts only the popups that are shown, so it matches the place in the
            // bar. Model 46 gets File 0, Edit 1 and View 2; model 81 adds Simulator 3 and, with
            // SimMenu set, Auth 4.
            Add_menu_item(hwnd_main, bar, popup, position++, row.id);
            if (row.id == ID_View)
                view_popup = popup;
            break;
        case MR_COMMAND:
            Add_menu_item(hwnd_main, popup, 0, 0, row.id);
            break;
        case MR_SEPARATOR:
            if (menus.append_separator)
                menus.append_separator(popup);
            break;
        }
    }
    if (Ini_read_int(INI_SECTION_SHELL, INI_KEY_SESSION_MENU, 0) != 0)
        Main_add_session_command();
    // The graphic style's screen cannot be printed.
    if (bAmxStyle != 0 && menus.enable)
        menus.enable(bar, ID_Print_Screen, false);
    Update_main_menu_checks();
}

void Main_add_session_command()
{
    // Before the bar is built, or after its View popup is gone, the call does nothing, and it can
    // be made again later.
    if (session_command_added || !view_popup || !menus.exists || !menus.exists(view_popup))
        return;
    if (menus.append_separator)
        menus.append_separator(view_popup);
    session_command_added = Add_menu_item(hwnd_main, view_popup, 0, 0, ID_Session);
}

// A command's id is its phrase number, so the low 16 bits are tried first. A popup arrives with
// its menu and position instead, and the table gives its phrase. With no match an empty text is
// sent, which clears the help of the item shown before.
void Show_menu_help_text(MENU_HANDLE menu, uint32_t item)
{
    uint32_t phrase = item & 0xFFFF;
    if (!Is_sim_phrase(phrase) && menu != 0) {
        phrase = 0;
        for (int i = 0; i < menu_text_count; ++i) {
            const MENU_TEXT_ENTRY& e = menu_text_table[i];
            if (e.window != 0 && e.menu == menu && e.item == item) {
                phrase = e.phrase;
                break;
            }
        }
    }
    Message_line(Is_sim_phrase(phrase) ? Sim_help_text(phrase) : "");
}

void Check_main_menu_item(uint32_t id, bool on)
{
    if (menus.check && main_menu_bar)
        menus.check(main_menu_bar, id, on);
}

void Enable_main_menu_item(uint32_t id, bool on)
{
    if (menus.enable && main_menu_bar)
        menus.enable(main_menu_bar, id, on);
}

// Works out each tick from the current state, so it can be called at any time and repairs ticks
// that a change elsewhere left behind. A window size that is neither the small nor the large one
// leaves both size items without a tick.
void Update_main_menu_checks()
{
    Check_main_menu_item(ID_Small_Window, lcd_cur_index == lcd_small_index);
    Check_main_menu_item(ID_Large_Window, lcd_cur_index == lcd_large_index);
    Check_main_menu_item(ID_Defrost_Map,
                         window_commands.defrost_map_open && window_commands.defrost_map_open());
    Check_main_menu_item(ID_Refrig_Task, sim_task_refr != 0);
    Check_main_menu_item(ID_HVAC_Task, sim_task_hvac != 0);
    Check_main_menu_item(ID_Lighting_Task, sim_task_light != 0);
    Check_main_menu_item(ID_Misc_Task, sim_task_misc != 0);
    for (int32_t which = 0; which < BW_WINDOW_COUNT; ++which)
        Check_main_menu_item(BOARD_WINDOW_DEFS[which].command, board_window[which].open != 0);
}

// Writes only the keys that differ from the flags. A missing key reads as 0, so a task that was
// not started adds no key to the settings.
void Sim_tasks_write()
{
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return;
    for (const SIM_TASK_ROW& t : SIM_TASK_ROWS)
        if (Ini_read_int(INI_SECTION_SHELL, t.key, 0) != *t.flag)
            Ini_write_int(INI_SECTION_SHELL, t.key, *t.flag);
}

// Starts the tasks whose key is not 0 and skips those already running, so a second call does not
// start them again. Toggle_task would not do here: it would stop a running task and write the
// settings.
void Sim_tasks_restart()
{
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return;
    for (const SIM_TASK_ROW& t : SIM_TASK_ROWS) {
        if (*t.flag || Ini_read_int(INI_SECTION_SHELL, t.key, 0) == 0)
            continue;
        *t.flag = 1;
        Session_command(t.start, nullptr);
        Check_main_menu_item(t.id, true);
    }
}

// True means that the id belongs to this menu, not that the command succeeded: a refused login or
// a missing dialog returns true too. Only the low 16 bits are compared, so whatever the caller has
// in the upper half is ignored.
bool Main_menu_command(uint32_t command)
{
    const uint32_t id = command & 0xFFFF;
    switch (id) {
    case ID_Load_Files:
        if (!Supervisor_missing())
            Load_definition_files(hwnd_main);
        return true;
    case ID_Load_Database:
        if (!Supervisor_missing())
            Load_database_to_unit(hwnd_main);
        return true;
    case ID_Save_Database:
        // On model 81 a SaveRam setting other than 0 turns this command into a RAM image save
        // without a dialog. Otherwise the dialog hook runs, if there is one.
        if (unit_type == UNIT_TYPE_CONTROLLER && Ini_read_int(INI_SECTION_SHELL, INI_KEY_SAVE_RAM, 0) != 0) {
            Session_command("SAVERAM", nullptr);
            Message_line(Sim_text(PH_Saved_RAM_file));
        } else if (hooks.save_database_dialog)
            hooks.save_database_dialog();
        else
            Not_available(id);
        return true;
    case ID_Save_RAM_Image:
        // The message appears only when the Session command reports success; on model 46 nothing
        // is run.
        if (unit_type == UNIT_TYPE_CONTROLLER && Session_command("SAVERAM", nullptr))
            Message_line(Sim_text(PH_Saved_RAM_file));
        return true;
    case ID_Print_Screen:
    case ID_Print_Points:
        if (!window_commands.print_start) {
            Not_available(id);
            return true;
        }
        window_commands.print_start(id == ID_Print_Screen ? 0 : 1);
        // The screen was drawn onto the printer: the LCD gets it back.
        if (id == ID_Print_Screen)
            Main_send_private(MAIN_MSG_FULL_REDRAW);
        return true;
    case ID_Print_Setup: Window_command(window_commands.print_setup, id); return true;
    case ID_Page_Setup: Window_command(window_commands.page_setup, id); return true;
    case ID_Font: Window_command(window_commands.font_dialog, id); return true;
    case ID_Options: Window_command(window_commands.options_dialog, id); return true;
    case ID_Defrost_Map:
        Window_command(window_commands.toggle_defrost_map, id);
        // The toggle itself does not touch the menu, so the tick is worked out again after it.
        Update_main_menu_checks();
        return true;
    case ID_59x_Controls:
    case ID_RO_Board:
    case ID_SI_Board:
    case ID_OI_Board:
        Board_menu_command(id);
        return true;
    case ID_Exit:
    case ID_Exit_Tray:
        Confirm_exit();
        return true;
    case ID_Small_Window:
    case ID_Large_Window:
        Set_lcd_window_size(id == ID_Small_Window ? lcd_small_index : lcd_large_index);
        Force_screen_redraw();
        return true;
    case ID_Refrig_Task:
    case ID_HVAC_Task:
    case ID_Lighting_Task:
    case ID_Misc_Task: Toggle_task(id); return true;
    case ID_Make_it_so: Make_it_so(); return true;
    case ID_Session: Main_open_session(); return true;
    default: return false;
    }
}

void Main_open_session()
{
    if (!hooks.open_session_window || !hooks.close_session_window) {
        Not_available(ID_Session);
        return;
    }
    // The command is a switch: an open Session window is closed, a closed one is opened. The
    // setting is written before the window changes, so the next start does as the user last chose.
    if (useSession) {
        Ini_write_text(INI_SECTION_SHELL, INI_KEY_SESSION_WIN, "0");
        hooks.close_session_window();
    } else {
        useSession = 1;
        Ini_write_text(INI_SECTION_SHELL, INI_KEY_SESSION_WIN, "1");
        hooks.open_session_window();
    }
}

void Main_set_state_hooks(const MAIN_STATE_HOOKS& h) { state_hooks = h; }
void Main_set_window_commands(const MAIN_WINDOW_COMMANDS& c)
{
    window_commands = c;
    // The defrost map's tick depends on defrost_map_open, which may have just been installed or
    // removed.
    Update_main_menu_checks();
}

// False keeps the window open. The question comes only while nodes are being initialized; Yes,
// which gives up the initialization, goes on to Confirm_exit, and any other answer stops the
// close.
bool Main_window_close()
{
    if (state_hooks.nodes_initializing && state_hooks.nodes_initializing() &&
        Sim_message_box(hwnd_main, MB_YESNO | MB_ICONEXCLAMATION, "%s", INITIALIZATION_WARNING) != IDYES)
        return false;
    return Confirm_exit();
}

// True lets the caller go on, false sends the user back to the program. SaveWarn counts as 1 when
// missing, so only an explicit 0 turns the question off. `changed` asks the hook anew on each
// call, which is how the last line sees whether the save worked. With no save dialog installed,
// Yes prints a notice and returns false, because the database is still changed.
bool Database_warning()
{
    const auto changed = [] { return state_hooks.database_changed && state_hooks.database_changed(); };
    if (!changed() || Ini_read_int(INI_SECTION_SHELL, INI_KEY_SAVE_WARN, 1) == 0)
        return true;
    switch (Sim_message_box(hwnd_main, MB_YESNOCANCEL | MB_ICONQUESTION, "%s", DATABASE_WARNING)) {
    case IDNO: return true;
    case IDYES: break;
    default: return false;   // Cancel, Esc, the close box: back to the program
    }
    if (hooks.save_database_dialog)
        hooks.save_database_dialog();
    else
        Not_available(ID_Save_Database);
    // A save clears the changed flag; a dialog cancelled or a failed save leaves it, and the user
    // is back in the program with the changes.
    return !changed();
}

// Hands each hook to the module that uses it. The command hooks are set one by one, so the save
// dialog and Session window hooks stay as they are, while the state hooks are replaced as a pair.
void Main_set_firmware_hooks(const MAIN_FIRMWARE_HOOKS& f)
{
    Main_set_message_line(f.message_line);
    hooks.require_supervisor = f.require_supervisor;
    Lcd_set_redraw_hook(f.redraw_all);
    Keymap_set_click_hook(f.set_click_cell);
    Main_set_state_hooks(MAIN_STATE_HOOKS{f.nodes_initializing, f.database_changed});
}
