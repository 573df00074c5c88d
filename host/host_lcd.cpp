/*
 * Forwards drawing calls through function pointers held in two tables, painters and scrollbar,
 * which the setters copy in. A null pointer turns its call into a no-op, so callers need not ask
 * whether a window exists. The reset empties both tables along with the style flag and frame
 * memory, so whatever was installed before it must be installed again.
 */
#include "host/host_lcd.h"

#include <cstring>

#include "host/host_reset.h"

int32_t bAmxStyle = 0;
uint8_t lcd_video_buf[LCD_VIDEO_BUF_SIZE];

namespace {

LCD_PAINTERS painters{};
LCD_SCROLLBAR scrollbar{};

// Text style, no painters, a blank frame memory.
void Host_lcd_reset()
{
    bAmxStyle = 0;
    Reset_zero(lcd_video_buf, sizeof lcd_video_buf);
    painters = LCD_PAINTERS{};
    scrollbar = LCD_SCROLLBAR{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/host_lcd", Host_lcd_reset};

}  // namespace

void Host_set_lcd_painters(const LCD_PAINTERS* table)
{
    // The whole table is replaced: a member left null in the new one does not keep its old
    // painter.
    painters = table ? *table : LCD_PAINTERS{};
}

void Lcd_draw_text(int32_t x, int32_t y, const char* text, int32_t count, int32_t attribute)
{
    // An empty or negative count stops here, so the painter sees at least one character.
    if (painters.draw_text && text && count > 0)
        painters.draw_text(x, y, text, count, attribute);
}

void Lcd_fill_rect(const LCD_RECT* rect)
{
    if (painters.fill_rect && rect)
        painters.fill_rect(rect);
}

void Lcd_draw_icon(int32_t icon_id, int32_t frame, int32_t x, int32_t y, int32_t attribute,
                   int32_t option)
{
    if (painters.draw_icon)
        painters.draw_icon(icon_id, frame, x, y, attribute, option);
}

void Lcd_draw_polyline(const LCD_PLOT* plot)
{
    if (painters.draw_polyline && plot)
        painters.draw_polyline(plot);
}

void Lcd_draw_number(int32_t value, int32_t column, int32_t y)
{
    if (painters.draw_number)
        painters.draw_number(value, column, y);
}

void Lcd_draw_box(const LCD_RECT* rect, int32_t style, int32_t extra, const char* text)
{
    // A null rect drops the box, but a null text only becomes an empty string, so a box without a
    // caption is still drawn.
    if (painters.draw_box && rect)
        painters.draw_box(rect, style, extra, text ? text : "");
}

void Lcd_flush()
{
    if (painters.flush)
        painters.flush();
}

void Display_wake_hook() {}

void Host_set_lcd_scrollbar(const LCD_SCROLLBAR* bar)
{
    scrollbar = bar ? *bar : LCD_SCROLLBAR{};
}

void Lcd_scrollbar_place(int32_t column, int32_t row, int32_t rows, int32_t range_max, int32_t position)
{
    if (scrollbar.place)
        scrollbar.place(column, row, rows, range_max, position);
}

void Lcd_scrollbar_position(int32_t position)
{
    if (scrollbar.set_position)
        scrollbar.set_position(position);
}

void Lcd_scrollbar_hide()
{
    if (scrollbar.hide)
        scrollbar.hide();
}
