// The grid screens and the history set-up.
//
// BM_Grid_key_to_next_frame (target: 100 us or less): Down on a grid of 200 rows, 13 shown, six
// columns with row lines and a page bar, on the 16-colour graphic display, from the key message
// to the next frame rendered (the MMI task, the grid move, the screen's values drawn with the
// grid's rows filled again, the frame).  The grid wraps so that every key moves the selection.
//
// BM_History_setup_600 (target: 300 us or less): the compressor history set-up of a rack
// (category 31) over 600 logged points of the category's parameters, none of them on the selected
// suction group, so both passes look at every point.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include "Mmi/drawtext.h"
#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/histsetup.h"
#include "Mmi/keycodes.h"
#include "Mmi/mmiid.h"
#include "Mmi/mmitables.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "bench/bench_engine.h"
#include "db/dbget.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];

constexpr int32_t ROWS = 200, ROWS_SHOWN = 13, COLUMNS = 6, PAGES = 5;
constexpr int32_t COLUMN_WIDTHS[COLUMNS] = {10, 6, 6, 6, 5, 5};
constexpr int32_t GRID_WIDTH = 38;
constexpr int32_t SELECTION_ATTR = 9, HEADING_ATTR = 1;

GRID_CTX* Grid() { return &mmi_grids[GRID_OVERVIEW]; }

// Get function of the screen's fields: the first is the grid (its rows in view filled), the
// second the page bar; the others are not shown.
void Fill()
{
    GRID_CTX* g = Grid();
    if (global_v_fld == &screen_fields[1]) {
        Pagebar_attach_field(&screen_fields[1]);
        return;
    }
    if (global_v_fld != &screen_fields[0])
        return;
    for (int32_t i = 0; i < ROWS_SHOWN; ++i) {
        const int32_t r = g->top + i;
        Grid_set_row(g, i, 0, 0, r, 0, r >= ROWS);
        for (int32_t c = 0; c < COLUMNS; ++c) {
            char text[GRID_TEXT_SIZE];
            std::snprintf(text, sizeof text, c == 0 ? "Case %d" : "%d.%d", static_cast<int>(r), static_cast<int>(c));
            Grid_set_cell(g, text, i, c, c > 0, FT_IN, c, c == 1, 0);
        }
    }
    text_artwork = ART_GRID;
    Grid_attach_field(g, &screen_fields[0]);
}

// Init function: the grid and the page bar set up over the screen's first two fields.
void Set_up()
{
    const SCREEN_DEF* own = Screen_record(SCN_01_0201);
    for (int32_t i = 2; i < own->field_count; ++i)
        screen_fields[i].row = MMI_ROWS;
    screen_fields[1].row = 20;
    screen_fields[1].col = 30;
    grid_loc = 0;
    Grid_setup(Grid(), GRID_WIDTH, ROWS_SHOWN, GRID_HEADING_NONE, COLUMNS, ROWS, 0, 0, SELECTION_ATTR, HEADING_ATTR,
               1, 1, 0, Fill);
    for (int32_t c = 0; c < COLUMNS; ++c)
        Grid_set_column(Grid(), c, COLUMN_WIDTHS[c], 0);
    Pagebar_setup(0, PAGES, 0, 12, 1, 2, 3, 4, nullptr);
}

std::array<MMI_VOID_FN, MMI_INIT_COUNT> init_table;
std::array<MMI_VOID_FN, MMI_GET_COUNT> get_table;

void BM_Grid_key_to_next_frame(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    std::copy(mmi_fn.init, mmi_fn.init + MMI_INIT_COUNT, init_table.begin());
    std::copy(mmi_fn.get, mmi_fn.get + MMI_GET_COUNT, get_table.begin());
    init_table[ENF_Prepare_evaporator_list - MMI_INIT_FIRST] = Set_up;
    get_table[GEF_Get_evaporator_data - MMI_GET_FIRST] = Fill;
    Mmi_install_function_tables({nullptr, get_table.data(), nullptr, nullptr, init_table.data(), nullptr, nullptr});
    Screen_show(SCN_01_0201);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Lcd_refresh_frame();
    int64_t moved = 0;
    for (auto _ : state) {
        const int32_t before = Grid()->selected;
        Send_key_msg(KEY_DOWN);
        Run_all_pending_tasks();
        Lcd_refresh_frame();
        moved += Grid()->selected != before;
        benchmark::DoNotOptimize(frame[0]);
    }
    // The working state: every key moved the selection, the grid and the page bar were drawn.
    state.counters["moved"] = static_cast<double>(moved) / static_cast<double>(state.iterations());
    state.counters["grid_keys"] = grid_process_keys;
    state.counters["page_bar"] = pbar_process_keys;
}
BENCHMARK(BM_Grid_key_to_next_frame)->Unit(benchmark::kMicrosecond);

constexpr int32_t SUCTION_GROUP_SHOWN = 1, SUCTION_GROUP_LOGGED = 3;
constexpr uint8_t NODE_TYPE_PARAMETER = 255;

void BM_History_setup_600(benchmark::State& state)
{
    Bench_start_engine(frame, Unzip_read_member);
    // 600 logged compressor parameters of another suction group (no unloader points: those of any
    // suction group belong).
    static constexpr uint16_t logged[] = {rfcp_oil_psi, rfcp_outp, rfcp_inp, rfcp_ct, rfcp_dsch_temp, rfsg_sctn_psi};
    pv::hist_num_of_ldps() = HIST_LDP_COUNT;
    for (int32_t p = 0; p < HIST_LDP_COUNT; ++p) {
        pv::raw::hist_ldp_create_time(p) = 1700000000 + p;
        pv::raw::hist_ldp_node_type(p) = Bdpt_kind_from_number(NODE_TYPE_PARAMETER);
        pv::raw::hist_ldp_param_num(p) = logged[p % (sizeof logged / sizeof logged[0])];
        pv::raw::hist_ldp_param_args(p, 0) = SUCTION_GROUP_LOGGED;
        pv::raw::hist_ldp_param_args(p, 1) = static_cast<uint8_t>(1 + p % 4);
    }
    cur_dim[DK_RK] = 1;
    cur_dim[DK_SG] = SUCTION_GROUP_SHOWN;
    cur_dim[DK_CP] = 1;
    for (auto _ : state) {
        Setup_history(HIST_RACK, 31);
        benchmark::DoNotOptimize(pv::hist_disp_dp(0, 0));
    }
    // The working state: no slot filled.
    int32_t filled = 0;
    for (int32_t s = 1; s <= HIST_SLOTS; ++s)
        filled += Db_getval(hist_disp_dp, s, 1) != 0;
    state.counters["slots_filled"] = filled;
}
BENCHMARK(BM_History_setup_600)->Unit(benchmark::kMicrosecond);

}  // namespace
