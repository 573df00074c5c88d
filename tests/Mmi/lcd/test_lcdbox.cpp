// Boxes, level bars, key caps and the keypad test, read back from the overlay pixel layer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/Mmi/lcd/lcd_draw_test.h"

namespace {

class LcdBoxTest : public LcdDrawTest {};

// The colour every pixel of a set holds (-1 when they differ).
int32_t Colour_of(const PIXELS& px)
{
    int32_t c = -1;
    for (const PIXEL& p : px) {
        const int32_t v = Lcd_overlay_get(p.first, p.second);
        if (c >= 0 && v != c)
            return -1;
        c = v;
    }
    return c;
}

TEST_F(LcdBoxTest, PlainBoxGrowsUpLeftUnlessAttributeTwoAndTakesThePenOfItsAttribute)
{
    struct CASE {
        int32_t attribute;
        int32_t x0, y0;   // outline corner; the far corner is always (29, 19)
        int32_t colour;
    };
    const CASE cases[] = {
        {0, 9, 9, 8},       // pen 0
        {2, 10, 10, 2},     // kept where given, pen 2
        {1, 9, 9, 8},       // highlight: pen 0
        {18, 9, 9, 10},     // highlight: pen 10
        {19, 9, 9, 5},      // pen of the same number
        {0x82, 10, 10, 2},  // only the low seven bits count
    };
    for (const CASE& c : cases) {
        Clear_overlay();
        Lcd_box_px(10, 10, 20, 10, 1, c.attribute, BOX_STYLE_PLAIN);
        const PIXELS want = Outline(c.x0, c.y0, 29, 19);
        EXPECT_EQ(Drawn_pixels(), want) << "attribute " << c.attribute;
        EXPECT_EQ(Colour_of(want), c.colour) << "attribute " << c.attribute;
    }
}

TEST_F(LcdBoxTest, BoxReachesTheFrameAtTheNextRefresh)
{
    // 16 colours, theme 0: overlay value 3 (pen 3) shows as colour 9 over the white cells.
    Lcd_box_px(10, 10, 20, 10, 1, 3, BOX_STYLE_PLAIN);
    Lcd_refresh_frame();
    auto frame_px = [](int32_t x, int32_t y) {
        const uint8_t b = lcd.fd.frame[y * lcd.fd.row_bytes + x / 2];
        return (x & 1) ? (b & 0x0F) : (b >> 4);
    };
    for (const PIXEL& p : Outline(9, 9, 29, 19))
        EXPECT_EQ(frame_px(p.first, p.second), 9) << p.first << "," << p.second;
    EXPECT_EQ(frame_px(20, 14), 15);
    EXPECT_EQ(frame_px(8, 9), 15);
    EXPECT_EQ(frame_px(30, 19), 15);
}

TEST_F(LcdBoxTest, BoxInCellsIsTheBoxOfItsPixels)
{
    Lcd_box_cells(2, 3, 5, 2, 1, 2, BOX_STYLE_PLAIN);
    EXPECT_EQ(Drawn_pixels(), Outline(16, 30, 55, 49));
}

TEST_F(LcdBoxTest, OpenTopBoxKeepsOnlyTheCornersOfItsTopEdge)
{
    Lcd_box_px(10, 10, 20, 10, 1, 2, BOX_STYLE_OPEN_TOP);
    PIXELS want = Outline(10, 10, 29, 19);
    for (int32_t x = 11; x <= 28; ++x)
        want.erase({x, 10});
    EXPECT_EQ(Drawn_pixels(), want);
}

TEST_F(LcdBoxTest, ThickBoxDrawsNestedRingsWithThePatternRunningOn)
{
    // Pen 5 repeats 5, 13, 13.  Ring 0 of a 10 x 7 box has 30 pixels, ring 1 (8 x 5) 22, so
    // ring 1 starts at pattern step 30 and ring 2 at step 52.
    Lcd_box_px(40, 40, 9, 6, 3, 5, BOX_STYLE_PLAIN);   // adjusted: (39, 39) .. (48, 45)
    PIXELS want;
    for (int32_t k = 0; k < 3; ++k) {
        const PIXELS ring = Outline(39 + k, 39 + k, 48 - k, 45 - k);
        want.insert(ring.begin(), ring.end());
    }
    EXPECT_EQ(Drawn_pixels(), want);
    const uint8_t pattern[] = {5, 13, 13};
    // The first pixel of each ring is the one right of its top-left corner.
    EXPECT_EQ(Lcd_overlay_get(40, 39), pattern[0]);
    EXPECT_EQ(Lcd_overlay_get(41, 40), pattern[30 % 3]);
    EXPECT_EQ(Lcd_overlay_get(42, 41), pattern[52 % 3]);
    // The last pixel of ring 0 is its top-left corner, step 29.
    EXPECT_EQ(Lcd_overlay_get(39, 39), pattern[29 % 3]);
    // Drawing leaves the stored position alone: a second box starts the same way.
    Clear_overlay();
    Lcd_box_px(40, 40, 9, 6, 3, 5, BOX_STYLE_PLAIN);
    EXPECT_EQ(Lcd_overlay_get(40, 39), pattern[0]);
}

TEST_F(LcdBoxTest, ThicknessBeyondHalfTheBoxFillsItOnce)
{
    Lcd_box_px(100, 100, 6, 3, 9, 2, BOX_STYLE_PLAIN);
    EXPECT_EQ(Drawn_pixels(), Filled(100, 100, 105, 102));
    // One-pixel-wide and one-pixel-tall boxes, each pixel once: a pattern pen shows it.
    Clear_overlay();
    Lcd_box_px(10, 10, 1, 4, 1, 2, BOX_STYLE_PLAIN);
    EXPECT_EQ(Drawn_pixels(), Filled(10, 10, 10, 13));
    Clear_overlay();
    Lcd_box_px(10, 10, 4, 1, 1, 2, BOX_STYLE_PLAIN);
    EXPECT_EQ(Drawn_pixels(), Filled(10, 10, 13, 10));
}

TEST_F(LcdBoxTest, BoxIsClippedAtTheScreenEdges)
{
    Lcd_box_px(-5, -5, 20, 10, 1, 2, BOX_STYLE_PLAIN);
    // Clipped to (0, 0) 15 x 5: its left and top edges lie on the screen's.
    EXPECT_EQ(Drawn_pixels(), Outline(0, 0, 14, 4));
    Clear_overlay();
    Lcd_box_px(300, 230, 50, 50, 1, 2, BOX_STYLE_PLAIN);
    EXPECT_EQ(Drawn_pixels(), Outline(300, 230, 319, 239));
}

TEST_F(LcdBoxTest, BoxStartingOffTheScreenDrawsNothing)
{
    // Its top-left corner beyond the right or bottom edge, or its size gone by clipping: nothing
    // is drawn (and no pixel outside the layer is written).
    const int32_t boxes[][4] = {
        {320, 10, 20, 10}, {10, 240, 20, 10}, {5000, 5000, 10, 10}, {-50, 10, 20, 10},
        {10, 10, 0, 0},    {10, 10, -8, 5},
    };
    for (const auto& b : boxes) {
        Lcd_box_px(b[0], b[1], b[2], b[3], 1, 2, BOX_STYLE_PLAIN);
        Lcd_box_px(b[0], b[1], b[2], b[3], 2, 2, BOX_STYLE_ROUND);
        EXPECT_TRUE(Drawn_pixels().empty()) << b[0] << "," << b[1];
    }
}

TEST_F(LcdBoxTest, NarrowCurvedBoxIsPlainAndAWideOneGetsCurvedEnds)
{
    Lcd_box_px(80, 50, 16, 10, 1, 2, BOX_STYLE_PILL);
    EXPECT_EQ(Drawn_pixels(), Outline(80, 50, 95, 59));

    // A 40 x 10 pill on an even row and column: the ten-row map.
    Clear_overlay();
    Lcd_box_px(80, 50, 40, 10, 1, 2, BOX_STYLE_PILL);
    // Top row: the curve starts 3 pixels in on each side; the straight edge joins the corners.
    for (int32_t x = 80; x < 120; ++x)
        EXPECT_EQ(Lcd_overlay_get(x, 50) != 0, x >= 83 && x <= 116) << x;
    // Middle row: only the outermost pixel on each side is the outline; the depth-2 pixels
    // inside take the fill, which is transparent for this attribute.
    EXPECT_EQ(Lcd_overlay_get(80, 54), 2);
    EXPECT_EQ(Lcd_overlay_get(119, 54), 2);
    EXPECT_EQ(Lcd_overlay_get(81, 54), 0);
    EXPECT_EQ(Lcd_overlay_get(80, 50), 0);
    // No side edges on a one-row pill, and nothing below it.
    for (int32_t y = 60; y < 70; ++y)
        EXPECT_EQ(Lcd_overlay_get(80, y), 0);
}

TEST_F(LcdBoxTest, CurvedCornerFillFollowsStyleAndAttribute)
{
    // Pill with attribute 18: the inside of its ends takes the pen's colour (pen 10).
    Lcd_overlay_put(82, 54, 7);
    Lcd_box_px(81, 51, 39, 9, 1, 18, BOX_STYLE_PILL);   // adjusted (80, 50) 40 x 10
    EXPECT_EQ(Lcd_overlay_get(80, 54), 10);
    EXPECT_EQ(Lcd_overlay_get(82, 54), 10);
    // Pill with another attribute erases the inside of its ends to transparent.
    Clear_overlay();
    Lcd_overlay_put(82, 54, 7);
    Lcd_box_px(80, 50, 40, 10, 1, 2, BOX_STYLE_PILL);
    EXPECT_EQ(Lcd_overlay_get(82, 54), 0);

    // A framed box with curved corners: white inside its corners, its outline in the pen.
    Clear_overlay();
    Lcd_box_px(100, 100, 40, 30, 1, 2, BOX_STYLE_ROUND);
    EXPECT_EQ(Lcd_overlay_get(107, 100), 2);   // top row, map column 8 at depth 1
    EXPECT_EQ(Lcd_overlay_get(107, 101), 15);  // depth 2 under it
    EXPECT_EQ(Lcd_overlay_get(100, 100), 0);   // outside the curve
    EXPECT_EQ(Lcd_overlay_get(100, 108), 2);   // left outline at map row 8
    EXPECT_EQ(Lcd_overlay_get(100, 115), 2);   // straight left edge
    EXPECT_EQ(Lcd_overlay_get(107, 129), 2);   // bottom row
    EXPECT_EQ(Lcd_overlay_get(107, 128), 15);
    EXPECT_EQ(Lcd_overlay_get(100, 129), 0);
    // The highlight attribute fills its top corners with the pen's colour (pen 0) instead.
    Clear_overlay();
    Lcd_box_px(101, 101, 39, 29, 1, 1, BOX_STYLE_ROUND);
    EXPECT_EQ(Lcd_overlay_get(107, 101), 8);
    EXPECT_EQ(Lcd_overlay_get(107, 128), 15);
}

TEST_F(LcdBoxTest, TextStyleHandsTheAdjustedAndClippedBoxToTheHost)
{
    Text_style();
    // The host's font gives cells of 12 x 20 pixels and a picture of 480 x 480, which the
    // display state holds: boxes are clipped to it, not to the graphic style's 320 x 240.
    lcd.chr = {12, 20};
    lcd.width = 40 * 12;
    lcd.height = 24 * 20;
    Lcd_box_draw(-3, 10, 20, 10, 2, 5, BOX_STYLE_ROUND, 7, "x");
    Lcd_box_px(500, 10, 20, 10, 1, 5, BOX_STYLE_PLAIN);   // off the picture: nothing
    Lcd_box_px(400, 300, 200, 300, 1, 5, BOX_STYLE_PLAIN);
    ASSERT_EQ(Painted().boxes.size(), 2u);
    const LCD_RECT& cut = Painted().boxes[1];
    EXPECT_EQ(cut.x, 399);
    EXPECT_EQ(cut.y, 299);
    EXPECT_EQ(cut.width, 480 - 399);
    EXPECT_EQ(cut.height, 480 - 299);
    const LCD_RECT& r = Painted().boxes[0];
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 9);
    EXPECT_EQ(r.width, 17);
    EXPECT_EQ(r.height, 11);
    EXPECT_EQ(r.attribute, 5);
    EXPECT_EQ(r.thickness, 2);
    EXPECT_EQ(Painted().box_styles[0], BOX_STYLE_ROUND);
    EXPECT_TRUE(Drawn_pixels().empty());
}

// ---------------------------------------------------------------------------------------------
// Level bars

TEST_F(LcdBoxTest, LevelBarWithStartAtOrAboveEndDrawsOnlyItsFrame)
{
    Lcd_level_bar(5, 3, 10, 1, 0, 0, 1, 2);
    const PIXELS frame = Drawn_pixels();
    // Inner area: x0 = 42, y0 = 31, 77 x 8.
    EXPECT_EQ(frame, Outline(42, 31, 118, 38));
    for (const auto& se : {std::pair{30, 20}, std::pair{50, 50}, std::pair{150, 120}}) {
        Clear_overlay();
        Lcd_level_bar(5, 3, 10, 1, se.first, se.second, 1, 2);
        EXPECT_EQ(Drawn_pixels(), frame) << se.first << "-" << se.second;
    }
    Clear_overlay();
    Lcd_level_bar(5, 3, 10, 1, 30, 20, 0, 2);
    EXPECT_TRUE(Drawn_pixels().empty());
}

TEST_F(LcdBoxTest, FullLevelBarCoversTheWholeInnerArea)
{
    // Horizontal (wider than high) and vertical (higher than wide), with the percentages
    // clamped into 0-100.
    Lcd_level_bar(5, 3, 10, 1, -20, 250, 0, 2);
    EXPECT_EQ(Drawn_pixels(), Filled(42, 31, 118, 38));
    Clear_overlay();
    Lcd_level_bar(30, 4, 2, 10, 0, 100, 1, 2);
    // x0 = 242, y0 = 41, 13 x 98.
    EXPECT_EQ(Drawn_pixels(), Filled(242, 41, 254, 138));
}

TEST_F(LcdBoxTest, PartialLevelBarsFillFromTheirStart)
{
    // Vertical, 0-50 %: the lower half rises from the bottom (r = 50 x 98 / 100 + 1 = 50).
    Lcd_level_bar(30, 4, 2, 10, 0, 50, 0, 2);
    EXPECT_EQ(Drawn_pixels(), Filled(242, 89, 254, 138));
    // Horizontal, 50-100 %: from x0 + 38 over r = 39 pixels.
    Clear_overlay();
    Lcd_level_bar(5, 3, 10, 1, 50, 100, 0, 2);
    EXPECT_EQ(Drawn_pixels(), Filled(80, 31, 118, 38));
}

// ---------------------------------------------------------------------------------------------
// Key caps and the keypad test

struct ENGINE_LOG {
    std::vector<int32_t> refresh_modes;
    std::vector<std::pair<int32_t, int32_t>> messages;
    int32_t redraws = 0;
};
ENGINE_LOG& Engine_log()
{
    static ENGINE_LOG log;
    return log;
}

void Install_engine()
{
    Engine_log() = ENGINE_LOG{};
    KEYPAD_TEST_ENGINE e{};
    e.set_refresh_mode = [](int32_t level) { Engine_log().refresh_modes.push_back(level); };
    e.show_phrase_centered = [](int32_t phrase, int32_t timeout) {
        Engine_log().messages.push_back({phrase, timeout});
    };
    e.refresh_screen = [] { ++Engine_log().redraws; };
    Keypad_test_set_engine(&e);
}

const int32_t KEYPAD_KEYS[] = {1,  2,  3,  4,  13, 14, 15, 16, 17, 18, 20, 21, 22, 23,
                               24, 25, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 127};

TEST_F(LcdBoxTest, KeypadTestTakesKeysOneToOneHundredTwentySeven)
{
    Install_engine();
    for (int32_t key : {0, 128, 255, -1, 1000}) {
        EXPECT_FALSE(Keypad_test_key(key)) << key;
        EXPECT_EQ(test_key, key);
    }
    EXPECT_EQ(Engine_log().redraws, 0);
    for (int32_t key : {1, 127, 65}) {
        EXPECT_TRUE(Keypad_test_key(key)) << key;
        EXPECT_EQ(test_keys[key], 1);
    }
    EXPECT_EQ(Engine_log().refresh_modes, (std::vector<int32_t>{3, 3, 3}));
    EXPECT_EQ(Engine_log().redraws, 3);
    EXPECT_TRUE(Engine_log().messages.empty());
}

TEST_F(LcdBoxTest, AllTwentySevenKeysInAnyOrderShowOperationSuccessful)
{
    Install_engine();
    std::vector<int32_t> order(std::rbegin(KEYPAD_KEYS), std::rend(KEYPAD_KEYS));
    std::swap(order[3], order[20]);
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        Keypad_test_key(order[i]);
        Keypad_test_key(99);   // keys outside the picture count for nothing
    }
    EXPECT_TRUE(Engine_log().messages.empty());
    Keypad_test_key(order.back());
    ASSERT_EQ(Engine_log().messages.size(), 1u);
    EXPECT_EQ(Engine_log().messages[0], (std::pair<int32_t, int32_t>{2639, 10}));
    // Every later key shows it again while all marks stay.
    Keypad_test_key(21);
    EXPECT_EQ(Engine_log().messages.size(), 2u);
    // Clearing the marks starts the test over.
    Keypad_test_clear_keys();
    Keypad_test_key(21);
    EXPECT_EQ(Engine_log().messages.size(), 2u);
}

TEST_F(LcdBoxTest, KeypadTestKeepsItsMarksWithoutAnEngine)
{
    for (int32_t key : KEYPAD_KEYS)
        EXPECT_TRUE(Keypad_test_key(key));
    for (int32_t key : KEYPAD_KEYS)
        EXPECT_EQ(test_keys[key], 1);
}

TEST_F(LcdBoxTest, KeyCapsShowAttributeOneOncePressed)
{
    Lcd_keypad_picture();
    // "F1" centred in columns 9-12 on row 2: columns 10 and 11.
    EXPECT_EQ(lcd.active->cells[2][10].code, 'F');
    EXPECT_EQ(lcd.active->cells[2][11].code, '1');
    for (int32_t row = 0; row < LCD_ROWS; ++row)
        for (int32_t col = 0; col < LCD_COLUMNS; ++col)
            EXPECT_EQ(lcd.active->cells[row][col].attr, 0) << row << "," << col;
    // The digit caps are 3 x 3 cells around their label row: "5" at column 19 of row 15,
    // its box from row 14: adjusted (143, 139) .. (167, 169).
    EXPECT_EQ(lcd.active->cells[15][19].code, '5');
    EXPECT_NE(Lcd_overlay_get(143, 139), 0);
    EXPECT_NE(Lcd_overlay_get(167, 169), 0);
    // Enter has no box: nothing around its label.
    EXPECT_EQ(lcd.active->cells[7][17].code, 'E');
    EXPECT_EQ(Lcd_overlay_get(127, 69), 0);

    Keypad_test_key(53);
    Keypad_test_key(1);
    Lcd_keypad_picture();
    EXPECT_EQ(lcd.active->cells[15][19].attr, 1);
    EXPECT_EQ(lcd.active->cells[2][10].attr, 1);
    EXPECT_EQ(lcd.active->cells[2][11].attr, 1);
    EXPECT_EQ(lcd.active->cells[4][10].attr, 0);   // "E" not pressed
    // The arrows are the single-byte arrow glyphs.
    EXPECT_EQ(lcd.active->cells[5][19].code, 0x80);
    EXPECT_EQ(lcd.active->cells[9][19].code, 0x82);
}

TEST_F(LcdBoxTest, KeypadPictureUsesPillsInTextStyleExceptForTheArrows)
{
    Text_style();
    Lcd_keypad_picture();
    ASSERT_EQ(Painted().boxes.size(), 26u);   // every cap but Enter
    int32_t plain = 0;
    for (int32_t s : Painted().box_styles)
        plain += s == BOX_STYLE_PLAIN;
    EXPECT_EQ(plain, 4);
}

}   // namespace
