// Display modes, frame buffers, the refresh of changed cells, the glyph fonts and the start-up
// status line, checked on the pixels of the frame.
#include <gtest/gtest.h>

#include <cstring>

#include "Mmi/mmiboot.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmistart.h"
#include "kernel/text.h"
#include "tests/Mmi/lcd_test.h"

namespace {

// Tests fill the frame with this byte, refresh, and count what is left: frame size minus remaining
// sentinels is the number of bytes rendered. The count holds as long as no colour or glyph pattern
// in a test yields 0x5A itself.
constexpr uint8_t SENTINEL = 0x5A;   // a byte no cell of the tests renders

// Frame bytes that still hold the sentinel.
int32_t Sentinels(const std::vector<uint8_t>& f)
{
    int32_t n = 0;
    for (uint8_t b : f)
        n += b == SENTINEL;
    return n;
}

TEST_F(LcdTest, EachTypeGetsItsFrameGeometryAndHeader)
{
    struct CASE {
        uint8_t type;
        int32_t size, width, height, cell_w, cell_h, row_bytes, scale, bits;
    };
    // Row bytes follow from width and depth: 320 pixels take 40 bytes at one bit and 160 at four,
    // and 640 pixels take 640 at eight. Times the height this gives the sizes: 40 * 240 = 9600,
    // 160 * 240 = 38400, 640 * 480 = 307200.
    const CASE cases[] = {
        {LCD_MODE_MONO, 9600, 320, 240, 8, 10, 40, 1, 1},
        {LCD_MODE_C16, 38400, 320, 240, 8, 10, 160, 1, 4},
        {LCD_MODE_C256, 307200, 640, 480, 16, 20, 640, 2, 8},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Mode(c.type);
        const LCD_FRAME_DESC& fd = lcd.fd;
        EXPECT_EQ(fd.size, c.size);
        EXPECT_EQ(fd.row_bytes * fd.height, c.size);
        EXPECT_EQ(fd.width, c.width);
        EXPECT_EQ(fd.height, c.height);
        EXPECT_EQ(fd.cell_w, c.cell_w);
        EXPECT_EQ(fd.cell_h, c.cell_h);
        EXPECT_EQ(fd.row_bytes, c.row_bytes);
        // The distance from one row of cells to the next, for example 40 * 10 = 400 bytes in the
        // one-bit type and 640 * 20 = 12800 in the 256-colour type.
        EXPECT_EQ(fd.cell_row_bytes, c.row_bytes * c.cell_h);
        EXPECT_EQ(fd.scale, c.scale);
        EXPECT_EQ(bAmxStyle, 1);
        ASSERT_NE(fd.header, nullptr);
        EXPECT_EQ(fd.header->header_size, 40u);
        EXPECT_EQ(fd.header->width, c.width);
        // A negative height in a bitmap header means that the first row in memory is the top one,
        // which is how the frame is laid out.
        EXPECT_EQ(fd.header->height, -c.height);
        EXPECT_EQ(fd.header->bit_count, c.bits);
        EXPECT_EQ(fd.header->colours_used, 1u << c.bits);
        // MMI coordinates stay those of 320 x 240 with 8 x 10 cells.
        EXPECT_EQ(lcd.chr.x, 8);
        EXPECT_EQ(lcd.chr.y, 10);
        EXPECT_EQ(lcd.width, 320);
    }
}

TEST_F(LcdTest, OtherTypesAndANullFrameGiveTextStyle)
{
    for (uint8_t type : {0, 3, 5, 255}) {
        SCOPED_TRACE(static_cast<int>(type));
        lcd.type = type;
        // A usable buffer is passed, so it is the type alone that makes the set-up fall back to
        // type 0 without a frame.
        Lcd_init(lcd_video_buf);
        EXPECT_EQ(lcd.type, 0);
        EXPECT_EQ(lcd.fd.frame, nullptr);
        EXPECT_EQ(lcd.fd.size, 0);
        EXPECT_EQ(bAmxStyle, 0);
    }
    // The reverse case: the type is a valid one, but without a frame it cannot be kept.
    lcd.type = LCD_MODE_C16;
    Lcd_set_mode(nullptr);
    EXPECT_EQ(lcd.type, 0);
    EXPECT_EQ(bAmxStyle, 0);
    Lcd_refresh_frame();   // nothing to render into
}

TEST_F(LcdTest, PalettesOfTheBitmapHeaders)
{
    // Type 2's base colours, the 256-colour cube (green is the major step) and its tail.
    EXPECT_EQ(Lcd_device_rgb(LCD_MODE_MONO, 0), 0xFFFFFFu);
    EXPECT_EQ(Lcd_device_rgb(LCD_MODE_MONO, 1), 0x000000u);
    EXPECT_EQ(Lcd_device_rgb(LCD_MODE_C16, 7), 0xC0C0C0u);
    EXPECT_EQ(Lcd_device_rgb(LCD_MODE_C16, 12), 0x0000FFu);
    EXPECT_EQ(Lcd_device_rgb(LCD_MODE_C256, 14), 0x00FFFFu);
    // The cube starts at entry 16 and holds green, red and blue steps of 0x33. Entry 16 + 36 * 1 +
    // 6 * 2 + 3 = 67 has green 1, red 2 and blue 3, giving red 0x66, green 0x33 and blue 0x99.
    EXPECT_EQ(Lcd_device_rgb(LCD_MODE_C256, 16 + 36 * 1 + 6 * 2 + 3), 0x663399u);
    // The last cube entry: 16 + 36 * 5 + 6 * 5 + 5 = 231, with all three steps at their maximum.
    EXPECT_EQ(Lcd_device_rgb(LCD_MODE_C256, 231), 0xFFFFFFu);
    EXPECT_EQ(Lcd_device_rgb(LCD_MODE_C256, 239), 0x7F7F7Fu);
    EXPECT_EQ(Lcd_device_rgb(LCD_MODE_C256, 254), 0x0000FFu);
    EXPECT_EQ(Lcd_device_rgb(LCD_MODE_C256, 255), 0xFFFFFFu);
    // The same entry 67 as above, now read from the bitmap header's table, whose byte order is the
    // reverse of the 0xRRGGBB value.
    const uint8_t* blue = lcd_bmi_c256.colours[16 + 36 * 1 + 6 * 2 + 3];
    EXPECT_EQ(blue[0], 0x99);   // blue, green, red
    EXPECT_EQ(blue[1], 0x33);
    EXPECT_EQ(blue[2], 0x66);
    EXPECT_EQ(lcd_bmi_mono.colours[0][0], 0xFF);
    EXPECT_EQ(lcd_bmi_mono.colours[1][0], 0x00);
}

TEST_F(LcdTest, FirstRefreshAfterAModeChangeRendersEveryCellThenOnlyWhatChanged)
{
    for (uint8_t type : {LCD_MODE_MONO, LCD_MODE_C16, LCD_MODE_C256}) {
        SCOPED_TRACE(static_cast<int>(type));
        Mode(type);
        Lcd_write_text(0, 0, "abc", 3, 0);
        Lcd_refresh_frame();
        std::memset(frame.data(), SENTINEL, frame.size());
        // Setting the mode again on the same buffer must force a full redraw; otherwise the
        // refresh would find cells equal to their shadows and leave the new frame unpainted.
        Lcd_set_mode(frame.data());
        Lcd_refresh_frame();   // all 960 cells, although the shadows are equal
        EXPECT_EQ(Sentinels(frame), 0);

        std::memset(frame.data(), SENTINEL, frame.size());
        Lcd_refresh_frame();   // nothing changed
        EXPECT_EQ(Sentinels(frame), static_cast<int32_t>(frame.size()));

        Lcd_set_attr(7, 5, 1, 21);   // only the attribute of one cell
        Lcd_refresh_frame();
        const LCD_FRAME_DESC& fd = lcd.fd;
        // Bytes of one cell: 1 * 10 = 10 in the one-bit type, 4 * 10 = 40 with 16 colours, 16 * 20
        // = 320 with 256.
        const int32_t cell_bytes = fd.col_bytes * fd.cell_h;
        EXPECT_EQ(static_cast<int32_t>(frame.size()) - Sentinels(frame), cell_bytes);
        for (int32_t y = 0; y < fd.cell_h; ++y) {
            // Pixel row y of the cell in column 7, row 5. With 16 colours the cell starts at 5 *
            // 1600 + 7 * 4 = 8028. Together with the byte count above this proves that the bytes
            // written are exactly those of the changed cell.
            const uint8_t* p = frame.data() + 5 * fd.cell_row_bytes + y * fd.row_bytes + 7 * fd.col_bytes;
            for (int32_t b = 0; b < fd.col_bytes; ++b)
                EXPECT_NE(p[b], SENTINEL);
        }
    }
}

TEST_F(LcdTest, OverlayPixelsRenderOverTheirCellOnly)
{
    Mode(LCD_MODE_C16);
    // Uses up the full redraw that follows a mode change, so that the next refresh renders just
    // the cell under the overlay.
    Lcd_refresh_frame();
    Set_overlay(100, 55, 3);   // a pixel of cell (12, 5)
    std::memset(frame.data(), SENTINEL, frame.size());
    Lcd_refresh_frame();
    // One cell of 8 pixels at four bits is 4 bytes wide and 10 rows high. Pixel (100, 55) falls in
    // it because 100 / 8 = 12 and 55 / 10 = 5.
    EXPECT_EQ(static_cast<int32_t>(frame.size()) - Sentinels(frame), 4 * 10);
    EXPECT_EQ(Px(100, 55), lcd_theme_palette[0][3]);
    // The neighbouring pixel has no overlay and keeps the text background.
    EXPECT_EQ(Px(101, 55), lcd_theme_bg[0][0]);
    // Writing text over the cell erases the graphics under it.
    Lcd_write_text(12, 5, " ", 1, 0);
    Lcd_refresh_frame();
    EXPECT_EQ(Px(100, 55), lcd_theme_bg[0][0]);
}

TEST_F(LcdTest, AttributesChooseBackgroundsPerTypeAndTheme)
{
    struct CASE {
        uint8_t type;
        int32_t theme;
        uint8_t attribute;
        uint8_t background;
    };
    const CASE cases[] = {
        {LCD_MODE_MONO, 0, 0, 0},   {LCD_MODE_MONO, 0, 1, 1},    {LCD_MODE_MONO, 0, 18, 1},
        {LCD_MODE_MONO, 0, 10, 0},  {LCD_MODE_C16, 0, 2, 0},     {LCD_MODE_C16, 1, 2, 15},
        {LCD_MODE_C16, 0, 15, 14},  {LCD_MODE_C16, 1, 15, 15},   {LCD_MODE_C16, 0, 19, 9},
        {LCD_MODE_C256, 0, 24, 8},  {LCD_MODE_C256, 1, 29, 7},
        // Above 29: clamped into the table (to 29); bit 7 is ignored for text.
        {LCD_MODE_C256, 0, 30, 7},  {LCD_MODE_C16, 0, 127, 7},   {LCD_MODE_C16, 0, 0x80 | 19, 9},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " theme " << c.theme << " attr " << int(c.attribute));
        Mode(c.type);
        Lcd_set_color_theme(c.theme);
        Lcd_clear_cells(0, 0, 1, 1, c.attribute);
        Lcd_refresh_frame();
        EXPECT_EQ(Px(0, 0), c.background);
        // Opposite corners are checked, so a background that covers part of the cell fails.
        EXPECT_EQ(Px(lcd.fd.cell_w - 1, lcd.fd.cell_h - 1), c.background);
    }
    // Theme 1 is selected first because 0 could not be told from a fallback to the first theme
    // when 7 is refused.
    Lcd_set_color_theme(1);
    Lcd_set_color_theme(7);   // not a theme: nothing changes
    EXPECT_EQ(lcd_color_theme, 1);
}

TEST_F(LcdTest, BootLogoBackgroundReplacesTextBackgroundsInType4)
{
    Mode(LCD_MODE_C256);
    // Attribute 0 normally gives background 15 here, as the last check shows; any value other than
    // LCD_BOOT_LOGO_NONE takes its place.
    bkgdColorBootLogo = 0;
    Lcd_write_text(0, 0, " ", 1, 0);
    Lcd_refresh_frame();
    EXPECT_EQ(Px(0, 0), 0);
    bkgdColorBootLogo = LCD_BOOT_LOGO_NONE;
    // Changing the logo background alters no cell, and a plain refresh renders changed cells only,
    // so the new colour needs a full redraw to appear.
    lcd.full_redraw = 1;
    Lcd_refresh_frame();
    EXPECT_EQ(Px(0, 0), 15);
}

TEST_F(LcdTest, FortyUnderscoresDrawOneUnbrokenLine)
{
    const std::string line(40, '_');
    for (uint8_t type : {LCD_MODE_MONO, LCD_MODE_C16, LCD_MODE_C256}) {
        SCOPED_TRACE(static_cast<int>(type));
        Mode(type);
        Lcd_write_text(0, 5, line.c_str(), 40, 0);
        Lcd_refresh_frame();
        const LCD_FRAME_DESC& fd = lcd.fd;
        // In the one-bit type a set bit is ink, so the pixel value is 1; the colour types draw
        // attribute 0 in the theme's foreground.
        const uint8_t ink = type == LCD_MODE_MONO ? 1 : lcd_theme_fg[0][0];
        int32_t full = 0, partial = 0, first = -1, last = -1;
        for (int32_t y = 5 * fd.cell_h; y < 6 * fd.cell_h; ++y) {
            const std::string r = Row_text(y, 0, fd.width, ink);
            // A pixel row counts as full when ink runs across the whole frame width. A glyph that
            // stopped short of its cell's edge would leave gaps between cells and make the row
            // partial.
            if (r == std::string(static_cast<size_t>(fd.width), '#')) {
                ++full;
                if (first < 0)
                    first = y;
                last = y;
            } else if (r.find('#') != std::string::npos) {
                ++partial;
            }
        }
        EXPECT_GE(full, 1);
        EXPECT_EQ(partial, 0);
        // With full rows at 18 and 19, for instance, 19 - 18 + 1 = 2 equals the count; an empty
        // row between two full ones would make the span larger.
        EXPECT_EQ(last - first + 1, full);   // one band, no gaps
    }
}

TEST_F(LcdTest, DoubleWidthCharacterDrawsOverTwoCells)
{
    const uint16_t code = lcd_db_glyph_codes[100];
    // The text carries the high byte of the code first, then the low byte, and the two bytes take
    // two cells.
    const char text[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    Mode(LCD_MODE_C256);
    Lcd_write_text(10, 3, text, 2, 0);
    Lcd_refresh_frame();
    const uint8_t* rec = nullptr;
    for (int32_t i = 0; i < LCD_DB_GLYPHS; ++i) {
        // A font record opens with the two bytes of its code; the 20 rows of 4 bytes follow from
        // offset 2.
        if (lcd_font_32x20[i][0] == (code >> 8) && lcd_font_32x20[i][1] == (code & 0xFF))
            rec = lcd_font_32x20[i];
    }
    ASSERT_NE(rec, nullptr);
    int32_t ink = 0;
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // The leftmost pixel is the top bit of its byte. For x = 9, y = 1 the byte is 2 + 4 +
            // 1 = 7 and the bit is 6.
            const bool bit = (rec[2 + 4 * y + x / 8] >> (7 - x % 8)) & 1;
            ink += bit;
            // Column 10 starts at pixel 10 * 16 = 160 and row 3 at 3 * 20 = 60. Ink is palette
            // entry 12 and the background 15.
            EXPECT_EQ(Px(160 + x, 60 + y), bit ? 12 : 15) << x << "," << y;
        }
    }
    // A blank record would match a blank cell in the loop above, so some ink is demanded.
    EXPECT_GT(ink, 20);

    // The small types draw the placeholder, its left half in the first cell.
    Mode(LCD_MODE_MONO);
    Lcd_write_text(10, 3, text, 2, 0);
    Lcd_refresh_frame();
    for (int32_t y = 0; y < 10; ++y) {
        // Row 3 starts at pixel row 30, and at 40 bytes per row a cell is one byte wide, so
        // columns 10 and 11 are bytes 10 and 11.
        EXPECT_EQ(frame[static_cast<size_t>((30 + y) * 40 + 10)], lcd_dbcs_placeholder[y][0]);
        EXPECT_EQ(frame[static_cast<size_t>((30 + y) * 40 + 11)], lcd_dbcs_placeholder[y][1]);
    }
}

TEST_F(LcdTest, GlyphFontsFollowTheCodeMap)
{
    for (int32_t i = 0; i < LCD_SB_GLYPHS; ++i) {
        EXPECT_EQ(lcd_font_8x10[i][0], sb_glyph_codes[i]);
        EXPECT_EQ(lcd_font_16x20[i][1], sb_glyph_codes[i]);
        // The map returns the position of a code in the font, so the code table and both fonts
        // must keep the same order.
        EXPECT_EQ(mmicode_map[sb_glyph_codes[i]], i);
    }
    // Glyph 0 has to be the space, because a code that maps to 0 is drawn with it.
    EXPECT_EQ(lcd_font_8x10[0][0], ' ');
    for (int32_t i = 0; i < LCD_DB_GLYPHS; ++i) {
        const uint16_t code = lcd_db_glyph_codes[i];
        EXPECT_EQ(mmicode_map[code], i);
        EXPECT_TRUE(Is_lead_byte(static_cast<uint8_t>(code >> 8)));
        if (i > 0) {
            // Strictly ascending codes also rule out duplicates, which would leave two positions
            // competing for one map entry.
            EXPECT_LT(lcd_db_glyph_codes[i - 1], code);
        }
    }
    // Every ideograph of the Chinese phrases has a glyph: "main menu" among them.
    const uint16_t zhu = static_cast<uint16_t>(CHAR_CLASS[0x4E].lead_byte * 256 + 0x3B);   // U+4E3B
    // The map gives 0 for a code the font lacks, as UnknownCharactersShowBlank relies on.
    EXPECT_NE(mmicode_map[zhu], 0);
}

TEST_F(LcdTest, UnknownCharactersShowBlank)
{
    Mode(LCD_MODE_C256);
    // A control byte (glyph 0, the space) and an ideograph the double-width font lacks.
    // The highest code, 0xFFFF, lies beyond the code map.
    const uint8_t lead = CHAR_CLASS[0x9F].lead_byte;
    // The test means something only while the font lacks this ideograph; adding it to the font
    // stops the test here.
    ASSERT_EQ(mmicode_map[lead * 256 + 0xA0], 0);
    const char text[5] = {'\x01', static_cast<char>(lead), static_cast<char>(0xA0),
                          static_cast<char>(0xFF), static_cast<char>(0xFF)};
    Lcd_write_text(0, 0, text, 5, 0);
    Lcd_refresh_frame();
    // The cell keeps the code as written even though it cannot be drawn; blanking happens at
    // rendering.
    EXPECT_EQ(lcd.active->cells[0][3].code, 0xFFFF);
    // One single-width and two double-width characters fill 5 cells, 5 * 16 = 80 pixels, and each
    // must show background 15.
    for (int32_t y = 0; y < 20; ++y)
        EXPECT_EQ(Row_text(y, 0, 80, 15), std::string(80, '#')) << y;
}

TEST_F(LcdTest, KeypadTestSwatchesArePaintedAndRemovedWhenTheScreenIsLeft)
{
    SCREEN_DEF keypad{};
    // The title is the one field filled in, and it is enough to bring up the swatches.
    keypad.title = "Keypad Test";
    Mode(LCD_MODE_C16);
    current_screen = &keypad;
    Lcd_refresh_frame();
    EXPECT_EQ(Px(18, 18), 0);                       // the black strip
    for (int32_t k = 0; k < 16; ++k)
        EXPECT_EQ(Px(20, 20 + 13 * k), k) << k;    // swatch k, both pixels of a byte
    // Leaving the screen changes no cell, yet the refresh must repaint the cells that the swatches
    // covered.
    current_screen = nullptr;
    Lcd_refresh_frame();
    EXPECT_EQ(Px(20, 20 + 13 * 3), 15);

    Mode(LCD_MODE_C256);
    current_screen = &keypad;
    Lcd_refresh_frame();
    // The 256 swatches stand 13 pixels apart, 16 to a column, with the colour 16 * column + row.
    // Column 2, row 5 gives 37 at pixel (36, 305).
    EXPECT_EQ(Px(10 + 13 * 2, 240 + 13 * 5), 16 * 2 + 5);
    // The far corner of the last swatch: an offset of 9 shows that a swatch is at least 10 pixels
    // wide and high.
    EXPECT_EQ(Px(10 + 13 * 15 + 9, 240 + 13 * 15 + 9), 255);
    // The screen definition is local to the test, so the global pointer must not outlive it.
    current_screen = nullptr;
}

TEST_F(LcdTest, FrameRectFillIsClippedToTheFrame)
{
    struct CASE {
        int32_t x, y, w, h, pitch;
        int32_t filled;   // bytes of the frame that get the value
    };
    // Position and width are in bytes. The width is clipped to the pitch and the height to the
    // rows that fit in the 9600-byte frame. At x = 38 with pitch 40, 2 bytes remain in each of 2
    // rows, giving 4. Pitch 100 allows 96 rows, so row 96 is already outside, while row 95 from
    // byte 45 takes 100 - 45 = 55. A zero width or pitch fills nothing.
    const CASE cases[] = {
        {2, 3, 4, 5, 40, 20},           {-2, 0, 4, 1, 40, 2},        {38, 0, 10, 2, 40, 4},
        {0, 238, 3, 10, 40, 6},         {0, -5, 2, 6, 40, 2},        {0, 0, 40, 240, 40, 9600},
        {0, 0, 1000, 1000, 40, 9600},   {5, 5, 0, 5, 40, 0},         {0, 0, 5, 5, 0, 0},
        {0, 0, 50, 1, 100, 50},         {0, 96, 50, 10, 100, 0},     {45, 95, 100, 1, 100, 55},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h << " /" << c.pitch);
        Mode(LCD_MODE_MONO);
        std::memset(frame.data(), SENTINEL, frame.size());
        Lcd_fill_frame_rect(c.x, c.y, c.w, c.h, c.pitch, 0x11);
        int32_t n = 0;
        for (uint8_t b : frame)
            n += b == 0x11;
        EXPECT_EQ(n, c.filled);
    }
}

TEST_F(LcdTest, StartUpStatusLineIsRenderedAtOnceInGraphicTypesOnly)
{
    Mode(LCD_MODE_TEXT);
    Boot_status_text("Initializing...");
    EXPECT_EQ(lcd.active->cells[22][3].code, 0);   // not even the cells

    Mode(LCD_MODE_C16);
    // Renders what is pending first, so that the bytes counted below come from the status line
    // alone.
    Lcd_refresh_frame();
    std::memset(frame.data(), SENTINEL, frame.size());
    const std::string fifty(50, 'x');
    Boot_status_text(fifty.c_str());
    // Written and rendered without a refresh: columns 3-36 of row 22, attribute 10.
    EXPECT_EQ(static_cast<int32_t>(frame.size()) - Sentinels(frame), 34 * 4 * 10);
    for (int32_t c = 0; c < 40; ++c) {
        const LCD_CELL& cell = lcd.active->cells[22][c];
        EXPECT_EQ(cell.code, c >= 3 && c <= 36 ? 'x' : 0) << c;
        EXPECT_EQ(cell.attr, c >= 3 && c <= 36 ? 10 : 0) << c;
    }
    Boot_status_printf("%s %d", "Node", 7);
    EXPECT_EQ(lcd.active->cells[22][3].code, 'N');
    EXPECT_EQ(lcd.active->cells[22][8].code, '7');
    // The 34-column field is padded with blanks, so the shorter text leaves none of the earlier
    // x's behind.
    for (int32_t c = 9; c <= 36; ++c)
        EXPECT_EQ(lcd.active->cells[22][c].code, ' ') << c;

    lcd.active->cells[22][0].code = 'L';
    lcd.active->cells[22][39].code = 'R';
    // A width of 38 from column 1 ends at column 38, so the marks in columns 0 and 39 must
    // survive.
    Boot_status_at(1, 22, " ", 38, 0);
    EXPECT_EQ(lcd.active->cells[22][0].code, 'L');
    EXPECT_EQ(lcd.active->cells[22][39].code, 'R');
    for (int32_t c = 1; c <= 38; ++c) {
        EXPECT_EQ(lcd.active->cells[22][c].code, ' ');
        EXPECT_EQ(lcd.active->cells[22][c].attr, 0);
    }
}

TEST_F(LcdTest, StartUpStatusLineClipsColumnAndWidthAt40)
{
    Mode(LCD_MODE_MONO);
    Boot_status_at(30, 22, "abc", 38, 1);   // cut to columns 30-39
    EXPECT_EQ(lcd.active->cells[22][30].code, 'a');
    EXPECT_EQ(lcd.active->cells[22][39].code, ' ');
    // Without the cut, 30 + 38 would run past column 39 and wrap into the next row.
    EXPECT_EQ(lcd.active->cells[23][0].code, 0);
    Boot_status_at(0, 21, "wide", 100, 1);   // width cut to 40
    EXPECT_EQ(lcd.active->cells[21][39].attr, 1);
    EXPECT_EQ(lcd.active->cells[22][0].code, 0);
    // Column 40 and row 24 are the first values past the 40 x 24 cells, and -1 is the last one
    // before them. Such positions are dropped whole instead of being moved inside.
    for (const auto& [column, row] : {std::pair{40, 5}, {-1, 5}, {0, 24}, {0, -1}}) {
        Boot_status_at(column, row, "zzz", 3, 1);
    }
    // A null text has to be accepted without being read.
    Boot_status_at(5, 5, nullptr, 3, 1);
    // The letter z occurs in no other text of this test, so finding it anywhere would reveal a
    // write from a refused position.
    for (const auto& row : lcd.active->cells) {
        for (const LCD_CELL& c : row)
            EXPECT_NE(c.code, 'z');
    }
}

}  // namespace
