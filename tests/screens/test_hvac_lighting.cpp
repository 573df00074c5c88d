// The lighting screens' actions, called as the engine calls them: a zone's Auto/Manual/Timed On
// command, the main menu's lighting entry without zones, the schedule count, the case-controller
// schedule count, the panel circuits, the Cutler/Siemens protocol, the zone output list and the
// schedule page with relative times.
#include <gtest/gtest.h>

#include "Mmi/keycodes.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "screens/common/members.h"
#include "screens/hvac/lite_actions.h"
#include "tests/screens/screens_test.h"

namespace {

class HvacLighting : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Set_auth(0);
    }
    // From the main menu to its Lighting entry, then Enter.
    static void Main_menu_lighting()
    {
        Screen_goto(SCN_MAIN);
        Mmi_refresh_screen();
        Keys({KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        Mmi_refresh_screen();
    }
};

TEST_F(HvacLighting, AutoManualAndTimedOn)
{
    Db_putval(1, lite_num_of_zones);
    cur_dim[DK_LZ] = 1;
    Focus(lite_zone_status, 1);
    struct CASE {
        int32_t before, entry, after;
    } cases[] = {
        {2, 0, 0}, {3, 0, 1}, {9, 0, 9}, {0, 1, 2}, {1, 2, 3}, {0, 3, 9}, {5, 0, 5},
    };
    for (const CASE& c : cases) {
        Db_putval(c.before, lite_zone_status, 1);
        Int_value(c.entry);
        Put(PUF_Put_zone_auto_man);
        EXPECT_EQ(Db_getval(lite_zone_status, 1), c.after) << c.before << " " << c.entry;
    }
}

TEST_F(HvacLighting, LightingEntryWithoutZonesOpensTheConfigurationMenu)
{
    SCREEN_FIELD* f = Focus();
    f->target_id = SCN_03_0020;
    pending_screen_moi = 0;
    Put(PUF_Check_4_no_lighting);
    EXPECT_EQ(Target(), SCN_03_0301);
    EXPECT_EQ(pending_screen_moi, SCN_03_0301);
    Db_putval(2, lite_num_of_zones);
    f->target_id = SCN_03_0020;
    pending_screen_moi = 0;
    Put(PUF_Check_4_no_lighting);
    EXPECT_EQ(Target(), SCN_03_0020);
    EXPECT_EQ(pending_screen_moi, 0);
}

TEST_F(HvacLighting, ScheduleCountsZeroAndTooManyAreNotStored)
{
    Db_putval(1, lite_num_of_zones);
    cur_dim[DK_LZ] = 1;
    Focus(lite_num_of_scheds, 1);
    Db_putval(3, lite_num_of_scheds, 1);
    Int_value(0);
    Put(PUF_Set_num_lite_scheds);
    EXPECT_EQ(Db_getval(lite_num_of_scheds, 1), 3);
    Int_value(5);
    Put(PUF_Set_num_lite_scheds);
    EXPECT_EQ(Db_getval(lite_num_of_scheds, 1), 5);

    cur_dim[DK_SG] = 1;
    cur_dim[DK_CT] = 1;
    Focus(rf59_lite_num_of_scheds, 1);
    Int_value(12);
    Put(PUF_Put_rf59_num_of_lite_scheds);
    EXPECT_EQ(Db_getval(rf59_lite_num_of_scheds, 1, 1), 0);
}

TEST_F(HvacLighting, PanelCircuitCodesAndOverrides)
{
    pv::set::list_arg2(0, 7);   // a Dererezid panel
    cur_dim[DK_LP] = 2;
    page_num = 2;
    flds_per_page = 14;
    Focus(lite_dererezid_zone, 0, 3);
    Int_value(3 * 8 + 2);
    Put(PUF_Save_lite_index);
    EXPECT_EQ(Db_getval(lite_dererezid_zone, 2, 17), 3 * 8 + 2);
    pv::set::list_arg2(0, 14);
    cur_dim[DK_CH] = 1;
    Put(PUF_Save_lite_index);
    EXPECT_EQ(Db_getval(lite_cutler_zone, 1, 17), 3 * 8 + 2);
    // Page 4 of 14 rows would reach circuit 45: nothing is stored.
    page_num = 4;
    Put(PUF_Save_lite_index);
    EXPECT_EQ(Db_getval(lite_cutler_zone, 1, 17), 3 * 8 + 2);
}

TEST_F(HvacLighting, CutlerToSiemensClearsThePanelNodesPoints)
{
    Db_putval(1, lite_num_of_cutlers);
    const int32_t node = Db_getval(lite_ch_addr, 1);
    ASSERT_GT(node, 0);
    pv::set::list_mmi_bp(0, static_cast<uint8_t>(node));
    Focus(lite_cutlr_siem_type, 0, 1);
    Db_putval(0, lite_cutlr_siem_type, node);
    Db_putval(33, dbsy_octl_ch_bdpt_num, DB_IDX_POINT, node);
    Int_value(0);   // the same type: nothing
    Put(PUF_Save_light_panel_type);
    EXPECT_EQ(Db_getval(dbsy_octl_ch_bdpt_num, DB_IDX_POINT, node), 33);
    Int_value(1);   // Siemens
    Put(PUF_Save_light_panel_type);
    EXPECT_EQ(Db_getval(lite_cutlr_siem_type, node), 1);
    EXPECT_EQ(Db_getval(dbsy_octl_ch_bdpt_num, DB_IDX_POINT, node), 0);
}

TEST_F(HvacLighting, DimmerRowMovesUpForAZoneWithoutRelays)
{
    Db_putval(1, lite_num_of_zones);
    cur_dim[DK_LZ] = 1;
    cur_screen_def.field_count = 2;
    screen_fields[0] = SCREEN_FIELD{};
    screen_fields[0].row = 9;
    screen_fields[0].col = 24;
    screen_fields[1] = SCREEN_FIELD{};
    screen_fields[1].row = 9;
    screen_fields[1].col = 2;
    Init(ENF_Adjust_Dimmer_Output_Row);
    EXPECT_EQ(screen_fields[0].row, 9) << "the zone has a relay";
    Db_putval(0, lite_num_of_relays, 1);
    Init(ENF_Adjust_Dimmer_Output_Row);
    EXPECT_EQ(screen_fields[0].row, 8);
    EXPECT_EQ(screen_fields[1].row, 9);
}

TEST_F(HvacLighting, ZoneOutputListShowsTitlesDimmersRelaysAndCircuits)
{
    Db_putval(1, lite_num_of_panels);
    Db_putval(3, lite_num_of_zones);
    Db_putval(2, lite_num_of_relays, 1);
    Db_putval(1, lite_dimmer_enable, 1);
    Db_putval(0, lite_zone_type, 2);
    Db_putval(2 * 8 + 1, lite_dererezid_zone, 1, 5);
    Db_putval(2 * 8 + 3, lite_dererezid_zone, 1, 9);
    page_num = 1;
    Init(ENF_Init_lite_zone_list_screen);
    const uint8_t kinds[] = {0xFF, 3, 1, 1, 0xFF, 7, 7, 0xFF, 1};
    ASSERT_EQ(Db_getval(list_count), static_cast<int32_t>(sizeof kinds));
    for (size_t i = 0; i < sizeof kinds; ++i)
        EXPECT_EQ(pv::list_nodetype(i), kinds[i]) << i;
    EXPECT_EQ(pv::list_arg3(2), Db_getval(lite_zone_relays, 1, 1));
    EXPECT_EQ(pv::list_arg3(6), 9);
    EXPECT_EQ(flds_per_page, 16);
    EXPECT_EQ(cur_screen_def.next_page, 0);
}

TEST_F(HvacLighting, RelativeScheduleOfAPageIsEditedAsADuration)
{
    Db_putval(1, lite_num_of_zones);
    Db_putval(4, lite_num_of_scheds, 1);
    Db_putval(10, lite_sched_type, 1, 3);
    Db_putval(11, lite_sched_type, 1, 4);
    cur_dim[DK_LZ] = 1;
    page_num = 2;
    page_offset = 0;
    cur_screen_def.field_count = 4;
    cur_screen_def.next_page = SCN_03_0020;
    for (int i = 0; i < 4; ++i) {
        screen_fields[i] = SCREEN_FIELD{};
        screen_fields[i].type = FT_TI;
        screen_fields[i].width = 5;
        screen_fields[i].ordinal = static_cast<uint16_t>(i / 2 + 1);
    }
    Init(ENF_Prepare_light_sched);
    EXPECT_EQ(screen_fields[0].type, FT_TI);
    EXPECT_EQ(screen_fields[1].type, FT_TI);
    EXPECT_EQ(screen_fields[2].type, FT_DU);
    EXPECT_EQ(screen_fields[3].width, 6);
    EXPECT_EQ(cur_screen_def.next_page, 0) << "four schedules end on page 2";
}

TEST_F(HvacLighting, MainMenuLightingOpensTheConfigurationThenTheZones)
{
    Main_menu_lighting();
    ASSERT_EQ(current_screen_moi, SCN_03_0301);
    EXPECT_TRUE(Screen_shows("Lighting Zones"));
    // Three zones entered on the configuration screen become relay zones named Zone 1 to 3.
    Keys({'3', KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(lite_num_of_zones), 3);
    Key(KEY_HOME);
    Main_menu_lighting();
    ASSERT_EQ(current_screen_moi, SCN_03_0020);
    EXPECT_TRUE(Screen_shows("Zone 1"));
    EXPECT_TRUE(Screen_shows("Zone 3"));
    EXPECT_FALSE(Screen_shows("Zone 4"));
}

}  // namespace
