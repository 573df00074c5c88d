/*
 * Translates PC input into LCD key codes along two paths. Key presses and typed characters go
 * through Deliver, which applies the graphic style's filter, while mouse buttons and wheel steps
 * go straight to Send. Send hands the code to the installed hook or, without one, to Send_key_msg.
 * A press must reach Map_pc_key before its character reaches Map_pc_char, because last_vkey
 * carries the physical key from one to the other.
 */
#include "win/keymap.h"

#include "Mmi/mmiboot.h"
#include "Mmi/mmistart.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/msgbuf.h"
#include "kernel/text.h"
#include "win/lcdgeom.h"
#include "win/settings.h"

// Written at the start of Map_pc_key, even for presses that yield no code, so that Map_pc_char can
// tell keys apart that type the same character.
uint32_t last_vkey = 0;

namespace {
KEYMAP_HOOKS hooks{};
constexpr int32_t MMI_UP = 2;
// The display shows a service view.
constexpr uint32_t LCD_VIEW_SERVICE = 1;
constexpr uint8_t CTRL_C = 3, CTRL_V = 22, CTRL_X = 24, LAST_CTRL_LETTER = 26;
// Added to a control character it gives the letter's virtual key: Ctrl+C types 3, and 3 + 64 = 67
// is the key C.
constexpr uint32_t CTRL_TO_LETTER = 64;
constexpr uint8_t CH_BACKSPACE = 8, CH_RETURN = 13, CH_GRAVE = '`';
constexpr uint32_t SINGLE_BYTE_END = 256;
constexpr uint16_t LAST_UNIT = 0xFFFE;
constexpr uint8_t ZERO_LOW_LEAD = 0xFF;
// The graphic-style keypad's function keys end here.
constexpr LCD_KEY_CODE AMX_LAST_FUNCTION = 8;

void Keymap_reset()
{
    hooks = KEYMAP_HOOKS{};
    last_vkey = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/keymap", Keymap_reset};

bool Graphic_style() { return bAmxStyle != 0; }

// Sends without the graphic style's filter; callers that need the filter use Deliver.
void Send(LCD_KEY_CODE code)
{
    if (hooks.send_key)
        hooks.send_key(code);
    else
        Send_key_msg(code);
}

// The graphic style's filter, then the sending.
int Deliver(LCD_KEY_CODE code)
{
    if (Graphic_style() && !Amx_key_allowed(code))
        return 0;
    Send(code);
    return 1;
}

// Bit n of a row's languages stands for the language whose Check_lang_index is n; the shift is
// done before the mask.
bool Typeable(uint8_t byte, uint8_t language)
{
    const CHAR_CLASS_REC& row = CHAR_CLASS[byte];
    return row.char_class == CC_PRINTABLE && (row.languages >> Check_lang_index(language) & 1u) != 0;
}

// The code of a key press; 0 when the key has none.
LCD_KEY_CODE Key_code(uint32_t vkey, bool shift, bool ctrl)
{
    // F5 to F8 stand in for the shifted F1 to F4. F10 has no case, so it yields 0 and is left to
    // the window's default handling.
    switch (vkey) {
    case VK_ESCAPE:
    case VK_END: return KEY_ESC;
    case VK_PRIOR: return KEY_PGUP;
    case VK_NEXT: return KEY_PGDN;
    case VK_HOME: return shift ? KEY_SPECIAL : KEY_HOME;
    case VK_LEFT: return ctrl ? KEY_PREVIOUS : shift ? KEY_SHIFT_LEFT : KEY_LEFT;
    case VK_UP: return KEY_UP;
    case VK_RIGHT: return ctrl ? KEY_NEXT : shift ? KEY_SHIFT_RIGHT : KEY_RIGHT;
    case VK_DOWN: return KEY_DOWN;
    case VK_INSERT: return KEY_INSERT;
    case VK_DELETE: return KEY_DELETE;
    case VK_F1 + 0: return KEY_F1;
    case VK_F1 + 1: return KEY_F2;
    case VK_F1 + 2: return KEY_F3;
    case VK_F1 + 3: return KEY_F4;
    case VK_F1 + 4: return KEY_SHIFT_F1;
    case VK_F1 + 5: return KEY_SHIFT_F2;
    case VK_F1 + 6: return KEY_SHIFT_F3;
    case VK_F1 + 7: return KEY_SHIFT_F4;
    case VK_F1 + 8: return KEY_F9;
    case VK_F1 + 10: return KEY_F11;
    case VK_F1 + 11: return KEY_F12;
    case VK_SCROLL: return KEY_SPECIAL;
    default: return 0;
    }
}
}

void Keymap_set_hooks(const KEYMAP_HOOKS& h) { hooks = h; }
void Keymap_set_focus_hook(bool (*focus)()) { hooks.focus_session_command = focus; }
void Keymap_set_field_reference_hook(bool (*f)(LCD_KEY_CODE)) { hooks.field_reference_click = f; }
void Keymap_set_click_hook(void (*set_click_cell)(int32_t, int32_t)) { hooks.set_click_cell = set_click_cell; }

int Amx_key_allowed(LCD_KEY_CODE code)
{
    return code <= AMX_LAST_FUNCTION || (code >= KEY_PREVIOUS && code <= KEY_DOWN) ||
                   (code >= '0' && code <= '9') || code == KEY_SHIFT
               ? 1
               : 0;
}

int Map_pc_key(uint32_t vkey, uint32_t modifiers)
{
    last_vkey = vkey;
    const bool shift = (modifiers & KM_SHIFT) != 0, ctrl = (modifiers & KM_CTRL) != 0;
    if (vkey == VK_TAB) {
        // Without the hook, or when it reports failure, Ctrl+Tab goes on as an ordinary Tab.
        if (ctrl && hooks.focus_session_command && hooks.focus_session_command())
            return 1;
        return Deliver(shift ? KEY_SHIFT_LEFT : KEY_SHIFT_RIGHT);
    }
    // Shift alone is a key only in the graphic style; in the text style it just modifies other
    // keys.
    if (vkey == VK_SHIFT)
        return Graphic_style() ? Deliver(KEY_SHIFT) : 0;
    const LCD_KEY_CODE code = Key_code(vkey, shift, ctrl);
    return code ? Deliver(code) : 0;
}

int Map_pc_char(uint32_t ch, uint32_t modifiers)
{
    const bool ctrl = (modifiers & KM_CTRL) != 0;
    if (ch == CH_BACKSPACE)
        return Deliver(KEY_BACKSPACE);
    if (ch == CH_RETURN)
        return Deliver(KEY_ENTER);
    // The keypad's + toggles while the main keyboard's + types a plus; the character is the same,
    // so last_vkey decides. The minus below works alike.
    if (ch == '+')
        return Deliver(last_vkey == VK_ADD ? KEY_TOGGLE : KEY_PLUS);
    if (ch == '-')
        return Deliver(last_vkey == VK_SUBTRACT ? KEY_TOGGLE : KEY_MINUS);
    if (ch == CH_GRAVE)
        return Deliver(KEY_SPECIAL);
    // The last_vkey test ties the control character to its letter key, so a 3 that came from
    // another key is not taken for Copy. Control letters other than C, V and X fall through to the
    // Typeable test.
    if (ch >= 1 && ch <= LAST_CTRL_LETTER && !Graphic_style() && ctrl &&
        last_vkey == ch + CTRL_TO_LETTER) {
        if (ch == CTRL_C)
            return Deliver(KEY_COPY);
        if (ch == CTRL_V)
            return Deliver(KEY_PASTE);
        if (ch == CTRL_X)
            return Deliver(KEY_CUT);
    }
    if (ch < SINGLE_BYTE_END && Typeable(static_cast<uint8_t>(ch), mmi_lang))
        return Deliver(static_cast<LCD_KEY_CODE>(ch));
    return 0;
}

uint16_t Unicode_to_mmi_code(uint16_t unit, uint8_t language)
{
    const uint8_t high = static_cast<uint8_t>(unit >> 8), low = static_cast<uint8_t>(unit);
    if (high == 0)
        return Typeable(low, language) ? unit : 0;
    // A lead byte and the unit's low byte form the code. With a low byte of 0 the trail byte would
    // be 0, so the high byte moves there behind 0xFF: 0x4E00 becomes 0xFF4E, provided that 0x4E
    // has a lead byte.
    const uint8_t lead = CHAR_CLASS[high].lead_byte;
    if (lead == 0)
        return 0;
    if ((CHAR_CLASS[lead].languages >> Check_lang_index(language) & 1u) == 0)
        return 0;
    const uint16_t code = low != 0 ? static_cast<uint16_t>(lead << 8 | low)
                                   : static_cast<uint16_t>(ZERO_LOW_LEAD << 8 | high);
    // The size test must come first, as it keeps the lookup inside mmicode_map.
    if (code >= MMICODE_MAP_SIZE || mmicode_map[code] == 0)
        return 0;
    return code;
}

int Map_input_method_char(uint16_t unit, uint32_t modifiers)
{
    if (unit < SINGLE_BYTE_END)
        return Map_pc_char(unit, modifiers);
    if (unit > LAST_UNIT)
        return 0;
    const uint16_t code = Unicode_to_mmi_code(unit, mmi_lang);
    if (code == 0)
        return 0;
    // KEY_WIDE_CHAR does not say which character was typed, so mmicode_key has to be set before
    // the code is sent.
    mmicode_key = code;
    return Deliver(KEY_WIDE_CHAR);
}

int Lcd_mouse_button(LCD_MOUSE_BUTTON button, int32_t x, int32_t y, uint32_t modifiers)
{
    if (button == LCD_BUTTON_MIDDLE) {
        Send(KEY_ENTER);
        return 1;
    }
    if (Graphic_style())
        return 0;
    const bool service_view = lcd.view == LCD_VIEW_SERVICE;
    if (mmi_init_counter != MMI_UP && !service_view)
        return 0;   // a click before the MMI is up is ignored
    // Cell sizes of 0 would divide by zero below, and a slightly negative position would round to
    // cell 0 instead of being refused.
    if (lcd.chr.x <= 0 || lcd.chr.y <= 0 || x < 0 || y < 0)
        return 0;
    // With cells of 8 x 16, a click at (100, 50) gives row 3 and column 12.
    const int32_t row = y / lcd.chr.y, col = x / lcd.chr.x;
    // The window may be larger than the LCD picture: a click beside the grid names no cell.
    if (row >= LCD_ROWS || col >= LCD_COLUMNS)
        return 0;
    if (hooks.set_click_cell)
        hooks.set_click_cell(row, col);
    LCD_KEY_CODE code = button == LCD_BUTTON_LEFT ? KEY_CLICK : KEY_CLICK2;
    if (modifiers & KM_SHIFT)
        code = static_cast<LCD_KEY_CODE>(code + KEY_SHIFT_BIT);
    // A hook that takes the click ends it here with nothing sent, though the cell has already been
    // handed over; if it declines, the normal click code follows.
    if ((modifiers & KM_CTRL) && hooks.field_reference_click && hooks.field_reference_click(code))
        return 1;
    Send(code);
    return 1;
}

void Lcd_wheel_step(bool towards_user) { Send(towards_user ? KEY_DOWN : KEY_UP); }
