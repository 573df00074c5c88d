// Change actions of the general-purpose schedules: the defrost stagger, usage changes that move
// the nodes' links, new schedules copying the last one, and the slot-count limit.
#include <string>
#include <vector>

#include "db/changes/chg_gsp.h"
#include "db/changes/chg_refr.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/db/chg_support.h"

namespace {

class ChgGsp : public ChgTest {
protected:
    void SetUp() override
    {
        ChgTest::SetUp();
        Record_services();
    }
    static std::vector<int> On_times(int g, int n)
    {
        std::vector<int> v;
        for (int j = 1; j <= n; ++j)
            v.push_back(Db_getval(gsp_sched_ontime, g, j));
        return v;
    }
    // Schedule g as a defrost schedule of n defrosts, interval t, auto stagger on or off.
    static void Defrost(int g, int n, int t, int stagger)
    {
        ASSERT_EQ(Db_putval(4, gsp_usage, g), DB_AOK);
        ASSERT_EQ(Db_putval(t, gsp_def_stagger_interval, g), DB_AOK);
        ASSERT_EQ(Db_putval(n, gsp_sched_num, g), DB_AOK);
        ASSERT_EQ(Db_putval(stagger, gsp_def_auto_stagger, g), DB_AOK);
    }
};

TEST_F(ChgGsp, AutoStaggerSpreadsDefrostSchedulesOverTheDay)
{
    ASSERT_EQ(Db_putval(3, gsp_count), DB_AOK);
    Defrost(1, 4, 30, 1);
    Defrost(3, 4, 30, 1);
    EXPECT_EQ(On_times(1, 4), (std::vector<int>{0, 600, 1200, 1800}));
    EXPECT_EQ(On_times(3, 4), (std::vector<int>{30, 630, 1230, 1830}));
    // A schedule with the stagger off between them keeps its times and moves no start.
    Defrost(2, 2, 45, 0);
    ASSERT_EQ(Db_putval(1715, gsp_sched_ontime, 2, 1), DB_AOK);
    EXPECT_EQ(Db_getval(gsp_sched_ontime, 2, 1), 1715);
    EXPECT_EQ(On_times(3, 4), (std::vector<int>{30, 630, 1230, 1830}));
    // A change of the interval of the first moves the second's start.
    ASSERT_EQ(Db_putval(60, gsp_def_stagger_interval, 1), DB_AOK);
    EXPECT_EQ(On_times(1, 4), (std::vector<int>{0, 600, 1200, 1800}));
    EXPECT_EQ(On_times(3, 4), (std::vector<int>{100, 700, 1300, 1900}));
    EXPECT_EQ(bDefrostChanged, 1);
    // A span past the day starts the schedule at midnight again; one defrost takes the start.
    ASSERT_EQ(Db_putval(1, gsp_sched_num, 1), DB_AOK);
    EXPECT_EQ(On_times(1, 1), std::vector<int>{0});
    EXPECT_EQ(On_times(3, 4), (std::vector<int>{100, 700, 1300, 1900}));
    ASSERT_EQ(Db_putval(12, gsp_sched_num, 3), DB_AOK);
    ASSERT_EQ(Db_putval(200, gsp_def_stagger_interval, 3), DB_AOK);
    for (int m : On_times(3, 12)) {
        EXPECT_GE(m % 100, 0);
        EXPECT_LT(m % 100, 60);
        EXPECT_LT(m, 2400);
    }
}

TEST_F(ChgGsp, UsageChangeMovesTheNodesAndClearsTheStagger)
{
    ASSERT_EQ(Db_putval(2, gsp_count), DB_AOK);
    Defrost(1, 10, 30, 1);
    for (int n : {3, 7, 120})
        ASSERT_EQ(Db_putval(1, octl_gsp_defrost, DB_IDX_POINT, n), DB_AOK);
    ASSERT_EQ(Db_putval(2, octl_gsp_defrost, DB_IDX_POINT, 9), DB_AOK);
    ASSERT_EQ(Db_putval(1, gsp_usage, 1), DB_AOK);   // Defrost -> Case Lighting
    for (int n : {3, 7, 120}) {
        EXPECT_EQ(Db_getval(octl_gsp_defrost, DB_IDX_POINT, n), 0) << n;
        EXPECT_EQ(Db_getval(octl_gsp_case_lites, DB_IDX_POINT, n), 1) << n;
    }
    EXPECT_EQ(Db_getval(octl_gsp_defrost, DB_IDX_POINT, 9), 2);
    EXPECT_EQ(Db_getval(octl_gsp_case_lites, DB_IDX_POINT, 9), 0);
    EXPECT_EQ(Db_getval(gsp_def_auto_stagger, 1), 0);
    EXPECT_EQ(Db_getval(gsp_sched_num, 1), 8);   // at most 8 slots outside defrost
    ASSERT_EQ(Db_putval(3, gsp_usage, 1), DB_AOK);
    EXPECT_EQ(Db_getval(octl_gsp_case_lites, DB_IDX_POINT, 3), 0);
    EXPECT_EQ(Db_getval(octl_gsp_start_stop, DB_IDX_POINT, 3), 1);
    ASSERT_EQ(Db_putval(0, gsp_usage, 1), DB_AOK);   // Misc.: the nodes lose it
    EXPECT_EQ(Db_getval(octl_gsp_start_stop, DB_IDX_POINT, 3), 0);
    EXPECT_EQ(Db_getval(octl_gsp_case_lites, DB_IDX_POINT, 3), 0);
}

TEST_F(ChgGsp, NewSchedulesCopyTheLastAndSlotCountsAreLimited)
{
    ASSERT_EQ(Db_putval(9, gsp_sched_num, 1), DB_VAL);   // Misc.: above 8 refused
    EXPECT_NE(Db_getval(gsp_sched_num, 1), 9);
    ASSERT_EQ(Db_putval(0, gsp_count), DB_AOK);
    ASSERT_EQ(Db_putval(2, gsp_count), DB_AOK);   // from 0: nothing to copy
    EXPECT_EQ(Db_getval(gsp_usage, 2), 0);
    Defrost(2, 12, 20, 1);
    ASSERT_EQ(Db_putval(1, gsp_confirmed, 2), DB_AOK);
    ASSERT_EQ(Db_putval(4, gsp_count), DB_AOK);
    for (int g : {3, 4}) {
        EXPECT_EQ(Db_getval(gsp_usage, g), 4) << g;
        EXPECT_EQ(Db_getval(gsp_confirmed, g), 1) << g;
        EXPECT_EQ(Db_getval(gsp_def_auto_stagger, g), 1) << g;
        EXPECT_EQ(Db_getval(gsp_sched_num, g), 12) << g;
    }
}

TEST_F(ChgGsp, DefrostLinksTimeServerAndWeeklySchedule)
{
    bDefrostChanged = 0;
    ASSERT_EQ(Db_putval(5, octl_gsp_defrost, DB_IDX_POINT, 4), DB_AOK);
    EXPECT_EQ(bDefrostChanged, 1);
    ASSERT_EQ(Db_puts("10.0.0.9", ethe_cfg_ntp_server, 1), DB_AOK);
    EXPECT_EQ(Db_getval(ethe_ntp_server_update), 1);
    svc_calls.clear();
    ASSERT_EQ(Db_putval(1, wk59_def_sched), DB_AOK);
    EXPECT_EQ(Calls("mmi_refresh"), (std::vector<SVC_CALL>{{"mmi_refresh", {5}}}));
}

}  // namespace
