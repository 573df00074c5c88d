// The keypad's key codes: one byte per key press, sent to the MMI task as a keyboard message.
// The host produces them from the PC keyboard and mouse; the MMI decides what each does.  One
// name per code: where the PC keyboard reaches a code through another key (F5 for the shifted F1,
// Tab for the shifted Right), the comment says so.
#pragma once
#include <cstdint>

using LCD_KEY_CODE = uint8_t;

enum LCD_KEY : LCD_KEY_CODE {
    KEY_NONE = 0,
    KEY_F1 = 1, KEY_F2 = 2, KEY_F3 = 3, KEY_F4 = 4,
    KEY_F9 = 9, KEY_F11 = 11, KEY_F12 = 12,
    KEY_PREVIOUS = 13,        // Ctrl+Left on the PC (word left)
    KEY_NEXT = 14,            // Ctrl+Right on the PC (word right)
    KEY_HOME = 15, KEY_ESC = 16, KEY_PGUP = 17, KEY_PGDN = 18,
    KEY_TOGGLE = 20,          // +/-: the PC keypad's + and -
    KEY_ENTER = 21,
    KEY_LEFT = 22, KEY_UP = 23, KEY_RIGHT = 24, KEY_DOWN = 25,
    KEY_BACKSPACE = 26, KEY_GOTO = 27, KEY_EDIT_CLICK2 = 28, KEY_EDIT_CLICK = 29,
    KEY_CLICK = 30,           // left mouse button on the LCD
    KEY_CLICK2 = 31,          // right mouse button on the LCD
    KEY_PLUS = 43, KEY_MINUS = 45,
    KEY_DIGIT_0 = 48, KEY_DIGIT_9 = 57,
    KEY_SHIFT = 127,
    KEY_SHIFT_TIMEOUT = 128,  // a shift that timed out
    KEY_SHIFT_F1 = 129,       // F5 on the PC; F6 to F8 give the shifted F2 to F4
    KEY_SHIFT_F2 = 130, KEY_SHIFT_F3 = 131, KEY_SHIFT_F4 = 132,
    KEY_SPECIAL = 143,        // Shift+Home, Scroll Lock, the typed "`"
    KEY_SHIFT_LEFT = 150,     // also Shift+Tab on the PC (back tab)
    KEY_SHIFT_RIGHT = 152,    // also Tab on the PC
    KEY_SHIFT_CLICK = 158, KEY_SHIFT_CLICK2 = 159,
    KEY_WIDE_CHAR = 160,      // the MMI reads the character from mmicode_key
    KEY_CUT = 161, KEY_COPY = 162, KEY_PASTE = 163,
    KEY_DELETE = 176, KEY_INSERT = 177,
    KEY_REDRAW = 255,
};
// The shift key adds this to the next key's code.
constexpr int32_t KEY_SHIFT_BIT = 0x80;
// Codes up to this (without the shift bit) are function keys.
constexpr int32_t KEY_FKEY_LAST = 12;
