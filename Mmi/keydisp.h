// Key dispatch: every key that reaches the MMI task is offered, in a fixed order, to whatever
// owns input now: a message box waiting for a key, the keypad test, the function keys, the field
// editor, the dialog's or screen's key function, and finally the navigation of the screen.
// Pointer clicks on the LCD arrive as four codes that are first turned into ordinary keys.
#pragma once
#include <cstdint>

#include "Mmi/keycodes.h"
#include "Mmi/screenrec.h"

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
