// Grids and the page bar on hand-made fixtures: moves with and without groups, wrapping, the
// drawing's attributes and lines, the pointer on the scroll column, the cell dialogs and the
// page bar; and the input the set-up and the setters refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Mmi/fieldedit.h"
#include "Mmi/grid.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "tests/Mmi/grid_test.h"

namespace {

struct POLYLINE {
    int32_t x, y, width, height, pen;
};
std::vector<POLYLINE>& Lines()
{
    static std::vector<POLYLINE> lines;
    return lines;
}

void Record_lines()
{
    Lines().clear();
    static LCD_PAINTERS painters{};
    painters.draw_polyline = [](const LCD_PLOT* p) { Lines().push_back({p->x, p->y, p->width, p->height, p->pen}); };
    Host_set_lcd_painters(&painters);
}

TEST_F(GridTest, MovesOfAGridWithoutGroups)
{
    const struct {
        const char* what;
        int32_t rows_shown, total, heading, wrap;
        int32_t sel, top;            // before
        int32_t direction, count;
        bool moved;
        int32_t want_sel, want_top;
    } cases[] = {
        {"down scrolls the window", 13, 20, 0, 0, 12, 0, DIR_DOWN, 1, true, 13, 1},
        {"a page down from the first row", 13, 20, 0, 0, 0, 0, DIR_DOWN, 13, true, 13, 1},
        {"up inside the window", 13, 20, 0, 0, 5, 0, DIR_UP, 1, true, 4, 0},
        {"up above the window", 13, 20, 0, 0, 3, 3, DIR_UP, 1, true, 2, 2},
        {"up on the first row", 13, 20, 0, 0, 0, 0, DIR_UP, 1, false, 0, 0},
        {"down on the last row", 13, 20, 0, 0, 19, 7, DIR_DOWN, 1, false, 19, 7},
        {"a page down stops on the last row", 13, 20, 0, 0, 10, 0, DIR_DOWN, 13, true, 19, 7},
        {"the heading takes a row of the window", 13, 20, 1, 0, 11, 0, DIR_DOWN, 1, true, 12, 1},
        {"up wraps to the last row", 13, 20, 0, 1, 0, 0, DIR_UP, 1, true, 19, 7},
        {"down wraps to the first row", 13, 20, 0, 1, 19, 7, DIR_DOWN, 1, true, 0, 0},
        {"a wrap keeps the last row in view below a heading", 13, 20, 1, 1, 0, 0, DIR_UP, 13, true, 19, 8},
        {"left and right are not the grid's", 13, 20, 0, 0, 5, 0, DIR_RIGHT, 1, false, 5, 0},
    };
    for (const auto& c : cases) {
        Setup(c.rows_shown, c.total, c.heading, 0, c.wrap);
        g->selected = static_cast<int16_t>(c.sel);
        g->top = static_cast<int16_t>(c.top);
        Fill();
        refresh_mode = REFRESH_NONE;
        EXPECT_EQ(Grid_move(c.direction, c.count), c.moved) << c.what;
        EXPECT_EQ(g->selected, c.want_sel) << c.what;
        EXPECT_EQ(g->top, c.want_top) << c.what;
        EXPECT_EQ(refresh_mode, c.moved ? REFRESH_REDRAW : REFRESH_NONE) << c.what;
    }
    // The paging dispatch of the grid.
    Setup(13, 20);
    EXPECT_TRUE(Grid_page(DIR_DOWN));
    EXPECT_EQ(g->selected, 13);
    EXPECT_EQ(g->top, 1);
    EXPECT_EQ(update_qz2_now, 1) << "a moved window fetches the data again";
    EXPECT_EQ(Bar_position(), 13) << "the host's scroll bar follows the selection";
}

TEST_F(GridTest, GroupedRowsMoveTogether)
{
    // Rows 0-2 one group (head 0, size 3), row 3 a group of one that steps singly, rows 4-5 a
    // group of two.
    Setup(13, 20, GRID_HEADING_NONE, 0, 0, 1);
    const struct {
        int32_t row, group, head, size, single;
    } rows[] = {{0, 1, 0, 3, 0}, {1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 2, 3, 1, 1}, {4, 3, 4, 2, 0}, {5, 3, 4, 0, 0}};
    for (const auto& r : rows) {
        Grid_set_row(g, r.row, 1, r.single, r.group, 0, 0);
        Grid_set_row_value(g, r.row, r.head);
        Grid_set_row_flag(g, r.row, r.size);
    }
    const struct {
        const char* what;
        int32_t from, direction, want;
    } cases[] = {
        {"down from a group's first row passes the group", 0, DIR_DOWN, 3},
        {"down from a group's last row moves one row", 2, DIR_DOWN, 3},
        {"down from a group of one", 3, DIR_DOWN, 4},
        {"up from a single-step row moves one row", 3, DIR_UP, 2},
        {"up from a group row steps by the group", 5, DIR_UP, 3},
    };
    for (const auto& c : cases) {
        g->selected = static_cast<int16_t>(c.from);
        g->top = 0;
        EXPECT_TRUE(Grid_step(c.direction)) << c.what;
        EXPECT_EQ(g->selected, c.want) << c.what;
    }
    // The selection bar covers the whole group.
    g->selected = 1;
    Grid_draw();
    for (int32_t r = 0; r < 3; ++r)
        EXPECT_EQ(Attr(GRID_ROW + r, GRID_COL), 9) << r;
    EXPECT_NE(Attr(GRID_ROW + 3, GRID_COL), 9);
}

TEST_F(GridTest, StarsAlarmsAndTheSelectionBar)
{
    Setup(13, 20);
    Grid_set_cell(g, "Name", 1, 0, 0, FT_ST, 0, 1, 0);
    Grid_set_cell(g, "OK", 1, 2, 0, FT_ST, 0, 0, 1);
    Grid_set_cell(g, "OK", 0, 2, 0, FT_ST, 0, 0, 1);
    const struct {
        MMI_ID screen;
        bool star;
    } screens[] = {{6704, true}, {6852, false}, {6853, false}, {6861, false}};
    for (const auto& s : screens) {
        current_screen_moi = s.screen;
        view_qz2_rw = 0;
        Grid_draw();
        EXPECT_EQ(Row(GRID_ROW + 1).substr(GRID_COL, 5), s.star ? "*Name" : "Name ") << s.screen;
    }
    // The last column of a row in alarm: attribute 26, not in the selection bar (row 0 is
    // selected), 0 in the write view.
    EXPECT_EQ(Attr(GRID_ROW + 1, GRID_COL + 24), 26);
    EXPECT_EQ(Attr(GRID_ROW, GRID_COL + 24), 9);
    view_qz2_rw = 1;
    Grid_draw();
    EXPECT_EQ(Attr(GRID_ROW + 1, GRID_COL + 24), 0);
    // The scrollable grid's last column is one cell narrower: the scroll column stays free.
    EXPECT_EQ(Row(GRID_ROW + 1)[GRID_COL + GRID_WIDTH - 1], ' ');
}

TEST_F(GridTest, MonochromeDisplayForcesItsOwnAttributesAndAHollowMark)
{
    lcd.type = LCD_MODE_MONO;
    Grid_setup(g, GRID_WIDTH, 13, GRID_HEADING_SEPARATED, 1, 20, 5, 6, 7, 8, 0, 0, 0, nullptr);
    EXPECT_EQ(g->heading_attr, 9);
    EXPECT_EQ(g->odd_attr, 0);
    EXPECT_EQ(g->even_attr, 0);
    EXPECT_EQ(g->selection_attr, 9);

    Pagebar_setup(0, 3, 1, 10, 4, 5, 6, 7, nullptr);
    EXPECT_EQ(page_bar.frame_pen, 0);
    EXPECT_EQ(page_bar.mark_pen, 0);
    EXPECT_EQ(page_bar.selected_pen, 9);
    EXPECT_EQ(page_bar.interior_attr, 0);
    screen_fields[0].row = 1;
    screen_fields[0].col = 20;
    Pagebar_attach_field(&screen_fields[0]);
    Record_lines();
    Pagebar_draw();
    // Two frame lines, then three lines per mark but two for the selected one.
    int32_t selected_lines = 0, other_lines = 0;
    for (const POLYLINE& l : Lines()) {
        if (l.width != 0)
            continue;
        (l.pen == 9 ? selected_lines : other_lines) += 1;
    }
    EXPECT_EQ(selected_lines, 2);
    EXPECT_EQ(other_lines, 6);
}

TEST_F(GridTest, LinesOfTheRows)
{
    Record_lines();
    Setup(3, 3, GRID_HEADING_NONE, 1, 0, 0, {10, 10});
    Grid_draw();
    // Not scrollable: three rows, each with a line under it, the top line, and per row the left
    // edge, the separator and the right edge.
    int32_t horizontal = 0, vertical = 0;
    for (const POLYLINE& l : Lines())
        (l.width != 0 ? horizontal : vertical) += 1;
    EXPECT_EQ(horizontal, 4);
    EXPECT_EQ(vertical, 9);
}

TEST_F(GridTest, PointerOnTheScrollColumn)
{
    Setup(13, 40);
    g->selected = 14;
    g->top = 10;
    Fill();
    const int32_t column = GRID_COL + GRID_WIDTH - 1;
    const auto click = [&](int32_t row) {
        mmi_click_row = static_cast<uint8_t>(row);
        mmi_click_col = static_cast<uint8_t>(column);
        screen_fields[0].state |= FIELD_STATE_CLICKED;
        return Grid_click();
    };
    // t = 13/40, u = 10/27 - t ~ 0.045: the thumb covers r from 0.045 to 0.37.
    EXPECT_TRUE(click(GRID_ROW));
    EXPECT_EQ(g->selected, 13) << "the first row steps up";
    EXPECT_TRUE(click(GRID_ROW + 12));
    EXPECT_EQ(g->selected, 14) << "the last row steps down";
    EXPECT_FALSE(click(GRID_ROW + 3)) << "a click on the thumb";
    EXPECT_EQ(g->selected, 14);
    EXPECT_TRUE(click(GRID_ROW + 10));
    EXPECT_EQ(g->selected, 27) << "below the thumb pages down";
    g->top = 20;
    EXPECT_TRUE(click(GRID_ROW + 1));
    EXPECT_EQ(g->selected, 14) << "above the thumb pages up";

    // Without anything to scroll the column is an ordinary click; a grid of three rows steps by
    // the half clicked.
    Setup(3, 3);
    EXPECT_FALSE(click(GRID_ROW + 1));
    Setup(3, 10);
    g->selected = 5;
    g->top = 4;
    EXPECT_TRUE(click(GRID_ROW + 1));
    EXPECT_EQ(g->selected, 4);
}

TEST_F(GridTest, PointerOnARowSelectsIt)
{
    Setup(13, 20);
    mmi_click_row = GRID_ROW + 4;
    mmi_click_col = GRID_COL + 2;
    screen_fields[0].state |= FIELD_STATE_CLICKED;
    EXPECT_TRUE(Grid_click());
    EXPECT_EQ(g->selected, 4);
    EXPECT_EQ(Bar_position(), 4);
    EXPECT_FALSE(Grid_click()) << "the same row again goes on to the field's activation";
    mmi_click_row = GRID_ROW + 13;
    EXPECT_FALSE(Grid_click()) << "below the grid";
    // A click above the grid (it reaches the grid as Enter while an edit runs) or on the heading
    // selects nothing, also with the window scrolled.
    g->top = 2;
    g->selected = 4;
    for (int32_t heading : {GRID_HEADING_NONE, GRID_HEADING_SEPARATED}) {
        g->heading = static_cast<uint8_t>(heading);
        for (int32_t row : {GRID_ROW - 1, heading ? GRID_ROW : GRID_ROW - 2}) {
            mmi_click_row = static_cast<uint8_t>(row);
            EXPECT_FALSE(Grid_click()) << "row " << row;
            EXPECT_EQ(g->selected, 4);
        }
    }
    g->heading = GRID_HEADING_NONE;
    // Enter (no click) is absorbed once after a cell edit started.
    screen_fields[0].state &= static_cast<uint16_t>(~FIELD_STATE_CLICKED);
    g->edit_pending = 1;
    EXPECT_TRUE(Grid_click());
    EXPECT_EQ(g->edit_pending, 0);
    EXPECT_FALSE(Grid_click());
}

TEST_F(GridTest, CellDialogs)
{
    Gl_putval(0, syst_auth_level, Mmi_uconn());
    Setup(13, 3);
    // Column 1 of every row is editable.
    for (int32_t r = 0; r < 3; ++r)
        Grid_set_cell(g, "5", r, 1, 1, FT_IN, 7, 0, 0);
    EXPECT_TRUE(Grid_cell_key(-1));
    EXPECT_EQ(dialog_screen, 7367);
    EXPECT_EQ(g->column, 1);
    EXPECT_EQ(g->selection_screen_row, GRID_ROW);
    EXPECT_EQ(audit_alt_pnum, 7);
    EXPECT_EQ(std::string(audit_alt_name), Phrase_text(1367)) << "no node: phrase 1367";

    // Right walks to the next editable cell, row by row, and closes the dialog at the end.
    const int32_t want_rows[] = {1, 2};
    for (int32_t r : want_rows) {
        EXPECT_TRUE(Grid_edit_key(DIR_RIGHT));
        EXPECT_EQ(g->selected, r);
        EXPECT_EQ(dialog_screen, 7367);
    }
    EXPECT_TRUE(Grid_edit_key(DIR_RIGHT));
    EXPECT_EQ(dialog_screen, 0) << "Right on the last cell of the last row closes the dialog";

    // Left on the first cell of the first row opens that cell again when it is editable.
    Grid_set_cell(g, "5", 0, 0, 1, FT_IN, 7, 0, 0);
    g->selected = 0;
    g->column = 0;
    Dialog_popup(7367, 0);
    EXPECT_TRUE(Grid_edit_key(DIR_LEFT));
    EXPECT_EQ(dialog_screen, 7367);
    EXPECT_EQ(g->selected, 0);
    EXPECT_EQ(g->column, 0);
    Dialog_dismiss();
    Grid_set_cell(g, "5", 0, 0, 0, FT_IN, 7, 0, 0);

    // Nothing editable from the selection on: back to row 0, a full redraw.
    for (int32_t r = 0; r < 3; ++r)
        Grid_set_cell(g, "5", r, 1, 0, FT_IN, 7, 0, 0);
    g->selected = 2;
    refresh_mode = REFRESH_NONE;
    EXPECT_FALSE(Grid_cell_key(-1));
    EXPECT_EQ(g->selected, 0);
    EXPECT_EQ(refresh_mode, REFRESH_ENTER);
    EXPECT_EQ(g->edit_pending, 0);

    // View Only opens nothing and changes nothing.
    Grid_set_cell(g, "5", 0, 1, 1, FT_IN, 7, 0, 0);
    Gl_putval(7, syst_auth_level, Mmi_uconn());
    EXPECT_FALSE(Grid_cell_key(-1));
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_EQ(g->edit_pending, 0);
}

TEST_F(GridTest, ACellWithoutDialogIsFoundButOpensNothing)
{
    Gl_putval(0, syst_auth_level, Mmi_uconn());
    Setup(13, 3);
    Grid_set_cell(g, "x", 0, 0, 1, FT_ME, 0, 0, 0);
    EXPECT_FALSE(Grid_cell_key(-1));
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_EQ(g->edit_pending, 1);
}

TEST_F(GridTest, PageBar)
{
    std::vector<int32_t> calls;
    static std::vector<int32_t>* seen;
    seen = &calls;
    Pagebar_setup(0, 5, 0, 12, 1, 2, 3, 4, [](int32_t page) { seen->push_back(page); });
    Setup(13, 20);
    g->selected = 9;
    Pagebar_prev();
    EXPECT_EQ(page_bar.selected, 0);
    EXPECT_EQ(g->selected, 0) << "a page step resets the grid";
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], 0) << "called back on page 0 too";
    EXPECT_TRUE(Pagebar_key(KEY_SHIFT_RIGHT));
    EXPECT_EQ(page_bar.selected, 1);
    EXPECT_FALSE(Pagebar_key(KEY_ENTER));

    // A set-up with page -1 keeps the page, unless the count shrank to or below it.
    Pagebar_setup(0, 5, 3, 12, 1, 2, 3, 4, nullptr);
    Pagebar_setup(0, 5, -1, 12, 1, 2, 3, 4, nullptr);
    EXPECT_EQ(page_bar.selected, 3);
    Pagebar_setup(0, 3, -1, 12, 1, 2, 3, 4, nullptr);
    EXPECT_EQ(page_bar.selected, 0);
    // A page at or beyond the count is the last page.
    Pagebar_setup(0, 3, 7, 12, 1, 2, 3, 4, nullptr);
    EXPECT_EQ(page_bar.selected, 2);
    Pagebar_setup(0, 0, 7, 12, 1, 2, 3, 4, nullptr);
    EXPECT_EQ(page_bar.selected, 0);

    // The bar ends at its field's column.
    screen_fields[0].col = 30;
    Pagebar_attach_field(&screen_fields[0]);
    EXPECT_EQ(page_bar.col, 19);
    EXPECT_EQ(screen_fields[0].width, 12);
    EXPECT_EQ(pbar_process_keys, 1);
}

TEST_F(GridTest, RefusedSetUpsAndSetters)
{
    Setup(13, 20);
    const GRID_CTX before = *g;
    GRID_CTX other{};
    Grid_setup(&other, GRID_WIDTH, 23, 0, 3, 20, 0, 0, 9, 1, 0, 0, 0, nullptr);
    Grid_setup(&other, GRID_WIDTH, 13, 0, 7, 20, 0, 0, 9, 1, 0, 0, 0, nullptr);
    EXPECT_EQ(grid_current, g) << "the current grid stays";
    EXPECT_EQ(other.rows_shown, 0);
    for (int32_t bad : {-1, 22, 255}) {
        Grid_set_row(g, bad, 1, 1, 1, 1, 1);
        Grid_set_cell(g, "x", bad, 0, 1, 1, 1, 1, 1);
        Grid_set_cell(g, "x", 0, bad, 1, 1, 1, 1, 1);
        Grid_set_column(g, bad == 22 ? 6 : bad, 5, 5);
        Grid_set_cell_colors(g, 0, bad, 1, 2, 3);
    }
    EXPECT_EQ(std::memcmp(&before, g, sizeof before), 0);
    // Group heads and sizes from getters stay within the rows.
    Grid_set_row_value(g, 3, 500);
    Grid_set_row_flag(g, 3, 200);
    EXPECT_EQ(g->rows[3].group_head, GRID_ROWS - 1);
    EXPECT_EQ(g->rows[3].group_size, GRID_ROWS);
    // A cell text is cut at 40 characters.
    Grid_set_cell(g, "0123456789012345678901234567890123456789ABC", 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(std::string(g->rows[0].text[0]).size(), 40u);
}

TEST_F(GridTest, ASetUpStartsOverWhenTheSelectionNoLongerFits)
{
    Setup(13, 20);
    g->selected = 15;
    g->top = 5;
    Grid_setup(g, GRID_WIDTH, 13, 0, 3, 20, 0, 0, 9, 1, 0, 0, 0, nullptr);
    EXPECT_EQ(g->selected, 15) << "a screen shown again keeps its place";
    Grid_setup(g, GRID_WIDTH, 13, 0, 3, 10, 0, 0, 9, 1, 0, 0, 0, nullptr);
    Grid_setup(g, GRID_WIDTH, 13, 0, 3, 10, 0, 0, 9, 1, 0, 0, 0, nullptr);
    EXPECT_EQ(g->selected, 0);
    EXPECT_EQ(g->top, 0);
    // A row marked as the end at or above the selection's place in view resets it when bound.
    g->selected = 6;
    g->top = 2;
    Grid_set_row(g, 3, 0, 0, 0, 0, 1);
    Bind();
    EXPECT_EQ(g->selected, 0);
}

}  // namespace
