// A suction group's night set-back schedules by keys: Configuration, Refrigeration, the rack, the
// group, PgDn to the set-back page, Schedules.  On a rack of two groups with three schedules each
// and times of their own, the page shows the chosen group's schedules two at a time, and a time
// typed there lands on that group's schedule only.
#include <gtest/gtest.h>

#include "db/dbget.h"
#include "db/dbput.h"
#include "tests/screens/panel_test.h"

namespace {

constexpr int32_t RACK = 1, GROUPS = 2, SCHEDULES = 3;

// On time of schedule k of group g (hhmm): 6:00, 7:00, 8:00 for group 1; 9:00, 10:00, 11:00 for
// group 2.
constexpr int32_t On_time(int32_t g, int32_t k) { return (g - 1) * 300 + 500 + k * 100; }

class NightSetback : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        ASSERT_EQ(Db_puts("A", refr_racks_id, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(GROUPS, refr_num_of_sctn_grps_per_rack, RACK), DB_AOK);
        ASSERT_EQ(Db_putval(0, refr_two_stage_cntl_enabl, RACK), DB_AOK);
        for (int32_t g = 1; g <= GROUPS; ++g) {
            ASSERT_EQ(Db_putval(1, rfsg_night_setbk_enabl, g), DB_AOK);
            ASSERT_EQ(Db_putval(SCHEDULES, rfsg_num_of_setbk_scheds, g), DB_AOK);
            for (int32_t k = 1; k <= SCHEDULES; ++k)
                ASSERT_EQ(Db_putval(On_time(g, k), rfsg_sched_setbk_on_time, g, k), DB_AOK);
        }
    }
    // Configuration, Refrigeration, rack A, the group's line, PgDn, Schedules.
    static void To_schedules(int32_t group)
    {
        Key(KEY_HOME);
        Open(SCN_09_0001);
        Open(SCN_09_0102);
        Open(SCN_01_0906);
        for (int32_t i = 0; i < 16 && !(screen_fields[current_location].target_id == SCN_01_0920 &&
                                          screen_fields[current_location].ordinal == group);
             ++i)
            Key(KEY_DOWN);
        Key(KEY_ENTER);
        ASSERT_EQ(current_screen_moi, SCN_01_0920);
        ASSERT_EQ(cur_dim[DK_SG], group);
        Key(KEY_PGDN);
        ASSERT_EQ(current_screen_moi, SCN_01_0921);
        Open(SCN_01_0105);
        Mmi_refresh_screen();
    }
};

// Group 2's page shows its schedules 1 and 2, PgDn its third and no further page; the on time
// typed for its third schedule is stored there, and group 1's schedules keep theirs.
TEST_F(NightSetback, TheGroupsSchedulesShowAndTakeATime)
{
    To_schedules(2);
    EXPECT_TRUE(Screen_shows("09:00 AM")) << Row(8);
    EXPECT_TRUE(Screen_shows("10:00 AM")) << Row(14);
    EXPECT_FALSE(Screen_shows("06:00 AM")) << "group 1's first schedule";
    Key(KEY_PGDN);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_01_0105);
    EXPECT_TRUE(Screen_shows("11:00 AM")) << Row(8);
    EXPECT_EQ(cur_screen_def.next_page, 0) << "three schedules end on the second page";
    Focus_parameter(rfsg_sched_setbk_on_time);
    Keys({'0', '7', '3', '0', KEY_ENTER});
    Mmi_refresh_screen();
    for (int32_t g = 1; g <= GROUPS; ++g)
        for (int32_t k = 1; k <= SCHEDULES; ++k)
            EXPECT_EQ(Db_getval(rfsg_sched_setbk_on_time, g, k), g == 2 && k == 3 ? 730 : On_time(g, k))
                << "group " << g << " schedule " << k;
}

// Without night set-back the group's page offers no Schedules.
TEST_F(NightSetback, NoSchedulesWithoutNightSetback)
{
    ASSERT_EQ(Db_putval(0, rfsg_night_setbk_enabl, 1), DB_AOK);
    Key(KEY_HOME);
    Open(SCN_09_0001);
    Open(SCN_09_0102);
    Open(SCN_01_0906);
    Open(SCN_01_0920);
    Key(KEY_PGDN);
    ASSERT_EQ(current_screen_moi, SCN_01_0921);
    for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
        if (screen_fields[i].target_id == SCN_01_0105) {
            EXPECT_FALSE(Condition_true(i));
        }
}

}  // namespace
