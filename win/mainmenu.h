// The main window's menus: the menu tree of both product modes, the registry of menu texts that
// follow the MMI language, the help line of a selected command and what each command does.  The
// windowing layer installs the menu services (it owns the real menus); without them nothing is
// created, and tests install a recording stand-in.
#pragma once
#include <cstdint>

#include "host/host_timer.h"

// A menu of the windowing layer; 0 is none.
using MENU_HANDLE = uint32_t;

// Phrase ids of the host's texts.
constexpr uint32_t SIM_PHRASE_FIRST = 3910;
constexpr uint32_t SIM_PHRASE_LAST = 4229;
inline bool Is_sim_phrase(uint32_t id) { return id >= SIM_PHRASE_FIRST && id <= SIM_PHRASE_LAST; }

// Command and popup ids (each is the phrase id of its text).
enum MAIN_MENU_ID : uint32_t {
    ID_Save_RAM_Image = 4064,
    ID_59x_Controls = 4128,
    ID_Defrost_Map = 4132,
    ID_Exit = 4133,
    ID_Edit = 4134,
    ID_File = 4135,
    ID_Font = 4136,
    ID_HVAC_Task = 4137,
    ID_Large_Window = 4139,
    ID_Lighting_Task = 4140,
    ID_Load_Database = 4141,
    ID_Load_Files = 4142,
    ID_Misc_Task = 4145,
    ID_OI_Board = 4147,
    ID_Options = 4148,
    ID_Page_Setup = 4149,
    ID_Print_Points = 4150,
    ID_Print_Screen = 4151,
    ID_Print_Setup = 4152,
    ID_Refrig_Task = 4154,
    ID_RO_Board = 4156,
    ID_Save_Database = 4157,
    ID_SI_Board = 4158,
    ID_Simulator = 4159,
    ID_Small_Window = 4161,
    ID_View = 4162,
    ID_About = 4163,
    ID_Exit_Tray = 4174,
    ID_Auth = 4201,
    ID_Make_it_so = 4209,
    ID_Session = 4224,
};
constexpr uint32_t ID_System_Menu = 4131;
// Messages of the commands.
constexpr uint32_t PH_Access_Denied_Other_user_authorized = 3913;
constexpr uint32_t PH_Saved_RAM_file = 3974;
constexpr uint32_t PH_User_Authorized = 3984;

// One row of the menu tree: a popup of the menu bar, a command of the last popup, or a separator.
enum MENU_ROW_KIND : uint8_t { MR_POPUP, MR_COMMAND, MR_SEPARATOR };
// Which product modes show a row.
enum MENU_ROW_MODES : uint8_t {
    MM_BOTH,
    MM_46,        // front end only
    MM_81,        // controller simulator only
    MM_81_AUTH,   // controller simulator, when the settings file's "SimMenu" is not 0
};
struct MAIN_MENU_ROW {
    MENU_ROW_KIND kind;
    uint32_t id;   // phrase and command id; 0 for a separator
    MENU_ROW_MODES modes;
};
constexpr int MAIN_MENU_ROW_COUNT = 32;
extern const MAIN_MENU_ROW main_menu_rows[MAIN_MENU_ROW_COUNT];
// Whether the row belongs to the menus of this mode (with the Auth menu asked for or not).
bool Main_menu_row_shown(const MAIN_MENU_ROW& row, bool model_81, bool auth_menu);

// What the windowing layer does with its menus.
struct MENU_SERVICES {
    MENU_HANDLE (*create_popup)();
    // Appends a popup (popup != 0) or a command (id) with the text (system code page, "&" marks
    // the mnemonic) at the end of the menu.  False when the menu does not exist.
    bool (*append)(MENU_HANDLE menu, MENU_HANDLE popup, uint32_t id, const char* text);
    bool (*append_separator)(MENU_HANDLE menu);
    // Gives a registered item a new text: by position for a popup, by command id otherwise.
    bool (*set_text)(MENU_HANDLE menu, uint32_t item, uint32_t flags, const char* text);
    bool (*exists)(MENU_HANDLE menu);
    void (*check)(MENU_HANDLE menu, uint32_t id, bool on);
    void (*enable)(MENU_HANDLE menu, uint32_t id, bool on);
};
void Menu_set_services(const MENU_SERVICES& services);

// Flags of a registered item.
constexpr uint32_t MF_BYPOSITION = 0x0400;
constexpr uint32_t MF_POPUP = 0x0010;

// One registered menu item whose text is a phrase.
struct MENU_TEXT_ENTRY {
    HOST_WINDOW window;   // 0: the entry is free
    MENU_HANDLE menu;
    uint32_t item;        // position of a popup, command id otherwise
    uint32_t flags;       // MF_BYPOSITION | MF_POPUP for a popup, else 0
    uint32_t new_item;    // the popup's menu, or the command id
    uint32_t phrase;
};
constexpr int MENU_TEXT_ENTRIES = 200;
extern MENU_TEXT_ENTRY menu_text_table[MENU_TEXT_ENTRIES];
extern int32_t menu_text_count;   // the highest entry ever used + 1

// The phrase in the current MMI language, in English while that language is an Asian one.
const char* Sim_text(uint32_t id);
// The menu text of a phrase: for the host's ids the part before the first line feed (when one
// follows the first character), else the whole phrase.  Static buffer.
const char* Sim_menu_text(uint32_t id);
// The help text of a phrase: the part after its first line feed, English's when the phrase has
// none in another language; empty when there is none.  Static buffer.
const char* Sim_help_text(uint32_t id);

// Appends an item whose text is Sim_menu_text(phrase) and registers it when a slot is free.
bool Add_menu_item(HOST_WINDOW window, MENU_HANDLE menu, MENU_HANDLE popup, uint32_t position,
                   uint32_t phrase);
// Frees every registered text of the window.
void Drop_menu_texts(HOST_WINDOW window);
// Gives every registered item whose menu still exists its text again; frees the others, and then
// refreshes the check marks.  The MMI calls it after the language changed.
void Retext_menus_for_language();

// The system menu of a host window: its standard commands, whose texts are phrases.
enum SYSTEM_COMMAND : uint32_t {
    SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120,
};
constexpr uint32_t ID_Close_ = 4130, ID_Maximize = 4143, ID_Minimize = 4144, ID_Move = 4146,
                   ID_Quit_ = 4153, ID_Restore = 4155, ID_Size = 4160;
// A window's system menu as the defrost map window shows it: each standard command with the
// phrase of its text, in menu order.
struct SYSTEM_MENU_ROW {
    uint32_t command;
    uint32_t phrase;
};
constexpr SYSTEM_MENU_ROW SYSTEM_MENU_ROWS[] = {{SC_RESTORE, ID_Restore}, {SC_MOVE, ID_Move},
                                                {SC_SIZE, ID_Size},       {SC_MINIMIZE, ID_Minimize},
                                                {SC_MAXIMIZE, ID_Maximize}, {SC_CLOSE, ID_Close_}};
// A registered entry of a system-menu command (never passed to a menu).
constexpr uint32_t MF_SYSMENU = 0x2000;
// What the windowing layer does with a window's system menu: gives a command its text; false
// when the window (or its command) does not exist.
struct SYSTEM_MENU_SERVICES {
    bool (*set_text)(HOST_WINDOW window, uint32_t command, const char* text);
};
void System_menu_set_services(const SYSTEM_MENU_SERVICES& services);
// Replaces the text of a system-menu command by Sim_menu_text(phrase) and registers it (so it
// follows the language); false when the window's menu did not take it.
bool Set_system_menu_item(HOST_WINDOW window, MENU_HANDLE menu, uint32_t command, uint32_t phrase);

// How the windowing layer destroys its windows `first` to `last`: the destroyer answers true when
// it did.  A null destroyer takes the range back.  False when the table has no room for another.
bool Sim_window_set_destroyer(HOST_WINDOW first, HOST_WINDOW last, bool (*destroy)(HOST_WINDOW window));
// Frees every registered menu text of the window, then destroys it: the windowing layer's
// result (false without one).  Every host window is destroyed through it.
bool Destroy_sim_window(HOST_WINDOW window);

// The menu bar of the main window, built for the current product mode.
extern MENU_HANDLE main_menu_bar;
// Builds the main window's menus into the bar.
void Build_main_menus(MENU_HANDLE bar);

// The help text of the selected item on the LCD message line.  item is the command id, or the
// position of a popup in `menu`.
void Show_menu_help_text(MENU_HANDLE menu, uint32_t item);

// Task toggle flags of the Simulator menu.
extern uint8_t sim_task_refr, sim_task_hvac, sim_task_light, sim_task_misc;
// The ticks are kept in the settings file ("SimRefrigTask", "SimHVACTask", "SimLightingTask",
// "SimMiscTask" in the shell's section): a menu toggle writes its key, the exit writes all four
// (the web front end toggles them too), and the start runs the start command of each task ticked
// at the last run, so that the simulated plant runs again after a restart.  Model 81 only.
void Sim_tasks_write();
void Sim_tasks_restart();

void Check_main_menu_item(uint32_t id, bool on);
// Enables or greys a command of the main window's menus.
void Enable_main_menu_item(uint32_t id, bool on);
void Update_main_menu_checks();

// What the menu commands need of the rest of the host; any entry may be null.
struct MAIN_COMMAND_HOOKS {
    // The Save Database dialog.
    void (*save_database_dialog)();
    // Shows a text on the LCD message line (system code page).
    void (*message_line)(const char* text);
    // Raises the MMI's flag that a supervisor login was asked for.
    void (*require_supervisor)();
    // Opens the Session window (or brings it forward).
    void (*open_session_window)();
    // Closes the Session window without recording anything in the settings file.
    void (*close_session_window)();
    // Paints the main window again with the current LCD background colour.
    void (*repaint_window)();
};
void Main_set_command_hooks(const MAIN_COMMAND_HOOKS& hooks);
// Sets one of the hooks, leaving the other.
void Main_set_save_dialog(void (*dialog)());
void Main_set_message_line(void (*message_line)(const char* text));
void Main_set_session_window(void (*open)(), void (*close)());
void Main_set_repaint(void (*repaint)());

// The main window's private messages.  2 and 3 are sent: they are handled before the sender goes
// on.  5 is posted, so the tool link starts from the main loop once the tool's message was answered.
enum MAIN_PRIVATE_MESSAGE : uint32_t {
    MAIN_MSG_FULL_REDRAW = 2,   // the window's background and the whole current LCD screen again
    MAIN_MSG_FIT_FONT = 3,      // the LCD size table rebuilt for a new font, the window fitted to it
    MAIN_MSG_TOOL_LINK = 5,     // start the field-reference tool link
};
// Handles a private message now; false for a number that is none of them.
bool Main_send_private(uint32_t message);
// Queues a private message for the main loop; false when it is none of them or was refused.
bool Main_post_private(uint32_t message);

// Runs a menu command; false when the id is none of the main window's (default handling).
bool Main_menu_command(uint32_t id);

// The Session Window command (4224) toggles the window: an open one is closed ("SessionWin" := 0),
// else it opens ("SessionWin" := 1).  Without a window layer it says it is not available.
void Main_open_session();
// The Session Window command sits at the end of the View menu after a separator (the place of the
// window's system menu, which this host cannot extend) while the settings file's "SessionMenu" is
// not 0.  Closing the Session window sets that key; this adds the command to the menus then, once.
void Main_add_session_command();

// What closing needs to know of the firmware; either entry may be null (then the nodes are not
// being initialised and the database has not changed).
struct MAIN_STATE_HOOKS {
    bool (*nodes_initializing)();
    bool (*database_changed)();
};
void Main_set_state_hooks(const MAIN_STATE_HOOKS& hooks);
// The close box: while the nodes are being initialised the user is asked first ("Initialization
// Warning"); No keeps the program running (false).  Then the exit's confirmation runs: true when
// the program ends, false when the user went back to it.
bool Main_window_close();
// The exit's database question: when the database changed and the settings file's "SaveWarn"
// (default 1) is not 0, "Database Warning" asks whether to save it (Yes, No, Cancel).  Yes opens
// the Save Database dialog.  True when the exit is to go on: nothing to ask, No, or Yes and the
// database saved; false when the user goes back to the program: Cancel (also Esc and the close
// box), or Yes and the dialog cancelled or the save failed, so that nothing changed is lost.
bool Database_warning();

// What the main window needs of the firmware, in one place: the MMI's message line, its full
// redraw and the clicked cell, the node initialisation and the database's changed flag.  Any
// entry may be null (then: no message line, no redraw, clicks name no cell, nothing is being
// initialised, the database is unchanged).
struct MAIN_FIRMWARE_HOOKS {
    void (*message_line)(const char* text);
    void (*redraw_all)();
    void (*set_click_cell)(int32_t row, int32_t column);
    bool (*nodes_initializing)();
    bool (*database_changed)();
    // A Load command needs a supervisor: the MMI's flag that its login was asked for is raised
    // (the key that asks for the login follows).
    void (*require_supervisor)();
};
void Main_set_firmware_hooks(const MAIN_FIRMWARE_HOOKS& hooks);

// The host's own windows and dialogs behind the Edit, File and View commands; any entry may be
// null (then the command says it is not available).
struct MAIN_WINDOW_COMMANDS {
    void (*options_dialog)();          // Options
    void (*font_dialog)();             // Font
    void (*print_start)(int32_t what); // Print Screen (0) and Print Points (1)
    void (*print_setup)();             // Print Setup: the printer
    void (*page_setup)();              // Page Setup: the Print Options dialog
    void (*toggle_defrost_map)();      // Defrost Map
    bool (*defrost_map_open)();        // the Defrost Map command's check mark
};
void Main_set_window_commands(const MAIN_WINDOW_COMMANDS& commands);
