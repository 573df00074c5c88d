// The LCD's seam to the host: the display style flag, the frame memory, the painters that draw
// straight into the host's LCD window in text style, and the flush that shows the drawn picture.
//
// In text style (display type 0) the firmware's drawing calls hand every text, block, icon, line,
// number and box to these painters at once; in graphic style they only change the firmware's
// cells and overlay pixels and the host copies the rendered frame instead.  The Qt half of the
// host installs its painters with Host_set_lcd_painters; while none are installed (tests, the
// program before its window exists) every painter does nothing.
#pragma once
#include <cstdint>

// 1 when the display type is graphic (not 0), 0 in text style.  The host sets it together with
// the display type byte of the firmware's display state.
extern int32_t bAmxStyle;

// The frame memory the host hands to the LCD layer and later copies to its window: large enough
// for the largest graphic type (640 x 480 at 8 bits per pixel).
constexpr int32_t LCD_VIDEO_BUF_SIZE = 640 * 480;
extern uint8_t lcd_video_buf[LCD_VIDEO_BUF_SIZE];

// A rectangle in MMI pixels with its attribute; the box painter also reads the ring thickness.
struct LCD_RECT {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t reserved;    // unused, 0
    int32_t attribute;
    int32_t thickness;   // boxes only
};

// One point of a polyline, in MMI pixels.
struct LCD_POINT {
    int32_t x;
    int32_t y;
};

// A plot record: a line, a polyline or a rectangle, with its pen and clipping window.
struct LCD_PLOT {
    int32_t x;                   // MMI pixels after transformation
    int32_t y;
    int32_t width;
    int32_t height;
    const LCD_PLOT* window;      // the clipping window; null: the whole screen
    int32_t pen;                 // row of the pen table
    int32_t count;               // 1: one horizontal or vertical line from (x, y); 2+: polyline
    LCD_POINT* points;           // count points when count >= 2
};

// The painters of text style.  Positions are MMI pixels; attributes are the display's attribute
// codes (0-29, bit 7 asks for an icon's highlight).
struct LCD_PAINTERS {
    // count characters of text (code-page bytes) at (x, y) in the attribute's colours.
    void (*draw_text)(int32_t x, int32_t y, const char* text, int32_t count, int32_t attribute);
    // The rectangle filled with its attribute's background colour.
    void (*fill_rect)(const LCD_RECT* rect);
    // One frame of an icon at (x, y); the painter renders the bitmap with Icon_render.
    void (*draw_icon)(int32_t icon_id, int32_t frame, int32_t x, int32_t y, int32_t attribute,
                      int32_t option);
    // The line or polyline of the record, with its pen, clipped to its window.
    void (*draw_polyline)(const LCD_PLOT* plot);
    // The value as "%4d" at cell column column, centred on pixel row y.
    void (*draw_number)(int32_t value, int32_t column, int32_t y);
    // A box (rectangle already adjusted and clipped) in the style, with the extra value and text.
    void (*draw_box)(const LCD_RECT* rect, int32_t style, int32_t extra, const char* text);
    // Shows the picture drawn so far in the host's LCD window at once, also while the main loop
    // waits in a nested wait or a dialog (graphic style: from the frame memory).
    void (*flush)();
};

// Installs the painters (null: none; a null member is skipped).  The table is copied.
void Host_set_lcd_painters(const LCD_PAINTERS* painters);

// The calls the firmware makes; each does nothing while no painter is installed.
void Lcd_draw_text(int32_t x, int32_t y, const char* text, int32_t count, int32_t attribute);
void Lcd_fill_rect(const LCD_RECT* rect);
void Lcd_draw_icon(int32_t icon_id, int32_t frame, int32_t x, int32_t y, int32_t attribute,
                   int32_t option);
void Lcd_draw_polyline(const LCD_PLOT* plot);
void Lcd_draw_number(int32_t value, int32_t column, int32_t y);
void Lcd_draw_box(const LCD_RECT* rect, int32_t style, int32_t extra, const char* text);
// Pushes the drawn picture to the host's LCD window (after a redraw, a message box, a screen clear).
void Lcd_flush();

// Called when a key wakes the display and at MMI start; nothing to do on this host.
void Display_wake_hook();
