// Refrigeration set-up and status as a technician meets them, by keys from the main menu: the
// compressor pages of a suction group, the step patterns set by hand, the circuit list and the
// rack status.  Each case is a fault found when the panel was tried by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Mmi/condfn.h"
#include "Mmi/setfuncs.h"
#include "control/refr/staging.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RACK = 1, GROUP = 1;

class PanelFaults : public PanelTest {
protected:
    // Rack A with one suction group of `comps` compressors and `circuits` circuits.
    static void Rack_a(int32_t comps, int32_t circuits = 1)
    {
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(comps, rfcp_num_of_comp, GROUP), DB_AOK);
        ASSERT_EQ(Db_putval(circuits, rfct_num_of_circuits, GROUP), DB_AOK);
    }
    // Main menu, Configuration, Refrigeration, rack A, its first suction group.
    static void To_suction_group_setup()
    {
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_01_0906);
        Open(SCN_01_0920);
    }
    static std::string Heading() { return Row(2); }
};

}  // namespace

// A group's compressor pages follow its own one or two pages: each page names its compressor,
// a typed capacity lands on that compressor, and the page after the last compressor's is the
// compressor count and type, whatever the number of pages before them.
TEST_F(PanelFaults, CompressorPagesNameTheirCompressorAndEndOnTheCountPage)
{
    const struct {
        int32_t comps, two_stage;
    } cases[] = {{1, 0}, {3, 0}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.comps << " compressors, two-stage " << c.two_stage);
        Key(KEY_HOME);
        Rack_a(c.comps);
        ASSERT_EQ(Db_putval(c.two_stage, refr_two_stage_cntl_enabl, RACK), DB_AOK);
        for (int32_t cp = 1; cp <= 3; ++cp)
            ASSERT_EQ(Db_putfval(10.0, rfcp_btus, GROUP, cp), DB_AOK);
        To_suction_group_setup();
        Key(KEY_PGDN);
        if (c.two_stage == 0) {
            ASSERT_EQ(current_screen_moi, SCN_01_0921);
            Key(KEY_PGDN);
        }
        for (int32_t cp = 1; cp <= c.comps; ++cp) {
            ASSERT_EQ(current_screen_moi, SCN_01_0922) << "compressor " << cp;
            EXPECT_NE(Heading().find("Compressor " + std::to_string(cp)), std::string::npos) << Heading();
            EXPECT_EQ(cur_dim[DK_CP], cp);
            Focus_parameter(rfcp_btus);
            Type(std::to_string(20 + cp).c_str());
            Key(KEY_ENTER);
            Key(KEY_PGDN);
        }
        EXPECT_EQ(current_screen_moi, SCN_01_0927) << "the page after the last compressor's";
        for (int32_t cp = 1; cp <= 3; ++cp) {
            const double typed = Db_getfval(rfcp_btus, GROUP, cp);
            if (cp <= c.comps)
                EXPECT_NE(typed, 10.0) << "compressor " << cp << " kept its capacity";
            else
                EXPECT_EQ(typed, 10.0) << "compressor " << cp << " took a capacity typed for another";
        }
    }
}

// Compressors added on the count page get their pages at once: Page Down from the count page
// shows each new compressor's page, a capacity typed there lands on that compressor, and after
// the last of them the count page again, then the pattern set-up.  Page Up goes back the same way.
TEST_F(PanelFaults, CompressorsAddedOnTheCountPageGetTheirPagesAtOnce)
{
    Rack_a(1);
    for (int32_t cp = 1; cp <= 3; ++cp)
        ASSERT_EQ(Db_putfval(10.0, rfcp_btus, GROUP, cp), DB_AOK);
    To_suction_group_setup();
    for (int32_t i = 0; i < 4 && current_screen_moi != SCN_01_0927; ++i)
        Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_0927);
    Focus_parameter(rfcp_num_of_comp);
    Type("3");
    Key(KEY_ENTER);
    ASSERT_EQ(pv::rfcp_num_of_comp(GROUP - 1), 3);
    for (int32_t cp = 2; cp <= 3; ++cp) {
        Key(KEY_PGDN);
        ASSERT_EQ(current_screen_moi, SCN_01_0922) << "compressor " << cp;
        EXPECT_NE(Heading().find("Compressor " + std::to_string(cp)), std::string::npos) << Heading();
        Focus_parameter(rfcp_btus);
        Type(std::to_string(20 + cp).c_str());
        Key(KEY_ENTER);
    }
    Key(KEY_PGDN);
    EXPECT_EQ(current_screen_moi, SCN_01_0927) << "the count page after the last compressor's";
    Key(KEY_PGDN);
    EXPECT_EQ(current_screen_moi, SCN_01_0926) << "then the pattern set-up";
    EXPECT_EQ(Db_getfval(rfcp_btus, GROUP, 1), 10.0) << "compressor 1 kept its capacity";
    EXPECT_NE(Db_getfval(rfcp_btus, GROUP, 2), 10.0) << "compressor 2 took no capacity";
    EXPECT_NE(Db_getfval(rfcp_btus, GROUP, 3), 10.0) << "compressor 3 took no capacity";
    EXPECT_NE(Db_getfval(rfcp_btus, GROUP, 2), Db_getfval(rfcp_btus, GROUP, 3));
    // Back up the chain: the count page, compressor 3, compressor 2.
    Key(KEY_PGUP);
    Key(KEY_PGUP);
    ASSERT_EQ(current_screen_moi, SCN_01_0922);
    EXPECT_NE(Heading().find("Compressor 3"), std::string::npos) << Heading();
    Key(KEY_PGUP);
    EXPECT_NE(Heading().find("Compressor 2"), std::string::npos) << Heading();
}

// Step patterns by hand: the manual step count is a field of the pattern set-up, the step rows
// start below the title rule with step 1, carry their numbers, and Enter on a compressor of a
// row steps that row's pattern.  Only the steps of the count are drawn, and the pages end with
// the last of them.
TEST_F(PanelFaults, ManualPatternsHaveAnEditableStepCountAndNumberedStepRows)
{
    Rack_a(2);
    ASSERT_EQ(Db_putval(1, refr_manual_patterns, GROUP), DB_AOK);
    To_suction_group_setup();
    // The group's pages, two compressor pages, the count page, then the pattern set-up.
    constexpr int32_t PAGES_BEFORE_PATTERNS = 6;
    for (int32_t i = 0; i < PAGES_BEFORE_PATTERNS && current_screen_moi != SCN_01_0926; ++i)
        Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_0926);
    Focus_parameter(rfcp_max_pattern2);
    Type("9");
    Key(KEY_ENTER);
    EXPECT_EQ(pv::rfcp_max_pattern2(GROUP - 1), 9);

    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_1025);
    // The title rule stays a rule; the first step row is step 1, below it.
    EXPECT_EQ(Row(3).find("Step"), std::string::npos) << Row(3);
    EXPECT_NE(Row(5).find("Step 1"), std::string::npos) << Row(5);
    EXPECT_NE(Row(7).find("Step 2"), std::string::npos) << Row(7);
    EXPECT_NE(Row(17).find("Step 7"), std::string::npos) << Row(17);
    // From compressor 1 of step 1 down to step 2; Enter sets its first stage.
    ASSERT_EQ(screen_fields[current_location].row, 5);
    Key(KEY_DOWN);
    ASSERT_EQ(screen_fields[current_location].row, 7);
    const int32_t before = pv::refr_rack_pattern2(GROUP - 1, 1);
    Key(KEY_ENTER);
    EXPECT_EQ(pv::refr_rack_pattern2(GROUP - 1, 1), before | 1) << "step 2's pattern";
    EXPECT_EQ(pv::refr_rack_pattern2(GROUP - 1, 0), 0) << "step 1 stays off";
    // The next page goes on with step 8 and ends with step 9, the last.
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_1025);
    EXPECT_NE(Row(5).find("Step 8"), std::string::npos) << Row(5);
    EXPECT_NE(Row(7).find("Step 9"), std::string::npos) << Row(7);
    EXPECT_EQ(Row(9).find("Step"), std::string::npos) << Row(9);
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_1027) << "after the last step, the group's circuits";
}

// The circuit list names each circuit (it read the float list's row, "Float up-all OK").
TEST_F(PanelFaults, TheCircuitListNamesItsCircuits)
{
    Rack_a(1, 2);
    ASSERT_EQ(Db_puts("Dairy", rfct_name, GROUP, 1), DB_AOK);
    ASSERT_EQ(Db_puts("Meat", rfct_name, GROUP, 2), DB_AOK);
    To_suction_group_setup();
    Open(SCN_01_1027);
    EXPECT_NE(Row(5).find("Dairy"), std::string::npos) << Row(5);
    EXPECT_NE(Row(6).find("Meat"), std::string::npos) << Row(6);
    EXPECT_FALSE(Screen_shows("Float up"));
}

// Rack Status counts the compressors that run, in the shown rack (it read no rack and summed the
// configured count).
TEST_F(PanelFaults, RackStatusCountsTheRunningCompressors)
{
    Rack_a(3);
    pv::rfcp_status(GROUP - 1, 0) = CP_ON;
    pv::rfcp_status(GROUP - 1, 1) = CP_OFF;
    pv::rfcp_status(GROUP - 1, 2) = CP_MANUAL_ON;
    ASSERT_TRUE(Mmi_cell_set(1, RACK));
    Open(SCN_01_0001);
    Open(SCN_01_0002);
    Open(SCN_01_0102);
    EXPECT_NE(Row(6).find("Compressors running"), std::string::npos) << Row(6);
    EXPECT_EQ(Row(6).substr(24, 6), "     2") << Row(6);
    pv::rfcp_status(GROUP - 1, 1) = CP_ON;
    Refresh_request(REFRESH_REDRAW);
    Mmi_refresh_screen();
    EXPECT_EQ(Row(6).substr(24, 6), "     3") << Row(6);
}

// A row that a changed count shows takes the focus at once: one circuit, the count typed as 3,
// then Down reaches the rows of circuits 2 and 3 without leaving the screen.
TEST_F(PanelFaults, RowsShownByAChangedCountTakeTheFocusAtOnce)
{
    Rack_a(1, 1);
    To_suction_group_setup();
    Open(SCN_01_1027);
    Focus_parameter(rfct_num_of_circuits);
    Type("3");
    Key(KEY_ENTER);
    ASSERT_EQ(pv::rfct_num_of_circuits(GROUP - 1), 3);
    int32_t deepest = 0;
    for (int32_t i = 0; i < 8; ++i) {
        Key(KEY_DOWN);
        deepest = std::max<int32_t>(deepest, screen_fields[current_location].ordinal);
    }
    EXPECT_EQ(deepest, 3) << "Down stops before the rows the new count shows";
}

// Page indicators count the pages of the list they stand on ("PG DN for more 1/0" before): the
// circuit list, the defrost map and the sensor-input point list.
TEST_F(PanelFaults, PageIndicatorsCountTheirPages)
{
    Rack_a(1, 10);
    To_suction_group_setup();
    Open(SCN_01_1027);
    EXPECT_TRUE(Screen_shows("1/1")) << "ten circuits, ten a page";
    EXPECT_FALSE(Screen_shows("1/0"));
    Key(KEY_HOME);
    ASSERT_TRUE(Mmi_cell_set(1, RACK));
    Open(SCN_01_0001);
    Open(SCN_01_0002);
    Open(SCN_01_0256);
    EXPECT_TRUE(Screen_shows("1/2")) << "ten circuits, eight a page";
    Key(KEY_PGDN);
    EXPECT_TRUE(Screen_shows("2/2"));
    // Thirteen more sensor inputs than the database holds: pages of twelve.
    constexpr int32_t SENSORS = 13, ROWS = 12;
    for (int32_t i = 0; i < SENSORS; ++i) {
        const int32_t p = Plant_free_point(BDPT_KIND_SI);
        ASSERT_GT(p, 0);
        Db_puts("S", POINT_KIND_DEF[BDPT_KIND_SI].name_pnum, DB_IDX_POINT, p);
    }
    Key(KEY_HOME);
    Open(SCN_08_0001);
    Open(SCN_08_0104);
    const int32_t listed = pv::list_mmi_bp(0);
    ASSERT_GE(listed, SENSORS);
    const std::string pages = "1/" + std::to_string((listed + ROWS - 1) / ROWS);
    EXPECT_TRUE(Screen_shows(pages.c_str())) << pages;
    EXPECT_FALSE(Screen_shows(" 1/0"));
}

// The audit trail's blank cells are blank: a one-cell field drew the first letter of "BLANK"
// beside the title and below the entries.
TEST_F(PanelFaults, TheAuditTrailHasNoStrayLetter)
{
    Open(SCN_05_0101);
    Open(SCN_05_0201);
    EXPECT_EQ(Row(0).substr(14, 1), " ") << Row(0);
    EXPECT_EQ(Row(19).substr(0, 1), " ") << Row(19);
}

// The audit trail's title lay on row 0, under the header that covers it: it heads the paging
// controls, clear of the header and the entries.
TEST_F(PanelFaults, TheAuditTrailShowsItsTitle)
{
    Open(SCN_05_0101);
    Open(SCN_05_0201);
    EXPECT_EQ(Row(20).substr(0, 11), "Audit Trail") << Row(20);
}

// An air-cooled condenser is set up by keys: Condenser Status > Settings opens the fans' cut-in
// and cut-out (or, controlled to a target, the target), one row per fan, and a typed cut-in lands
// on its fan.
TEST_F(PanelFaults, CondenserFansAreSetByKeysFromItsStatus)
{
    constexpr int32_t FANS = 2;
    Rack_a(1);
    ASSERT_EQ(Db_putval(1, rfcd_cond_style, RACK), DB_AOK);   // air-cooled
    ASSERT_EQ(Db_putval(FANS, rfcd_num_of_fans, RACK), DB_AOK);
    constexpr int32_t BY_TARGET = 2, BY_CUT_IN_OUT = 1;
    ASSERT_EQ(Db_putval(BY_TARGET, rfcd_cntl_mthd, RACK), DB_AOK);
    ASSERT_TRUE(Mmi_cell_set(1, RACK));
    Open(SCN_01_0001);
    Open(SCN_01_0002);
    Open(SCN_01_0301);
    // Controlled to a target: the discharge target, typed in.
    Open_via(SCN_01_0304, SCN_01_0303);
    ASSERT_EQ(screen_fields[current_location].pnum, rfcd_target_dsch_psi_sp);
    Key(KEY_ENTER);
    Type("1900");
    Key(KEY_ENTER);
    EXPECT_NEAR(Db_getfval(rfcd_target_dsch_psi_sp, RACK), 190.0, 0.05);
    EXPECT_NE(Row(5).find("psi"), std::string::npos) << Row(5);
    Key(KEY_ESC);
    ASSERT_EQ(current_screen_moi, SCN_01_0301);
    ASSERT_EQ(Db_putval(BY_CUT_IN_OUT, rfcd_cntl_mthd, RACK), DB_AOK);
    Key(KEY_HOME);
    Open(SCN_01_0001);
    Open(SCN_01_0002);
    Open(SCN_01_0301);
    Open(SCN_01_0304);
    // Fan 2's cut-in: Down once from fan 1's.
    ASSERT_EQ(screen_fields[current_location].pnum, rfcd_fan_ci_sp);
    Key(KEY_DOWN);
    ASSERT_EQ(screen_fields[current_location].ordinal, 2);
    Key(KEY_ENTER);
    Type("1850");
    Key(KEY_ENTER);
    EXPECT_NEAR(Db_getfval(rfcd_fan_ci_sp, RACK, 2), 185.0, 0.05);
    // Down stops at the last fan.
    Key(KEY_DOWN);
    EXPECT_EQ(screen_fields[current_location].ordinal, FANS);
}

// An evaporative condenser's fans, spray pumps and louvers are set by keys from its status: the
// pump's cut-in is the row below the last fan's.
TEST_F(PanelFaults, EvaporativeCondenserPumpsAreSetByKeys)
{
    constexpr int32_t FANS = 1, EVAPORATIVE = 2, BY_CUT_IN_OUT = 1;
    Rack_a(1);
    ASSERT_EQ(Db_putval(EVAPORATIVE, rfcd_cond_style, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(FANS, rfcd_num_of_fans, RACK), DB_AOK);
    ASSERT_EQ(Db_putval(BY_CUT_IN_OUT, rfcd_cntl_mthd, RACK), DB_AOK);
    ASSERT_TRUE(Mmi_cell_set(1, RACK));
    Open(SCN_01_0001);
    Open(SCN_01_0002);
    Open_via(SCN_01_0301, SCN_01_0313);
    Open(SCN_01_0319);
    Key(KEY_DOWN);
    // The drop-leg set point, or the discharge one when the condenser is controlled on discharge.
    const uint16_t pump = screen_fields[current_location].pnum;
    ASSERT_TRUE(pump == rfcd_evap_dleg_pump_ci_sp || pump == rfcd_evap_pump_ci_sp) << pump;
    Key(KEY_ENTER);
    Type("1200");
    Key(KEY_ENTER);
    EXPECT_NEAR(Db_getfval(pump, RACK), 120.0, 0.05);
    EXPECT_NE(Row(19).find("120.0"), std::string::npos) << Row(19);
    // Controlled to a target, Settings opens the evaporative condenser's target.
    constexpr int32_t BY_TARGET = 2;
    ASSERT_EQ(Db_putval(BY_TARGET, rfcd_cntl_mthd, RACK), DB_AOK);
    Key(KEY_ESC);
    ASSERT_EQ(current_screen_moi, SCN_01_0313);
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, SCN_01_0320);
    EXPECT_EQ(screen_fields[current_location].pnum, rfcd_target_dsch_psi_sp);
}
