// Icons on real pixels: the generated bitmaps in every display type, transparency, highlights,
// the icon row offsets of the refresh, and the whole-frame extraction of text style.
#include <gtest/gtest.h>

#include <cstring>

#include "Mmi/mmiid.h"
#include "db_gen/pv.h"
#include "tests/Mmi/lcd_test.h"

namespace {

constexpr int32_t ICO_CALC = 6533;        // one cell, colour picture with transparent pixels
constexpr int32_t ICO_MENU = 6559;        // 2 x 2 cells
constexpr int32_t ICO_ONE_OFF = 6579;     // one cell, one-bit only, highlight inverts
constexpr int32_t ICO_DARROW_LEFT = 6625; // one cell, highlight framed

// Pixel (x, y) of a one-bit bitmap with rows of row_bytes.
bool Bit(const uint8_t* bm, int32_t row_bytes, int32_t x, int32_t y)
{
    return (bm[y * row_bytes + x / 8] >> (7 - x % 8)) & 1;
}

TEST_F(LcdTest, IconsUseTheFormatOfTheTypeOrConvertTheOneBitPicture)
{
    const ICON_DEF* calc = Icon_record(ICO_CALC);
    const ICON_DEF* one = Icon_record(ICO_ONE_OFF);
    ASSERT_TRUE(calc->bitmap[1] && !one->bitmap[1] && !one->bitmap[3]);

    Mode(LCD_MODE_MONO);
    Lcd_put_icon(ICO_ONE_OFF, 0, 2, 3, 0, 0, 0);
    Lcd_refresh_frame();
    for (int32_t y = 0; y < 10; ++y)
        EXPECT_EQ(frame[static_cast<size_t>((30 + y) * 40 + 2)], one->bitmap[0][y]) << y;

    // Type 2 without a colour picture: ink in the foreground colour, the rest background.
    Mode(LCD_MODE_C16);
    Lcd_put_icon(ICO_ONE_OFF, 0, 2, 3, 0, 19, 0);
    Lcd_put_icon(ICO_CALC, 0, 5, 3, 0, 19, 0);
    Lcd_refresh_frame();
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(Px(16 + x, 30 + y), Bit(one->bitmap[0], 1, x, y) ? 15 : 9);
            const uint8_t b = calc->bitmap[1][y * 4 + x / 2];
            const uint8_t v = (x & 1) ? (b & 0x0F) : (b >> 4);
            EXPECT_EQ(Px(40 + x, 30 + y), v == ICON_KEY_C16 ? 9 : v);   // transparent: background
        }
    }

    // Type 4: the 16 x 20 one-bit picture converted the same way (on a white background the
    // key 0xFF stays: it is white in the 256-colour table).
    Mode(LCD_MODE_C256);
    Lcd_put_icon(ICO_ONE_OFF, 0, 2, 3, 0, 0, 0);
    Lcd_put_icon(ICO_ONE_OFF, 0, 4, 3, 0, 24, 0);
    Lcd_refresh_frame();
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const bool ink = Bit(one->bitmap[2], 2, x, y);
            EXPECT_EQ(Lcd_device_rgb(LCD_MODE_C256, Px(32 + x, 60 + y)), ink ? 0x0000FFu : 0xFFFFFFu);
            EXPECT_EQ(Px(64 + x, 60 + y), ink ? 0 : 8);
        }
    }
}

TEST_F(LcdTest, Type4KeyPixelsFollowTheAlternativeColours)
{
    const ICON_DEF* calc = Icon_record(ICO_CALC);
    int32_t key_x = -1, key_y = -1;
    for (int32_t i = 0; i < 16 * 20 && key_x < 0; ++i) {
        if (calc->bitmap[3][i] == ICON_KEY_C256) {
            key_x = i % 16;
            key_y = i / 16;
        }
    }
    ASSERT_GE(key_x, 0);
    Mode(LCD_MODE_C256);
    Lcd_put_icon(ICO_CALC, 0, 0, 5, 0, 24, 0);   // background grey
    Lcd_refresh_frame();
    EXPECT_EQ(Px(key_x, 100 + key_y), 8);
    pv::syst_use_alt_colors() = 1;   // the frame renderer keys to white
    lcd.full_redraw = 1;
    Lcd_refresh_frame();
    EXPECT_EQ(Px(key_x, 100 + key_y), 15);
}

TEST_F(LcdTest, HighlightedMonochromeIconsInvertOrAreFramed)
{
    const ICON_DEF* one = Icon_record(ICO_ONE_OFF);
    const ICON_DEF* arrow = Icon_record(ICO_DARROW_LEFT);
    ASSERT_EQ(one->invert, 1);
    ASSERT_EQ(arrow->invert, 0);
    Mode(LCD_MODE_MONO);
    Lcd_put_icon(ICO_ONE_OFF, 0, 0, 3, 0, LCD_ATTR_HIGHLIGHT, 0);
    Lcd_put_icon(ICO_DARROW_LEFT, 0, 1, 3, 0, LCD_ATTR_HIGHLIGHT, 0);
    Lcd_refresh_frame();
    for (int32_t y = 0; y < 10; ++y) {
        EXPECT_EQ(frame[static_cast<size_t>((30 + y) * 40)], static_cast<uint8_t>(~one->bitmap[0][y]));
        const uint8_t framed = y == 0 || y == 9 ? 0xFF : static_cast<uint8_t>(arrow->bitmap[0][y] | 0x81);
        EXPECT_EQ(frame[static_cast<size_t>((30 + y) * 40 + 1)], framed) << y;
    }

    // Colour types frame the picture in the attribute's pen colour; a two-cell-high icon is
    // framed around its outer edge only.
    Mode(LCD_MODE_C16);
    Lcd_put_icon(ICO_MENU, 0, 4, 6, 0, LCD_ATTR_HIGHLIGHT | 3, 0);
    Lcd_refresh_frame();
    const uint8_t pen = lcd_theme_palette[0][lcd_pens[3].colour[0]];
    EXPECT_EQ(Row_text(60, 32, 48, pen), std::string(16, '#'));   // top edge
    EXPECT_EQ(Row_text(79, 32, 48, pen), std::string(16, '#'));   // bottom edge
    for (int32_t y = 61; y < 79; ++y) {
        EXPECT_EQ(Px(32, y), pen) << y;
        EXPECT_EQ(Px(47, y), pen) << y;
    }
    EXPECT_NE(Row_text(69, 33, 47, pen), std::string(14, '#'));   // no line between the cells
}

// The frame after the refresh of what changed must equal a full redraw of the same cells.
void Expect_same_as_full_redraw(std::vector<uint8_t>& frame, const char* step)
{
    Lcd_refresh_frame();
    const std::vector<uint8_t> incremental = frame;
    lcd.full_redraw = 1;
    Lcd_refresh_frame();
    EXPECT_TRUE(incremental == frame) << step;
}

TEST_F(LcdTest, MovedIconsLeaveNoStalePixels)
{
    for (uint8_t type : {LCD_MODE_MONO, LCD_MODE_C16, LCD_MODE_C256}) {
        SCOPED_TRACE(static_cast<int>(type));
        Mode(type);
        std::memcpy(lcd.active->icon_y, mmi_icon_y, sizeof mmi_icon_y);
        Lcd_write_text(0, 4, "abcdefghij", 10, 0);
        Lcd_write_text(0, 7, "abcdefghij", 10, 0);
        Lcd_refresh_frame();
        Lcd_put_icon(ICO_MENU, 0, 2, 5, 0, 0, 0);   // rows 5-6, offset -1: paints into row 4
        Expect_same_as_full_redraw(frame, "placed");
        Lcd_write_text(2, 5, "  ", 2, 0);
        Lcd_write_text(2, 6, "  ", 2, 0);
        Lcd_put_icon(ICO_MENU, 0, 3, 5, 0, 0, 0);
        Expect_same_as_full_redraw(frame, "moved right");
        lcd.active->icon_y[5] = 2;
        Expect_same_as_full_redraw(frame, "offset changed to +2");
        lcd.active->icon_y[5] = 0;
        Expect_same_as_full_redraw(frame, "offset cleared");
        lcd.active->icon_y[5] = -1;
        Lcd_put_icon(ICO_CALC, 0, 8, 5, 0, 0, 0);
        Expect_same_as_full_redraw(frame, "second icon");
        Lcd_clear_cells(0, 5, 40, 2, 0);
        Expect_same_as_full_redraw(frame, "icons cleared");
    }
}

TEST_F(LcdTest, IconOffsetsMoveThePictureButNotOffTheScreen)
{
    const ICON_DEF* calc = Icon_record(ICO_CALC);
    Mode(LCD_MODE_MONO);
    lcd.active->icon_y[5] = -1;
    lcd.active->icon_y[0] = -1;   // row 0: drawn without offset
    lcd.active->icon_y[23] = 1;   // row 23: drawn without offset
    Lcd_put_icon(ICO_CALC, 0, 1, 5, 0, 0, 0);
    Lcd_put_icon(ICO_CALC, 0, 2, 0, 0, 0, 0);
    Lcd_put_icon(ICO_CALC, 0, 3, 23, 0, 0, 0);
    Lcd_refresh_frame();
    for (int32_t y = 0; y < 10; ++y) {
        EXPECT_EQ(frame[static_cast<size_t>((49 + y) * 40 + 1)], calc->bitmap[0][y]) << y;
        EXPECT_EQ(frame[static_cast<size_t>(y * 40 + 2)], calc->bitmap[0][y]) << y;
        EXPECT_EQ(frame[static_cast<size_t>((230 + y) * 40 + 3)], calc->bitmap[0][y]) << y;
    }
    EXPECT_EQ(frame[static_cast<size_t>(59 * 40 + 1)], 0);   // the uncovered bottom row: background

    // Offsets beyond a cell are held to less than a cell (the frame has no slack around it).
    for (uint8_t type : {LCD_MODE_MONO, LCD_MODE_C16, LCD_MODE_C256}) {
        Mode(type);
        lcd.active->icon_y[1] = 100;
        lcd.active->icon_y[22] = -100;
        Lcd_put_icon(ICO_MENU, 0, 38, 1, 0, 0, 0);
        Lcd_put_icon(ICO_CALC, 0, 39, 22, 0, 0, 0);
        Lcd_put_icon(ICO_CALC, 0, 0, 22, 0, 0, 0);
        Lcd_refresh_frame();
        lcd.active->icon_y[1] = -100;
        lcd.active->icon_y[22] = 100;
        Lcd_refresh_frame();
    }
}

TEST_F(LcdTest, IconRenderGivesWholeFramesForTheHostPainter)
{
    const ICON_DEF* menu = Icon_record(ICO_MENU);
    const ICON_DEF* one = Icon_record(ICO_ONE_OFF);
    uint8_t out[64 * 40];
    // Format 1 of a 2 x 2 icon: 2 bytes per row, 20 rows; a wider pitch leaves the gap alone.
    std::memset(out, 0xEE, sizeof out);
    ASSERT_TRUE(Icon_render(out, 3, 1, ICO_MENU, 0, 0));
    for (int32_t y = 0; y < 20; ++y) {
        EXPECT_EQ(out[y * 3], menu->bitmap[0][y * 2]);
        EXPECT_EQ(out[y * 3 + 1], menu->bitmap[0][y * 2 + 1]);
        EXPECT_EQ(out[y * 3 + 2], 0xEE);
    }
    // Formats 0 and 4 are the same; transparent pixels take the attribute's background.
    uint8_t a[32 * 40], b[32 * 40];
    ASSERT_TRUE(Icon_render(a, 32, 0, ICO_MENU, 0, 19));
    ASSERT_TRUE(Icon_render(b, 32, 4, ICO_MENU, 0, 19));
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    EXPECT_EQ(a[0], 9);   // the corner is transparent in the picture
    // Highlights: inverted, or framed in the pen colour around the whole picture.
    ASSERT_TRUE(Icon_render(out, 1, 1, ICO_ONE_OFF, 0, LCD_ATTR_HIGHLIGHT));
    for (int32_t y = 0; y < 10; ++y)
        EXPECT_EQ(out[y], static_cast<uint8_t>(~one->bitmap[0][y]));
    ASSERT_TRUE(Icon_render(a, 32, 4, ICO_MENU, 0, LCD_ATTR_HIGHLIGHT | 3));
    const uint8_t pen = lcd_theme_palette[0][lcd_pens[3].colour[0]];
    for (int32_t x = 0; x < 32; ++x) {
        EXPECT_EQ(a[x], pen);
        EXPECT_EQ(a[39 * 32 + x], pen);
    }
    EXPECT_EQ(a[20 * 32], pen);
    EXPECT_EQ(a[20 * 32 + 31], pen);
    // Refused: no record, a format above 4, a format the icon lacks, a pitch too short.
    EXPECT_FALSE(Icon_render(out, 8, 1, MMI_ICON_LAST + 1, 0, 0));
    EXPECT_FALSE(Icon_render(out, 8, 5, ICO_MENU, 0, 0));
    EXPECT_FALSE(Icon_render(out, 8, 2, ICO_ONE_OFF, 0, 0));
    EXPECT_FALSE(Icon_render(out, 1, 1, ICO_MENU, 0, 0));
    EXPECT_FALSE(Icon_render(nullptr, 8, 1, ICO_MENU, 0, 0));
    // Frame numbers: beyond the last gives the last; no frames gives nothing.
    const ICON_DEF none{0x2F00, 1, 1, 0, 0, 0, {one->bitmap[0], nullptr, nullptr, nullptr}};
    EXPECT_FALSE(Icon_render_record(out, 1, 1, &none, 0, 0));
    EXPECT_TRUE(Icon_render(out, 1, 1, ICO_ONE_OFF, 9, 0));
    EXPECT_EQ(out[3], one->bitmap[0][3]);
}

}  // namespace
