// The plant and device grids.  Targets: the evaporator list grid filling 22 rows in view of five
// suction groups of 40 circuits (own-sensor circuits of three cases and generic-node circuits with
// a loaded device, 20 active alarms in the log), on a call that sends no request, within 50 us;
// the detail grid of a 300-parameter device filling 22 rows of a selected group within 40 us.
//
// BM_Evap_overview_key_to_next_frame (target: 200 us or less): Down on the evaporator overview
// (6704) of 120 generic nodes, 24 circuits in each of five suction groups, whose device lays out
// its parameters in ten columns, from the key message to the next frame drawn (the MMI task, the
// grid move, the grid's rows got again, the frame).
//
// BM_Pack_grid_page_step (target: 200 us or less): a page-bar step (shifted Right, or Left back
// from the last page) on the pack's configuration grid (6852) of a 300-parameter pack device in
// 16 groups, from the key message to the next frame drawn.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/keycodes.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/refresh.h"
#include "Mmi/mmiid.h"
#include "Mmi/scrstack.h"
#include "bench/bench_engine.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/install.h"
#include "screens/common/members.h"
#include "screens/common/worklists.h"

namespace {

uint8_t frame[LCD_VIDEO_BUF_SIZE];

constexpr int32_t GROUPS = DIM_SIZE_SG, CIRCUITS = DIM_SIZE_CT, CASES = 3, ROWS = 22, ALARMS = 20, PARMS = 300;
constexpr int32_t NOW = 1000000;

// Gives point `point` of `kind` an address, with its entry in the kind's point index table.
void Address(BDPT_KIND kind, int32_t point, int32_t address, int32_t index_entry)
{
    const POINT_KIND_REC& k = POINT_KIND_DEF[kind];
    Db_putval(0, k.addr_pnum, DB_IDX_POINT, point);
    Db_putval(address, k.addr_pnum, DB_IDX_POINT, point);
    const int32_t di = Db_parm_index(k.index_pnum);
    if (di >= 0 && index_entry >= 0 && static_cast<uint32_t>(index_entry) < Db_parm_elements(di))
        static_cast<uint8_t*>(parm_def[di].storage)[index_entry] = static_cast<uint8_t>(point);
}

void Node(BDPT_KIND kind, int32_t slot, int32_t address, const char* name)
{
    Address(kind, slot, address, address - 1);
    pv::dbsy_node_status(kind, address - 1) = 1;
    char(&field)[16] = pv::raw::octl_name(slot - 1);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name, std::strlen(name) < sizeof field ? std::strlen(name) : sizeof field);
}

// A device of 300 integer parameters, every fifth writable, in groups 1-15 and 16, with fresh
// values on node slot `node`.
DEVICE_SLOT* Device(int32_t node)
{
    DEVICE_SLOT* d = Dev_slot_define(1, "CASE300", 1, 0);
    d->case_status1 = 1;
    d->case_temp1 = 2;
    for (int32_t p = 1; p <= PARMS; ++p) {
        char name[16];
        std::snprintf(name, sizeof name, "Parm %d", static_cast<int>(p));
        Dev_parm_define(1, p, 'I', 0, 0, 0, name);
        d->parm[p - 1].access = p % 5 == 0 ? DEV_ACCESS_WRITE : DEV_ACCESS_READ;
        d->parm[p - 1].group = static_cast<uint8_t>(p % 16 + 1);
    }
    for (int32_t n = 1; n <= node; ++n)
        for (int32_t p = 0; p < PARMS; ++p) {
            pv::raw::octl_generic_value(n - 1, p) = p;
            pv::octl_generic_timestamp(n - 1, p) = NOW;
        }
    return d;
}

// Five suction groups (one per rack) of 40 circuits: odd circuits of three case sensors, even
// circuits one generic node each.  The list rows of the grid in order.
int32_t Plant()
{
    pv::refr_num_of_racks() = GROUPS;
    pv::refr_num_of_sctn_groups() = GROUPS;
    int32_t point = 0, node_slot = 0, rows = 0;
    for (int32_t g = 1; g <= GROUPS; ++g) {
        pv::refr_rack_exists(g - 1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(g - 1) = 1;
        pv::refr_sctn_grp_index(g - 1, 0) = static_cast<uint8_t>(g);
        pv::rfct_num_of_circuits(g - 1) = CIRCUITS;
        for (int32_t c = 1; c <= CIRCUITS; ++c) {
            const bool generic = c % 2 == 0;
            pv::raw::rfct_type(g - 1, c - 1) = generic ? RFCT_TYPE_GENERIC : RFCT_TYPE_OWN_SENSORS;
            if (generic) {
                if (node_slot >= 100)
                    continue;
                ++node_slot;
                char name[16];
                std::snprintf(name, sizeof name, "Gen %d", static_cast<int>(node_slot));
                Node(BDPT_KIND_GN, node_slot, node_slot, name);
                pv::raw::rfgn_num_of_gn_in_circ(g - 1, c - 1) = 1;
                pv::raw::rfgn_addr(g - 1, c - 1, 0) = static_cast<uint8_t>(node_slot);
                pv::raw::octl_generic_file_idx(node_slot - 1) = 1;
                if (rows < EVAP_GRID_ROWS) {
                    list_sg[rows] = static_cast<uint8_t>(g), list_ct[rows] = static_cast<uint8_t>(c);
                    list_ca[rows] = 1, list_cnt[rows] = rows + 1, list_mult[rows] = 0;
                    ++rows;
                }
                continue;
            }
            pv::raw::rfct_num_of_sensors_per_circ(g - 1, c - 1) = CASES;
            for (int32_t e = 1; e <= CASES; ++e) {
                if (point < 240) {
                    ++point;
                    const int32_t node = (point - 1) / 8 + 1, bp = (point - 1) % 8 + 1;
                    Address(BDPT_KIND_SI, point, 200 + bp * 100 + node, (node - 1) * 8 + bp - 1);
                    pv::dbsy_node_status(BDPT_KIND_SI, node - 1) = 1;
                    pv::raw::rfct_case_temp(g - 1, c - 1, e - 1) = static_cast<uint8_t>(point);
                    pv::anlg_current_value(point - 1) = static_cast<int16_t>(350 + e);
                }
                if (rows < EVAP_GRID_ROWS) {
                    list_sg[rows] = static_cast<uint8_t>(g), list_ct[rows] = static_cast<uint8_t>(c);
                    list_ca[rows] = static_cast<uint8_t>(e), list_cnt[rows] = rows + 1, list_mult[rows] = 0;
                    ++rows;
                }
            }
        }
    }
    Device(node_slot);
    for (int32_t n = 1; n <= node_slot; ++n)
        pv::raw::octl_status_overview_val(n - 1, 0) = 2;
    // Twenty active alarms of points the grid does not show.
    for (int32_t a = 0; a < ALARMS; ++a) {
        pv::raw::alog_status(a) = 1;
        pv::raw::alog_lookup(a) = ALARM_DEF_59X_HI_CASE_TEMP;
        pv::raw::alog_arg1(a) = static_cast<uint8_t>(250 - a);
    }
    return rows;
}

void Start()
{
    Bench_start_engine(frame, Unzip_read_member);
    Screen_members_install();
    pv::syst_current_tot_sec() = NOW;
    Gl_putval(0, syst_auth_level, Mmi_uconn());   // a supervisor, whom no screen refuses
}

void BM_Getters_evap_list_grid(benchmark::State& state)
{
    Start();
    const int32_t rows = Plant();
    GRID_CTX* g = &mmi_grids[0];
    Grid_setup(g, 40, ROWS, GRID_HEADING_NONE, 4, rows, 0, 0, 0, 0, 0, 0, 1, nullptr);
    Grid_set_current(g);
    SCREEN_FIELD f{};
    f.width = 40;
    f.get_id = GEF_Get_evap_list_grid;
    global_v_fld = &f;
    for (auto _ : state) {
        Call_get_fn(f.get_id);
        benchmark::DoNotOptimize(g->rows[ROWS - 1].text[2][0]);
    }
    global_v_fld = nullptr;
    int32_t named = 0;
    for (const GRID_ROW& r : g->rows)
        named += r.text[1][0] != '\0' && r.text[2][0] != '\0';
    state.counters["rows"] = rows;
    state.counters["rows_filled"] = named;
}
BENCHMARK(BM_Getters_evap_list_grid)->Unit(benchmark::kMicrosecond);

void BM_Getters_detail_grid(benchmark::State& state)
{
    Start();
    Node(BDPT_KIND_GN, 1, 1, "Gen 1");
    pv::refr_num_of_racks() = 1;
    pv::refr_rack_exists(0) = 1;
    pv::rfct_num_of_circuits(0) = 1;
    pv::raw::rfct_type(0, 0) = RFCT_TYPE_GENERIC;
    pv::raw::rfgn_num_of_gn_in_circ(0, 0) = 1;
    pv::raw::rfgn_addr(0, 0, 0) = 1;
    pv::raw::octl_generic_file_idx(0) = 1;
    Device(1);
    cur_dim[DK_SG] = 1, cur_dim[DK_CT] = 1, cur_dim[DK_CA] = 1;
    group_selection = 5;
    view_qz2_rw = 0;
    GRID_CTX* g = &mmi_grids[0];
    Grid_setup(g, 40, ROWS, GRID_HEADING_NONE, 2, PARMS, 0, 0, 0, 0, 0, 0, 0, nullptr);
    Grid_set_current(g);
    SCREEN_FIELD f{};
    f.width = 40;
    f.get_id = GEF_Get_evap_detail_grid;
    global_v_fld = &f;
    int64_t filled = 0;
    for (auto _ : state) {
        Call_get_fn(f.get_id);
        for (int32_t r = 0; r < ROWS && !g->rows[r].end_marker; ++r)
            ++filled;
        benchmark::DoNotOptimize(g->rows[0].text[1][0]);
    }
    global_v_fld = nullptr;
    state.counters["rows_filled"] = benchmark::Counter(static_cast<double>(filled) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Getters_detail_grid)->Unit(benchmark::kMicrosecond);

// Five suction groups (one a rack) of 24 generic circuits, one node each: 120 nodes of a device of
// 300 parameters in ten columns of 30.
constexpr int32_t GN_NODES = DIM_SIZE_OCTL, GN_CIRCUITS = 24, DEVICE_COLUMNS = 10, PACK_GROUPS = 16;

void Generic_plant()
{
    pv::refr_num_of_racks() = GROUPS;
    pv::refr_num_of_sctn_groups() = GROUPS;
    int32_t node = 0;
    for (int32_t g = 1; g <= GROUPS; ++g) {
        pv::refr_rack_exists(g - 1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(g - 1) = 1;
        pv::refr_sctn_grp_index(g - 1, 0) = static_cast<uint8_t>(g);
        pv::rfct_num_of_circuits(g - 1) = GN_CIRCUITS;
        for (int32_t c = 1; c <= GN_CIRCUITS; ++c) {
            pv::raw::rfct_type(g - 1, c - 1) = RFCT_TYPE_GENERIC;
            pv::raw::rfgn_num_of_gn_in_circ(g - 1, c - 1) = 1;
            // The node taken as the database gives it, then its network address.
            Db_putval(DB_POINT_ALLOCATE, rfgn_addr, g, c, 1);
            BDPT_REC rec{};
            Db_getbp(&rec, rfgn_addr, g, c, 1);
            node = rec.point;
            char name[16];
            std::snprintf(name, sizeof name, "Case %d", static_cast<int>(node));
            Node(BDPT_KIND_GN, node, node, name);
            pv::raw::octl_generic_file_idx(node - 1) = 1;
        }
    }
    DEVICE_SLOT* d = Device(GN_NODES);
    for (int32_t p = 1; p <= PARMS; ++p)
        d->parm[p - 1].group = static_cast<uint8_t>((p - 1) / (PARMS / DEVICE_COLUMNS) + 1);
    for (int32_t n = 1; n <= GN_NODES; ++n)
        pv::raw::octl_status_overview_val(n - 1, 0) = 2;
}

void BM_Evap_overview_key_to_next_frame(benchmark::State& state)
{
    Start();
    Generic_plant();
    Screen_show(SCN_01_0280);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Lcd_refresh_frame();
    GRID_CTX* g = grid_current;
    if (!g) {
        state.SkipWithError("the overview has no grid");
        return;
    }
    int64_t moved = 0;
    int32_t dir = 1;
    for (auto _ : state) {
        if (g->selected + 1 >= g->total)
            dir = -1;
        else if (g->selected == 0)
            dir = 1;
        const int32_t before = g->selected;
        Send_key_msg(dir > 0 ? KEY_DOWN : KEY_UP);
        Run_all_pending_tasks();
        Lcd_refresh_frame();
        moved += g->selected != before;
        benchmark::DoNotOptimize(frame[0]);
    }
    state.counters["rows"] = g->total;
    state.counters["screen"] = current_screen_moi;
    state.counters["moved"] = static_cast<double>(moved) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Evap_overview_key_to_next_frame)->Unit(benchmark::kMicrosecond);

void BM_Pack_grid_page_step(benchmark::State& state)
{
    Start();
    pv::refr_num_of_racks() = 1;
    pv::refr_num_of_sctn_groups() = 1;
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = 1;
    pv::refr_pack_enable(0) = 1;
    Db_putval(DB_POINT_ALLOCATE, rfgn_pack, 1);
    BDPT_REC rec{};
    Db_getbp(&rec, rfgn_pack, 1);
    const int32_t node = rec.point;
    Node(BDPT_KIND_GN, node, node, "Pack 1");
    pv::raw::octl_generic_file_idx(node - 1) = 1;
    // Sixteen groups, every one in the general view: a page for all, then one a group.
    DEVICE_SLOT* d = Device(node);
    d->group_count = PACK_GROUPS;
    d->view_groups = PACK_GROUPS - 1;
    for (int32_t k = 0; k < PACK_GROUPS; ++k)
        d->group_info[k] = 0;
    cur_dim[DK_RK] = 1, cur_dim[DK_SG] = 1, cur_dim[DK_OCTL] = node, cur_dim[DK_DFILE] = 1;
    Screen_show(SCN_01_1202);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Lcd_refresh_frame();
    int32_t dir = 1;
    int64_t stepped = 0;
    for (auto _ : state) {
        if (page_bar.selected + 1 >= page_bar.count)
            dir = -1;
        else if (page_bar.selected == 0)
            dir = 1;
        const int32_t before = page_bar.selected;
        Send_key_msg(dir > 0 ? KEY_SHIFT_RIGHT : KEY_SHIFT_LEFT);
        Run_all_pending_tasks();
        Lcd_refresh_frame();
        stepped += page_bar.selected != before;
        benchmark::DoNotOptimize(frame[0]);
    }
    state.counters["pages"] = page_bar.count;
    state.counters["screen"] = current_screen_moi;
    state.counters["stepped"] = static_cast<double>(stepped) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Pack_grid_page_step)->Unit(benchmark::kMicrosecond);

}  // namespace
