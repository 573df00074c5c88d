// The defrost schedule map, its toolkit-free half: the rows (one per circuit with defrosts), the
// minute counts of the day, the rack and kind filters, the layout of the window's client area,
// the pixel places of bars, the time line and the histogram, what lies under the pointer, the
// information window's lines, and the double click that opens a circuit's screen.  The windowing
// layer draws and runs the window.
#pragma once
#include <cstdint>

constexpr int32_t DEFROST_MAP_ROWS_MAX = 200;   // 5 suction groups x 40 circuits
constexpr int32_t DEFROST_STARTS_MAX = 12;
constexpr int32_t MINUTES_PER_DAY = 1440;
constexpr int32_t DEFROST_KIND_ELECTRIC = 4;

struct DEFROST_MAP_ROW {
    int32_t rack;        // 0-based
    int32_t group;       // 0-based (the global suction-group number - 1)
    int32_t circuit;     // 0-based
    int32_t duration;    // minutes
    int32_t count;       // defrosts per day
    int32_t kind;
    int32_t evaporator;  // the circuit's first evaporator, counted from 1 in collection order
    int32_t start[DEFROST_STARTS_MAX];   // minutes after midnight; -1 for a start time out of range
};
extern DEFROST_MAP_ROW defrost_map_rows[DEFROST_MAP_ROWS_MAX];
extern int32_t defrost_map_row_count;
// Per minute of the day, the defrost periods of the shown rows that cover it (16-bit: 200
// circuits of 12 defrosts overflow a byte), and the day's largest count.
extern uint16_t defrost_minute_count[MINUTES_PER_DAY];
extern int32_t defrost_max_count;

// Filters kept for the run: 0 all racks, n the n-th existing rack; 0 all defrosts, 1 electric.
extern int32_t map_rack_filter;
extern int32_t map_kind_filter;

// The existing racks in list order: the count, and the rack index (0-based) of entry n (1-based);
// -1 for an entry outside.
int32_t Defrost_map_rack_count();
int32_t Defrost_map_rack_of_entry(int32_t entry);
// "Rack <id>" of a rack index (static buffer).
const char* Defrost_map_rack_text(int32_t rack);

// Rebuilds the rows and the minute counts; returns the row count.
int32_t Collect_defrost_rows();

// The client area's layout for a font of text height th and average character width cw.
struct DEFROST_MAP_LAYOUT {
    int32_t width, height;            // client size
    int32_t th, cw;
    int32_t grid_left, grid_top, grid_right, grid_bottom;
    int32_t row_height, visible_rows;
    int32_t hour_width, label_width;  // L
    int32_t hist_left, hist_top, hist_right, hist_bottom;
};
DEFROST_MAP_LAYOUT Defrost_map_layout(int32_t width, int32_t height, int32_t th, int32_t cw);
// The first shown row kept within 0 .. rows - visible (0 when all fit).
int32_t Defrost_map_clamp_scroll(const DEFROST_MAP_LAYOUT& l, int32_t first);
// The left and right x of the bar of a defrost starting at minute s.
int32_t Defrost_bar_left(const DEFROST_MAP_LAYOUT& l, int32_t s);
int32_t Defrost_bar_right(const DEFROST_MAP_LAYOUT& l, int32_t s, int32_t duration);
// The x of the current-time line at a minute of the day.
int32_t Defrost_now_x(const DEFROST_MAP_LAYOUT& l, int32_t minute);
// The vertical scale of the histogram (pixels per count) and its horizontal scale.
double Defrost_hist_yscale(const DEFROST_MAP_LAYOUT& l);
double Defrost_hist_xscale(const DEFROST_MAP_LAYOUT& l);

// What lies under the pointer at client (x, y).
enum DEFROST_HOVER : int32_t { DMH_NONE, DMH_ROW, DMH_HISTOGRAM };
struct DEFROST_MAP_POINTER {
    int32_t hover;
    int32_t row;      // the row index under the pointer (DMH_ROW)
    int32_t minute;   // the minute under the pointer, -1 when none
};
// last_minute: the minute last under the pointer (the side the pointer left the time axis on).
DEFROST_MAP_POINTER Defrost_map_pointer(const DEFROST_MAP_LAYOUT& l, int32_t first_row, int32_t x, int32_t y,
                                        int32_t last_minute);

// The information window's text: lines with their column (0 or 1), line number and boldness; the
// size in units of cw (width) and th (height, tenths).
constexpr int32_t DEFROST_INFO_LINES = 20;
constexpr int32_t DEFROST_INFO_TEXT = 64;
struct DEFROST_INFO {
    int32_t lines;
    char text[DEFROST_INFO_LINES][DEFROST_INFO_TEXT];
    int32_t column[DEFROST_INFO_LINES];
    int32_t line[DEFROST_INFO_LINES];
    bool bold[DEFROST_INFO_LINES];
    int32_t width_cw;        // 15, 22 or 31
    int32_t height_th10;     // 25 (2.5 th) or 120
};
bool Defrost_map_info(const DEFROST_MAP_POINTER& p, bool right_of_labels, DEFROST_INFO* out);

// A double click on row: the MMI shows the circuit's screen (types 0, 2, 4 and 5); false when the
// row's type opens none.  Returns the screen opened in *screen.
bool Defrost_map_open_row(int32_t row, int32_t* screen);

// Window position and size in section "DefMap".
constexpr const char* DEFMAP_SECTION = "DefMap";
struct DEFROST_MAP_PLACE {
    int32_t x, y, w, h;
};
DEFROST_MAP_PLACE Defrost_map_read_place();
void Defrost_map_write_place(const DEFROST_MAP_PLACE& place, bool with_size);
