// Shared by the box and graph suites: a display in graphic style (16 colours) on a database at
// its defaults, and helpers that read the overlay pixel layer back.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdbox.h"
#include "Mmi/lcd/lcdgraph.h"
#include "host/host_lcd.h"
#include "tests/support/db_fixture.h"

using PIXEL = std::pair<int32_t, int32_t>;   // x, y
using PIXELS = std::set<PIXEL>;

// Every pixel of the overlay layer that is not transparent.
inline PIXELS Drawn_pixels()
{
    PIXELS out;
    for (int32_t y = 0; y < LCD_SCREEN_H; ++y)
        for (int32_t x = 0; x < LCD_SCREEN_W; ++x)
            if (Lcd_overlay_get(x, y))
                out.insert({x, y});
    return out;
}

// The outline of the rectangle x0..x1, y0..y1 (inclusive).
inline PIXELS Outline(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    PIXELS out;
    for (int32_t x = x0; x <= x1; ++x) {
        out.insert({x, y0});
        out.insert({x, y1});
    }
    for (int32_t y = y0; y <= y1; ++y) {
        out.insert({x0, y});
        out.insert({x1, y});
    }
    return out;
}

inline PIXELS Filled(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    PIXELS out;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            out.insert({x, y});
    return out;
}

inline void Clear_overlay()
{
    for (int32_t y = 0; y < LCD_SCREEN_H; ++y)
        for (int32_t x = 0; x < LCD_SCREEN_W; ++x)
            Lcd_overlay_put(x, y, 0);
}

// What the text-style painters were handed.
struct PAINTED {
    std::vector<LCD_RECT> boxes;
    std::vector<int32_t> box_styles;
    std::vector<LCD_PLOT> lines;
    std::vector<std::vector<LCD_POINT>> line_points;
    std::vector<std::vector<int32_t>> numbers;   // value, column, y
};
inline PAINTED& Painted()
{
    static PAINTED p;
    return p;
}

class LcdDrawTest : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Painted() = PAINTED{};
        Graphic_style();
    }

    static void Graphic_style()
    {
        lcd.type = LCD_MODE_C16;
        bAmxStyle = 1;
        Lcd_init(lcd_video_buf);
    }

    // Text style with painters that record what they get.
    static void Text_style()
    {
        lcd.type = LCD_MODE_TEXT;
        bAmxStyle = 0;
        Lcd_init(lcd_video_buf);
        LCD_PAINTERS p{};
        p.draw_box = [](const LCD_RECT* r, int32_t style, int32_t, const char*) {
            Painted().boxes.push_back(*r);
            Painted().box_styles.push_back(style);
        };
        p.draw_polyline = [](const LCD_PLOT* plot) {
            Painted().lines.push_back(*plot);
            std::vector<LCD_POINT> pts;
            if (plot->points)
                pts.assign(plot->points, plot->points + plot->count);
            Painted().line_points.push_back(pts);
        };
        p.draw_number = [](int32_t value, int32_t column, int32_t y) {
            Painted().numbers.push_back({value, column, y});
        };
        Host_set_lcd_painters(&p);
    }

    void TearDown() override
    {
        Host_set_lcd_painters(nullptr);
        QzDbTest::TearDown();
    }
};
