// Geometry of the LCD window: the table of selectable window sizes (one per usable font height in
// the text style, fixed steps in the graphic style), the choice of the size nearest to a wanted
// one, its placement on the screen and the LCD cell metrics.  The windowing layer installs the
// services that measure fonts and move the window; the arithmetic here needs no toolkit.
#pragma once
#include <cstdint>

#include "Mmi/lcd/lcd.h"
#include "win/settings.h"

// One selectable size: the LCD font's width (0: its own) and height (a running number from 10 in
// the graphic style) and the window's outer width and height in pixels.
struct LCD_SIZE {
    int32_t font_width;
    int32_t font_height;
    int32_t width;
    int32_t height;
};
constexpr int LCD_SIZE_REGULAR_MAX = 43;   // regular entries 0-42
constexpr int LCD_SIZE_WIN320 = 43;        // fixed entry: the text LCD in 320 x 240
constexpr int LCD_SIZE_WIN640 = 44;        // fixed entry: the text LCD in 640 x 480
constexpr int LCD_SIZE_TABLE = 45;
extern LCD_SIZE lcd_sizes[LCD_SIZE_TABLE];
extern int32_t lcd_size_count;   // regular entries in use
extern int32_t lcd_cur_index, lcd_small_index, lcd_large_index;
// The entry last used in the graphic style (-1: none yet), taken again when that style returns.
extern int32_t lcd_graphic_index;
// The outer size that the next choice of the nearest size aims at.
extern int32_t lcd_wanted_width, lcd_wanted_height;

// The graphic style: the first size's client area and the step from one size to the next.
constexpr int32_t AMX_BASE_WIDTH = 320, AMX_BASE_HEIGHT = 240;
constexpr int32_t AMX_STEP_WIDTH = 32, AMX_STEP_HEIGHT = 24;
constexpr int32_t AMX_LARGE_WIDTH = 640, AMX_LARGE_HEIGHT = 480;
constexpr int32_t AMX_FIRST_FONT_NUMBER = 10;
// The text style: the font heights tried, and the LCD's character grid.
constexpr int32_t TEXT_FONT_HEIGHT_FIRST = 8, TEXT_FONT_HEIGHT_LAST = 50;
constexpr int32_t MIN_CELL_WIDTH = 5;

// The usable screen and the frame, caption and menu bar that a window adds to its client area.
struct LCD_SCREEN {
    int32_t width, height;         // usable screen size
    int32_t nc_width, nc_height;   // non-client extras
};
extern LCD_SCREEN lcd_screen;

// Text metrics of a font.
struct LCD_TEXT_METRICS {
    int32_t ave_width, max_width, height, ext_leading, int_leading, descent;
};
extern LCD_TEXT_METRICS lcd_font_metrics;   // the font in use

// The LCD cell metrics live in the display state: one character cell (lcd.chr), the font's
// character (lcd.fnt), the character's offset inside its cell (lcd.scoff) and the picture of the
// style in use in pixels (lcd.width, lcd.height: 320 x 240 in the graphic style, 40 x 24 cells
// in the text style).  Beside them: a quarter cell, the print margin.
extern LCD_PAIR print_margin;
// The graphic style's cell.
constexpr LCD_PAIR AMX_CELL = {8, 10};
constexpr LCD_PAIR WIN640_CELL = {16, 20};

// What the windowing layer does for the geometry; any entry may be null.
struct LCD_GEOMETRY_SERVICES {
    // Measures the LCD font with the given height and width (0: its own).
    bool (*measure_font)(const LOGFONT& font, LCD_TEXT_METRICS* out);
    // Moves and sizes the main window (outer pixels).
    void (*place_window)(int32_t x, int32_t y, int32_t width, int32_t height);
    bool (*minimised)();
};
void Lcd_set_geometry_services(const LCD_GEOMETRY_SERVICES& services);
// The MMI's full redraw (clear and redraw every cell of its screen); null: none.
void Lcd_set_redraw_hook(void (*redraw_all)());

int32_t Extra_cell_width(const LCD_TEXT_METRICS& tm, const char* face);
int32_t Extra_cell_height(const LCD_TEXT_METRICS& tm);

// Fills the size table for the current style and font, and the small and large indexes.
void Build_lcd_size_table();
int32_t Nearest_size_by_height(int32_t height);
int32_t Nearest_size_by_width(int32_t width);
int32_t Find_nearest_size(int32_t width, int32_t height);
// Applies a size (-1: the entry nearest to the wanted size): cell metrics, window placement and
// the settings file's geometry keys.
void Set_lcd_window_size(int32_t index);
// Writes the LCD font (face, height, width and weight) to section "81 Options".
void Save_lcd_font();
// True while Set_lcd_window_size is placing the window (its size message must not snap again).
bool Lcd_size_being_set();
// Derives the LCD cell metrics from the current entry (without a device's metrics).
void Set_lcd_cell_metrics(const LCD_TEXT_METRICS* device_metrics);
// The first size of the run: the wanted size from the settings file's geometry, or half the
// screen; then the nearest entry.
void Place_lcd_window_at_start();
// The LCD window was resized to this outer size by the user: snap to the nearest entry.
void Snap_lcd_window(int32_t width, int32_t height);
// The user moved the window: its outer left and top become the LCD window's position (and the
// settings file's).
void Lcd_window_moved(int32_t x, int32_t y);
// Redraws every cell while the MMI is up.
void Force_screen_redraw();
// The check marks of the Session window's size and style commands: Win Standard, Win 640x480 and
// Win 320x240 in the text style by the current entry; the three graphic styles by the display
// type.
void Session_update_lcd_menu_checks();
// The display types of the LCD styles (the settings row "LCDstyle" keeps one).
constexpr uint8_t LCD_STYLE_TEXT = 0;
constexpr uint8_t LCD_STYLE_320_MONO = 1;
constexpr uint8_t LCD_STYLE_320_COLOR = 2;
constexpr uint8_t LCD_STYLE_640_COLOR = 4;
// Changes the LCD's style: the display type and "LCDstyle" (written at once), the size table
// rebuilt, and a size chosen: in the text style the entry `text_index` (-1: the entry of the
// current font), in a graphic style the entry last used there.  Print Screen is offered in the
// text style only.
void Set_lcd_style(uint8_t style, int32_t text_index);
// The geometry report of the Session window (static buffer).
const char* Format_lcd_geometry(const char* prefix);

// Empties the table and the metrics (program start and tests).
void Lcd_geometry_reset();
