/*
 * Draws box frames, filled level bars and labelled key caps, and records which keys a keypad test
 * has seen. Positions in cells become pixels and end in Lcd_box_draw, which adjusts and clips the
 * rectangle, then hands it to the host painter or walks its rings through the overlay with one pen
 * cursor. A level bar is a box with enough rings to be solid. Keypad_test_key sets marks that
 * Lcd_key_cap reads back when the engine redraws the picture, so the two meet only in test_keys.
 */
#include "Mmi/lcd/lcdbox.h"

#include <cstring>

#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdgraph.h"
#include "host/host_lcd.h"
#include "host/host_reset.h"

int32_t bar_graph_rows = 0;
int32_t bar_graph_start = 0;
int32_t bar_graph_end = 0;
int32_t bar_graph_border = 0;

uint8_t test_process_keys = 0;
uint8_t test_keys[TEST_KEY_COUNT] = {};
int32_t test_key = 0;

namespace {

// Holds a copy of the installed table, so the installer's struct need not outlive the call. Each
// member is tested for null before it is called.
KEYPAD_TEST_ENGINE keypad_engine = {};

constexpr int32_t PEN_OF_HIGHLIGHT = 0;       // pen of attribute 1
constexpr int32_t PEN_OF_HIGHLIGHT_ALT = 10;  // pen of attribute 18
constexpr uint8_t FILL_WHITE = 15;            // inside of curved corners of a framed box
constexpr uint8_t FILL_TRANSPARENT = 0;

// Corner maps: per pixel the depth from the outline (1 on the outermost ring), 0 outside the
// curve.  Map column 1 lies on the box's first pixel column and column 17 on its last.
constexpr int32_t MAP_COLUMNS = 19;
constexpr int32_t MAP_LEFT_FIRST = 1;      // map column of the box's first pixel column
constexpr int32_t MAP_RIGHT_LAST = 17;     // and of its last
constexpr int32_t CORNER_SPAN = 8;         // pixel columns of a corner on an even edge
constexpr int32_t CORNER_ROWS = 10;        // rows of a corner on an even top row
constexpr int32_t EDGE_INSET_X = 8;        // straight top and bottom edges start here
constexpr int32_t EDGE_INSET_Y = 10;       // straight side edges start here
using MAP_ROW = uint8_t[MAP_COLUMNS];

// With 2 rings, a row that starts 0, 1, 1, 2, 3, 4 leaves map column 0 alone, inks columns 1 to 3
// and gives column 4 onward the fill colour. The rows mirror top to bottom, so one map paints the
// full height of a pill.
constexpr MAP_ROW PILL_10[] = {
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
    {0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0},
    {0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 0, 0},
    {0, 1, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 1, 0},
    {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1, 0},
    {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1, 0},
    {0, 1, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 1, 0},
    {0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 0, 0},
    {0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
};
// PILL_10 with one more middle row of depth 5, for a pill whose top row is odd.
constexpr MAP_ROW PILL_11[] = {
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
    {0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0},
    {0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 0, 0},
    {0, 1, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 1, 0},
    {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1, 0},
    {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1, 0},
    {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1, 0},
    {0, 1, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 1, 0},
    {0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 0, 0},
    {0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
};
// Rows 8 to 10 are alike because the curve has ended and the side runs straight there. Row 10 is
// used only when the box's top row is odd.
constexpr MAP_ROW ROUND_TOP[] = {
    {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 2, 2, 1, 0, 0, 0, 0},
    {0, 0, 0, 1, 2, 3, 3, 4, 4, 4, 4, 4, 3, 3, 2, 1, 0, 0, 0},
    {0, 0, 1, 2, 3, 4, 4, 5, 5, 5, 5, 5, 4, 4, 3, 2, 1, 0, 0},
    {0, 0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 5, 4, 3, 2, 1, 0, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7, 6, 5, 4, 3, 2, 1, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
};
constexpr int32_t ROUND_BOTTOM_ROWS = 10;   // the top map's rows 9 .. 0

// A box after adjustment and clipping, and how it is painted.
struct BOX {
    // Clipped screen pixels; w and h are at least 1 because Lcd_box_draw returns early on an empty
    // box.
    int32_t x, y, w, h;
    int32_t rings;
    int32_t style;
    uint8_t attr;   // low seven bits
    // One cursor serves the whole box, so the dash pattern runs on across edges and rings instead
    // of restarting at each.
    LCD_PEN_CURSOR pen;
};

// The pen advances for each pixel asked for, even one that Lcd_overlay_put drops as off the
// screen.
void Put(BOX* b, int32_t x, int32_t y) { Lcd_overlay_put(x, y, Lcd_pen_next(&b->pen)); }

// Walks each ring clockwise from the pixel right of its top left corner and plots that corner
// last, so no pixel is drawn twice and the dashes stay even. A 4 x 3 ring takes 3 pixels for the
// top, 2 for the right, 3 for the bottom and 2 for the left: 10 in all.
void Draw_plain(BOX* b)
{
    for (int32_t k = 0; k < b->rings; ++k) {
        const int32_t l = b->x + k, t = b->y + k;
        const int32_t r = b->x + b->w - 1 - k, bot = b->y + b->h - 1 - k;
        // More rings than fit simply fill the box: at 5 x 5, ring 2 is the single centre pixel and
        // ring 3 stops here. Callers may therefore ask for too many rings.
        if (l > r || t > bot)
            break;
        if (b->style == BOX_STYLE_OPEN_TOP) {
            // Only the right corner is put here; the left one comes from the last step of the left
            // edge.
            if (r > l)
                Put(b, r, t);
        } else {
            for (int32_t c = l + 1; c <= r; ++c)
                Put(b, c, t);
        }
        for (int32_t y = t + 1; y <= bot; ++y)
            Put(b, r, y);
        if (bot > t)
            for (int32_t c = r - 1; c >= l; --c)
                Put(b, c, bot);
        // A ring one pixel wide or high has no separate left edge, only its start pixel left to
        // draw.
        if (r > l && bot > t)
            for (int32_t y = bot - 1; y >= t; --y)
                Put(b, l, y);
        else
            Put(b, l, t);
    }
}

// One corner map painted over the rows from top, the columns chosen by the parity of the box's
// left and right ends.
void Paint_corners(const BOX& b, const MAP_ROW* map, int32_t map_rows, int32_t top,
                   uint8_t fill)
{
    // Corners use the pen's first colour throughout and do not move the cursor, so they are solid
    // even with a dashed pen.
    const uint8_t ink = b.pen.pen->colour[0];
    const bool left_odd = (b.x & 1) != 0;
    // Tests the column just after the box's last one, not the last column itself.
    const bool right_odd = ((b.x + b.w) & 1) != 0;
    for (int32_t r = 0; r < map_rows; ++r) {
        const int32_t y = top + r;
        auto paint = [&](int32_t x, uint8_t depth) {
            if (depth == 0)
                return;
            // Depth 0 returned above, so pixels outside the curve keep what they showed. A fill of
            // 0 is still written and replaces earlier overlay content.
            Lcd_overlay_put(x, y, depth <= b.rings ? ink : fill);
        };
        // An odd end widens the span by a column each way, from 8 columns to 10. The extra outer
        // one is map column 0, which holds zeros and paints nothing; the extra inner one covers
        // the first pixel of the straight edge.
        for (int32_t k = left_odd ? -1 : 0; k <= (left_odd ? CORNER_SPAN : CORNER_SPAN - 1); ++k)
            paint(b.x + k, map[r][k + MAP_LEFT_FIRST]);
        for (int32_t k = right_odd ? -1 : 0; k <= (right_odd ? CORNER_SPAN : CORNER_SPAN - 1); ++k)
            paint(b.x + b.w - 1 - k, map[r][MAP_RIGHT_LAST - k]);
    }
}

void Draw_curved(BOX* b)
{
    // At least 8, since curved boxes are 24 pixels wide or more. run_y is negative for a box lower
    // than 20 rows, and its side loops then draw nothing.
    const int32_t run_x = b->w - 2 * EDGE_INSET_X;
    const int32_t run_y = b->h - 2 * EDGE_INSET_Y;
    for (int32_t i = 0; i < b->rings; ++i) {
        for (int32_t c = 0; c < run_x; ++c)
            Put(b, b->x + EDGE_INSET_X + c, b->y + i);
        for (int32_t r = 0; r < run_y; ++r)
            Put(b, b->x + b->w - 1 - i, b->y + EDGE_INSET_Y + r);
        for (int32_t c = 0; c < run_x; ++c)
            Put(b, b->x + EDGE_INSET_X + c, b->y + b->h - 1 - i);
        for (int32_t r = 0; r < run_y; ++r)
            Put(b, b->x + i, b->y + EDGE_INSET_Y + r);
    }
    // The corners come after the straight edges because they overwrite the pixels where the two
    // overlap.
    const uint8_t ink = b->pen.pen->colour[0];
    const bool top_odd = (b->y & 1) != 0;
    // A box asked for at y 20 with height 10 grows to y 19 and height 11, so it needs the 11-row
    // map. At y 0 clipping undoes the growth, and the 10-row map fits again.
    const int32_t top_rows = top_odd ? CORNER_ROWS + 1 : CORNER_ROWS;
    if (b->style == BOX_STYLE_PILL) {
        const uint8_t fill = b->attr == BOX_ATTR_HIGHLIGHT_ALT ? ink : FILL_TRANSPARENT;
        Paint_corners(*b, top_odd ? PILL_11 : PILL_10, top_rows, b->y, fill);
        return;
    }
    Paint_corners(*b, ROUND_TOP, top_rows, b->y, b->attr == BOX_ATTR_HIGHLIGHT ? ink : FILL_WHITE);
    // Reversing rows 9 to 0 puts the outline row of the map on the box's last row. In a box lower
    // than 20 rows the two corner maps overlap and the bottom one, painted later, wins.
    MAP_ROW bottom[ROUND_BOTTOM_ROWS];
    for (int32_t r = 0; r < ROUND_BOTTOM_ROWS; ++r)
        std::memcpy(bottom[r], ROUND_TOP[ROUND_BOTTOM_ROWS - 1 - r], sizeof(MAP_ROW));
    Paint_corners(*b, bottom, ROUND_BOTTOM_ROWS, b->y + b->h - ROUND_BOTTOM_ROWS, FILL_WHITE);
}

// The keypad picture.
constexpr int32_t ARROW_STYLE = BOX_STYLE_PLAIN;
struct KEY_CAP {
    const char* label;
    int32_t key;
    // row is the label's row; a box extends height / 2 rows above it, so the digit caps of 3 rows
    // at row 12 cover rows 11 to 13.
    int32_t column, row, width, height;
    bool boxed;
    bool arrow;
};
// Each key code must stay below TEST_KEY_COUNT, because All_keys_tried uses it as an index without
// a check.
constexpr KEY_CAP KEYPAD[] = {
    {"F1", 1, 9, 2, 4, 1, true, false},
    {"F2", 2, 15, 2, 4, 1, true, false},
    {"F3", 3, 20, 2, 4, 1, true, false},
    {"F4", 4, 26, 2, 4, 1, true, false},
    {"E", 16, 9, 4, 4, 1, true, false},
    {"M", 15, 26, 4, 4, 1, true, false},
    {"P", 13, 9, 6, 4, 1, true, false},
    {"U", 17, 26, 6, 4, 1, true, false},
    {"N", 14, 9, 8, 4, 1, true, false},
    {"D", 18, 26, 8, 4, 1, true, false},
    {"\x80", 23, 16, 5, 7, 1, true, true},
    {"Enter", 21, 16, 7, 7, 3, false, false},
    {"\x82", 25, 16, 9, 7, 1, true, true},
    {"<", 22, 14, 7, 1, 5, true, true},
    {">", 24, 24, 7, 1, 5, true, true},
    {"1", 49, 14, 12, 3, 3, true, false},
    {"2", 50, 18, 12, 3, 3, true, false},
    {"3", 51, 22, 12, 3, 3, true, false},
    {"4", 52, 14, 15, 3, 3, true, false},
    {"5", 53, 18, 15, 3, 3, true, false},
    {"6", 54, 22, 15, 3, 3, true, false},
    {"7", 55, 14, 18, 3, 3, true, false},
    {"8", 56, 18, 18, 3, 3, true, false},
    {"9", 57, 22, 18, 3, 3, true, false},
    {"+", 20, 14, 21, 3, 3, true, false},
    {"0", 48, 18, 21, 3, 3, true, false},
    {"S", 127, 22, 21, 3, 3, true, false},
};
constexpr int32_t KEYPAD_DONE_PHRASE = 2639;      // "Operation Successful"
constexpr int32_t KEYPAD_DONE_TIMEOUT_S = 10;
constexpr int32_t KEYPAD_REFRESH_LEVEL = 3;

bool All_keys_tried()
{
    for (const KEY_CAP& k : KEYPAD)
        if (!test_keys[k.key])
            return false;
    return true;
}

int32_t Percent(int32_t v)
{
    constexpr int32_t FULL = 100;
    return v < 0 ? 0 : v > FULL ? FULL : v;
}

int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

}   // namespace

int32_t Box_pen_of_attr(int32_t attribute)
{
    // Masking comes first, so flags above the low seven bits do not affect the pen, and a negative
    // attribute cannot give a negative row. Attributes 0 and 1 both end at pen 0.
    const int32_t a = attribute & LCD_ATTR_ROW_MASK;
    if (a == BOX_ATTR_HIGHLIGHT)
        return PEN_OF_HIGHLIGHT;
    if (a == BOX_ATTR_HIGHLIGHT_ALT)
        return PEN_OF_HIGHLIGHT_ALT;
    return a < LCD_PEN_COUNT ? a : LCD_PEN_COUNT - 1;
}

void Lcd_box_cells(int32_t column, int32_t row, int32_t width, int32_t height, int32_t thickness,
                   int32_t attribute, int32_t style)
{
    Lcd_box_px(column * lcd.chr.x, row * lcd.chr.y, width * lcd.chr.x, height * lcd.chr.y,
               thickness, attribute, style);
}

void Lcd_box_px(int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness,
                int32_t attribute, int32_t style)
{
    Lcd_box_draw(x, y, width, height, thickness, attribute, style, 0, "");
}

void Lcd_box_draw(int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness,
                  int32_t attribute, int32_t style, int32_t extra, const char* text)
{
    // 64-bit arithmetic keeps the growth and the edge sums below from overflowing on extreme
    // 32-bit arguments.
    int64_t bx = x, by = y, bw = width, bh = height;
    const uint8_t attr = static_cast<uint8_t>(attribute & LCD_ATTR_ROW_MASK);
    // The right and bottom edges stay put: x 10 with width 20 covers columns 10 to 29 before and 9
    // to 29 after.
    if (attr != BOX_ATTR_EXACT) {
        --bx;
        --by;
        ++bw;
        ++bh;
    }
    // The width loses what lay off the screen. The frame belongs to the clipped box, so a box that
    // runs over an edge gets its side drawn on that edge.
    if (bx < 0) {
        bw += bx;
        bx = 0;
    }
    if (by < 0) {
        bh += by;
        by = 0;
    }
    if (bx + bw > lcd.width)
        bw = lcd.width - bx;
    if (by + bh > lcd.height)
        bh = lcd.height - by;
    // A box that starts beyond the screen's right or bottom edge has nothing left to draw.
    if (bw <= 0 || bh <= 0)
        return;
    if (!bAmxStyle) {
        // The host receives the attribute unmasked and the thickness as given; the limit of at
        // least one ring applies only to the overlay path.
        LCD_RECT r{static_cast<int32_t>(bx), static_cast<int32_t>(by), static_cast<int32_t>(bw),
                   static_cast<int32_t>(bh), 0, attribute, thickness};
        Lcd_draw_box(&r, style, extra, text ? text : "");
        return;
    }
    BOX b{static_cast<int32_t>(bx), static_cast<int32_t>(by), static_cast<int32_t>(bw),
          static_cast<int32_t>(bh), thickness > 1 ? thickness : 1, style, attr,
          Lcd_pen_begin(Box_pen_of_attr(attribute))};
    if ((style == BOX_STYLE_PILL || style == BOX_STYLE_ROUND) && b.w >= BOX_CURVED_MIN_WIDTH)
        Draw_curved(&b);
    else
        Draw_plain(&b);
}

void Lcd_level_bar(int32_t column, int32_t row, int32_t width, int32_t height, int32_t start,
                   int32_t end, int32_t border, int32_t attribute)
{
    constexpr int32_t FULL = 100;
    const int32_t cw = lcd.chr.x, ch = lcd.chr.y;
    // With cells 8 pixels wide, column 1 and width 10 give x0 10 and iw 77. After the box's own
    // growth to the left the frame covers pixels 9 to 86 of the cells' 8 to 87.
    const int32_t x0 = column * cw + 2;
    const int32_t y0 = row * ch + 1;
    const int32_t iw = width * cw - 3;
    const int32_t ih = height * ch - 2;
    if (border)
        Lcd_box_px(x0, y0, iw, ih, 1, attribute, BOX_STYLE_PLAIN);
    start = Percent(start);
    end = Percent(end);
    if (start >= end || iw <= 0 || ih <= 0)
        return;
    if (height > width) {
        // The added 1 keeps a small share visible after the division truncates, and the cap stops
        // a full bar at the inner height. With ih 98, 0 to 50 percent gives 49 + 1 = 50 rows.
        const int32_t r = Min((end - start) * ih / FULL + 1, ih);
        // Vertical bars grow from the bottom: those 50 rows start at y0 + 48.
        Lcd_box_px(x0, y0 + ih - r - ih * start / FULL, iw, r, Min(iw / 2 + 2, r), attribute,
                   BOX_STYLE_PLAIN);
        return;
    }
    // Rings are drawn inward from the box's edge, so the bar is given exactly the inner area's
    // rows and enough rings to fill them.
    const int32_t r = Min((end - start) * iw / FULL + 1, iw);
    Lcd_box_px(x0 + iw * start / FULL, y0, r, ih, Min(ih / 2 + 2, r), attribute, BOX_STYLE_PLAIN);
}

void Lcd_key_cap(int32_t column, int32_t row, int32_t width, int32_t height, int32_t key,
                 int32_t style, int32_t box_flag, const char* label)
{
    // Doubles as the attribute of label and box: 1 is the highlight attribute, 0 the normal one. A
    // code outside the table counts as not pressed.
    const uint8_t pressed = key >= 0 && key < TEST_KEY_COUNT && test_keys[key] ? 1 : 0;
    const int32_t len = label ? static_cast<int32_t>(std::strlen(label)) : 0;
    if (len > 0)
        Lcd_write_text(column + (width - len) / 2, row, label, len, pressed);
    if (box_flag)
        Lcd_box_cells(column, row - height / 2, width, height, 1, pressed, style);
}

void Lcd_keypad_picture()
{
    const int32_t style = bAmxStyle ? BOX_STYLE_PLAIN : BOX_STYLE_PILL;
    for (const KEY_CAP& k : KEYPAD)
        Lcd_key_cap(k.column, k.row, k.width, k.height, k.key, k.arrow ? ARROW_STYLE : style,
                    k.boxed ? 1 : 0, k.label);
}

bool Keypad_test_key(int32_t key)
{
    // Stored before the range check, so test_key also shows a rejected code.
    test_key = key;
    if (key < 1 || key >= TEST_KEY_COUNT)
        return false;
    // Marked before the completeness test, so the last missing key completes the set itself.
    test_keys[key] = 1;
    if (keypad_engine.set_refresh_mode)
        keypad_engine.set_refresh_mode(KEYPAD_REFRESH_LEVEL);
    if (All_keys_tried() && keypad_engine.show_phrase_centered)
        keypad_engine.show_phrase_centered(KEYPAD_DONE_PHRASE, KEYPAD_DONE_TIMEOUT_S);
    if (keypad_engine.refresh_screen)
        keypad_engine.refresh_screen();
    return true;
}

void Keypad_test_clear_keys() { std::memset(test_keys, 0, sizeof test_keys); }

void Keypad_test_set_engine(const KEYPAD_TEST_ENGINE* engine)
{
    keypad_engine = engine ? *engine : KEYPAD_TEST_ENGINE{};
}

void Lcd_box_reset()
{
    bar_graph_rows = 0;
    bar_graph_start = 0;
    bar_graph_end = 0;
    bar_graph_border = 0;
    test_process_keys = 0;
    Keypad_test_clear_keys();
    test_key = 0;
    // Drops the engine too, so it has to be installed again after a reset before a key redraws the
    // screen.
    keypad_engine = {};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/lcd/lcdbox", Lcd_box_reset};
}   // namespace
