// The page choice of the condenser and HVAC screens through the MMI engine: the screen is shown
// and drawn as the page key leaves it, with a page-down row under the member that decides it (a
// synthetic field where the content has none yet); the engine runs the row's condition when it
// draws the field, and the page key opens the page the member chose.
#include <gtest/gtest.h>

#include <vector>

#include "Mmi/condfn.h"
#include "Mmi/keycodes.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "screens_gen/cond_members.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr MMI_ID PAGING_ON = SCN_10_0001;   // a next-page id that says the list pages on
constexpr uint8_t PAGE_ROW = 21;            // LCD row of the synthetic page-down row

class ConditionPages : public ScreensTest {
protected:
    template <class... I>
    static void Set(int32_t value, int32_t pnum, I... idx)
    {
        ASSERT_EQ(Db_putval(value, pnum, idx...), DB_AOK) << pnum;
    }
    // Enters the screen as the engine does.
    static void Enter(MMI_ID screen)
    {
        Screen_stack_reset();
        Show(screen);
        page_num = 1;
        Refresh_request(REFRESH_ENTER);
        Mmi_refresh_screen();
    }
    // Adds a page-down row under the member to the shown screen's working copy and lets the
    // engine draw the fields again; returns the row's condition as the engine decided it.
    static bool Page_row(MMI_ID member, MMI_ID next_before = 0)
    {
        const int32_t at = cur_screen_def.field_count;
        SCREEN_FIELD& f = screen_fields[at];
        f = SCREEN_FIELD{};
        f.row = PAGE_ROW;
        f.width = 10;
        f.type = FT_ST;
        f.phrase_id = FPH_PG_UP;
        f.cond_id = member;
        for (uint8_t& n : f.nb)
            n = NO_NEIGHBOUR;
        cur_screen_def.field_count = static_cast<uint8_t>(at + 1);
        if (next_before)
            cur_screen_def.next_page = next_before;
        Refresh_request(REFRESH_ALL_VALUES);
        Mmi_refresh_screen();
        return Condition_true(at);
    }
};

// ---------------------------------------------------------------------------------------------
// Condensers.

class CondenserPages : public ConditionPages {
protected:
    void SetUp() override
    {
        ConditionPages::SetUp();
        cur_dim[DK_RK] = 1;
        Set(1, refr_num_of_racks);
        Set(1, refr_rack_exists, 1);
    }
    static void Evaporative(int32_t sensor, int32_t pumps, int32_t louvers)
    {
        Set(2, rfcd_cond_style, 1);
        Set(sensor, rfcd_cntl_sensor_type, 1);
        Set(pumps, rfcd_evap_num_of_pumps, 1);
        Set(louvers, rfcd_evap_louver_cntl_enabl, 1);
    }
};

TEST_F(CondenserPages, AveragedControlChoosesTheAveragedSensorsPage)
{
    Evaporative(3, 0, 0);
    Enter(SCN_01_0301);
    EXPECT_TRUE(Page_row(VIF_Condenser_by_average, PAGING_ON));
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_0307);
}

TEST_F(CondenserPages, ASaturatedSensorWithOnePumpChoosesThePumpPageAndIsFalse)
{
    Evaporative(2, 1, 0);
    Enter(SCN_01_0301);
    EXPECT_FALSE(Page_row(VIF_Condenser_by_average, PAGING_ON));
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_0315);
    // Called by name, as the button function that chooses the next page calls it: the same.
    cur_screen_def.next_page = PAGING_ON;
    EXPECT_EQ(Condenser_by_average(), 0);
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_0315);
}

TEST_F(CondenserPages, WithoutPumpsOrLouversTheCombinationDoesNotAskTheAveragedControl)
{
    Evaporative(3, 0, 0);   // by the average: asked, it would choose the averaged sensors
    Enter(SCN_01_0301);
    EXPECT_FALSE(Page_row(VIF_Condenser_by_average_or_evap_or_RXT, PAGING_ON));
    EXPECT_EQ(cur_screen_def.next_page, PAGING_ON);
    // Elsewhere the same condenser is one to show.
    Enter(SCN_01_0313);
    EXPECT_TRUE(Page_row(VIF_Condenser_by_average_or_evap_or_RXT));
}

TEST_F(CondenserPages, ThePumpPageRepeatsForTheSecondPumpThenTheLouversOrTheEnd)
{
    Evaporative(2, 2, 1);
    const struct {
        int32_t pump, louvers;
        MMI_ID next;
    } cases[] = {{1, 1, SCN_01_0315}, {1, 0, SCN_01_0315}, {2, 1, SCN_01_0322}, {2, 0, 0}};
    for (const auto& c : cases) {
        Set(c.louvers, rfcd_evap_louver_cntl_enabl, 1);
        Enter(SCN_01_0315);
        cur_dim[DK_PP] = c.pump;   // as the page's init takes it from the pages before it
        EXPECT_EQ(Page_row(VIF_Evap_cond_status_page_down, PAGING_ON), c.next != 0) << c.pump << c.louvers;
        EXPECT_EQ(cur_screen_def.next_page, c.next) << c.pump << c.louvers;
    }
    // The page key follows the choice: pump 1's page opens pump 2's, whose page key stays.
    Set(0, rfcd_evap_louver_cntl_enabl, 1);
    cur_dim[DK_PP] = 1;
    Enter(SCN_01_0315);
    Page_row(VIF_Evap_cond_status_page_down);
    Key(KEY_PGDN);
    EXPECT_EQ(current_screen_moi, SCN_01_0315);
    EXPECT_EQ(page_num, 2);
}

TEST_F(CondenserPages, TheDrivePageEndsAnAirCooledMultiFanCondenser)
{
    Set(1, rfcd_cond_style, 1);
    Set(1, rfcd_fan_style, 1);
    Enter(SCN_01_0324);
    EXPECT_FALSE(Page_row(VIF_Evap_cond_status_page_down, PAGING_ON));
    EXPECT_EQ(cur_screen_def.next_page, 0);
    Set(0, rfcd_fan_style, 1);
    Enter(SCN_01_0324);
    EXPECT_TRUE(Page_row(VIF_Evap_cond_status_page_down, PAGING_ON));
    EXPECT_EQ(cur_screen_def.next_page, SCN_01_0314);
    // A screen outside the member's pages keeps its next page and shows the row.
    Enter(SCN_01_0303);
    EXPECT_TRUE(Page_row(VIF_Evap_cond_status_page_down, PAGING_ON));
    EXPECT_EQ(cur_screen_def.next_page, PAGING_ON);
}

// ---------------------------------------------------------------------------------------------
// HVAC page chains.

// The page-down rows of the HVAC status screens.
const struct {
    MMI_ID screen, member;
} STATUS_PAGE_ROWS[] = {
    {SCN_02_0101, VIF_Page_down_cooling},  {SCN_02_0131, VIF_Page_down_cooling},
    {SCN_02_0201, VIF_Page_down_heating},  {SCN_02_0231, VIF_Page_down_heating},
    {SCN_02_0706, VIF_Page_down_heating},  {SCN_02_0204, VIF_Page_down_heatrclm},
    {SCN_02_0301, VIF_Page_down_dehum},    {SCN_02_0331, VIF_Page_down_dehum},
    {SCN_02_0707, VIF_Page_down_dehum},
};

class HvacPages : public ConditionPages {
protected:
    void SetUp() override
    {
        ConditionPages::SetUp();
        Set(1, hvac_num_of_ahu);
        cur_dim[DK_AH] = 1;
    }
    static void Method(int32_t m) { Set(m, hvac_cntl_mthd, 1); }
    // The pages the page key walks from the cooling status page, each drawn with its page-down
    // row, until a page without one or a page whose row ends paging.
    static std::vector<MMI_ID> Walk()
    {
        std::vector<MMI_ID> pages;
        Enter(SCN_02_0101);
        for (int32_t step = 0; step < 10; ++step) {
            pages.push_back(current_screen_moi);
            MMI_ID member = 0;
            for (const auto& r : STATUS_PAGE_ROWS)
                if (r.screen == current_screen_moi)
                    member = r.member;
            if (!member)
                break;
            Page_row(member);
            const MMI_ID before = current_screen_moi;
            Key(KEY_PGDN);
            if (current_screen_moi == before)
                break;
        }
        return pages;
    }
    static MMI_ID Next_of(MMI_ID screen, MMI_ID member)
    {
        Enter(screen);
        Page_row(member, PAGING_ON);
        return cur_screen_def.next_page;
    }
};

TEST_F(HvacPages, CoolingStatusOfOwnControlPassesOverWhatTheUnitLacks)
{
    Method(0);
    Set(1, hvht_aux_type, 1);
    EXPECT_EQ(Next_of(SCN_02_0101, VIF_Page_down_cooling), SCN_02_0201);
    Set(0, hvht_aux_type, 1);
    Set(2, hvdh_type, 1);   // no heating, a desiccant wheel
    EXPECT_EQ(Next_of(SCN_02_0101, VIF_Page_down_cooling), SCN_02_0311);
    Set(0, hvdh_type, 1);   // neither
    EXPECT_EQ(Next_of(SCN_02_0101, VIF_Page_down_cooling), SCN_02_0401);
}

TEST_F(HvacPages, PageDownWalksTheWholeChainOfAFullyEquippedUnit)
{
    Method(0);
    Set(1, hvht_aux_type, 1);
    Set(2, hvht_num_of_htrm_stages, 1);
    Set(1, hvdh_type, 1);
    EXPECT_EQ(Walk(), (std::vector<MMI_ID>{SCN_02_0101, SCN_02_0201, SCN_02_0204, SCN_02_0301, SCN_02_0401}));
}

TEST_F(HvacPages, PageDownWalksTheChainOfARooftopUnitWithADamper)
{
    Method(2);
    Set(1, hvht_aux_type, 1);
    Set(1, hvdh_type, 1);
    Set(1, hvdm_damper_enabled, 1);
    EXPECT_EQ(Walk(), (std::vector<MMI_ID>{SCN_02_0101, SCN_02_0231, SCN_02_0331, SCN_02_0304}));
}

TEST_F(HvacPages, PageDownWalksTheChainOfTheThirdMethodWithCondenserFans)
{
    Method(3);
    Set(2, hvht_num_of_aux_heat_stages, 1);
    Set(1, hvdh_num_stages, 1);
    Set(1, hvac_num_cond_fans, 1);
    EXPECT_EQ(Walk(), (std::vector<MMI_ID>{SCN_02_0101, SCN_02_0706, SCN_02_0707, SCN_02_0703}));
}

TEST_F(HvacPages, SettingsChainsEndWhereStatusChainsGoToTheSummary)
{
    Method(3);
    Set(0, hvht_num_of_aux_heat_stages, 1);   // nothing configured: the method's auxiliary stage taken away
    EXPECT_EQ(Next_of(SCN_02_0710, VIF_Page_down_cooling_settings), 0);
    EXPECT_EQ(Next_of(SCN_02_0101, VIF_Page_down_cooling), SCN_02_0401);
    // Dehumidification of own control always leads to the summary.
    Method(1);
    Set(1, hvdm_damper_enabled, 1);
    EXPECT_EQ(Next_of(SCN_02_0301, VIF_Page_down_dehum), SCN_02_0401);
    // The cooling schedule of a rooftop unit ends even with night set-back for heating.
    Method(2);
    Set(1, hvht_aux_type, 1);
    Set(1, hvht_nsetbk_enable, 1);
    EXPECT_EQ(Next_of(SCN_02_0103, VIF_Page_down_cooling_schedule), 0);
    Method(0);
    EXPECT_EQ(Next_of(SCN_02_0103, VIF_Page_down_cooling_schedule), SCN_02_0203);
}

TEST_F(HvacPages, ControlMethodsWithoutAChainEndEveryPage)
{
    const MMI_ID members[] = {VIF_Page_down_cooling, VIF_Page_down_heating, VIF_Page_down_heatrclm,
                              VIF_Page_down_dehum, VIF_Page_down_cooling_settings,
                              VIF_Page_down_heating_settings, VIF_Page_down_heatrclm_settings,
                              VIF_Page_down_dehum_settings, VIF_Page_down_damper_schedule,
                              VIF_Page_down_cooling_schedule, VIF_Page_down_heating_schedule};
    Set(1, hvht_aux_type, 1);
    Set(1, hvdh_type, 1);
    Set(1, hvac_num_cond_fans, 1);
    for (int32_t m = 4; m <= 7; ++m) {
        Method(m);
        for (MMI_ID member : members) {
            EXPECT_EQ(Next_of(SCN_02_0101, member), 0) << m << " " << member;
            EXPECT_EQ(Call_condition_fn(member), 0) << m << " " << member;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A Lennox unit's economizer page and the exhaust fans' averaged sensors.

TEST_F(ConditionPages, LennoxEconomizerPageFollowsOnlyAUnitWithOne)
{
    constexpr int32_t NODE = 7, ECON = 75;
    cur_dim[DK_AH] = 1;
    pv::hvgn_addr(0) = NODE;
    Plant_set_address(BDPT_KIND_GN, NODE, NODE);
    Enter(SCN_02_1060);
    EXPECT_FALSE(Page_row(VIF_Lennox_econ_enabled, PAGING_ON));
    EXPECT_EQ(cur_screen_def.next_page, 0);
    pv::raw::octl_generic_value(NODE - 1, ECON - 1) = 1;
    EXPECT_TRUE(Page_row(VIF_Lennox_econ_enabled, PAGING_ON));
    EXPECT_EQ(cur_screen_def.next_page, SCN_02_1073);
}

TEST_F(ConditionPages, ExhaustFanAveragedSensorsPageFollowsTheMainStatusOnly)
{
    const struct {
        MMI_ID screen;
        int32_t sensors;
        MMI_ID next;
        bool shown;
    } cases[] = {
        {SCN_01_1301, 2, SCN_01_1304, true}, {SCN_01_1301, 0, 0, false},
        {SCN_01_1304, 2, 0, false},          {SCN_01_0301, 2, PAGING_ON, true},
        {SCN_01_0301, 0, PAGING_ON, false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Db_putval(c.sensors, rffn_exh_rm_sensors), DB_AOK);
        Enter(c.screen);
        EXPECT_EQ(Page_row(VIF_Exhaust_fan_by_average, PAGING_ON), c.shown) << c.screen << "/" << c.sensors;
        EXPECT_EQ(cur_screen_def.next_page, c.next) << c.screen << "/" << c.sensors;
    }
}

}  // namespace
