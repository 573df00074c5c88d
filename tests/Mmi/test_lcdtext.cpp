// Texts, attributes, cleared blocks and icon placement in the cells, in both display styles.
#include <gtest/gtest.h>

#include <cstring>

#include "Mmi/mmiid.h"
#include "kernel/text.h"
#include "tests/Mmi/lcd_test.h"

namespace {

// A double-width character of the font, as its two code-page bytes.
std::string Ideograph(int32_t k)
{
    // The high byte goes first, as it stands in a text: a code of 0xB0A1 would become the bytes B0
    // A1.
    const uint16_t code = lcd_db_glyph_codes[k];
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// A row of the cells as text: the character, '[' and ']' for the halves of a double-width
// character, '#' for an icon cell, '.' for a blank.
std::string Cells(int32_t row, int32_t from = 0, int32_t to = 12)
{
    // The range is half open, so the defaults give columns 0 to 11.
    std::string s;
    for (int32_t c = from; c < to; ++c) {
        const LCD_CELL& cell = lcd.active->cells[row][c];
        // The order of these tests matters: icon codes such as 0x2201 are above 0xFF too, so they
        // have to be sorted out before the double-width case.
        if (cell.code == 0)
            s += '.';
        else if (Lcd_is_icon_code(cell.code))
            s += '#';
        else if (cell.code > 0xFF)
            s += cell.icon_col ? ']' : '[';
        else
            s += static_cast<char>(cell.code);
    }
    return s;
}

// One letter per cell, 'a' plus the attribute: 0 reads 'a', 5 reads 'f' and 18 reads 's'. The
// column `to` is not included.
std::string Attrs(int32_t row, int32_t from, int32_t to)
{
    std::string s;
    for (int32_t c = from; c < to; ++c)
        s += static_cast<char>('a' + lcd.active->cells[row][c].attr);
    return s;
}

TEST_F(LcdTest, DoubleWidthCharactersStayWholeWhenOverwritten)
{
    const std::string w = Ideograph(3);
    // `after` is what columns 0 to 11 of row 4 must read; an empty string skips that check.
    struct CASE {
        const char* name;
        int32_t column;
        std::string text;
        const char* after;
    };
    // Each text goes over "ab[]efghijkl". An X in column 3 takes the second half, so the first
    // half left in column 2 turns blank instead of staying as half a character. A lone lead byte
    // at the end of a text has no second byte and gives a blank in column 11.
    const CASE cases[] = {
        {"two characters", 2, w + w, "ab[][]ghijkl"},
        {"over the second half", 3, "X", "ab.Xefghijkl"},
        {"over the first half", 2, "Y", "abY.efghijkl"},
        {"last byte a lead byte", 10, std::string("Z") + w[0], "ab[]efghijZ."},
        {"cut at the row's end", 38, "Q" + w, ""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting the mode again gives each case a grid without the cells of the case before.
        Mode(LCD_MODE_C16);
        Lcd_write_text(0, 4, "abcdefghijkl", 12, 0);
        Lcd_write_text(2, 4, w.c_str(), 2, 0);
        Lcd_write_text(c.column, 4, c.text.c_str(), static_cast<int32_t>(c.text.size()), 0);
        // The last case is checked after the loop, on the cells it leaves behind, so it must stay
        // last. Its Q takes column 38, and the double-width character would need columns 39 and
        // 40.
        if (*c.after) {
            EXPECT_EQ(Cells(4), c.after);
        }
    }
    // The character that does not fit at the end of the row leaves its cell blank.
    EXPECT_EQ(Cells(4, 36, 40), "..Q.");
    // Both halves carry the same code; the second is flagged.
    Mode(LCD_MODE_MONO);
    Lcd_write_text(0, 0, w.c_str(), 2, 3);
    const LCD_CELL& a = lcd.active->cells[0][0];
    const LCD_CELL& b = lcd.active->cells[0][1];
    EXPECT_EQ(a.code, lcd_db_glyph_codes[3]);
    EXPECT_EQ(b.code, a.code);
    // In a text cell icon_col tells the halves apart; in an icon cell the same member holds the
    // column within the picture.
    EXPECT_EQ(a.icon_col, 0);
    EXPECT_EQ(b.icon_col, 1);
    EXPECT_EQ(b.attr, 3);
}

// With artwork 4 the first and last cells of the text keep the attribute they had, and the cells
// between take the new one. The cases also pin where this does not apply: row 23, a text of two
// cells, attribute 2, and artwork 3.
TEST_F(LcdTest, PillFieldKeepsItsEndCellsInTheOldAttribute)
{
    struct CASE {
        uint8_t artwork;
        uint8_t attribute;
        int32_t row, length;
        const char* attrs;   // 'a' + attribute of the cells 4-8
    };
    // With length 3 the text covers cells 4 to 6: 4 and 6 keep 'f', 5 turns 'b', and 7 and 8 were
    // never written, which gives "fbfff".
    const CASE cases[] = {
        {4, 1, 5, 5, "fbbbf"},    {4, 18, 5, 5, "fsssf"},   {4, 1, 23, 5, "bbbbb"},
        {4, 1, 5, 2, "bbfff"},    {4, 2, 5, 5, "ccccc"},    {3, 1, 5, 5, "bbbbb"},
        {4, 1, 5, 3, "fbfff"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.artwork) << " a" << int(c.attribute) << " r" << c.row << " l" << c.length);
        Mode(LCD_MODE_C16);
        // Attribute 5 is laid under the whole row first, so that a kept cell reads 'f'.
        Lcd_clear_cells(0, c.row, 40, 1, 5);
        text_artwork = c.artwork;
        Lcd_write_text(4, c.row, "MENU!", c.length, c.attribute);
        EXPECT_EQ(Attrs(c.row, 4, 9), c.attrs);
    }
    // text_artwork lives outside this test, so it is put back for whatever writes text next.
    text_artwork = 0;
}

TEST_F(LcdTest, WritingTextInGraphicStyleClearsOnlyTheOverlayUnderIt)
{
    Mode(LCD_MODE_C16);
    for (int32_t x = 0; x < 320; ++x)
        Set_overlay(x, 45, 2);   // a graph line through row 4
    Lcd_write_text(10, 4, "abc", 3, 0);
    // The comparison works both ways: words 10 to 12 must be zero and the others must still hold
    // the line.
    for (int32_t c = 0; c < 40; ++c)
        EXPECT_EQ(lcd.active->overlay[45][c] == 0, c >= 10 && c < 13) << c;
    EXPECT_TRUE(Painted().empty());
}

TEST_F(LcdTest, TextStyleHandsEveryDrawingToThePainters)
{
    Mode(LCD_MODE_TEXT);
    lcd.chr = {9, 16};   // the host's font
    Lcd_write_text(2, 3, "Hi", 2, 4);
    // From column 38 and row 22 only 2 by 2 cells are left on the grid: 18x32 pixels at 38 * 9 =
    // 342 and 22 * 16 = 352.
    Lcd_clear_cells(38, 22, 5, 5, 2);   // cut to the grid
    // The offset is in pixels, not cells: y is 2 * 16 - 3 = 29.
    Lcd_put_icon(MMI_ICON_FIRST, 0, 1, 2, -3, 0x81, 7);
    const std::vector<std::string> expected = {
        "text 18,48 Hi a4",
        "fill 342,352 18x32 a2",
        "icon 6530 f0 9,29 a129 o7",
    };
    // Comparing the whole list also pins the order of the calls and that there are no others.
    EXPECT_EQ(Painted(), expected);
    // The cells are kept exact in text style too.
    EXPECT_EQ(Cells(3, 2, 4), "Hi");
    EXPECT_EQ(lcd.active->cells[23][39].attr, 2);
}

TEST_F(LcdTest, SetAttrRecoloursWholeDoubleWidthCharacters)
{
    const std::string w = Ideograph(5);
    Mode(LCD_MODE_C16);
    // Eight bytes fill eight cells: a, b, a character in 2 and 3, c, d, and a character in 6 and
    // 7.
    Lcd_write_text(0, 2, ("ab" + w + "cd" + w).c_str(), 8, 0);
    // The run asks for cells 1 and 2 and is widened to 3, so three cells read 'j' (attribute 9).
    Lcd_set_attr(1, 2, 2, 9);   // ends on a first half: takes in the second
    EXPECT_EQ(Attrs(2, 0, 8), "ajjjaaaa");
    Lcd_set_attr(7, 2, 1, 3);   // starts on a second half: takes in the first
    EXPECT_EQ(Attrs(2, 0, 8), "ajjjaadd");
    EXPECT_EQ(Cells(2, 0, 8), "ab[]cd[]");
    EXPECT_TRUE(Painted().empty());   // graphic style: the refresh shows it

    // Text style redraws the run through the painter with the run's characters.
    Mode(LCD_MODE_TEXT);
    Lcd_write_text(0, 2, ("ab" + w).c_str(), 4, 0);
    // Drops the entry of the write above, so that the count below is that of Lcd_set_attr alone.
    Painted().clear();
    // Cell 3 is a second half, so the run starts at cell 2 and the painter gets the whole
    // character at x = 2 * 8 = 16.
    Lcd_set_attr(3, 2, 1, 1);
    ASSERT_EQ(Painted().size(), 1u);
    EXPECT_EQ(Painted()[0], "text 16,20 " + w + " a1");
}

TEST_F(LcdTest, SetAttrOverIconCellsBlanksThemInGraphicStyle)
{
    Mode(LCD_MODE_C16);
    Lcd_put_icon(MMI_ICON_FIRST, 0, 4, 6, 0, 0, 0);
    Lcd_write_text(2, 6, "xy", 2, 0);
    // The run covers cells 2 to 4, which takes in the icon's left column but not column 5; that
    // cell keeps its icon code.
    Lcd_set_attr(2, 6, 3, 2);
    EXPECT_EQ(Cells(6, 2, 6), "xy.#");   // the icon cell of the run written back as a blank
    EXPECT_EQ(Attrs(6, 2, 5), "ccc");
}

TEST_F(LcdTest, OffGridPositionsAndLengthsAreCutOrIgnored)
{
    Mode(LCD_MODE_C16);
    Lcd_write_text(38, 0, "abcdef", 6, 1);   // cut to two cells
    EXPECT_EQ(Cells(0, 36, 40), "..ab");
    // The cut text must not run on into the next row.
    EXPECT_EQ(lcd.active->cells[1][0].code, 0);
    // One step beyond each of the four edges; 40 and 24 are the first column and row off the grid.
    for (const auto& [column, row] : {std::pair{-1, 0}, {40, 0}, {0, -1}, {0, 24}}) {
        Lcd_write_text(column, row, "zz", 2, 1);
        Lcd_set_attr(column, row, 2, 7);
    }
    Lcd_write_text(0, 1, "zz", 0, 1);
    Lcd_write_text(0, 1, "zz", -5, 1);
    Lcd_write_text(0, 1, nullptr, 2, 1);
    Lcd_set_attr(0, 1, -1, 7);
    // Only the calls that must be ignored use 'z' and attribute 7, so finding either in the grid
    // means that one of them wrote something.
    for (const auto& row : lcd.active->cells) {
        for (const LCD_CELL& c : row) {
            EXPECT_NE(c.code, 'z');
            EXPECT_NE(c.attr, 7);
        }
    }
}

TEST_F(LcdTest, ClearCellsIsClippedToTheGrid)
{
    struct CASE {
        int32_t column, row, width, height;
        int32_t cleared;   // cells that get the attribute
    };
    // Clipping shortens the block instead of moving it: 10 by 10 from -5,-5 leaves columns 0 to 4
    // and rows 0 to 4, 25 cells, and 35,20 leaves 5 by 4.
    const CASE cases[] = {
        {0, 0, 40, 24, 960},   {-5, -5, 10, 10, 25},   {35, 20, 10, 10, 20},
        {39, 23, 1, 1, 1},     {40, 0, 1, 1, 0},       {0, 24, 5, 5, 0},
        {5, 5, 0, 3, 0},       {5, 5, -3, 3, 0},       {-100, -100, 1000, 1000, 960},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " " << c.width << "x" << c.height);
        Mode(LCD_MODE_C256);
        // With each word set beforehand, a zero word can only come from the clear.
        std::memset(lcd.active->overlay, 0xFF, sizeof lcd.active->overlay);
        Lcd_clear_cells(c.column, c.row, c.width, c.height, 6);
        int32_t n = 0, clear_words = 0;
        for (int32_t r = 0; r < LCD_ROWS; ++r) {
            for (int32_t col = 0; col < LCD_COLUMNS; ++col)
                n += lcd.active->cells[r][col].attr == 6;
        }
        for (const auto& row : lcd.active->overlay) {
            for (uint32_t w : row)
                clear_words += w == 0;
        }
        EXPECT_EQ(n, c.cleared);
        // A cell has one overlay word per scan line, so 25 cells account for 25 * LCD_CELL_H
        // words.
        EXPECT_EQ(clear_words, c.cleared * LCD_CELL_H);
    }
}

TEST_F(LcdTest, IconPlacementMustFitTheGrid)
{
    // Two by two cells with three frames; frame 1 puts the code 0x2202 in its cells.
    const ICON_DEF icon{0x2201, 2, 2, 3, 0, 0, {nullptr, nullptr, nullptr, nullptr}};
    struct CASE {
        int32_t column, row, offset;
        bool placed;
    };
    // The offset moves the picture by pixels and must stay below a cell's height: 9 is taken, 10
    // and -10 are not. The moved picture must also stay on the display: at row 22 it already ends
    // at the bottom edge, so an offset of 1 is refused there and accepted at row 21.
    const CASE cases[] = {
        {0, 0, 0, true},     {38, 22, 0, true},   {39, 0, 0, false},   {-1, 0, 0, false},
        {0, 22, 1, false},   {0, 21, 1, true},    {0, 0, -1, false},   {0, 1, -1, true},
        {0, 5, 10, false},   {0, 5, -10, false},  {0, 5, 9, true},     {0, 23, 0, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " offset " << c.offset);
        Mode(LCD_MODE_C16);
        Lcd_put_icon_record(&icon, MMI_ICON_FIRST, 1, c.column, c.row, c.offset, 4, 0);
        // Counting over the whole grid shows that a refused icon leaves no part of itself behind.
        int32_t n = 0;
        for (const auto& row : lcd.active->cells) {
            for (const LCD_CELL& cell : row)
                n += cell.code == 0x2202;
        }
        EXPECT_EQ(n, c.placed ? 4 : 0);
    }
    Mode(LCD_MODE_C16);
    Lcd_put_icon_record(&icon, MMI_ICON_FIRST, 1, 0, 5, 0, 4, 0);
    // The lower right cell of the picture: each cell records which part of the icon it shows.
    const LCD_CELL& corner = lcd.active->cells[6][1];
    EXPECT_EQ(corner.icon_row, 1);
    EXPECT_EQ(corner.icon_col, 1);
    EXPECT_EQ(corner.attr, 4);
}

TEST_F(LcdTest, IconFrameNumbersStayWithinTheIcon)
{
    const ICON_DEF icon{0x2301, 1, 1, 3, 0, 0, {nullptr, nullptr, nullptr, nullptr}};
    const ICON_DEF no_frames{0x2401, 1, 1, 0, 0, 0, {nullptr, nullptr, nullptr, nullptr}};
    Mode(LCD_MODE_C16);
    struct CASE {
        int32_t frame;
        uint16_t code;
    };
    // Frames past the end give the last one, base + 2, and negative ones give the first.
    for (const CASE& c : {CASE{0, 0x2301}, {2, 0x2303}, {3, 0x2303}, {99, 0x2303}, {-1, 0x2301}}) {
        Lcd_put_icon_record(&icon, MMI_ICON_FIRST, c.frame, 0, 5, 0, 0, 0);
        EXPECT_EQ(lcd.active->cells[5][0].code, c.code) << c.frame;
    }
    // An icon without frames is never placed (its frame would be -1, another icon's code).
    Lcd_put_icon_record(&no_frames, MMI_ICON_FIRST, 0, 3, 5, 0, 0, 0);
    Lcd_put_icon_record(&no_frames, MMI_ICON_FIRST, 5, 3, 5, 0, 0, 0);
    EXPECT_EQ(lcd.active->cells[5][3].code, 0);
    Lcd_put_icon(MMI_ICON_LAST + 1, 0, 3, 5, 0, 0, 0);   // no record
    Lcd_put_icon(-7, 0, 3, 5, 0, 0, 0);
    EXPECT_EQ(lcd.active->cells[5][3].code, 0);
    // In text style the painter gets the corrected frame too.
    Mode(LCD_MODE_TEXT);
    Lcd_put_icon_record(&icon, 6600, 7, 0, 5, 0, 0, 0);
    ASSERT_EQ(Painted().size(), 1u);
    EXPECT_EQ(Painted()[0], "icon 6600 f2 0,50 a0 o0");
}

TEST_F(LcdTest, IconPlacementClearsTheOverlayUnderTheMovedPicture)
{
    Mode(LCD_MODE_C16);
    std::memset(lcd.active->overlay, 0xFF, sizeof lcd.active->overlay);
    const ICON_DEF icon{0x2201, 1, 2, 1, 0, 0, {nullptr, nullptr, nullptr, nullptr}};
    Lcd_put_icon_record(&icon, MMI_ICON_FIRST, 0, 3, 4, -2, 0, 0);
    for (int32_t y = 30; y < 70; ++y)
        EXPECT_EQ(lcd.active->overlay[y][3] == 0, y >= 38 && y < 58) << y;
    // The clear is as narrow as the icon: the column to its left keeps its overlay.
    EXPECT_NE(lcd.active->overlay[45][2], 0u);
}

}  // namespace
