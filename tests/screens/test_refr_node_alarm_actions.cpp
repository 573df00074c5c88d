// The alarms a case controller raises itself, by keys: Configuration -> Refrigeration -> rack A
// -> circuits -> the circuit's controllers' set-up -> Alarm Action.  The page shows the actions of the circuit's first controller, and an action chosen there is stored
// for every controller of the circuit and for no other circuit's.
#include <gtest/gtest.h>

#include <string>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/mmiid.h"
#include "tests/screens/panel_test.h"

namespace {

constexpr int32_t RACK = 1, SG = 1, CT = 1, OTHER_CT = 2, CONTROLLERS = 2;
constexpr int32_t CASE_59X = 2, DERU = 4, RUZ = 5;
constexpr int32_t LOG_ONLY = 1, SEVERE = 3, CRITICAL = 4, DELETE_MARK = 5;
constexpr int32_t ACTION_CHOICES = 6;   // Disabled to the delete mark

class NodeAlarmActions : public PanelTest {
protected:
    // Rack A, one suction group with two circuits of `type`, each with two controllers.
    static void Plant(int32_t type, uint16_t count)
    {
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Gl_putval(2, rfct_num_of_circuits, SG), DB_AOK);
        for (int32_t ct : {CT, OTHER_CT}) {
            ASSERT_EQ(Gl_putval(type, rfct_type, SG, ct), DB_AOK);
            ASSERT_EQ(Gl_putval(CONTROLLERS, count, SG, ct), DB_AOK);
        }
    }
    // Configuration -> Refrigeration -> rack A -> circuits -> the first circuit's set-up ->
    // Alarm Action.
    static void To_actions(MMI_ID setup, MMI_ID actions)
    {
        Key(KEY_HOME);
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_01_0906);
        Open(SCN_01_0920);
        Open(SCN_01_1027);
        Open_via(SCN_01_1026, setup);
        Open(actions);
    }
    static bool Shows(const std::string& text)
    {
        for (int32_t r = 0; r < 24; ++r)
            if (Row(r).find(text) != std::string::npos)
                return true;
        return false;
    }
    // Down until the field of parameter pnum has the focus, then "+" for the list, Down through it
    // from the value `from` it shows to `to`, Enter.
    static void Choose(uint16_t pnum, int32_t from, int32_t to)
    {
        Focus_parameter(pnum);
        Key(KEY_PLUS);
        for (int32_t v = from; v != to; v = (v + 1) % ACTION_CHOICES)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
    }
};

TEST_F(NodeAlarmActions, AnActionChosenLandsOnEveryControllerOfTheCircuit)
{
    const struct {
        int32_t type;
        uint16_t count, addr;
        MMI_ID setup, actions;
        uint16_t shown, chosen;
        const char* label;
    } cases[] = {
        {CASE_59X, rf59_num_of_qzc594s_in_circ, rf59_addr, SCN_01_1040, SCN_01_1052,
         alma_lo_superheat, alma_box_door_open, "Box door open"},
        {DERU, rfdm_num_of_dm_in_circ, rfdm_addr, SCN_01_1079, SCN_01_1086, almd_case_clean,
         almd_def_term_sensr, "Defrost Term sensor fail"},
        {RUZ, rfdc_num_of_dc_in_circ, rfdc_addr, SCN_01_1088, SCN_01_1096, almu_evap, almu_door,
         "Box door open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "circuit type " << c.type);
        Plant(c.type, c.count);
        const int32_t first = Db_getval(c.addr, SG, CT, 1), second = Db_getval(c.addr, SG, CT, 2);
        const int32_t other = Db_getval(c.addr, SG, OTHER_CT, 1);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        ASSERT_GT(other, 0);
        SCOPED_TRACE(testing::Message() << "controllers " << first << " " << second << " " << other);
        ASSERT_NE(first, second);
        // The page reads the first controller's action.
        ASSERT_EQ(Db_putval(LOG_ONLY, c.shown, DB_IDX_POINT, first), DB_AOK);
        ASSERT_EQ(Db_putval(CRITICAL, c.shown, DB_IDX_POINT, second), DB_AOK);
        To_actions(c.setup, c.actions);
        ASSERT_EQ(current_screen_moi, c.actions);
        EXPECT_TRUE(Shows(c.label));
        EXPECT_TRUE(Shows("Log Only"));
        EXPECT_FALSE(Shows("Critical"));
        // An action chosen on the page lands on both controllers of the circuit only.
        ASSERT_EQ(Db_putval(LOG_ONLY, c.chosen, DB_IDX_POINT, other), DB_AOK);
        ASSERT_EQ(Db_putval(LOG_ONLY, c.chosen, DB_IDX_POINT, first), DB_AOK);
        Choose(c.chosen, LOG_ONLY, SEVERE);
        EXPECT_EQ(Db_getval(c.chosen, DB_IDX_POINT, first), SEVERE);
        EXPECT_EQ(Db_getval(c.chosen, DB_IDX_POINT, second), SEVERE);
        EXPECT_EQ(Db_getval(c.chosen, DB_IDX_POINT, other), LOG_ONLY);
        // The list's delete mark is stored as disabled.
        Choose(c.chosen, SEVERE, DELETE_MARK);
        EXPECT_EQ(Db_getval(c.chosen, DB_IDX_POINT, first), 0);
        EXPECT_EQ(Db_getval(c.chosen, DB_IDX_POINT, second), 0);
        Key(KEY_ESC);
        EXPECT_EQ(current_screen_moi, c.setup);
    }
}

// A DERU circuit's set-up pages down to its controllers' evaporator settings, whose values land
// on that circuit, and on to their alarm actions.
TEST_F(NodeAlarmActions, DeruSetUpPagesDownToItsEvaporatorSettings)
{
    Plant(DERU, rfdm_num_of_dm_in_circ);
    Key(KEY_HOME);
    Open(SCN_09_0001);
    Open(SCN_09_0102);
    Open(SCN_01_0906);
    Open(SCN_01_0920);
    Open(SCN_01_1027);
    Open_via(SCN_01_1026, SCN_01_1079);
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_1085);
    EXPECT_TRUE(Shows("Return air weight"));
    Focus_parameter(rfdm_return_air_weight);
    Key(KEY_ENTER);
    Type("40");
    Key(KEY_ENTER);
    EXPECT_EQ(Db_getval(rfdm_return_air_weight, SG, CT), 40);
    EXPECT_NE(Db_getval(rfdm_return_air_weight, SG, OTHER_CT), 40);
    Key(KEY_PGDN);
    EXPECT_EQ(current_screen_moi, SCN_01_1086);
}

}  // namespace
