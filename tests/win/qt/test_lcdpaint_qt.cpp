// The LCD's pixels: the graphic style's frame through its colour table and scaled by nearest
// neighbour, the text style's drawing operations into the backing image, and the screenshot.
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmistart.h"
#include "Mmi/mmitables.h"
#include "Mmi/screenrec.h"
#include "host/host_lcd.h"
#include "kernel/text.h"
#include "tests/win/qt/qt_fixture.h"
#include "win/host_qt/qt_lcdpaint.h"
#include "win/lcdcolours.h"
#include "win/lcdgeom.h"
#include "win/settings.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
class LcdPaintQt : public MainWindowQt {
protected:
    void SetUp() override
    {
        MainWindowQt::SetUp();
        std::snprintf(lcd_logfont.lfFaceName, sizeof lcd_logfont.lfFaceName, "DejaVu Sans Mono");
        crFg = 0x000000;
        crBg = 0xC0C0C0;
    }
    // Rows of the backing image (within x0..x1) holding the colour.
    static std::set<int> Ink_rows(QRgb ink, int x0, int x1, int y0, int y1)
    {
        const QImage& img = Lcd_backing_image();
        std::set<int> rows;
        for (int y = y0; y < y1 && y < img.height(); ++y)
            for (int x = x0; x < x1 && x < img.width(); ++x)
                if (img.pixel(x, y) == ink) {
                    rows.insert(y);
                    break;
                }
        return rows;
    }
    static std::string Temp_png()
    {
        char path[] = "/tmp/qz817-lcd-XXXXXX";
        const int fd = mkstemp(path);
        if (fd >= 0)
            close(fd);
        return std::string(path);
    }
};

TEST_F(LcdPaintQt, FrameDecodesThroughItsColourTable)
{
    static LCD_BITMAP_INFO header{};
    header.colours[0][2] = 0x10;   // red of colour 0
    header.colours[1][1] = 0x20;   // green of colour 1
    header.colours[5][0] = 0x30;   // blue of colour 5
    header.colours[200][2] = 0x40;
    uint8_t frame[8 * 2] = {};
    struct CASE {
        uint16_t bits;
        uint8_t row0[4];
        QRgb pixel0, pixel1, pixel2;
    } cases[] = {
        {1, {0x40}, qRgb(0x10, 0, 0), qRgb(0, 0x20, 0), qRgb(0x10, 0, 0)},
        {4, {0x51, 0x00}, qRgb(0, 0, 0x30), qRgb(0, 0x20, 0), qRgb(0x10, 0, 0)},
        {8, {0, 200, 5}, qRgb(0x10, 0, 0), qRgb(0x40, 0, 0), qRgb(0, 0, 0x30)},
    };
    for (const CASE& c : cases) {
        header.bit_count = c.bits;
        std::memset(frame, 0, sizeof frame);
        std::memcpy(frame, c.row0, sizeof c.row0);
        LCD_FRAME_DESC fd{};
        fd.frame = frame;
        fd.header = &header;
        fd.width = 3;
        fd.height = 2;
        fd.row_bytes = 8;
        fd.size = sizeof frame;
        const QImage img = Lcd_frame_to_image(fd);
        ASSERT_EQ(img.width(), 3);
        EXPECT_EQ(img.pixel(0, 0), c.pixel0) << c.bits;
        EXPECT_EQ(img.pixel(1, 0), c.pixel1) << c.bits;
        EXPECT_EQ(img.pixel(2, 0), c.pixel2) << c.bits;
        // Rows too short for the width are refused rather than read past.
        fd.row_bytes = 0;
        EXPECT_TRUE(Lcd_frame_to_image(fd).isNull());
    }
}

TEST_F(LcdPaintQt, NearestNeighbourScaling)
{
    QImage src(2, 2, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(1, 0, 0));
    src.setPixel(1, 0, qRgb(2, 0, 0));
    src.setPixel(0, 1, qRgb(3, 0, 0));
    src.setPixel(1, 1, qRgb(4, 0, 0));
    const QImage out = Lcd_scale_nearest(src, 5, 3);
    const int expected[3][5] = {{1, 1, 1, 2, 2}, {1, 1, 1, 2, 2}, {3, 3, 3, 4, 4}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(qRed(out.pixel(x, y)), expected[y][x]) << x << "," << y;
}

TEST_F(LcdPaintQt, GraphicScreenshotIsTheScaledFrame)
{
    lcd.type = LCD_MODE_C16;
    Start(1);
    Set_lcd_window_size(lcd_large_index);
    Lcd_set_mode(lcd_video_buf);
    Lcd_write_text(0, 0, "Start-up", 8, 0);
    const std::string path = Temp_png();
    ASSERT_TRUE(Qt_lcd_screenshot(path.c_str()));
    QImage shot(QString::fromStdString(path));
    std::remove(path.c_str());
    QWidget* v = Qt_lcd_view();
    ASSERT_EQ(shot.width(), v->width());
    ASSERT_EQ(shot.height(), v->height());
    const QImage frame = Lcd_frame_image();
    ASSERT_FALSE(frame.isNull());
    // The frame as the display layer itself reads it through the colour table.
    std::vector<uint8_t> rgb(static_cast<size_t>(frame.width()) * frame.height() * 3);
    ASSERT_TRUE(Lcd_frame_rgb(rgb.data(), static_cast<int32_t>(rgb.size())));
    std::set<QRgb> colours;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * frame.width() + x) * 3];
            ASSERT_EQ(frame.pixel(x, y), qRgb(p[0], p[1], p[2])) << x << "," << y;
            colours.insert(frame.pixel(x, y));
        }
    EXPECT_GE(colours.size(), 2u);   // the text is there
    // The screenshot is the frame scaled by nearest neighbour, pixel for pixel.
    const QImage shot32 = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shot32.height(); ++y)
        for (int x = 0; x < shot32.width(); ++x)
            ASSERT_EQ(shot32.pixel(x, y), frame.pixel(x * frame.width() / shot32.width(),
                                                      y * frame.height() / shot32.height()))
                << x << "," << y;
}

TEST_F(LcdPaintQt, AFlushPaintsTheGraphicFrameAtOnce)
{
    // Also where no event is processed (a nested wait, a dialog's own loop): the view takes the
    // changed frame during the flush itself.
    lcd.type = LCD_MODE_C16;
    Start(1);
    Set_lcd_window_size(lcd_large_index);
    Lcd_set_mode(lcd_video_buf);
    Lcd_frame_image();
    Lcd_write_text(0, 0, "Flushed", 7, 0);
    const auto taken = [] { return std::memcmp(lcd.active->cells, lcd.shadow_cells, sizeof lcd.shadow_cells) == 0; };
    ASSERT_FALSE(taken());
    Lcd_flush();
    EXPECT_TRUE(taken());
}

TEST_F(LcdPaintQt, RuleLineOfFortyUnderscores)
{
    Start(0);
    const int cw = lcd.chr.x, ch = lcd.chr.y, y = 5 * ch;
    const QRgb ink = Qt_colour(crFg).rgb();
    std::string line(40, '_');
    Lcd_draw_text(0, y, line.c_str(), 40, 0);
    const std::set<int> rule = Ink_rows(ink, 0, 40 * cw, y, y + ch);
    ASSERT_EQ(rule.size(), 3u);
    EXPECT_EQ(*rule.rbegin() - *rule.begin(), 2);
    // The rule runs across all 40 cells, without a gap.
    for (int x = 0; x < 40 * cw; ++x)
        ASSERT_EQ(Lcd_backing_image().pixel(x, *rule.begin() + 1), ink) << x;
    // 39 underscores are characters: drawn where the font puts them, not as the rule.
    Lcd_draw_text(0, y + ch, line.c_str(), 39, 0);
    std::set<int> chars = Ink_rows(ink, 0, 39 * cw, y + ch, y + 2 * ch);
    EXPECT_FALSE(chars.empty());
    std::set<int> shifted;
    for (int r : chars)
        shifted.insert(r - ch);
    EXPECT_NE(shifted, rule);
}

TEST_F(LcdPaintQt, LeadByteAtTheEndDrawsASpace)
{
    Start(0);
    const int cw = lcd.chr.x, ch = lcd.chr.y;
    // A lead byte of the character table.
    int lead = -1;
    for (int b = 0x80; b < 0x100 && lead < 0; ++b)
        if (Is_lead_byte(static_cast<uint8_t>(b)))
            lead = b;
    ASSERT_GE(lead, 0);
    const QRgb ink = Qt_colour(crFg).rgb();
    const char alone[2] = {'A', static_cast<char>(lead)};
    Lcd_draw_text(0, 0, alone, 2, 0);
    EXPECT_TRUE(Ink_rows(ink, cw, 2 * cw, 0, ch).empty());
    EXPECT_FALSE(Ink_rows(ink, 0, cw, 0, ch).empty());
    // The same byte with a trail byte is one wide character over the two cells, and the next
    // byte takes the third.
    uint8_t trail = 0x41;
    const char pair[3] = {static_cast<char>(lead), static_cast<char>(trail), 'B'};
    Lcd_draw_text(0, ch, pair, 3, 0);
    EXPECT_FALSE(Ink_rows(ink, 0, cw, ch, 2 * ch).empty());
    EXPECT_FALSE(Ink_rows(ink, cw, 2 * cw, ch, 2 * ch).empty());
    EXPECT_FALSE(Ink_rows(ink, 2 * cw, 3 * cw, ch, 2 * ch).empty());
}

TEST_F(LcdPaintQt, RoundedBarsExceptOnTheMessageLine)
{
    Start(0);
    const int cw = lcd.chr.x, ch = lcd.chr.y;
    const QRgb grey = Qt_colour(crBg).rgb(), red = qRgb(0xFF, 0, 0);
    text_artwork = 4;
    Lcd_draw_text(4 * cw, 5 * ch, "ABCDEF", 6, 26);
    Lcd_draw_text(4 * cw, 23 * ch, "ABCDEF", 6, 26);
    text_artwork = 0;
    const QImage& img = Lcd_backing_image();
    // The bar's corner is round (and the bar sits one pixel up and left); the message line's
    // background is the plain rectangle.
    EXPECT_EQ(img.pixel(4 * cw - 1, 5 * ch - 1), grey);
    EXPECT_EQ(img.pixel(7 * cw, 5 * ch + ch / 2), red);
    EXPECT_EQ(img.pixel(4 * cw, 23 * ch), red);
    EXPECT_EQ(img.pixel(10 * cw - 1, 24 * ch - 1), red);
}

TEST_F(LcdPaintQt, NarrowCellsDrawReservedGlyphsAt8x10Centred)
{
    Start(0);
    int reserved = -1;
    for (int b = 1; b < 256 && reserved < 0; ++b)
        if (CHAR_CLASS[b].char_class == CC_RESERVED && mmicode_map[b] != 0)
            reserved = b;
    if (reserved < 0)
        GTEST_SKIP() << "the character table has no reserved byte with a glyph";
    lcd.chr = LCD_PAIR{6, 14};
    const char text[1] = {static_cast<char>(reserved)};
    Lcd_draw_text(0, 0, text, 1, 26);   // black on red
    const QImage& img = Lcd_backing_image();
    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (img.pixel(x, y) == qRgb(0, 0, 0)) {
                ++ink;
                EXPECT_TRUE(x < 8 && y >= 2 && y < 12) << x << "," << y;
            }
    EXPECT_GT(ink, 0);
}

TEST_F(LcdPaintQt, IconsInColourOnlyWhenAskedForAndAvailable)
{
    constexpr int32_t ICO_CALC = 6533;       // one cell with a colour picture
    constexpr int32_t ICO_ONE_OFF = 6579;    // one cell, one bit only
    Start(0);
    Set_lcd_window_size(LCD_SIZE_WIN640);    // cells of 16 x 20
    Lcd_view_resized(Qt_lcd_view()->width(), Qt_lcd_view()->height());
    const auto colours = [](int x0, int y0, int w, int h) {
        std::set<QRgb> seen;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                seen.insert(Lcd_backing_image().pixel(x, y));
        return seen.size();
    };
    struct CASE {
        int32_t icon;
        int32_t colour_icons;
        bool many;
    } cases[] = {{ICO_CALC, 1, true}, {ICO_CALC, 0, false}, {ICO_ONE_OFF, 1, false}};
    int x = 0;
    for (const CASE& c : cases) {
        clrIcons = c.colour_icons;
        Lcd_draw_icon(c.icon, 0, x, 0, 0, 1);   // option set: full width, two thirds high
        EXPECT_EQ(colours(x, 0, 16, 20 - 20 / 3) > 2, c.many) << c.icon << " colour " << c.colour_icons;
        x += 40;
    }
    // Without the option the picture is 0.8 of its height wide.
    const QImage before = Lcd_backing_image().copy();
    Lcd_draw_icon(ICO_ONE_OFF, 0, 200, 100, 1, 0);
    int right = -1;
    for (int xx = 200; xx < 240; ++xx)
        for (int yy = 100; yy < 120; ++yy)
            if (Lcd_backing_image().pixel(xx, yy) != before.pixel(xx, yy))
                right = std::max(right, xx);
    EXPECT_EQ(right, 200 + 16 - 1);   // 20 x 0.8 = 16
}

TEST_F(LcdPaintQt, FillsAndBoxesTakeTheirAttributesColours)
{
    Start(0);
    const QImage& img = Lcd_backing_image();
    const LCD_RECT fill{0, 0, 30, 20, 0, 26, 0};   // attribute 26: black on red
    Lcd_fill_rect(&fill);
    EXPECT_EQ(img.pixel(29, 19), qRgb(0xFF, 0, 0));
    EXPECT_EQ(img.pixel(30, 20), Qt_colour(crBg).rgb());
    const LCD_RECT box{40, 40, 20, 10, 0, 0, 1};
    Lcd_draw_box(&box, 0, 0, nullptr);
    const QRgb line = Qt_colour(crFg).rgb(), bg = Qt_colour(crBg).rgb();
    EXPECT_EQ(img.pixel(40, 40), line);
    EXPECT_EQ(img.pixel(59, 49), line);
    EXPECT_EQ(img.pixel(50, 40), line);
    EXPECT_EQ(img.pixel(50, 45), bg);
    EXPECT_EQ(img.pixel(60, 45), bg);
    EXPECT_EQ(img.pixel(50, 50), bg);
    // Attributes beyond the table draw with its last row.
    const LCD_RECT wild{0, 60, 4, 4, 0, 0x7F, 0};
    Lcd_fill_rect(&wild);
    EXPECT_EQ(img.pixel(1, 61), Qt_colour(clr_silver).rgb());
}

TEST_F(LcdPaintQt, ShortOnePointLineDrawsNothing)
{
    Start(0);
    const QImage before = Lcd_backing_image().copy();
    LCD_PLOT plot{10, 10, 1, 1, nullptr, 3, 1, nullptr};
    Lcd_draw_polyline(&plot);
    EXPECT_EQ(Lcd_backing_image(), before);
    plot.width = 5;
    Lcd_draw_polyline(&plot);
    EXPECT_NE(Lcd_backing_image(), before);
}

TEST_F(LcdPaintQt, TextStyleMatchesTheGoldenImage)
{
    Start(0);
    lcd_logfont.lfHeight = 16;
    Set_lcd_window_size(LCD_SIZE_WIN640);
    Lcd_view_resized(Qt_lcd_view()->width(), Qt_lcd_view()->height());
    Lcd_draw_text(0, 0, "QZ817  Start-up", 15, 0);
    Lcd_draw_text(0, lcd.chr.y, "Inverse line", 12, 1);
    const LCD_RECT box{2 * lcd.chr.x, 4 * lcd.chr.y, 20 * lcd.chr.x, 6 * lcd.chr.y, 0, 0, 2};
    Lcd_draw_box(&box, 2, 0, nullptr);
    const LCD_RECT red{30 * lcd.chr.x, 4 * lcd.chr.y, 6 * lcd.chr.x, 3 * lcd.chr.y, 0, 26, 0};
    Lcd_fill_rect(&red);
    LCD_POINT pts[3] = {{20, 400}, {200, 300}, {400, 420}};
    LCD_PLOT trace{0, 0, 0, 0, nullptr, 3, 3, pts};
    crLine1 = 0x0000FF;
    Lcd_draw_polyline(&trace);
    std::string rule(40, '_');
    Lcd_draw_text(0, 23 * lcd.chr.y, rule.c_str(), 40, 0);

    const std::string path = Temp_png();
    ASSERT_TRUE(Qt_lcd_screenshot(path.c_str()));
    QImage shot = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    const std::string golden_path = std::string(QZ_GOLDEN_DIR) + "/text_style.png";
    if (std::getenv("QZ817_WRITE_GOLDEN"))
        shot.save(QString::fromStdString(golden_path), "PNG");
    std::remove(path.c_str());
    const QImage golden = QImage(QString::fromStdString(golden_path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(golden.isNull()) << golden_path;
    ASSERT_EQ(shot.size(), golden.size());
    // Fonts differ a little between machines: at most 2 % of the pixels may differ.
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != golden.pixel(x, y))
                ++differing;
    EXPECT_LT(differing, shot.width() * shot.height() / 50);
}
}

namespace {
// In text style an icon is painted 0.8 of its height wide, which with the font's cells can be
// wider than its own cells: no menu icon of the main menu may reach the text beside it.
TEST_F(LcdPaintQt, NoMenuIconOfTheMainMenuCoversItsTextInTextStyle)
{
    Start(0);
    for (const int32_t size : {LCD_SIZE_WIN640, LCD_SIZE_WIN320}) {
        Set_lcd_window_size(size);
        Lcd_view_resized(Qt_lcd_view()->width(), Qt_lcd_view()->height());
        ASSERT_GT(lcd.chr.x, 0);
        const SCREEN_DEF* menu = Screen_record(6632);
        ASSERT_NE(menu, nullptr);
        std::vector<SCREEN_FIELD> fields(menu->field_count);
        std::vector<SCREEN_TEXT> texts(menu->text_count);
        ASSERT_EQ(Unpack_screen_fields(fields.data(), static_cast<int32_t>(fields.size()), menu), menu->field_count);
        ASSERT_EQ(Unpack_screen_texts(texts.data(), static_cast<int32_t>(texts.size()), menu), menu->text_count);
        int32_t icons = 0;
        for (const SCREEN_FIELD& f : fields) {
            const ICON_DEF* icon = Icon_record(f.phrase_id);
            if (f.type != FT_ME || !icon)
                continue;
            ++icons;
            const int right = f.col * lcd.chr.x + static_cast<int>(icon->height * lcd.chr.y * 0.8);
            for (const SCREEN_TEXT& t : texts)
                if (t.row >= f.row && t.row < f.row + icon->height && t.col > f.col) {
                    EXPECT_LE(right, t.col * lcd.chr.x)
                        << "icon at row " << int(f.row) << " column " << int(f.col) << ", size " << size;
                }
        }
        EXPECT_GE(icons, 5);
    }
}
}  // namespace
