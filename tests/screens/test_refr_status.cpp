// Refrigeration status and configuration screen set-up: the menu's cells, stepping the rack
// overview, the condenser pages and their chains, paired fans, circuit paging and the float input.
#include <gtest/gtest.h>

#include "Mmi/condfn.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "kernel/kvars.h"
#include "screens/refr/refrstatus.h"
#include "tests/screens/node_screens_test.h"

namespace {

// Indexes into the pv arrays start at 0 while cur_dim holds numbers from 1, so rack 2 is
// pv::rfcd_cond_style(1) but cur_dim[DK_RK] == 2. The tests set this shared state, run a screen
// function by its id through Init, Put or Button, and read the result back from the globals.
class RefrStatus : public NodeScreensTest {
protected:
    // Racks 1 and 2 with two and one suction groups (1, 2 and 3).
    static void Two_racks()
    {
        pv::refr_num_of_racks() = 2;
        pv::refr_rack_exists(0) = pv::refr_rack_exists(1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 2;
        pv::refr_num_of_sctn_grps_per_rack(1) = 1;
        // Suction groups are numbered straight through the racks, so rack 2's first group is 3 and
        // not 1.
        pv::refr_sctn_grp_index(0, 0) = 1;
        pv::refr_sctn_grp_index(0, 1) = 2;
        pv::refr_sctn_grp_index(1, 0) = 3;
        cur_dim[DK_RK] = 1;
    }
    static SCREEN_FIELD& Field_at(int32_t i)
    {
        // The count grows to cover entry i and does not shrink, so a test that wants just its own
        // fields sets field_count to 0 first. Entries skipped on the way keep their old content,
        // and asking again for the same i wipes what was set there.
        if (cur_screen_def.field_count <= i)
            cur_screen_def.field_count = static_cast<uint8_t>(i + 1);
        screen_fields[i] = SCREEN_FIELD{};
        return screen_fields[i];
    }
};

TEST_F(RefrStatus, MenuCellsPutEachRackOnItsFirstGroupsLine)
{
    Two_racks();
    // A leftover value in a cell that no rack or group uses: the loop expects 0 there, so the
    // function has to clear cells as well as fill them.
    Mmi_cell_set(20, 99);
    Init(ENF_Prepare_refrig_menu_cells);
    for (int32_t c = 1; c <= 31; ++c) {
        int32_t expected = 0;
        if (c == 1)
            expected = 1;
        else if (c == 4)
            expected = 2;
        else if (c == 16 || c == 17 || c == 19)
            expected = c == 16 ? 1 : c == 17 ? 2 : 3;
        EXPECT_EQ(Mmi_cell(c), expected) << c;
    }
}

TEST_F(RefrStatus, OverviewStepsThroughTheGroupsAndBackToTheFirst)
{
    Two_racks();
    pv::rfcd_cond_style(1) = RFCD_COND_STYLE_EVAPORATIVE;
    pv::rfcd_air_paired_fans(0) = 1;
    // Every step starts from the group the one before ended on, so the order matters: 1 to 2
    // within rack 1, 2 to 3 across to rack 2, whose evaporative condenser picks another screen,
    // and 3 round to 1.
    struct STEP {
        int32_t rack, sg;
        MMI_ID screen;
    } steps[] = {{1, 2, SCN_01_0801}, {2, 3, SCN_01_0802}, {1, 1, SCN_01_0801}};
    cur_dim[DK_SG] = 1;
    for (const STEP& s : steps) {
        // Stale positions from the old group, which need not exist in the new one; the step has to
        // set both back to 1.
        cur_dim[DK_CP] = cur_dim[DK_CT] = 4;
        // Preset to an unrelated screen, so that a match below shows the step wrote the target.
        Focus()->target_id = SCN_12_0001;
        Put(PUF_Next_suction_group_overview);
        EXPECT_EQ(cur_dim[DK_RK], s.rack);
        EXPECT_EQ(cur_dim[DK_SG], s.sg);
        EXPECT_EQ(cur_dim[DK_CP], 1);
        EXPECT_EQ(cur_dim[DK_CT], 1);
        EXPECT_EQ(field.target_id, s.screen);
        EXPECT_EQ(put_screen_on_stack, 0);
    }
}

TEST_F(RefrStatus, PairedFanIconsCountPairs)
{
    Two_racks();
    cur_dim[DK_SG] = 1;
    pv::rfct_num_of_circuits(0) = 2;
    pv::raw::rfct_type(0, 1) = RFCT_TYPE_SUBCOOLER;
    Show(SCN_01_0801);
    // Show fills in the screen's own fields; a count of 0 lets the hand-made ones take their
    // place, with known positions and ordinals.
    cur_screen_def.field_count = 0;
    for (int32_t i = 0; i < 6; ++i) {
        SCREEN_FIELD& f = Field_at(i);
        f.type = FT_IC;
        f.phrase_id = ICO_CONDENSER_FAN;
        f.selectable = 1;
        f.ordinal = static_cast<uint16_t>(i + 1);
    }
    // Same icon and ordinal as the second fan but another field type, which shows that pairing
    // does not go by the icon alone.
    SCREEN_FIELD& entry = Field_at(6);
    entry.type = FT_ME;
    entry.phrase_id = ICO_CONDENSER_FAN;
    entry.selectable = 1;
    entry.ordinal = 2;
    pv::rfcd_air_paired_fans(0) = 0;
    Init(ENF_Prepare_overview_screen);
    EXPECT_EQ(screen_fields[1].cond_id, 0);   // without paired fans nothing changes
    pv::rfcd_air_paired_fans(0) = 1;
    Init(ENF_Init_condenser_stat_screen);
    // Six fans make three pairs. The icons with ordinals 1, 3 and 5 become 1, 2 and 3 (at i = 4, 4
    // / 2 + 1 = 3), and the ones between get the VIF_no_func condition.
    for (int32_t i = 0; i < 6; ++i) {
        if (i % 2 == 0) {
            EXPECT_EQ(screen_fields[i].ordinal, i / 2 + 1) << i;
            EXPECT_NE(screen_fields[i].cond_id, VIF_no_func) << i;
        } else {
            EXPECT_EQ(screen_fields[i].cond_id, VIF_no_func) << i;
        }
    }
    EXPECT_EQ(screen_fields[6].ordinal, 2);   // menu entries keep theirs
    // The overview's evaporator list: one line per circuit, the subcooler's without a case.
    ASSERT_EQ(evap_num, 3);
    EXPECT_EQ(evaporator_list[1].ca, 1);
    EXPECT_EQ(evaporator_list[2].type, RFCT_TYPE_SUBCOOLER);
    EXPECT_EQ(evaporator_list[2].ca, 0);
    EXPECT_EQ(evaporator_list[3].type, EVAP_LIST_END);
}

TEST_F(RefrStatus, FloatInputFitsTheFloatSource)
{
    Two_racks();
    cur_dim[DK_SG] = 1;
    cur_screen_def.field_count = 0;
    SCREEN_FIELD& f = Field_at(0);
    f.pnum = rfsg_float_on_bdpt;
    // Type 2 needs a two-wide FT_IN field and keeps 150 but clears 300 to 0. Types 1 and 3 need a
    // six-wide FT_BD field and clear 150; of these two, type 3 keeps 65010 and type 1 does not.
    // Type 0 leaves both the field and the value alone.
    struct CASE {
        int32_t type, value, kept;
        uint8_t field_type, width;
    } cases[] = {
        {2, 150, 150, FT_IN, 2}, {1, 150, 0, FT_BD, 6},    {3, 150, 0, FT_BD, 6},   {2, 300, 0, FT_IN, 2},
        {1, 65010, 0, FT_BD, 6}, {3, 65010, 65010, FT_BD, 6}, {0, 150, 150, FT_LI, 1},
    };
    for (const CASE& c : cases) {
        // The case before may have converted the field, and the type 0 case can show that nothing
        // changed only if it starts from these values.
        screen_fields[0].type = FT_LI;
        screen_fields[0].width = 1;
        pv::rfsg_float_on_type(0) = static_cast<uint8_t>(c.type);
        pv::rfsg_float_on_bdpt(0) = static_cast<uint16_t>(c.value);
        Init(ENF_Prepare_floating_suction);
        EXPECT_EQ(pv::rfsg_float_on_bdpt(0), c.kept) << c.type << "/" << c.value;
        EXPECT_EQ(screen_fields[0].type, c.field_type) << c.type;
        EXPECT_EQ(screen_fields[0].width, c.width) << c.type;
    }
}

TEST_F(RefrStatus, ConfigurationPagesFollowTheCondenser)
{
    Two_racks();
    // Air-cooled condensers split further by target mode, 1 and 3 leading to different pages,
    // while no condenser gives 0, which ends the chain.
    struct CASE {
        RFCD_COND_STYLE style;
        int32_t fan_style, target_mode;
        MMI_ID next;
    } cases[] = {
        {RFCD_COND_STYLE_WATER_COOLED, 0, 0, SCN_01_1055}, {RFCD_COND_STYLE_AIR_COOLED, 0, 1, SCN_01_1036},
        {RFCD_COND_STYLE_AIR_COOLED, 0, 3, SCN_01_1034},   {RFCD_COND_STYLE_EVAPORATIVE, 0, 0, SCN_01_1037},
        {RFCD_COND_STYLE_NONE, 0, 0, 0},
    };
    for (const CASE& c : cases) {
        pv::rfcd_cond_style(0) = c.style;
        pv::rfcd_fan_style(0) = static_cast<uint8_t>(c.fan_style);
        pv::rfcd_target_mode(0) = static_cast<uint8_t>(c.target_mode);
        cur_screen_def.next_page = SCN_12_0001;
        Button(EXF_Set_next_cond_cfg_page);
        EXPECT_EQ(cur_screen_def.next_page, c.next) << Param_value_name(c.style) << "/" << c.target_mode;
    }
    // The exhaust fans' chain.
    pv::rffn_target_mode() = 1;
    Button(EXF_Set_next_exhaustfan_cfg_page);
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_1311);
    // next_page still holds SCN_01_1311 here, so the change to SCN_01_1310 shows that mode 2 was
    // acted on.
    pv::rffn_target_mode() = 2;
    Button(EXF_Set_next_exhaustfan_cfg_page);
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_1310);
    // The status and maintenance pages by style.
    for (RFCD_COND_STYLE style : {RFCD_COND_STYLE_AIR_COOLED, RFCD_COND_STYLE_EVAPORATIVE, RFCD_COND_STYLE_WATER_COOLED}) {
        pv::rfcd_cond_style(0) = style;
        Focus()->target_id = SCN_12_0001;
        Put(PUF_Set_cond_status_screen);
        EXPECT_EQ(field.target_id, style == RFCD_COND_STYLE_AIR_COOLED     ? SCN_01_0301
                                   : style == RFCD_COND_STYLE_EVAPORATIVE ? SCN_01_0313
                                                                          : SCN_12_0001);
        // The target is not reset in between: for the first two styles it must move on from the
        // status page, and for water-cooled neither call may touch the preset.
        Put(PUF_Set_cond_maint_hrs_screen);
        EXPECT_EQ(field.target_id, style == RFCD_COND_STYLE_AIR_COOLED     ? SCN_01_0312
                                   : style == RFCD_COND_STYLE_EVAPORATIVE ? SCN_01_0316
                                                                          : SCN_12_0001);
    }
}

TEST_F(RefrStatus, CompressorAndCircuitPages)
{
    Two_racks();
    cur_dim[DK_SG] = 1;
    pv::rfcp_num_of_comp(0) = 3;
    // An inverter on any compressor ends the compressor status chain.
    cur_screen_def.next_page = SCN_12_0001;
    Init(ENF_Set_pgdn_to_neutral_zone_cfg);
    EXPECT_EQ(cur_screen_def.next_page, SCN_12_0001);
    // Index 2 is the third and last compressor, so the search has to reach the end of the group to
    // find it.
    pv::rfcp_inv_cntl_type(0, 2) = 2;
    Init(ENF_Init_compressor_stat_screen);
    EXPECT_EQ(cur_screen_def.next_page, 0);
    EXPECT_EQ(cur_dim[DK_CP], 1);

    // The compressor configuration: one page a compressor after the group's two pages (pages 3
    // to 5 of the chain), then the count page.
    Show(SCN_01_0922);
    // The stack is built by hand to agree with page_num: it holds the pages already passed, so
    // compressor 3 on page 5 has four entries below it, SCN_01_0920, SCN_01_0921 and SCN_01_0922
    // twice.
    scr_depth = 0;
    screen_stack[scr_depth++].screen = SCN_01_0920;
    screen_stack[scr_depth++].screen = SCN_01_0921;
    for (int32_t cp : {1, 2, 3}) {
        page_num = 2 + cp;
        cur_screen_def.next_page = SCN_12_0001;
        Init(ENF_Config_compressors);
        EXPECT_EQ(cur_dim[DK_CP], cp);
        EXPECT_EQ(cur_screen_def.next_page, cp == 3 ? SCN_01_0927 : SCN_12_0001);
        screen_stack[scr_depth++].screen = SCN_01_0922;
    }
    Screen_stack_reset();

    // 23 circuits: three pages of ten; the last ends the chain; later pages focus on the type.
    pv::rfct_num_of_circuits(0) = 23;
    cur_screen_def.field_count = 0;
    Field_at(0).pnum = rfct_name;
    // The type field has both index 1 and ordinal 1, the value pending_location must take on pages
    // 2 and 3.
    SCREEN_FIELD& type = Field_at(1);
    type.pnum = rfct_type;
    type.ordinal = 1;
    for (int32_t page : {1, 2, 3}) {
        page_num = page;
        // Cleared in every round, so that a 0 on page 1 means the function set no focus.
        pending_location = 0;
        cur_screen_def.next_page = SCN_12_0001;
        Init(ENF_Config_circuits);
        EXPECT_EQ(flds_per_page, 10);
        // 23 circuits at 10 a page round up to 3 pages, the last with 3 circuits.
        EXPECT_EQ(total_pages, 3);
        EXPECT_EQ(pending_location, page > 1 ? 1 : 0);
        EXPECT_EQ(cur_screen_def.next_page, page == 3 ? 0 : SCN_12_0001);
    }
}

TEST_F(RefrStatus, FrontEndAsksItsUnitForTheNodeDatabaseOnEntry)
{
    unit_type = UNIT_TYPE_CONTROLLER;
    // With no previous screen the call counts as an entry and not as a redraw.
    previous_screen = nullptr;
    Init(ENF_Init_overview);
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    unit_type = UNIT_TYPE_FRONT_END;
    Init(ENF_Init_overview);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_EQ(node_req.timeout, 180);
    unit_type = UNIT_TYPE_CONTROLLER;
}

TEST_F(RefrStatus, RailHeatPagesCountTheirRelays)
{
    pv::rail_relay_count() = 11;
    // 11 relays at 5 a page need 5 + 5 + 1, so 3 pages; at 15 a page, as on the status screen
    // below, they fit on one.
    Init(ENF_Init_rail_heat_settings);
    EXPECT_EQ(flds_per_page, 5);
    EXPECT_EQ(total_pages, 3);
    Init(ENF_Init_rail_heat_status);
    EXPECT_EQ(flds_per_page, 15);
    EXPECT_EQ(total_pages, 1);
    // This page goes by the points it finds and not by rail_relay_count, which is still 11 here.
    Init(ENF_Init_rail_heat_relays);
    EXPECT_EQ(total_pages, 0);   // no rail-heat relay points
    EXPECT_EQ(pv::list_count(), 0);
}

}  // namespace
