// The energy-meter screens' actions, called as the engine calls them through the focused field.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/msgline.h"
#include "Mmi/screenrec.h"
#include "control/emonhist.h"
#include "db/chg_refr_util.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/nodereq.h"
#include "screens/history/meter_actions.h"
#include "tests/screens/screens_test.h"

namespace {

constexpr int NODE = 12;

class MeterScreens : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Db_putval(3, emon_num_of_meters);
        cur_dim[DK_EM] = 2;
    }
    static void Meter(int type)
    {
        Db_putval(type, emon_is_an_emon, 2);
        Chg_store_direct(emon_addr, NODE, 2);   // the meter node's point, as a download leaves it
    }
    static int Day(int year, int month, int day)
    {
        DATE_TIME dt{};
        dt.year = static_cast<uint8_t>(year % 100);
        dt.century = static_cast<uint8_t>(year / 100);
        dt.month = static_cast<uint8_t>(month);
        dt.day = static_cast<uint8_t>(day);
        dt.hour = 12;
        return static_cast<int>(Time_to_seconds(&dt) / 86400);
    }
    static void Range(int first, int last) { Select_emon_hist(2, first, last); }
    static int First() { return Emon_hist_stat(EMON_STAT_RANGE_START); }
    static int Last() { return Emon_hist_stat(EMON_STAT_RANGE_END); }
};

TEST_F(MeterScreens, KwhResetOfAPulseMeterClearsTotalsAndNodeValues)
{
    Meter(2);
    Db_putval(123, emon_total_consumption, 2, 1);
    Db_putval(456, emon_total_consumption, 2, 2);
    Db_putfval(77.0, octl_emon_acc_kwh, DB_IDX_POINT, NODE);
    Db_putfval(5.0, octl_emon_acc_kwh_daily, DB_IDX_POINT, NODE);
    Db_putfval(9.0, octl_emon_peak_kw, DB_IDX_POINT, NODE);
    Focus();
    Reset_KWH_counter();
    EXPECT_EQ(Db_getval(emon_total_consumption, 2, 1), 0);
    EXPECT_EQ(Db_getval(emon_total_consumption, 2, 2), 0);
    EXPECT_EQ(Db_getfval(octl_emon_acc_kwh, DB_IDX_POINT, NODE), 0.0f);
    EXPECT_EQ(Db_getfval(octl_emon_acc_kwh_daily, DB_IDX_POINT, NODE), 0.0f);
    EXPECT_EQ(Db_getfval(octl_emon_peak_kw, DB_IDX_POINT, NODE), 9.0f);   // the peak has its own reset
    EXPECT_EQ(std::string(msg_line.text).find("Operation Successful"), 0u);
    EXPECT_EQ(Db_getval(octl_emon_last_acc_kwh_reset, DB_IDX_POINT, NODE),
              static_cast<int32_t>(Time_to_seconds()));
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);   // nothing sent
}

TEST_F(MeterScreens, PeakResets)
{
    Meter(6);   // Pulse/vol: only the consumption restart is asked for
    Db_putfval(9.0, octl_emon_peak_kw, DB_IDX_POINT, NODE);
    Focus();
    Reset_peakKW_value();
    EXPECT_EQ(Db_getval(emon_cnsm_clear_vals, 2), 1);
    EXPECT_EQ(Db_getfval(octl_emon_peak_kw, DB_IDX_POINT, NODE), 9.0f);
    EXPECT_EQ(Db_getval(octl_emon_last_peak_kw_reset, DB_IDX_POINT, NODE), 0);
    Meter(4);
    Db_putval(1000, octl_emon_last_peak_kw_time, DB_IDX_POINT, NODE);
    Reset_peakKW_value();
    EXPECT_EQ(Db_getfval(octl_emon_peak_kw, DB_IDX_POINT, NODE), 0.0f);
    EXPECT_EQ(Db_getval(octl_emon_last_peak_kw_time, DB_IDX_POINT, NODE), 0);
}

TEST_F(MeterScreens, NetworkMeterResetsGoAsMeterCommands)
{
    Meter(3);   // WN Plus over Modbus: addressed by its node
    Db_putval(1, emon_wnp_comm_type, 2);
    Focus();
    Reset_KWH_counter();
    EXPECT_EQ(node_req.code, EMON_CMD_CODE);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_EQ(node_req.destination & 0xFF, NODE);
    EXPECT_EQ(node_req.purpose, NODE_REQ_COMMAND);
    EXPECT_NE(std::string(msg_line.text).find("Utility Meter"), std::string::npos);
    node_req.busy = NODE_REQ_IDLE;
    Db_putval(0, emon_wnp_comm_type, 2);   // otherwise by the meter's number
    Reset_peakKW_value();
    EXPECT_EQ(node_req.destination & 0xFF, 2);
}

TEST_F(MeterScreens, HistoryStepsByDayWeekAndMonth)
{
    const int march15 = Day(2026, 3, 15);
    struct Case {
        const char* what;
        void (*step)();
        int first, last;       // the range before
        int want_first, want_last;
    } cases[] = {
        {"day back", DecEmonDay, march15, march15, march15 - 1, march15 - 1},
        {"day back at day 0", DecEmonDay, 0, 0, 0, 0},
        {"day forward", IncEmonDay, march15, march15, march15 + 1, march15 + 1},
        {"28 days back", DecEmonDayBig, march15, march15, march15 - 28, march15 - 28},
        {"28 days back below 28", DecEmonDayBig, 27, 27, 27, 27},
        {"week back", DecEmonWeek, march15, march15 + 6, march15 - 7, march15 - 1},
        {"week forward", IncEmonWeek, march15, march15 + 6, march15 + 7, march15 + 13},
        {"month back", DecEmonMonth, march15, march15 + 30, Day(2026, 2, 15), march15 - 1},
        {"month forward", IncEmonMonth, Day(2026, 2, 15), march15 - 1, march15, Day(2026, 4, 14)},
        {"month back over the year", DecEmonMonth, Day(2026, 1, 10), Day(2026, 2, 9), Day(2025, 12, 10),
         Day(2026, 1, 9)},
        {"month back to no date", DecEmonMonth, Day(2026, 3, 31), Day(2026, 4, 30), Day(2026, 3, 31),
         Day(2026, 4, 30)},
    };
    for (const Case& c : cases) {
        Range(c.first, c.last);
        c.step();
        EXPECT_EQ(First(), c.want_first) << c.what;
        EXPECT_EQ(Last(), c.want_last) << c.what;
    }
}

TEST_F(MeterScreens, DemandMeterChoiceAndConfigPages)
{
    cur_dim[DK_EM] = 3;
    Focus(dlim_use_emon);
    Int_value(1);
    Put_emon_selected_for_demand();
    EXPECT_EQ(Db_getval(dlim_use_emon), 3);   // the current meter, not 1
    Int_value(0);
    Put_emon_selected_for_demand();
    EXPECT_EQ(Db_getval(dlim_use_emon), 0);

    Db_putval(33, emon_num_of_meters);
    cur_screen_def.group = 12;
    cur_screen_def.number = 501;
    Init_energy_config();
    EXPECT_EQ(flds_per_page, 15);
    EXPECT_EQ(total_pages, 3);
    cur_screen_def.number = 502;
    Init_energy_config();
    EXPECT_EQ(flds_per_page, 16);
    EXPECT_EQ(total_pages, 3);

    // The set-up chain ends unless the meter is the demand-limit meter (or a WN Plus).
    cur_dim[DK_EM] = 2;
    Db_putval(0, emon_is_an_emon, 2);
    cur_screen_def.next_page = 99;
    Set_if_dem_lim();
    EXPECT_EQ(cur_screen_def.next_page, 0);
    Db_putval(2, dlim_use_emon);
    cur_screen_def.next_page = 99;
    Set_if_dem_lim();
    EXPECT_EQ(cur_screen_def.next_page, 99);
    Db_putval(0, dlim_use_emon);
    Db_putval(3, emon_is_an_emon, 2);
    Set_if_dem_lim_or_wnp();
    EXPECT_EQ(cur_screen_def.next_page, 99);
    Set_if_not_wnp();
    EXPECT_EQ(cur_screen_def.next_page, 99);
    Db_putval(2, emon_is_an_emon, 2);
    Set_if_not_wnp();
    EXPECT_EQ(cur_screen_def.next_page, 0);
}

TEST_F(MeterScreens, GenericMeterListsTheShownMeterDevices)
{
    Db_putval(4, octl_generic_devlist_num);
    const int category[] = {0x10, 0x01, 0x11, 0x10};
    const int shown[] = {1, 1, 1, 0};
    for (int i = 1; i <= 4; ++i) {
        Db_putval(category[i - 1], octl_generic_devlist_category, i, 1);
        Db_putval(shown[i - 1], octl_generic_devlist_show, i);
    }
    Db_putval(7, list_dim1);
    Meter(2);   // not a generic meter: nothing
    Init_generic_list_for_meter();
    EXPECT_EQ(Db_getval(list_dim1), 7);
    Meter(5);
    Init_generic_list_for_meter();
    EXPECT_EQ(Db_getval(list_dim1), 0);
    EXPECT_EQ(Db_getval(octl_generic_list_num), 2);
    EXPECT_EQ(Db_getval(octl_generic_list_idx, 1), 1);
    EXPECT_EQ(Db_getval(octl_generic_list_idx, 2), 3);
}

}  // namespace
