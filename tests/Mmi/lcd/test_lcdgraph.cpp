// Transform, lines, pens, digit labels and the graphs, read back from the overlay pixel layer
// (graphic style) or from what the host painters were handed (text style).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Mmi/lcd/lcdfont.h"
#include "db_gen/pv.h"
#include "tests/Mmi/lcd/lcd_draw_test.h"

namespace {

class LcdGraphTest : public LcdDrawTest {};

constexpr int32_t EMPTY_SAMPLE = -2000000001;

// The midpoint walk of one segment, every pixel after the start, on an unbounded plane.
std::vector<PIXEL> Walk(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    std::vector<PIXEL> out;
    const int64_t dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
    const int64_t sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const bool x_long = dx >= dy;
    const int64_t l = x_long ? dx : dy, s = x_long ? dy : dx;
    int64_t err = l / 2, x = x0, y = y0;
    for (int64_t i = 0; i < l; ++i) {
        err -= s;
        if (x_long) {
            x += sx;
            if (err <= 0 && y != y1) {
                y += sy;
                err += l;
            }
        } else {
            y += sy;
            if (err <= 0 && x != x1) {
                x += sx;
                err += l;
            }
        }
        out.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
    }
    return out;
}

// The columns drawn on pixel row y between x0 and x1.
std::vector<int32_t> Columns_on(int32_t y, int32_t x0, int32_t x1)
{
    std::vector<int32_t> out;
    for (int32_t x = x0; x <= x1; ++x)
        if (Lcd_overlay_get(x, y))
            out.push_back(x);
    return out;
}

std::vector<int32_t> Span(int32_t a, int32_t b)
{
    std::vector<int32_t> out;
    for (int32_t x = a; x <= b; ++x)
        out.push_back(x);
    return out;
}

bool On_screen(const PIXEL& p)
{
    return p.first >= 0 && p.first < LCD_SCREEN_W && p.second >= 0 && p.second < LCD_SCREEN_H;
}

// ---------------------------------------------------------------------------------------------
// Transform

TEST_F(LcdGraphTest, TransformMapsToTheNearestPixelOfTheWindow)
{
    const LCD_PLOT window{8, 60, 304, 140, nullptr, 0, 0, nullptr};
    const LCD_RANGE src{0, 100, 10, -100};
    LCD_POINT pts[3] = {{5, 100}, {10, 0}, {0, -50}};
    LCD_PLOT p{5, 100, 5, 50, &window, 0, 3, pts};
    Lcd_transform(&p, &src, LCD_XF_RECT | LCD_XF_POINTS);
    // x: 5 x 303 / 10 = 151.5 rounds away from zero; y: the first value is the top pixel.
    EXPECT_EQ(p.x, 160);
    EXPECT_EQ(p.y, 60);
    EXPECT_EQ(p.width, 152);
    EXPECT_EQ(p.height, -70);   // a negative span reverses sizes too
    EXPECT_EQ(pts[0].x, 160);
    EXPECT_EQ(pts[0].y, 60);
    EXPECT_EQ(pts[1].x, 311);   // first + span is the last pixel
    EXPECT_EQ(pts[1].y, 199);
    EXPECT_EQ(pts[2].x, 8);
    EXPECT_EQ(pts[2].y, 269);   // beyond the range: beyond the window

    // Only the selected coordinates change.
    LCD_PLOT q{5, 100, 5, 50, &window, 0, 0, nullptr};
    Lcd_transform(&q, &src, LCD_XF_Y);
    EXPECT_EQ(q.x, 5);
    EXPECT_EQ(q.y, 60);
    EXPECT_EQ(q.width, 5);

    // Without a window the screen is the window and its full width the extent.
    LCD_PLOT r{50, 25, 0, 0, nullptr, 0, 0, nullptr};
    const LCD_RANGE pct{0, 0, 100, 100};
    Lcd_transform(&r, &pct, LCD_XF_X | LCD_XF_Y);
    EXPECT_EQ(r.x, 160);
    EXPECT_EQ(r.y, 60);
}

TEST_F(LcdGraphTest, TransformOfCellsAndPlainTranslation)
{
    LCD_PLOT cells{2, 3, 4, 5, nullptr, 0, 0, nullptr};
    Lcd_transform(&cells, &LCD_CELL_RANGE, LCD_XF_RECT);
    EXPECT_EQ(cells.x, 16);
    EXPECT_EQ(cells.y, 30);
    EXPECT_EQ(cells.width, 32);
    EXPECT_EQ(cells.height, 50);

    const LCD_PLOT window{100, 50, 20, 20, nullptr, 0, 0, nullptr};
    LCD_POINT pts[2] = {{1, 2}, {3, 4}};
    LCD_PLOT p{3, 4, 7, 7, &window, 0, 2, pts};
    Lcd_transform(&p, nullptr, LCD_XF_RECT | LCD_XF_POINTS);
    EXPECT_EQ(p.x, 103);
    EXPECT_EQ(p.y, 54);
    EXPECT_EQ(p.width, 7);
    EXPECT_EQ(pts[0].x, 101);
    EXPECT_EQ(pts[1].y, 54);
}

TEST_F(LcdGraphTest, TransformWithAnEmptySpanGivesTheWindowOrigin)
{
    const LCD_PLOT window{8, 60, 304, 140, nullptr, 0, 0, nullptr};
    const LCD_RANGE src{0, 50, 0, 0};
    LCD_POINT pts[1] = {{7, 99}};
    LCD_PLOT p{7, 99, 3, 3, &window, 0, 1, pts};
    Lcd_transform(&p, &src, LCD_XF_RECT | LCD_XF_POINTS);
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.y, 60);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.height, 0);
    EXPECT_EQ(pts[0].x, 8);
    EXPECT_EQ(pts[0].y, 60);
}

// ---------------------------------------------------------------------------------------------
// Lines and pens

TEST_F(LcdGraphTest, SingleLinesCoverTheirLengthFromTheStart)
{
    struct CASE {
        int32_t w, h;
        int32_t x0, y0, x1, y1;
    };
    const CASE cases[] = {
        {5, 0, 10, 10, 14, 10},  {-5, 0, 6, 10, 10, 10},  {0, 4, 10, 10, 10, 13},
        {1, -3, 10, 8, 10, 10},  {1, 1, 10, 10, 10, 10},  {-1, 0, 10, 10, 10, 10},
        {3, 9, 10, 10, 12, 10},  // a width of two or more wins over the height
    };
    for (const CASE& c : cases) {
        Clear_overlay();
        LCD_PLOT line{10, 10, c.w, c.h, nullptr, 2, 1, nullptr};
        Lcd_polyline(&line);
        EXPECT_EQ(Drawn_pixels(), Filled(c.x0, c.y0, c.x1, c.y1)) << c.w << "," << c.h;
    }
}

TEST_F(LcdGraphTest, PatternAdvancesOnlyWithDrawnPixels)
{
    // Pen 4 repeats 4, 12.  The line starts five pixels left of its window: the first pixel
    // drawn takes the first colour.
    const LCD_PLOT window{20, 20, 10, 10, nullptr, 0, 0, nullptr};
    LCD_PLOT line{15, 25, 20, 0, &window, 4, 1, nullptr};
    Lcd_polyline(&line);
    EXPECT_EQ(Drawn_pixels(), Filled(20, 25, 29, 25));
    for (int32_t x = 20; x < 30; ++x)
        EXPECT_EQ(Lcd_overlay_get(x, 25), (x - 20) % 2 ? 12 : 4) << x;

    // From stored position 0 the first pixel takes the pattern's second colour; the position
    // itself is not moved by drawing.
    lcd_pens[4].position = 0;
    Clear_overlay();
    Lcd_polyline(&line);
    EXPECT_EQ(Lcd_overlay_get(20, 25), 12);
    EXPECT_EQ(lcd_pens[4].position, 0);

    // Pen 29 makes what it draws transparent; pen 2 is solid.
    Lcd_overlay_put(22, 25, 7);
    LCD_PLOT erase{20, 25, 5, 0, nullptr, 29, 1, nullptr};
    Lcd_polyline(&erase);
    EXPECT_EQ(Lcd_overlay_get(22, 25), 0);
    LCD_PLOT solid{20, 26, 5, 0, nullptr, 2, 1, nullptr};
    Lcd_polyline(&solid);
    for (int32_t x = 20; x < 25; ++x)
        EXPECT_EQ(Lcd_overlay_get(x, 26), 2);
}

TEST_F(LcdGraphTest, PenNumbersOutsideTheTableAreClamped)
{
    LCD_PLOT low{10, 10, 3, 0, nullptr, -7, 1, nullptr};
    Lcd_polyline(&low);
    EXPECT_EQ(Columns_on(10, 0, 20), Span(10, 12));
    EXPECT_EQ(Lcd_overlay_get(10, 10), 8);   // pen 0
    LCD_PLOT high{10, 10, 3, 0, nullptr, 1000, 1, nullptr};
    Lcd_polyline(&high);                      // the last pen erases
    Lcd_box_px(5, 5, 20, 20, 1, 0x7F, BOX_STYLE_ROUND);
    EXPECT_TRUE(Drawn_pixels().empty());
}

TEST_F(LcdGraphTest, PolylineFollowsTheMidpointRule)
{
    LCD_POINT pts[3] = {{0, 0}, {5, 2}, {5, 6}};
    LCD_PLOT p{0, 0, 0, 0, nullptr, 2, 3, pts};
    Lcd_polyline(&p);
    const PIXELS want = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2},
                         {5, 3}, {5, 4}, {5, 5}, {5, 6}};
    EXPECT_EQ(Drawn_pixels(), want);
    // Equal extents step along x; nothing for a count of 0 or missing points.
    Clear_overlay();
    LCD_POINT diag[2] = {{10, 10}, {13, 7}};
    LCD_PLOT d{0, 0, 0, 0, nullptr, 2, 2, diag};
    Lcd_polyline(&d);
    EXPECT_EQ(Drawn_pixels(), (PIXELS{{10, 10}, {11, 9}, {12, 8}, {13, 7}}));
    Clear_overlay();
    LCD_PLOT none{0, 0, 0, 0, nullptr, 2, 2, nullptr};
    Lcd_polyline(&none);
    LCD_PLOT zero{10, 10, 5, 0, nullptr, 2, 0, nullptr};
    Lcd_polyline(&zero);
    EXPECT_TRUE(Drawn_pixels().empty());
}

TEST_F(LcdGraphTest, SegmentsToFarPointsDrawExactlyTheirPixelsOnTheScreen)
{
    // Each segment drawn is compared with the full midpoint walk clipped to the screen, pixel
    // by pixel and colour by colour (pen 6 repeats 6, 6, 14, 14).
    const int64_t segs[][4] = {
        {10, 10, 5000, 37},          {300, 200, -100000, -3000}, {0, 0, 17, 300000},
        {160, 120, 200160, -199880}, {-5000, 100, 5000, 140},    {-1000, -1000, 1319, 1239},
        {319, 0, 0, 239},             {100, -200000, 101, 200000},
        {5, 5, 6, 6},                 {-1, -1, 0, 0},             {5, 5, 6, 5},
    };
    const uint8_t pattern[] = {6, 6, 14, 14};
    for (const auto& s : segs) {
        Clear_overlay();
        LCD_POINT pts[2] = {{static_cast<int32_t>(s[0]), static_cast<int32_t>(s[1])},
                            {static_cast<int32_t>(s[2]), static_cast<int32_t>(s[3])}};
        LCD_PLOT p{0, 0, 0, 0, nullptr, 6, 2, pts};
        Lcd_polyline(&p);
        std::vector<PIXEL> walk = {{pts[0].x, pts[0].y}};
        for (const PIXEL& q : Walk(s[0], s[1], s[2], s[3]))
            walk.push_back(q);
        PIXELS want;
        int32_t drawn = 0;
        bool colours_ok = true;
        for (const PIXEL& q : walk) {
            if (!On_screen(q))
                continue;
            want.insert(q);
            colours_ok &= Lcd_overlay_get(q.first, q.second) == pattern[drawn++ % 4];
        }
        EXPECT_EQ(Drawn_pixels(), want) << s[0] << "," << s[1] << " -> " << s[2] << "," << s[3];
        EXPECT_TRUE(colours_ok) << s[0] << "," << s[1] << " -> " << s[2] << "," << s[3];
    }
}

// The overlay word of a cell column on a layer row, as eight pixel values.
std::vector<int32_t> Word_pixels(int32_t column, int32_t y)
{
    std::vector<int32_t> out;
    for (int32_t x = 0; x < 8; ++x)
        out.push_back(Lcd_overlay_get(column * 8 + x, y));
    return out;
}

// The plain single-byte characters, whose glyphs come first in the font.
constexpr int32_t FIRST_PLAIN_CODE = 32;
constexpr int32_t LAST_PLAIN_CODE = 130;

// The pixels a glyph row gives in colour 2.
std::vector<int32_t> Glyph_pixels(char ch, int32_t row)
{
    const uint8_t bits = lcd_font_8x10[mmicode_map[static_cast<uint8_t>(ch)]][LCD_FONT_8X10_ROWS + row];
    std::vector<int32_t> out;
    for (int32_t x = 0; x < 8; ++x)
        out.push_back(bits & (0x80 >> x) ? 2 : 0);
    return out;
}

TEST_F(LcdGraphTest, DigitsReplaceWholeCellWordsWithTheirGlyphs)
{
    // The engine's map of the plain single-byte characters: code 32 + k to glyph k.
    for (int32_t code = FIRST_PLAIN_CODE; code <= LAST_PLAIN_CODE; ++code)
        mmicode_map[code] = static_cast<uint16_t>(code - FIRST_PLAIN_CODE);
    // Old pixels under the label go, whether the glyph covers them or not.
    for (int32_t x = 0; x < LCD_SCREEN_W; ++x)
        for (int32_t y = 90; y < 110; ++y)
            Lcd_overlay_put(x, y, 7);
    Lcd_draw_digits(92, 2, 100, true);     // "  92" in columns 2-5, rows 95-104
    Lcd_draw_digits(57, 10, 100, false);   // "5" only
    for (int32_t r = 0; r < 10; ++r) {
        EXPECT_EQ(Word_pixels(2, 95 + r), Glyph_pixels(' ', r)) << r;
        EXPECT_EQ(Word_pixels(3, 95 + r), Glyph_pixels(' ', r)) << r;
        EXPECT_EQ(Word_pixels(4, 95 + r), Glyph_pixels('9', r)) << r;
        EXPECT_EQ(Word_pixels(5, 95 + r), Glyph_pixels('2', r)) << r;
        EXPECT_EQ(Word_pixels(10, 95 + r), Glyph_pixels('5', r)) << r;
        EXPECT_EQ(Word_pixels(11, 95 + r), std::vector<int32_t>(8, 7)) << r;
    }
    EXPECT_EQ(Word_pixels(4, 94), std::vector<int32_t>(8, 7));
    EXPECT_EQ(Word_pixels(4, 105), std::vector<int32_t>(8, 7));
    int32_t lit = 0;
    for (int32_t r = 0; r < 10; ++r)
        for (int32_t v : Word_pixels(4, 95 + r))
            lit += v == 2;
    EXPECT_GT(lit, 5);   // the font really has a 9

    // Labels at the grid's edges are cut to it.
    Clear_overlay();
    Lcd_draw_digits(1234, 38, 2, true);
    Lcd_draw_digits(-5, -1, 238, true);
    for (const PIXEL& p : Drawn_pixels()) {
        const bool top_right = p.first >= 304 && p.second <= 6;
        const bool bottom_left = p.first < 24 && p.second >= 233;
        EXPECT_TRUE(top_right || bottom_left) << p.first << "," << p.second;
    }
}

TEST_F(LcdGraphTest, TextStyleHandsLinesAndNumbersToTheHost)
{
    Text_style();
    LCD_POINT pts[2] = {{1, 2}, {3, 4}};
    LCD_PLOT p{0, 0, 0, 0, nullptr, 5, 2, pts};
    Lcd_polyline(&p);
    Lcd_draw_digits(42, 2, 77, true);
    ASSERT_EQ(Painted().lines.size(), 1u);
    EXPECT_EQ(Painted().lines[0].pen, 5);
    EXPECT_EQ(Painted().line_points[0][1].y, 4);
    ASSERT_EQ(Painted().numbers.size(), 1u);
    EXPECT_EQ(Painted().numbers[0], (std::vector<int32_t>{42, 2, 77}));
    EXPECT_TRUE(Drawn_pixels().empty());
}

// ---------------------------------------------------------------------------------------------
// Graph scale and history graph

TEST_F(LcdGraphTest, GraphStepFollowsTheScaleTable)
{
    const int32_t cases[][2] = {
        {-50, 1},  {0, 1},     {19, 1},    {20, 2},    {29, 2},     {30, 4},     {39, 4},
        {40, 5},   {79, 5},    {80, 10},   {88, 10},   {149, 10},   {150, 20},   {299, 20},
        {300, 40}, {400, 50},  {759, 50},  {760, 100}, {1500, 200}, {3000, 400}, {3999, 400},
        {4000, 500}, {100000, 500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lcd_graph_step(c[0]), c[1]) << c[0];
}

// Logged data point ldp (1-600) on graph line k (1-5) of the manual view.
void Set_line(int32_t k, int32_t ldp, bool digital)
{
    pv::hist_disp_auto_view() = 0;
    pv::hist_disp_dp(k - 1, 0) = static_cast<uint16_t>(ldp);
    pv::raw::hist_ldp_param_type(ldp - 1) = digital ? 2 : 0;
    pv::raw::hist_ldp_data_type(ldp - 1) = 0;
}

void Set_samples(int32_t k, const std::vector<int32_t>& values)
{
    pv::hist_disp_graph_num_of_samples() = static_cast<uint8_t>(values.size());
    for (int32_t s = 0; s < 60; ++s)
        pv::hist_disp_sample_buf(k - 1, s) =
            s < static_cast<int32_t>(values.size()) ? values[s] : EMPTY_SAMPLE;
}

void Set_scale(int32_t minimum, int32_t maximum)
{
    pv::hist_disp_graph_min() = minimum;
    pv::hist_disp_graph_max() = maximum;
}

// Nearest pixel of value v on an axis from pixel origin over extent pixels.
int32_t Nearest(double v, double first, double span, int32_t origin, int32_t extent)
{
    return origin + static_cast<int32_t>(std::lround((v - first) * extent / span));
}

TEST_F(LcdGraphTest, AnalogScaleRoundsTheRangeUpToWholeSteps)
{
    // Range 88 (12 to 100): step 10, the range becomes 90 and the maximum 102; labels 22..92 at
    // cell column 2, each centred on its tick of the 14-row window (pixel rows 60-199).
    Text_style();
    Set_line(1, 1, false);
    Set_samples(1, std::vector<int32_t>(30, EMPTY_SAMPLE));
    Set_scale(12, 100);
    Lcd_history_graph(true);
    std::vector<std::vector<int32_t>> want;
    for (int32_t v = 22; v <= 92; v += 10)
        want.push_back({v, 2, Nearest(v, 102, -90, 60, 139)});
    EXPECT_EQ(Painted().numbers, want);

    // A range below 20 has step 1: 0 to 5 gives labels 1-4.
    Painted() = PAINTED{};
    Set_scale(0, 5);
    Lcd_history_graph(true);
    ASSERT_EQ(Painted().numbers.size(), 4u);
    EXPECT_EQ(Painted().numbers.front()[0], 1);
    EXPECT_EQ(Painted().numbers.back()[0], 4);
}

TEST_F(LcdGraphTest, TextStyleLegendShowsEveryLineSlot)
{
    // Text style draws all five legend lines, a cell's width in from each end less 2 pixels;
    // graphic style only those of valid lines, two cells long.
    Text_style();
    Set_line(2, 3, false);
    Set_samples(2, {10, 20, 30});
    Set_scale(0, 100);
    Lcd_history_graph(true);
    std::vector<int32_t> legend_pens;
    for (const LCD_PLOT& l : Painted().lines)
        if (l.count == 1 && l.y < 60) {
            EXPECT_EQ(l.x, 10);
            EXPECT_EQ(l.width, 12);
            EXPECT_EQ(l.y % 10, 5);
            legend_pens.push_back(l.pen);
        }
    EXPECT_EQ(legend_pens, (std::vector<int32_t>{3, 4, 5, 6, 7}));

    Graphic_style();
    Lcd_history_graph(true);
    EXPECT_EQ(Columns_on(25, 0, 40), Span(8, 23));   // line 2, pen 4 at row 2's middle
    EXPECT_TRUE(Columns_on(15, 0, 40).empty());
}

TEST_F(LcdGraphTest, GraphWithoutValueRangeOrTwoSamplesDrawsOnlyItsFrame)
{
    Set_line(1, 1, false);
    const PIXELS frame = Outline(8, 60, 311, 199);
    struct CASE {
        int32_t minimum, maximum, samples;
    };
    for (const CASE& c : {CASE{50, 50, 30}, CASE{0, 100, 1}, CASE{0, 100, 0}}) {
        Clear_overlay();
        Set_samples(1, std::vector<int32_t>(c.samples, 40));
        Set_scale(c.minimum, c.maximum);
        Lcd_history_graph(true);
        EXPECT_EQ(Drawn_pixels(), frame) << c.minimum << "-" << c.maximum << "/" << c.samples;
    }
}

TEST_F(LcdGraphTest, GraphWithNoLineOfItsKindDrawsNothing)
{
    Lcd_write_text(3, 10, "KEEP", 4, 0);
    Set_samples(1, {10, 20, 30});
    Set_scale(0, 100);
    Lcd_history_graph(true);    // no line at all
    Lcd_history_graph(false);
    Set_line(2, 7, true);
    Lcd_history_graph(true);    // only a digital line
    pv::hist_disp_dp(1, 0) = 601;   // not a logged data point
    Lcd_history_graph(false);
    EXPECT_TRUE(Drawn_pixels().empty());
    EXPECT_EQ(lcd.active->cells[10][3].code, 'K');
    EXPECT_EQ(lcd.active->cells[10][3].attr, 0);
}

TEST_F(LcdGraphTest, AnalogCurvesJoinRunsOfPresentSamples)
{
    Set_line(1, 1, false);
    Set_scale(0, 100);
    // Samples 0-1 at 50, 2 missing, 3 alone at 20, 4 missing, 5-10 at 80.
    Set_samples(1, {50, 50, EMPTY_SAMPLE, 20, -2000000002, 80, 80, 80, 80, 80, 80});
    Lcd_history_graph(true);
    auto x = [](int32_t s) { return Nearest(s, 0, 10, 8, 303); };
    auto y = [](int32_t v) { return Nearest(v, 100, -100, 60, 139); };
    for (int32_t px = x(0) + 1; px <= x(1); ++px)
        EXPECT_EQ(Lcd_overlay_get(px, y(50)), 3) << px;        // pen 3 for line 1
    for (int32_t px = x(5); px <= x(10) - 1; ++px)
        EXPECT_EQ(Lcd_overlay_get(px, y(80)), 3) << px;
    EXPECT_EQ(Lcd_overlay_get(x(2), y(50)), 0);                   // the gap
    EXPECT_EQ(Lcd_overlay_get(x(5) - 1, y(80)), 0);
    EXPECT_EQ(Lcd_overlay_get(x(3), y(20)), 0);                   // a single sample
    // The pen's position is back at its start.
    EXPECT_EQ(lcd_pens[3].position, -1);
}

TEST_F(LcdGraphTest, TenthsAreScaledAndConvertedForDisplay)
{
    Set_line(1, 1, false);
    pv::raw::hist_ldp_data_type(0) = 2;
    Set_scale(0, 100);
    Set_samples(1, {500, 500, 500});
    Lcd_history_graph(true);
    const int32_t mid = Nearest(50, 100, -100, 60, 139);
    EXPECT_EQ(Lcd_overlay_get(160, mid), 3);

    // The installed converter gets every sample with its data point.
    Lcd_set_hist_value_fn([](int32_t raw, int32_t ldp) { return raw + 100 * ldp; });
    Clear_overlay();
    Lcd_history_graph(true);
    EXPECT_EQ(Lcd_overlay_get(160, mid), 0);
    EXPECT_EQ(Lcd_overlay_get(160, Nearest(60, 100, -100, 60, 139)), 3);
}

TEST_F(LcdGraphTest, SamplesFarOutsideTheScaleStayInsideTheWindow)
{
    Set_line(1, 1, false);
    Set_scale(0, 100);
    Set_samples(1, {2000000000, 50, -1999999999, 50, 2147483647, -2000000000});
    Lcd_history_graph(true);
    for (const PIXEL& p : Drawn_pixels()) {
        const bool in_window = p.first >= 8 && p.first <= 311 && p.second >= 60 && p.second <= 199;
        const bool legend = p.second == 15;
        EXPECT_TRUE(in_window || legend) << p.first << "," << p.second;
    }
    // The steep segments cross the whole window.
    const std::vector<int32_t> row = Columns_on(100, 12, 307);
    EXPECT_GE(row.size(), 3u);
}

TEST_F(LcdGraphTest, MoreSamplesThanTheBufferHoldsReadOnlyTheBuffer)
{
    Set_line(1, 1, false);
    Set_line(2, 2, true);
    Set_scale(0, 100);
    Set_samples(1, std::vector<int32_t>(60, 40));
    Set_samples(2, std::vector<int32_t>(60, 1));
    pv::hist_disp_graph_num_of_samples() = 255;
    const uint32_t faults = pv::index_faults;
    Lcd_history_graph(true);
    Lcd_history_graph(false);
    EXPECT_EQ(pv::index_faults, faults);
    // The last buffered sample lies on the window's right edge.
    EXPECT_EQ(Lcd_overlay_get(310, Nearest(40, 100, -100, 60, 129)), 3);
}

TEST_F(LcdGraphTest, DigitalLinesSitUnderTheAnalogGraph)
{
    // Three analog and two digital lines: the analog window is rows 6-17, the digital one rows
    // 18-19 with its top edge left out, and the on-bars are thinner.
    for (int32_t k = 1; k <= 5; ++k) {
        Set_line(k, 10 + k, k == 2 || k == 4);
        Set_samples(k, std::vector<int32_t>(11, 1));
    }
    Set_scale(0, 100);
    Lcd_history_graph(true);
    Lcd_history_graph(false);
    EXPECT_NE(Lcd_overlay_get(100, 60), 0);    // analog top edge
    EXPECT_NE(Lcd_overlay_get(100, 179), 0);   // analog bottom edge
    EXPECT_NE(Lcd_overlay_get(8, 185), 0);     // digital left edge
    EXPECT_NE(Lcd_overlay_get(100, 199), 0);   // digital bottom edge
    EXPECT_NE(Lcd_overlay_get(8, 180), 0);     // the top corners stay
    EXPECT_NE(Lcd_overlay_get(311, 180), 0);
    // Digital line 0 lies in band 0-10 of 0-20: its middle is row 194, its bar 4 thick (grown
    // one pixel up and left like every box of its attribute): rows 191-195; line 1 around 185.
    const int32_t mid = Nearest(5, 20, -20, 180, 19);
    EXPECT_EQ(mid, 194);
    for (int32_t y = 180; y < 199; ++y)
        EXPECT_EQ(Lcd_overlay_get(100, y) != 0, (y >= 191 && y <= 195) || (y >= 182 && y <= 186))
            << y;
}

TEST_F(LcdGraphTest, ZeroEndsAnOnBarButNotTheDataLineAndMissingEndsBoth)
{
    Set_line(1, 1, true);
    Set_samples(1, {1, 1, 1, 0, 1, 1, EMPTY_SAMPLE, 1, 1, 1, 1});
    Lcd_history_graph(false);
    auto x = [](int32_t s) { return Nearest(s, 0, 10, 8, 303); };
    const int32_t mid = Nearest(5, 10, -10, 60, 139);   // 130
    const int32_t bar_row = mid - 5;                    // inside a 12-pixel bar, off the line
    for (int32_t px = x(2) + 1; px < x(4); ++px) {
        EXPECT_EQ(Lcd_overlay_get(px, mid), 8) << px;    // data line, pen 0
        EXPECT_EQ(Lcd_overlay_get(px, bar_row), 0) << px;
    }
    for (int32_t px = x(5) + 1; px < x(7); ++px) {
        EXPECT_EQ(Lcd_overlay_get(px, mid), 0) << px;
        EXPECT_EQ(Lcd_overlay_get(px, bar_row), 0) << px;
    }
    for (int32_t px : {x(0) + 1, x(1), x(4), x(5), x(8)})
        EXPECT_EQ(Lcd_overlay_get(px, bar_row), 8) << px;
}

// ---------------------------------------------------------------------------------------------
// Neutral-zone graph and schedule bar

TEST_F(LcdGraphTest, NeutralZoneGraphDrawsLimitsCurveAndCursor)
{
    pv::rfsg_neutral_zone_psi(0) = 20;
    pv::rfsg_plus_mult(0) = 15;
    pv::rfsg_minus_mult(0) = 10;
    for (int32_t s = 0; s < 360; ++s)
        pv::rfsg_nz_sample(0, s) = 0;
    pv::rfsg_nz_cursor(0) = 181;
    Lcd_neutral_zone_graph(1);
    // Window: rows 11-15 (pixels 110-159); y from 500 down to -400.
    auto y = [](int32_t v) { return Nearest(v, 500, -900, 110, 49); };
    for (int32_t v : {400, 100, -100, -300}) {
        // Pen 5 repeats 5, 13, 13 from the window's left edge.
        EXPECT_EQ(Lcd_overlay_get(8, y(v)), 5) << v;
        EXPECT_EQ(Lcd_overlay_get(9, y(v)), 13) << v;
        EXPECT_EQ(Lcd_overlay_get(11, y(v)), 5) << v;
    }
    EXPECT_EQ(Lcd_overlay_get(100, y(0)), 3);   // the curve, pen 3
    const int32_t cx = Nearest(180, 0, 359, 8, 303);
    for (int32_t py = 110; py < 160; ++py)
        EXPECT_EQ(Lcd_overlay_get(cx, py), (py - 110) % 2 ? 12 : 4) << py;   // cursor, pen 4
    EXPECT_EQ(lcd_pens[3].position, -1);

    Clear_overlay();
    Lcd_neutral_zone_graph(0);
    Lcd_neutral_zone_graph(6);
    EXPECT_TRUE(Drawn_pixels().empty());
}

TEST_F(LcdGraphTest, ScheduleBarFillsSchedulesAndWrapsPastMidnight)
{
    // Cells (2, 5) 30 wide: the frame from x 18 over 238 pixels, the window 18-257 with 239
    // pixels for 1,440 minutes.  Hour marks at 78, 138, 197.
    const int32_t starts[] = {1380};
    const int32_t stops[] = {1500};
    Lcd_schedule_bar(2, 5, 30, 1, 1, 0, 1440, starts, stops, 2);
    std::vector<int32_t> want = Span(18, 27);   // 0 to 60 minutes after midnight
    want.insert(want.end(), {78, 138, 197});
    for (int32_t x : Span(247, 257))           // 1,380 minutes to the window's end
        want.push_back(x);
    EXPECT_EQ(Columns_on(55, 0, 319), want);
    EXPECT_NE(Lcd_overlay_get(100, 50), 0);    // the frame's top edge
    EXPECT_NE(Lcd_overlay_get(100, 59), 0);

    // A short schedule still gets two pixels; with a bar not starting at midnight no wrap.
    Clear_overlay();
    const int32_t s2[] = {600, 1400};
    const int32_t e2[] = {600, 1500};
    Lcd_schedule_bar(2, 5, 30, 1, 2, 60, 1440, s2, e2, 2);
    const int32_t x600 = Nearest(600, 60, 1380, 18, 239);
    EXPECT_NE(Lcd_overlay_get(x600, 55), 0);
    EXPECT_NE(Lcd_overlay_get(x600 + 1, 55), 0);
    EXPECT_EQ(Lcd_overlay_get(25, 55), 0);
}

TEST_F(LcdGraphTest, ScheduleBarWithoutTimeSpanOrWithTooManySchedulesStaysBounded)
{
    Lcd_schedule_bar(2, 5, 30, 1, 3, 600, 600, bar_sched_start, bar_sched_stop, 2);
    EXPECT_EQ(Drawn_pixels(), Outline(18, 50, 255, 59));
    // A count beyond the lists reads only the lists.
    for (int32_t i = 0; i < BAR_SCHED_MAX; ++i) {
        bar_sched_start[i] = 60 * i;
        bar_sched_stop[i] = 60 * i + 30;
    }
    Clear_overlay();
    Lcd_schedule_bar(2, 5, 30, 1, 100000, 0, 1440, bar_sched_start, bar_sched_stop, 2);
    EXPECT_NE(Lcd_overlay_get(Nearest(23 * 60, 0, 1440, 18, 239), 55), 0);
}

}   // namespace
