/*
 * Draws a scrolling grid and a page bar on the LCD, moves the selection by key, click or host
 * scroll bar, and steps the grid-edit dialogs from cell to cell. A screen first calls Grid_setup,
 * which makes the grid current, then fills columns, rows and cells, and then attaches the grid to
 * a screen field, which gives it its position. The row array holds only the rows in view, so a
 * change of the top row needs a refill, either at once through the grid's callback or by a
 * requested refresh. Drawing, keys and the scroll bar work on the shared grid_current, and the
 * page bar has a single shared record.
 */
#include "Mmi/grid.h"

#include <cstdio>
#include <cstring>

#include "Mmi/audit.h"
#include "Mmi/drawtext.h"
#include "Mmi/fieldedit.h"
#include "Mmi/fieldval.h"
#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/lcd/lcdgraph.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "host/host_lcd.h"
#include "host/host_reset.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"

// In each context, array row i stands for table row top + i, not table row i. Code that changes
// top must have the rows refilled before it reads them again.
GRID_CTX mmi_grids[GRID_CONTEXTS];
PAGE_BAR page_bar;
GRID_CTX* grid_current = nullptr;
uint8_t grid_process_keys = 0;
uint8_t pbar_process_keys = 0;
// Index in screen_fields of the field that carries the grid, -1 for none. Grid_scroll uses it to
// bring the focus back to the grid, Grid_scrollbar_update to find the bar's place.
int32_t grid_loc = -1;
// Raised by Grid_move when the top row changes; a move of the selection within the view leaves it
// alone.
uint8_t update_qz2_now = 0;
// At 1 the last column of rows not drawn as selected takes ATTR_NORMAL, even where a cell has its
// alarm flag set.
uint8_t view_qz2_rw = 0;

namespace {

constexpr int32_t HEADING_ATTR_MONO = 9;
constexpr int32_t SELECTION_ATTR_MONO = 9;
constexpr int32_t SELECTED_MARK_PEN_MONO = 9;
constexpr int32_t AUTH_VIEW_ONLY = 7;
constexpr int32_t PAGE_MARK_FIRST_TEXT_NUM = 3;   // text style: 1.5 cells, as 3 / 2
constexpr int32_t PAGE_MARK_FIRST_AMX_EXTRA = 2;
constexpr int32_t PAGE_MARK_STEP_AMX = 5;
constexpr int32_t PAGE_MARK_STEP_TEXT = 7;
constexpr int32_t PAGE_MARK_INSET_DIVISOR = 5;
constexpr int32_t PAGE_MARK_LINES = 3;
constexpr MMI_ID ICON_DARROW_LEFT = ICO_DARROW_LEFT;
constexpr MMI_ID ICON_DARROW_RIGHT = ICO_DARROW_RIGHT;
constexpr MMI_ID PHRASE_ERROR = FPH_Error;
constexpr MMI_ID PHRASE_ADDR = FPH_Addr;
// The configuration grids show starred cells without the star.
constexpr MMI_ID SCREEN_PACK_GRID_CONFIG = SCN_01_1202;
constexpr MMI_ID SCREEN_EVAP_CONFIG = SCN_01_1203;
constexpr MMI_ID SCREEN_DRIVE_CONFIG = SCN_01_1212;

// The grid-edit dialog of each cell kind (FIELD_TYPE); 0 none.
// By kind: ST, FX, IC, ME, LI, DY, IN, FL, BD, TI, DU, ON, STAR.
constexpr MMI_ID edit_dialog_of_kind[FIELD_TYPE_COUNT] = {
    SCN_99_1002, 0,           0,           0,           SCN_99_1000, SCN_99_1004, SCN_99_1001,
    SCN_99_1003, SCN_99_1005, SCN_99_1006, SCN_99_1007, SCN_99_1008, 0,
};

// Guards Grid_draw against being entered again while it is still drawing; the inner call returns
// at once.
uint8_t drawing = 0;

// The bar as the host shows it now, so that it is told only what changed.
struct SCROLLBAR_SHOWN {
    bool shown;
    int32_t column, row, rows, range_max, position;
};
SCROLLBAR_SHOWN bar_shown{};

// rows_shown counts the heading line too, so the data rows in view are rows_shown less this: 8
// lines with a heading show 7 rows.
int32_t Heading_rows(const GRID_CTX* g) { return g->heading != GRID_HEADING_NONE ? 1 : 0; }
bool Row_ok(int32_t row) { return row >= 0 && row < GRID_ROWS; }
bool Column_ok(int32_t column) { return column >= 0 && column < GRID_COLUMNS; }
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Checks the location against the array size as well as the field count, and gives null when there
// is no such field.
SCREEN_FIELD* Focused_field()
{
    return current_location < cur_screen_def.field_count && current_location < SCREEN_FIELDS_MAX
               ? &screen_fields[current_location]
               : nullptr;
}

bool Focus_has_grid()
{
    const SCREEN_FIELD* f = Focused_field();
    return f && (f->state & FIELD_STATE_GRID);
}

// Array index of the selected row: selected 12 with top 10 gives 2. It can fall outside the array,
// so test it with Row_ok before using it as an index.
int32_t Selected_in_view(const GRID_CTX* g) { return g->selected - g->top; }

// The column of the host's scroll bar: the grid's last cell.
int32_t Scroll_column(const GRID_CTX* g) { return g->col + g->width - 1; }

void Bar_hide()
{
    // The host is told to hide only a bar it shows. Clearing the whole record makes the next
    // Bar_sync place the bar anew.
    if (bar_shown.shown)
        Lcd_scrollbar_hide();
    bar_shown = SCROLLBAR_SHOWN{};
}

void Bar_position(int32_t position)
{
    // Does nothing while no bar is shown, so callers need not ask first whether the grid scrolls.
    if (!bar_shown.shown || bar_shown.position == position)
        return;
    bar_shown.position = position;
    Lcd_scrollbar_position(position);
}

// Shows the bar over the grid (only while its rows do not all fit), telling the host only what
// changed.
void Bar_sync(const GRID_CTX* g)
{
    if (!g || !g->scrollable) {
        Bar_hide();
        return;
    }
    // The position is the selected row, not the top row, so the range ends at total - 1: 20 rows
    // give 0 to 19. The heading line is left out of the bar's height.
    const SCROLLBAR_SHOWN want{true, Scroll_column(g), g->row + Heading_rows(g), g->rows_shown - Heading_rows(g),
                               g->total > 0 ? g->total - 1 : 0, g->selected};
    // With the same place and range only the position can differ, and Bar_position drops even that
    // call when it has not changed.
    if (bar_shown.shown && want.column == bar_shown.column && want.row == bar_shown.row &&
        want.rows == bar_shown.rows && want.range_max == bar_shown.range_max) {
        Bar_position(want.position);
        return;
    }
    bar_shown = want;
    Lcd_scrollbar_place(want.column, want.row, want.rows, want.range_max, want.position);
}

void Callback(GRID_CTX* g)
{
    if (g->callback)
        g->callback();
}

// The dialog-closing put: ends any edit and dismisses the open dialog.
void Close_dialog()
{
    Field_edit_end();
    Dialog_dismiss();
}

int32_t Auth_level() { return Db_getval(syst_auth_level, Mmi_uconn()); }

// ---------------------------------------------------------------------------------------------
// Drawing

// The pixel rectangle of cells.
LCD_PLOT Cells_px(int32_t column, int32_t row, int32_t width, int32_t height)
{
    LCD_PLOT w{};
    w.x = column;
    w.y = row;
    w.width = width;
    w.height = height;
    Lcd_transform(&w, &LCD_CELL_RANGE, LCD_XF_RECT);
    return w;
}

// Takes pixels. Callers pass width 0 for a vertical line and height 0 for a horizontal one; the
// pen is an attribute number, so grid lines follow the colour of their row.
void Line(const LCD_PLOT& window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t pen)
{
    LCD_PLOT p{};
    p.x = x;
    p.y = y;
    p.width = width;
    p.height = height;
    p.window = &window;
    p.pen = Lcd_attr_row(static_cast<uint8_t>(pen));
    p.count = 1;
    Lcd_polyline(&p);
}

// No row counts as selected unless the focused field is also global_v_fld. In a grouped grid every
// loaded row with the selected row's group number is selected with it, so the whole group lights
// up.
bool Is_selected(const GRID_CTX* g, int32_t i)
{
    if (!global_v_fld || global_v_fld != Focused_field())
        return false;
    if (g->top + i == g->selected)
        return true;
    const int32_t d = Selected_in_view(g);
    return g->grouped && Row_ok(i) && Row_ok(d) && g->rows[i].grouped &&
           g->rows[i].group == g->rows[d].group;
}

bool Star_shown()
{
    return current_screen_moi != SCREEN_PACK_GRID_CONFIG && current_screen_moi != SCREEN_EVAP_CONFIG &&
           current_screen_moi != SCREEN_DRIVE_CONFIG;
}

// Row i of the array (-1: the heading row, or without a heading only the grid's top line).
void Draw_row(const GRID_CTX* g, int32_t i, uint8_t attr)
{
    const int32_t heading = Heading_rows(g);
    // With a heading, -1 falls on the grid's first line and row 0 on the one below. Without one,
    // -1 falls a line above the grid, so the top line is drawn one character height lower, at the
    // upper edge of row 0.
    const int32_t r = g->row + i + heading;
    const LCD_PLOT w = Cells_px(g->col, r, g->width, g->rows_shown);
    const int32_t cw = lcd.chr.x, ch = lcd.chr.y;
    // Keeps the division in boundary from dividing by zero for a grid of no width.
    const int32_t width = g->width > 0 ? g->width : 1;
    // Pixel of the edge before cell c, rounded and scaled to w.width - 1 so that the last edge
    // stays inside the grid. For 10 cells over 80 pixels, edge 5 is (5 * 79 + 5) / 10 = 40 and
    // edge 10 is 79.
    const auto boundary = [&](int32_t c) { return w.x + (c * (w.width - 1) + width / 2) / width; };
    // Horizontal lines stop one character short when the grid scrolls, leaving the last cell to
    // the host's scroll bar.
    const int32_t line_w = w.width - (g->scrollable ? cw : 0);
    if (i < 0 && !heading) {
        if (g->lines)
            Line(w, w.x, w.y + ch, line_w, 0, attr);
        return;
    }
    int32_t c0 = 0;
    const int32_t columns = Clamp(g->columns, 0, GRID_COLUMNS);
    for (int32_t c = 0; c < columns; ++c) {
        char text[GRID_TEXT_SIZE + 1];
        uint8_t a = attr;
        if (i < 0) {
            Str_copy_pad_dbcs(text, Phrase_text(static_cast<MMI_ID>(g->column_heading[c])), GRID_TEXT_SIZE - 1);
            a = g->heading_attr;
        } else {
            const GRID_ROW& row = g->rows[i];
            char cell[GRID_TEXT_SIZE];
            Str_copy_pad_dbcs(cell, row.text[c], GRID_TEXT_SIZE - 1);
            // The star goes in front of the cell text, which is why text is one byte longer than
            // cell.
            if (row.star[c] && Star_shown())
                std::snprintf(text, sizeof text, "*%s", cell);
            else
                std::memcpy(text, cell, sizeof cell);
            // Only the last column shows an alarm by its own colour, and a row drawn as selected
            // keeps the selection colour throughout.
            if (c == columns - 1 && attr != g->selection_attr) {
                if (view_qz2_rw == 1)
                    a = ATTR_NORMAL;
                else if (row.alarm[c])
                    a = GRID_ATTR_ALARM;
            }
        }
        int32_t cells = g->column_width[c];
        // The last column gives up one cell to the scroll bar, the same cell that Scroll_column
        // names.
        if (c == columns - 1 && g->scrollable)
            --cells;
        if (cells > 0) {
            char shown[GRID_TEXT_SIZE + 1];
            const int32_t n = Str_copy_pad_dbcs(shown, text, cells);
            // Blanks fill the rest of the cell, so that a shorter text leaves nothing of the one
            // drawn there before.
            std::memset(shown + n, ' ', static_cast<size_t>(cells - n));
            Lcd_write_text(g->col + c0, r, shown, cells, a);
            c0 += cells;
        }
    }
    const int32_t top_px = w.y;
    if (i < 0)
        Line(w, w.x, top_px, line_w, 0, attr);
    if (g->lines || i + 1 == g->rows_shown || i + 1 == g->total)
        Line(w, w.x, top_px + ch - 1, line_w, 0, attr);
    int32_t walked = 0;
    for (int32_t c = 0; c < columns; ++c) {
        // With GRID_HEADING_LEFT_EDGE only the left border is drawn and the separators between
        // columns are left out.
        if (c == 0 || g->heading != GRID_HEADING_LEFT_EDGE)
            Line(w, boundary(walked), top_px, 0, ch, attr);
        walked += g->column_width[c];
    }
    if (g->scrollable) {
        // Edge of the scroll bar's cell. Column widths 5, 10 and 4 make walked 19, so this line
        // stands at cell edge 18 and the right border at 19. With GRID_HEADING_LEFT_EDGE it is
        // measured from the first column alone.
        const int32_t end = g->heading == GRID_HEADING_LEFT_EDGE && columns > 0 ? g->column_width[0] : walked;
        Line(w, boundary(end - 1), top_px, 0, ch, attr);
    }
    Line(w, boundary(walked), top_px, 0, ch, attr);
}

// ---------------------------------------------------------------------------------------------
// Cell search of the grid-edit dialogs

void Selection_row_set(GRID_CTX* g)
{
    g->selection_screen_row = static_cast<uint8_t>(g->row + Selected_in_view(g) + Heading_rows(g));
}

// The selectable cell of array row d searched from the grid's column towards column 0 (left) or
// the last column; true with the column set when found.
bool Search_row(GRID_CTX* g, bool leftward)
{
    const int32_t d = Selected_in_view(g);
    if (!Row_ok(d))
        return false;
    const int32_t columns = Clamp(g->columns, 0, GRID_COLUMNS);
    if (leftward) {
        // The lower limit of -1 lets a column before the first end the loop at once, so nothing is
        // found in this row. The rightward search starts such a column at 0 instead.
        for (int32_t c = Clamp(g->column, -1, columns - 1); c >= 0; --c)
            if (g->rows[d].selectable[c]) {
                g->column = c;
                return true;
            }
    } else {
        for (int32_t c = g->column < 0 ? 0 : g->column; c < columns; ++c)
            if (g->rows[d].selectable[c]) {
                g->column = c;
                return true;
            }
    }
    return false;
}

// Moves the top row by delta and refills the rows in view.
void Scroll_by(GRID_CTX* g, int32_t delta)
{
    // The refill must follow at once, because Search_row reads the selectable flags from the array
    // and would otherwise test the rows of the old view.
    g->top = static_cast<int16_t>(g->top + delta);
    Callback(g);
}

// Walks from the grid's present cell, row by row, and scrolls when the selection leaves the view.
// Leftward it enters each further row at its last column, rightward at column 0. On success the
// selection and column stay on the found cell; on failure only the column is set, to the
// remembered one.
bool Search(GRID_CTX* g, bool leftward, int32_t remembered)
{
    const int32_t visible = g->rows_shown - Heading_rows(g);
    // At most every row of the table once.
    for (int32_t guard = 0; guard <= g->total; ++guard) {
        Selection_row_set(g);
        if (Search_row(g, leftward))
            return true;
        if (leftward) {
            if (g->selected <= 0)
                break;
            --g->selected;
            if (Selected_in_view(g) < 0 && g->top > 0)
                Scroll_by(g, -1);
            g->column = g->columns - 1;
        } else {
            if (g->selected >= g->total - 1)
                break;
            ++g->selected;
            if (Selected_in_view(g) >= visible)
                Scroll_by(g, 1);
            g->column = 0;
        }
    }
    g->column = remembered;
    Selection_row_set(g);
    return false;
}

// Fills the audit_alt values for the found cell. The number comes from column 1 of the selected
// row, whichever column was found, and is 0 when that row is outside the array. It relies on
// Search having refilled the rows.
void Found_audit_label()
{
    audit_alt_fx = cur_dim[DK_DFILE] - 1;
    const GRID_CTX* g = grid_current;
    const int32_t d = Selected_in_view(g);
    audit_alt_pnum = Row_ok(d) ? g->rows[d].value[1] : 0;
    const int32_t node = cur_dim[DK_BPIDX];
    // Index 0 is taken as no point: the name becomes the error phrase and the database is not
    // read.
    if (node == 0) {
        Str_copy_dbcs(audit_alt_name, Phrase_text(PHRASE_ERROR), AUDIT_LINE_SIZE - 1);
        return;
    }
    char name[AUDIT_LINE_SIZE * 2] = {};
    Db_gets(name, octl_name, DB_IDX_POINT, node);
    char label[AUDIT_LINE_SIZE * 4];
    std::snprintf(label, sizeof label, "%s (%s: %d)", name, Phrase_text(PHRASE_ADDR),
                  static_cast<int>(Db_getval(dbsy_octl_gn_bdpt_num, DB_IDX_POINT, node)));
    Str_copy_dbcs(audit_alt_name, label, AUDIT_LINE_SIZE - 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up and filling

void Grid_setup(GRID_CTX* grid, int32_t width, int32_t rows_shown, int32_t heading, int32_t columns,
                int32_t total, int32_t odd_attr, int32_t even_attr, int32_t selection_attr,
                int32_t heading_attr, int32_t lines, int32_t wrap, int32_t grouped,
                GRID_CALLBACK callback)
{
    // Arguments out of range leave everything as it was, grid_current included.
    if (!grid || rows_shown < 0 || rows_shown > GRID_ROWS || columns < 0 || columns > GRID_COLUMNS)
        return;
    grid_current = grid;
    // A monochrome display has fixed attributes, so the caller's colours are replaced before they
    // are stored.
    if (lcd.type == LCD_MODE_MONO) {
        heading_attr = HEADING_ATTR_MONO;
        odd_attr = even_attr = ATTR_NORMAL;
        selection_attr = SELECTION_ATTR_MONO;
    }
    grid->heading_attr = static_cast<uint8_t>(heading_attr);
    grid->odd_attr = static_cast<uint8_t>(odd_attr);
    grid->even_attr = static_cast<uint8_t>(even_attr);
    grid->selection_attr = static_cast<uint8_t>(selection_attr);
    // Selection and top row outlive a new set-up, so a screen built again keeps its place. They
    // start over when Grid_request_reset asked for it or the selection is not below the total
    // stored so far. A zeroed context has total 0, so its first set-up passes here too and turns
    // the highlight on.
    if (grid->state == 1 || grid->selected < 0 || grid->selected >= grid->total) {
        grid->state = 0;
        grid->highlight = 1;
        grid->selected = grid->top = 0;
        grid->column = 0;
    }
    grid->edit_pending = 0;
    grid->width = static_cast<uint8_t>(Clamp(width, 0, MMI_COLUMNS));
    grid->rows_shown = static_cast<uint8_t>(rows_shown);
    grid->heading = static_cast<uint8_t>(heading);
    grid->columns = static_cast<uint8_t>(columns);
    grid->total = static_cast<uint16_t>(Clamp(total, 0, UINT16_MAX));
    grid->lines = lines ? 1 : 0;
    grid->wrap = wrap ? 1 : 0;
    grid->grouped = grouped ? 1 : 0;
    grid->callback = callback;
    // Must come after heading and total are stored, as both are read here. With 8 lines and a
    // heading, 7 rows fit without scrolling and 8 do not.
    grid->scrollable = rows_shown - Heading_rows(grid) < grid->total ? 1 : 0;
}

void Grid_set_column(GRID_CTX* grid, int32_t column, int32_t width, int32_t heading_phrase)
{
    if (!grid || !Column_ok(column))
        return;
    grid->column_width[column] = static_cast<uint8_t>(Clamp(width, 0, MMI_COLUMNS));
    // Keeps the phrase number, not its text; Draw_row looks the text up each time the heading is
    // drawn.
    grid->column_heading[column] = static_cast<int16_t>(heading_phrase);
}

// Row is a place in the view. The parity of group picks the odd or even colour, so rows of one
// group look alike, and an end marker stops Grid_draw at that row.
void Grid_set_row(GRID_CTX* grid, int32_t row, int32_t grouped, int32_t single_step, int32_t group,
                  int32_t state, int32_t end_marker)
{
    if (!grid || !Row_ok(row))
        return;
    GRID_ROW& r = grid->rows[row];
    r.index = static_cast<int16_t>(row);
    r.grouped = grouped ? 1 : 0;
    r.single_step = single_step ? 1 : 0;
    r.group = static_cast<uint16_t>(group);
    r.state = static_cast<uint8_t>(state);
    r.end_marker = end_marker ? 1 : 0;
}

void Grid_set_row_value(GRID_CTX* grid, int32_t row, int32_t group_head)
{
    // Array index of the row that holds the group's size. The clamp keeps it usable as an index.
    if (grid && Row_ok(row))
        grid->rows[row].group_head = static_cast<uint16_t>(Clamp(group_head, 0, GRID_ROWS - 1));
}

void Grid_set_row_flag(GRID_CTX* grid, int32_t row, int32_t group_size)
{
    // Number of rows in the group. Grid_move reads it from the row that group_head names, so it
    // has to be set on that row.
    if (grid && Row_ok(row))
        grid->rows[row].group_size = static_cast<uint8_t>(Clamp(group_size, 0, GRID_ROWS));
}

// Null text gives an empty cell. The cell search stops only on selectable cells, and kind then
// picks the dialog from edit_dialog_of_kind.
void Grid_set_cell(GRID_CTX* grid, const char* text, int32_t row, int32_t column, int32_t selectable,
                   int32_t kind, int32_t value, int32_t star, int32_t alarm)
{
    if (!grid || !Row_ok(row) || !Column_ok(column))
        return;
    GRID_ROW& r = grid->rows[row];
    Str_copy_pad_dbcs(r.text[column], text ? text : "", GRID_TEXT_SIZE - 1);
    r.selectable[column] = selectable ? 1 : 0;
    r.kind[column] = static_cast<uint8_t>(kind);
    r.value[column] = static_cast<int16_t>(value);
    r.star[column] = star ? 1 : 0;
    r.alarm[column] = alarm ? 1 : 0;
}

void Grid_set_cell_colors(GRID_CTX* grid, int32_t row, int32_t column, int32_t index1, int32_t index2,
                          int32_t index3)
{
    if (!grid || !Row_ok(row) || !Column_ok(column))
        return;
    grid->rows[row].index1[column] = static_cast<uint8_t>(index1);
    grid->rows[row].index2[column] = static_cast<uint8_t>(index2);
    grid->rows[row].index3[column] = static_cast<uint8_t>(index3);
}

// Call this after the rows are filled, since it looks at their end markers, and after Grid_setup,
// since the field takes over the grid's width. The grid in turn takes its position from the field.
void Grid_attach_field(GRID_CTX* grid, SCREEN_FIELD* field)
{
    if (!grid || !field)
        return;
    text_artwork = ART_GRID;
    grid_process_keys = 1;
    field->state |= FIELD_STATE_GRID;
    field->width = grid->width;
    grid->row = field->row;
    grid->col = field->col;
    const int32_t d = Selected_in_view(grid);
    for (int32_t i = 0; i < GRID_ROWS; ++i) {
        if (!grid->rows[i].end_marker)
            continue;
        // The first end marker closes the filled rows. If it lies at or above the selection, as
        // with a marker in row 3 and the selection in row 4, the selection points past the data
        // and goes back to the top.
        if (i <= d)
            grid->selected = grid->top = 0;
        break;
    }
    // Comes last, when position and selection are settled. Attaching a grid that is not current
    // leaves the host's bar alone.
    if (grid == grid_current)
        Bar_sync(grid);
}

void Grid_set_current(GRID_CTX* grid) { grid_current = grid; }

GRID_CTX* Get_grid_current() { return grid_current; }

// Takes effect only at the next Grid_setup, which resets selection, top row and column;
// Grid_reset_scroll acts at once but keeps the column.
void Grid_request_reset(GRID_CTX* grid)
{
    if (grid)
        grid->state = 1;
}

void Grid_reset_scroll(GRID_CTX* grid)
{
    if (!grid)
        return;
    grid->selected = grid->top = 0;
    grid->edit_pending = 0;
    if (grid == grid_current)
        Bar_position(0);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void Grid_draw()
{
    GRID_CTX* g = grid_current;
    if (!g || drawing)
        return;
    drawing = 1;
    // The heading uses up one line, so a full view loses a row: with 8 lines, 20 rows draw 7,
    // while 5 rows still draw 5.
    int32_t n = g->total < g->rows_shown ? g->total : g->rows_shown;
    if (g->heading != GRID_HEADING_NONE) {
        Draw_row(g, -1, g->heading_attr);
        if (n == g->rows_shown)
            --n;
    }
    for (int32_t i = 0; i < n && i < GRID_ROWS; ++i) {
        const GRID_ROW& row = g->rows[i];
        if (row.end_marker)
            break;
        uint8_t attr = row.group & 1 ? g->odd_attr : g->even_attr;
        if (row.state == GRID_ROW_STATE_2)
            attr = GRID_ATTR_STATE_2;
        else if (row.state != GRID_ROW_NORMAL)
            attr = GRID_ATTR_ALARM;
        // The selection colour wins over the state colours, but is held back while a dialog is
        // open or highlight is 0.
        if (!dialog_screen && g->highlight == 1 && Is_selected(g, i))
            attr = g->selection_attr;
        Draw_row(g, i, attr);
    }
    // Drawn after the rows because this line lies on the upper edge of row 0, where that row's
    // text could cover it.
    if (g->heading == GRID_HEADING_NONE && g->lines)
        Draw_row(g, -1, Is_selected(g, 0) ? g->selection_attr : g->odd_attr);
    drawing = 0;
}

void Pagebar_draw()
{
    const PAGE_BAR& b = page_bar;
    const int32_t cw = lcd.chr.x, ch = lcd.chr.y;
    const LCD_PLOT w = Cells_px(b.col, b.row, b.width, 1);
    const LCD_RANGE source{0, ch, b.width * cw, ch};
    // Mark offsets are counted in character pixels along the bar, over b.width * cw, and scaled
    // here to the bar's rectangle on the display.
    const auto x_of = [&](int32_t offset) {
        LCD_PLOT p{};
        p.x = offset;
        p.window = &w;
        Lcd_transform(&p, &source, LCD_XF_X);
        return p.x;
    };
    // The first and last cells belong to the arrow icons, so only a bar wider than two cells has
    // an interior to blank.
    if (b.width > 2) {
        char blanks[MMI_COLUMNS];
        std::memset(blanks, ' ', sizeof blanks);
        Lcd_write_text(b.col + 1, b.row, blanks, Clamp(b.width - 2, 0, MMI_COLUMNS), b.interior_attr);
    }
    Line(w, w.x, w.y, w.width, 0, b.frame_pen);
    Line(w, w.x, w.y + w.height - 1, w.width, 0, b.frame_pen);
    // Leaves a fifth of the height free above and below the marks: 16 pixels give an inset of 3
    // and marks 10 high.
    const int32_t inset = w.height / PAGE_MARK_INSET_DIVISOR;
    const int32_t mark_h = ch - 2 * inset;
    // With characters 8 pixels wide the marks start at 12, 19, 26 in text style and at 10, 15, 20
    // in the other.
    int32_t offset = bAmxStyle ? cw + PAGE_MARK_FIRST_AMX_EXTRA : cw * PAGE_MARK_FIRST_TEXT_NUM / 2;
    const int32_t step = bAmxStyle ? PAGE_MARK_STEP_AMX : PAGE_MARK_STEP_TEXT;
    for (int32_t page = 0; page < b.count; ++page) {
        const bool selected = page == b.selected;
        const int32_t pen = selected ? b.selected_pen : b.mark_pen;
        for (int32_t k = 0; k < PAGE_MARK_LINES; ++k) {
            if (selected && k == 1 && lcd.type == LCD_MODE_MONO)
                continue;   // the selected mark shows hollow
            Line(w, x_of(offset + k), w.y + inset, 0, mark_h, pen);
        }
        offset += step;
        if (offset > b.width * cw)
            break;   // the marks beyond the bar would all be clipped
    }
    if (b.row < LCD_ROWS)
        lcd.active->icon_y[b.row] = 0;
    Lcd_put_icon(ICON_DARROW_LEFT, 0, b.col, b.row, 0, ATTR_NORMAL, 0);
    Lcd_put_icon(ICON_DARROW_RIGHT, 0, b.col + b.width - 1, b.row, 0, ATTR_NORMAL, 0);
}

// ---------------------------------------------------------------------------------------------
// Keys and pointer

bool Grid_move(int32_t direction, int32_t count)
{
    // Returns false when the move is not taken: no current grid, focus on another field, a
    // direction other than up or down, or the end of the table without wrap.
    GRID_CTX* g = grid_current;
    if (!g || !Focus_has_grid() || (direction != DIR_UP && direction != DIR_DOWN))
        return false;
    const int32_t heading = Heading_rows(g);
    const int32_t visible = g->rows_shown - heading;
    const int32_t old_top = g->top;
    int32_t sel = g->selected, top = g->top;
    if (direction == DIR_UP) {
        if (sel <= 0) {
            if (!g->wrap)
                return false;
            sel = g->total - 1;
            // Wrapping upward shows the last full view: 20 rows with 7 visible give selection 19
            // and top 13.
            top = sel - visible + 1;
        } else {
            const int32_t d = sel - top;
            // A single step in a grouped grid moves by the size of the selection's group, read
            // from its head row, unless the row asks for single steps or the size is 0.
            if (g->grouped && count == 1 && Row_ok(d) && g->rows[d].grouped) {
                const int32_t head = Clamp(g->rows[d].group_head, 0, GRID_ROWS - 1);
                const int32_t size = g->rows[head].group_size;
                sel -= g->rows[d].single_step || size < 1 ? 1 : size;
            } else {
                sel -= count;
            }
        }
        if (sel < 0)
            sel = 0;
        if (sel < top)
            top = sel;
    } else {
        const int32_t d = sel - top;
        if (sel >= g->total - 1) {
            if (!g->wrap)
                return false;
            sel = 0;
            top = 0;
        } else if (g->grouped && count == 1 && Row_ok(d) && g->rows[d].grouped) {
            const int32_t h = g->rows[d].group_head;
            const int32_t s = g->rows[Clamp(h, 0, GRID_ROWS - 1)].group_size;
            int32_t above = 0;
            // A group whose head is array row 0 may have begun above the view. The k rows of it
            // found from the top are in view, and the other s - k are above.
            if (h == 0) {
                int32_t k = 0;
                while (k < GRID_ROWS && g->rows[k].group_head == 0 && g->rows[k].grouped &&
                       g->rows[k].group == g->rows[0].group)
                    ++k;
                above = s - k;
            }
            const int32_t rest = s - above;
            // Leaves the group for the row after it. With s 5 and k 2, above is 3 and rest is 2:
            // from row 0 the step is 2, and from row 1, the group's last, it is 1. Both reach row
            // 2.
            sel += d == h + s - above - 1 || rest < 1 ? 1 : rest;
        } else {
            sel += count;
            const int32_t nd = sel - top;
            // When the step lands just below the view on a row with a group size above 1, the view
            // moves by the whole group instead of one row, so more of the group is seen at once.
            if (nd == visible && Row_ok(nd) && g->rows[nd].group_size > 1)
                top += g->rows[nd].group_size;
        }
        if (sel > g->total - 1)
            sel = g->total - 1;
        // The lowest top row that still shows the selection: selection 12 with 8 lines and a
        // heading gives 6, so rows 6 to 12 are in view.
        const int32_t m = sel - g->rows_shown + heading + 1;
        if (m > top)
            top = m;
    }
    // The selection ends in view.
    if (top > sel)
        top = sel;
    if (visible > 0 && sel - top >= visible)
        top = sel - visible + 1;
    // Wrapping upward in a table shorter than the view gives a negative top: 3 rows with 7 visible
    // make 2 - 7 + 1 = -4.
    if (top < 0)
        top = 0;
    // A downward wrap in an empty table leaves sel at -1, which is stored as 0.
    g->selected = static_cast<int16_t>(sel < 0 ? 0 : sel);
    g->top = static_cast<int16_t>(top);
    // The rows are not refilled here, unlike in Scroll_by; the move only asks for a refresh.
    Refresh_request(REFRESH_REDRAW);
    if (g->top != old_top)
        update_qz2_now = 1;
    Bar_position(g->selected);
    return true;
}

bool Grid_step(int32_t direction) { return Grid_move(direction, 1); }

bool Grid_page(int32_t direction)
{
    return grid_current ? Grid_move(direction, grid_current->rows_shown) : false;
}

bool Grid_scroll(int32_t direction, int32_t count)
{
    if (!grid_current)
        return false;
    // Grid_move refuses to act unless the focus is on a grid field, so a scroll that comes while
    // it is elsewhere first moves it there.
    if (!Focus_has_grid() && grid_loc >= 0 && grid_loc < cur_screen_def.field_count)
        Focus_set_location(static_cast<uint8_t>(grid_loc));
    return Grid_move(direction, count);
}

int32_t Grid_field_rows(const SCREEN_FIELD& field)
{
    const GRID_CTX* g = grid_current;
    if (!g || !(field.state & FIELD_STATE_GRID))
        return 0;
    // A grid field counts as at least one row, even when the grid shows none; 0 is kept for fields
    // without a grid.
    return g->rows_shown > 0 ? g->rows_shown : 1;
}

bool Grid_click()
{
    GRID_CTX* g = grid_current;
    if (!g)
        return false;
    SCREEN_FIELD* f = Focused_field();
    const bool clicked = f && (f->state & FIELD_STATE_CLICKED);
    bool changed = false;
    if (clicked) {
        const int32_t click_row = mmi_click_row, click_col = mmi_click_col;
        if (click_row >= g->row + g->rows_shown || click_row >= g->row + g->total)
            return false;
        // Clicks in the last column act as on a scroll bar: the first line steps up, the last
        // steps down and those between page.
        if (click_col == Scroll_column(g) && click_row >= g->row) {
            if (g->total <= g->rows_shown)
                return false;
            const int32_t last = g->row + g->rows_shown - 1;
            if (click_row == g->row) {
                Grid_step(DIR_UP);
            } else if (click_row == last) {
                Grid_step(DIR_DOWN);
            } else if (g->rows_shown <= 3) {
                // Too few rows for a thumb: the half of the bar clicked gives the direction.
                Grid_step(2 * (click_row - g->row) < g->rows_shown ? DIR_UP : DIR_DOWN);
            } else {
                const double t = static_cast<double>(g->rows_shown) / g->total;
                const double u = static_cast<double>(g->top) / (g->total - g->rows_shown) - t;
                const double r = static_cast<double>(click_row - g->row - 1) / (g->rows_shown - 3);
                if (r - u > 0 && r - u < t)
                    return false;
                Grid_move(r < u ? DIR_UP : DIR_DOWN, g->rows_shown);
            }
            return true;
        }
        // A click reaches the grid as Enter on its field also while an edit runs, wherever it
        // was: one on the heading row or above the grid selects no row.
        const int32_t base = g->heading != GRID_HEADING_NONE ? g->row : g->row - 1;
        int32_t p = click_row - base + g->top - 1;
        p = Clamp(p, 0, g->total > 0 ? g->total - 1 : 0);
        if (click_row >= g->row + Heading_rows(g) && p != g->selected) {
            g->selected = static_cast<int16_t>(p);
            Bar_position(p);
            changed = true;
        }
    }
    Refresh_request(REFRESH_ALL_VALUES);
    // True when the click changed the selection or an edit was pending, which it also clears; a
    // click on the row already selected otherwise gives false.
    if (g->edit_pending || changed) {
        g->edit_pending = 0;
        return true;
    }
    return false;
}

// Goes to the next selectable cell and opens the dialog for its kind. A value that is no direction
// starts at column 0 of the selected row and searches rightward. Returns true only when a dialog
// was opened.
bool Grid_cell_key(int32_t direction)
{
    GRID_CTX* g = grid_current;
    if (!g || Auth_level() == AUTH_VIEW_ONLY || !Focus_has_grid())
        return false;
    if (global_v_fld && (global_v_fld->state & FIELD_STATE_CLICKED))
        return false;
    const int32_t visible = g->rows_shown - Heading_rows(g);
    const int32_t last_column = g->columns - 1;
    g->edit_pending = 1;
    Selection_row_set(g);
    int32_t remembered = g->column;
    bool leftward = false;
    bool found = false;
    bool searched = true;
    switch (direction) {
    case DIR_UP:
        if (g->selected <= 0) {
            searched = false;
            break;
        }
        --g->selected;
        // Balanced by the decrement in the left case below, so an upward key first tries the same
        // column one row up and then goes on leftward from there.
        ++g->column;
        if (Selected_in_view(g) < 0 && g->top > 0)
            Scroll_by(g, -1);
        [[fallthrough]];
    case DIR_LEFT:
        remembered = g->column;
        leftward = true;
        if (g->column > 0) {
            // In the first cell of the table neither branch applies, and the search starts on that
            // cell itself.
            --g->column;
        } else if (g->selected > 0) {
            --g->selected;
            if (Selected_in_view(g) < 0 && g->top > 0)
                Scroll_by(g, -1);
            g->column = last_column;
        }
        break;
    case DIR_DOWN:
        if (g->selected >= g->total - 1) {
            searched = false;
            break;
        }
        ++g->selected;
        // The mirror of the upward case: the right case adds the column back, so the search starts
        // in the same column one row down and goes on rightward.
        --g->column;
        if (Selected_in_view(g) >= visible)
            Scroll_by(g, 1);
        [[fallthrough]];
    case DIR_RIGHT:
        remembered = g->column;
        if (g->column < last_column) {
            ++g->column;
        } else if (g->selected >= g->total - 1) {
            // There is nothing beyond the last cell, so no search is made and the dialog is closed
            // below.
            searched = false;
        } else {
            ++g->selected;
            if (Selected_in_view(g) >= visible)
                Scroll_by(g, 1);
            g->column = 0;
        }
        break;
    default:
        remembered = g->column;
        g->column = 0;
        break;
    }
    if (searched)
        found = Search(g, leftward, remembered);
    if (found) {
        Selection_row_set(g);
        Found_audit_label();
        // The index needs no check here, because Search succeeds only when the selected row lies
        // in the array.
        const GRID_ROW& row = g->rows[Selected_in_view(g)];
        const uint8_t kind = row.kind[g->column];
        const MMI_ID dialog = kind < FIELD_TYPE_COUNT ? edit_dialog_of_kind[kind] : 0;
        if (dialog == 0)
            return false;
        Dialog_popup(dialog, 0);
        return true;
    }
    // Relies on the four direction codes being consecutive, with DIR_LEFT first and DIR_DOWN last.
    // When no further cell is found, a direction key closes the dialog, while a start without
    // direction returns the selection to the top.
    if (direction >= DIR_LEFT && direction <= DIR_DOWN) {
        Close_dialog();
        return false;
    }
    g->selected = g->top = 0;
    g->column = 0;
    g->edit_pending = 0;
    Refresh_request(REFRESH_ENTER);
    return false;
}

bool Grid_edit_dialog_open()
{
    return dialog_screen >= GRID_EDIT_DIALOG_FIRST && dialog_screen <= GRID_EDIT_DIALOG_LAST;
}

void Grid_store_pending_edit()
{
    if (grid_current && Grid_edit_dialog_open() && edit_mode == EDIT_RUNNING)
        Field_store_edit();
}

bool Grid_edit_key(int32_t key)
{
    GRID_CTX* g = grid_current;
    if (!g || !Grid_edit_dialog_open())
        return false;
    if (key >= DIR_LEFT && key <= DIR_DOWN) {
        // Storing has to come first, because Close_dialog ends the edit.
        Grid_store_pending_edit();
        Close_dialog();
        // With the dialog gone, the redraw would show the selection bar before the next dialog
        // opens. Highlight is 0 just for this refresh and set back straight after it.
        g->highlight = 0;
        Mmi_refresh_screen();
        g->highlight = 1;
        Grid_cell_key(key);
        return true;
    }
    // Closes the dialog without storing, yet reports the key as not taken, so that Grid_offer_key
    // passes it on to the page bar.
    if (key == KEY_SHIFT_LEFT || key == KEY_SHIFT_RIGHT)
        Close_dialog();
    return false;
}

bool Grid_offer_key(int32_t key)
{
    // Grid_step takes up and down only with the focus on a grid field; whatever it refuses may
    // still move an open edit dialog to the next cell.
    if (grid_process_keys && (Grid_step(key) || Grid_edit_key(key)))
        return true;
    return pbar_process_keys && Pagebar_key(key);
}

// ---------------------------------------------------------------------------------------------
// Page bar

void Pagebar_setup(int32_t, int32_t count, int32_t page, int32_t width, int32_t frame_pen,
                   int32_t mark_pen, int32_t selected_pen, int32_t interior_attr,
                   PAGE_BAR_CALLBACK callback)
{
    PAGE_BAR& b = page_bar;
    b.width = static_cast<uint8_t>(Clamp(width, 0, MMI_COLUMNS));
    b.height = 1;
    // Only the low byte of the count is kept, so 255 is the most pages and 256 would become 0.
    b.count = static_cast<uint16_t>(count & 0xFF);
    if (lcd.type == LCD_MODE_MONO) {
        frame_pen = mark_pen = 0;
        selected_pen = SELECTED_MARK_PEN_MONO;
        interior_attr = ATTR_NORMAL;
    }
    b.frame_pen = static_cast<uint8_t>(frame_pen);
    b.mark_pen = static_cast<uint8_t>(mark_pen);
    b.selected_pen = static_cast<uint8_t>(selected_pen);
    b.interior_attr = static_cast<uint8_t>(interior_attr);
    const int32_t last = b.count > 0 ? b.count - 1 : 0;
    // A negative page keeps the mark where it was, unless the new count no longer reaches it; then
    // the first page is taken.
    if (page < 0) {
        if (b.selected >= b.count)
            b.selected = 0;
    } else {
        // A page at or beyond the count would select no mark: the last page is taken instead.
        b.selected = static_cast<uint8_t>(page < last ? page : last);
    }
    b.callback = callback;
}

void Pagebar_attach_field(SCREEN_FIELD* field)
{
    if (!field)
        return;
    text_artwork = ART_PAGE_BAR;
    pbar_process_keys = 1;
    field->state |= FIELD_STATE_PAGE_BAR;
    field->width = page_bar.width;
    page_bar.row = field->row;
    // The field's column is the bar's right end: column 39 and width 10 put the left end at 30.
    // The width must therefore have been set by Pagebar_setup before.
    page_bar.col = static_cast<int16_t>(field->col - page_bar.width + 1);
}

void Pagebar_prev()
{
    // Another page starts at its first row. This and the callback also happen on the first page,
    // where the selected page stays as it is.
    if (grid_current)
        Grid_reset_scroll(grid_current);
    if (page_bar.selected > 0)
        --page_bar.selected;
    if (page_bar.callback)
        page_bar.callback(page_bar.selected);
}

void Pagebar_next()
{
    if (grid_current)
        Grid_reset_scroll(grid_current);
    // Stops at the last page without wrapping; the callback still runs with the unchanged page.
    if (page_bar.selected + 1 < page_bar.count)
        ++page_bar.selected;
    if (page_bar.callback)
        page_bar.callback(page_bar.selected);
}

bool Pagebar_key(int32_t key)
{
    if (key == KEY_SHIFT_LEFT)
        Pagebar_prev();
    else if (key == KEY_SHIFT_RIGHT)
        Pagebar_next();
    else
        return false;
    Refresh_request(REFRESH_ALL_VALUES);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The host's scroll bar

void Grid_scrollbar_update()
{
    GRID_CTX* g = grid_current;
    if (!g || grid_loc < 0 || grid_loc >= cur_screen_def.field_count) {
        Bar_hide();
        return;
    }
    const SCREEN_FIELD& f = screen_fields[grid_loc];
    // The position is copied from the field again each time, so the bar follows a field that has
    // moved.
    g->row = f.row;
    g->col = f.col;
    Bar_sync(g);
}

// Returns the selected row after the action, or -1 without a grid or for an unknown action.
// Position is where the bar stood, and thumb is where it was dragged to.
int32_t Grid_scrollbar_action(int32_t action, int32_t position, int32_t thumb)
{
    GRID_CTX* g = grid_current;
    if (!g)
        return -1;
    // Any open dialog is closed first, and a running edit ends without being stored here.
    if (dialog_screen) {
        g->edit_pending = 0;
        Close_dialog();
    }
    const int32_t page = g->rows_shown;
    switch (action) {
    case GRID_SB_LINE_UP:
        Grid_scroll(DIR_UP, 1);
        break;
    case GRID_SB_LINE_DOWN:
        Grid_scroll(DIR_DOWN, 1);
        break;
    case GRID_SB_PAGE_UP:
        Grid_scroll(DIR_UP, page);
        break;
    case GRID_SB_PAGE_DOWN:
        Grid_scroll(DIR_DOWN, page);
        break;
    case GRID_SB_THUMB:
        // The drag becomes a move by the difference: from 5 to 9 is 4 rows down. Equal values move
        // nothing, but the refresh below still runs.
        if (thumb < position)
            Grid_scroll(DIR_UP, position - thumb);
        else if (thumb > position)
            Grid_scroll(DIR_DOWN, thumb - position);
        break;
    case GRID_SB_TOP:
        Grid_scroll(DIR_UP, position);
        break;
    case GRID_SB_BOTTOM:
        // Goes one row past the end and leaves it to Grid_move to stop at the last: 20 rows from
        // position 12 move 8 to 20, which becomes 19.
        Grid_scroll(DIR_DOWN, g->total - position);
        break;
    default:
        return -1;
    }
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    return g->selected;
}

// Puts the variables defined at the top back to their initial values; a new one that holds state
// needs its line here as well.
void Grid_reset()
{
    std::memset(mmi_grids, 0, sizeof mmi_grids);
    page_bar = PAGE_BAR{};
    grid_current = nullptr;
    grid_process_keys = pbar_process_keys = 0;
    grid_loc = -1;
    update_qz2_now = 0;
    view_qz2_rw = 0;
    drawing = 0;
    bar_shown = SCROLLBAR_SHOWN{};
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "Mmi/grid", Grid_reset};
}
