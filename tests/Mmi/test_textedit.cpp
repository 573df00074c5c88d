// The text, digit-string and hexadecimal-string entries with the picker and the clipboard.
#include <string>

#include "Mmi/mmistart.h"
#include "Mmi/textedit.h"
#include "kernel/lang.h"
#include "kernel/text.h"

#include "tests/Mmi/edit_test.h"
#include "tests/Mmi/mmi_engine_test.h"

namespace {
// A double-byte character of the Chinese repertoire with a glyph.
uint16_t Chinese_char(int32_t nth)
{
    int32_t seen = 0;
    for (int32_t i = 1; i < db_glyph_count; ++i) {
        const uint16_t code = db_glyph_codes[i];
        if ((CHAR_CLASS[code >> 8].languages >> LANG_CHINESE & 1) && seen++ == nth)
            return code;
    }
    return 0;
}
}  // namespace

TEST_F(FieldEditTest, MultiTapWritesInOnePlaceUntilRightMovesOn)
{
    bAmxStyle = 1;   // the graphic style opens the picker with the edit
    Field(FT_ST, 10);
    Value_text(FV_TEXT, "");
    const char* expected[] = {"D", "E", "F", "3"};
    for (const char* e : expected) {
        Keys({'3'});
        EXPECT_EQ(Text().substr(0, 1), e);
        EXPECT_EQ(edit_cursor.cursor, 0);
    }
    EXPECT_TRUE(Picker_is_open());
    Keys({KEY_RIGHT, '2'});
    EXPECT_EQ(Text().substr(0, 3), "3A ");
    EXPECT_EQ(edit_cursor.cursor, 1);
    // Down steps through the row and on to the next one; PgDn switches to lower case.
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN});
    EXPECT_EQ(Text().substr(0, 2), "3D");
    Keys({KEY_PGDN});
    EXPECT_EQ(Text().substr(0, 2), "3d");
    EXPECT_EQ(beeps, 0);
}

TEST_F(FieldEditTest, PgDnOnALowerCaseLetterWritesItsCapital)
{
    Field(FT_ST, 6);
    Value_text(FV_TEXT, "abc");
    Click_at(1);   // starts the edit on the b; the picker follows it
    EXPECT_EQ(edit_mode, EDIT_RUNNING);
    Keys({KEY_PGDN});
    EXPECT_EQ(Text(), "aBc   ");
}

TEST_F(FieldEditTest, InsertDeleteAndBackspace)
{
    struct CASE {
        const char* what;
        uint8_t width;
        const char* start;
        int32_t click;   // -1: none
        std::initializer_list<int32_t> keys;
        const char* text;
    };
    const CASE cases[] = {
        {"Ins on the Y of WXYZ", 5, "WXYZ", 2, {KEY_INSERT}, "WX YZ"},
        {"Ins in a full field loses the last character", 4, "WXYZ", 2, {KEY_INSERT}, "WX Y"},
        {"Backspace as the first key removes the last character", 6, "abc", -1, {KEY_BACKSPACE}, "ab    "},
        {"the same in a full field", 3, "abc", -1, {KEY_BACKSPACE}, "ab "},
        {"Del removes the character at the cursor", 5, "abcde", 1, {KEY_DELETE}, "acde "},
        {"Backspace removes the character before the cursor", 5, "abcde", 2, {KEY_BACKSPACE}, "acde "},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        Field(FT_ST, c.width);
        Value_text(FV_TEXT, c.start);
        if (c.click >= 0)
            Click_at(c.click);
        Keys(c.keys);
        EXPECT_EQ(Text(), c.text);
    }
}

TEST_F(FieldEditTest, CutCopyAndPaste)
{
    Field(FT_ST, 8);
    Value_text(FV_TEXT, "abc");
    Keys({KEY_COPY});   // the whole text, no edit
    EXPECT_EQ(clipboard, "abc");
    EXPECT_EQ(edit_mode, EDIT_NONE);
    Keys({KEY_CUT});    // the whole text, and an empty edit
    EXPECT_EQ(clipboard, "abc");
    EXPECT_EQ(Text(), "        ");
    EXPECT_EQ(edit_mode, EDIT_RUNNING);
    // A paste with one character English does not have (A umlaut) writes the rest and beeps once.
    clipboard = "A\xC4" "BC";
    Keys({KEY_PASTE});
    EXPECT_EQ(Text(), "ABC     ");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(edit_cursor.cursor, 3);
    // At most 50 bytes are taken; the text ends at the field's end.
    Field_edit_end();
    Field(FT_ST, 40);
    Value_text(FV_TEXT, "");
    clipboard = std::string(60, 'x');
    Keys({KEY_PASTE});
    EXPECT_EQ(Text(), std::string(40, 'x'));
    // Cut and copy during an edit take the character at the cursor.
    Click_at(0);
    Keys({KEY_CUT});
    EXPECT_EQ(clipboard, "x");
    EXPECT_EQ(Text(), std::string(39, 'x') + " ");
}

TEST_F(FieldEditTest, HexAndDigitStrings)
{
    Field(FT_ST, 4);
    Value_text(FV_HEX, "00");
    Keys({KEY_TOGGLE, KEY_F2, 'a'});
    EXPECT_EQ(Text(), "BA  ");

    Field_edit_end();
    Field(FT_ST, 15);
    Value_text(FV_DIGITS, "192.168.001.010");
    Keys({KEY_TOGGLE, '.'});   // to the first digit after the next full stop
    EXPECT_EQ(edit_cursor.cursor, 4);
    Keys({KEY_DELETE});
    EXPECT_EQ(Text(), "192. 68.001.010");
    Keys({'7', '7', '7', '5'});   // the third 7 jumps the full stop
    EXPECT_EQ(Text(), "192.777.501.010");
    Keys({KEY_LEFT, KEY_LEFT});   // back over the full stop
    EXPECT_EQ(edit_cursor.cursor, 6);
    beeps = 0;
    Keys({'x'});   // not in the set and not in the text
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Text(), "192.777.501.010");
}

TEST_F(FieldEditTest, ChineseWritesFromTheCodeTable)
{
    mmi_lang = LANG_CHINESE;
    bAmxStyle = 1;
    Field(FT_ST, 10);
    Value_text(FV_TEXT, "");
    Keys({KEY_TOGGLE});
    EXPECT_EQ(picker.mode, 2);
    EXPECT_TRUE(Picker_is_open());
    EXPECT_GT(picker.last_page, 1);   // more than two pages of codes
    Keys({'3', '5'});
    const uint16_t code = picker.codes[0][3][5];
    EXPECT_EQ(Text_char_at_cursor(), code);
    // F1 to F4 stand for rows and columns 10 to 13.
    Keys({KEY_F1, KEY_F4});
    EXPECT_EQ(Text_char_at_cursor(), picker.codes[0][10][13]);
}

TEST_F(FieldEditTest, ADoubleByteCharacterWithOnePositionLeftBecomesABlank)
{
    mmi_lang = LANG_CHINESE;
    Field(FT_ST, 3);
    Value_text(FV_TEXT, "");
    Keys({KEY_TOGGLE});
    mmicode_key = Chinese_char(0);
    ASSERT_NE(mmicode_key, 0);
    Keys({KEY_WIDE_CHAR});
    EXPECT_EQ(edit_cursor.width[0], CW_FIRST);
    EXPECT_EQ(edit_cursor.cursor, 2);
    mmicode_key = Chinese_char(1);
    Keys({KEY_WIDE_CHAR});
    EXPECT_EQ(Text()[2], ' ');
    EXPECT_EQ(edit_cursor.width[2], CW_SINGLE);
}

TEST_F(FieldEditTest, HomeTogglesThePickerInTheTextStyle)
{
    Field(FT_ST, 8);
    Value_text(FV_TEXT, "ab");
    Keys({KEY_INSERT});
    EXPECT_FALSE(Picker_is_open());
    Keys({KEY_HOME});
    EXPECT_TRUE(Picker_is_open());
    refresh_mode = REFRESH_NONE;
    Keys({KEY_HOME});
    EXPECT_FALSE(Picker_is_open());
    EXPECT_EQ(refresh_mode, REFRESH_REDRAW);
    // Digits with the picker closed type themselves.
    Keys({'4'});
    EXPECT_EQ(Text(), "4ab     ");
}

TEST_F(FieldEditTest, AnAuthorizationCodeWithoutAGetIsTypedAsText)
{
    Field(FT_STAR, 6);
    Value_text(FV_TEXT, "");
    Type("93516");
    EXPECT_EQ(Text(), "93516 ");
    EXPECT_EQ(beeps, 0);
}

// In the engine alone (the members' tables not installed) the authorization dialog's code field
// has no get function: its digits are typed as text, shown with the edit cursor after them.
TEST_F(MmiEngineTest, TheAuthorizationCodeTakesDigitsWithTheEditCursor)
{
    Key(KEY_F2);
    ASSERT_EQ(dialog_screen, SCREEN_AUTH_DIALOG);
    const SCREEN_FIELD& f = screen_fields[current_location];
    ASSERT_EQ(f.editable, 1);
    Keys({'9', '3', '5'});
    EXPECT_EQ(edit_mode, EDIT_RUNNING);
    EXPECT_EQ(Row(f.row).substr(f.col, 3), "935");
    EXPECT_EQ(Attr(f.row, f.col), ATTR_FOCUS);
    EXPECT_EQ(Attr(f.row, f.col + 3), ATTR_EDIT_CURSOR);
    Key(KEY_ESC);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(dialog_screen, SCREEN_AUTH_DIALOG);
}

// With the code table open the edited text stands centred on row 4, above the table.
TEST_F(MmiEngineTest, TheCodeTableMovesTheEditedTextToRow4)
{
    mmi_lang = LANG_CHINESE;
    Key(KEY_F2);
    ASSERT_EQ(dialog_screen, SCREEN_AUTH_DIALOG);
    const SCREEN_FIELD f = screen_fields[current_location];
    Keys({'7', KEY_HOME});
    ASSERT_TRUE(Picker_is_open());
    ASSERT_EQ(picker.mode, 2);
    const int32_t col = (MMI_COLUMNS - f.width) / 2;
    EXPECT_EQ(Row(4).substr(col, 1), "7");
    EXPECT_EQ(Attr(4, col), ATTR_FOCUS);
    EXPECT_EQ(Attr(4, col + 1), ATTR_EDIT_CURSOR);
}
