/*
 * Turns values into pixels and draws lines, digits and graphs on the LCD. A graph blanks and
 * frames a window of cells, describes its data axes as an LCD_RANGE, sends points through
 * Lcd_transform and passes the result to Lcd_polyline. In graphic style the line is clipped and
 * walked pixel by pixel, with a pen cursor supplying colours for the overlay; in text style the
 * host draws the record. Curves briefly change the shared entries of lcd_pens, and the history
 * graph also depends on the installed value function.
 */
#include "Mmi/lcd/lcdgraph.h"

#include <cstdio>
#include <cstring>

#include "Mmi/lcd/lcdbox.h"
#include "Mmi/lcd/lcdfont.h"
#include "db_gen/pv.h"
#include "host/host_lcd.h"
#include "host/host_reset.h"

// Lcd_schedule_bar draws from its arguments and does not read these variables; Lcd_graph_reset
// puts them back to the same starting values.
int32_t bar_sched_rows = BAR_SCHED_ROWS_START;
int32_t bar_sched_count = 0;
int32_t bar_sched_begin = BAR_SCHED_BEGIN_START;
int32_t bar_sched_end = BAR_SCHED_END_START;
int32_t bar_sched_start[BAR_SCHED_MAX] = {};
int32_t bar_sched_stop[BAR_SCHED_MAX] = {};

namespace {

LCD_HIST_VALUE_FN hist_value_fn = nullptr;

// Grid steps of the graph scale: the step of the largest threshold a range reaches.
struct SCALE_ROW {
    int32_t range;
    int32_t step;
};
// Must stay sorted from large to small, because Lcd_graph_step takes the first row that fits. A
// range of 760 gives step 100, 759 gives 50, and anything below 20 falls through to step 1.
constexpr SCALE_ROW GRAPH_SCALE[] = {
    {4000, 500}, {3000, 400}, {1500, 200}, {760, 100}, {400, 50}, {300, 40},
    {150, 20},   {80, 10},    {40, 5},     {30, 4},    {20, 2},
};
constexpr int32_t GRAPH_SCALE_MIN_STEP = 1;

// Overlay colour of digit labels.
constexpr uint8_t DIGIT_COLOUR = 2;
constexpr int32_t DIGITS_WIDE = 4;          // characters of a wide label
constexpr int32_t DIGIT_GLYPH_ROWS = 10;
constexpr int32_t DIGIT_ROWS_ABOVE = 5;     // label rows above its centre row

// History graph data.
constexpr int32_t HIST_LINES = 5;
// Size of the point buffers on the stack; Lcd_history_graph limits the sample count to it before
// any line is drawn.
constexpr int32_t HIST_SAMPLES_MAX = 60;
constexpr int32_t HIST_LDP_MAX = 600;
constexpr int32_t HIST_PARAM_DIGITAL = 2;
constexpr uint8_t HIST_TYPE_TENTHS16 = 2;
constexpr uint8_t HIST_TYPE_TENTHS32 = 15;
constexpr int32_t HIST_TENTHS = 10;
constexpr int32_t HIST_MISSING_BELOW = -2000000000;
// History graph layout, in cells, and its pens.
constexpr int32_t GRAPH_COLUMN = 1;
constexpr int32_t GRAPH_WIDTH = 38;
constexpr int32_t GRAPH_TOP_ROW = 6;
constexpr int32_t GRAPH_ROWS = 14;
constexpr int32_t GRAPH_BOTTOM_ROW = 20;    // the row just under the graph area
constexpr int32_t GRAPH_LABEL_COLUMN = 2;
constexpr int32_t DIGITAL_LABEL_COLUMN = 0;
constexpr int32_t DIGITAL_BAND = 10;        // source units of one digital line
constexpr int32_t DIGITAL_BAR_ALONE = 12;   // bar thickness without analog lines
constexpr int32_t DIGITAL_BAR_SHARED = 4;   // and under an analog graph
constexpr int32_t GRAPH_ATTR = 2;           // blank window and frame
constexpr int32_t TICK_PEN = 2;
constexpr int32_t CURVE_PEN_BASE = 2;       // line k draws with pen 2 + k
constexpr int32_t DIGITAL_PEN = 0;          // digital lines in graphic style
constexpr int32_t LEGEND_CELLS = 2;
constexpr int32_t LEGEND_TEXT_INSET = 4;    // text style: the legend line is this much shorter

// Neutral-zone graph.
constexpr int32_t NZ_GROUPS = 5;
constexpr int32_t NZ_SAMPLES = 360;
constexpr int32_t NZ_ROW = 11;
constexpr int32_t NZ_ROWS = 5;
constexpr int32_t NZ_MULT_BASE = 10;        // multipliers are tenths: 10 is one zone
constexpr int32_t NZ_MARK = 5;              // half a zone
constexpr int32_t NZ_SAMPLE_SCALE = 10;
constexpr int32_t NZ_LIMIT_PEN = 5;
constexpr int32_t NZ_CURVE_PEN = 3;
constexpr int32_t NZ_CURSOR_PEN = 4;

// Schedule bar.
constexpr int32_t SCHED_INSET = 2;          // pixels the bar lies right of its cells
constexpr int32_t SCHED_MIN_WIDTH = 2;      // pixels of the shortest schedule
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr int32_t HOUR_MARKS[] = {360, 720, 1080};

// Saturates instead of wrapping, so a far-off coordinate stays on its own side of the screen and
// is clipped there.
int32_t Clamp32(int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The rectangle a record is drawn in: its window or the screen.
struct RECT {
    int32_t x, y, width, height;
};

// Only the window's own rectangle is used, taken as absolute pixels; a window's own window field
// is not followed.
RECT Window_of(const LCD_PLOT* plot)
{
    if (plot->window)
        return {plot->window->x, plot->window->y, plot->window->width, plot->window->height};
    return {lcd.x, lcd.y, lcd.width, lcd.height};
}

// Nearest pixel of v in the range first .. first + span over extent pixels from origin.
int32_t Scale_coord(int64_t v, int64_t first, int64_t extent, int64_t span, int64_t origin)
{
    // An empty source range maps everything to the origin instead of dividing by zero.
    if (span == 0)
        return Clamp32(origin);
    int64_t t = (v - first) * extent;
    // Half the divisor is added away from zero before the truncating division, which rounds to
    // nearest for either sign. With first 100, span -100 and extent 59, the value 75 gives -1475,
    // then -1525, and ends 15 pixels below the origin.
    const int64_t h = (span < 0 ? -span : span) / 2;
    t = t >= 0 ? t + h : t - h;
    return Clamp32(t / span + origin);
}

int32_t Scale_size(int64_t size, int64_t extent, int64_t span)
{
    return Scale_coord(size, 0, extent, span, 0);
}

// Compares values, not addresses, so a copy of the cell range is recognised too.
bool Is_cell_range(const LCD_RANGE* s)
{
    return s->first_x == LCD_CELL_RANGE.first_x && s->first_y == LCD_CELL_RANGE.first_y &&
           s->span_x == LCD_CELL_RANGE.span_x && s->span_y == LCD_CELL_RANGE.span_y;
}

// The clip rectangle of a record: its window (or the screen) within the overlay layer, as
// half-open bounds.
struct CLIP {
    int64_t x0, y0, x1, y1;
};

CLIP Clip_of(const LCD_PLOT* plot)
{
    // A window wholly off the screen ends with x1 <= x0 or y1 <= y0, and Inside then rejects every
    // pixel.
    const RECT w = Window_of(plot);
    CLIP c{w.x, w.y, static_cast<int64_t>(w.x) + w.width, static_cast<int64_t>(w.y) + w.height};
    if (c.x0 < 0)
        c.x0 = 0;
    if (c.y0 < 0)
        c.y0 = 0;
    if (c.x1 > LCD_SCREEN_W)
        c.x1 = LCD_SCREEN_W;
    if (c.y1 > LCD_SCREEN_H)
        c.y1 = LCD_SCREEN_H;
    return c;
}

bool Inside(const CLIP& c, int64_t x, int64_t y) { return x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1; }

void Plot(const CLIP& c, LCD_PEN_CURSOR* pen, int64_t x, int64_t y)
{
    // The pen moves only for pixels that are drawn. Steps outside the clip rectangle can therefore
    // be skipped without shifting the dash pattern, which Plot_run and Plot_segment rely on.
    if (Inside(c, x, y))
        Lcd_overlay_put(static_cast<int32_t>(x), static_cast<int32_t>(y), Lcd_pen_next(pen));
}

// Steps lo .. hi (inclusive, from 1) of a run from start in direction dir whose coordinate lies
// in [c0, c1): the only steps that can draw.
void Steps_inside(int64_t start, int64_t dir, int64_t c0, int64_t c1, int64_t n, int64_t* lo,
                  int64_t* hi)
{
    int64_t a, b;
    // dir must be 1 or -1. From start 10 with bounds 0 to 320 and n 400, dir 1 gives steps 1 to
    // 309 and dir -1 gives 1 to 10. A result with lo above hi means no step can draw.
    if (dir > 0) {
        a = c0 - start;
        b = c1 - 1 - start;
    } else {
        a = start - (c1 - 1);
        b = start - c0;
    }
    *lo = a < 1 ? 1 : a;
    *hi = b > n ? n : b;
}

// A straight run of n further pixels from (x, y) by (dx, dy), one axis only.
void Plot_run(const CLIP& c, LCD_PEN_CURSOR* pen, int64_t x, int64_t y, int64_t dx, int64_t dy,
              int64_t n)
{
    int64_t lo, hi;
    if (dx != 0) {
        // The coordinate that stays fixed decides for the whole run at once.
        if (y < c.y0 || y >= c.y1)
            return;
        Steps_inside(x, dx, c.x0, c.x1, n, &lo, &hi);
    } else {
        if (x < c.x0 || x >= c.x1)
            return;
        Steps_inside(y, dy, c.y0, c.y1, n, &lo, &hi);
    }
    for (int64_t i = lo; i <= hi; ++i)
        Plot(c, pen, x + dx * i, y + dy * i);
}

// One segment of a polyline from (x0, y0), which is already drawn, to (x1, y1) by the midpoint
// rule.  Only the steps whose longer coordinate lies in the clip rectangle are walked, so a
// segment to a point far off the screen costs no more than one across it; the shorter
// coordinate at the first such step is computed from the step number.
void Plot_segment(const CLIP& c, LCD_PEN_CURSOR* pen, int64_t x0, int64_t y0, int64_t x1,
                  int64_t y1)
{
    const int64_t ax = x1 >= x0 ? x1 - x0 : x0 - x1;
    const int64_t ay = y1 >= y0 ? y1 - y0 : y0 - y1;
    const int64_t sx = x1 >= x0 ? 1 : -1;
    const int64_t sy = y1 >= y0 ? 1 : -1;
    // A true diagonal counts as x-long; its shorter coordinate then moves at every step.
    const bool x_long = ax >= ay;
    const int64_t l = x_long ? ax : ay;       // longer extent: pixels this segment plots
    const int64_t s = x_long ? ay : ax;
    // A repeated point adds nothing, because its pixel was already drawn as the end of the segment
    // before.
    if (l == 0)
        return;
    const int64_t long0 = x_long ? x0 : y0;
    const int64_t long_dir = x_long ? sx : sy;
    const int64_t short0 = x_long ? y0 : x0;
    const int64_t short_dir = x_long ? sy : sx;
    int64_t lo, hi;
    if (x_long)
        Steps_inside(long0, long_dir, c.x0, c.x1, l, &lo, &hi);
    else
        Steps_inside(long0, long_dir, c.y0, c.y1, l, &lo, &hi);
    if (lo > hi)
        return;
    // State after step lo - 1: the error starts at half the longer extent and loses s per step;
    // the shorter coordinate has moved m times, each move giving back l.
    const int64_t h = l / 2;
    const int64_t done = lo - 1;
    // Counts the give-backs that walking steps 1 to done would have made. With l 5, s 2 and h 2
    // the shorter coordinate runs 1, 1, 1, 2, 2 over the five steps; for done 4 the formula gives
    // (8 - 2) / 5 + 1 = 2, the same as the walk.
    int64_t m = done > 0 && done * s >= h ? (done * s - h) / l + 1 : 0;
    if (m > s)
        m = s;
    int64_t err = h - done * s + m * l;
    for (int64_t i = lo; i <= hi; ++i) {
        err -= s;
        // The limit m < s keeps a level segment of length 1 level: there h is 0, so the error is
        // already 0 at the first step although s is 0.
        if (err <= 0 && m < s) {
            ++m;
            err += l;
        }
        const int64_t lc = long0 + long_dir * i;
        const int64_t sc = short0 + short_dir * m;
        if (x_long)
            Plot(c, pen, lc, sc);
        else
            Plot(c, pen, sc, lc);
    }
}

// Two pixels share a byte. Addressing by bytes keeps the pixel order independent of how the
// machine stores larger words. There is no bounds check here; Lcd_overlay_put and Lcd_overlay_get
// check first.
uint8_t* Overlay_byte(int32_t x, int32_t y)
{
    uint8_t* row = reinterpret_cast<uint8_t*>(lcd.active->overlay[y]);
    return row + x / 2;
}

// The 8 x 10 glyph rows of a single-byte character (through the code map; an unknown code gives
// glyph 0, the space).
const uint8_t* Glyph_rows(uint8_t ch)
{
    const uint16_t g = mmicode_map[ch];
    return lcd_font_8x10[g < LCD_SB_GLYPHS ? g : 0] + LCD_FONT_8X10_ROWS;
}

// Draws one label character into cell column column, layer rows top .. top + 9.
void Draw_digit_cell(uint8_t ch, int32_t column, int32_t top)
{
    // Digits are clipped to the layer and not to a graph's window: a column outside drops the
    // character, a row outside drops only that row.
    if (column < 0 || column >= LCD_COLUMNS)
        return;
    const uint8_t* rows = Glyph_rows(ch);
    for (int32_t r = 0; r < DIGIT_GLYPH_ROWS; ++r) {
        const int32_t y = top + r;
        if (y < 0 || y >= LCD_LAYER_ROWS)
            continue;
        const uint8_t bits = rows[r];
        uint8_t word[4];
        // Two glyph bits become one byte of two pixels, the left one in the high half. The row
        // 0x18 gives the bytes 0x00, 0x02, 0x20, 0x00.
        for (int32_t b = 0; b < 4; ++b) {
            const uint8_t left = (bits & (0x80 >> (2 * b))) ? DIGIT_COLOUR : 0;
            const uint8_t right = (bits & (0x40 >> (2 * b))) ? DIGIT_COLOUR : 0;
            word[b] = static_cast<uint8_t>(left << 4 | right);
        }
        // Writes all eight pixels of the row, so unset glyph bits replace whatever the overlay
        // held with 0.
        std::memcpy(&lcd.active->overlay[y][column], word, sizeof word);
    }
}

// A single line of count 1 from (x, y): width (or, with |width| < 2, height) pixels long.
void Draw_line(int32_t x, int32_t y, int32_t width, int32_t height, const LCD_PLOT* window,
               int32_t pen)
{
    LCD_PLOT line{x, y, width, height, window, pen, 1, nullptr};
    Lcd_polyline(&line);
}

void Draw_hline(int32_t x, int32_t y, int32_t width, const LCD_PLOT* window, int32_t pen)
{
    Draw_line(x, y, width, 0, window, pen);
}

void Draw_vline(int32_t x, int32_t y, int32_t height, const LCD_PLOT* window, int32_t pen)
{
    Draw_line(x, y, 0, height, window, pen);
}

// Transforms one value of a source axis onto the window.
int32_t Map_x(const LCD_PLOT* window, const LCD_RANGE& src, int32_t v)
{
    LCD_PLOT p{v, 0, 0, 0, window, 0, 1, nullptr};
    Lcd_transform(&p, &src, LCD_XF_X);
    return p.x;
}

int32_t Map_y(const LCD_PLOT* window, const LCD_RANGE& src, int32_t v)
{
    LCD_PLOT p{0, v, 0, 0, window, 0, 1, nullptr};
    Lcd_transform(&p, &src, LCD_XF_Y);
    return p.y;
}

// A window of cells, blanked, framed and turned into pixels.
LCD_PLOT Graph_window(int32_t column, int32_t row, int32_t width, int32_t height, bool open_top)
{
    // Blanking comes first, since it covers the same cells as the frame. The frame's attribute 2
    // exempts it from the one-pixel growth of boxes, so it lies exactly on the window's outer
    // pixels.
    Lcd_clear_cells(column, row, width, height, GRAPH_ATTR);
    if (open_top)
        Lcd_box_px(column * lcd.chr.x, row * lcd.chr.y, width * lcd.chr.x, height * lcd.chr.y, 1,
                   GRAPH_ATTR, BOX_STYLE_OPEN_TOP);
    else
        Lcd_box_cells(column, row, width, height, 1, GRAPH_ATTR, BOX_STYLE_PLAIN);
    // The record has no window of its own, so the transform multiplies by the cell size: column 1
    // and width 38 become x 8 and width 304 with cells 8 pixels wide. The result serves as the
    // window of later lines.
    LCD_PLOT w{column, row, width, height, nullptr, 0, 0, nullptr};
    Lcd_transform(&w, &LCD_CELL_RANGE, LCD_XF_RECT);
    return w;
}

// Data point numbers start at 1 and the lookups take number - 1, so this test has to pass before
// Ldp_digital is called.
bool Ldp_valid(int32_t ldp) { return ldp >= 1 && ldp <= HIST_LDP_MAX; }

bool Ldp_digital(int32_t ldp) { return pv::hist_ldp_param_type(ldp - 1) == HIST_PARAM_DIGITAL; }

bool Sample_present(int32_t v) { return v >= HIST_MISSING_BELOW; }

// A run of points transformed into the window and drawn, when it has at least two.
void Draw_run(LCD_POINT* pts, int32_t n, const LCD_PLOT* window, const LCD_RANGE& src,
              int32_t pen)
{
    // A lone sample between two gaps has no line to draw and stays invisible.
    if (n < 2)
        return;
    LCD_PLOT p{0, 0, 0, 0, window, pen, n, pts};
    // Overwrites the caller's points with pixels, so the buffer must be refilled before it is used
    // for another run.
    Lcd_transform(&p, &src, LCD_XF_POINTS);
    Lcd_polyline(&p);
}

struct HIST_GRAPH {
    LCD_PLOT window;
    // first_y is the value at the top edge and span_y is negative, which makes larger values
    // appear higher. span_x is samples - 1, so the last sample falls on the window's last column.
    LCD_RANGE src;
    int32_t samples;
    int32_t n_analog;
    int32_t n_digital;
};

void Draw_analog_line(const HIST_GRAPH& g, int32_t line, int32_t ldp, int32_t pen)
{
    LCD_RANGE src = g.src;
    const uint8_t type = pv::hist_ldp_data_type(ldp - 1);
    const bool tenths = type == HIST_TYPE_TENTHS16 || type == HIST_TYPE_TENTHS32;
    // Scales the axis up instead of the samples down, which keeps the tenths: a range of 0 to 100
    // becomes 0 to 1000, and 25.5 is plotted as 255.
    if (tenths) {
        src.first_y *= HIST_TENTHS;
        src.span_y *= HIST_TENTHS;
    }
    LCD_POINT pts[HIST_SAMPLES_MAX];
    int32_t n = 0;
    for (int32_t s = 0; s < g.samples; ++s) {
        const int32_t raw = pv::hist_disp_sample_buf(line, s);
        // A missing sample ends the current run, which leaves a gap in the curve instead of a line
        // across it.
        if (!Sample_present(raw)) {
            Draw_run(pts, n, &g.window, src, pen);
            n = 0;
            continue;
        }
        // Only the tenths types go through the installed function; without one the raw value is
        // plotted.
        const int32_t v = tenths && hist_value_fn ? hist_value_fn(raw, ldp) : raw;
        pts[n++] = {s, v};
    }
    Draw_run(pts, n, &g.window, src, pen);
}

// An on-bar over the points first .. last (already transformed) centred on row mid.
void Draw_on_bar(const LCD_POINT& first, const LCD_POINT& last, int32_t mid, int32_t thickness,
                 int32_t pen)
{
    const int32_t width = last.x - first.x;
    if (!bAmxStyle) {
        // The host box is made two units thicker and wider than the overlay one, and its ring
        // count equals its height, so it comes out solid.
        const int32_t h = thickness + 2;
        Lcd_box_px(first.x, mid - h / 2, width + 2, h, h, pen, BOX_STYLE_PLAIN);
        return;
    }
    // Lcd_box_draw grows the box one pixel to the left and upward; starting at first.x + 1 makes
    // the bar cover exactly first.x to last.x.
    Lcd_box_px(first.x + 1, mid - thickness / 2, width, thickness, thickness, pen,
               BOX_STYLE_PLAIN);
}

void Draw_digital_line(const HIST_GRAPH& g, int32_t line, int32_t band, int32_t pen)
{
    // Band 0 is the lowest strip, since values grow upward: its middle is 5, that of band 1 is 15.
    const int32_t mid_value = band * DIGITAL_BAND + DIGITAL_BAND / 2;
    const int32_t mid = Map_y(&g.window, g.src, mid_value);
    const int32_t thickness = g.n_analog > 0 ? DIGITAL_BAR_SHARED : DIGITAL_BAR_ALONE;
    LCD_POINT pts[HIST_SAMPLES_MAX];
    // The data line: runs of present samples at the band's middle.
    int32_t n = 0;
    auto end_data_run = [&]() {
        if (n >= 2) {
            LCD_PLOT p{0, 0, 0, 0, &g.window, pen, n, pts};
            Lcd_transform(&p, &g.src, LCD_XF_POINTS);
            Lcd_polyline(&p);
            // The label waits until the transform, because pts[0].y is a pixel row only from then
            // on. It is the line's number from 1, not its band.
            if (bAmxStyle && g.n_digital > 1)
                Lcd_draw_digits(line + 1, DIGITAL_LABEL_COLUMN, pts[0].y, false);
        }
        n = 0;
    };
    for (int32_t s = 0; s < g.samples; ++s) {
        if (!Sample_present(pv::hist_disp_sample_buf(line, s))) {
            end_data_run();
            continue;
        }
        pts[n++] = {s, mid_value};
    }
    end_data_run();
    // The on-bars: runs of present, non-zero samples.
    int32_t first = -1;
    // Runs one step past the last sample so that a bar still open there gets closed; the s <
    // g.samples test comes first to keep that step from reading a sample. With samples 3 to 6 on,
    // s 7 closes the bar from 3 to 6.
    for (int32_t s = 0; s <= g.samples; ++s) {
        const bool on = s < g.samples && Sample_present(pv::hist_disp_sample_buf(line, s)) &&
                        pv::hist_disp_sample_buf(line, s) != 0;
        if (on && first < 0)
            first = s;
        if (!on && first >= 0) {
            if (s - first >= 2) {
                LCD_POINT ends[2] = {{first, mid_value}, {s - 1, mid_value}};
                LCD_PLOT p{0, 0, 0, 0, &g.window, pen, 2, ends};
                Lcd_transform(&p, &g.src, LCD_XF_POINTS);
                Draw_on_bar(ends[0], ends[1], mid, thickness, pen);
            }
            first = -1;
        }
    }
}

void Draw_legend(const int32_t* ldp)
{
    const int32_t cw = lcd.chr.x, ch = lcd.chr.y;
    for (int32_t k = 1; k <= HIST_LINES; ++k) {
        const int32_t y = k * ch + ch / 2;
        // The same pen as the line's curve in Lcd_history_graph, so legend and graph match; both
        // switch to DIGITAL_PEN for digital lines in graphic style.
        const int32_t pen = CURVE_PEN_BASE + k;
        if (!bAmxStyle) {
            Lcd_clear_cells(GRAPH_COLUMN, k, LEGEND_CELLS, 1, GRAPH_ATTR);
            Draw_hline(GRAPH_COLUMN * cw + LEGEND_TEXT_INSET / 2, y,
                       LEGEND_CELLS * cw - LEGEND_TEXT_INSET, nullptr, pen);
            continue;
        }
        if (!Ldp_valid(ldp[k - 1]))
            continue;
        Draw_hline(GRAPH_COLUMN * cw, y, LEGEND_CELLS * cw, nullptr,
                   Ldp_digital(ldp[k - 1]) ? DIGITAL_PEN : pen);
    }
}

}   // namespace

// ---------------------------------------------------------------------------------------------
// Pens and pixels

LCD_PEN_CURSOR Lcd_pen_begin(int32_t pen)
{
    if (pen < 0)
        pen = 0;
    if (pen >= LCD_PEN_COUNT)
        pen = LCD_PEN_COUNT - 1;
    const LCD_PEN* p = &lcd_pens[pen];
    // The cursor copies the start position once. A change to a pen's position therefore affects
    // only lines begun afterwards; a position below LCD_PEN_START makes the line solid.
    return {p, p->position, p->position < LCD_PEN_START};
}

uint8_t Lcd_pen_next(LCD_PEN_CURSOR* cursor)
{
    if (cursor->solid)
        return cursor->pen->colour[0];
    // Moves on before reading, so the first pixel takes the colour after the start position, and
    // the end of the pattern wraps to entry 0.
    int32_t i = cursor->index + 1;
    if (i < 0 || i >= LCD_PEN_PATTERN)
        i = 0;
    cursor->index = i;
    return cursor->pen->colour[i];
}

void Lcd_overlay_put(int32_t x, int32_t y, uint8_t colour)
{
    if (x < 0 || x >= LCD_SCREEN_W || y < 0 || y >= LCD_SCREEN_H)
        return;
    uint8_t* b = Overlay_byte(x, y);
    // Without the mask, the upper bits of a colour would spoil the left neighbour when x is odd.
    // Pixel 5 is the low half of byte 2, pixel 4 the high half.
    colour &= 0x0F;
    *b = (x & 1) ? static_cast<uint8_t>((*b & 0xF0) | colour)
                 : static_cast<uint8_t>((*b & 0x0F) | colour << 4);
}

uint8_t Lcd_overlay_get(int32_t x, int32_t y)
{
    if (x < 0 || x >= LCD_SCREEN_W || y < 0 || y >= LCD_SCREEN_H)
        return 0;
    const uint8_t b = *Overlay_byte(x, y);
    return (x & 1) ? (b & 0x0F) : (b >> 4);
}

// ---------------------------------------------------------------------------------------------
// Transform, lines and digits

void Lcd_transform(LCD_PLOT* plot, const LCD_RANGE* source, int32_t flags)
{
    const RECT w = Window_of(plot);
    const int32_t n_points = plot->points && plot->count > 0 ? plot->count : 0;
    // Without a source range the values already have pixel size and only move by the window's
    // origin; width and height stay as they are.
    if (!source) {
        if (flags & LCD_XF_X)
            plot->x = Clamp32(static_cast<int64_t>(plot->x) + w.x);
        if (flags & LCD_XF_Y)
            plot->y = Clamp32(static_cast<int64_t>(plot->y) + w.y);
        for (int32_t i = 0; i < n_points; ++i) {
            if (flags & LCD_XF_POINTS_X)
                plot->points[i].x = Clamp32(static_cast<int64_t>(plot->points[i].x) + w.x);
            if (flags & LCD_XF_POINTS_Y)
                plot->points[i].y = Clamp32(static_cast<int64_t>(plot->points[i].y) + w.y);
        }
        return;
    }
    // Cells on the whole screen are multiplied directly, which is exact and adds no origin.
    if (!plot->window && Is_cell_range(source)) {
        const int64_t cw = lcd.chr.x, ch = lcd.chr.y;
        if (flags & LCD_XF_X)
            plot->x = Clamp32(plot->x * cw);
        if (flags & LCD_XF_Y)
            plot->y = Clamp32(plot->y * ch);
        if (flags & LCD_XF_WIDTH)
            plot->width = Clamp32(plot->width * cw);
        if (flags & LCD_XF_HEIGHT)
            plot->height = Clamp32(plot->height * ch);
        for (int32_t i = 0; i < n_points; ++i) {
            if (flags & LCD_XF_POINTS_X)
                plot->points[i].x = Clamp32(plot->points[i].x * cw);
            if (flags & LCD_XF_POINTS_Y)
                plot->points[i].y = Clamp32(plot->points[i].y * ch);
        }
        return;
    }
    // Inside a window the extent is one less, so the end of the range lands on the last pixel
    // instead of just outside. For x 8, width 304 and a span of 59, sample 0 maps to 8, sample 30
    // to 162 and sample 59 to 311.
    const int64_t ex = plot->window ? w.width - 1 : w.width;
    const int64_t ey = plot->window ? w.height - 1 : w.height;
    if (flags & LCD_XF_X)
        plot->x = Scale_coord(plot->x, source->first_x, ex, source->span_x, w.x);
    if (flags & LCD_XF_Y)
        plot->y = Scale_coord(plot->y, source->first_y, ey, source->span_y, w.y);
    if (flags & LCD_XF_WIDTH)
        plot->width = Scale_size(plot->width, ex, source->span_x);
    if (flags & LCD_XF_HEIGHT)
        plot->height = Scale_size(plot->height, ey, source->span_y);
    for (int32_t i = 0; i < n_points; ++i) {
        if (flags & LCD_XF_POINTS_X)
            plot->points[i].x = Scale_coord(plot->points[i].x, source->first_x, ex, source->span_x, w.x);
        if (flags & LCD_XF_POINTS_Y)
            plot->points[i].y = Scale_coord(plot->points[i].y, source->first_y, ey, source->span_y, w.y);
    }
}

void Lcd_polyline(const LCD_PLOT* plot)
{
    if (!plot || plot->count < 1)
        return;
    if (!bAmxStyle) {
        Lcd_draw_polyline(plot);
        return;
    }
    if (plot->count >= 2 && !plot->points)
        return;
    const CLIP c = Clip_of(plot);
    LCD_PEN_CURSOR pen = Lcd_pen_begin(plot->pen);
    // Width and height are signed lengths that include the start pixel: width 5 covers x to x + 4,
    // width -5 covers x down to x - 4. The start is plotted once here, and the run adds the rest.
    if (plot->count == 1) {
        const int64_t x = plot->x, y = plot->y;
        const int64_t w = plot->width, h = plot->height;
        Plot(c, &pen, x, y);
        if (w >= 2)
            Plot_run(c, &pen, x, y, 1, 0, w - 1);
        else if (w <= -2)
            Plot_run(c, &pen, x, y, -1, 0, -w - 1);
        else if (h >= 2)
            Plot_run(c, &pen, x, y, 0, 1, h - 1);
        else if (h <= -2)
            Plot_run(c, &pen, x, y, 0, -1, -h - 1);
        return;
    }
    // Each segment leaves out its first point, so a corner shared by two segments takes one dash
    // step and not two.
    int64_t x = plot->points[0].x, y = plot->points[0].y;
    Plot(c, &pen, x, y);
    for (int32_t i = 1; i < plot->count; ++i) {
        const int64_t nx = plot->points[i].x, ny = plot->points[i].y;
        Plot_segment(c, &pen, x, y, nx, ny);
        x = nx;
        y = ny;
    }
}

void Lcd_draw_digits(int32_t value, int32_t column, int32_t y, bool wide)
{
    if (!bAmxStyle) {
        Lcd_draw_number(value, column, y);
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, wide ? "%4d" : "%d", value);
    // A narrow label is just the first character of the number. A wide one is right-aligned in
    // four cells, so 12 has two leading blanks, and values outside -999 to 9999 show only their
    // first four characters.
    const int32_t n = wide ? DIGITS_WIDE : 1;
    for (int32_t k = 0; k < n && text[k]; ++k)
        Draw_digit_cell(static_cast<uint8_t>(text[k]), column + k, y - DIGIT_ROWS_ABOVE);
}

// ---------------------------------------------------------------------------------------------
// Graphs

int32_t Lcd_graph_step(int32_t range)
{
    for (const SCALE_ROW& r : GRAPH_SCALE)
        if (range >= r.range)
            return r.step;
    return GRAPH_SCALE_MIN_STEP;
}

void Lcd_set_hist_value_fn(LCD_HIST_VALUE_FN fn) { hist_value_fn = fn; }

void Lcd_history_graph(bool analog)
{
    const int32_t view = pv::hist_disp_auto_view() ? 1 : 0;
    int32_t ldp[HIST_LINES];
    // Both kinds are counted on each call, because the number of digital lines also fixes the
    // height of the analog window.
    HIST_GRAPH g{};
    for (int32_t k = 0; k < HIST_LINES; ++k) {
        ldp[k] = pv::hist_disp_dp(k, view);
        if (!Ldp_valid(ldp[k]))
            continue;
        if (Ldp_digital(ldp[k]))
            ++g.n_digital;
        else
            ++g.n_analog;
    }
    // Returns before anything is blanked, so the screen keeps its content when no line of the
    // wanted kind is chosen.
    if (analog ? g.n_analog == 0 : g.n_digital == 0)
        return;

    // The window.
    const bool under_analog = !analog && g.n_analog > 0;
    // The analog and the digital call share rows 6 to 19. With two digital lines the analog window
    // takes rows 6 to 17 and the digital one 18 and 19, without a top edge because the analog
    // frame's bottom edge lies just above it.
    int32_t row = GRAPH_TOP_ROW, rows = GRAPH_ROWS;
    if (analog)
        rows = GRAPH_ROWS - g.n_digital;
    else if (under_analog) {
        row = GRAPH_BOTTOM_ROW - g.n_digital;
        rows = g.n_digital;
    }
    g.window = Graph_window(GRAPH_COLUMN, row, GRAPH_WIDTH, rows, under_analog);

    // The scales.
    g.samples = pv::hist_disp_graph_num_of_samples();
    if (g.samples > HIST_SAMPLES_MAX)
        g.samples = HIST_SAMPLES_MAX;
    int32_t minimum = 0, maximum = 0, step = DIGITAL_BAND;
    if (analog) {
        minimum = pv::hist_disp_graph_min();
        maximum = pv::hist_disp_graph_max();
        int64_t range = static_cast<int64_t>(maximum) - minimum;
        step = Lcd_graph_step(Clamp32(range));
        // Rounds the range up to whole steps so that the top edge falls on a scale value: 0 to 775
        // has step 100 and is drawn as 0 to 800.
        if (range % step != 0)
            range = (range / step + 1) * step;
        maximum = Clamp32(minimum + range);
        g.src = {0, maximum, g.samples - 1, Clamp32(static_cast<int64_t>(minimum) - maximum)};
    } else {
        maximum = DIGITAL_BAND * g.n_digital;
        g.src = {0, maximum, g.samples - 1, -maximum};
    }
    // Without a value range or two samples across nothing maps: the frame stays empty.
    if (g.src.span_x <= 0 || g.src.span_y == 0)
        return;

    // Horizontal scale.
    const int32_t cw = lcd.chr.x, ch = lcd.chr.y;
    const int32_t left = g.window.x;
    const int32_t right = g.window.x + g.window.width - 1;
    const int32_t tick_w = cw / 2;
    // Starts one step above the minimum and stops before the maximum, since the frame already
    // marks both ends. The 64-bit counter cannot wrap when the maximum is near the 32-bit limit.
    for (int64_t v = static_cast<int64_t>(minimum) + step; v < maximum; v += step) {
        const int32_t y = Map_y(&g.window, g.src, static_cast<int32_t>(v));
        Draw_hline(left, y, tick_w, &g.window, TICK_PEN);
        Draw_hline(right - tick_w + 1, y, tick_w, &g.window, TICK_PEN);
        if (analog)
            Lcd_draw_digits(static_cast<int32_t>(v), GRAPH_LABEL_COLUMN, y, true);
    }

    // Vertical ticks.
    const int32_t tick_h = analog ? ch / 2 : ch / 4;
    const int32_t top = g.window.y;
    const int32_t bottom = g.window.y + g.window.height - 1;
    for (int32_t s = g.samples - 2; s >= 1; --s) {
        const int32_t x = Map_x(&g.window, g.src, s);
        // Under an analog graph the window has no top edge for ticks to hang from.
        if (!under_analog)
            Draw_vline(x, top, tick_h, &g.window, TICK_PEN);
        Draw_vline(x, bottom - tick_h + 1, tick_h, &g.window, TICK_PEN);
    }

    Draw_legend(ldp);

    // The curves.
    int32_t band = 0;
    for (int32_t k = 1; k <= HIST_LINES; ++k) {
        const int32_t id = ldp[k - 1];
        if (!Ldp_valid(id) || Ldp_digital(id) == analog)
            continue;
        const int32_t pen = !analog && bAmxStyle ? DIGITAL_PEN : CURVE_PEN_BASE + k;
        // lcd_pens is shared, so the start position is changed for this curve alone and put back
        // afterwards. It has to be set before drawing, because each run begins its own cursor from
        // it.
        lcd_pens[pen].position = 0;
        if (analog)
            Draw_analog_line(g, k - 1, id, pen);
        else
            Draw_digital_line(g, k - 1, band++, pen);
        lcd_pens[pen].position = LCD_PEN_START;
    }
}

void Lcd_neutral_zone_graph(int32_t sg)
{
    if (sg < 1 || sg > NZ_GROUPS)
        return;
    const int32_t g = sg - 1;
    const LCD_PLOT window = Graph_window(GRAPH_COLUMN, NZ_ROW, GRAPH_WIDTH, NZ_ROWS, false);
    const int64_t nz = pv::rfsg_neutral_zone_psi(g);
    const int64_t plus = pv::rfsg_plus_mult(g);
    const int64_t minus = pv::rfsg_minus_mult(g);
    // Everything here is in tenths. With a zone of 5, plus 20 and minus 30, the top is 150, the
    // bottom -200 and the span -350.
    const int64_t top = nz * (plus + NZ_MULT_BASE);
    const LCD_RANGE src{0, Clamp32(top), NZ_SAMPLES - 1,
                        Clamp32(-nz * (minus + NZ_MULT_BASE) - top)};
    // A zone of 0 leaves no height to map onto, so only the empty frame remains.
    if (src.span_y == 0)
        return;
    // Half a zone either side of zero, then the same half zone beyond each multiplier: 125, 25,
    // -25 and -175 in that example.
    const int64_t limits[] = {nz * (plus + NZ_MARK), nz * NZ_MARK, -nz * NZ_MARK,
                              nz * (-NZ_MARK - minus)};
    for (int64_t v : limits)
        Draw_hline(window.x, Map_y(&window, src, Clamp32(v)), window.width, &window, NZ_LIMIT_PEN);

    LCD_POINT pts[NZ_SAMPLES];
    for (int32_t s = 0; s < NZ_SAMPLES; ++s)
        pts[s] = {s, NZ_SAMPLE_SCALE * pv::rfsg_nz_sample(g, s)};
    lcd_pens[NZ_CURVE_PEN].position = 0;
    Draw_run(pts, NZ_SAMPLES, &window, src, NZ_CURVE_PEN);
    lcd_pens[NZ_CURVE_PEN].position = LCD_PEN_START;

    // The cursor counts from 1 and the samples from 0, hence the subtraction.
    const int32_t x = Map_x(&window, src, static_cast<int32_t>(pv::rfsg_nz_cursor(g)) - 1);
    Draw_vline(x, window.y, window.height, &window, NZ_CURSOR_PEN);
}

void Lcd_schedule_bar(int32_t column, int32_t row, int32_t width, int32_t rows, int32_t count,
                      int32_t begin, int32_t end, const int32_t* starts, const int32_t* stops,
                      int32_t pen)
{
    const int32_t cw = lcd.chr.x, ch = lcd.chr.y;
    Lcd_box_px(column * cw + SCHED_INSET, row * ch, width * cw - SCHED_INSET, rows * ch, 1, pen,
               BOX_STYLE_PLAIN);
    // An empty time range cannot be mapped, so only the frame is drawn. With no schedules, or a
    // null list, the hour marks still appear below.
    if (end == begin)
        return;
    if (count < 0 || !starts || !stops)
        count = 0;
    if (count > BAR_SCHED_MAX)
        count = BAR_SCHED_MAX;
    LCD_PLOT window{column, row, width, rows, nullptr, 0, 0, nullptr};
    Lcd_transform(&window, &LCD_CELL_RANGE, LCD_XF_RECT);
    window.x += SCHED_INSET;
    // Source units are minutes of the day, and only x is mapped with this range; the y part is a
    // placeholder that is not used.
    const LCD_RANGE src{begin, 0, Clamp32(static_cast<int64_t>(end) - begin), 1};
    const int32_t x_lo = window.x, x_hi = window.x + window.width;   // columns that can draw

    auto fill = [&](int32_t x1, int32_t x2) {
        // Limits the loop to the window's columns; a stop time far outside would otherwise start a
        // line for each column on the way there.
        if (x1 < x_lo)
            x1 = x_lo;
        if (x2 > x_hi)
            x2 = x_hi;
        for (int32_t x = x1; x < x2; ++x)
            Draw_vline(x, window.y, ch, &window, pen);
    };
    // A mark outside begin to end maps beyond the window and is clipped away when drawn on the
    // overlay.
    for (int32_t mark : HOUR_MARKS)
        Draw_vline(Map_x(&window, src, mark), window.y, ch, &window, pen);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x1 = Map_x(&window, src, starts[i]);
        int32_t x2 = Map_x(&window, src, stops[i]);
        // Keeps very short schedules visible: a start and stop of 600 still fill two columns. A
        // stop before its start is drawn in the same way.
        if (x2 < x1 + SCHED_MIN_WIDTH)
            x2 = x1 + SCHED_MIN_WIDTH;
        fill(x1, x2);
    }
    // A stop beyond 1440 runs past midnight, and its remainder shows again at the left: a stop of
    // 1500 also fills minutes 0 to 60. Only the last entry is examined, so a schedule that crosses
    // midnight must come last.
    if (count > 0 && begin == 0 && stops[count - 1] > MINUTES_PER_DAY)
        fill(Map_x(&window, src, 0), Map_x(&window, src, stops[count - 1] - MINUTES_PER_DAY));
}

// ---------------------------------------------------------------------------------------------

void Lcd_graph_reset()
{
    bar_sched_rows = BAR_SCHED_ROWS_START;
    bar_sched_count = 0;
    bar_sched_begin = BAR_SCHED_BEGIN_START;
    bar_sched_end = BAR_SCHED_END_START;
    std::memset(bar_sched_start, 0, sizeof bar_sched_start);
    std::memset(bar_sched_stop, 0, sizeof bar_sched_stop);
    // The history graph plots raw values again until a value function is set anew.
    hist_value_fn = nullptr;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/lcd/lcdgraph", Lcd_graph_reset};
}   // namespace
