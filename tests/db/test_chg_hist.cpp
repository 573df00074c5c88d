// Change actions of the history state and the graph's display settings, through the put family.
#include <gtest/gtest.h>

#include "db/changes/chg_hist.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

namespace {

class HistDisplaySettings : public QzDbTest {};

constexpr int32_t T0 = 1772384400;   // a whole hour
bool short_graph = false;

int32_t Start() { return Db_getval(hist_disp_start_time); }

TEST_F(HistDisplaySettings, StartFallsOnTheGridOfTheRateAtMostAnHour)
{
    ASSERT_EQ(Db_getval(hist_disp_display_rate), 3);
    EXPECT_EQ(Db_putval(T0 + 120 + 10, hist_disp_start_time), DB_AOK);
    EXPECT_EQ(Start(), T0 + 120);
    ASSERT_EQ(Db_putval(8, hist_disp_display_rate), DB_AOK);
    Db_putval(T0 + 3 * 3600 + 1234, hist_disp_start_time);
    EXPECT_EQ(Start(), T0 + 3 * 3600);
    // A time beyond the signed range is aligned as the unsigned number it is.
    Db_putval(3, hist_disp_display_rate);
    Db_putval(static_cast<int32_t>(0x80000000u + 30), hist_disp_start_time);
    EXPECT_EQ(static_cast<uint32_t>(Start()) % 60, 0u);
}

TEST_F(HistDisplaySettings, ScrollRateStaysAboveTheDisplayRate)
{
    EXPECT_EQ(Db_putval(3, hist_disp_scroll_rate), DB_VAL);
    EXPECT_EQ(Db_getval(hist_disp_scroll_rate), 14);
    EXPECT_EQ(Db_putval(5, hist_disp_scroll_rate), DB_AOK);
    EXPECT_EQ(Db_putval(4, hist_disp_display_rate), DB_AOK);
    EXPECT_EQ(Db_getval(hist_disp_scroll_rate), 5);
    EXPECT_EQ(Db_putval(5, hist_disp_display_rate), DB_AOK);
    EXPECT_EQ(Db_getval(hist_disp_scroll_rate), 14);
}

TEST_F(HistDisplaySettings, ANewRateKeepsTheWindowsEndThenAligns)
{
    ASSERT_EQ(Db_getval(hist_disp_graph_num_of_samples), 30);
    Db_putval(T0, hist_disp_start_time);
    // 3 (60 s) to 4 (120 s): back by 29 x 60 s to T0 - 1740, then down to a multiple of 120.
    Db_putval(4, hist_disp_display_rate);
    EXPECT_EQ(Start(), T0 - 1800);
    // The short graph's window is 11 intervals wide.
    Chg_hist_set_short_graph_shown([] { return short_graph; });
    short_graph = true;
    Db_putval(T0, hist_disp_start_time);
    Db_putval(3, hist_disp_display_rate);
    EXPECT_EQ(Start(), T0 + 11 * 60);
    short_graph = false;
    // A wider graph keeps its end too.
    Db_putval(T0, hist_disp_start_time);
    Db_putval(40, hist_disp_graph_num_of_samples);
    EXPECT_EQ(Start(), T0 - 10 * 60);
    Db_putval(20, hist_disp_graph_num_of_samples);
    EXPECT_EQ(Start(), T0 + 10 * 60);
}

TEST_F(HistDisplaySettings, TheValueRangeStaysTenWideInStepsOfTen)
{
    struct Case { int32_t min, max; int32_t pnum, value; int32_t want_min, want_max; };
    const Case cases[] = {
        {-30, 100, hist_disp_graph_min, -35, -30, 100},
        {-30, 100, hist_disp_graph_min, 95, 90, 100},
        {-30, 100, hist_disp_graph_min, 97, 90, 100},
        {-30, 100, hist_disp_graph_min, 100, 100, 110},
        {40, 100, hist_disp_graph_max, 45, 30, 40},
        {-30, 100, hist_disp_graph_max, -12, -30, -10},
    };
    for (const Case& c : cases) {
        pv::hist_disp_graph_min() = c.min;
        pv::hist_disp_graph_max() = c.max;
        Db_putval(c.value, c.pnum);
        EXPECT_EQ(Db_getval(hist_disp_graph_min), c.want_min) << c.value;
        EXPECT_EQ(Db_getval(hist_disp_graph_max), c.want_max) << c.value;
    }
}

TEST_F(HistDisplaySettings, CaseControllerRequestsFollowTheLoggedPoints)
{
    // LDP 1 logs the liquid temperature of node 3, LDP 2 the gas temperature of node 5.
    Db_putval(3, hist_ldp_param_args, 1, 1);
    Db_putval(octl_hist_liq_temp, hist_ldp_param_num, 1);
    Db_putval(5, hist_ldp_param_args, 2, 1);
    Db_putval(octl_hist_gas_temp, hist_ldp_param_num, 2);
    EXPECT_EQ(Db_getval(octl_hist_data_request_needed, DB_IDX_POINT, 3), 1);
    EXPECT_EQ(Db_getval(octl_hist_data_request_needed, DB_IDX_POINT, 5), 1);
    // Replacing the last LDP that logs node 3 by an ordinary parameter clears its flag only.
    Db_putval(hist_disp_start_time, hist_ldp_param_num, 1);
    EXPECT_EQ(Db_getval(octl_hist_data_request_needed, DB_IDX_POINT, 3), 0);
    EXPECT_EQ(Db_getval(octl_hist_data_request_needed, DB_IDX_POINT, 5), 1);
}

TEST_F(HistDisplaySettings, SuspendingTheHistoryResetsWhatTheNodesSent)
{
    Db_putval(1, octl_hist_data_received, DB_IDX_POINT, 7);
    Db_putval(1, octl_hist_data_received, DB_IDX_POINT, 120);
    Db_putval(5, hist_state);
    EXPECT_EQ(Db_getval(octl_hist_data_received, DB_IDX_POINT, 7), 1);
    Db_putval(HIST_STATE_SUSPENDED, hist_state);
    EXPECT_EQ(Db_getval(octl_hist_data_received, DB_IDX_POINT, 7), 0);
    EXPECT_EQ(Db_getval(octl_hist_data_received, DB_IDX_POINT, 120), 0);
}

}  // namespace
