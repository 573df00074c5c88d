// The board simulator windows of the controller program: small windows that show eight points of
// one I/O board or expansion module (on/off inputs VU8, relay outputs RE8, sensor inputs RA8), or
// the first eight 59x case controllers (their case temperature and regulator state), and write
// what the user sets into the database as the point's current value, so that the control code
// sees simulated plant data without a plant.  This file holds the toolkit-free half: the
// window table, the state record of each window, point addressing, texts, the keys of the board
// and module fields, the focus ring, the layout, the sensor value conversions and the settings
// file's keys.  The windows themselves are the windowing layer's (win/host_qt/qt_boardwin.*),
// installed through BOARD_HOST_HOOKS.
#pragma once
#include "db/pointkind.h"
#include "host/host_timer.h"

#include <cstddef>
#include <cstdint>

enum BOARD_WIN : uint8_t { BW_VU8, BW_RE8, BW_RA8, BW_59X, BW_WINDOW_COUNT };
constexpr int32_t BOARD_ROWS = 8;

// Row styles: on/off state fields, a sensor's scroll bar and value label, or a case controller's
// state list, scroll bar and value label (no board or module field).
enum BOARD_ROW_STYLE : uint8_t { BRS_ONOFF, BRS_SENSOR, BRS_CASE };

struct BOARD_WINDOW_DEF {
    const char* first_caption;    // caption at creation
    BDPT_KIND kind;               // point kind (BDPT_KIND_OI, _RO, _SI)
    int32_t first_module_point;   // device point of row 0 in module mode
    const char* section;          // settings file section of the window
    int32_t x, y, w, h;           // default place and size
    const char* open_key;         // open-at-start key in the shell's section
    int32_t timer_id;             // refresh timer
    uint32_t command;             // main menu command
    const char* board_caption;    // "%d": the board number
    const char* point_caption;    // "%s (%s)": the row's name and state or value text
    int32_t font_divisor;         // font height = client height / this
    int32_t module_chars;         // typed length limit of the module field (0: none)
    int32_t label_x;              // x of the name labels and of "Board/Module"
    BOARD_ROW_STYLE style;
};
extern const BOARD_WINDOW_DEF BOARD_WINDOW_DEFS[BW_WINDOW_COUNT];

// Focus indexes: 0-7 a row, then the two fields (their control ids).
constexpr int32_t BOARD_FIELD_BOARD = 117;
constexpr int32_t BOARD_FIELD_MODULE = 118;
constexpr int32_t BOARD_BOARD_MIN = 1, BOARD_BOARD_MAX = 199;
constexpr int32_t BOARD_MODULE_MIN = 0, BOARD_MODULE_MAX = 11;
constexpr int32_t BOARD_FIELD_CHARS = 2;    // typed length of the board field
constexpr int32_t BOARD_TYPED_CHARS = 6;    // a sensor row's typed entry
constexpr int32_t BOARD_REFRESH_MS = 1000;
constexpr int32_t BOARD_FIRST_FONT_HEIGHT = 12;
constexpr int32_t BOARD_BOLD_FONT_DIVISOR = 11;
constexpr int32_t BOARD_WEIGHT_BOLD = 700, BOARD_WEIGHT_NORMAL = 400;
constexpr uint32_t ID_Bold_font = 4129;
// Sensor scroll bars: position = tenths + 1000, 0-6000.
constexpr int32_t RA8_SCROLL_OFFSET = 1000;
constexpr int32_t RA8_SCROLL_MAX = 6000;
constexpr int32_t RA8_TYPED_MIN = -1000, RA8_TYPED_MAX = 5000;
constexpr int32_t BOARD_TEXT_COMPARE = 28;   // texts compared over this many characters
constexpr int32_t BOARD_CAPTION_NAME_MAX = 18, BOARD_CAPTION_STATE_MAX = 8;
constexpr int32_t BOARD_TEXT_SIZE = 48;

// The state of one window, kept for the whole run.
struct BOARD_WINDOW {
    uint8_t open;
    int32_t board;    // 1-199
    int32_t module;   // 0 (a plain board) or 1-11
    int32_t focus;    // 0-7 a row, 117 the board field, 118 the module field
    uint8_t bold;
    int32_t client_w, client_h;
    char typed[BOARD_ROWS][BOARD_TYPED_CHARS + 1];   // scroll-bar rows' typed entries
    uint8_t focus_lists;   // case controllers: the focus is in the state lists (else scroll bars)
};
extern BOARD_WINDOW board_window[BW_WINDOW_COUNT];

// What the windowing layer does.  Without hooks the menu commands say they are not available.
struct BOARD_HOST_HOOKS {
    // Creates the window from the record (place and size from the settings file); false when it
    // cannot be made.
    bool (*open)(int32_t which);
    // Destroys the window without writing its open-at-start key.
    void (*destroy)(int32_t which);
};
void Board_set_host_hooks(const BOARD_HOST_HOOKS& hooks);
// The board windows' handles, one a window after the program's other windows: a board window is
// destroyed through Destroy_sim_window by its handle.
constexpr HOST_WINDOW BOARD_WINDOW_HANDLE_FIRST = 110;
constexpr HOST_WINDOW Board_window_handle(int32_t which)
{
    return BOARD_WINDOW_HANDLE_FIRST + static_cast<HOST_WINDOW>(which);
}
bool Board_has_host();

// Opens a closed window (reading board, module and bold from its section first) or closes an
// open one; the menu check mark follows.  True when the window is open afterwards.
bool Board_toggle_window(int32_t which);
// The window layer reports: created (open-at-start key := 1), closed (by its own Close: the key
// := 0; from the menu or at exit: the key is kept), and the check mark cleared.
void Board_window_created(int32_t which);
void Board_window_destroyed(int32_t which, bool by_user);
// The start-up reopens the windows whose open-at-start key is not 0 (RE8, RA8, VU8, 59x in this order);
// the exit closes them all without touching the keys.
void Board_reopen_at_start();
void Board_close_all();

// Place and size from the window's section, clamped onto the screen area (x, y, w, h) given: a
// zero or negative size takes the default, a size beyond the area shrinks to it, and a window off
// the area moves onto it.
void Board_read_geometry(int32_t which, const int32_t area[4], int32_t out[4]);
// Writes a moved or resized window's place ("x", "y") and size ("w", "h"; w < 0 leaves them).
void Board_write_geometry(int32_t which, int32_t x, int32_t y, int32_t w, int32_t h);

// Whether the database may be read and written now (not while a load replaces it).
bool Board_db_ready();

// The board-point index of row (0-7) of the window's board and module; 0 when no point is there.
int32_t Board_row_point(int32_t which, int32_t row);
// Whether any row of the board and module has a point; when none does, the record goes back to
// board 1 and module 0 (the settings file keeps its values until a change is written).
bool Board_reset_if_empty(int32_t which);

// An on/off row: its name ("<empty>" without a point) and "On"/"Off".  The state's value.
int32_t Board_onoff_row(int32_t which, int32_t row, char* name, size_t name_size, const char** state);
// Switches the row's point (0 becomes 1, anything else 0) with a global put; nothing without a
// point or while the database is not accessible.  The new state (0 without a point).
int32_t Board_toggle_point(int32_t which, int32_t row);
int32_t Vu8_toggle_point(int32_t row);
int32_t Re8_toggle_point(int32_t row);

// Captions: "OI - Board #<n>" and "OI - <name> (<state>)" (name and state cut to 18 and 8).
void Board_board_caption(int32_t which, char* out, size_t size);
void Board_point_caption(int32_t which, const char* name, const char* state, char* out, size_t size);

// The board and module fields.  The stepping keys change the number (wrapping in its range),
// write it to the settings file and report true; Enter takes the typed text when it is a number in
// range (true, written) and keeps the number otherwise (false).
enum BOARD_KEY : uint8_t {
    BK_NONE, BK_SPACE, BK_DOWN, BK_UP, BK_PAGE_DOWN, BK_PAGE_UP, BK_HOME, BK_END,
};
bool Board_field_key(int32_t which, int32_t field, BOARD_KEY key);
bool Board_field_enter(int32_t which, int32_t field, const char* text);

// The focus ring: board field, module field, rows 0-7, board field (backward the other way).
// The new focus index, also stored in the record.
int32_t Board_next_focus(int32_t which, bool backward);

// The font: height client height / the window's divisor (at least 1), weight by the bold flag.
int32_t Board_font_height(int32_t which, int32_t client_h);
int32_t Board_font_weight(int32_t which);
// Flips the bold flag and writes it to "bold".
void Board_flip_bold(int32_t which);

// Layout of the controls for an average character width cw and height ch.
struct BOARD_RECT {
    int32_t x, y, w, h;
};
struct BOARD_LAYOUT {
    BOARD_RECT name[BOARD_ROWS];
    BOARD_RECT state[BOARD_ROWS];   // on/off state field, or the sensor's scroll bar
    BOARD_RECT value[BOARD_ROWS];   // the sensor's or case's value label
    BOARD_RECT list[BOARD_ROWS];    // the case controller's state list (its open height)
    BOARD_RECT board, module;
    int32_t title_x, title_y;       // "Board/Module"
};
// cw is the width of a digit (at least the font's average character width): values are digits.
constexpr int32_t BOARD_VALUE_CHARS = 9;   // a sensor's value label: "-100.0psi"
void Board_layout(int32_t which, int32_t cw, int32_t ch, int32_t client_w, BOARD_LAYOUT* out);

// The focus mark: a frame drawn around the control that takes the keys (the focused row's on/off
// field or scroll bar, or the board or module field), BOARD_FOCUS_MARK_GAP pixels outside it and
// BOARD_FOCUS_MARK_WIDTH wide, in the room the layout leaves between the controls, so that no
// neighbouring field, bar or list covers it (the name and value labels are transparent).  A scroll
// bar shows no focus of its own, so without the mark nothing shows which bar the keys move.  The
// rectangle is the frame's outer edge; false when the focus is on a case controller's state list
// (the lists touch each other; a focused list shows its own frame).
constexpr int32_t BOARD_FOCUS_MARK_GAP = 1;
constexpr int32_t BOARD_FOCUS_MARK_WIDTH = 2;
bool Board_focus_mark(int32_t which, const BOARD_LAYOUT& layout, BOARD_RECT* out);

// Sensor values.  Tenths of the display unit, rounded half away from zero, in 32 bits (readings of
// 3276.8 and above keep their value); the scroll position is clamped separately.
int32_t Ra8_get_tenths(int32_t pnum, int32_t point);
// The unit text of the point's value ("" without a unit).
void Ra8_unit_text(char* out, size_t size, int32_t pnum, int32_t point);
// Writes tenths of the display unit, converted to the stored unit, with a global float put.
int32_t Ra8_put_tenths(int32_t tenths, int32_t pnum, int32_t point);
int32_t Ra8_is_pulse_point(int32_t point);
int32_t Ra8_put_pulse_count(int32_t point, int32_t value);
int32_t Ra8_scroll_position(int32_t tenths);
// The value label: a pulse point "%d", else tenths as "-1.5" or "1.5" with the unit; with the unit
// "ppm" the whole number and the unit ("400ppm").
void Ra8_value_text(char* out, size_t size, int32_t tenths, const char* unit, bool pulse);
// A sensor row: name, tenths, unit and pulse flag ("<empty>", 0, "", false without a point).
int32_t Ra8_row(int32_t row, char* name, size_t name_size, int32_t* tenths, char* unit, size_t unit_size,
                bool* pulse);
// A scroll bar moved to a position (clamped to 0-6000): the value is written (nothing without a
// point), the typed entry and the value label (without the unit) follow.  The value written (0
// without a point).
int32_t Ra8_scroll_to(int32_t row, int32_t position, char* label, size_t label_size);
// Keys typed on a focused scroll bar: a digit, the sign toggle or Escape ("0").  The value taken
// (out of -1000 to 5000 it becomes 0), written as a scroll move; the new position in *position.
enum RA8_TYPED : uint8_t { RT_DIGIT, RT_SIGN, RT_ESCAPE, RT_CLEAR };
int32_t Ra8_typed_key(int32_t row, RA8_TYPED key, char digit, int32_t* position, char* label,
                      size_t label_size);

// Case controllers (59x).  Row i is the 59X node at address i + 1; its case temperature in
// tenths (stored as it is, no unit conversion) and its regulator state 0-19.
constexpr int32_t SIM59X_STATES = 20;
extern const uint16_t SIM59X_STATE_PHRASES[SIM59X_STATES];
// The window is named as the Simulator menu names its command.
constexpr const char* SIM59X_CAPTION = "59x Controls";
int32_t Sim59x_row(int32_t row, char* name, size_t name_size, int32_t* tenths, int32_t* state);
// A state chosen in row's list (entry 0-19) is written to the node's regulator state; a row
// without a node writes nothing.  True when written.
bool Sim59x_select_state(int32_t row, int32_t entry);
// The focus ring: rows 0-7 in the current column, the column changing at the wrap.  The new row.
int32_t Sim59x_next_focus(bool backward);

// Scroll-bar rows (sensors and case controllers): a scroll bar moved to a position (clamped to
// 0-6000) writes its value (nothing without a point); the typed entry and the value label (without
// the unit) follow.  The value written (0 without a point).
int32_t Board_scroll_to(int32_t which, int32_t row, int32_t position, char* label, size_t label_size);
int32_t Board_typed_key(int32_t which, int32_t row, RA8_TYPED key, char digit, int32_t* position, char* label,
                        size_t label_size);

void Board_windows_reset();

// The values set through the windows are kept across a restart, as the windows' places are: the
// exit writes each window's points and values to its section ("Values": "point:value" entries,
// a case controller's as "point:temperature:state", at most 64 points a window), and the start
// writes them into the database again, open window or not.  The number of points put back.
constexpr int32_t BOARD_KEPT_TEXT_MAX = 24;   // one entry's text with its separator
void Board_values_write();
int32_t Board_values_restore();
