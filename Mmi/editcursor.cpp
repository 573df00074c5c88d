/*
 * Edits the text of edit_value in place, one position at a time, through the shared edit_cursor. A
 * begin function sets the cursor, the limits and the width flags; the lookups and steps then read
 * those flags instead of parsing the bytes again. Text_put_char changes the bytes and ends with
 * Text_rescan, which brings flags, padding and last used position back in line with the text. Code
 * that alters the text by other means has to rescan before it reads or steps.
 */
#include "Mmi/editcursor.h"

#include <cstring>

#include "Mmi/fieldedit.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmistart.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/text.h"

EDIT_CURSOR edit_cursor;

namespace {

constexpr char BLANK = ' ';
constexpr uint8_t LEAD_ZERO_LOW = 0xFF;   // the lead byte of characters whose low byte is 0

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

// The field's last position (width - 1, within the text area of edit_value).
int32_t Last_position()
{
    const SCREEN_FIELD* f = Edit_field();
    int32_t width = f ? f->width : 1;
    if (width < 1)
        width = 1;
    // Keeps the last position inside the width array: a field 60 wide gives 39, and a missing
    // field gives 0.
    if (width > EDIT_POSITIONS)
        width = EDIT_POSITIONS;
    return width - 1;
}

// Leaves the width flags untouched, so the caller must fill them before anything reads a
// character.
void Cursor_start()
{
    edit_mode = EDIT_RUNNING;
    arrow_keys = 0;
    edit_cursor.text = edit_value.mmi_fld_text;
    edit_cursor.cursor = 0;
    edit_cursor.last_used = -1;
    edit_cursor.last = Last_position();
}

// Pads the text with blanks from its end to the last position and ends it there.
void Pad_text()
{
    // The buffer needs last + 2 bytes. With last 4, "ab" gains three blanks, while "abcdefg" is
    // cut to "abcde".
    char* t = edit_cursor.text;
    const int32_t last = edit_cursor.last;
    const int32_t len = static_cast<int32_t>(strnlen(t, static_cast<size_t>(last) + 1));
    for (int32_t i = len; i <= last; ++i)
        t[i] = BLANK;
    t[last + 1] = '\0';
}

uint16_t Char_at_pos(int32_t pos)
{
    const EDIT_CURSOR& c = edit_cursor;
    if (pos < 0 || pos > c.last)
        return BLANK;
    if (c.width[pos] == CW_SECOND && pos > 0)
        --pos;
    const uint8_t b = Byte(c.text[pos]);
    if (c.width[pos] == CW_FIRST && pos < c.last)
        return static_cast<uint16_t>(b << 8 | Byte(c.text[pos + 1]));
    return CHAR_CLASS[b].char_class == CC_PRINTABLE ? b : BLANK;
}

// One character on or back from pos, wrapping at the ends.
int32_t Step(int32_t pos, int32_t direction)
{
    const EDIT_CURSOR& c = edit_cursor;
    if (direction > 0) {
        pos += c.width[pos] == CW_FIRST ? 2 : 1;
        return pos > c.last ? 0 : pos;
    }
    --pos;
    if (pos < 0)
        pos = c.last;
    if (c.width[pos] == CW_SECOND && pos > 0)
        --pos;
    return pos;
}

}  // namespace

bool Char_is_double(uint16_t code) { return code > 0xFF; }

bool Char_double_valid(uint8_t lead, uint8_t trail)
{
    // A zero trail byte would end the C string in the middle of the character.
    if (CHAR_CLASS[lead].char_class <= CC_PRINTABLE || trail == 0)
        return false;
    return lead != LEAD_ZERO_LOW || CHAR_CLASS[trail].lead_byte != 0;
}

bool Char_allowed(uint16_t code)
{
    // One bit per language: language 2 tests mask 4.
    const uint32_t language = 1u << mmi_lang;
    if (!Char_is_double(code))
        return CHAR_CLASS[code].char_class == CC_PRINTABLE && (CHAR_CLASS[code].languages & language);
    const uint8_t lead = static_cast<uint8_t>(code >> 8);
    // The size test must stand before the map lookup, which it keeps in range.
    return Char_double_valid(lead, static_cast<uint8_t>(code & 0xFF)) && code < MMICODE_MAP_SIZE &&
           mmicode_map[code] != 0 && (CHAR_CLASS[lead].languages & language);
}

int32_t Char_positions(uint16_t code) { return Char_is_double(code) ? 2 : 1; }

void Overtype_begin()
{
    Cursor_start();
    char* t = edit_cursor.text;
    const int32_t last = edit_cursor.last;
    // Padding comes first, so that every position up to the last holds a defined byte when the
    // loop looks ahead.
    Pad_text();
    for (int32_t i = 0; i <= last; ++i) {
        const uint8_t b = Byte(t[i]);
        edit_cursor.width[i] = CW_SINGLE;
        if (CHAR_CLASS[b].char_class == CC_PRINTABLE) {
            if (b != BLANK)
                edit_cursor.last_used = i;
        } else if (Is_lead_byte(b) && i < last && Char_double_valid(b, Byte(t[i + 1]))) {
            t[i] = t[i + 1] = BLANK;
            edit_cursor.width[++i] = CW_SINGLE;
        } else {
            t[i] = BLANK;
        }
    }
}

void Text_edit_begin()
{
    Cursor_start();
    Text_rescan();
}

void Text_rescan()
{
    EDIT_CURSOR& c = edit_cursor;
    c.text = edit_value.mmi_fld_text;
    char* t = c.text;
    Pad_text();
    c.last_used = -1;
    for (int32_t i = 0; i <= c.last; ++i) {
        const uint8_t b = Byte(t[i]);
        if (CHAR_CLASS[b].char_class == CC_PRINTABLE) {
            c.width[i] = CW_SINGLE;
            if (b != BLANK)
                c.last_used = i;
        } else if (Is_lead_byte(b) && i < c.last && Char_double_valid(b, Byte(t[i + 1]))) {
            c.width[i] = CW_FIRST;
            c.width[i + 1] = CW_SECOND;
            // The last used position is that of the lead byte; the increment skips the trail byte,
            // which must not be judged as a character of its own.
            c.last_used = i++;
        } else {
            t[i] = BLANK;
            c.width[i] = CW_SINGLE;
        }
    }
}

uint16_t Text_char_at_cursor() { return Char_at_pos(edit_cursor.cursor); }

// The cursor does not advance, though it moves back to the lead byte when it stands on a trail
// byte. A character that is invalid, or a double-byte one at the last position, is written as a
// blank.
void Text_put_char(uint16_t code)
{
    EDIT_CURSOR& c = edit_cursor;
    char* t = c.text;
    int32_t at = c.cursor;
    if (at < 0 || at > c.last)
        return;
    if (c.width[at] == CW_SECOND && at > 0)
        c.cursor = --at;
    bool dbl = Char_is_double(code);
    const uint8_t lead = static_cast<uint8_t>(code >> 8), trail = static_cast<uint8_t>(code & 0xFF);
    if (dbl && !(at < c.last && Char_double_valid(lead, trail))) {
        code = BLANK;
        dbl = false;
    }
    if (!dbl && CHAR_CLASS[code].char_class != CC_PRINTABLE)
        code = BLANK;
    if (dbl) {
        // A blank to the right is simply used up. Otherwise, with last 4, a double-byte character
        // put at 1 in "ABCDE" replaces B, moves C and D to 3 and 4, and drops E.
        if (c.width[at] == CW_SINGLE && t[at + 1] != BLANK) {
            // Make room: the rest moves one position right and its last character falls off.
            if (c.width[c.last - 1] == CW_FIRST)
                t[c.last - 1] = t[c.last] = BLANK;
            std::memmove(t + at + 2, t + at + 1, static_cast<size_t>(c.last - at - 1));
        }
        t[at] = static_cast<char>(lead);
        t[at + 1] = static_cast<char>(trail);
    } else {
        if (c.width[at] == CW_FIRST) {
            // Close the gap that the second byte leaves.
            std::memmove(t + at + 1, t + at + 2, static_cast<size_t>(c.last - at - 1));
            // The shift leaves the last position free, so the text keeps its fixed length.
            t[c.last] = BLANK;
        }
        t[at] = static_cast<char>(code);
    }
    Text_rescan();
}

void Text_skip_to_editable(int32_t direction, const char* set)
{
    EDIT_CURSOR& c = edit_cursor;
    const int32_t start = c.cursor;
    int32_t pos = start;
    // The step limit is needed when the cursor starts on a second byte: steps land on first bytes
    // only, so the search would never meet its start again.
    for (int32_t steps = 0; steps <= c.last + 1; ++steps) {
        if (Text_find_char(Char_at_pos(pos), set)) {
            c.cursor = pos;
            return;
        }
        pos = Step(pos, direction);
        if (pos == start)
            break;
    }
    c.cursor = start;
}

bool Text_find_char(uint16_t code, const char* set)
{
    // Code 0 is excluded because strchr would match the set's terminator.
    return set && code != 0 && !Char_is_double(code) && std::strchr(set, static_cast<char>(code)) != nullptr;
}

uint16_t Text_char_at(int32_t pos) { return Char_at_pos(pos); }

int32_t Text_step(int32_t pos, int32_t direction) { return Step(pos, direction); }

namespace {
void Editcursor_reset()
{
    // Until an edit begins, the flags are all 0, which reads as CW_SECOND; the pos > 0 tests keep
    // position 0 from stepping back to -1.
    edit_cursor = EDIT_CURSOR{};
    edit_cursor.text = edit_value.mmi_fld_text;
    edit_cursor.last_used = -1;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/editcursor", Editcursor_reset};
}  // namespace
