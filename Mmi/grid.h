// Grids and the page bar: the two graphic field kinds that show a table or a page selector.
//
// A grid is a table of up to six columns whose rows are device entries.  It shows a window of at
// most 22 screen rows (an optional heading row among them) out of any number of rows, colours
// rows by group and state, draws a selection bar, and moves grouped rows together.  The grid
// screens' init functions set a grid up; their get functions fill the rows in view (row i of the
// rows array holds table row top + i) and bind the grid to the field being drawn, which makes the
// drawing add the grid (graphic kind 7).  Up and Down, the page keys, the host's scroll bar and
// the pointer move the selection; +/- opens the grid-edit dialog of the first editable cell, and
// while such a dialog is open the arrow keys store the value being edited, close the dialog and
// open the dialog of the neighbouring editable cell.
//
// A page bar is a one-row strip of page marks between two arrow icons (graphic kind 8); shifted
// Left and shifted Right (keys 150 and 152, also Tab and Shift+Tab on the PC) step through the
// pages and call the screen back with the page to show.
//
// Wrapping (set by no grid screen today): moving up from the first row selects the last row and
// moving down from the last row selects the first, whatever the count, with the window placed so
// that the selection is in view; groups and the heading do not change that.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"

constexpr int32_t GRID_ROWS = 22;            // screen rows of a grid, heading included
constexpr int32_t GRID_COLUMNS = 6;
constexpr int32_t GRID_TEXT_SIZE = 41;       // 40 characters and the terminator
constexpr int32_t GRID_CONTEXTS = 2;

// Field state flags (SCREEN_FIELD.state) the grid, the page bar and the pointer set.
constexpr uint16_t FIELD_STATE_GRID = 1;
constexpr uint16_t FIELD_STATE_CLICKED = 2;
constexpr uint16_t FIELD_STATE_PAGE_BAR = 4;
// A selectable field that its condition hides: it takes the focus again once the condition holds.
constexpr uint16_t FIELD_STATE_HIDDEN = 8;

// Heading kinds.
constexpr uint8_t GRID_HEADING_NONE = 0;
constexpr uint8_t GRID_HEADING_SEPARATED = 1;   // column separators in every row
constexpr uint8_t GRID_HEADING_LEFT_EDGE = 2;   // only the left edge

// Row states.
constexpr uint8_t GRID_ROW_NORMAL = 0;
constexpr uint8_t GRID_ROW_STATE_2 = 2;         // drawn with attribute 20; others non-zero 26
constexpr uint8_t GRID_ATTR_STATE_2 = 20;
constexpr uint8_t GRID_ATTR_ALARM = 26;

// The grid screen's fill function (its grid get function), called when a cell search scrolls.
using GRID_CALLBACK = void (*)();

struct GRID_ROW {
    int16_t index;                       // the row's own index in the array
    uint8_t grouped;                     // the row belongs to a group
    uint8_t end_marker;                  // no row is drawn from this one on
    uint8_t single_step;                 // Up from this row moves one row, also in a group
    uint8_t state;                       // GRID_ROW_*
    uint16_t group;                      // equal numbers form one group; parity picks the colour
    uint16_t group_head;                 // array index of the group's first row in view
    uint8_t group_size;                  // rows of the group that starts here (also above view)
    uint8_t star[GRID_COLUMNS];          // the cell shows a leading "*"
    uint8_t alarm[GRID_COLUMNS];         // the last column is drawn with attribute 26
    int16_t value[GRID_COLUMNS];         // value 1 is the device parameter the audit names
    uint8_t selectable[GRID_COLUMNS];    // the cell can be edited
    uint8_t kind[GRID_COLUMNS];          // FIELD_TYPE of the value: chooses the edit dialog
    uint8_t index1[GRID_COLUMNS];        // database indexes of the cell's value
    uint8_t index2[GRID_COLUMNS];
    uint8_t index3[GRID_COLUMNS];
    char text[GRID_COLUMNS][GRID_TEXT_SIZE];
};

struct GRID_CTX {
    uint8_t state;                       // 1: the next set-up starts at the first row
    int16_t selected;                    // selected row among all rows
    int16_t top;                         // first row in view
    int32_t column;                      // column of the cell being edited
    uint8_t row;                         // screen position, taken from the bound field
    uint8_t col;
    uint8_t width;                       // cells, the scroll column included
    uint8_t rows_shown;                  // screen rows, heading included
    uint16_t total;                      // rows of the whole table
    uint8_t columns;
    uint8_t column_width[GRID_COLUMNS];
    int16_t column_heading[GRID_COLUMNS];   // phrase ids
    uint8_t wrap;
    uint8_t scrollable;                  // the rows do not all fit
    uint8_t heading;                     // GRID_HEADING_*
    uint8_t heading_attr;
    uint8_t odd_attr;                    // rows of odd group numbers
    uint8_t even_attr;
    uint8_t selection_attr;
    uint8_t lines;                       // a line under every row
    uint8_t selection_screen_row;        // where the grid-edit dialog is placed
    uint8_t highlight;                   // the selection bar is drawn only while 1
    uint8_t grouped;                     // rows form groups that move together
    uint8_t edit_pending;                // the next activation is absorbed
    GRID_CALLBACK callback;
    GRID_ROW rows[GRID_ROWS];
};

using PAGE_BAR_CALLBACK = void (*)(int32_t page);

struct PAGE_BAR {
    uint8_t row;
    int16_t col;                         // the bar's left end
    uint8_t width;                       // cells, both arrow icons included
    uint8_t height;                      // 1
    uint8_t selected;                    // 0 .. count - 1
    uint16_t count;
    uint8_t frame_pen;
    uint8_t mark_pen;
    uint8_t selected_pen;
    uint8_t interior_attr;
    PAGE_BAR_CALLBACK callback;
};

// The MMI's two grid contexts (the grid screens' init functions use one each) and the page bar.
extern GRID_CTX mmi_grids[GRID_CONTEXTS];
extern PAGE_BAR page_bar;
// The grid set up last; it stays set while other screens are shown (null before the first).
extern GRID_CTX* grid_current;
// 1 while the shown screen's grid or page bar takes keys: raised when they are bound to their
// field while it is drawn, lowered by the drawing of the fields.
extern uint8_t grid_process_keys;
extern uint8_t pbar_process_keys;
// The index of the grid's field in the shown screen (set by the grid screens' init functions);
// -1 while the screen has none.
extern int32_t grid_loc;
// 1 once the grid's top row moved: the screen's data are fetched again.
extern uint8_t update_qz2_now;
// 1 in the write view of the module screens: the last grid column keeps attribute 0.
extern uint8_t view_qz2_rw;

// Set-up and filling.  Row and column numbers outside 0-21 and 0-5 are ignored.
void Grid_setup(GRID_CTX* grid, int32_t width, int32_t rows_shown, int32_t heading, int32_t columns,
                int32_t total, int32_t odd_attr, int32_t even_attr, int32_t selection_attr,
                int32_t heading_attr, int32_t lines, int32_t wrap, int32_t grouped,
                GRID_CALLBACK callback);
void Grid_set_column(GRID_CTX* grid, int32_t column, int32_t width, int32_t heading_phrase);
void Grid_set_row(GRID_CTX* grid, int32_t row, int32_t grouped, int32_t single_step, int32_t group,
                  int32_t state, int32_t end_marker);
// Group heads are kept within the 22 rows and group sizes at most 22.
void Grid_set_row_value(GRID_CTX* grid, int32_t row, int32_t group_head);
void Grid_set_row_flag(GRID_CTX* grid, int32_t row, int32_t group_size);
void Grid_set_cell(GRID_CTX* grid, const char* text, int32_t row, int32_t column, int32_t selectable,
                   int32_t kind, int32_t value, int32_t star, int32_t alarm);
void Grid_set_cell_colors(GRID_CTX* grid, int32_t row, int32_t column, int32_t index1, int32_t index2,
                          int32_t index3);
void Grid_attach_field(GRID_CTX* grid, SCREEN_FIELD* field);
void Grid_set_current(GRID_CTX* grid);
GRID_CTX* Get_grid_current();
void Grid_request_reset(GRID_CTX* grid);
// Selection, top row and edit-pending back to 0; the host's scroll bar to position 0.
void Grid_reset_scroll(GRID_CTX* grid);

// Drawing (graphic kinds 7 and 8 of the field being drawn).
void Grid_draw();
void Pagebar_draw();

// Keys and pointer; directions are those of the focus moves (0 left, 1 up, 2 right, 3 down).
bool Grid_move(int32_t direction, int32_t count);
bool Grid_step(int32_t direction);
bool Grid_page(int32_t direction);
bool Grid_scroll(int32_t direction, int32_t count);
bool Grid_click();
bool Grid_cell_key(int32_t direction);
bool Grid_edit_key(int32_t key);
// The keys of the focus moves offered to the grid and the page bar: a direction 0-3 or the
// shifted Left and Right; true when one of them took it.
bool Grid_offer_key(int32_t key);
// Whether a grid-edit dialog is open.
bool Grid_edit_dialog_open();
// Stores the value being edited in an open grid-edit dialog (with its audit entry), so that a
// move to another cell does not lose it.
void Grid_store_pending_edit();
// The screen rows a field covers for the pointer: a field bound to the grid covers the grid's
// rows in view (and its heading row); any other field 0 (the caller decides).
int32_t Grid_field_rows(const SCREEN_FIELD& field);

// The page bar.
void Pagebar_setup(int32_t ignored, int32_t count, int32_t page, int32_t width, int32_t frame_pen,
                   int32_t mark_pen, int32_t selected_pen, int32_t interior_attr,
                   PAGE_BAR_CALLBACK callback);
void Pagebar_attach_field(SCREEN_FIELD* field);
void Pagebar_prev();
void Pagebar_next();
bool Pagebar_key(int32_t key);

// The host's grid scroll bar.  Its actions, as the host reports them: the position is the bar's
// position before the action and the thumb the position the user dragged it to.
enum GRID_SCROLL_ACTION : int32_t {
    GRID_SB_LINE_UP = 0,
    GRID_SB_LINE_DOWN = 1,
    GRID_SB_PAGE_UP = 2,
    GRID_SB_PAGE_DOWN = 3,
    GRID_SB_THUMB = 4,
    GRID_SB_TOP = 6,
    GRID_SB_BOTTOM = 7,
};
// A grid-edit dialog open on the LCD is closed first (its edit dropped); then the grid scrolls,
// the screen is redrawn and the bar's new position is returned (-1: the action is not one of the
// above and nothing happened).
int32_t Grid_scrollbar_action(int32_t action, int32_t position, int32_t thumb);

void Grid_reset();
