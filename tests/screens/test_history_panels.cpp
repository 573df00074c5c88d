// By keys from the main menu: the light panels' relays set up for the history and chosen as pens
// (Configuration -> History -> Light Panels -> a panel; History -> Light Panels), the user screen
// (I/O Points -> User Screen, and as the start screen), and the communications page of a unit of
// an installation (Communications -> Controllers with a unit address).
#include <gtest/gtest.h>

#include <string>

#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "flash/histcfg.h"
#include "kernel/kvars.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RELAYS = 42, ROWS_PER_PAGE = 8;

class HistoryPanels : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        Hist_chg_services_install();
    }
    // The LDP that logs relay `relay` of panel node `node` of `kind`; 0 none.
    static int32_t Relay_ldp(BDPT_KIND kind, int32_t node, int32_t relay)
    {
        for (int32_t l = 0; l < 600; ++l)
            if (pv::hist_ldp_create_time(l) != 0 && pv::hist_ldp_node_type(l) == kind &&
                pv::hist_ldp_param_args(l, 0) == node && pv::hist_ldp_param_args(l, 1) == relay)
                return l + 1;
        return 0;
    }
    static void Ldp(int32_t l, BDPT_KIND kind, int32_t pnum, int32_t node, int32_t relay)
    {
        pv::raw::hist_ldp_create_time(l - 1) = 1000 + l;
        pv::raw::hist_ldp_node_type(l - 1) = kind;
        pv::raw::hist_ldp_param_num(l - 1) = static_cast<uint16_t>(pnum);
        pv::raw::hist_ldp_param_args(l - 1, 0) = static_cast<uint8_t>(node);
        pv::raw::hist_ldp_param_args(l - 1, 1) = static_cast<uint8_t>(relay);
        pv::raw::hist_ldp_samp_rate(l - 1) = 3;
        ++pv::hist_num_of_ldps();
    }
    static bool Shows_question_mark()
    {
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            if (Row(r).find('?') != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(HistoryPanels, APanelsRelaysAreSetUpForTheHistoryByKeys)
{
    ASSERT_EQ(Db_putval(1, lite_num_of_panels), DB_AOK);
    const int32_t node = Plant_point(lite_panel_addr, 1);
    ASSERT_NE(node, 0);
    Open(SCN_09_0001);
    Open(SCN_09_0401);
    Open(SCN_09_0421);
    Open(SCN_09_0431);
    EXPECT_EQ(pv::list_count(), RELAYS);
    EXPECT_EQ(pv::list_nodetype(0), BDPT_KIND_LP);
    EXPECT_FALSE(Shows_question_mark());
    // Eight relays a page; PgDn shows the next eight.
    int32_t shown = 0;
    for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
        shown += screen_fields[i].put_id == PUF_Put_hist_datapoint_info && Condition_true(i);
    EXPECT_EQ(shown, ROWS_PER_PAGE);

    // A rate on the first relay logs it: the LDP names the panel's node and the relay.
    ASSERT_EQ(screen_fields[current_location].put_id, PUF_Put_hist_datapoint_info);
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    const int32_t l = Relay_ldp(BDPT_KIND_LP, node, 1);
    ASSERT_NE(l, 0) << "no LDP for relay 1";
    EXPECT_EQ(pv::hist_ldp_param_num(l - 1), lite_dererezid_state_actual);
    EXPECT_EQ(Relay_ldp(BDPT_KIND_LP, node, 2), 0);

    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_09_0431);
    EXPECT_EQ(pv::list_arg2(ROWS_PER_PAGE), ROWS_PER_PAGE + 1) << "page 2 starts at relay 9";
}

// History -> Light Panels lists the logged relays of both panel kinds, each named by its own
// kind; a check mark makes one a pen and View Table opens the table with it.
TEST_F(HistoryPanels, LoggedRelaysOfBothPanelKindsAreChosenAsPens)
{
    ASSERT_EQ(Db_putval(1, lite_num_of_panels), DB_AOK);
    ASSERT_EQ(Db_putval(1, lite_num_of_cutlers), DB_AOK);
    const int32_t lp = Plant_point(lite_panel_addr, 1);
    const int32_t ch = Plant_point(lite_ch_addr, 1);
    ASSERT_NE(lp, 0);
    ASSERT_NE(ch, 0);
    Ldp(1, BDPT_KIND_LP, lite_dererezid_state_actual, lp, 3);
    Ldp(2, Bdpt_kind_from_number(2), anlg_current_value, 1, 0);   // another kind: not listed
    Ldp(3, BDPT_KIND_CH, lite_cutler_state_actual, ch, 5);
    Open(SCN_10_0001);
    Open(SCN_09_0469);
    ASSERT_EQ(pv::list_count(), 2);
    EXPECT_EQ(pv::list_ldp(0), 1);
    EXPECT_EQ(pv::list_ldp(1), 3);
    EXPECT_EQ(pv::list_lkup(0), Bdpt_kind_number(BDPT_KIND_LP));
    EXPECT_EQ(pv::list_lkup(1), Bdpt_kind_number(BDPT_KIND_CH));
    EXPECT_FALSE(Shows_question_mark());

    // The check mark of the second row makes LDP 3 the first pen.
    // (+ starts the mark's edit, Down switches it, Enter stores.)
    Key(KEY_DOWN);
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    EXPECT_EQ(pv::hist_disp_dp(0, 0), 3);
    EXPECT_EQ(pv::hist_disp_dp(1, 0), 0);
    // View Table (the last field) opens the table on the pens chosen by hand.
    while (screen_fields[current_location].put_id != PUF_Set_hist_display_manual_view && Step_from(current_location, DIR_DOWN) >= 0)
        Key(KEY_DOWN);
    while (screen_fields[current_location].put_id != PUF_Set_hist_display_manual_view && Step_from(current_location, DIR_RIGHT) >= 0)
        Key(KEY_RIGHT);
    ASSERT_EQ(screen_fields[current_location].put_id, PUF_Set_hist_display_manual_view);
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, SCN_10_0501);
    EXPECT_EQ(pv::hist_disp_auto_view(), 0);
}

TEST_F(HistoryPanels, TheUserScreenOpensFromThePointsMenuAndAsTheStartScreen)
{
    ASSERT_EQ(Db_puts("Corner Store", syst_store_name), DB_AOK);
    Open(SCN_11_0201);
    Open(SCN_11_0503);
    EXPECT_TRUE(Screen_shows("Corner Store"));
    EXPECT_FALSE(Shows_question_mark());
    Open(SCN_04_1000);
    Key(KEY_ESC);
    ASSERT_EQ(current_screen_moi, SCN_11_0503);

    // Start screen 6: the start shows the user screen; Esc from it goes to the main menu.
    constexpr int32_t START_USER_SCREEN = 6;
    ASSERT_EQ(Db_putval(START_USER_SCREEN, syst_main_screen), DB_AOK);
    Screen_stack_reset();
    Goto_start_screen();
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_11_0503);
    Key(KEY_ESC);
    EXPECT_EQ(current_screen_moi, SCN_MAIN);
}

TEST_F(HistoryPanels, ControllersOfAUnitWithAnAddressOpenItsCommunicationsPage)
{
    static const struct {
        uint8_t address;
        MMI_ID lands;
    } CASES[] = {{0, SCN_08_0101}, {3, SCN_08_0201}};
    for (const auto& k : CASES) {
        this_81_addr = k.address;
        Key(KEY_HOME);
        ASSERT_EQ(current_screen_moi, SCN_MAIN);
        Open(SCN_08_0001);
        Open_via(SCN_08_0101, k.lands);
        EXPECT_FALSE(Shows_question_mark()) << int(k.address);
    }
    // From the unit's page: the controllers of the installation and the nodes' status.
    Open(SCN_08_0101);
    Key(KEY_ESC);
    ASSERT_EQ(current_screen_moi, SCN_08_0201);
    Open(SCN_08_0203);
}

}  // namespace
