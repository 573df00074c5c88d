// The PC keyboard and mouse as the keypad: the codes of keys, characters and mouse actions in
// both display styles.
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiboot.h"
#include "Mmi/mmistart.h"
#include "kernel/kvars.h"
#include "kernel/lang.h"
#include "kernel/text.h"
#include "tests/support/fixture.h"
#include "win/keymap.h"
#include "win/lcdgeom.h"
#include "win/settings.h"

#include <vector>

namespace {
// Runs PC key presses, typed characters, input method characters and mouse actions through the
// keymap and checks which keypad codes come out. The hook installed by the fixture appends each
// code to the shared vector, and a second hook keeps the row and column of the last click. Results
// depend on globals that a test sets before the call: the display style, the language, the last
// virtual key, the cell size, the MMI start counter and the service view. Most cases are table
// rows with one expected code per style, where -1 means the input was not consumed.
std::vector<int> sent;
int32_t click_row = -1, click_col = -1;
void Set_click(int32_t r, int32_t c)
{
    click_row = r;
    click_col = c;
}

// The recorders are at file scope because the hooks are lambdas without captures. The two null
// hooks leave out the Session command line and the service tool, so tests that need either install
// their own set. English is set here because some tests switch the language.
class Keymap : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        sent.clear();
        Keymap_set_hooks(KEYMAP_HOOKS{nullptr, [](LCD_KEY_CODE c) { sent.push_back(c); }, nullptr, Set_click});
        mmi_lang = LANG_ENGLISH;
    }
    // The code sent for a key, -1 when it was not consumed (and nothing was sent).
    static int Key(uint32_t vkey, uint32_t mods = 0)
    {
        // Clearing first makes the size check count this press alone. Input that is consumed
        // without sending a code must go to Map_pc_key directly, because sent.back() needs an
        // entry.
        sent.clear();
        const int consumed = Map_pc_key(vkey, mods);
        EXPECT_EQ(consumed ? 1u : 0u, sent.size());
        return consumed ? sent.back() : -1;
    }
    static int Char(uint32_t ch, uint32_t mods = 0)
    {
        sent.clear();
        const int consumed = Map_pc_char(ch, mods);
        EXPECT_EQ(consumed ? 1u : 0u, sent.size());
        return consumed ? sent.back() : -1;
    }
};

TEST_F(Keymap, KeysInBothStyles)
{
    // The text column often shows a shifted key as its plain code plus 128: Home is 15 and with
    // Shift 143, Left is 22 and with Shift 150. The graphic column has -1 for those, since codes
    // above 127 are not allowed in that style.
    struct CASE {
        uint32_t vkey, mods;
        int text, graphic;
    } cases[] = {
        {VK_SHIFT, 0, -1, 127},
        {VK_ESCAPE, 0, 16, 16},
        {VK_END, 0, 16, 16},
        {VK_PRIOR, 0, 17, 17},
        {VK_NEXT, 0, 18, 18},
        {VK_HOME, 0, 15, 15},
        {VK_HOME, KM_SHIFT, 143, -1},
        {VK_LEFT, 0, 22, 22},
        {VK_LEFT, KM_CTRL, 13, 13},
        {VK_LEFT, KM_SHIFT, 150, -1},
        {VK_RIGHT, KM_CTRL | KM_SHIFT, 14, 14},
        {VK_RIGHT, KM_SHIFT, 152, -1},
        {VK_UP, 0, 23, 23},
        {VK_DOWN, 0, 25, 25},
        {VK_INSERT, 0, 177, -1},
        {VK_DELETE, 0, 176, -1},
        {VK_F1, 0, 1, 1},
        {VK_F1 + 1, 0, 2, 2},
        {VK_F1 + 4, 0, 129, -1},
        {VK_F1 + 7, 0, 132, -1},
        {VK_F1 + 8, 0, 9, -1},
        {VK_F10, 0, -1, -1},
        {VK_F1 + 11, 0, 12, -1},
        {VK_SCROLL, 0, 143, -1},
        {VK_TAB, 0, 152, -1},
        {VK_TAB, KM_SHIFT, 150, -1},
        {VK_TAB, KM_CTRL, 152, -1},   // no Session command line to take the focus
        {VK_KEY_A, 0, -1, -1},
    };
    for (int graphic = 0; graphic <= 1; ++graphic) {
        // 0 is the text style and 1 the graphic style, so the loop variable picks both the mapping
        // and the expected column.
        bAmxStyle = graphic;
        for (const CASE& c : cases) {
            SCOPED_TRACE(std::to_string(c.vkey) + " mods " + std::to_string(c.mods) + " graphic " +
                         std::to_string(graphic));
            EXPECT_EQ(Key(c.vkey, c.mods), graphic ? c.graphic : c.text);
        }
    }
}

TEST_F(Keymap, CtrlTabMovesTheFocusToTheSessionCommandLine)
{
    // Static, so that the lambda can change it without a capture. The hook returns true, which
    // means the focus was taken; the key then counts as consumed although no keypad code is sent.
    static int focused = 0;
    Keymap_set_hooks(KEYMAP_HOOKS{[] { return ++focused > 0; }, [](LCD_KEY_CODE c) { sent.push_back(c); },
                                  nullptr, Set_click});
    EXPECT_EQ(Map_pc_key(VK_TAB, KM_CTRL), 1);
    EXPECT_EQ(focused, 1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Keymap, CharactersInBothStyles)
{
    // The same character can come from two keys, so each row names the virtual key that came
    // before it: '+' after VK_ADD gives 20, but after VK_OEM_PLUS it stays '+'. The graphic style
    // keeps 13, the digits and the two number pad signs, and refuses the other rows.
    struct CASE {
        uint32_t last_vkey, ch, mods;
        int text, graphic;
    } cases[] = {
        {0, 8, 0, 26, -1},
        {0, 13, 0, 21, 21},
        {VK_ADD, '+', 0, 20, 20},
        {VK_OEM_PLUS, '+', 0, '+', -1},
        {VK_SUBTRACT, '-', 0, 20, 20},
        {VK_OEM_MINUS, '-', 0, '-', -1},
        {0, '`', 0, 143, -1},
        {VK_KEY_A + 2, 3, KM_CTRL, 162, -1},    // Ctrl+C
        {VK_KEY_A + 21, 22, KM_CTRL, 163, -1},  // Ctrl+V
        {VK_KEY_A + 23, 24, KM_CTRL, 161, -1},  // Ctrl+X
        {VK_KEY_A + 2, 3, 0, -1, -1},           // a control character without Ctrl
        {VK_KEY_A + 1, 2, KM_CTRL, -1, -1},     // Ctrl+B has no code
        {0, '7', 0, '7', '7'},
        {0, 'q', 0, 'q', -1},
        {0, 0x7F, 0, -1, -1},
    };
    for (int graphic = 0; graphic <= 1; ++graphic) {
        bAmxStyle = graphic;
        for (const CASE& c : cases) {
            SCOPED_TRACE(std::to_string(c.ch) + " graphic " + std::to_string(graphic));
            // Must be set before Char, because the character mapping reads this global to tell the
            // number pad's signs from those of the main keys.
            last_vkey = c.last_vkey;
            EXPECT_EQ(Char(c.ch, c.mods), graphic ? c.graphic : c.text);
        }
    }
}

TEST_F(Keymap, AccentedLetterOnlyInALanguageThatHasIt)
{
    // A printable letter above 127 that English lacks and another language has.
    int letter = -1;
    uint8_t language = LANG_ENGLISH;
    for (int b = 128; b < 256 && letter < 0; ++b) {
        const CHAR_CLASS_REC& row = CHAR_CLASS[b];
        // Bit n of the languages mask stands for language n. A row with bit 0 set belongs to
        // English too and could not show the difference, so it is passed over.
        if (row.char_class != CC_PRINTABLE || (row.languages & 1u))
            continue;
        for (uint8_t l = 1; l < LANG_COUNT; ++l)
            if (row.languages >> l & 1u) {
                letter = b;
                language = l;
                break;
            }
    }
    ASSERT_GE(letter, 0);
    mmi_lang = LANG_ENGLISH;
    EXPECT_EQ(Char(static_cast<uint32_t>(letter)), -1);
    mmi_lang = language;
    EXPECT_EQ(Char(static_cast<uint32_t>(letter)), letter);
}

TEST_F(Keymap, GraphicKeypadCodes)
{
    std::vector<int> allowed;
    // Walks every code from 0 to 255, so a code allowed by mistake fails the test just as a
    // missing one does. Both lists are built in ascending order, which the comparison of the
    // vectors relies on.
    for (int c = 0; c < 256; ++c)
        if (Amx_key_allowed(static_cast<LCD_KEY_CODE>(c)))
            allowed.push_back(c);
    std::vector<int> expected;
    for (int c = 0; c <= 8; ++c)
        expected.push_back(c);
    for (int c = 13; c <= 25; ++c)
        expected.push_back(c);
    for (int c = '0'; c <= '9'; ++c)
        expected.push_back(c);
    expected.push_back(127);
    EXPECT_EQ(allowed, expected);
}

TEST_F(Keymap, WideCharacterNeedsALeadByteTheLanguageAllowsAndAGlyph)
{
    // An ideograph row with a lead byte.
    int high = -1;
    for (int h = 0x4E; h <= 0x9F && high < 0; ++h)
        if (CHAR_CLASS[h].lead_byte != 0)
            high = h;
    ASSERT_GE(high, 0);
    const uint8_t lead = CHAR_CLASS[high].lead_byte;
    // The Unicode value carries the row in its high byte, while the MMI code carries that row's
    // lead byte there; the low byte 0x41 is the same in both. For row 0x4E the unit is 0x4E41.
    const uint16_t unit = static_cast<uint16_t>(high << 8 | 0x41);
    const uint16_t code = static_cast<uint16_t>(lead << 8 | 0x41);
    const uint16_t saved = mmicode_map[code];
    // Any value other than 0 stands for a glyph here. The old entry is saved because the map is
    // shared, and it is put back once the case without a glyph is done.
    mmicode_map[code] = 5;
    EXPECT_EQ(Unicode_to_mmi_code(unit, LANG_CHINESE), code);
    EXPECT_EQ(Unicode_to_mmi_code(unit, LANG_GERMAN), 0);
    mmi_lang = LANG_CHINESE;
    EXPECT_EQ(Map_input_method_char(unit, 0), 1);
    EXPECT_EQ(sent, std::vector<int>{KEY_WIDE_CHAR});
    EXPECT_EQ(mmicode_key, code);
    mmicode_map[code] = 0;   // no glyph: nothing to show
    EXPECT_EQ(Unicode_to_mmi_code(unit, LANG_CHINESE), 0);
    EXPECT_EQ(Map_input_method_char(unit, 0), 0);
    mmicode_map[code] = saved;
    // A low byte of 0 is written with the lead byte 0xFF.
    const uint16_t zero_low = static_cast<uint16_t>(0xFF00 | high);
    mmicode_map[zero_low] = 7;
    EXPECT_EQ(Unicode_to_mmi_code(static_cast<uint16_t>(high << 8), LANG_CHINESE), zero_low);
    mmicode_map[zero_low] = 0;
    EXPECT_EQ(Map_input_method_char(0xFFFF, 0), 0);
}

TEST_F(Keymap, MouseClicksNeedTheMmiAndTheTextStyle)
{
    bAmxStyle = 0;
    // Cells of 10 x 20 pixels turn x 55, y 45 into column 5, row 2. The last pixel of the grid,
    // 399, 479, falls in column 39, row 23, and x 400 or y 480 is already outside.
    lcd.chr = LCD_PAIR{10, 20};
    mmi_init_counter = 1;
    EXPECT_EQ(Lcd_mouse_button(LCD_BUTTON_LEFT, 55, 45, 0), 0);   // the MMI is not up yet
    EXPECT_TRUE(sent.empty());
    mmi_init_counter = 2;
    EXPECT_EQ(Lcd_mouse_button(LCD_BUTTON_LEFT, 55, 45, 0), 1);
    EXPECT_EQ(click_row, 2);
    EXPECT_EQ(click_col, 5);
    Lcd_mouse_button(LCD_BUTTON_RIGHT, 399, 479, KM_SHIFT);
    EXPECT_EQ(click_row, 23);
    EXPECT_EQ(click_col, 39);
    // Beside the 40 x 24 grid no cell is named.
    EXPECT_EQ(Lcd_mouse_button(LCD_BUTTON_LEFT, 400, 10, 0), 0);
    EXPECT_EQ(Lcd_mouse_button(LCD_BUTTON_LEFT, 10, 480, 0), 0);
    Lcd_mouse_button(LCD_BUTTON_MIDDLE, 0, 0, 0);
    bAmxStyle = 1;
    EXPECT_EQ(Lcd_mouse_button(LCD_BUTTON_LEFT, 55, 45, 0), 0);
    Lcd_wheel_step(true);
    Lcd_wheel_step(false);
    // Nothing clears the vector during this test, so it holds the accepted actions in order: left
    // click 30, right click with Shift 159, middle button 21, then the wheel steps 25 and 23. The
    // wheel still works in the graphic style, where clicks are refused.
    EXPECT_EQ(sent, (std::vector<int>{30, 159, 21, 25, 23}));
}

TEST_F(Keymap, ServiceViewTakesClicksBeforeTheMmiIsUp)
{
    bAmxStyle = 0;
    lcd.chr = LCD_PAIR{8, 10};
    mmi_init_counter = 0;
    lcd.view = 1;
    // The third hook is offered the click first and accepts only KEY_CLICK2. The left click is
    // refused there and reaches the MMI hook as KEY_CLICK; the right click is consumed by the tool
    // and leaves no code.
    Keymap_set_hooks(KEYMAP_HOOKS{nullptr, [](LCD_KEY_CODE c) { sent.push_back(c); },
                                  [](LCD_KEY_CODE c) { return c == KEY_CLICK2; }, Set_click});
    EXPECT_EQ(Lcd_mouse_button(LCD_BUTTON_LEFT, 9, 9, KM_CTRL), 1);    // the tool refuses: the MMI
    EXPECT_EQ(Lcd_mouse_button(LCD_BUTTON_RIGHT, 9, 9, KM_CTRL), 1);   // the tool takes it
    EXPECT_EQ(sent, std::vector<int>{KEY_CLICK});
}
}
