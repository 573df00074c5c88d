// The edit cursor of the positional entries (time and date, on/off mask, text, digit and hex
// strings): the text of `edit_value` edited in place, position by position, over the field's
// width.  Each position has a width flag: 1 a single-byte character, 2 the first byte of a
// double-byte character, 0 its second byte.  The text always holds exactly width characters
// (blanks where nothing stands) and ends after the last position.
//
// Characters are 16-bit codes: a single byte, or lead byte x 256 + trail byte for a double-byte
// character (the LCD's character codes).
#pragma once
#include <cstdint>

#include "Mmi/fieldval.h"

constexpr uint8_t CW_SECOND = 0;   // the second byte of a double-byte character
constexpr uint8_t CW_SINGLE = 1;
constexpr uint8_t CW_FIRST = 2;    // the first byte of a double-byte character
constexpr int32_t EDIT_POSITIONS = 40;

struct EDIT_CURSOR {
    char* text;              // the text of edit_value
    int32_t cursor;
    int32_t last_used;       // the last position holding a character other than a blank; -1 none
    int32_t last;            // the last position: the field's width - 1
    uint8_t width[EDIT_POSITIONS];
};
extern EDIT_CURSOR edit_cursor;

// Prepares the displayed text of edit_value for overtyping (time, date and mask entries): starts
// an edit (edit_mode 1, the navigation keys off), cursor 0, last position = width - 1; keeps the
// single-byte printable characters, turns a double-byte character into two blanks and anything
// else into a blank, pads with blanks and ends the text after the last position.
void Overtype_begin();
// Starts a text edit: edit_mode 1, the navigation keys off, cursor 0, last position = width - 1,
// then Text_rescan.
void Text_edit_begin();
// Recomputes the width flags and the last used position: printable single bytes and valid
// double-byte characters stay, any other byte becomes a blank, the text is padded with blanks to
// the last position and ends after it.
void Text_rescan();
// The character at the cursor, or at a position (its first byte when pos is a second byte); a
// blank for anything that is not a character.
uint16_t Text_char_at_cursor();
uint16_t Text_char_at(int32_t pos);
// The position one character on (direction > 0) or back from pos, wrapping at the ends.
int32_t Text_step(int32_t pos, int32_t direction);
// Writes the character at the cursor (see the text entry for the rules); then Text_rescan.
void Text_put_char(uint16_t code);
// Moves the cursor, forward (direction > 0) or backward, to the nearest position whose character
// belongs to the set, the cursor's own position first; at most width + 1 steps, wrapping at the
// ends; when the search comes back to where it started or runs out, the cursor stays.
void Text_skip_to_editable(int32_t direction, const char* set);
// Whether the character belongs to the set (a text of single-byte characters).
bool Text_find_char(uint16_t code, const char* set);

// Characters of the code page.
bool Char_is_double(uint16_t code);
// A double-byte character the system can write: lead byte of a class above 2, a trail byte that
// is not 0 (for lead byte 0xFF one that names a high byte).
bool Char_double_valid(uint8_t lead, uint8_t trail);
// A character of the current MMI language: a printable single byte of the language's repertoire,
// or a valid double-byte character with a glyph whose lead byte belongs to the language.
bool Char_allowed(uint16_t code);
// The number of positions a character takes (1 or 2).
int32_t Char_positions(uint16_t code);
