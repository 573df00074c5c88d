// Message boxes and list boxes: framed windows drawn over the 40 x 24 text screen.  A message box
// is a centred block of text that stays on top of every refresh until its count of draws runs
// out, a key callback removes it or a caller erases it.  A list box is the pop-up list of the
// field editor's list entries.
#pragma once
#include <cstdint>

constexpr int MSGBOX_TEXT_SIZE = 2001;
constexpr int32_t MSGBOX_TEXT_MAX = 2000;
constexpr int32_t MSGBOX_UNTIL_CLOSED = -1;   // a kind that never runs out
using MSGBOX_KEY_CB = int32_t (*)(int32_t key);

extern uint8_t draw_messagebox;               // 1 while a box is shown
extern uint8_t erase_messagebox;              // 1 asks the refresh to remove the box
extern MSGBOX_KEY_CB messagebox_key_cb;
extern int32_t messagebox_kind;
extern int32_t messagebox_left, messagebox_top, messagebox_width, messagebox_height;
extern char messagebox_text[MSGBOX_TEXT_SIZE];
extern char messagebox_caption[MSGBOX_TEXT_SIZE];

// Kind 0 erases the box (and stops auditing); any other kind shows a new one and draws it.  The
// key callback is stored in every case.  Texts are cut to 2,000 characters; what does not fit
// the screen (lines over 38 characters, more than 22 lines) is clipped when drawn.
void Messagebox_show(int32_t kind, MSGBOX_KEY_CB key_cb, const char* text, const char* caption);
void Messagebox_draw();
// A box is up and waits for a key.
inline bool Messagebox_waits_for_key() { return draw_messagebox && messagebox_key_cb; }
// Stock key callbacks: any key closes the box; a digit closes it, other keys are swallowed; a
// note's: Enter or Esc closes it, any other key closes it and goes on to the screen (a digit
// typed into the field under the note is not lost).
int32_t Messagebox_close_cb(int32_t key);
int32_t Messagebox_digit_key(int32_t key);
int32_t Messagebox_note_key(int32_t key);

// List box kinds.
constexpr int32_t LISTBOX_NONE = 0;
constexpr int32_t LISTBOX_SCREEN = 1;
constexpr int32_t LISTBOX_DIALOG = 2;
constexpr int32_t LISTBOX_CHAR_AID = 3;
constexpr int LISTBOX_LINES = 22;
constexpr int LISTBOX_LINE_SIZE = 41;

using LISTBOX_HELP_CB = void (*)();

struct LIST_BOX {
    int32_t kind;
    int32_t col;
    int32_t row;             // row of the first item; the frame is one row above
    int32_t width;
    int32_t rows;
    int32_t selection;
    int32_t style;
    LISTBOX_HELP_CB help_cb;
    char help[LISTBOX_LINES][LISTBOX_LINE_SIZE];
    int32_t item[LISTBOX_LINES];
    char text[LISTBOX_LINES][LISTBOX_LINE_SIZE];
    uint8_t mark[LISTBOX_LINES];
    int32_t window_lines;
    uint8_t more_above;
    uint8_t more_below;
};
extern LIST_BOX list_box;

// The character-input aid as the field editor keeps it (picker.h).  The code table holds every
// character of an Asian language's repertoire with a glyph: up to 147 single-byte and 743
// double-byte codes, 196 a page.
constexpr int32_t PICKER_GRID = 14;         // rows and columns of a code-table page
constexpr int32_t PICKER_GRID_PAGES = 5;
struct PICKER_STATE {
    int32_t mode;            // 0 none, 1 candidate list (multi-tap), 2 code table
    int32_t top;             // the screen row of the first candidate line
    int32_t page;            // candidate list: the set (0 upper case, 1 lower case); table: page
    int32_t sel_row;         // candidate list 0-9, table 0-13
    int32_t sel_col;         // candidate list: position in the row, -1 the row's own digit;
                             // table: the column, -1 while a row is chosen and its column awaited
    int32_t count;           // codes in the table
    int32_t last_page;
    uint16_t codes[PICKER_GRID_PAGES][PICKER_GRID][PICKER_GRID];
};
extern PICKER_STATE picker;
// Candidate texts of the character-input aid: per language 2 sets of 10 texts (picker.cpp).
extern const char* const* ulpad;

// Draws the list box or the character-input aid (nothing for kind 0).
void Listbox_draw(const LIST_BOX* box);
// A list box is shown.
inline bool Listbox_shown() { return list_box.kind != LISTBOX_NONE; }

void Msgbox_reset();
