/*
 * Resolves an LCD attribute number to the colours and pen of one drawing, and keeps the current
 * colour pair in step with the view. The table holds addresses of colour variables, which
 * Lcd_attr_colours reads at each call, so the pair that Apply_lcd_colour_scheme stores in crFg and
 * crBg takes effect without touching the table. Format_lcd_colours reports the same variables as
 * text.
 */
#include "win/lcdcolours.h"

#include "Mmi/lcd/lcd.h"
#include "host/host_reset.h"

#include <cstdio>

const COLORREF clr_black = 0x000000, clr_white = 0xFFFFFF, clr_grey = 0x808080,
               clr_green = 0x00FF00, clr_red = 0x0000FF, clr_silver = 0xC0C0C0,
               clr_yellow = 0x00FFFF, clr_cyan = 0xFFFF00;

namespace {
// Text and line may be null, but background and print are dereferenced without a test and must
// name a colour.
constexpr LCD_COLOUR_ATTR Row(const COLORREF* text, const COLORREF* bg, const COLORREF* line,
                              const COLORREF* print, int32_t style = PEN_SOLID, int32_t width = 1)
{
    return LCD_COLOUR_ATTR{text, bg, line, print, style, width};
}
// The table's last row, where larger attributes end up.
constexpr int32_t LAST_ATTR = LCD_COLOUR_ATTRS - 1;
// The colour report's text.
char colour_report[512];

void Colours_reset() { colour_report[0] = '\0'; }
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/lcdcolours", Colours_reset};
}

// A row's position is its attribute number, so rows must not be reordered or inserted between
// others. The pen style and width in a row apply to printing only; they tell the traces apart on
// paper, where they may share one ink.
const LCD_COLOUR_ATTR lcd_attr_table[LCD_COLOUR_ATTRS] = {
    Row(&crFg, &crBg, &crFg, &clr_black),                        // 0 normal
    Row(&crBg, &crFg, &crBg, &clr_white),                        // 1 inverse
    Row(nullptr, &crGraph, nullptr, &clr_black),                 // 2 graph area
    Row(nullptr, &crBg, &crLine1, &clr_black),                   // 3-7 traces 1-5
    Row(nullptr, &crBg, &crLine2, &clr_black, PEN_DOTTED, 1),
    Row(nullptr, &crBg, &crLine3, &clr_black, PEN_DOTTED, 2),
    Row(nullptr, &crBg, &crLine4, &clr_black, PEN_DASHED, 1),
    Row(nullptr, &crBg, &crLine5, &clr_black, PEN_DASHED, 4),
    Row(&crFg, &crBg, &crFg, &clr_black),                        // 8
    Row(&clr_white, &clr_black, &clr_black, &clr_black),         // 9
    Row(&clr_black, &clr_white, &clr_black, &clr_black),         // 10
    Row(nullptr, &crBg, nullptr, &clr_black),                    // 11
    Row(nullptr, &crBg, nullptr, &clr_white),                    // 12-14
    Row(nullptr, &crBg, nullptr, &clr_white),
    Row(nullptr, &crBg, nullptr, &clr_white),
    Row(&clr_black, &clr_cyan, &clr_black, &clr_black),          // 15
    Row(nullptr, &crBg, nullptr, &clr_black),                    // 16, 17
    Row(nullptr, &crBg, nullptr, &clr_black),
    Row(&clr_white, &clr_black, &clr_white, &clr_white),         // 18 inverse
    Row(&clr_white, &crLine1, &crLine3, &clr_black),             // 19-23
    Row(&clr_black, &crLine2, &crLine3, &clr_black),
    Row(&clr_white, &crLine3, &crLine3, &clr_black),
    Row(&clr_black, &crLine4, &crLine3, &clr_black),
    Row(&clr_black, &crLine5, &crLine3, &clr_black),
    Row(&clr_black, &clr_grey, &clr_black, &clr_black),          // 24-28
    Row(&clr_black, &clr_green, &clr_black, &clr_black),
    Row(&clr_black, &clr_red, &clr_black, &clr_black),
    Row(&clr_black, &clr_silver, &clr_black, &clr_black),
    Row(&clr_black, &clr_yellow, &clr_black, &clr_black),
    Row(&crFg, &clr_silver, &crFg, &clr_black),                  // 29
};

LCD_COLOURS Lcd_attr_colours(int32_t attribute, bool printing)
{
    // The mask comes before the limit: a masked value of 40 ends on row 29.
    int32_t row = attribute & LCD_ATTR_ROW_MASK;
    if (row > LAST_ATTR)
        row = LAST_ATTR;
    const LCD_COLOUR_ATTR& e = lcd_attr_table[row];
    // The row's own background is not used on paper: black ink 0x000000 gets the white background
    // 0xFFFFFF.
    if (printing) {
        const COLORREF ink = *e.print;
        return LCD_COLOURS{ink, Complement(ink), ink, e.print_pen_style, e.print_pen_width};
    }
    const COLORREF bg = *e.background;
    // An empty text or line follows the background as it is now: on 0x00FF00 it is drawn in
    // 0xFF00FF. Screen lines are solid and one wide even for rows with a dashed print pen.
    return LCD_COLOURS{e.text ? *e.text : Complement(bg), bg, e.line ? *e.line : Complement(bg),
                       PEN_SOLID, 1};
}

void Apply_lcd_colour_scheme()
{
    // The values are copied, so changing crFgMmi alone leaves crFg as it was until this runs
    // again.
    if (lcd.view == 0) {
        crFg = crFgMmi;
        crBg = crBgMmi;
    } else {
        crFg = crFgAlt;
        crBg = crBgAlt;
    }
}

const char* Format_lcd_colours(const char* p)
{
    char* out = colour_report;
    // Red is the lowest byte of a COLORREF: 0x0000FF is reported as 255 0 0.
    const auto r = [](COLORREF c) { return static_cast<int>(c & 0xFF); };
    const auto g = [](COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); };
    const auto b = [](COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); };
    // The prefix also stands before the second column of each colour line, hence p recurs among
    // the arguments. A prefix too long for the buffer cuts the report short.
    std::snprintf(out, sizeof colour_report,
                  "%s          R   G   B            R   G   B\n"
                  "%scrFgMmi %3d %3d %3d  %scrBgMmi %3d %3d %3d\n"
                  "%scrFgAlt %3d %3d %3d  %scrBgAlt %3d %3d %3d\n"
                  "%scrFg    %3d %3d %3d  %scrBg    %3d %3d %3d\n",
                  p, p, r(crFgMmi), g(crFgMmi), b(crFgMmi), p, r(crBgMmi), g(crBgMmi), b(crBgMmi), p,
                  r(crFgAlt), g(crFgAlt), b(crFgAlt), p, r(crBgAlt), g(crBgAlt), b(crBgAlt), p, r(crFg),
                  g(crFg), b(crFg), p, r(crBg), g(crBg), b(crBg));
    return out;
}
