// The trend graph and the statistics end to end on the virtual clock: the real history task logs a
// point for an hour, the graph screen's requests go through the real DBIF, which answers with the
// history's handlers as the program installs them, and the MMI task decodes the replies.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "Mmi/histgraph.h"
#include "db/dbput.h"
#include "db/histcommon.h"
#include "db_gen/pv.h"
#include "flash/fileio.h"
#include "flash/histcode.h"
#include "flash/histdefs.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histtask.h"
#include "host/host_paths.h"
#include "kernel/datetime.h"
#include "kernel/ktimer.h"
#include "link/dbif.h"
#include "tests/Mmi/mmi_engine_test.h"
#include "tests/support/hist_folder.h"
#include "win/startup.h"

namespace {

constexpr int32_t POINT = 4;
constexpr int32_t NODE = 7;
constexpr uint8_t RATE_5S = 1;
constexpr uint8_t ANALOG_INPUT = 2;
constexpr int32_t MINUTES = 60;

// The value of the point during minute m: constant from 30 s before the minute to 30 s after, so
// that a sample at the whole minute reads it whatever the slot's phase.
int16_t Value_of_minute(int64_t m) { return static_cast<int16_t>(200 + (m * 37) % 300); }

class HistGraphEndToEnd : public MmiEngineTest {
protected:
    void SetUp() override
    {
        MmiEngineTest::SetUp();
        ASSERT_TRUE(Hist_test_folder_open(&folder, "qz_graph"));
        ASSERT_TRUE(Hist_test_tasks_start());
    }
    void TearDown() override
    {
        Hist_test_folder_close(&folder);
        MmiEngineTest::TearDown();
    }

    // LDP 1 logs analog input POINT of node NODE every 5 s; the point follows Value_of_minute.
    void Log_an_hour()
    {
        pv::raw::hist_ldp_create_time(0) = static_cast<int32_t>(Time_to_seconds());
        pv::raw::hist_ldp_samp_rate(0) = RATE_5S;
        pv::raw::hist_ldp_node_type(0) = Bdpt_kind_from_number(ANALOG_INPUT);
        pv::raw::hist_ldp_data_type(0) = HIST_TYPE_TENTHS16;
        pv::raw::hist_ldp_param_num(0) = anlg_current_value;
        pv::raw::hist_ldp_param_args(0, 0) = POINT;
        pv::hist_num_of_ldps() = 1;
        pv::hist_samp_rate_1st_ldp(0) = 0xFFFF;
        pv::raw::dbsy_anlg_si_bdpt_num(POINT - 1) = static_cast<uint16_t>(300 + NODE);
        pv::dbsy_node_status(BDPT_KIND_SI, NODE - 1) = 1;
        pv::hist_state() = 5;
        pv::hist_clear_time() = static_cast<int32_t>(Time_to_seconds());
        const int64_t end = Time_to_seconds() + MINUTES * 60;
        while (Time_to_seconds() < end) {
            const int64_t t = Time_to_seconds();
            pv::anlg_current_value(POINT - 1) = Value_of_minute((t + 30) / 60);
            Advance(5000);
        }
    }

    HIST_TEST_FOLDER folder;
};

TEST_F(HistGraphEndToEnd, TheGraphShowsTheLoggedSeriesAndTheStatisticsItsValues)
{
    Log_an_hour();
    // Thirty samples a minute apart, ending at the latest whole minute.
    const int64_t now = Time_to_seconds() - HIST_NOW_LAG;
    const int64_t last = now - now % 60;
    Db_putval(static_cast<int32_t>(last - 29 * 60), hist_disp_start_time);
    pv::hist_disp_dp(0, 0) = 1;
    Screen_show(Screen_id(HIST_SCREEN_GROUP, HIST_SCREEN_GRAPH));
    Run_all_pending_tasks();
    Hist_graph_retrieve();
    Run_all_pending_tasks();
    for (int32_t k = 0; k < 30; ++k) {
        const int64_t t = last - 29 * 60 + k * 60;
        EXPECT_NEAR(pv::hist_disp_sample_buf(0, k), Value_of_minute(t / 60), HIST_TENTHS_DEADBAND) << k;
    }
    EXPECT_EQ(pv::hist_disp_sample_buf(1, 0), HIST_NO_DATA);

    // The statistics of the day from the window's start: the logged samples' minimum, maximum
    // and average, as the page holds them.
    Screen_show(Screen_id(HIST_SCREEN_GROUP, HIST_SCREEN_STATS));
    Run_all_pending_tasks();
    const HIST_PAGE* page = Hist_dram_page(0);
    const uint32_t begin = page->hdr.start;
    Db_putval(static_cast<int32_t>(begin - 3600), hist_disp_start_time);
    Hist_stats_retrieve();
    Run_all_pending_tasks();
    const int32_t count = static_cast<int32_t>((page->hdr.end - begin) / 5 + 1);
    std::vector<int32_t> logged(static_cast<size_t>(count));
    Hist_decode_samples(reinterpret_cast<const uint8_t*>(page), RATE_5S, HIST_TYPE_TENTHS16, begin, 5, count,
                        logged.data());
    int64_t sum = 0;
    int32_t lo = logged[0], hi = logged[0];
    for (int32_t v : logged) {
        sum += v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(pv::hist_disp_sample_buf(0, 0), lo);
    EXPECT_EQ(pv::hist_disp_sample_buf(0, 1), hi);
    EXPECT_EQ(pv::hist_disp_sample_buf(0, 2), static_cast<int32_t>(sum / count));
    EXPECT_EQ(lo, 200);
    EXPECT_GE(hi, 480);
}

}  // namespace
