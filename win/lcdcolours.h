// The LCD's colour attributes: 30 rows, each naming the colour variables its text, background,
// lines and print take, so that a change of a colour variable shows at the next drawing.  An
// empty text or line colour is the complement of the background.
#pragma once
#include <cstdint>

#include "win/settings.h"

// Fixed colours (0x00BBGGRR), never changed.
extern const COLORREF clr_black, clr_white, clr_grey, clr_green, clr_red, clr_silver, clr_yellow,
    clr_cyan;

enum LCD_PEN_STYLE : int32_t { PEN_SOLID = 0, PEN_DASHED = 1, PEN_DOTTED = 2 };

struct LCD_COLOUR_ATTR {
    const COLORREF* text;       // null: the complement of the background
    const COLORREF* background;
    const COLORREF* line;       // null: the complement of the background
    const COLORREF* print;
    int32_t print_pen_style;
    int32_t print_pen_width;
};
constexpr int32_t LCD_COLOUR_ATTRS = 30;
extern const LCD_COLOUR_ATTR lcd_attr_table[LCD_COLOUR_ATTRS];

// The colours one drawing uses.
struct LCD_COLOURS {
    COLORREF text, background, line;
    int32_t pen_style, pen_width;
};
// The colours of an attribute (bit 7 and values above 29 are brought into the table): on screen
// its own, while printing the print colour for text and lines on its complement.
LCD_COLOURS Lcd_attr_colours(int32_t attribute, bool printing);
inline COLORREF Complement(COLORREF c) { return ~c & 0x00FFFFFFu; }

// The service-view switch changed: the current pair becomes the MMI or the alternate pair.
void Apply_lcd_colour_scheme();

// The colour report of the Session window: the MMI, alternate and current pairs as red, green
// and blue, each line starting with the prefix.  Static buffer.
const char* Format_lcd_colours(const char* prefix);
