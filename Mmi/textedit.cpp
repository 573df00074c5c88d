#include "Mmi/textedit.h"

#include <cstring>

#include "Mmi/editcursor.h"
#include "Mmi/fieldedit.h"
#include "Mmi/keydisp.h"
#include "Mmi/msgbox.h"
#include "Mmi/picker.h"
#include "host/host_lcd.h"
#include "host/host_ui.h"
#include "kernel/text.h"

namespace {

constexpr char BLANK = ' ';
constexpr int32_t HEX_FKEY_FIRST_LETTER = 'A';   // F1-F4 write A-D
constexpr int32_t HEX_F5 = KEY_SHIFT_F1;          // F5 and F6 write E and F
constexpr int32_t HEX_F6 = KEY_SHIFT_F1 + 1;
constexpr int32_t CASE_BIT = 0x20;

bool Is_sign_key(int32_t key) { return key == KEY_TOGGLE || key == KEY_PLUS || key == KEY_MINUS; }
bool Is_click_key(int32_t key) { return key == KEY_EDIT_CLICK2 || key == KEY_EDIT_CLICK; }

const char* Set_of(int32_t kind)
{
    if (kind == FV_DIGITS)
        return DIGIT_SET;
    if (kind == FV_HEX)
        return HEX_SET;
    return nullptr;
}

// The keys that the key dispatch handles itself when no edit takes them.
bool Is_navigation_key(int32_t key)
{
    switch (key) {
    case KEY_ENTER:
    case KEY_LEFT:
    case KEY_UP:
    case KEY_RIGHT:
    case KEY_DOWN:
    case KEY_PGUP:
    case KEY_PGDN:
    case KEY_GOTO:
    case KEY_HOME:
    case KEY_ESC:
    case KEY_PREVIOUS:
    case KEY_NEXT:
    case KEY_SHIFT:
    case KEY_SHIFT_TIMEOUT:
    case KEY_SHIFT_LEFT:
    case KEY_SHIFT_RIGHT:
    case KEY_CLICK:
    case KEY_CLICK2:
    case KEY_SHIFT_CLICK:
    case KEY_SHIFT_CLICK2:
        return true;
    default:
        return false;
    }
}

bool Is_character_key(int32_t key) { return key > 0 && key <= 0xFFFF && Char_allowed(static_cast<uint16_t>(key)); }

void Right_one()
{
    EDIT_CURSOR& c = edit_cursor;
    c.cursor += c.width[c.cursor] == CW_FIRST ? 2 : 1;
    if (c.cursor > c.last)
        c.cursor = 0;
}

// Left in the text entry: back over one character; from position 0 to just after the last used
// character (onto it when it ends on the last position).
void Left_one()
{
    EDIT_CURSOR& c = edit_cursor;
    if (c.cursor > 0) {
        c.cursor = Text_step(c.cursor, -1);
        return;
    }
    if (c.last_used < 0) {
        c.cursor = 0;
        return;
    }
    const int32_t after = c.last_used + (c.width[c.last_used] == CW_FIRST ? 2 : 1);
    c.cursor = after > c.last ? c.last_used : after;
}

// Removes the character at the cursor; the rest moves left and blanks fill the end.
void Delete_at_cursor()
{
    EDIT_CURSOR& c = edit_cursor;
    char* t = c.text;
    const int32_t at = c.cursor;
    const int32_t w = c.width[at] == CW_FIRST ? 2 : 1;
    std::memmove(t + at, t + at + w, static_cast<size_t>(c.last + 1 - at - w));
    for (int32_t i = c.last + 1 - w; i <= c.last; ++i)
        t[i] = BLANK;
    Text_rescan();
}

// Opens a blank at the cursor; the rest moves right and its last character falls off.
void Insert_at_cursor()
{
    EDIT_CURSOR& c = edit_cursor;
    char* t = c.text;
    const int32_t at = c.cursor;
    if (c.last >= 1 && c.width[c.last - 1] == CW_FIRST)
        t[c.last - 1] = t[c.last] = BLANK;
    std::memmove(t + at + 1, t + at, static_cast<size_t>(c.last - at));
    t[at] = BLANK;
    Text_rescan();
}

// The clicked position within the field (the first byte of a double-byte character).
int32_t Clicked_position()
{
    const SCREEN_FIELD* f = Edit_field();
    int32_t pos = f ? mmi_click_col - f->col : 0;
    if (pos < 0)
        pos = 0;
    if (pos > edit_cursor.last)
        pos = edit_cursor.last;
    if (edit_cursor.width[pos] == CW_SECOND && pos > 0)
        --pos;
    return pos;
}

// The character at the cursor onto the clipboard.
void Copy_at_cursor()
{
    const uint16_t code = Text_char_at_cursor();
    char bytes[3] = {};
    if (Char_is_double(code)) {
        bytes[0] = static_cast<char>(code >> 8);
        bytes[1] = static_cast<char>(code & 0xFF);
    } else {
        bytes[0] = static_cast<char>(code);
    }
    Host_clipboard_put_text(bytes);
}

// Writes the clipboard's characters from the cursor on while room is left; a character outside
// the language or the picker is left out and the beep sounds once at the end.
void Paste()
{
    char text[PASTE_MAX + 1];
    const int32_t n = Host_clipboard_get_text(text, sizeof text);
    bool refused = false;
    for (int32_t i = 0; i < n;) {
        const uint8_t b = static_cast<uint8_t>(text[i]);
        uint16_t code = b;
        if (Is_lead_byte(b) && i + 1 < n) {
            code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[i + 1]));
            i += 2;
        } else {
            ++i;
        }
        if (!Char_allowed(code) || !Picker_find_char(code)) {
            refused = true;
            continue;
        }
        Text_put_char(code);
        const int32_t next = edit_cursor.cursor + Char_positions(code);
        if (next > edit_cursor.last)
            break;
        edit_cursor.cursor = next;
    }
    if (refused)
        Host_error_beep();
}

// The keys of a running text edit (kind 0 and the kinds without a set).
bool Text_key(int32_t key)
{
    EDIT_CURSOR& c = edit_cursor;
    switch (key) {
    case KEY_TOGGLE:
        Field_edit_end();
        return true;
    case KEY_RIGHT:
        Right_one();
        break;
    case KEY_LEFT:
        Left_one();
        break;
    case KEY_BACKSPACE:
        if (c.cursor == 0)
            return false;
        Left_one();
        Delete_at_cursor();
        break;
    case KEY_DELETE:
        Delete_at_cursor();
        break;
    case KEY_INSERT:
        Insert_at_cursor();
        break;
    case KEY_EDIT_CLICK2:
    case KEY_EDIT_CLICK: {
        const int32_t pos = Clicked_position();
        if (pos == c.cursor)
            return true;
        c.cursor = pos;
        break;
    }
    case KEY_CUT:
        Copy_at_cursor();
        Delete_at_cursor();
        break;
    case KEY_COPY:
        Copy_at_cursor();
        return true;
    case KEY_PASTE:
        Paste();
        return true;
    case KEY_HOME:
        if (bAmxStyle || picker.mode == 0)
            return false;
        if (Picker_is_open())
            Picker_close();
        else
            Picker_open();
        return true;
    default:
        return Picker_key(key);
    }
    Picker_follow_cursor();
    return true;
}

// Writes a character of the set at the cursor and moves on to the next editable position (it
// stays on the written one when that search wrapped round).
void Charset_write(uint16_t code, const char* set)
{
    EDIT_CURSOR& c = edit_cursor;
    const int32_t written = c.cursor;
    Text_put_char(code);
    const int32_t next = c.cursor + Char_positions(code);
    if (next > c.last)
        return;
    c.cursor = next;
    Text_skip_to_editable(1, set);
    if (c.cursor < written)
        c.cursor = written;
}

// Del: the character at the cursor becomes a blank when both belong to the set.
bool Charset_blank(const char* set)
{
    if (!Text_find_char(Text_char_at_cursor(), set) || !Text_find_char(BLANK, set))
        return false;
    Text_put_char(BLANK);
    return true;
}

// The character a hexadecimal key stands for (F1-F6 for A-F, lower case as upper case).
int32_t Hex_key(int32_t key)
{
    if (key >= KEY_F1 && key <= KEY_F4)
        return HEX_FKEY_FIRST_LETTER + key - KEY_F1;
    if (key == HEX_F5 || key == HEX_F6)
        return HEX_FKEY_FIRST_LETTER + 4 + key - HEX_F5;
    if (key >= 'a' && key <= 'f')
        return key ^ CASE_BIT;
    return key;
}

}  // namespace

bool Field_edit_text(int32_t key)
{
    const SCREEN_FIELD* f = Edit_field();
    if (!f)
        return false;
    const int32_t kind = edit_value.mmi_fld_kind;
    const char* set = Set_of(kind);
    const bool plain = kind == FV_TEXT;
    bool started = false;
    if (edit_mode == EDIT_NONE) {
        bool stop = false;
        if (key == KEY_BACKSPACE || key == KEY_DELETE || Is_click_key(key)) {
        } else if (Is_sign_key(key)) {
            stop = true;
        } else if (plain) {
            if (key == KEY_CUT || key == KEY_COPY) {
                Host_clipboard_put_text(edit_value.mmi_fld_text);
                if (key == KEY_COPY)
                    return true;
                edit_value.mmi_fld_text[0] = '\0';
                stop = true;
            } else if (key == KEY_PASTE) {
                edit_value.mmi_fld_text[0] = '\0';
            } else if (key != KEY_INSERT && key != KEY_REDRAW && !Is_character_key(key)) {
                return false;
            }
        } else if (set) {
            if (!Text_find_char(static_cast<uint16_t>(key & 0xFFFF), set) || key > 0xFF)
                return false;
        } else if (Is_navigation_key(key)) {
            return false;
        }
        Text_edit_begin();
        started = true;
        picker.mode = 0;
        if (plain)
            Picker_begin();
        if (set)
            Text_skip_to_editable(1, set);
        if (stop)
            return true;
        if (key == KEY_BACKSPACE) {
            if (set) {
                edit_cursor.cursor = Text_step(0, -1);
                Text_skip_to_editable(-1, set);
                key = KEY_DELETE;
            } else {
                Left_one();
                if (Text_char_at_cursor() != BLANK)
                    key = KEY_DELETE;
            }
        }
    }
    if (set)
        return Field_edit_charset(key, set) || started;
    return Text_key(key) || started;
}

bool Field_edit_charset(int32_t key, const char* set)
{
    EDIT_CURSOR& c = edit_cursor;
    if (edit_mode == EDIT_NONE) {
        if (Is_sign_key(key)) {
            Text_edit_begin();
            Text_skip_to_editable(1, set);
            return true;
        }
        if (!Is_click_key(key))
            return false;
        Text_edit_begin();
    }
    switch (key) {
    case KEY_TOGGLE:
    case KEY_PLUS:
    case KEY_MINUS:
        if (key != KEY_TOGGLE)
            break;
        Field_edit_end();
        return true;
    case KEY_EDIT_CLICK2:
    case KEY_EDIT_CLICK: {
        const int32_t pos = Clicked_position();
        if (pos != c.cursor) {
            c.cursor = pos;
            Text_skip_to_editable(1, set);
        }
        return true;
    }
    case KEY_RIGHT:
        c.cursor = Text_step(c.cursor, 1);
        Text_skip_to_editable(1, set);
        return true;
    case KEY_LEFT:
        c.cursor = Text_step(c.cursor, -1);
        Text_skip_to_editable(-1, set);
        return true;
    case KEY_BACKSPACE:
        if (c.cursor == 0)
            return false;
        c.cursor = Text_step(c.cursor, -1);
        Text_skip_to_editable(-1, set);
        Charset_blank(set);
        return true;
    case KEY_DELETE:
        return Charset_blank(set);
    default:
        break;
    }
    if (set == HEX_SET || std::strcmp(set, HEX_SET) == 0)
        key = Hex_key(key);
    if (key <= 0 || key > 0xFF)
        return false;
    const uint16_t code = static_cast<uint16_t>(key);
    if (Text_find_char(code, set)) {
        Charset_write(code, set);
        return true;
    }
    // A separator typed: the cursor jumps past it when it stands at or after the cursor.
    for (int32_t pos = c.cursor; pos <= c.last; ++pos) {
        if (c.width[pos] != CW_SECOND && Text_char_at(pos) == code) {
            c.cursor = pos;
            Text_skip_to_editable(1, set);
            return true;
        }
    }
    return false;
}
