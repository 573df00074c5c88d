// Key dispatch: every key that reaches the MMI task is offered, in a fixed order, to whatever
// owns input now: a message box waiting for a key, the keypad test, the function keys, the field
// editor, the dialog's or screen's key function, and finally the navigation of the screen.
// Pointer clicks on the LCD arrive as four codes that are first turned into ordinary keys.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"

// Key codes (one byte each).
enum KEY_CODE : uint8_t {
    KEY_NONE = 0,
    KEY_F1 = 1, KEY_F2 = 2, KEY_F3 = 3, KEY_F4 = 4,
    KEY_F9 = 9, KEY_F11 = 11, KEY_F12 = 12,
    KEY_PREVIOUS = 13, KEY_NEXT = 14,
    KEY_HOME = 15, KEY_ESC = 16, KEY_PGUP = 17, KEY_PGDN = 18,
    KEY_TOGGLE = 20, KEY_ENTER = 21,
    KEY_LEFT = 22, KEY_UP = 23, KEY_RIGHT = 24, KEY_DOWN = 25,
    KEY_BACKSPACE = 26, KEY_GOTO = 27, KEY_EDIT_CLICK2 = 28, KEY_EDIT_CLICK = 29,
    KEY_CLICK = 30, KEY_CLICK2 = 31,
    KEY_PLUS = 43, KEY_MINUS = 45,
    KEY_DIGIT_0 = 48, KEY_DIGIT_9 = 57,
    KEY_SHIFT = 127, KEY_SHIFT_TIMEOUT = 128,
    KEY_SHIFT_F1 = 129, KEY_SHIFT_F12 = 140,
    KEY_SHIFT_LEFT = 150, KEY_SHIFT_RIGHT = 152,
    KEY_SHIFT_CLICK = 158, KEY_SHIFT_CLICK2 = 159,
    KEY_REDRAW = 255,
};
constexpr int32_t KEY_SHIFT_BIT = 0x80;
constexpr int32_t KEY_FKEY_LAST = 12;     // codes up to this (without the shift bit) are F keys

extern uint8_t key_pressed;
extern int32_t arrow_keys;                // 0 turns the navigation keys off
extern uint8_t allow_page_down;           // lets one key through while a node request is busy
extern uint8_t need_auth;
extern uint8_t require_supervisor;
extern uint8_t mmi_click_row, mmi_click_col;
extern uint8_t mmi_comm_fld_char;         // node screens: the character of fields waiting for data
extern uint8_t mmi_comm_run_enter;        // node screens want Enter

constexpr MMI_ID PHRASE_REQUIRES_SUPERVISOR = 3000;

// The language of the settings file (0-7; 0 or a value above 7: none), set by the program at
// start.  The host's menus follow the MMI's language by reading it after each turn of the main
// loop, whatever changed it.
extern int32_t mmi_ini_language;

void Mmi_key_dispatch(int32_t key);
void Mmi_fkey(int32_t key);
int32_t Mmi_key_remap(int32_t key);

void Keydisp_reset();
