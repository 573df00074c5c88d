// Graphs, lines and pens.
//
// Plot records (LCD_PLOT, host/host_lcd.h) describe a line, a point list or a rectangle; a
// transform maps values from a source range into a window of the screen; lines and polylines are
// drawn with the dash pattern of a pen; digit labels are drawn from the 8 x 10 font.  On these
// the history graph, the neutral-zone graph and the schedule time bar are built.  In graphic
// style everything paints the overlay pixel layer of the active screen buffer, clipped to the
// record's window and the layer; in text style lines and numbers go to the host's painters.
#pragma once
#include <cstdint>

#include "Mmi/lcd/lcd.h"

// A source range: values first .. first + span map to a window's first .. last pixel.  A
// negative span reverses the direction.
struct LCD_RANGE {
    int32_t first_x;
    int32_t first_y;
    int32_t span_x;
    int32_t span_y;
};

// The cell-grid source: with no window on the record, coordinates are cells and are multiplied
// by the cell size.
constexpr LCD_RANGE LCD_CELL_RANGE = {0, 0, LCD_COLUMNS, LCD_ROWS};

// What Lcd_transform rewrites.
constexpr int32_t LCD_XF_X = 1;
constexpr int32_t LCD_XF_Y = 2;
constexpr int32_t LCD_XF_WIDTH = 4;
constexpr int32_t LCD_XF_HEIGHT = 8;
constexpr int32_t LCD_XF_POINTS_X = 16;
constexpr int32_t LCD_XF_POINTS_Y = 32;
constexpr int32_t LCD_XF_RECT = LCD_XF_X | LCD_XF_Y | LCD_XF_WIDTH | LCD_XF_HEIGHT;
constexpr int32_t LCD_XF_POINTS = LCD_XF_POINTS_X | LCD_XF_POINTS_Y;

// Pen positions: solid, and the position of a pattern that starts with its first colour.
constexpr int32_t LCD_PEN_START = -1;

// Rewrites the selected coordinates of the record in place, to the nearest pixel of its window
// (the screen rectangle when it has none).  A null source only adds the window's origin; the
// cell-grid source on a record without window multiplies by the cell size.  A span of 0 maps
// every value to the window's first pixel and every size to 0.
void Lcd_transform(LCD_PLOT* plot, const LCD_RANGE* source, int32_t flags);
// Draws the record's line (count 1) or polyline (count 2 or more) with its pen, clipped to its
// window and the overlay layer.  Text style: the host's polyline painter gets the record.
void Lcd_polyline(const LCD_PLOT* plot);
// Draws a number into the overlay layer in overlay colour 2: with wide, "%4d" (four characters),
// otherwise the first character of "%d"; character k in cell column column + k, in the ten layer
// rows from y - 5.  Text style: the host's number painter.
void Lcd_draw_digits(int32_t value, int32_t column, int32_t y, bool wide);

// The grid step of a graph scale range.
int32_t Lcd_graph_step(int32_t range);

// The analog (true) or digital (false) history graph of the current view's logged data points.
// A graph with no line of its kind draws nothing; an analog graph whose minimum equals its
// maximum, or with fewer than two samples across, draws only its frame.
void Lcd_history_graph(bool analog);
// The neutral-zone graph of suction group sg (from 1); other numbers draw nothing.
void Lcd_neutral_zone_graph(int32_t sg);

// Schedule bar variables, filled by the schedule screens' get functions.  They start as one row
// over a whole day, the bar the defrost schedules are drawn on.
constexpr int32_t BAR_SCHED_MAX = 24;
constexpr int32_t BAR_SCHED_ROWS_START = 1;
constexpr int32_t BAR_SCHED_BEGIN_START = 0;
constexpr int32_t BAR_SCHED_END_START = 1440;
extern int32_t bar_sched_rows;
extern int32_t bar_sched_count;                   // schedules in the lists (0 - BAR_SCHED_MAX)
extern int32_t bar_sched_begin;                   // minute of the day at the bar's left end
extern int32_t bar_sched_end;                     // minute at its right end
extern int32_t bar_sched_start[BAR_SCHED_MAX];    // minutes of each schedule's start
extern int32_t bar_sched_stop[BAR_SCHED_MAX];     // and stop (may lie past 1,440)
// The time bar of count schedules in the cells (column, row, width, rows), from minute begin to
// end, with the pen as frame attribute.  A count outside 0 - BAR_SCHED_MAX is clamped; a bar
// whose end equals its begin draws only its frame.
void Lcd_schedule_bar(int32_t column, int32_t row, int32_t width, int32_t rows, int32_t count,
                      int32_t begin, int32_t end, const int32_t* starts, const int32_t* stops,
                      int32_t pen);

// The converter of a logged sample into display units (the history's Hist_value_int), installed
// by the program at start.  While none is installed samples are drawn as logged.
using LCD_HIST_VALUE_FN = int32_t (*)(int32_t raw, int32_t ldp);
void Lcd_set_hist_value_fn(LCD_HIST_VALUE_FN fn);

// Pixel plotting with a pen, for the box drawing: the pen's state while one figure is drawn.
struct LCD_PEN_CURSOR {
    const LCD_PEN* pen;
    int32_t index;       // pattern index of the last colour given
    bool solid;
};
LCD_PEN_CURSOR Lcd_pen_begin(int32_t pen);
// The colour of the next pixel drawn (the pattern steps once per call).
uint8_t Lcd_pen_next(LCD_PEN_CURSOR* cursor);
// Writes one overlay pixel of the active screen buffer; positions off the layer are ignored.
void Lcd_overlay_put(int32_t x, int32_t y, uint8_t colour);
// The overlay value of a pixel (0 off the layer), for tests and the painters.
uint8_t Lcd_overlay_get(int32_t x, int32_t y);

// Resets the schedule variables and the converter to program start (the pen table is reset with
// the display state).
void Lcd_graph_reset();
