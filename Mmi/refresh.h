// The screen refresh and the preparation of a screen.
//
// Nothing draws in response to a key or a timer: handlers raise `refresh_mode` and the refresh
// draws what the request asks for, once per message, in a fixed order.  Entering a screen (level
// 5) rebuilds its working copy, checks the user's access, runs its enter function and places the
// focus on its start field.
#pragma once
#include <cstdint>

#include "Mmi/msgline.h"
#include "Mmi/screenrec.h"

// Refresh levels.
constexpr uint8_t REFRESH_NONE = 0;
constexpr uint8_t REFRESH_PERIODIC = 1;   // header, message line, fields of update screens
constexpr uint8_t REFRESH_VALUES = 2;     // field values; during an edit only the edited field
constexpr uint8_t REFRESH_ALL_VALUES = 3; // all field values after a focus or value change
constexpr uint8_t REFRESH_REDRAW = 4;     // clear and redraw the whole screen
constexpr uint8_t REFRESH_ENTER = 5;      // enter the screen

extern uint8_t refresh_mode;
// Raises the request to at least level (it never goes down before the refresh has run).
void Refresh_request(uint8_t level);

extern uint8_t extra_refresh;             // a level to request once more after this refresh
using MMI_HOOK = void (*)();
// Run before every refresh below level 4: a slot of the shown screen that its init function may
// fill; the engine clears it before every init.
extern MMI_HOOK refresh_hook;
// Run when the shown screen is pushed onto the screen stack (a page step, or another screen opened
// from it), before the push: a slot of the shown screen that its init function may fill; cleared
// with refresh_hook before every init.
extern MMI_HOOK leave_hook;
// 1: on the shown screen the move after an entry goes to the next field in reading order (the
// rest of the row, then the rows below) wherever Down leads, for a screen whose rows hold the
// parts of one value (a date's day and month) while Down moves by row.  A slot of the shown screen
// that its init function may set; cleared with refresh_hook before every init.
extern uint8_t entry_moves_along_rows;
extern uint8_t edit_location;             // field whose list editor is reopened; 255 none
extern uint8_t pending_location;          // the focus chosen while a screen is prepared
extern uint8_t current_location;          // the focused field
extern uint16_t edit_denied_phrase;       // 0, or why the shown screen may not be changed
constexpr uint16_t EDIT_DENIED_SILENT = 4;
extern uint8_t disable_enter_functions;
extern const SCREEN_DEF* previous_screen; // the screen prepared last
extern uint8_t auto_nav_up;               // move the focus up once after the next entry
// Where an arrow that turned the page leaves the focus on the page it turned to: Down on the first
// row, Up on the last row, each in the column the focus left (Mmi/pagearrival.h).  The arrow
// (Field_cursor_move) sets it around the page turn it dispatches; the entry of the page
// (Mmi_refresh_screen) takes it, and moves the focus once the page's fields are drawn.
constexpr uint8_t PAGE_ARRIVAL_NONE = 0, PAGE_ARRIVAL_FIRST_ROW = 1, PAGE_ARRIVAL_LAST_ROW = 2;
extern uint8_t page_arrival;
extern char top_line_msg[MMI_COLUMNS + 1];   // a text that replaces the header; empty none
extern int32_t alt_watch_option;          // the developer header option
extern uint8_t going_idle;                // the display is going idle
extern uint8_t g_bScreenWentIdle;

constexpr uint8_t NO_LOCATION = 255;

// Phrases of the access check.
constexpr MMI_ID PHRASE_ACCESS_DENIED = 3911;

// The connection whose settings the MMI reads and writes (syst_auth_level and the screen entry
// of syst_uconn_vals): this program's connection, the controller's own (1) while it has none.
int32_t Mmi_uconn();

void Mmi_refresh_screen();
void Mmi_prepare_screen();
void Focus_first_visible(uint8_t location);
void Focus_set_location(uint8_t location);
uint16_t Screen_access_check();
void Mmi_set_refresh_code(MMI_ID screen, int32_t level);
// The change action of the remote refresh code: raises the request when the coded screen is
// the one shown.
void Mmi_refresh_code_changed(int32_t code);
// The field-reference tool's link as the live tracking uses it, installed by the host's link to
// the tool.  While none is installed, or while live tracking is off, nothing is sent.
struct MMI_TOOL_SERVICES {
    // Whether live tracking is on.
    bool (*live_tracking)();
    // The tool's window; null when the tool is not running.
    void* (*find_window)();
    // Sends a screen to the tool's window: its id, its record, fields and fixed texts (each may be
    // null), the item's kind character and index.  The tool's answer.
    int32_t (*send_screen)(void* window, MMI_ID screen, const SCREEN_DEF* record, const SCREEN_FIELD* fields,
                           const SCREEN_TEXT* texts, char kind, uint8_t index);
    // Switches live tracking off.
    void (*live_tracking_off)();
};
extern MMI_TOOL_SERVICES mmi_tool_services;
void Mmi_set_tool_services(const MMI_TOOL_SERVICES& services);

// The item kind of a screen field, as the tool names it.
constexpr char TOOL_ITEM_FIELD = 'v';

// Live tracking of the field-reference tool: while it is on and no dialog is open, the shown
// screen (its working copy, fields and texts) goes to the tool with the focused field; when the
// tool's window is gone, live tracking is switched off.
void Sim_lcd_refresh();
void Grid_scrollbar_update();
// Clears the text screen for a redraw.
void Mmi_clear_screen();

// True while a refresh runs (its re-entry guard).
bool Refresh_running();

void Refresh_reset();
