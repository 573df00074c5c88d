// The device grids from the keypad, on a plant of one rack with a pack controller, two suction
// groups, a single-section and a four-section generic case, a circuit of the controller's own
// sensors and two drives, the devices from the built-in library: the overviews reached from the
// refrigeration menu, the selection of a row, the detail grids with their pages and views, the
// previous/next keys, the value put and the quick set-up guard.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "Mmi/grid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/common/members.h"
#include "screens/common/nodeviews.h"
#include "screens/refr/gn_grids.h"
#include "system/devlib.h"
#include "system/nodesteps.h"
#include "tests/screens/gn_plant.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RACK = 1, SG = 1, SG2 = 2;
constexpr int32_t CT_SINGLE = 1, CT_FOUR = 2, CT_OWN = 3;
constexpr int32_t CIRCUIT_OWN = 0, CIRCUIT_GENERIC = 6;
constexpr int32_t SLOT_CASE = 1, SLOT_FOUR = 2, SLOT_PACK = 3, SLOT_DRIVE = 4, SLOT_ZAZO = 5;
constexpr int32_t GN_NODE_KIND = 17;

class GnGridScreens : public PanelTest {
protected:
    int32_t case_node = 0, four_node = 0, pack_node = 0, drive1 = 0, drive2 = 0;

    void SetUp() override
    {
        PanelTest::SetUp();
        Gn_plant_reset();
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        pv::refr_sctn_grp_index(0, 1) = SG2;
        ASSERT_EQ(Db_putval(1, refr_pack_enable, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(3, rfct_num_of_circuits, SG), DB_AOK);
        ASSERT_EQ(Db_putval(CIRCUIT_GENERIC, rfct_type, SG, CT_SINGLE), DB_AOK);
        ASSERT_EQ(Db_putval(CIRCUIT_GENERIC, rfct_type, SG, CT_FOUR), DB_AOK);
        ASSERT_EQ(Db_putval(CIRCUIT_OWN, rfct_type, SG, CT_OWN), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfgn_num_of_gn_in_circ, SG, CT_SINGLE), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfgn_num_of_gn_in_circ, SG, CT_FOUR), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfgn_is_multi_evap, SG, CT_FOUR), DB_AOK);
        Load(SLOT_CASE, "QZ2CC303_010x", "qz2cc303.edf");
        Load(SLOT_FOUR, "QZ4CC410_010x", "qz4cc410.edf");
        Load(SLOT_PACK, "QZP220_010x", "qzp220.edf");
        Load(SLOT_DRIVE, "QZD-102_010x", "qzd102.edf");
        case_node = Bind(rfgn_addr, SLOT_CASE, 41, SG, CT_SINGLE, 1);
        four_node = Bind(rfgn_addr, SLOT_FOUR, 42, SG, CT_FOUR, 1);
        pack_node = Bind(rfgn_pack, SLOT_PACK, 43, RACK);
        drive1 = Bind(rfgn_drive, SLOT_DRIVE, 44, SG, 1);
        drive2 = Bind(rfgn_drive, SLOT_DRIVE, 45, SG, 2);
        ASSERT_TRUE(case_node && four_node && pack_node && drive1 && drive2);
        Key(KEY_HOME);
    }
    static void Load(int32_t slot, const char* key, const char* file) { Gn_load_slot(slot, key, file); }
    // A node of the address parameter at the indexes, on network address `address`, of the slot.
    template <class... A>
    static int32_t Bind(int32_t a, int32_t slot, int32_t address, A... idx)
    {
        return Gn_bind(a, slot, address, idx...);
    }
    // Main menu -> Refrigeration -> Evap Overview.
    void To_overview()
    {
        Key(KEY_HOME);
        Open(SCN_01_0001);
        Open(SCN_01_0280);
        ASSERT_EQ(grid_current, &mmi_grids[0]);
    }
    // Down on the grid until its selection is on row q, then Enter.
    static void Select_row(int32_t q)
    {
        GRID_CTX* g = grid_current;
        ASSERT_TRUE(g);
        for (int32_t i = 0; i < g->total && g->selected < q; ++i)
            Key(KEY_DOWN);
        for (int32_t i = 0; i < g->total && g->selected > q; ++i)
            Key(KEY_UP);
        ASSERT_EQ(g->selected, q);
        Key(KEY_ENTER);
    }
    // The overview row of circuit ct (its first row).
    static int32_t Row_of(int32_t ct)
    {
        const GRID_CTX* g = grid_current;
        for (int32_t r = 0; r < g->total && r < GRID_ROWS; ++r)
            if (g->rows[r].index2[0] == ct)
                return g->top + r;
        return -1;
    }
    static std::string Cell(int32_t row, int32_t column) { return grid_current->rows[row].text[column]; }
    // Down (past the grid's rows) until the field that opens `target` has the focus, then Enter.
    static void Open_link(MMI_ID target)
    {
        for (int32_t i = 0; i < 3 * GRID_ROWS && current_location == grid_loc; ++i)
            Key(KEY_DOWN);
        ASSERT_NE(current_location, grid_loc);
        Open(target);
    }
    // The first row in view whose value cell is editable with an entry kind of `kinds`; -1 none.
    static int32_t Editable_row(std::initializer_list<int32_t> kinds)
    {
        const GRID_CTX* g = grid_current;
        for (int32_t r = 0; r < g->rows_shown && r + g->top < g->total; ++r)
            for (int32_t k : kinds)
                if (g->rows[r].selectable[1] && g->rows[r].kind[1] == k)
                    return r;
        return -1;
    }
};

// The evaporator overview lists every evaporator of the unit: one row for the single-section case,
// four for the four-section one and one for the own-sensor circuit; a single-section case opens
// its detail grid, the four-section case its sections (case 1), the own-sensor circuit its
// monitoring status ("Circuit status").
TEST_F(GnGridScreens, EvapOverviewOpensTheScreenOfEachRow)
{
    To_overview();
    EXPECT_GE(grid_current->total, 3);
    Select_row(Row_of(CT_SINGLE));
    EXPECT_EQ(current_screen_moi, SCN_01_0281);
    EXPECT_EQ(group_selection, 0);
    EXPECT_EQ(grid_current->column_heading[0], FPH_Description);
    EXPECT_EQ(grid_current->column_heading[1], FPH_Value);
    EXPECT_GT(grid_current->total, 0);
    To_overview();
    Select_row(Row_of(CT_OWN));
    EXPECT_EQ(current_screen_moi, SCN_01_0267);
    EXPECT_EQ(cur_dim[DK_SG], SG);
    EXPECT_EQ(cur_dim[DK_CT], CT_OWN);
}

// The overviews of packs and drives are reached from the evaporator overview; a row opens the
// device's detail grid with its node selected.
TEST_F(GnGridScreens, PackAndDriveOverviewsOpenTheirDetailGrids)
{
    To_overview();
    Open_link(SCN_01_0284);
    ASSERT_EQ(grid_current->total, 1);
    Select_row(0);
    EXPECT_EQ(current_screen_moi, SCN_01_0285);
    EXPECT_EQ(cur_dim[DK_RK], RACK);
    EXPECT_EQ(cur_dim[DK_SG], SG);
    EXPECT_EQ(cur_dim[DK_OCTL], pack_node);
    Key(KEY_ESC);
    Open_link(SCN_01_0287);
    ASSERT_EQ(grid_current->total, 2);
    Select_row(1);
    EXPECT_EQ(current_screen_moi, SCN_01_0286);
    EXPECT_EQ(cur_dim[DK_RFDRV], 2);
    EXPECT_EQ(cur_dim[DK_OCTL], drive2);
    // Next on the last drive gives the first, and back.
    Key(KEY_NEXT);
    EXPECT_EQ(current_screen_moi, SCN_01_0286);
    EXPECT_EQ(cur_dim[DK_RFDRV], 1);
    EXPECT_EQ(cur_dim[DK_OCTL], drive1);
    Key(KEY_PREVIOUS);
    EXPECT_EQ(cur_dim[DK_RFDRV], 2);
    // A drive outside the list: nothing changes, the key is taken.
    cur_dim[DK_RFDRV] = 3;
    EXPECT_EQ(Keypress_qz2_drive_detail(KEY_NEXT), 1);
    EXPECT_EQ(cur_dim[DK_RFDRV], 3);
}

// The pack's pages: three groups, one kept out of the general view, give 3 pages (all, then the
// two visible groups); the page bar steps through them with shifted Left and Right; a position
// past the count goes back to the first page.
TEST_F(GnGridScreens, PackDetailPagesByVisibleGroups)
{
    DEVICE_SLOT& d = device_slot[SLOT_PACK - 1];
    ASSERT_EQ(d.group_count, 3);
    d.group_info[1] |= GROUP_HIDE_GENERAL;
    To_overview();
    Open_link(SCN_01_0284);
    Select_row(0);
    ASSERT_EQ(current_screen_moi, SCN_01_0285);
    EXPECT_EQ(Grid_page_count(), 3);
    EXPECT_EQ(page_bar.count, 3);
    const int32_t all = grid_current->total;
    Key(KEY_SHIFT_RIGHT);
    EXPECT_EQ(page_bar.selected, 1);
    EXPECT_EQ(group_selection, 1);
    EXPECT_LT(grid_current->total, all);
    Key(KEY_SHIFT_RIGHT);
    EXPECT_EQ(group_selection, 3);   // group 2 is hidden
    Key(KEY_SHIFT_RIGHT);
    EXPECT_EQ(group_selection, 3);   // the last page stays
    page_bar.selected = 7;
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(page_bar.selected, 0);
    EXPECT_EQ(group_selection, 0);
    EXPECT_EQ(grid_current->total, all);
}

TEST_F(GnGridScreens, GroupCountsAndPageBarSizes)
{
    DEVICE_SLOT& d = device_slot[SLOT_PACK - 1];
    d.group_info[1] |= GROUP_HIDE_GENERAL;
    const int32_t s0 = SLOT_PACK - 1;
    EXPECT_EQ(Count_visible_groups(s0, GROUP_HIDE_GENERAL), 2);
    EXPECT_EQ(Count_visible_groups(s0, GROUP_HIDE_EVAP_VIEW[0]), 3);
    EXPECT_EQ(Count_visible_groups(-1, GROUP_HIDE_GENERAL), 0);
    EXPECT_EQ(Nth_visible_group(s0, 1, GROUP_HIDE_GENERAL), 1);
    EXPECT_EQ(Nth_visible_group(s0, 2, GROUP_HIDE_GENERAL), 3);
    EXPECT_EQ(Nth_visible_group(s0, 3, GROUP_HIDE_GENERAL), 0);   // beyond: every parameter
    EXPECT_EQ(Nth_visible_group(s0, 0, GROUP_HIDE_GENERAL), 0);
    d.group_info[2] |= 2 << GROUP_EVAP_SHIFT;
    EXPECT_EQ(Group_evap_number(s0, 2), 2);
    EXPECT_EQ(cur_dim[DK_SECT], 2);
    EXPECT_EQ(Group_evap_number(-1, 2), 1);
    EXPECT_EQ(Group_evap_number(s0, 16), 1);
    const struct {
        int32_t pages, size;
    } sizes[] = {{0, 4}, {2, 4}, {3, 5}, {4, 5}, {5, 6}, {6, 7}, {7, 7}, {8, 8}, {9, 8}, {10, 9},
                 {11, 10}, {12, 11}, {13, 12}, {16, 12}, {17, 13}, {40, 13}};
    for (const auto& c : sizes)
        EXPECT_EQ(Pagebar_size(c.pages), c.size) << c.pages;
    EXPECT_EQ(Pagebar_colour(), 27);
}

// A user above level 3 sees the detail grid in the read view with two more rows, and F4 does not
// give that user the write view.
TEST_F(GnGridScreens, AboveLevel3TheDetailGridIsReadOnlyWithTwoMoreRows)
{
    To_overview();
    Select_row(Row_of(CT_SINGLE));
    ASSERT_EQ(current_screen_moi, SCN_01_0281);
    EXPECT_EQ(grid_current->rows_shown, 10);
    Key(KEY_F4);
    EXPECT_EQ(view_qz2_rw, 1);
    Set_auth(4);
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    EXPECT_EQ(view_qz2_rw, 0);
    EXPECT_EQ(grid_current->rows_shown, 12);
}

// Previous/next on the evaporator detail grid: a generic circuit opens its detail grid, any other
// circuit its own status; an evaporator outside the walk takes the key and changes nothing.
TEST_F(GnGridScreens, EvapDetailKeysStepToTheNextCircuitsScreen)
{
    To_overview();
    Select_row(Row_of(CT_SINGLE));
    ASSERT_EQ(current_screen_moi, SCN_01_0281);
    Key(KEY_NEXT);
    EXPECT_EQ(current_screen_moi, SCN_01_0281);
    EXPECT_EQ(cur_dim[DK_CT], CT_FOUR);
    EXPECT_EQ(cur_dim[DK_OCTL], four_node);
    for (int32_t i = 0; i < 4 && cur_dim[DK_CT] == CT_FOUR; ++i)
        Key(KEY_NEXT);
    EXPECT_EQ(cur_dim[DK_CT], CT_OWN);
    EXPECT_EQ(current_screen_moi, SCN_01_0267);
    // Not in the walk: taken, nothing changes.
    Screen_goto(SCN_01_0281);
    cur_dim[DK_SG] = 5;
    cur_dim[DK_CT] = 9;
    EXPECT_EQ(Keypress_qz2_evap_detail(KEY_NEXT), 1);
    EXPECT_EQ(cur_dim[DK_CT], 9);
    EXPECT_EQ(Keypress_qz2_evap_detail(KEY_HOME), 0);
}

// The value put: a list row stores the value and writes it to the node; a row of another entry
// kind writes nothing and shows "Error"; rows without a parameter, negative rows, slots outside
// 1-10 and nodes without a device write nothing.
TEST_F(GnGridScreens, SaveGridValueWritesByEntryKind)
{
    To_overview();
    Select_row(Row_of(CT_SINGLE));
    ASSERT_EQ(current_screen_moi, SCN_01_0281);
    Key(KEY_F4);   // the write view
    GRID_CTX* g = grid_current;
    const int32_t row = Editable_row({5, 6});
    ASSERT_GE(row, 0);
    g->selected = static_cast<int16_t>(g->top + row);
    const int32_t p = g->rows[row].value[1];
    const DEVICE_PARM& dp = device_slot[SLOT_CASE - 1].parm[p];
    const int32_t wanted = dp.max != pv::octl_generic_value(case_node - 1, p) ? dp.max : dp.min;
    const int32_t before = gn_msg_count;
    Int_value(Dev_parm_int_to_display(wanted, SLOT_CASE - 1, p, DEV_UNITS_DISPLAY));
    Put(PUF_Save_grid_value);
    EXPECT_GT(gn_msg_count, before);
    EXPECT_EQ(pv::octl_generic_value(case_node - 1, p), wanted);
    const int32_t sent = gn_msg_count;
    g->rows[row].kind[1] = 3;
    Put(PUF_Save_grid_value);
    EXPECT_EQ(gn_msg_count, sent);
    EXPECT_NE(std::string(msg_line.text).find("Error"), std::string::npos);
    g->rows[row].kind[1] = 6;
    g->rows[row].value[1] = -1;
    Put(PUF_Save_grid_value);
    g->rows[row].value[1] = 300;
    Put(PUF_Save_grid_value);
    g->rows[row].value[1] = static_cast<int16_t>(p);
    g->selected = -1;
    Put(PUF_Save_grid_value);
    g->selected = static_cast<int16_t>(g->top + row);
    pv::raw::octl_generic_file_idx(case_node - 1) = 11;
    Put(PUF_Save_grid_value);
    EXPECT_EQ(gn_msg_count, sent);
}

// The quick set-up on the evaporator configuration grid, for either name of either model: with
// the main switch on the locked box shows and the saved value stays; with switch and lock at 0
// the warning shows, '2' restores the value, '1' writes it.  '2' is ignored while nothing waits.
TEST_F(GnGridScreens, QuickSetupIsGuardedByTheControllersLock)
{
    // The device names the predicate knows the models by, either name of each.
    char* name = device_slot[SLOT_CASE - 1].model_name;
    const struct {
        const char* name;
        int32_t model;
    } names[] = {{"QZ2RV-517EU", DEV_QUICK_SETUP_BY_POSITION}, {"ZA-ZO750", DEV_QUICK_SETUP_BY_NUMBER},
                 {"QZ-RV460", DEV_QUICK_SETUP_BY_NUMBER}, {"QZP-220", 0}, {"QZ2CC-303US", DEV_QUICK_SETUP_BY_POSITION}};
    for (const auto& n : names) {
        std::snprintf(name, sizeof device_slot[0].model_name, "%s", n.name);
        EXPECT_EQ(Dev_quick_setup_model(SLOT_CASE), n.model) << n.name;
    }
    EXPECT_EQ(Dev_quick_setup_model(SLOT_PACK), 0);
    EXPECT_EQ(Dev_quick_setup_model(11), 0);
    cur_dim[DK_SG] = SG;
    cur_dim[DK_CT] = CT_SINGLE;
    cur_dim[DK_CA] = 1;
    cur_dim[DK_RK] = RACK;
    Show(SCN_01_1203);
    GRID_CTX* g = &mmi_grids[0];
    Grid_setup(g, 38, 13, GRID_HEADING_SEPARATED, 2, 30, 0, 0, 9, 9, 0, 0, 0, nullptr);
    g->selected = 0;
    g->top = 0;
    g->rows[0].value[1] = 22;   // the quick set-up
    g->rows[0].kind[1] = 6;
    Db_putval(5, rfct_quick_setup_value, DB_IDX_POINT, case_node);
    pv::raw::octl_generic_value(case_node - 1, 0) = 1;   // main switch on
    Int_value(2);
    Put(PUF_Save_grid_value);
    EXPECT_NE(std::string(messagebox_text).find("The controller is LOCKED!"), std::string::npos);
    EXPECT_EQ(Db_getval(rfct_quick_setup_value, DB_IDX_POINT, case_node), 5);
    EXPECT_EQ(quick_setups, 0);
    EXPECT_EQ(Grid_quick_setup_key('2'), 0);   // nothing waits: ignored
    EXPECT_EQ(Db_getval(rfct_quick_setup_value, DB_IDX_POINT, case_node), 5);
    pv::raw::octl_generic_value(case_node - 1, 0) = 0;
    pv::raw::octl_generic_value(case_node - 1, 21) = 0;
    Put(PUF_Save_grid_value);
    EXPECT_NE(std::string(messagebox_text).find("Attention: Quick setups may take"), std::string::npos);
    EXPECT_EQ(quick_setups, 1);
    EXPECT_EQ(Db_getval(rfct_quick_setup_value, DB_IDX_POINT, case_node), 2);
    Grid_quick_setup_key('2');
    EXPECT_EQ(Db_getval(rfct_quick_setup_value, DB_IDX_POINT, case_node), 5);
    EXPECT_EQ(quick_setups, 0);
    Put(PUF_Save_grid_value);
    const int32_t before = gn_msg_count;
    Grid_quick_setup_key('1');
    EXPECT_GT(gn_msg_count, before);   // the value goes to the node
}

// ---------------------------------------------------------------------------------------------
// Pack set-up, on a second rack whose pack runs group 3 (its element is the rack, 2).

class PackSetup : public GnGridScreens {
protected:
    static constexpr int32_t RACK2 = 2, SG3 = 3;
    int32_t pack2 = 0;
    void SetUp() override
    {
        GnGridScreens::SetUp();
        ASSERT_EQ(Db_puts("B", refr_racks_id, RACK2), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK2), DB_AOK);
        pv::refr_sctn_grp_index(RACK2 - 1, 0) = SG3;
        ASSERT_EQ(Db_putval(1, refr_pack_enable, RACK2), DB_AOK);
        ASSERT_EQ(Db_putval(4, rfct_num_of_circuits, SG3), DB_AOK);
        ASSERT_EQ(Db_putval(3, rfct_num_of_drives, SG3), DB_AOK);
        Set_auth(0);
    }
    // Configuration -> Refrigeration -> Pack Configuration -> rack B.
    void To_pack_config()
    {
        Key(KEY_HOME);
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_09_0103);
        Key(KEY_DOWN);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_01_1200);
        ASSERT_EQ(cur_dim[DK_RK], RACK2);
        ASSERT_EQ(cur_dim[DK_SG], SG3);
    }
    void Focus_put(MMI_ID put)
    {
        for (int32_t i = 0; i < cur_screen_def.field_count && screen_fields[current_location].put_id != put; ++i)
            Key(KEY_UP);
        for (int32_t i = 0; i < 2 * cur_screen_def.field_count && screen_fields[current_location].put_id != put; ++i)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].put_id, put);
        global_v_fld = &screen_fields[current_location];
    }
};

// The pack's device choice offers only the shown pack devices; binding one gives the rack's pack
// (element 2) its node; the name becomes line 1 of its description.
TEST_F(PackSetup, BindingAndNamingThePackOfTheSecondRack)
{
    To_pack_config();
    const int32_t offered = pv::octl_generic_list_num();
    ASSERT_GT(offered, 0);
    for (int32_t i = 1; i <= offered; ++i)
        EXPECT_TRUE(Db_getval(octl_generic_devlist_category, Db_getval(octl_generic_list_idx, i), 1) & 2) << i;
    Focus_put(PUF_Install_generic_device);
    Key(KEY_TOGGLE);
    Key(KEY_ENTER);
    BDPT_REC rec{};
    Db_getbp(&rec, rfgn_pack, RACK2);
    const int32_t node = rec.point;
    ASSERT_TRUE(node >= 1 && node <= 120);
    Focus_put(PUF_Put_pack_name_rk);
    std::snprintf(field_value.mmi_fld_text, sizeof field_value.mmi_fld_text, "%s", "Pack North");
    Put(PUF_Put_pack_name_rk);
    char line[17] = {};
    std::memcpy(line, pv::raw::octl_description(node - 1, 0), 16);
    EXPECT_STREQ(line, "Pack North");
}

// A lower count of case controllers or drives asks first: '2' keeps it, '1' stores it; a higher
// count never asks.
TEST_F(PackSetup, LowerCountsAskFirst)
{
    To_pack_config();
    const struct {
        MMI_ID put;
        int32_t pnum, was;
        const char* text;
    } cases[] = {{PUF_Put_pack_case_controller_count, rfct_num_of_circuits, 4, "delete case controller"},
                 {PUF_Put_pack_drive_count, rfct_num_of_drives, 3, "delete drive configuration."}};
    for (const auto& c : cases) {
        Focus_put(c.put);
        Int_value(c.was - 1);
        Put(c.put);
        ASSERT_TRUE(Messagebox_waits_for_key()) << c.text;
        EXPECT_NE(std::string(messagebox_text).find(c.text), std::string::npos);
        Key('2');
        EXPECT_EQ(Db_getval(c.pnum, SG3), c.was);
        Int_value(c.was - 1);
        Put(c.put);
        Key('1');
        EXPECT_EQ(Db_getval(c.pnum, SG3), c.was - 1);
        Int_value(c.was);
        Put(c.put);
        EXPECT_FALSE(Messagebox_waits_for_key());
        EXPECT_EQ(Db_getval(c.pnum, SG3), c.was);
    }
}

// "Remove Pack": '2' keeps the rack's groups; '1' sets the count 0 and leaves the screen.
TEST_F(PackSetup, RemovePackAsksThenClearsTheRacksGroups)
{
    To_pack_config();
    Focus_put(PUF_Remove_pack);
    Key(KEY_ENTER);
    ASSERT_TRUE(Messagebox_waits_for_key());
    Key('2');
    EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(RACK2 - 1), 1);
    Key(KEY_ENTER);
    Key('1');
    Mmi_refresh_screen();
    EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(RACK2 - 1), 0);
    EXPECT_NE(current_screen_moi, SCN_01_1200);
}

// Service commands are refused at level 7 (F2 posted, no box) and boxed at level 6.
TEST_F(PackSetup, ServiceCommandsAreRefusedAtLevel7)
{
    cur_dim[DK_SG] = SG;
    cur_dim[DK_CT] = CT_SINGLE;
    cur_dim[DK_CA] = 1;
    Focus();
    Set_auth(7);
    Capture_keys();
    Put(PUF_Put_VOZ_GN_defrost_service);
    EXPECT_FALSE(Messagebox_waits_for_key());
    EXPECT_EQ(Posted_keys(), (std::vector<int32_t>{KEY_F2}));
    Set_auth(6);
    Put(PUF_Put_VOZ_GN_defrost_service);
    EXPECT_TRUE(Messagebox_waits_for_key());
}

}  // namespace
