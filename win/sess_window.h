// The Session window's state and rules that need no window toolkit: the ten-entry command
// buffer and its arrow-key recall, running a typed line, collecting the lines picked in the
// output pane into the run buffer, and the clear-output service.  The Qt window
// (win/host_qt/qt_session.*) draws and feeds them.
#pragma once
#include <cstdint>

#include "host/host_timer.h"

constexpr int32_t SESSION_HISTORY_SIZE = 10;
constexpr int32_t SESSION_COMMAND_MAX = 150;           // characters of the command line read
constexpr int32_t SESSION_RUN_BUFFER_SIZE = 10000;     // bytes of the run buffer
constexpr int32_t SESSION_OUTPUT_LIMIT = 32767;        // characters the output pane holds

// Menu commands of the Session window that other code sends.
constexpr int32_t SESSION_CMD_CLOSE = 4130;
constexpr int32_t SESSION_CMD_CLEAR_ALL = 4202;
constexpr int32_t SESSION_CMD_DELETE_TO_END = 4204;
constexpr int32_t SESSION_CMD_RUN_AT_BOTTOM = 4221;
constexpr int32_t SESSION_CMD_RUN_HERE = 4222;

extern char session_cmd_history[SESSION_HISTORY_SIZE][SESSION_COMMAND_MAX + 1];
extern int32_t session_history_next;   // the slot the next new command overwrites
extern int32_t session_history_pos;    // the entry last recalled with the arrow keys
extern uint8_t session_run_pending;    // Enter was pressed in the command line

// The ten entries every new window starts with (the indexes keep their values).
void Session_history_init();
// Up (-1) or Down (+1): moves the recall position, wrapping within the ten entries, and returns
// the entry there.
const char* Session_history_step(int32_t direction);
// A command that succeeded: stored in the next slot unless an entry equals it.
void Session_history_remember(const char* command);
// The Session command "CMDBUF": the ten entries, the next slot marked with '>'.
void Show_command_buffer();

// Runs a line typed in the command line (at most 150 characters are taken): echoes it as
// ">line", runs it with the command line as owner and remembers it when it succeeded.
bool Session_run_command_line(HOST_WINDOW owner, const char* line);

// Collects the lines of the output pane's text picked by the selection [start, end) into `out`
// (SESSION_RUN_BUFFER_SIZE bytes): the line holding start from the start's column on when a
// selection exists (else the whole line), every following line up to the one holding end - 1,
// that last one cut at end's column, each separated by "\n", and a final "\n".  Lines in `text`
// end with "\n".  *after_last := the offset in text where the line after the last taken line
// starts (the text's length when none follows).  Returns the length collected; a length of
// SESSION_RUN_BUFFER_SIZE or more means the pick is too large to run (out then holds a cut,
// terminated copy).
int32_t Session_collect_lines(const char* text, int32_t text_len, int32_t start, int32_t end,
                              char* out, int32_t* after_last);

// What the window does for the rest of the program while it exists (every entry null when it
// closes): clear its output pane, set or clear a check mark of its menu, put a text (at most
// SESSION_COMMAND_MAX characters) in place of the command line's text, read the command line's
// first line (at most `max` characters, terminated; returns the length), take the current LCD
// colours into both edits, and let the keys typed into its edits arrive while a long command
// runs (they only set session_key: no typed line runs then).
struct SESSION_WINDOW_SERVICES {
    void (*clear)();
    void (*check)(int32_t command, bool on);
    void (*set_command_text)(const char* text);
    int32_t (*get_command_text)(char* buffer, int32_t max);
    void (*refresh_colours)();
    void (*poll_keys)();
};
void Session_set_window_services(const SESSION_WINDOW_SERVICES& services);
// And for its menus: give every item its phrase's text again (the MMI language changed), and give
// the focus to the main window (after an LCD style or size was chosen).  Null while no window.
void Session_set_menu_services(void (*retext)(), void (*focus_main)());
// The Session command "CLS" and other callers: clears the output pane while the window exists.
void Session_clear_output();
// Sets or clears the check mark of a command of the window's menu, while the window exists.
void Session_check_menu_item(int32_t command, bool on);

// The menu bar of the Session window.  Every popup and item takes its text from the phrase of its
// command id (the text before the line feed; the text after it is the help line), so a language
// change re-texts them.
enum SESSION_MENU_ROW_KIND : uint8_t { SM_POPUP, SM_COMMAND, SM_CHECK, SM_SEPARATOR };
struct SESSION_MENU_ROW {
    uint8_t kind;        // SESSION_MENU_ROW_KIND
    uint32_t id;         // phrase and command id; 0 for a separator
    bool model_81_only;
};
constexpr int32_t SESSION_MENU_ROW_COUNT = 37;
extern const SESSION_MENU_ROW session_menu_rows[SESSION_MENU_ROW_COUNT];
// Whether a row belongs to the menus of the product mode running.
bool Session_menu_row_shown(const SESSION_MENU_ROW& row);

// Menu commands of the File and Window menus.
constexpr int32_t SESSION_CMD_LOAD_VARNEX = 4208;
constexpr int32_t SESSION_CMD_MERGE_PHRASES = 4210;
constexpr int32_t SESSION_CMD_WIN_STANDARD = 4228;
constexpr int32_t SESSION_CMD_WIN_640 = 4227;
constexpr int32_t SESSION_CMD_WIN_320 = 4226;
constexpr int32_t SESSION_CMD_AMX_640_COLOR = 4200;
constexpr int32_t SESSION_CMD_AMX_320_COLOR = 4198;
constexpr int32_t SESSION_CMD_AMX_320_MONO = 4199;
constexpr int32_t SESSION_CMD_COLOR_INFO = 4203;
constexpr int32_t SESSION_CMD_PIXEL_INFO = 4220;
// Runs a command of the File or Window menu (4208, 4210, the six LCD choices, 4203, 4220):
// false for any other id.
bool Session_window_menu_command(int32_t command);
// The language changed: the window's menus take their phrases' texts again.
void Session_retext_menus();

// The command buffer: the text last read from the command line.
extern char session_command_buf[SESSION_COMMAND_MAX + 1];
// Formats a text (at most 2000 characters) and puts its first SESSION_COMMAND_MAX characters in
// place of the command line's text (the command line holds no more); nothing without a window.
void Session_set_command_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Copies the command line's first line, at most SESSION_COMMAND_MAX characters, into
// session_command_buf and returns its length (0 and an empty buffer without a window).
int32_t Session_get_command_text();
// While the Session window is enabled: its edits take the LCD background colour crBg (and crFg)
// and are painted again.
void Refresh_session_background();
// Lets the keys typed into the Session window's edits arrive (the ESC check); nothing without a
// window.
void Session_poll_keys();

// A screen's usable area.
struct SESSION_SCREEN {
    int32_t x, y, width, height;
};
constexpr int32_t SESSION_DEFAULT_WIDTH = 640;
constexpr int32_t SESSION_DEFAULT_HEIGHT = 400;
constexpr int32_t SESSION_MIN_WIDTH = 200;
// Columns of the output that a window of the default width shows whole: 8-pixel cells of the
// fixed font, the scroll bar and the borders aside.  A reply of the program's own breaks its
// lines within them.
constexpr int32_t SESSION_TEXT_COLUMNS = 76;
// Prints text on the console in lines of at most SESSION_TEXT_COLUMNS characters: a line that
// would pass them breaks at its last blank within them, and its continuation starts with `indent`
// blanks (at most a third of the width); a word longer than a line is cut at the line's edge.  A
// line break in text is kept; the last line ends with one whether text does or not.
void Session_print_wrapped(const char* text, int32_t indent);
// Fits the stored geometry (left, top, width, height of session_geometry's order) to the screens
// present before the window is placed: a width below SESSION_MIN_WIDTH or a height below 1 (also
// an unset one) takes the default; the size is cut to the usable area of the screen that holds
// the window's top-left corner (the first screen when none does); the window is then moved left
// and up until it lies inside that area, and not before its left or top edge.  An unset left is
// the area's left edge; the default top (SESSION_Y_BOTTOM) thus puts the window at the bottom.
void Fit_session_geometry(int32_t geometry[4], const SESSION_SCREEN* screens, int32_t count);
