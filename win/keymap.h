// The PC keyboard and mouse as the controller's keypad: each key press, typed character or mouse
// action over the main window becomes one LCD key code, sent to the MMI task as a keyboard
// message.  The windowing layer turns its own key events into the virtual keys below.
#pragma once
#include <cstdint>

#include "Mmi/keycodes.h"

// Virtual keys (the values of the PC keyboard's key numbers).
enum PC_VKEY : uint32_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_ESCAPE = 0x1B,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_KEY_A = 0x41,   // the letters A-Z follow in order
    VK_ADD = 0x6B,     // the keypad's +
    VK_SUBTRACT = 0x6D,   // the keypad's -
    VK_F1 = 0x70,      // F1-F12 follow in order
    VK_F10 = 0x79,
    VK_SCROLL = 0x91,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_MINUS = 0xBD,
};

// Modifier keys held with a key.
constexpr uint32_t KM_SHIFT = 1, KM_CTRL = 2;

// The MMI code of the last wide character (code 160); the field editor owns it.
extern uint16_t mmicode_key;
// The virtual key of the last key press.
extern uint32_t last_vkey;

// 1 when the graphic-style keypad has the code.
int Amx_key_allowed(LCD_KEY_CODE code);
// A key press of the main window: 1 when consumed (a code was sent or the focus moved), 0 when
// the window's default handling should see it.
int Map_pc_key(uint32_t vkey, uint32_t modifiers);
// A typed character: 1 when consumed.
int Map_pc_char(uint32_t ch, uint32_t modifiers);
// A UTF-16 unit as an MMI code in the language, 0 when it cannot be shown.
uint16_t Unicode_to_mmi_code(uint16_t unit, uint8_t language);
// A character from the input method: 1 when consumed (the caller beeps otherwise).
int Map_input_method_char(uint16_t unit, uint32_t modifiers);

// Mouse buttons over the LCD.
enum LCD_MOUSE_BUTTON : uint8_t { LCD_BUTTON_LEFT, LCD_BUTTON_RIGHT, LCD_BUTTON_MIDDLE };
// A button pressed at client pixel (x, y): in the text style, when the MMI is up or a service
// view is shown, the row and column go to the MMI and the click code is sent (1); a click beside
// the 40 x 24 grid names no cell and is ignored.  The middle button sends Enter.  Returns 1 when
// a code was sent.
int Lcd_mouse_button(LCD_MOUSE_BUTTON button, int32_t x, int32_t y, uint32_t modifiers);
// One wheel step: towards the user (down) sends 25, away 23.
void Lcd_wheel_step(bool towards_user);

// What the key mapping needs of the rest of the host; any entry may be null.
struct KEYMAP_HOOKS {
    // Gives the Session window's command line the focus; false when it does not exist.
    bool (*focus_session_command)();
    // Sends a key code to the MMI (the kernel's keyboard message when null).
    void (*send_key)(LCD_KEY_CODE code);
    // The Ctrl+click tool of the Session window: takes the click code when it is enabled.
    bool (*field_reference_click)(LCD_KEY_CODE code);
    // Hands the clicked text row and column to the MMI (before the click code is sent).
    void (*set_click_cell)(int32_t row, int32_t column);
};
void Keymap_set_hooks(const KEYMAP_HOOKS& hooks);
// Sets only the hook that gives the Session window's command line the focus.
void Keymap_set_focus_hook(bool (*focus_session_command)());
// Sets only the Ctrl+click hook of the field-reference tool.
void Keymap_set_field_reference_hook(bool (*field_reference_click)(LCD_KEY_CODE code));
// Sets only the hook that hands the clicked cell to the MMI.
void Keymap_set_click_hook(void (*set_click_cell)(int32_t row, int32_t column));
