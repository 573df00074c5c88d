// The alternative view: a second 40 x 24 text screen in its own screen buffer (display view 1) on
// which the service screens and the developer watch views are drawn, outside the screen stack and
// the screen records.  Here: the view's text writer with its inline attribute runs, the
// service-screen engine (items, focus, arrows, Enter links, Home and Esc), entering and leaving the
// view, the key sequences that open it, the alternative-view text log that every part of the
// program may append to, and the Reset unit and View Output pages.
//
// Attribute runs inside texts: BEL, a code character, the text, BEL.  "1" to "5" colour the run
// with attributes 19 to 23 and paint its area when it closes; "B" plain; "H" highlight; "U" the
// edit cursor's attribute with a line under the run; "I" or "i" and a number draw that character
// code's icon ("I" inverted).
#pragma once
#include <cstdint>

// ---- The text log.
constexpr int32_t ALT_VIEW_BUF_MAX = 20000;     // characters of the log
constexpr int32_t ALT_VIEW_WRITE_MAX = 2000;    // characters one write takes
constexpr int32_t ALT_VIEW_POS_MAX = 99999;     // first line and column the View Output page shows
extern char alt_view_buf[ALT_VIEW_BUF_MAX + 1];
extern int32_t alt_view_len;
extern int32_t alt_view_toprow;
extern int32_t alt_view_leftcol;

// Writes into the log: (0, 0) appends; (line, column) both positive writes from that line and
// column (1-based), adding missing lines and blanks, replacing the line's characters and inserting
// beyond its end, a newline continuing at the same column of the next line; both negative writes
// at (-line, -column) after cutting the log there, so (-1, -1) with an empty text clears it; any
// other pair does nothing.  Nothing ever goes beyond ALT_VIEW_BUF_MAX characters.
void Alt_view_printf(int32_t line, int32_t column, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The same with a text taken as it stands.
void Alt_view_write(int32_t line, int32_t column, const char* text);
// Ends the log's text at its present length.
void Alt_view_terminate();

// ---- The text writer.
// Writes the text from (row, column): a newline continues on the next row at the starting
// column, rows above 23 end it, columns outside 0-39 are skipped.  A format that is exactly "%s"
// takes its argument as it stands.
void Svc_printf(int32_t row, int32_t column, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Svc_write(int32_t row, int32_t column, const char* text);
// Copies len bytes of text for the view into dst (capacity bytes with the terminator), writing
// NUL, BEL and newline as the plain letters "0", "a" and "n" in a run of their own; the length
// written.
int32_t Svc_escape_text(char* dst, int32_t capacity, const char* src, int32_t len);

// ---- Service screens.
constexpr int32_t SVC_SCREEN_COUNT = 15;        // rows 0 and 14 stay empty
constexpr int32_t SVC_MENU = 1;
constexpr uint8_t SVC_NONE = 0xFF;              // no neighbour

enum SVC_ITEM_KIND : uint8_t { SVC_LABEL = 0, SVC_MENU_ENTRY = 1, SVC_ENTRY_FIELD = 2 };
enum SVC_DIRECTION : uint8_t { SVC_LEFT = 0, SVC_UP = 1, SVC_RIGHT = 2, SVC_DOWN = 3 };

using SVC_DRAW_FN = void (*)(int32_t screen, int32_t item);
struct SVC_ITEM {
    int8_t link;          // > 0 the screen Enter opens; < 0 a command of the page; 0 none
    uint8_t kind;         // SVC_ITEM_KIND
    uint8_t row;
    uint8_t col;
    uint8_t width;
    SVC_DRAW_FN draw;
    const char* label;    // a label's text
    int32_t* value;       // the value a number field shows
    uint8_t digits;       // the width the number drawer pads to
    uint8_t next[4];      // neighbour for Left, Up, Right, Down (SVC_NONE none)
};
struct SVC_SCREEN {
    uint8_t count;
    uint8_t focus;        // the item focused when the screen was last left
    SVC_ITEM* items;
    void (*show)();
    void (*key)(int32_t key);
    int32_t (*pointer)(int32_t key);   // optional: maps a pointer code
    void (*enter)();                    // optional
    void (*leave)();                    // optional
};
// The pages (Mmi/svcpages.cpp).
extern SVC_SCREEN svc_screens[SVC_SCREEN_COUNT];

// Engine state.
extern int32_t alts;            // current service screen
extern int32_t prior_alts;      // the screen before it
extern int32_t altf;            // focused item
extern int32_t alt_val;         // the number being typed
extern int32_t alt_digits;      // digits typed so far (0 none)
extern int32_t alt_ed;          // an entry field's character edit is under way
extern int32_t alt_pgamt;       // the page step of the watch pages

// The engine.
void Svc_key(int32_t key);
int32_t Svc_key_remap(int32_t key);
void Svc_redraw();
void Svc_goto_screen(int32_t number);
void Svc_draw_items();
bool Svc_arrow_move();
bool Svc_enter_link();
bool Svc_number_pending(int32_t n);
// Keys that every page treats the same: arrows move, Enter follows the link.
bool Svc_common_key(int32_t key);
// A digit typed into the number being built: the running value keeps at most `digits` digits
// (the earlier ones shift left).  False for a key that is no digit.
bool Svc_type_digit(int32_t key, int32_t digits);
void Svc_drop_number();
// Item drawers.
void Svc_draw_label(int32_t screen, int32_t item);
void Svc_draw_number(int32_t screen, int32_t item);
void Svc_draw_number4(int32_t screen, int32_t item);
void Svc_draw_screen_number(int32_t screen, int32_t item);
// A one-field character editor: a key among the allowed characters shifts into the end of the
// text (the earlier characters move left), Backspace shifts it back with the fill character in
// front.  True when the key was taken.
bool Svc_field_edit(int32_t key, char* text, const char* allowed, char fill);

// ---- Entering and leaving the view.
// Switches between the MMI screens (view 0) and the alternative view (view 1).
void Svc_view_toggle();
// Back to service screen 1 with its first item, no header option, no pending page state, the
// normal view shown, and the normal view's screen stack at its start screen.
void Display_reset_home();

// What the host's display does when the view changes: take the colours of the view now shown and
// redraw; and whether the text display's colours hide a run coloured with pen 1 to 5 (the page
// then uses another pen).  The program installs them; without them the MMI redraws itself.
struct SVC_DISPLAY_HOOKS {
    void (*view_switched)();
    bool (*line_colour_hidden)(int32_t pen);
};
void Svc_set_display_hooks(const SVC_DISPLAY_HOOKS& hooks);
bool Svc_line_colour_hidden(int32_t pen);

// ---- The key sequences that open the view.
// The first keys: the full sequence opens with the shifted F3 (F7 on the PC keyboard, Shift then
// F3 on the keypad), the shortcut with the shifted F2 (F6, or Shift then F2).
constexpr int32_t SVC_SEQ_FIRST_FULL = 131;
constexpr int32_t SVC_SEQ_FIRST_SHORT = 130;
// 1: the settings file enables the shortcut sequence.
extern uint8_t key_seq_alt_shortcut;
// The access code of a date: (month x 100 + day) x 7 + year within the century, modulo 100000.
int32_t Svc_date_code(int32_t year, int32_t month, int32_t day);
constexpr int32_t SVC_SHORTCUT_CODE = 58173;
// Builds both sequences: the first key and the five digits of the code.  A full sequence that has
// been shortened to its first key stays so.
void Svc_access_codes_build();

// ---- Reset unit (11) and View Output (12) pages.
void Svc_reset_show();
void Svc_reset_key(int32_t key);
void Svc_output_show();
void Svc_output_key(int32_t key);

void Altview_reset();
