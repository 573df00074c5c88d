// Printing, its toolkit-free half: the print options and the placement of the print area, the
// Scale factors, the sections of the point listing with their titles, headings and lines, the
// value texts, and the header lines under a printed screen.  The windowing layer owns the
// printer, the pages and the drawing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/pointkind.h"

// Identifiers of the Print Options and Printing dialogs (each a phrase id where it has a text).
enum PRINT_CONTROL : uint32_t {
    IDC_Best_Fit = 4167,
    IDC_OK = 4180,
    IDS_Page_Setup = 4182,
    IDD_Print_Options = 4183,
    IDD_Printing = 4184,
    IDC_Scale = 4185,
    IDC_Stretch_to_Page = 4187,
    IDS_X_Axis = 4195,
    IDS_Y_Axis = 4196,
    IDS_file = 4175,
    IDS_Sending = 4186,
    IDS_to_print_spooler_ = 4189,
};
constexpr uint32_t IDE_X_Factor = 109, IDE_Y_Factor = 110;

enum PRINT_MODE : int32_t { PRINT_BEST_FIT, PRINT_STRETCH_TO_PAGE, PRINT_SCALE };
struct PRINT_OPTIONS {
    int32_t mode;
    int32_t x_factor;
    int32_t y_factor;
};
// Stretch to Page, factors 1, until the Print Options dialog is first confirmed.
extern PRINT_OPTIONS print_options;

struct PRINT_AREA {
    int32_t left, top, width, height;
};
extern PRINT_AREA print_area;

// The Scale factors: 1 to 100.
constexpr int32_t PRINT_SCALE_MIN = 1, PRINT_SCALE_MAX = 100;
// A Scale field's text as a factor: a whole number 1-100; anything else (empty, negative, 0,
// not a number, too large) keeps the previous factor when that is valid, else 1.
int32_t Print_scale_factor(const char* text, int32_t previous);

// The area for a window of client size W x H on a page of printable size page_w x page_h at
// dpi_x x dpi_y pixels per inch.  A window of no size (minimised) counts as the client size of
// the LCD's current size entry.
PRINT_AREA Print_placement(const PRINT_OPTIONS& options, int32_t client_w, int32_t client_h, int32_t page_w,
                           int32_t page_h, int32_t dpi_x, int32_t dpi_y);
// The client size of the LCD's current size entry (the window's outer size less its frame).
void Print_current_client_size(int32_t* width, int32_t* height);

// The point listing: the point kinds in the order of their sections.
constexpr int32_t PRINT_POINT_KINDS = 15;
extern const BDPT_KIND print_point_kinds[PRINT_POINT_KINDS];
// Points on one page of a section, and the first row of points under the header.
constexpr int32_t PRINT_POINTS_PER_PAGE = 50;
constexpr int32_t PRINT_FIRST_POINT_ROW = 6;

// The configured points of a kind in listing order, as Bdpt_list_by_name gives them (count
// first, then the point numbers).
int32_t Print_points_of_kind(BDPT_KIND kind, uint8_t* list, int32_t list_size);
// The section title and the column heading of a kind (static buffers).
const char* Points_section_title(BDPT_KIND kind);
const char* Points_column_heading(BDPT_KIND kind);
// The line of point `point` of the kind; false when the point has no valid record.
bool Print_point_line(BDPT_KIND kind, int32_t point, char* out, size_t size);
// "store  unit": the names printed at the top right of a page (static buffer).
const char* Print_store_and_unit();
// The software version text and the clock's date and time as printed (static buffers).
const char* Print_version_text();
const char* Print_date_time();

// The value texts of the listing: "***" for any other value.
const char* Bcast_text(int32_t value);

// The lines under a printed screen: none in the service view; else the screen's number and
// title, and with the Session window its access type, field counts and refresh flag.  Returns
// the count written (at most PRINT_SCREEN_LINES).
constexpr int32_t PRINT_SCREEN_LINES = 5;
constexpr int32_t PRINT_SCREEN_LINE_SIZE = 96;
constexpr int32_t PRINT_SCREEN_FIRST_ROW = 27;
int32_t Print_screen_header_lines(char lines[PRINT_SCREEN_LINES][PRINT_SCREEN_LINE_SIZE]);
