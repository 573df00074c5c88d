// The character picker of the text entry, so that a keypad alone can write text.  In a Western
// language the digit keys work as on a telephone (multi-tap): each key offers its row of
// characters from `ulpad`, upper case or lower case, and repeated presses step through the row
// and end on the key's own digit.  In an Asian language the characters are chosen from a code
// table of 14 x 14 per page: a digit (or F1-F4 for 10-13) chooses the row, the next the column.
// The picker is shown in the list box as the character-input aid (kind 3); in the graphic style
// it opens with the edit, in the text style Home opens and closes it.
#pragma once
#include <cstdint>

// Candidate strings of one language and set: ulpad[(language x 2 + set) x 10 + key].
constexpr int32_t PICKER_SETS = 2;
constexpr int32_t PICKER_KEYS = 10;
constexpr int32_t PICKER_PAGE_CODES = 196;

// Prepares the picker for the current language: multi-tap, or the code table for an Asian
// language (built from the glyph tables); places it on the character at the cursor (or a blank)
// and, in the graphic style, opens it.
void Picker_begin();
// Shows the picker in the list box, beside (multi-tap) or below (code table) the edited field.
void Picker_open();
// Hides the picker and asks for a full redraw.
void Picker_close();
bool Picker_is_open();
// Places the picker on the character: true when the picker offers it.  With no picker in use
// (text edited without one) every character counts as offered.
bool Picker_find_char(uint16_t code);
// Places the picker on the character at the cursor, or on a blank when it does not offer that.
void Picker_follow_cursor();
// A key of the text entry that moves through the picker or types a character: true when taken.
bool Picker_key(int32_t key);

void Picker_reset();
