// The I/O service of a rack's heat reclaim and receiver as a technician reaches it by keys:
// Refrigeration, the rack, Rack Service, then the reclaim or receiver sensors, relays or inputs.
// On a plant of two racks, each with two reclaim stages and a receiver whose points have names of
// their own, each list shows the chosen rack's points only, and an override or calibration offset
// set there reaches that one point.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RACKS = 2, STAGES = 2;
constexpr int32_t FIRST_LIST_ROW = 5;
constexpr int32_t OVERRIDE_AUTO_STATE = 0;
constexpr int32_t MANUAL_ON_DOWNS = 1;   // AUTO_OR_MANUAL: Auto, Manual On, Manual Off

// The points of one rack: per stage its reclaim relay, water temperature and input; the
// receiver's relay, vessel pressure and digital level input.
struct RACK_POINTS {
    int32_t reclaim_relay[STAGES], water_temp[STAGES], reclaim_input[STAGES];
    int32_t receiver_relay, vessel_psi, level_input;
};

class ReclaimReceiverIo : public PanelTest {
protected:
    RACK_POINTS pts[RACKS] = {};

    void SetUp() override
    {
        PanelTest::SetUp();
        ASSERT_EQ(Db_putval(RACKS, refr_num_of_racks), DB_AOK);
        for (int32_t rk = 1; rk <= RACKS; ++rk) {
            const std::string tag(1, static_cast<char>('A' + rk - 1));
            ASSERT_EQ(Db_puts(tag.c_str(), refr_racks_id, rk), DB_AOK);
            ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, rk), DB_AOK);
            ASSERT_EQ(Db_putval(1, rfhr_cntl_enabl, rk), DB_AOK);
            ASSERT_EQ(Db_putval(STAGES, rfhr_num_of_stages, rk), DB_AOK);
            ASSERT_EQ(Db_putval(1, rfsu_cntl_enabl, rk), DB_AOK);
            RACK_POINTS& p = pts[rk - 1];
            for (int32_t s = 1; s <= STAGES; ++s) {
                const std::string stage = tag + " stage " + std::to_string(s);
                p.reclaim_relay[s - 1] = Point(digi_name, stage + " relay", rfhr_outp, rk, s);
                p.water_temp[s - 1] = Point(anlg_name, stage + " water", rfhr_water_temp, rk, s);
                p.reclaim_input[s - 1] = Point(digi_name, stage + " input", rfhr_global_inp, rk, s);
            }
            p.receiver_relay = Point(digi_name, tag + " receiver", rfsu_outp, rk);
            p.vessel_psi = Point(anlg_name, tag + " vessel", rfsu_vessel_psi, rk);
            p.level_input = Point(digi_name, tag + " level", rfsu_liq_lvl_digi_inp, rk);
            ASSERT_TRUE(Mmi_cell_set(rk, rk));
        }
    }
    // A point assigned to the parameter's element, with an address and the name given.
    template <class... A>
    static int32_t Point(int32_t name_pnum, const std::string& name, int32_t assign_pnum, A... idx)
    {
        const int32_t p = Plant_point(assign_pnum, idx...);
        EXPECT_GT(p, 0) << name;
        EXPECT_EQ(Db_puts(name.c_str(), name_pnum, DB_IDX_POINT, p), DB_AOK) << name;
        return p;
    }
    // Refrigeration, the rack's line, Rack Service.
    static void To_rack_service(int32_t rack)
    {
        Key(KEY_HOME);
        Mmi_refresh_screen();
        Open(SCN_01_0001);
        for (int32_t r = 1; r < rack; ++r)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_01_0002);
        ASSERT_EQ(cur_dim[DK_RK], rack);
        Open(SCN_01_0901);
        Mmi_refresh_screen();
    }
    // The list row (from 1) whose text starts with `name`; 0 none.
    static int32_t Row_of(const std::string& name)
    {
        for (int32_t r = FIRST_LIST_ROW; r < LCD_ROWS; ++r)
            if (Row(r).find(" " + name) == 0)
                return r - FIRST_LIST_ROW + 1;
        return 0;
    }
    // Down from the first row's focus to list row `row`.
    static void Down_to(int32_t row)
    {
        for (int32_t r = 1; r < row; ++r)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].ordinal, row);
    }
    static int32_t Override(int32_t point) { return Db_getval(digi_override_status, DB_IDX_POINT, point); }
    static float Offset(int32_t point) { return Db_getfval(anlg_calibration, DB_IDX_POINT, point); }
};

// Each list, opened from rack B's service menu, shows rack B's points of its kind and none of
// rack A's; the point edited there (Manual On, or an offset of 2.5) is the only one changed.
TEST_F(ReclaimReceiverIo, EachListShowsTheRacksPointsAndEditsTheOneChosen)
{
    enum { RELAYS, INPUTS, SENSORS };
    const struct {
        MMI_ID screen;
        int kind;
        const char* shown[3];   // rack B's names, in list order
        const char* chosen;
        int32_t RACK_POINTS::*single;     // the chosen point, when it is a single one ...
        int32_t (RACK_POINTS::*staged)[STAGES];   // ... or stage 2 of a staged one
    } cases[] = {
        {SCN_01_0333, RELAYS, {"B stage 1 relay", "B stage 2 relay"}, "B stage 2 relay", nullptr,
         &RACK_POINTS::reclaim_relay},
        {SCN_01_0335, INPUTS, {"B stage 1 input", "B stage 2 input"}, "B stage 2 input", nullptr,
         &RACK_POINTS::reclaim_input},
        {SCN_01_0334, SENSORS, {"B stage 1 water", "B stage 2 water"}, "B stage 2 water", nullptr,
         &RACK_POINTS::water_temp},
        {SCN_01_0338, RELAYS, {"B receiver"}, "B receiver", &RACK_POINTS::receiver_relay, nullptr},
        {SCN_01_0340, INPUTS, {"B level"}, "B level", &RACK_POINTS::level_input, nullptr},
        {SCN_01_0339, SENSORS, {"B vessel"}, "B vessel", &RACK_POINTS::vessel_psi, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen);
        To_rack_service(2);
        Open(c.screen);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, c.screen);
        int32_t last = 0;
        for (const char* name : c.shown) {
            if (!name)
                continue;
            const int32_t row = Row_of(name);
            EXPECT_GT(row, last) << name << "\n" << Row(FIRST_LIST_ROW) << "\n" << Row(FIRST_LIST_ROW + 1);
            last = row;
        }
        EXPECT_FALSE(Screen_shows("A stage")) << "rack A's points are not listed";
        EXPECT_FALSE(Screen_shows("A receiver"));
        EXPECT_FALSE(Screen_shows("A vessel"));
        EXPECT_FALSE(Screen_shows("A level"));

        const int32_t row = Row_of(c.chosen);
        ASSERT_GT(row, 0);
        Down_to(row);
        if (c.kind == SENSORS) {
            Type("25");
            Key(KEY_ENTER);
        } else {
            Key(KEY_PLUS);
            for (int32_t i = 0; i < MANUAL_ON_DOWNS; ++i)
                Key(KEY_DOWN);
            Key(KEY_ENTER);
        }
        Mmi_refresh_screen();
        const int32_t chosen = c.single ? pts[1].*c.single : (pts[1].*c.staged)[STAGES - 1];
        // Every point of the plant of the screen's kind: only the chosen one has changed.
        for (int32_t rk = 0; rk < RACKS; ++rk) {
            const RACK_POINTS& p = pts[rk];
            const int32_t digital[] = {p.reclaim_relay[0], p.reclaim_relay[1], p.reclaim_input[0],
                                       p.reclaim_input[1], p.receiver_relay, p.level_input};
            const int32_t analog[] = {p.water_temp[0], p.water_temp[1], p.vessel_psi};
            for (int32_t d : digital)
                EXPECT_EQ(Override(d) != OVERRIDE_AUTO_STATE, c.kind != SENSORS && d == chosen) << "rack " << rk + 1 << " point " << d;
            for (int32_t a : analog)
                EXPECT_EQ(Offset(a), c.kind == SENSORS && a == chosen ? 2.5f : 0.0f) << "rack " << rk + 1 << " point " << a;
        }
        // Back to automatic and no offset, for the next screen.
        for (int32_t rk = 0; rk < RACKS; ++rk) {
            for (int32_t s = 0; s < STAGES; ++s) {
                ASSERT_EQ(Db_putval(OVERRIDE_AUTO_STATE, digi_override_status, DB_IDX_POINT, pts[rk].reclaim_relay[s]), DB_AOK);
                ASSERT_EQ(Db_putval(OVERRIDE_AUTO_STATE, digi_override_status, DB_IDX_POINT, pts[rk].reclaim_input[s]), DB_AOK);
                ASSERT_EQ(Db_putfval(0.0, anlg_calibration, DB_IDX_POINT, pts[rk].water_temp[s]), DB_AOK);
            }
            ASSERT_EQ(Db_putval(OVERRIDE_AUTO_STATE, digi_override_status, DB_IDX_POINT, pts[rk].receiver_relay), DB_AOK);
            ASSERT_EQ(Db_putval(OVERRIDE_AUTO_STATE, digi_override_status, DB_IDX_POINT, pts[rk].level_input), DB_AOK);
            ASSERT_EQ(Db_putfval(0.0, anlg_calibration, DB_IDX_POINT, pts[rk].vessel_psi), DB_AOK);
        }
    }
}

// A rack without heat reclaim or receiver offers neither in its service menu; with them it
// offers all six lists.
TEST_F(ReclaimReceiverIo, ServiceMenuOffersTheListsOnlyForTheRacksEquipment)
{
    const MMI_ID lists[] = {SCN_01_0333, SCN_01_0334, SCN_01_0335, SCN_01_0338, SCN_01_0339, SCN_01_0340};
    const auto Offered = [](MMI_ID target) {
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            if (screen_fields[i].target_id == target && Condition_true(i))
                return true;
        return false;
    };
    To_rack_service(1);
    for (MMI_ID s : lists)
        EXPECT_TRUE(Offered(s)) << s;
    ASSERT_EQ(Db_putval(0, rfhr_cntl_enabl, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, rfsu_cntl_enabl, 1), DB_AOK);
    ASSERT_EQ(Db_putval(2, rfsu_mntr_liq_lvl_type, 1), DB_AOK);
    To_rack_service(1);
    for (MMI_ID s : lists)
        EXPECT_FALSE(Offered(s)) << s;
    To_rack_service(2);
    EXPECT_TRUE(Offered(SCN_01_0333)) << "rack B keeps its own";
    EXPECT_TRUE(Offered(SCN_01_0339));
}

}  // namespace
