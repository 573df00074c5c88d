// A grid screen end to end, through key messages: the evaporator list screen whose init function
// sets up a 13-row grid over 20 evaporators and whose get function fills the rows in view, as the
// grid screens do.  Its value cells are edited through the grid-edit dialog, whose put stores the
// value where the fill function reads it.
#include <array>
#include <cstdio>
#include <string>

#include "Mmi/audit.h"
#include "Mmi/grid.h"
#include "Mmi/mmitables.h"
#include "Mmi/setfuncs.h"
#include "Mmi/phrases.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "tests/Mmi/grid_test.h"
#include "tests/Mmi/mmi_engine_test.h"

namespace {

constexpr int32_t EVAPORATORS = 20;   // rows of the test grid, more than one screen shows
constexpr int32_t ROWS_SHOWN = 13;
constexpr int32_t COLUMNS = 3;
constexpr uint8_t GRID_FIRST_ROW = 5;   // the row of the screen's first field
constexpr uint8_t GRID_FIRST_COL = 0;   // the column of the screen's first field
constexpr int32_t GRID_WIDTH_CELLS = 38;   // the field's width
constexpr int32_t NAME_WIDTH = 14, VALUE_WIDTH = 12;
constexpr int32_t NODES = 10;           // evaporators 1-10 have a node, the others none
constexpr int32_t NODE_ADDRESS_BASE = 40;
constexpr int32_t PARM_SETPOINT = 17, PARM_DIFFERENTIAL = 18;

// The evaporators' two editable values.
std::array<std::array<int32_t, COLUMNS>, EVAPORATORS> values;

GRID_CTX* Grid() { return &mmi_grids[GRID_OVERVIEW]; }

// Get function: the rows in view from the grid's top row, the grid bound to the screen's field.
// The selected evaporator's node is the one the audit names.
void Fill_rows()
{
    GRID_CTX* g = Grid();
    for (int32_t i = 0; i < ROWS_SHOWN; ++i) {
        const int32_t r = g->top + i;
        Grid_set_row(g, i, 0, 0, 0, 0, r >= EVAPORATORS);
        if (r >= EVAPORATORS)
            continue;
        char text[GRID_TEXT_SIZE];
        std::snprintf(text, sizeof text, "Case %02d", static_cast<int>(r));
        Grid_set_cell(g, text, i, 0, 0, FT_ST, 0, 0, 0);
        for (int32_t c = 1; c < COLUMNS; ++c) {
            std::snprintf(text, sizeof text, "%d", static_cast<int>(values[r][c]));
            Grid_set_cell(g, text, i, c, 1, FT_IN, c == 1 ? PARM_SETPOINT : PARM_DIFFERENTIAL, 0, 0);
        }
    }
    cur_dim[DK_BPIDX] = static_cast<uint16_t>(g->selected < NODES ? g->selected + 1 : 0);
    text_artwork = ART_GRID;
    Grid_attach_field(g, &screen_fields[0]);
}

// Init function: the screen's first field becomes the grid; its other fields and texts are not
// shown.
void Set_up_grid()
{
    const SCREEN_DEF* own = Screen_record(SCN_01_0201);
    for (int32_t i = 1; i < own->field_count; ++i) {
        screen_fields[i].row = MMI_ROWS;
        screen_fields[i].selectable = 0;
    }
    for (int32_t i = 0; i < own->text_count; ++i)
        screen_texts[i].row = MMI_ROWS;
    grid_loc = 0;
    Grid_setup(Grid(), GRID_WIDTH_CELLS, ROWS_SHOWN, GRID_HEADING_NONE, COLUMNS, EVAPORATORS, 0, 0, 9, 1, 0,
               0, 0, Fill_rows);
    Grid_set_column(Grid(), 0, NAME_WIDTH, 0);
    Grid_set_column(Grid(), 1, VALUE_WIDTH, 0);
    Grid_set_column(Grid(), 2, VALUE_WIDTH, 0);
}

// Get function of the grid-edit dialogs: the selected cell's value, ready for editing.
void Grid_value()
{
    const GRID_CTX* g = Grid();
    Field_value_reset(FV_INT);
    if (g->selected >= 0 && g->selected < EVAPORATORS && g->column > 0 && g->column < COLUMNS)
        field_value.mmi_fld_value.i = values[g->selected][g->column];
}

// Put function of the grid-edit dialogs: the value into the selected evaporator's cell.
void Save_value()
{
    const GRID_CTX* g = Grid();
    if (g->selected >= 0 && g->selected < EVAPORATORS && g->column > 0 && g->column < COLUMNS)
        values[g->selected][g->column] = field_value.mmi_fld_value.i;
}

std::array<MMI_VOID_FN, MMI_INIT_COUNT> init_table;
std::array<MMI_VOID_FN, MMI_GET_COUNT> get_table;
std::array<MMI_VOID_FN, MMI_PUT_COUNT> put_table;

class GridScreen : public MmiEngineTest {
protected:
    void SetUp() override
    {
        MmiEngineTest::SetUp();
        Record_scrollbar();
        for (auto& row : values)
            row = {0, 5, 2};
        std::copy(mmi_fn.init, mmi_fn.init + MMI_INIT_COUNT, init_table.begin());
        std::copy(mmi_fn.get, mmi_fn.get + MMI_GET_COUNT, get_table.begin());
        std::copy(mmi_fn.put, mmi_fn.put + MMI_PUT_COUNT, put_table.begin());
        init_table[ENF_Prepare_evaporator_list - MMI_INIT_FIRST] = Set_up_grid;
        get_table[GEF_Get_evaporator_data - MMI_GET_FIRST] = Fill_rows;
        get_table[GEF_Get_grid_value - MMI_GET_FIRST] = Grid_value;
        put_table[PUF_Save_grid_value - MMI_PUT_FIRST] = Save_value;
        Mmi_install_function_tables({nullptr, get_table.data(), put_table.data(), nullptr, init_table.data(),
                                     nullptr, nullptr});
        Db_puts("Case 03", octl_name, DB_IDX_POINT, 3);
        pv::raw::dbsy_octl_gn_bdpt_num(3 - 1) = NODE_ADDRESS_BASE + 3;   // as the address allocation leaves it
        Set_auth(0);
        Open_screen(1, 201);
    }

    // The newest audit entry's first row.
    static std::string Audit_first_row()
    {
        char rows[AUDIT_LINES][AUDIT_LINE_SIZE] = {};
        if (Audit_entry_rows(Audit_newest_entry(), LANG_ENGLISH, rows, AUDIT_LINES) == 0)
            return "";
        return rows[0];
    }
    static uint8_t Row_of(int32_t selected) { return static_cast<uint8_t>(GRID_FIRST_ROW + selected - Grid()->top); }
};

TEST_F(GridScreen, KeysScrollEditAndAudit)
{
    ASSERT_EQ(grid_current, Grid());
    EXPECT_EQ(Row(GRID_FIRST_ROW).substr(GRID_FIRST_COL, 7), "Case 00");
    EXPECT_EQ(Row(GRID_FIRST_ROW + ROWS_SHOWN - 1).substr(GRID_FIRST_COL, 7), "Case 12");

    // Thirteen Downs: the selection leaves the window by one row, the window follows and the
    // host's scroll bar with it.
    for (int32_t i = 0; i < ROWS_SHOWN; ++i)
        Key(KEY_DOWN);
    EXPECT_EQ(Grid()->selected, ROWS_SHOWN);
    EXPECT_EQ(Grid()->top, 1);
    EXPECT_EQ(Bar_position(), ROWS_SHOWN) << "the bar's range is the rows, its position the selection";
    EXPECT_EQ(Row(GRID_FIRST_ROW).substr(GRID_FIRST_COL, 7), "Case 01");
    EXPECT_EQ(Row(GRID_FIRST_ROW + ROWS_SHOWN - 1).substr(GRID_FIRST_COL, 7), "Case 13");

    // +/- opens the dialog of the first editable cell over that cell.
    Key(KEY_PLUS);
    ASSERT_EQ(dialog_screen, SCN_99_1001);
    EXPECT_EQ(Grid()->column, 1);
    const SCREEN_FIELD& edit = screen_fields[dlg_v_fld_offset];
    EXPECT_EQ(edit.row, Row_of(ROWS_SHOWN));
    EXPECT_EQ(edit.col, GRID_FIRST_COL + NAME_WIDTH);
    EXPECT_EQ(edit.width, VALUE_WIDTH - 1) << "the scroll column is not the cell's";

    // Enter stores; an evaporator without a node is named by the error phrase.
    Keys({'4', '2', KEY_ENTER});
    EXPECT_EQ(values[ROWS_SHOWN][1], 42);
    EXPECT_EQ(Audit_first_row(), Phrase_text(FPH_Error));
    EXPECT_EQ(dialog_screen, SCN_99_1001) << "the dialog stays for another value";
    Key(KEY_ESC);
    ASSERT_EQ(dialog_screen, 0);
    EXPECT_EQ(Row(Row_of(ROWS_SHOWN)).substr(GRID_FIRST_COL + NAME_WIDTH, 3), "42 ");

    // Back up to evaporator 3 (node 3); Right stores the edit in progress, named by the node and
    // its address, and moves to the next editable cell of the row.
    while (Grid()->selected > 2)
        Key(KEY_UP);
    EXPECT_EQ(Grid()->top, 1) << "the window moves only when the selection leaves it";
    Key(KEY_MINUS);
    ASSERT_EQ(dialog_screen, SCN_99_1001);
    Keys({'7', KEY_RIGHT});
    EXPECT_EQ(values[2][1], 7);
    EXPECT_EQ(Audit_first_row(), "Case 03 (Addr: 43)");
    ASSERT_EQ(dialog_screen, SCN_99_1001);
    EXPECT_EQ(Grid()->selected, 2);
    EXPECT_EQ(Grid()->column, 2);
    EXPECT_EQ(screen_fields[dlg_v_fld_offset].col, GRID_FIRST_COL + NAME_WIDTH + VALUE_WIDTH);
    Keys({'9', KEY_ESC, KEY_ESC});   // the first Esc ends the edit, the second closes the dialog
    EXPECT_EQ(dialog_screen, 0);
    EXPECT_EQ(values[2][2], 2) << "Esc drops the edit";
    EXPECT_EQ(Row(Row_of(2)).substr(GRID_FIRST_COL + NAME_WIDTH, 2), "7 ");
}

}  // namespace
