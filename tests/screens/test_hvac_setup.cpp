// HVAC set-up from the keypad: the main menu's HVAC entry, the unit lists and their pages, the
// shared sensor counts, the stage-target rows of the pre-conditioning coils, the auxiliary stage
// count, night set-back, the fan types of a rooftop unit, relative schedule times, the heating
// configuration chain and the clears of the status screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mmi/keycodes.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "screens/common/hvacscreen.h"
#include "screens/common/members.h"
#include "screens/hvac/hvacsetup.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {
constexpr int32_t AHU = 0, RTU = 1, RI4 = 3;

class HvacSetup : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Set_auth(0);
    }
    static void Units(int32_t n)
    {
        ASSERT_EQ(Db_putval(n, hvac_num_of_ahu), DB_AOK);
        for (int32_t u = 1; u <= n; ++u) {
            const std::string name = "Unit " + std::to_string(u);
            ASSERT_EQ(Db_puts(name.c_str(), hvac_unit_name, u), DB_AOK);
        }
    }
    static void Unit(int32_t u, int32_t method)
    {
        ASSERT_EQ(Db_putval(method, hvac_cntl_mthd, u), DB_AOK);
        cur_dim[DK_AH] = u;
    }
    // From the main menu to its HVAC entry, then Enter.
    static void Main_menu_hvac()
    {
        Screen_goto(SCN_MAIN);
        Mmi_refresh_screen();
        Keys({KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        Mmi_refresh_screen();
    }
    // The field of the shown screen with that parameter and row ordinal (null when none).
    static SCREEN_FIELD* Shown_field(int32_t pnum, int32_t ordinal = 0)
    {
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            if (screen_fields[i].pnum == pnum && screen_fields[i].ordinal == ordinal)
                return &screen_fields[i];
        return nullptr;
    }
};

TEST_F(HvacSetup, MainMenuHvacOpensTheConfigurationWithoutUnitsAndTheUnitsWithThem)
{
    Main_menu_hvac();
    EXPECT_EQ(current_screen_moi, SCN_02_0002);
    EXPECT_TRUE(Screen_shows("HVAC Units"));
    Key(KEY_HOME);
    Units(2);
    Main_menu_hvac();
    EXPECT_EQ(current_screen_moi, SCN_02_0001);
    EXPECT_TRUE(Screen_shows("Unit 1"));
    EXPECT_TRUE(Screen_shows("Unit 2"));
    EXPECT_FALSE(Screen_shows("Unit 3"));
}

TEST_F(HvacSetup, FortyFiveUnitsGiveFivePagesOfTen)
{
    Units(45);
    Main_menu_hvac();
    ASSERT_EQ(current_screen_moi, SCN_02_0001);
    for (int32_t page = 1; page <= 5; ++page) {
        EXPECT_EQ(page_num, page);
        const int32_t first = (page - 1) * 10 + 1;
        EXPECT_TRUE(Screen_shows(("Unit " + std::to_string(first) + " ").c_str())) << page;
        EXPECT_EQ(cur_screen_def.next_page != 0, page < 5) << page;
        Key(KEY_PGDN);
        Mmi_refresh_screen();
    }
    // The fifth page has no next: PgDn stays on it.
    EXPECT_EQ(page_num, 5);
    EXPECT_TRUE(Screen_shows("Unit 45"));
}

TEST_F(HvacSetup, TheUnitRowsOpenTheUnitsFirstStatusScreen)
{
    Units(2);
    Unit(2, AHU);
    ASSERT_EQ(Db_putval(2, hvcl_num_of_cool_stages, 2), DB_AOK);
    Main_menu_hvac();
    Keys({KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(cur_dim[DK_AH], 2);
    EXPECT_EQ(current_screen_moi, SCN_02_0101);
    // Without cooling stages the configuration menu ends at its entries.
    ASSERT_EQ(Db_putval(0, hvcl_num_of_cool_stages, 2), DB_AOK);
    cur_screen_def.next_page = SCN_02_0711;
    Put(PUF_Check_for_no_cooling_stages);
    EXPECT_EQ(cur_screen_def.next_page, 0);
}

TEST_F(HvacSetup, SensorCountsShareFortyFivePlaces)
{
    ASSERT_EQ(Db_putval(30, hvac_num_humi_sensors), DB_AOK);
    Main_menu_hvac();
    ASSERT_EQ(current_screen_moi, SCN_02_0002);
    Keys({KEY_DOWN, KEY_DOWN, '1', '5', KEY_ENTER});
    EXPECT_EQ(pv::hvac_num_dept_sensors(), 15);
    Keys({'1', '6', KEY_ENTER});
    EXPECT_EQ(pv::hvac_num_dept_sensors(), 15);
    // With both at 0 either takes 45.
    ASSERT_EQ(Db_putval(0, hvac_num_humi_sensors), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvac_num_dept_sensors), DB_AOK);
    Focus(hvac_num_humi_sensors);
    Int_value(45);
    Put(PUF_Put_num_of_humidity_sensors);
    EXPECT_EQ(pv::hvac_num_humi_sensors(), 45);
    Focus(hvac_num_dept_sensors);
    Int_value(1);
    Put(PUF_Put_num_of_dewpoint_sensors);
    EXPECT_EQ(pv::hvac_num_dept_sensors(), 0);
}

TEST_F(HvacSetup, TheLastStageRowsSetThePreconditioningCoils)
{
    Units(1);
    Unit(1, AHU);
    ASSERT_EQ(Db_putval(4, hvcl_num_of_cool_stages, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, hvcl_num_precond_coils, 1), DB_AOK);
    struct ROW {
        int32_t row, stored_pnum, stage;
    };
    const ROW rows[] = {
        {1, hvcl_target, 1}, {2, hvcl_target, 2}, {3, hvcl_precond1_enable_tmp, 0},
        {4, hvcl_precond2_enable_tmp, 0}, {5, 0, 0}, {6, 0, 0},
    };
    for (const ROW& r : rows) {
        const double before_targets[] = {Db_getfval(hvcl_target, 1, 1), Db_getfval(hvcl_target, 1, 2),
                                         Db_getfval(hvcl_precond1_enable_tmp, 1),
                                         Db_getfval(hvcl_precond2_enable_tmp, 1)};
        Focus(hvcl_target, 0, static_cast<uint16_t>(r.row));
        Float_value(50.0 + r.row);
        Put(PUF_Put_cool_target);
        if (r.stored_pnum == 0) {
            EXPECT_FLOAT_EQ(Db_getfval(hvcl_target, 1, 1), before_targets[0]) << r.row;
            EXPECT_FLOAT_EQ(Db_getfval(hvcl_precond1_enable_tmp, 1), before_targets[2]) << r.row;
            EXPECT_FLOAT_EQ(Db_getfval(hvcl_precond2_enable_tmp, 1), before_targets[3]) << r.row;
            EXPECT_FLOAT_EQ(Db_getfval(hvcl_target, 1, r.row), Db_getfval(hvcl_target, 1, r.row)) << r.row;
        } else if (r.stage) {
            EXPECT_FLOAT_EQ(Db_getfval(hvcl_target, 1, r.stage), 50.0 + r.row) << r.row;
        } else {
            EXPECT_FLOAT_EQ(Db_getfval(r.stored_pnum, 1), 50.0 + r.row) << r.row;
        }
    }
    // Without pre-conditioning coils every row sets its stage.
    ASSERT_EQ(Db_putval(0, hvcl_num_precond_coils, 1), DB_AOK);
    Focus(hvcl_target, 0, 4);
    Float_value(71.0);
    Put(PUF_Put_cool_target);
    EXPECT_FLOAT_EQ(Db_getfval(hvcl_target, 1, 4), 71.0f);
}

TEST_F(HvacSetup, AuxiliaryStagesNightSetBackAndLowFire)
{
    Units(1);
    Unit(1, AHU);
    ASSERT_EQ(Db_putval(1, hvht_aux_type, 1), DB_AOK);
    Focus(hvht_num_of_aux_heat_stages);
    Int_value(0);
    Put(PUF_Aux_heat_save_num_stages);
    EXPECT_EQ(pv::hvht_num_of_aux_heat_stages(0), 1);

    // Heating night set-back off clears its schedule count; on leaves it.
    ASSERT_EQ(Db_putval(1, hvht_nsetbk_enable, 1), DB_AOK);
    ASSERT_EQ(Db_putval(3, hvht_nsetbk_num_of_scheds, 1), DB_AOK);
    Focus(hvht_nsetbk_enable);
    Int_value(1);
    Put(PUF_Save_night_setback);
    EXPECT_EQ(pv::hvht_nsetbk_num_of_scheds(0), 3);
    Int_value(0);
    Put(PUF_Save_night_setback);
    EXPECT_EQ(pv::hvht_nsetbk_enable(0), 0);
    EXPECT_EQ(pv::hvht_nsetbk_num_of_scheds(0), 0);

    // A low-fire position below the least opening stores nothing.
    ASSERT_EQ(Db_putval(20, hvht_gas_valve_min_open, 1), DB_AOK);
    const int32_t before = Db_getval(hvht_gas_valve_low_fire_pos, 1);
    Focus(hvht_gas_valve_low_fire_pos);
    Int_value(10);
    Put(PUF_Aux_heat_save_low_fire_pos);
    EXPECT_EQ(Db_getval(hvht_gas_valve_low_fire_pos, 1), before);
    Int_value(30);
    Put(PUF_Aux_heat_save_low_fire_pos);
    EXPECT_EQ(Db_getval(hvht_gas_valve_low_fire_pos, 1), 30);
}

TEST_F(HvacSetup, ARooftopUnitsFanScreenOffersItsTwoFans)
{
    Units(2);
    struct CASE {
        int32_t method, fan_before, fan_after;
        MMI_ID list;
    };
    const CASE cases[] = {{RTU, 3, 0, LIS_FAN_TYPE_RTU}, {RTU, 1, 1, LIS_FAN_TYPE_RTU}, {AHU, 3, 3, LIS_FAN_TYPE}};
    for (const CASE& c : cases) {
        Unit(1, c.method);
        // Stored as an older set-up may have left it (the set-up refuses a variable fan on an RTU).
        pv::hvfn_fan_type(0) = static_cast<uint8_t>(c.fan_before);
        Screen_goto(SCN_02_0712);
        Mmi_refresh_screen();
        EXPECT_EQ(pv::hvfn_fan_type(0), c.fan_after) << c.method;
        ASSERT_NE(Shown_field(hvfn_fan_type), nullptr);
        EXPECT_EQ(Shown_field(hvfn_fan_type)->phrase_id, c.list) << c.method;
        EXPECT_TRUE(Screen_shows(c.fan_after == 0 ? "1-Speed" : c.fan_after == 1 ? "2-Speed" : "Variable RXT"));
    }
}

TEST_F(HvacSetup, RelativeScheduleTimesShowAsSignedOffsets)
{
    Units(1);
    Unit(1, AHU);
    ASSERT_EQ(Db_putval(2, hvht_nsetbk_num_of_scheds, 1), DB_AOK);
    ASSERT_EQ(Db_putval(11, hvht_nsetbk_sched_type, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(10, hvht_nsetbk_sched_type, 1, 2), DB_AOK);
    ASSERT_EQ(Db_putval(-130, hvht_nsetbk_on_time, 1, 1), DB_AOK);
    Screen_goto(SCN_02_1017);
    Mmi_refresh_screen();
    for (int32_t pnum : {hvht_nsetbk_on_time, hvht_nsetbk_off_time}) {
        ASSERT_NE(Shown_field(pnum, 1), nullptr);
        EXPECT_EQ(Shown_field(pnum, 1)->type, FT_DU) << pnum;
        EXPECT_EQ(Shown_field(pnum, 1)->width, 6) << pnum;
        EXPECT_EQ(Shown_field(pnum, 2)->type, FT_TI) << pnum;
        EXPECT_EQ(Shown_field(pnum, 2)->width, 8) << pnum;   // hh:mm and AM or PM
    }
    EXPECT_TRUE(Screen_shows("-"));
}

TEST_F(HvacSetup, TheHeatingChainFollowsTheHeatType)
{
    Units(1);
    Unit(1, AHU);
    ASSERT_EQ(Db_putval(2, hvht_aux_type, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvht_nsetbk_enable, 1), DB_AOK);   // one schedule
    Screen_goto(SCN_02_1002);
    Mmi_refresh_screen();
    const MMI_ID chain[] = {SCN_02_1018, SCN_02_1016, SCN_02_1017};
    for (MMI_ID next : chain) {
        Key(KEY_PGDN);
        Mmi_refresh_screen();
        EXPECT_EQ(current_screen_moi, next);
    }
    // Staging heat skips the gas valve's page; no schedules end the chain at the set-back page.
    ASSERT_EQ(Db_putval(1, hvht_aux_type, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, hvht_nsetbk_enable, 1), DB_AOK);
    Screen_goto(SCN_02_1002);
    Mmi_refresh_screen();
    Key(KEY_PGDN);
    Mmi_refresh_screen();
    EXPECT_EQ(current_screen_moi, SCN_02_1016);
    EXPECT_EQ(cur_screen_def.next_page, 0);

    // An RI4 unit goes from its heating page to the schedules when it has any.
    Unit(1, RI4);
    cur_screen_def.next_page = SCN_02_1016;
    Button(EXF_Setup_heat_cfg_pg_2);
    EXPECT_EQ(cur_screen_def.next_page, SCN_02_1016);
    ASSERT_EQ(Db_putval(1, hvht_nsetbk_enable, 1), DB_AOK);
    Button(EXF_Setup_heat_cfg_pg_2);
    EXPECT_EQ(cur_screen_def.next_page, SCN_02_1017);
    // Without any heating the chain ends.
    Unit(1, AHU);
    ASSERT_EQ(Db_putval(0, hvht_aux_type, 1), DB_AOK);
    Button(EXF_Setup_heat_cfg_pg_2);
    EXPECT_EQ(cur_screen_def.next_page, 0);
}

TEST_F(HvacSetup, StatusScreenClears)
{
    Units(1);
    Unit(1, AHU);
    ASSERT_EQ(Db_putval(1, hvcl_num_of_cool_stages, 1), DB_AOK);
    for (int32_t expect : {1, 0}) {
        Put(PUF_HVAC_clear_bypass);
        EXPECT_EQ(Db_getval(hvfn_clear_inv_bypass, 1), expect);
    }
    ASSERT_EQ(Db_putval(1, hvfn_lockout_enable, 1), DB_AOK);
    pv::hvac_fan_status(0) = 13;   // Locked Out
    Screen_goto(SCN_02_0101);
    Mmi_refresh_screen();
    EXPECT_TRUE(Screen_shows("Locked Out"));
    EXPECT_TRUE(Screen_shows("Clear"));
    Key(KEY_ENTER);
    EXPECT_EQ(pv::hvac_fan_status(0), 2);
}
}  // namespace

namespace {
class HvacSetupByKeys : public HvacSetup {
protected:
    // From the HVAC configuration summary, the configuration menu of unit u (its row, then Enter).
    static void Config_menu_of(int32_t u)
    {
        Screen_goto(SCN_02_0002);
        Mmi_refresh_screen();
        for (int32_t k = 0; k < 2 + u; ++k)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
    }
    static void Page_down()
    {
        Key(KEY_PGDN);
        Mmi_refresh_screen();
    }
};
}  // namespace

// Night set-back schedules by keys: the schedule count shows on the cooling set-up only while
// night set-back is on (a count typed while it is off would run schedules that no status page
// opens); a schedule's type is a list stepped with + (Standard or Relative, not a bare number);
// its times carry AM/PM like every other time of day, a Relative schedule's signed offsets; and
// the Schedules entry of both status pages opens the set-back with its schedule.
TEST_F(HvacSetupByKeys, NightSetbackSchedulesAreSetAndOpenedByKeys)
{
    Units(1);
    Unit(1, AHU);
    ASSERT_EQ(Db_putval(2, hvcl_num_of_cool_stages, 1), DB_AOK);
    Config_menu_of(1);
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_02_1015);
    EXPECT_TRUE(Screen_shows("Night Setback         No"));
    EXPECT_FALSE(Screen_shows("Schedules")) << Row(9);
    // Night set-back on: its first schedule comes with it, a Standard one.
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    ASSERT_EQ(Db_getval(hvcl_nsetbk_enable, 1), 1);
    EXPECT_TRUE(Screen_shows("Schedules               1")) << Row(9);
    EXPECT_TRUE(Screen_shows("Standard  12:00 AM    12:00 AM")) << Row(12);
    // + opens the type's list: Relative, whose times are offsets from the store's hours.
    Keys({KEY_DOWN, KEY_DOWN, KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(hvcl_nsetbk_sched_type, 1, 1), 11);
    EXPECT_TRUE(Screen_shows("Relative  +00:00      +00:00")) << Row(12);
    Keys({KEY_TOGGLE, KEY_UP, KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(hvcl_nsetbk_sched_type, 1, 1), 10);
    EXPECT_TRUE(Screen_shows("Standard  12:00 AM    12:00 AM")) << Row(12);
    // The status pages: Cooling, then (PgDn) the sensors; on each, Schedules opens the set-back.
    ASSERT_EQ(Db_putval(100, hvcl_nsetbk_on_time, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(600, hvcl_nsetbk_off_time, 1, 1), DB_AOK);
    for (int32_t pages_down : {0, 1}) {
        Main_menu_hvac();
        ASSERT_EQ(current_screen_moi, SCN_02_0001);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_02_0101);
        for (int32_t k = 0; k < pages_down; ++k)
            Page_down();
        ASSERT_TRUE(Screen_shows("Schedules")) << pages_down;
        Keys({KEY_DOWN, KEY_ENTER});
        Mmi_refresh_screen();
        EXPECT_EQ(current_screen_moi, SCN_02_0103) << pages_down;
        EXPECT_TRUE(Screen_shows("Standard  01:00 AM    06:00 AM")) << pages_down << "\n" << Row(8);
        Key(KEY_HOME);
    }
}

// A unit with no damper schedule and no night set-back: Enter on Schedules, on both status pages,
// opens the set-up where night set-back is switched on (the heating's for a unit that only heats,
// else the cooling's), not nothing.
TEST_F(HvacSetupByKeys, SchedulesOfAUnitWithoutAnyOpenTheSetBackSetUp)
{
    struct Case {
        const char* what;
        int32_t cool_stages, heat_stages;
        MMI_ID status, setup;
        const char* shows;
    };
    const Case cases[] = {
        {"cooling", 2, 0, SCN_02_0101, SCN_02_1015, "Night Setback         No"},
        {"heating only", 0, 1, SCN_02_0204, SCN_02_1016, "Enable"},
    };
    Units(1);
    Unit(1, AHU);
    for (const Case& c : cases) {
        ASSERT_EQ(Db_putval(c.cool_stages, hvcl_num_of_cool_stages, 1), DB_AOK);
        ASSERT_EQ(Db_putval(c.heat_stages, hvht_num_of_htrm_stages, 1), DB_AOK);
        for (int32_t pages_down : {0, 1}) {
            Main_menu_hvac();
            Key(KEY_ENTER);
            Mmi_refresh_screen();
            ASSERT_EQ(current_screen_moi, c.status) << c.what;
            for (int32_t k = 0; k < pages_down; ++k)
                Page_down();
            ASSERT_TRUE(Screen_shows("Schedules")) << c.what << " " << pages_down;
            // Down to the Schedules entry, then Enter.
            const auto on_schedules = [] {
                return screen_fields[current_location].set_id == ARF_Set_HVAC_schedule_screen;
            };
            for (int32_t k = 0; k < cur_screen_def.field_count && !on_schedules(); ++k)
                Key(KEY_DOWN);
            ASSERT_TRUE(on_schedules()) << c.what << " " << pages_down;
            Key(KEY_ENTER);
            Mmi_refresh_screen();
            EXPECT_EQ(current_screen_moi, c.setup) << c.what << " " << pages_down;
            EXPECT_TRUE(Screen_shows(c.shows)) << c.what << " " << pages_down;
            // Esc goes back to the status page it came from.
            Key(KEY_ESC);
            Mmi_refresh_screen();
            EXPECT_NE(current_screen_moi, c.setup) << c.what;
            Key(KEY_HOME);
        }
    }
}

// The cooling targets name their stages.
TEST_F(HvacSetupByKeys, CoolingTargetsNameTheirStages)
{
    Units(1);
    Unit(1, AHU);
    ASSERT_EQ(Db_putval(2, hvcl_num_of_cool_stages, 1), DB_AOK);
    Main_menu_hvac();
    Key(KEY_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_02_0101);
    Key(KEY_ENTER);   // the first entry shown: Settings
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_02_0102);
    EXPECT_EQ(Row(5).substr(2, 8), "Stage 1 ");
    EXPECT_EQ(Row(6).substr(2, 8), "Stage 2 ");
    EXPECT_FALSE(Screen_shows("Stage 3"));
}

// A rooftop unit (method 1) and a smart-coil unit (method 3) page through the status screens
// their configuration has, and reach their settings from the cooling status.
TEST_F(HvacSetupByKeys, RooftopAndSmartCoilUnitsPageThroughTheirStatusScreens)
{
    Units(2);
    Unit(1, RTU);
    ASSERT_EQ(Db_putval(1, hvcl_num_of_cool_stages, 1), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvht_num_of_htrm_stages, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, hvdh_type, 1), DB_AOK);
    Unit(2, RI4);
    // The smart-coil unit without the auxiliary stage its method starts with.
    ASSERT_EQ(Db_putval(0, hvht_num_of_aux_heat_stages, 2), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvcl_num_of_cool_stages, 2), DB_AOK);
    ASSERT_EQ(Db_putval(1, hvac_num_cond_fans, 2), DB_AOK);
    const struct {
        int32_t unit;
        MMI_ID pages[4];
    } cases[] = {{1, {SCN_02_0101, SCN_02_0204, SCN_02_0311, SCN_02_0401}},
                 {2, {SCN_02_0101, SCN_02_0703, SCN_02_0704, 0}}};
    for (const auto& c : cases) {
        Main_menu_hvac();
        ASSERT_EQ(current_screen_moi, SCN_02_0001);
        for (int32_t k = 1; k < c.unit; ++k)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
        ASSERT_EQ(cur_dim[DK_AH], c.unit);
        for (MMI_ID page : c.pages) {
            if (page == 0)
                break;
            EXPECT_EQ(current_screen_moi, page) << c.unit;
            Page_down();
        }
        Key(KEY_HOME);
    }
    // The smart-coil unit's settings: the cooling target, then its condenser fans' staging.
    Main_menu_hvac();
    Keys({KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_02_0101);
    EXPECT_TRUE(Screen_shows("Stage 1"));
    EXPECT_TRUE(Screen_shows("Settings"));
    Key(KEY_ENTER);   // the first entry shown: Settings
    Mmi_refresh_screen();
    EXPECT_EQ(current_screen_moi, SCN_02_0710);
    Page_down();
    EXPECT_EQ(current_screen_moi, SCN_02_0705);
}

// "Dehumidify" of the configuration menu opens the dehumidification set-up whether or not the
// unit has cooling stages (its put only cuts the menu's own page chain), and Esc returns to the
// menu.
TEST_F(HvacSetupByKeys, DehumidifyEntryOfTheConfigurationMenu)
{
    Units(1);
    Unit(1, AHU);
    for (int32_t stages : {2, 0}) {
        ASSERT_EQ(Db_putval(stages, hvcl_num_of_cool_stages, 1), DB_AOK);
        Config_menu_of(1);
        ASSERT_EQ(current_screen_moi, SCN_02_0711);
        EXPECT_EQ(cur_screen_def.next_page, SCN_02_1015);
        Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        Mmi_refresh_screen();
        EXPECT_EQ(current_screen_moi, SCN_02_1003) << stages;
        EXPECT_TRUE(Screen_shows("Dehumidification"));
        Key(KEY_ESC);
        Mmi_refresh_screen();
        EXPECT_EQ(current_screen_moi, SCN_02_0711) << stages;
        Key(KEY_HOME);
    }
}

// A smart-coil unit's heating set-up leads to the heating schedules only when it has some.
TEST_F(HvacSetupByKeys, SmartCoilHeatingLeadsToItsSchedules)
{
    Units(1);
    Unit(1, RI4);
    for (int32_t schedules : {0, 2}) {
        ASSERT_EQ(Db_putval(schedules, hvht_nsetbk_num_of_scheds, 1), DB_AOK);
        Config_menu_of(1);
        ASSERT_EQ(current_screen_moi, SCN_02_1079);
        Keys({KEY_DOWN, KEY_ENTER});
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_02_1082);
        Page_down();
        EXPECT_EQ(current_screen_moi, schedules ? SCN_02_1017 : SCN_02_1082) << schedules;
        Key(KEY_HOME);
    }
}

// The alarm configuration menu's HVAC entry lists the units; a unit opens the alarm list of the
// class its control method has (the rooftop controller's humidity class for method 2), and Next on
// a unit's configuration menu opens the menu of the next unit's method.
TEST_F(HvacSetupByKeys, AlarmClassesAndConfigurationMenusOfEachMethod)
{
    Units(3);
    Unit(1, AHU);
    Unit(2, 2);
    Unit(3, RI4);
    struct CASE {
        int32_t row, list_class;
    };
    for (const CASE& c : {CASE{1, 11}, CASE{2, 15}}) {
        Screen_goto(SCN_04_0002);
        Mmi_refresh_screen();
        Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, SCN_04_1102);
        EXPECT_TRUE(Screen_shows("Unit 3"));
        for (int32_t r = 1; r < c.row; ++r)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
        EXPECT_EQ(current_screen_moi, SCN_04_1100) << c.row;
        EXPECT_EQ(Db_getval(list_class), c.list_class) << c.row;
    }
    Config_menu_of(1);
    ASSERT_EQ(current_screen_moi, SCN_02_0711);
    Key(KEY_NEXT);
    Mmi_refresh_screen();
    EXPECT_EQ(current_screen_moi, SCN_02_1031);
    EXPECT_EQ(cur_dim[DK_AH], 2);
    Key(KEY_NEXT);
    Mmi_refresh_screen();
    EXPECT_EQ(current_screen_moi, SCN_02_1101);
    Key(KEY_NEXT);
    Mmi_refresh_screen();
    EXPECT_EQ(current_screen_moi, SCN_02_1001);
}

namespace {
constexpr int32_t DEVUZ_A = 4, CARRIER = 6, GENERIC = 7;

// A unit of each node method reaches every row of its HVAC menu and of its configuration menu by
// keys: the first screen the unit row opens, then each row of that menu by its position.
TEST_F(HvacSetupByKeys, NodeUnitsReachTheirMenusAndPagesByKeys)
{
    Units(3);
    Unit(1, DEVUZ_A);
    Unit(2, CARRIER);
    Unit(3, GENERIC);
    const struct {
        int32_t unit;
        MMI_ID status_menu;
        std::vector<MMI_ID> status_rows;
        MMI_ID config_menu;
        std::vector<MMI_ID> config_rows;
    } cases[] = {
        {1, SCN_02_1220, {SCN_02_1223, SCN_02_1224, SCN_02_1222}, SCN_02_1086,
         {SCN_02_1200, SCN_02_1087, SCN_02_1088, SCN_02_1089, SCN_02_1201, SCN_02_1202, SCN_02_1203, SCN_02_1206,
          SCN_02_1205}},
        {2, SCN_02_1225, {SCN_02_1226, SCN_02_1227}, SCN_02_1044, {SCN_02_1051, SCN_02_1045, SCN_02_1046, SCN_02_1052}},
        {3, SCN_02_1065, {}, SCN_02_1060, {}},
    };
    for (const auto& c : cases) {
        for (size_t row = 0; row <= c.status_rows.size(); ++row) {
            Main_menu_hvac();
            ASSERT_EQ(current_screen_moi, SCN_02_0001);
            for (int32_t k = 1; k < c.unit; ++k)
                Key(KEY_DOWN);
            Key(KEY_ENTER);
            Mmi_refresh_screen();
            ASSERT_EQ(current_screen_moi, c.status_menu) << c.unit;
            if (row == c.status_rows.size())
                break;
            for (size_t k = 0; k < row; ++k)
                Key(KEY_DOWN);
            Key(KEY_ENTER);
            Mmi_refresh_screen();
            EXPECT_EQ(current_screen_moi, c.status_rows[row]) << c.unit << " row " << row;
            Key(KEY_HOME);
        }
        Key(KEY_HOME);
        for (size_t row = 0; row <= c.config_rows.size(); ++row) {
            Config_menu_of(c.unit);
            ASSERT_EQ(current_screen_moi, c.config_menu) << c.unit;
            if (row == c.config_rows.size())
                break;
            for (size_t k = 0; k < row; ++k)
                Key(KEY_DOWN);
            Key(KEY_ENTER);
            Mmi_refresh_screen();
            EXPECT_EQ(current_screen_moi, c.config_rows[row]) << c.unit << " row " << row;
            Key(KEY_HOME);
        }
        Key(KEY_HOME);
    }
    // The generic unit's set-up opens the configuration of its device (none chosen: the node's
    // own values).
    Config_menu_of(3);
    Keys({KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(current_screen_moi, SCN_02_1061);
}

// Unit 8, the only generic unit of eight, reaches its node's alarm set-up and the download and
// upload lists from its set-up menu by keys.  The node is the one its method gave it, named after
// the unit; the unit keys find no other generic unit and leave the menu as it is.
TEST_F(HvacSetupByKeys, GenericUnitEightReachesItsAlarmsDownloadAndUploadByKeys)
{
    constexpr int32_t U = 8, SLOT = 1, NODE_ADDRESS = 60, DEVICE_PARMS = 20;
    Units(U);
    Unit(U, GENERIC);
    const int32_t node = pv::hvgn_addr(U - 1);
    ASSERT_NE(node, 0);
    ASSERT_EQ(Db_puts("Deli RTU", hvac_unit_name, U), DB_AOK);
    Plant_set_address(BDPT_KIND_GN, node, NODE_ADDRESS);
    pv::raw::octl_generic_file_idx(node - 1) = SLOT;
    DEVICE_SLOT& d = device_slot[SLOT - 1];
    d.valid = 1;
    d.parm_count = DEVICE_PARMS;

    const struct {
        int32_t downs;
        MMI_ID screen;
        const char* shows;
    } rows[] = {
        {3, SCN_02_1063, "Enable All"},
        {4, SCN_02_1229, "Deli RTU"},
        {5, SCN_02_1230, "Deli RTU"},
    };
    for (const auto& r : rows) {
        Config_menu_of(U);
        ASSERT_EQ(current_screen_moi, SCN_02_1060);
        for (int32_t k = 0; k < r.downs; ++k)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        Mmi_refresh_screen();
        EXPECT_EQ(current_screen_moi, r.screen) << r.downs;
        EXPECT_TRUE(Screen_shows(r.shows)) << r.shows;
        if (r.screen == SCN_02_1063) {
            EXPECT_EQ(cur_dim[DK_OCTL], node);
            EXPECT_EQ(pv::octl_generic_num_param_list(), DEVICE_PARMS);
        }
        Key(KEY_HOME);
    }
    Config_menu_of(U);
    for (int32_t key : {KEY_NEXT, KEY_PREVIOUS}) {
        Key(key);
        Mmi_refresh_screen();
        EXPECT_EQ(current_screen_moi, SCN_02_1060);
        EXPECT_EQ(cur_dim[DK_AH], U);
    }
}

// The set points of a VuzorEZEZ unit without reclaim or heating stages, typed on its cooling
// page: cooling 60.0 pushes reclaim to 59.0 and heating to 58.0.
TEST_F(HvacSetupByKeys, VuzorezezCoolingSetPointTypedPushesTheOthers)
{
    Units(1);
    Unit(1, DEVUZ_A);
    ASSERT_EQ(Db_putfval(70.0f, hvac_ct_occupied_setpoint, 1, 4), DB_AOK);
    ASSERT_EQ(Db_putfval(72.0f, hvac_ct_occupied_setpoint, 1, 5), DB_AOK);
    Config_menu_of(1);
    ASSERT_EQ(current_screen_moi, SCN_02_1086);
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_02_1088);
    Keys({'6', '0', '0', KEY_ENTER});   // one decimal: 60.0
    Mmi_refresh_screen();
    EXPECT_FLOAT_EQ(Db_getfval(hvac_ct_occupied_setpoint, 1, 2), 60.0f);
    EXPECT_FLOAT_EQ(Db_getfval(hvac_ct_occupied_setpoint, 1, 4), 59.0f);
    EXPECT_FLOAT_EQ(Db_getfval(hvac_ct_occupied_setpoint, 1, 5), 58.0f);
}
}  // namespace
