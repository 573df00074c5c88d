/*
 * Lets the user choose characters for an edit field, either by multi-tap on the digit keys (mode
 * 1) or from a paged grid of codes (mode 2, Asian languages). Picker_begin sets the mode, then
 * puts the selection on the character at the cursor; after that Picker_key moves the selection and
 * in most cases writes the result to the field at once. Both modes share page, sel_row and sel_col
 * in picker: in mode 1 page is the upper- or lower-case set and sel_row the digit key. A sel_col
 * of -1 means the digit itself in mode 1, and a row still waiting for its column in mode 2.
 */
#include "Mmi/picker.h"

#include <cstring>

#include "Mmi/editcursor.h"
#include "Mmi/fieldedit.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmistart.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "host/host_lcd.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"

namespace {

// The characters of each digit key, per language: the upper-case set, then the lower-case set.
// Keys 0 and 1 are the same everywhere; the accented letters are single bytes of the Latin-1
// range.  Chinese writes with the code table: its letter keys are empty.
#define QZ_KEY0 " ,.:/\"'\\?"
#define QZ_KEY1 "@#%&*-+=_"
// Candidates indexes this as (language x sets + set) x keys + key, so the blocks must stay in
// language index order with ten strings per set. Literals are split after some escapes because a
// hex escape takes in every hex digit that follows: "\xC1BC" would be read as one oversized value,
// not as three characters.
const char* const ulpad_table[LANG_COUNT * PICKER_SETS * PICKER_KEYS] = {
    // English
    QZ_KEY0, QZ_KEY1, "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ",
    QZ_KEY0, QZ_KEY1, "abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz",
    // Spanish
    QZ_KEY0, QZ_KEY1, "A\xC1" "BC", "DE\xC9" "F", "GHI\xCD", "JKL", "MN\xD1O\xD3", "PQRS", "TU\xDAV", "WXYZ",
    QZ_KEY0, QZ_KEY1, "a\xE1" "bc", "de\xE9" "f", "ghi\xED", "jkl", "mn\xF1o\xF3", "pqrs", "tu\xFAv", "wxyz",
    // Portuguese
    QZ_KEY0, QZ_KEY1, "A\xC1\xC2\xC3" "BC\xC7", "DE\xC9\xCA" "F", "GHI\xCD", "JKL", "MNO\xD3\xD5", "PQRS",
    "TU\xDAV", "WXYZ",
    QZ_KEY0, QZ_KEY1, "a\xE1\xE2\xE3" "bc\xE7", "de\xE9\xEA" "f", "ghi\xED", "jkl", "mno\xF3\xF5", "pqrs",
    "tu\xFAv", "wxyz",
    // German
    QZ_KEY0, QZ_KEY1, "A\xC4" "BC", "DEF", "GHI", "JKL", "MNO\xD6", "PQRS\xDF", "TU\xDCV", "WXYZ",
    QZ_KEY0, QZ_KEY1, "a\xE4" "bc", "def", "ghi", "jkl", "mno\xF6", "pqrs\xDF", "tu\xFCv", "wxyz",
    // Chinese
    QZ_KEY0, QZ_KEY1, "", "", "", "", "", "", "", "",
    QZ_KEY0, QZ_KEY1, "", "", "", "", "", "", "", "",
    // Dutch
    QZ_KEY0, QZ_KEY1, "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ",
    QZ_KEY0, QZ_KEY1, "abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz",
    // French
    QZ_KEY0, QZ_KEY1, "A\xC0\xC2" "BC\xC7", "DE\xC8\xC9\xCA\xCB" "F", "GHI\xCE\xCF", "JKL", "MNO\xD4", "PQRS",
    "TU\xD9\xDBV", "WXYZ",
    QZ_KEY0, QZ_KEY1, "a\xE0\xE2" "bc\xE7", "de\xE8\xE9\xEA\xEB" "f", "ghi\xEE\xEF", "jkl", "mno\xF4", "pqrs",
    "tu\xF9\xFBv", "wxyz",
    // Italian
    QZ_KEY0, QZ_KEY1, "A\xC0" "BC", "DE\xC8" "F", "GHI\xCC", "JKL", "MNO", "PQRS", "TU\xD9V", "WXYZ",
    QZ_KEY0, QZ_KEY1, "a\xE0" "bc", "de\xE8" "f", "ghi\xEC", "jkl", "mno", "pqrs", "tu\xF9v", "wxyz",
};
#undef QZ_KEY0
#undef QZ_KEY1

constexpr int32_t GRID_LAST = PICKER_GRID - 1;
constexpr int32_t GRID_FKEY_ROWS = 10;     // F1-F4 choose rows and columns 10-13
constexpr int32_t GRID_BOX_ROW = 4;        // the code table's box and its candidate lines
constexpr int32_t GRID_BOX_ROWS = 17;
constexpr int32_t GRID_LINES_ROW = 7;
constexpr int32_t GRID_WIDE_FIELD = 38;
constexpr int32_t MULTITAP_ROWS_SHORT = 11;
constexpr int32_t MULTITAP_ROWS = 12;
constexpr int32_t MULTITAP_LOWER_HALF = 12;   // fields from this row get the box above them
constexpr int32_t MULTITAP_BOX_TOP = 2;
constexpr int32_t MULTITAP_LINES_BELOW = 2;
constexpr int32_t MULTITAP_LINES_ABOVE = 11;
constexpr int32_t MULTITAP_FRAME_MARGIN = 4;  // digit, blank and the frame around a candidate
constexpr int32_t FIRST_DB_GLYPH = 1;         // double-byte glyph record 0 is not a character
constexpr int32_t ROW_HEADER = 1, ROW_BOTTOM = 22, ROW_MIDDLE_A = 11, ROW_MIDDLE_B = 12;
constexpr int32_t FRAME_PLAIN = 0, FRAME_ROUND = 3;
constexpr uint8_t CASE_BIT = 0x20;

bool Is_digit_key(int32_t key) { return key >= KEY_DIGIT_0 && key <= KEY_DIGIT_9; }

// An unknown language falls back to English, which keeps the table index and the shift in
// Build_grid in range.
uint8_t Lang() { return mmi_lang < LANG_COUNT ? mmi_lang : LANG_ENGLISH; }

// Returns an empty string, not null, for a bad set or row, so callers can measure and search the
// result without a check.
const char* Candidates(int32_t set, int32_t row)
{
    if (!ulpad || set < 0 || set >= PICKER_SETS || row < 0 || row >= PICKER_KEYS)
        return "";
    const char* s = ulpad[(Lang() * PICKER_SETS + set) * PICKER_KEYS + row];
    return s ? s : "";
}

int32_t Row_length(int32_t set, int32_t row) { return static_cast<int32_t>(std::strlen(Candidates(set, row))); }

// The multi-tap character at the picker: a candidate, or the row's digit.
uint16_t Multitap_char()
{
    // With sel_row 5 and no candidate chosen, this gives '5'.
    if (picker.sel_col < 0)
        return static_cast<uint16_t>(KEY_DIGIT_0 + picker.sel_row);
    const char* row = Candidates(picker.page, picker.sel_row);
    if (picker.sel_col >= static_cast<int32_t>(std::strlen(row)))
        return ' ';
    // The cast to uint8_t stops sign extension where char is signed: 0xE9 would otherwise become
    // 0xFFE9.
    return static_cast<uint8_t>(row[picker.sel_col]);
}

uint16_t Grid_char()
{
    if (picker.sel_col < 0 || picker.sel_row < 0 || picker.sel_row > GRID_LAST || picker.sel_col > GRID_LAST ||
        picker.page < 0 || picker.page >= PICKER_GRID_PAGES)
        return 0;
    return picker.codes[picker.page][picker.sel_row][picker.sel_col];
}

// The character under the picker written at the cursor, which stays.
void Write_picked() { Text_put_char(picker.mode == 2 ? Grid_char() : Multitap_char()); }

void Build_grid()
{
    const uint32_t language = 1u << Lang();
    std::memset(picker.codes, 0, sizeof picker.codes);
    // The pages are filled as one flat run, so codes lie without gaps and Grid_find can turn a
    // plain index back into page, row and column. Single-byte characters come first, and whatever
    // exceeds the room is left out.
    uint16_t* out = &picker.codes[0][0][0];
    const int32_t room = PICKER_GRID_PAGES * PICKER_PAGE_CODES;
    int32_t n = 0;
    for (int32_t i = 0; i < SB_GLYPH_COUNT && n < room; ++i) {
        const uint8_t c = sb_glyph_codes[i];
        if (CHAR_CLASS[c].char_class == CC_PRINTABLE && (CHAR_CLASS[c].languages & language))
            out[n++] = c;
    }
    for (int32_t i = FIRST_DB_GLYPH; db_glyph_codes && i < db_glyph_count && n < room; ++i) {
        const uint16_t code = db_glyph_codes[i];
        // A double-byte code is judged by its lead byte alone, taken from the high half.
        if (CHAR_CLASS[code >> 8].languages & language)
            out[n++] = code;
    }
    picker.count = n;
    // The n - 1 keeps an exactly full page from opening an empty one after it. An empty grid still
    // has page 0, so the modulo in Grid_page_key does not divide by zero.
    picker.last_page = n > 0 ? (n - 1) / PICKER_PAGE_CODES : 0;
}

bool Multitap_find(uint16_t code)
{
    if (code > 0xFF)
        return false;
    // Digits are not among the candidates, so they are matched by their key, with sel_col at -1.
    if (code >= KEY_DIGIT_0 && code <= KEY_DIGIT_9) {
        picker.sel_row = code - KEY_DIGIT_0;
        picker.sel_col = -1;
        return true;
    }
    for (int32_t k = 0; k < PICKER_SETS; ++k) {
        // The current set is searched first, so a character found in both, such as the punctuation
        // on keys 0 and 1, does not switch the case.
        const int32_t set = k == 0 ? picker.page : 1 - picker.page;
        for (int32_t row = 0; row < PICKER_KEYS; ++row) {
            const char* p = std::strchr(Candidates(set, row), static_cast<char>(code));
            // strchr also matches the terminating NUL, so code 0 would otherwise be found in the
            // first row.
            if (p && code != 0) {
                picker.page = set;
                picker.sel_row = row;
                picker.sel_col = static_cast<int32_t>(p - Candidates(set, row));
                return true;
            }
        }
    }
    return false;
}

bool Grid_find(uint16_t code)
{
    if (code == 0)
        return false;
    const uint16_t* all = &picker.codes[0][0][0];
    for (int32_t i = 0; i < picker.count; ++i) {
        if (all[i] == code) {
            // For example, i = PICKER_PAGE_CODES + PICKER_GRID + 2 gives page 1, row 1, column 2.
            picker.page = i / PICKER_PAGE_CODES;
            picker.sel_row = i % PICKER_PAGE_CODES / PICKER_GRID;
            picker.sel_col = i % PICKER_GRID;
            return true;
        }
    }
    return false;
}

// Up (-1) or Down (+1) through the candidates.
void Multitap_step(int32_t direction)
{
    // Steps run through the candidates of one set and wrap from key 9 to key 0. In English upper
    // case, Down from 'C' on key 2 goes to 'D' on key 3, and Up from the first position of key 0
    // goes to 'Z' on key 9. A key without candidates is entered at -1, its digit.
    int32_t row = picker.sel_row, pos = picker.sel_col;
    if (direction < 0) {
        if (pos <= 0) {
            row = (row + PICKER_KEYS - 1) % PICKER_KEYS;
            const int32_t len = Row_length(picker.page, row);
            pos = len > 0 ? len - 1 : -1;
        } else {
            --pos;
        }
    } else {
        const int32_t len = Row_length(picker.page, row);
        if (pos + 1 < len) {
            ++pos;
        } else {
            row = (row + 1) % PICKER_KEYS;
            pos = Row_length(picker.page, row) > 0 ? 0 : -1;
        }
    }
    picker.sel_row = row;
    picker.sel_col = pos;
}

void Grid_step(int32_t direction)
{
    // Wraps from the last row to the first within the same page; changing the page is left to
    // Grid_page_key. A pending column of -1 counts as 0 going up and becomes 0 going down.
    int32_t row = picker.sel_row, col = picker.sel_col;
    if (direction < 0) {
        if (col <= 0) {
            row = (row + GRID_LAST) % PICKER_GRID;
            col = GRID_LAST;
        } else {
            --col;
        }
    } else if (col >= GRID_LAST) {
        row = (row + 1) % PICKER_GRID;
        col = 0;
    } else {
        ++col;
    }
    picker.sel_row = row;
    picker.sel_col = col;
}

// PgUp, PgDn and 255 on the candidate list: the other set at the same row and position.
void Multitap_switch_set()
{
    picker.page = 1 - picker.page;
    // A digit is the same in both sets, so there is nothing to write.
    if (picker.sel_col < 0)
        return;
    const int32_t len = Row_length(picker.page, picker.sel_row);
    if (picker.sel_col < len) {
        Write_picked();
    } else if (len == 0) {
        picker.sel_col = -1;
        Write_picked();
    } else {
        picker.sel_col = len - 1;
    }
}

bool Grid_page_key(int32_t key)
{
    if (key == KEY_REDRAW) {
        // This key swaps the case of a plain letter: 'A' (0x41) with bit 0x20 flipped is 'a'
        // (0x61). The swapped letter may lie elsewhere in the grid, so it is searched for, and
        // nothing changes if it is absent.
        uint16_t code = Grid_char();
        if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))
            code ^= CASE_BIT;
        else
            return false;
        if (!Grid_find(code))
            return false;
        Write_picked();
        return true;
    }
    const int32_t pages = picker.last_page + 1;
    // PgUp adds pages - 1 in place of subtracting 1, so the value stays non-negative: with 3
    // pages, page 0 goes to (0 + 2) % 3 = 2.
    picker.page = (picker.page + (key == KEY_PGUP ? pages - 1 : 1)) % pages;
    if (picker.sel_col >= 0)
        Write_picked();
    return true;
}

bool Picked_digit(int32_t key, int32_t* d)
{
    if (Is_digit_key(key)) {
        *d = key - KEY_DIGIT_0;
        return true;
    }
    // The function keys extend the digits in the grid only: F1 gives 10 and F4 gives 13. In
    // multi-tap they are not taken.
    if (picker.mode == 2 && key >= KEY_F1 && key <= KEY_F4) {
        *d = GRID_FKEY_ROWS + key - KEY_F1;
        return true;
    }
    return false;
}

void Digit_chosen(int32_t d)
{
    if (picker.mode == 2) {
        // The grid takes two keys per character. The first sets the row and clears the column,
        // writing nothing; the second sets the column and writes.
        if (picker.sel_col < 0) {
            picker.sel_col = d;
            Write_picked();
        } else {
            picker.sel_row = d;
            picker.sel_col = -1;
        }
        return;
    }
    // Pressing the same key again walks its candidates, then the digit, then starts over: key 2 on
    // "ABC" gives A, B, C, 2, A. A different key starts at its first candidate, or at its digit if
    // it has none.
    const int32_t len = Row_length(picker.page, d);
    if (d == picker.sel_row) {
        if (picker.sel_col < 0)
            picker.sel_col = len > 0 ? 0 : -1;
        else
            picker.sel_col = picker.sel_col + 1 < len ? picker.sel_col + 1 : -1;
    } else {
        picker.sel_row = d;
        picker.sel_col = len > 0 ? 0 : -1;
    }
    Write_picked();
}

// A character typed directly: written when the picker offers it; with the picker closed the
// cursor then moves on.
bool Typed_char(uint16_t code)
{
    // Picker_find_char moves the selection when it succeeds, so the check for an allowed character
    // has to come first.
    if (!Char_allowed(code) || !Picker_find_char(code))
        return false;
    Text_put_char(code);
    if (!Picker_is_open()) {
        // The cursor advances by the positions the character takes, but stays put if that would
        // pass the last position. The selection then moves to the character now under it.
        const int32_t next = edit_cursor.cursor + Char_positions(code);
        if (next <= edit_cursor.last)
            edit_cursor.cursor = next;
        Picker_follow_cursor();
    }
    return true;
}

}  // namespace

// The multi-tap lookups read through this pointer; a replacement table must have the same layout.
// Picker_reset restores the built-in one.
const char* const* ulpad = ulpad_table;

void Picker_begin()
{
    picker.mode = lang_info[Lang()].asian ? 2 : 1;
    picker.page = 0;
    picker.sel_row = 0;
    picker.sel_col = 0;
    // The grid depends on the language and must be built before the cursor's character is looked
    // up in it.
    if (picker.mode == 2)
        Build_grid();
    Picker_follow_cursor();
    if (bAmxStyle)
        Picker_open();
}

void Picker_open()
{
    // Without an edit field there is nothing to place the box by, and the list box is left as it
    // was.
    const SCREEN_FIELD* f = Edit_field();
    if (!f)
        return;
    list_box.kind = LISTBOX_CHAR_AID;
    list_box.selection = 0;
    list_box.help_cb = nullptr;
    const int32_t row = f->row, col = f->col, width = f->width;
    if (picker.mode == 2) {
        list_box.row = GRID_BOX_ROW;
        list_box.rows = GRID_BOX_ROWS;
        picker.top = GRID_LINES_ROW;
        const bool wide = width > GRID_WIDE_FIELD;
        list_box.width = wide ? MMI_COLUMNS : GRID_WIDE_FIELD;
        list_box.col = wide ? 0 : 1;
        list_box.style = FRAME_ROUND;
        return;
    }
    const bool short_box = row == ROW_HEADER || row == ROW_MIDDLE_A || row == ROW_MIDDLE_B || row == ROW_BOTTOM;
    list_box.rows = short_box ? MULTITAP_ROWS_SHORT : MULTITAP_ROWS;
    // A field in row 20 gets its box and first line at row 9; one in row 5 gets the box at row 5
    // and the first line at row 7. For rows 12 and 1 the box is held at row 2.
    if (row >= MULTITAP_LOWER_HALF) {
        list_box.row = row == MULTITAP_LOWER_HALF ? MULTITAP_BOX_TOP : row - MULTITAP_LINES_ABOVE;
        picker.top = row - MULTITAP_LINES_ABOVE;
    } else {
        list_box.row = row == ROW_HEADER ? MULTITAP_BOX_TOP : row;
        picker.top = row + MULTITAP_LINES_BELOW;
    }
    // Both sets are measured, so the width also suits the other set after a switch.
    int32_t longest = 0;
    for (int32_t set = 0; set < PICKER_SETS; ++set)
        for (int32_t k = 0; k < PICKER_KEYS; ++k)
            longest = Row_length(set, k) > longest ? Row_length(set, k) : longest;
    // A 4-column English field asks for 4 + 2 = 6, but the longest candidate row has 9 characters,
    // so the box becomes 9 + 4 = 13 wide.
    int32_t w = width + 2;
    if (w < longest + MULTITAP_FRAME_MARGIN)
        w = longest + MULTITAP_FRAME_MARGIN;
    if (w > MMI_COLUMNS)
        w = MMI_COLUMNS;
    int32_t c = col > 0 ? col - 1 : 0;
    // A box that would run off the right edge is moved left. As w is already limited to the screen
    // width, c cannot become negative.
    if (c + w > MMI_COLUMNS)
        c = MMI_COLUMNS - w;
    list_box.width = w;
    list_box.col = c;
    const bool at_edge = col == 0 || col + width >= MMI_COLUMNS;
    list_box.style = (row == ROW_HEADER || row == ROW_BOTTOM) && at_edge ? FRAME_PLAIN : FRAME_ROUND;
}

// Only the box goes away: mode and selection stay, so the arrow and page keys still change the
// character.
void Picker_close()
{
    list_box.kind = LISTBOX_NONE;
    Refresh_request(REFRESH_REDRAW);
}

bool Picker_is_open() { return list_box.kind == LISTBOX_CHAR_AID; }

// On success this also moves the selection to the character; on failure the selection is
// unchanged. With neither mode set, any code is accepted.
bool Picker_find_char(uint16_t code)
{
    switch (picker.mode) {
    case 1:
        return Multitap_find(code);
    case 2:
        return Grid_find(code);
    default:
        return true;
    }
}

void Picker_follow_cursor()
{
    // A character the picker does not offer puts the selection on the blank, which in multi-tap is
    // the first candidate of key 0.
    if (!Picker_find_char(Text_char_at_cursor()))
        Picker_find_char(' ');
}

// Returns true when the key was used here. False leaves it to the caller.
bool Picker_key(int32_t key)
{
    const bool grid = picker.mode == 2;
    const bool tap = picker.mode == 1;
    switch (key) {
    case KEY_UP:
    case KEY_DOWN:
        if (!grid && !tap)
            return false;
        if (grid)
            Grid_step(key == KEY_UP ? -1 : 1);
        else
            Multitap_step(key == KEY_UP ? -1 : 1);
        Write_picked();
        return true;
    case KEY_PGUP:
    case KEY_PGDN:
    case KEY_REDRAW:
        if (grid)
            return Grid_page_key(key);
        if (!tap)
            return false;
        Multitap_switch_set();
        return true;
    default:
        break;
    }
    int32_t d = 0;
    // Digits choose rows and candidates only while the box is open; with it closed they fall
    // through and are typed as characters.
    if ((grid || tap) && Picker_is_open() && Picked_digit(key, &d)) {
        Digit_chosen(d);
        return true;
    }
    // The range is checked before the cast to 16 bits, which would turn a larger key value into
    // some other character.
    if (key < 0 || key > 0xFFFF || key == 0)
        return false;
    return Typed_char(static_cast<uint16_t>(key));
}

// Restores the candidate table only; the mode, page and selection are set again by Picker_begin.
void Picker_reset()
{
    ulpad = ulpad_table;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/picker", Picker_reset};
}
