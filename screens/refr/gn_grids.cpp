#include "screens/refr/gn_grids.h"

#include <cstdio>
#include <cstring>

#include "db_gen/param_values.h"
#include "db_gen/plant_sizes.h"
#include "Mmi/audit.h"
#include "Mmi/cnstrain.h"
#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/keycodes.h"
#include "Mmi/keydisp.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/evaplist.h"
#include "screens/common/members.h"
#include "screens/common/nodeviews.h"
#include "screens/common/worklists.h"
#include "screens/nav/keys.h"
#include "screens/nav/switching.h"
#include "screens/nodes/devlists.h"
#include "screens/nodes/gn_screens.h"
#include "screens/nodes/gn_values.h"
#include "screens/nodes/nodelists.h"
#include "screens/refr/get_grids.h"
#include "screens/refr/mlclist.h"
#include "system/nodesteps.h"
#include "system/udflist.h"
#include "format/plant_walks.h"
#include "format/value_formats.h"

int32_t grid_top = 0;

namespace {

const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/refr/gn_grids", Gn_grids_reset};

// Grid geometry: the overview grids, the parameter grids.
constexpr int32_t GRID_WIDTH = 38;
constexpr int32_t OVERVIEW_ROWS = 14, OVERVIEW_LOC = 4, OVERVIEW_TOP = 6;
constexpr int32_t PARM_COLUMNS = 2, PARM_NAME_WIDTH = 20, PARM_VALUE_WIDTH = 18;
constexpr int32_t EXTRA_ROWS_ABOVE_LEVEL_3 = 2;
constexpr int32_t EVAP_DETAIL_ROWS = 10, EVAP_DETAIL_FULL_ROWS = 16, EVAP_DETAIL_TOP = 7, EVAP_DETAIL_FULL_TOP = 4;
constexpr int32_t PACK_DETAIL_ROWS = 9, PACK_DETAIL_TOP = 8;
constexpr int32_t DRIVE_DETAIL_ROWS = 11, DRIVE_DETAIL_TOP = 6;
constexpr int32_t CONFIG_ROWS = 13, CONFIG_TOP = 8;
// The quick set-up box: the keys, the wait before the set-up starts, the key that leaves the box.
constexpr int32_t QUICK_CONFIRM_KEY = '1', QUICK_CANCEL_KEY = '2';
constexpr int32_t QUICK_SETUP_WAIT_TICKS = 200;
constexpr int32_t QUICK_SETUP_FIRST_STEP = 0;
constexpr int32_t EVAP_CONFIG_LOC = 5, PACK_CONFIG_LOC = 6, DRIVE_CONFIG_LOC = 5;
// Grid colours: heading, rows of odd and even groups, the selection bar.
constexpr int32_t HEADING_ATTR = 9, ODD_ATTR = 0, EVEN_ATTR = 1, SELECTION_ATTR = 9;
constexpr int32_t PAGEBAR_FRAME_PEN = 1, PAGEBAR_MARK_PEN = 2;

// The highest access level of the detail grids' write view (syst_auth_level 0-3).
constexpr int32_t LEVEL_WRITE_VIEW_MAX = 3;

// Circuit type of cases watched by the controller's own sensors and inputs (generic-node cases are
// RFCT_TYPE_GENERIC).
// The node kind of generic nodes in dbsy_node_status.
constexpr int32_t NODE_KIND_GN = 17;

// Entry kinds of a parameter grid row (the value cell's field type).
constexpr int32_t ENTRY_ON_OFF = 4, ENTRY_LIST = 5, ENTRY_INTEGER = 6, ENTRY_NUMBER = 7;

// The quick set-up controllers' parameters (0-based): main switch, configuration lock, quick set-up.
constexpr int32_t QZ_MAIN_SWITCH = 0, QZ_CONFIG_LOCK = 21, QZ_QUICK_SETUP = 22;
// The second model names them by number and remote number.
constexpr int32_t QZ_LOCK_NUMBER = 86, QZ_LOCK_REMOTE = 11, QZ_QUICK_NUMBER = 206, QZ_QUICK_REMOTE = 1;
// The special drive's parameters 4-7 (1-based) hold these values, in tenths, while the drive is off.
constexpr int32_t DRIVE_OFF_FIRST = 4, DRIVE_OFF_LAST = 7;
constexpr int32_t DRIVE_OFF_VALUE_1 = 1000, DRIVE_OFF_VALUE_2 = 2120;

// Drives of a suction group.
constexpr int32_t DRIVES_PER_GROUP = DIM_SIZE_RFDRV;

// Screens.
// Evap_step's "other" (no screen id): a circuit of no generic node opens the status screen
// its kind has.
constexpr MMI_ID CIRCUIT_OWN_STATUS = 1;
// The status of a circuit the controller watches with its own sensors and inputs: its case
// state, points and their alarms, and the inhibit of its monitoring alarms.
constexpr MMI_ID SCREEN_MONITORED_CIRCUIT = SCN_01_0267;
constexpr MMI_ID SCREEN_EVAP_DETAIL = SCN_01_0281, SCREEN_MULTI_EVAP = SCN_01_0282;
constexpr MMI_ID SCREEN_PACK_DETAIL = SCN_01_0285, SCREEN_DRIVE_DETAIL = SCN_01_0286;
constexpr MMI_ID SCREEN_EVAP_DETAIL_FULL = SCN_01_0283;
constexpr MMI_ID SCREEN_EVAP_CONFIG = SCN_01_1203, SCREEN_VOZ_EVAP_CONFIG = SCN_01_1059;
constexpr MMI_ID SCREEN_PACK_CONFIG = SCN_01_1202, SCREEN_DRIVE_CONFIG = SCN_01_1212;
constexpr MMI_ID SCREEN_GENERIC_GROUP = SCN_01_1061, SCREEN_GENERIC_PARAMS = SCN_01_1062;
constexpr MMI_ID SCREEN_GENERIC_DETAIL = SCN_01_1065, SCREEN_GENERIC_PAGE2 = SCN_01_1066;
constexpr MMI_ID SCREEN_ALARMS = SCN_04_0009;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool Above_level_3() { return !In(Db_getval(syst_auth_level, Mmi_uconn()), 0, LEVEL_WRITE_VIEW_MAX); }

// The side of the level limit the last user of the evaporator detail grid was on (-1 none yet).
int32_t evap_detail_side = -1;

int32_t Node_slot0(int32_t node) { return Node_slot(node) - 1; }

void Select(int32_t node)
{
    cur_dim[DK_OCTL] = node;
    cur_dim[DK_DFILE] = node ? Db_getval(octl_generic_file_idx, DB_IDX_POINT, node) : 0;
}

// The row of the current grid the selection is on, -1 when it is not in view.
int32_t Selected_row(const GRID_CTX* g)
{
    if (!g || g->total == 0)
        return -1;
    const int32_t d = g->selected - g->top;
    return In(d, 0, GRID_ROWS - 1) ? d : -1;
}

// A parameter grid: two columns, the rows of the shown page, the page bar.
void Parm_grid_setup(int32_t rows, GRID_CALLBACK fill)
{
    const int32_t a = Grid_address_parm();
    const int32_t pages = Grid_page_count();
    if (page_bar.selected >= pages) {
        page_bar.selected = 0;
        group_selection = 0;
    }
    Select_grid_page(page_bar.selected);
    GRID_CTX* g = &mmi_grids[0];
    Grid_setup(g, GRID_WIDTH, rows, GRID_HEADING_SEPARATED, PARM_COLUMNS, Grid_row_count(a), ODD_ATTR, EVEN_ATTR,
               SELECTION_ATTR, HEADING_ATTR, 0, 0, 0, fill);
    Grid_set_column(g, 0, PARM_NAME_WIDTH, FPH_Description);
    Grid_set_column(g, 1, PARM_VALUE_WIDTH, FPH_Value);
    Pagebar_setup(0, pages, page_bar.selected, Pagebar_size(pages), PAGEBAR_FRAME_PEN, PAGEBAR_MARK_PEN,
                  Pagebar_colour(), Pagebar_colour(), Grid_page_step);
}

void Detail_grid(int32_t rows, int32_t top, GRID_CALLBACK fill)
{
    const bool above = Above_level_3();
    if (above) {
        view_qz2_rw = 0;   // read only
        rows += EXTRA_ROWS_ABOVE_LEVEL_3;
    }
    grid_loc = 0;
    grid_top = top;
    Parm_grid_setup(rows, fill);
}

void Config_grid(int32_t loc, GRID_CALLBACK fill)
{
    view_qz2_rw = 1;
    grid_loc = loc;
    grid_top = CONFIG_TOP;
    Parm_grid_setup(CONFIG_ROWS, fill);
    for (int32_t e = 1; e <= dim_kind[DK_CLIST].count; ++e)
        Db_putval(0, list_enable, e);
    Db_putval(0, list_dim1);
    const int32_t node = Grid_node(Grid_address_parm());
    cur_dim[DK_BPIDX] = node;
    if (Is_simulator_not() && ask_upload && node != 0 && Db_getval(dbsy_node_status, NODE_KIND_GN, node) == 1 &&
        exited_generic_config) {
        exited_generic_config = 0;
        Messagebox_show(MSGBOX_UNTIL_CLOSED, Gn_upload_prompt_key, Phrase_text(FPH_Retrieve_configur_ETC),
                        Phrase_text(FPH_Upload));
    }
    ask_upload = 1;
}

void Overview_grid(int32_t columns, int32_t total, const int32_t* widths, const int32_t* headings,
                   GRID_CALLBACK fill)
{
    GRID_CTX* g = &mmi_grids[0];
    grid_loc = OVERVIEW_LOC;
    grid_top = OVERVIEW_TOP;
    view_qz2_rw = 0;
    Grid_setup(g, GRID_WIDTH, OVERVIEW_ROWS, GRID_HEADING_SEPARATED, columns, total, ODD_ATTR, EVEN_ATTR,
               SELECTION_ATTR, HEADING_ATTR, 0, 0, 1, nullptr);
    for (int32_t c = 0; c < columns; ++c)
        Grid_set_column(g, c, widths[c], headings[c]);
    (void)fill;
}

// Rows of the pack and drive overviews.
int32_t Pack_rows()
{
    int32_t n = 0;
    while (Pack_grid_row_position(n, nullptr, false))
        ++n;
    return n;
}

int32_t Drive_rows()
{
    int32_t n = 0;
    while (Drive_grid_row_position(n, nullptr, nullptr, false))
        ++n;
    return n;
}

// The box of a configuration lock changed while the main switch is on.
void Show_locked_main_switch()
{
    char text[MSGBOX_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s\n%s\n%s\n%s", Phrase_text(FPH_Controller_locked),
                  Phrase_text(FPH_Operation_requests_to_set), Phrase_text(FPH_Main_switch_off_first),
                  Phrase_text(FPH_Press_key_1_to_continue));
    Messagebox_show(MSGBOX_UNTIL_CLOSED, Messagebox_digit_key, text, "");
}

// The quick set-up and lock checks of the two quick-set-up controllers on the evaporator
// configuration grid.  True when the row was one of theirs (handled: written or boxed).
bool Quick_setup_row(int32_t node, int32_t slot0, int32_t p)
{
    const int32_t model = Dev_quick_setup_model(slot0 + 1);
    if (current_screen_moi != SCREEN_EVAP_CONFIG || model == 0)
        return false;
    int32_t lock = QZ_CONFIG_LOCK + 1, quick = QZ_QUICK_SETUP + 1;   // 1-based
    if (model == DEV_QUICK_SETUP_BY_NUMBER) {
        lock = Gn_find_parm(slot0, QZ_LOCK_NUMBER, QZ_LOCK_REMOTE);
        quick = Gn_find_parm(slot0, QZ_QUICK_NUMBER, QZ_QUICK_REMOTE);
    }
    const bool switch_off = Gn_value(node, QZ_MAIN_SWITCH + 1) == 0;
    if (quick != 0 && p == quick - 1) {
        if (switch_off && lock != 0 && Gn_value(node, lock) == 0) {
            quick_setups = 1;
            saved_quick_setup_value = Db_getval(rfct_quick_setup_value, DB_IDX_POINT, node);
            Db_putval(field_value.mmi_fld_value.i, rfct_quick_setup_value, DB_IDX_POINT, node);
            Messagebox_show(MSGBOX_UNTIL_CLOSED, Grid_quick_setup_key, Phrase_text(MPH_Attention__Quick_setups), "");
        } else {
            quick_setups = 0;
            Messagebox_show(MSGBOX_UNTIL_CLOSED, Grid_quick_setup_key, Phrase_text(MPH_The_controller_is_locked_1), "");
        }
        return true;
    }
    if (lock != 0 && p == lock - 1) {
        if (switch_off) {
            char text[FV_TEXT_SIZE];
            Put_generic_field_value(text, sizeof text, GN_ENTRY_INTEGER, slot0, p);
        } else {
            Show_locked_main_switch();
        }
        return true;
    }
    return false;
}

// The special drive's parameters 4-7 stored as the drive-off values are not written.
bool Drive_off_row(int32_t node, int32_t slot0, int32_t p)
{
    if (!Dev_is_special_drive(slot0 + 1) || !In(p + 1, DRIVE_OFF_FIRST, DRIVE_OFF_LAST))
        return false;
    const int32_t tenths = Dev_parm_scale_int(Gn_value(node, p + 1), slot0, p);
    return tenths == DRIVE_OFF_VALUE_1 || tenths == DRIVE_OFF_VALUE_2;
}

// A key of the previous/next pair.
bool Step_key(int32_t key) { return key == KEY_PREVIOUS || key == KEY_NEXT; }

// The evaporator walk's place: suction group, circuit and case packed into one number.
int64_t Evap_place() { return (int64_t{cur_dim[DK_SG]} * 100 + cur_dim[DK_CT]) * 100 + cur_dim[DK_CA]; }

// The status screen of a circuit without a generic node, as the evaporator grids open it: a
// circuit watched by the controller's own sensors shows its monitoring status, any other the
// status screen of its kind.
MMI_ID Circuit_status_screen(int32_t sg, int32_t ct)
{
    if (Circuit_type(sg, ct) == RFCT_TYPE_OWN_SENSORS)
        return SCREEN_MONITORED_CIRCUIT;
    return Evap_type_status_screen(sg, ct);
}

// Steps the evaporator for the grid keys: `on_generic` the screen of a generic circuit, `other`
// that of any other (0: the key steps on to the next generic circuit, for one round at most;
// CIRCUIT_OWN_STATUS: the circuit's own status screen).
uint8_t Evap_step(int32_t key, MMI_ID on_generic, MMI_ID other)
{
    const int64_t origin = Evap_place();
    RFCT_TYPE type = RFCT_TYPE_OWN_SENSORS;
    int32_t row = 0;
    if (!Step_evaporator(key, &type, &row))
        return 1;   // the current evaporator is not in the sequence: consumed, nothing changes
    update_qz2_now = 1;
    const bool generic = type == RFCT_TYPE_GENERIC;
    if (generic)
        Select(Grid_node(rfgn_addr));
    // Without a screen the key goes round once more; either way it is taken.
    if (other == CIRCUIT_OWN_STATUS)
        other = Circuit_status_screen(cur_dim[DK_SG], cur_dim[DK_CT]);
    Key_goto_or_repost(generic ? on_generic : other, key, origin, Evap_place());
    return 1;
}

uint8_t Pack_step(int32_t key, MMI_ID screen)
{
    if (!Step_suction_group(key, true))
        return 1;
    update_qz2_now = 1;
    Select(Grid_node(rfgn_pack));
    Key_goto_screen(screen);
    return 1;
}

uint8_t Drive_step(int32_t key, MMI_ID screen)
{
    if (!Step_drive(key))
        return 1;
    update_qz2_now = 1;
    Key_goto_screen(screen);
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Overview grids.

namespace {

// The rows of the evaporator overview: every evaporator of the unit, racks in order, their groups
// and circuits (JT circuits have none); the circuit's running number keys its rows, and a generic
// circuit whose device has several sections marks them.  Returns the row count.
int32_t Build_evap_grid_rows()
{
    int32_t q = 0, key = 0;
    for (int32_t rack = 1; rack <= REFR_RACKS; ++rack) {
        if (!pv::refr_rack_exists(rack - 1))
            continue;
        int32_t groups[REFR_SLOTS_PER_RACK];
        const int32_t ng = Rack_groups(rack, groups);
        for (int32_t i = 0; i < ng; ++i) {
            const int32_t sg = groups[i];
            for (int32_t ct = 1; ct <= Circuit_count(sg); ++ct) {
                if (Circuit_type(sg, ct) == RFCT_TYPE_NOT_AVAILABLE)
                    continue;
                const int32_t n = Circuit_evaporators(sg, ct, GENERIC_BY_DEVICE);
                uint8_t multi = 0;
                if (Circuit_type(sg, ct) == RFCT_TYPE_GENERIC)
                    Circuit_evap_count(sg - 1, ct - 1, &multi);
                ++key;
                for (int32_t e = 1; e <= n && q < EVAP_GRID_ROWS; ++e, ++q) {
                    list_sg[q] = static_cast<uint8_t>(sg);
                    list_ct[q] = static_cast<uint8_t>(ct);
                    list_ca[q] = static_cast<uint8_t>(e);
                    list_cnt[q] = key;
                    list_mult[q] = multi ? 1 : 0;
                }
            }
        }
    }
    return q;
}

}  // namespace

void Init_evap_list_grid()
{
    static constexpr int32_t widths[] = {3, 12, 9, 14};
    static constexpr int32_t headings[] = {FPH_ID, FPH_Description, FPH_Value, FPH_Status};
    Overview_grid(4, Build_evap_grid_rows(), widths, headings, Get_evap_list_grid);
    page_bar.selected = 0;
    group_selection = 0;
    if (cur_dim[DK_SECT] <= 0)
        cur_dim[DK_SECT] = EVAP_VIEW_FIRST;
}

void Init_pack_list_grid()
{
    static constexpr int32_t widths[] = {3, 12, 6, 7, 10};
    static constexpr int32_t headings[] = {FPH_ID, FPH_Description, FPH_P0, FPH_P0_Ref, FPH_Status};
    Overview_grid(5, Pack_rows(), widths, headings, Get_pack_list_grid);
}

void Init_drive_list_grid()
{
    static constexpr int32_t widths[] = {3, 12, 6, 7, 10};
    static constexpr int32_t headings[] = {FPH_ID, FPH_Description, FPH_Hz, FPH_Amp, FPH_Reference};
    Overview_grid(5, Drive_rows(), widths, headings, Get_drive_list_grid);
}

void Grid_set_evap_list_selection()
{
    GRID_CTX* g = grid_current;
    const int32_t d = Selected_row(g);
    if (d < 0 || !In(g->column, 0, GRID_COLUMNS - 1)) {
        Set_target(0);
        return;
    }
    const GRID_ROW& r = g->rows[d];
    const int32_t c = r.index1[g->column] != 0 ? g->column : 0;
    const int32_t sg = r.index1[c], ct = r.index2[c];
    int32_t ca = r.index3[c];
    if (!In(sg, 1, dim_kind[DK_SG].count) || !In(ct, 1, dim_kind[DK_CT].count)) {
        Set_target(0);
        return;
    }
    if (r.group_size > 1)
        ca = 1;   // a multi-evaporator row selects its first case
    cur_dim[DK_SG] = sg;
    cur_dim[DK_CT] = ct;
    cur_dim[DK_CA] = ca;
    cur_dim[DK_RK] = Node_type_group(sg);
    update_qz2_now = 1;
    const RFCT_TYPE type = Db_getval_of<rfct_type>(sg, ct);
    if (type != RFCT_TYPE_GENERIC) {
        // Rows of the controller's own sensors and of other controllers have no node: the
        // circuit's own status screen.
        Set_target(Circuit_status_screen(sg, ct));
        return;
    }
    Select(Grid_node(rfgn_addr));
    group_selection = 0;
    if (Circuit_evap_count(sg - 1, ct - 1) > 1) {
        cur_dim[DK_CA] = 1;
        Set_target(SCREEN_MULTI_EVAP);
    } else {
        Set_target(SCREEN_EVAP_DETAIL);
    }
}

void Grid_set_pack_list_selection()
{
    GRID_CTX* g = grid_current;
    const int32_t d = Selected_row(g);
    if (d < 0) {
        Set_target(0);
        return;
    }
    const int32_t sg = g->rows[d].index1[0];
    if (!In(sg, 1, dim_kind[DK_SG].count)) {
        Set_target(0);
        return;
    }
    // The row names the pack's element: its rack.  The selection is that rack and its first group.
    const int32_t first = pv::refr_sctn_grp_index(sg - 1, 0);
    cur_dim[DK_RK] = sg;
    cur_dim[DK_SG] = In(first, 1, dim_kind[DK_SG].count) ? first : sg;
    Select(Grid_node(rfgn_pack));
    group_selection = 0;
    update_qz2_now = 1;
}

void Grid_set_drive_list_selection()
{
    GRID_CTX* g = grid_current;
    const int32_t d = Selected_row(g);
    if (d < 0) {
        Set_target(0);
        return;
    }
    const int32_t sg = g->rows[d].index1[0], drive = g->rows[d].index2[0];
    if (!In(sg, 1, dim_kind[DK_SG].count) || !In(drive, 1, DRIVES_PER_GROUP)) {
        Set_target(0);
        return;
    }
    cur_dim[DK_SG] = sg;
    cur_dim[DK_RK] = sg;
    cur_dim[DK_RFDRV] = drive;
    Select(Grid_node(rfgn_drive));
    group_selection = 0;
    update_qz2_now = 1;
}

// ---------------------------------------------------------------------------------------------
// Parameter grids.

void Init_evap_detail_grid()
{
    const bool full = current_screen_moi == SCREEN_EVAP_DETAIL_FULL;
    const int32_t side = Above_level_3() ? 1 : 0;
    if (evap_detail_side >= 0 && side != evap_detail_side)
        Grid_reset_scroll(&mmi_grids[0]);
    evap_detail_side = side;
    Detail_grid(full ? EVAP_DETAIL_FULL_ROWS : EVAP_DETAIL_ROWS, full ? EVAP_DETAIL_FULL_TOP : EVAP_DETAIL_TOP,
                Get_evap_detail_grid);
}

void Init_pack_detail_grid() { Detail_grid(PACK_DETAIL_ROWS, PACK_DETAIL_TOP, Get_pack_detail_grid); }

void Init_drive_detail_grid() { Detail_grid(DRIVE_DETAIL_ROWS, DRIVE_DETAIL_TOP, Get_drive_detail_grid); }

void Init_evap_config_grid()
{
    Refresh_udf_file_list();
    Config_grid(EVAP_CONFIG_LOC, Get_evap_detail_grid);
}

void Init_pack_config_grid() { Config_grid(PACK_CONFIG_LOC, Get_pack_detail_grid); }

void Init_drive_config_grid()
{
    Refresh_udf_file_list();
    Config_grid(DRIVE_CONFIG_LOC, Get_drive_detail_grid);
}

void Init_grid_dyn_list()
{
    const GRID_CTX* g = grid_current;
    const int32_t d = Selected_row(g);
    const int32_t s = cur_dim[DK_DFILE];
    if (d < 0 || !In(s, 1, DEVICE_SLOT_COUNT))
        return;
    const int32_t p = g->rows[d].value[1];
    if (!In(p, 0, DEVICE_PARM_COUNT - 1) || p + 1 >= dim_kind[DK_GLIST].count + 1)
        return;
    Db_putval(s, octl_generic_drop_list_file, p + 1);
    Db_putval(device_slot[s - 1].parm[p].enum_list, octl_generic_drop_list_idx, p + 1);
}

void Save_grid_value()
{
    const GRID_CTX* g = grid_current;
    const int32_t d = Selected_row(g);
    const int32_t node = Grid_node(Grid_address_parm());
    const int32_t slot0 = Node_slot0(node);
    if (d < 0 || node == 0 || !In(slot0, 0, DEVICE_SLOT_COUNT - 1))
        return;
    const int32_t p = g->rows[d].value[1];
    const int32_t kind = g->rows[d].kind[1];
    if (!In(p, 0, DEVICE_PARM_COUNT - 1))
        return;
    if (Quick_setup_row(node, slot0, p))
        return;
    if (Drive_off_row(node, slot0, p))
        return;
    char text[FV_TEXT_SIZE];
    switch (kind) {
    case ENTRY_ON_OFF: Put_generic_field_value(text, sizeof text, GN_ENTRY_ON_OFF, slot0, p); break;
    case ENTRY_LIST:
    case ENTRY_INTEGER: Put_generic_field_value(text, sizeof text, GN_ENTRY_INTEGER, slot0, p); break;
    case ENTRY_NUMBER: Put_generic_field_value(text, sizeof text, GN_ENTRY_NUMBER, slot0, p); break;
    default: Show_message_phrase(FPH_Error); break;
    }
    Refresh_request(REFRESH_REDRAW);
}

void Popup_manual_qz2_case()
{
    if (dialog_screen == 0)
        Dialog_open(current_screen_moi == SCREEN_PACK_DETAIL ? SCN_99_0210 : SCN_99_0209, 0);
}

void Update_qz2() { update_qz2_now = 1; }

// ---------------------------------------------------------------------------------------------
// Keys.

namespace {

bool Manual_dialog_open() { return dialog_screen == SCN_99_0209 || dialog_screen == SCN_99_0210; }

// What keys 1 and 2 do on a detail grid.
enum DETAIL_KEYS { VIEW_KEYS_ONLY, MANUAL_AND_ALARMS, ALARMS_ALWAYS };

// Keys 1 to 4 of the detail grids; true when taken.
bool Detail_function_key(int32_t key, DETAIL_KEYS keys)
{
    switch (key) {
    case KEY_F1:
        if (keys != MANUAL_AND_ALARMS)
            return false;
        if (!Manual_dialog_open())
            Popup_manual_qz2_case();
        return true;
    case KEY_F2:
        if (keys == VIEW_KEYS_ONLY)
            return false;
        if (keys == MANUAL_AND_ALARMS && (Manual_dialog_open() || need_auth))
            return true;
        put_screen_on_stack = 1;
        Screen_goto(SCREEN_ALARMS);
        return true;
    case KEY_F3:
    case KEY_F4:
        Set_qz2_view(key == KEY_F4 ? 1 : 0);
        page_bar.selected = 0;
        group_selection = 0;
        if (grid_loc >= 0 && grid_loc < cur_screen_def.field_count)
            Focus_set_location(static_cast<uint8_t>(grid_loc));
        Refresh_request(REFRESH_ENTER);
        return true;
    default: return false;
    }
}

}  // namespace

uint8_t Keypress_qz2_evap_detail(int32_t key)
{
    const MMI_ID s = current_screen_moi;
    const bool grid = s == SCREEN_EVAP_DETAIL || s == SCREEN_EVAP_DETAIL_FULL;
    if (grid && Detail_function_key(key, s == SCREEN_EVAP_DETAIL ? MANUAL_AND_ALARMS : VIEW_KEYS_ONLY))
        return 1;
    if (!Step_key(key))
        return 0;
    if (s == SCREEN_GENERIC_DETAIL || s == SCREEN_GENERIC_PAGE2)
        return Evap_step(key, s, 0);
    return Evap_step(key, SCREEN_EVAP_DETAIL, CIRCUIT_OWN_STATUS);
}

uint8_t Keypress_qz2_pack_detail(int32_t key)
{
    if (current_screen_moi == SCREEN_PACK_DETAIL && Detail_function_key(key, MANUAL_AND_ALARMS))
        return 1;
    return Step_key(key) ? Pack_step(key, SCREEN_PACK_DETAIL) : 0;
}

uint8_t Keypress_qz2_drive_detail(int32_t key)
{
    if (current_screen_moi == SCREEN_DRIVE_DETAIL && Detail_function_key(key, ALARMS_ALWAYS))
        return 1;
    return Step_key(key) ? Drive_step(key, SCREEN_DRIVE_DETAIL) : 0;
}

uint8_t Keypress_qz2_evap_config(int32_t key)
{
    if (!Step_key(key))
        return 0;
    g_getUDF = 1;
    const MMI_ID s = current_screen_moi;
    if (s == SCREEN_GENERIC_GROUP || s == SCREEN_GENERIC_PARAMS)
        return Evap_step(key, s, 0);
    return Evap_step(key, SCREEN_EVAP_CONFIG, SCREEN_VOZ_EVAP_CONFIG);
}

uint8_t Keypress_qz2_pack_config(int32_t key)
{
    if (!Step_key(key))
        return 0;
    g_getUDF = 1;
    return Pack_step(key, SCREEN_PACK_CONFIG);
}

uint8_t Keypress_qz2_drive_config(int32_t key)
{
    if (!Step_key(key))
        return 0;
    g_getUDF = 1;
    return Drive_step(key, SCREEN_DRIVE_CONFIG);
}

bool Step_drive(int32_t key)
{
    struct DRIVE_ENTRY {
        int32_t rack, sg, drive, node;
    };
    DRIVE_ENTRY list[REFR_RACKS * REFR_SLOTS_PER_RACK * DRIVES_PER_GROUP];
    int32_t n = 0;
    for (int32_t rack = 1; rack <= REFR_RACKS; ++rack) {
        if (!pv::refr_rack_exists(rack - 1))
            continue;
        const int32_t groups = pv::refr_num_of_sctn_grps_per_rack(rack - 1);
        for (int32_t slot = 0; slot < groups && slot < REFR_SLOTS_PER_RACK; ++slot) {
            const int32_t sg = pv::refr_sctn_grp_index(rack - 1, slot);
            if (!In(sg, 1, dim_kind[DK_SG].count))
                continue;
            for (int32_t drive = 1; drive <= DRIVES_PER_GROUP; ++drive) {
                BDPT_REC rec{};
                if (Db_getbp(&rec, rfgn_drive, sg, drive) == DB_AOK && In(rec.point, 1, GN_NODE_COUNT))
                    list[n++] = {rack, sg, drive, rec.point};
            }
        }
    }
    int32_t at = -1;
    for (int32_t i = 0; i < n && at < 0; ++i)
        if (list[i].sg == cur_dim[DK_SG] && list[i].drive == cur_dim[DK_RFDRV])
            at = i;
    if (at < 0)
        return false;
    if (key == KEY_PREVIOUS)
        at = at == 0 ? n - 1 : at - 1;
    else if (key == KEY_NEXT)
        at = at == n - 1 ? 0 : at + 1;
    cur_dim[DK_RK] = list[at].rack;
    cur_dim[DK_SG] = list[at].sg;
    cur_dim[DK_RFDRV] = list[at].drive;
    Select(list[at].node);
    return true;
}

void Gn_grids_reset()
{
    grid_top = 0;
    evap_detail_side = -1;
}

int32_t Grid_quick_setup_key(int32_t key)
{
    if (key != QUICK_CONFIRM_KEY && key != QUICK_CANCEL_KEY)
        return 0;
    GRID_CTX* g = grid_current;
    const int32_t node = Grid_node(rfgn_addr);
    const int32_t slot = Node_slot0(node);
    if (key == QUICK_CANCEL_KEY && quick_setups != 1)
        return 0;   // nothing waits: the box stays
    if (key == QUICK_CONFIRM_KEY) {
        if (quick_setups == 1 && g && In(slot, 0, DEVICE_SLOT_COUNT - 1) && In(g->selected - g->top, 0, GRID_ROWS - 1)) {
            const int32_t parm = g->rows[g->selected - g->top].value[1];
            char text[FV_TEXT_SIZE];
            std::snprintf(text, sizeof text, "%d", static_cast<int>(Db_getval(rfct_quick_setup_value, DB_IDX_POINT, node)));
            field_value.mmi_fld_value.i = Db_getval(rfct_quick_setup_value, DB_IDX_POINT, node);
            if (Put_generic_field_value(text, sizeof text, GN_ENTRY_INTEGER, slot, parm))
                Audit_field_change();
        }
        audit_mode = AUDIT_NONE;
    } else {
        Db_putval(saved_quick_setup_value, rfct_quick_setup_value, DB_IDX_POINT, node);
        quick_setups = 0;
        audit_mode = AUDIT_NONE;
    }
    erase_messagebox = 1;
    Refresh_request(REFRESH_REDRAW);
    if (key == QUICK_CONFIRM_KEY && quick_setups == 1 && Is_simulator_not()) {
        quick_setups = 0;
        Db_putval(1, refr_quick_setup_check_flag);
        Messagebox_show(MSGBOX_UNTIL_CLOSED, nullptr, Phrase_text(FPH_Please_wait_quick_setups), "");
        Task_delay(0, 0, QUICK_SETUP_WAIT_TICKS);
        Gn_case_quick_setup(QUICK_SETUP_FIRST_STEP);
        Send_key_msg(KEY_ESC);
        grid_process_keys = 0;
    }
    Refresh_request(REFRESH_REDRAW);
    return 0;
}

int32_t Grid_row_count(int32_t a)
{
    const int32_t node = Grid_node(a);
    const int32_t slot = Node_slot0(node);
    const DEVICE_SLOT* d = Dev_slot(slot + 1);
    if (!d)
        return 0;
    // The rows are those the grid's get function lists: the same filter, the same order.
    int32_t n = 0;
    if (group_selection == 0) {
        const DEVICE_SUMMARY& list = view_qz2_rw != 0 ? d->summary_set : d->summary_msr;
        if (list.count != 0) {
            for (int32_t k = 0; k < DEV_SUMMARY_ENTRIES; ++k) {
                const int32_t p = list.parm[k];
                if (p != 0 && p <= DEVICE_PARM_COUNT && Grid_parm_listed(d, slot + 1, p - 1, node, true))
                    ++n;
            }
            return n;
        }
    }
    for (int32_t x = 0; x < DEVICE_PARM_COUNT; ++x) {
        if (!Grid_parm_listed(d, slot + 1, x, node, false))
            continue;
        const int32_t g = d->parm[x].group;
        if (group_selection == 0 || g == group_selection || g == DEV_GROUP_ALL)
            ++n;
    }
    return n;
}
