// The energy-meter screens' actions, called as the engine calls them through the focused field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/condfn.h"
#include "Mmi/fieldval.h"
#include "Mmi/keyhook.h"
#include "Mmi/keycodes.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "control/energy/emonhist.h"
#include "db/changes/chg_refr_util.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/nodereq.h"
#include "nodes/devslot.h"
#include "nodes/gnmsg.h"
#include "screens/history/meter_actions.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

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

namespace {

// The meter screens reached by keys from the main menu's Energy entry.
class MeterKeys : public MeterScreens {
protected:
    void SetUp() override
    {
        MeterScreens::SetUp();
        Set_auth(0);
    }
    static constexpr int ENTRY_METERS = 2, ENTRY_METER_CONFIG = 3;
};

TEST_F(MeterKeys, MeterStatusByKeysResetsAPulseMetersKwh)
{
    Meter(2);
    Db_putval(123, emon_total_consumption, 2, 1);
    Db_putfval(9.0, octl_emon_peak_kw, DB_IDX_POINT, NODE);
    Energy_entry(ENTRY_METERS);
    ASSERT_EQ(current_screen_moi, SCN_12_0010);
    Keys({KEY_DOWN, KEY_ENTER});   // the second meter
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_12_0510);
    EXPECT_EQ(cur_dim[DK_EM], 2);
    EXPECT_TRUE(Screen_shows("123"));
    Key(KEY_ENTER);   // the focus starts on Reset kWh
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(emon_total_consumption, 2, 1), 0);
    EXPECT_TRUE(Screen_shows("Operation Successful"));
    EXPECT_EQ(Db_getfval(octl_emon_peak_kw, DB_IDX_POINT, NODE), 9.0f) << "the peak has its own reset";
    Keys({KEY_DOWN, KEY_ENTER});   // Reset peak kW
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getfval(octl_emon_peak_kw, DB_IDX_POINT, NODE), 0.0f);
}

TEST_F(MeterKeys, DemandMeterChosenByKeysStoresTheMetersNumber)
{
    Meter(2);
    Energy_entry(ENTRY_METER_CONFIG);
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_12_0502);
    // From the type to "Use for demand limit", then Yes.
    Keys({KEY_DOWN, KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(dlim_use_emon), 2) << "the meter's number, not 1";
}

// The demand-limit settings by keys: the emergency load and the maximum load of each hour (four
// hours a row, 00:00 at the top left, 23:00 at the bottom right).
TEST_F(MeterKeys, DemandConfigByKeysSetsTheEmergencyAndHourlyLoads)
{
    constexpr int ENTRY_DEMAND = 4;
    constexpr int HOURS_ROW_FIRST = 16, HOURS_ROW_LAST = 21;
    Energy_entry(ENTRY_DEMAND);
    ASSERT_EQ(current_screen_moi, SCN_12_0007);
    EXPECT_TRUE(Screen_shows("Emergency load kW"));
    EXPECT_TRUE(Screen_shows("Maximum kW by hour"));
    EXPECT_NE(Row(HOURS_ROW_FIRST).find("00:00"), std::string::npos);
    EXPECT_NE(Row(HOURS_ROW_LAST).find("20:00"), std::string::npos);
    EXPECT_NE(Row(HOURS_ROW_LAST).find("1000"), std::string::npos) << "the default of every hour";
    // Window, shed, restore, the two step counts, the coupling switch, then the emergency load.
    for (int i = 0; i < 6; ++i)
        Key(KEY_DOWN);
    Keys({'7', '5', '0', KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(dlim_max_emergency_load), 750);
    // Down to 00:00, then along its row to 03:00 and down to the last row: 23:00.
    Keys({KEY_DOWN, '9', '0', '0', KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(dlim_max_normal_load, 1), 900);
    Keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN});
    Keys({'1', '2', '0', KEY_ENTER});
    Mmi_refresh_screen();
    EXPECT_EQ(Db_getval(dlim_max_normal_load, 24), 120);
    for (int h = 2; h <= 23; ++h)
        EXPECT_EQ(Db_getval(dlim_max_normal_load, h), 1000) << h;
    EXPECT_EQ(Row(HOURS_ROW_LAST).substr(32, 6), "   120");
    EXPECT_EQ(Row(HOURS_ROW_FIRST).substr(8, 6), "   900");
}

TEST_F(MeterKeys, MeterConfigByKeysOpensTheMetersConfiguration)
{
    Meter(2);
    Energy_entry(ENTRY_METER_CONFIG);
    ASSERT_EQ(current_screen_moi, SCN_12_0512);
    EXPECT_EQ(flds_per_page, 16);
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});   // past the meter count to the second meter
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_12_0502);
    EXPECT_EQ(cur_dim[DK_EM], 2);
    EXPECT_TRUE(Screen_shows("Pulse"));
}

}  // namespace

namespace {

// A generic meter: meter 2's node 12 at address 21 carries a device loaded in slot 3.
class GenericMeter : public MeterScreens {
protected:
    static constexpr int32_t SLOT = 3, ADDRESS = 21;
    static constexpr int32_t WRITABLE = 40;   // more than one value request holds
    DEVICE_SLOT* d = nullptr;
    void SetUp() override
    {
        MeterScreens::SetUp();
        Db_putval(5, emon_is_an_emon, 2);
        Chg_store_direct(emgn_addr, NODE, 2);
        Plant_set_address(BDPT_KIND_GN, NODE, ADDRESS);
        pv::raw::octl_generic_file_idx(NODE - 1) = SLOT;
        d = Dev_slot_define(SLOT, "METER", DEV_CATEGORY1_METER, 0);
        // Parameters 1-40 writable in every group, 41 read only, 42 writable in group 3 only,
        // 43 writable but hidden, 44 writable with drop list 2.
        for (int32_t p = 0; p < 44; ++p) {
            d->parm[p].access = DEV_ACCESS_WRITE;
            d->parm[p].group = 16;
        }
        d->parm[40].access = DEV_ACCESS_READ;
        d->parm[41].group = 3;
        d->parm[42].hide = d->parm[42].hide_base = 1;
        d->parm[43].enum_list = 2;
        cur_dim[DK_DFILE] = SLOT;
        cur_dim[DK_GROUP] = 1;
        page_num = 1;
    }
};

TEST_F(GenericMeter, WriteListAsksForAtMostThirtyValuesAndRepeatsEveryFifteenthCall)
{
    const int32_t before = gn_msg_count;
    refresh_mode = REFRESH_ENTER;
    Init_generic_wr_meter_param_list();
    EXPECT_EQ(Db_getval(octl_generic_num_param_list), WRITABLE + 1) << "1-40 and 44";
    EXPECT_EQ(Db_getval(octl_generic_param_list, WRITABLE + 1), 44);
    EXPECT_EQ(Db_getval(octl_generic_drop_list_file, WRITABLE + 1), SLOT);
    EXPECT_EQ(Db_getval(octl_generic_drop_list_idx, WRITABLE + 1), 2);
    EXPECT_EQ(flds_per_page, EMON_WRITE_ROWS);
    ASSERT_EQ(gn_msg_count, before + 1);
    EXPECT_EQ(gn_msg_last.payload[0], 2);
    EXPECT_EQ(gn_msg_last.payload[1], 30) << "one message holds 30 numbers";
    EXPECT_EQ(gn_msg_last.length, 2 + 2 * 30);
    EXPECT_EQ(gn_msg_last.position, NODE - 1);
    // Periodic refreshes: the request goes again on the 15th call after it.
    refresh_mode = REFRESH_NONE;
    for (int32_t i = 1; i < EMON_REQUEST_EVERY; ++i)
        Init_generic_wr_meter_param_list();
    EXPECT_EQ(gn_msg_count, before + 1);
    Init_generic_wr_meter_param_list();
    EXPECT_EQ(gn_msg_count, before + 2);
}

TEST_F(GenericMeter, ReadListAndTheSetUpChains)
{
    refresh_mode = REFRESH_ENTER;
    // The status screen's init: the read list (parameter 41) and no paging.
    Set_if_generic();
    EXPECT_EQ(Db_getval(octl_generic_num_param_list), 1);
    EXPECT_EQ(Db_getval(octl_generic_param_list, 1), 41);
    EXPECT_EQ(flds_per_page, 0);
    // The configuration's next page is the generic set-up page, with the write list built.
    cur_screen_def.next_page = SCN_12_0503;
    Set_if_dem_lim_or_wnp_or_generic();
    EXPECT_EQ(cur_screen_def.next_page, SCN_12_0509);
    EXPECT_EQ(Db_getval(octl_generic_num_param_list), WRITABLE + 1);
    // Not the demand-limit meter: the chain ends.
    Set_if_dem_lim_or_generic();
    EXPECT_EQ(cur_screen_def.next_page, 0);
    // The demand-limit meter keeps its next page, with no rows a page.
    Db_putval(2, dlim_use_emon);
    cur_screen_def.next_page = SCN_12_0506;
    Set_if_dem_lim_or_generic();
    EXPECT_EQ(cur_screen_def.next_page, SCN_12_0506);
    EXPECT_EQ(flds_per_page, 0);
    // A pulse meter is neither WN Plus nor generic: the chain ends, no list is built.
    Db_putval(2, emon_is_an_emon, 2);
    Db_putval(0, octl_generic_num_param_list);
    cur_screen_def.next_page = SCN_12_0506;
    Set_if_not_wnp_or_generic();
    EXPECT_EQ(cur_screen_def.next_page, 0);
    EXPECT_EQ(Db_getval(octl_generic_num_param_list), 0);
}

TEST_F(GenericMeter, RegisterResetsAskFirstAndWriteTheRowsRegister)
{
    const struct {
        int32_t row, key, reg;   // reg 0: nothing written
    } cases[] = {{1, '1', 26}, {2, '1', 27}, {3, '1', 28}, {3, '2', 0}};
    for (const auto& c : cases) {
        Focus(0, 0, static_cast<uint16_t>(c.row));
        const int32_t before = gn_msg_count;
        Reset_gn_meter();
        ASSERT_NE(messagebox_key_cb, nullptr) << c.row;
        EXPECT_NE(std::string(messagebox_text).find("Press key 1 if YES"), std::string::npos);
        EXPECT_EQ(messagebox_key_cb('5'), 0);   // other keys are ignored: the box stays
        ASSERT_NE(messagebox_key_cb, nullptr);
        messagebox_key_cb(c.key);
        EXPECT_EQ(messagebox_key_cb, nullptr);
        if (c.reg == 0) {
            EXPECT_EQ(gn_msg_count, before) << c.row;
            continue;
        }
        ASSERT_EQ(gn_msg_count, before + 1) << c.row;
        EXPECT_EQ(gn_msg_last.length, 4);
        EXPECT_EQ(gn_msg_last.payload[0], 4);
        EXPECT_EQ(gn_msg_last.payload[1], 1);
        EXPECT_EQ(gn_msg_last.payload[2] << 8 | gn_msg_last.payload[3], c.reg + 1);
        EXPECT_EQ(gn_msg_last.position, NODE - 1);
    }
    // Rows other than 1-3 ask nothing.
    Focus(0, 0, 4);
    Reset_gn_meter();
    EXPECT_EQ(messagebox_key_cb, nullptr);
}

// The generic meter's set-up reached by keys: on its write list any key redraws the whole screen
// (the values the meter sends show at once), and the key still does what it does elsewhere.
class GenericMeterKeys : public GenericMeter {
protected:
    void SetUp() override
    {
        GenericMeter::SetUp();
        Set_auth(0);
    }
    static constexpr int ENTRY_METER_CONFIG = 3;
    static constexpr int FREE_ROW = 21;   // a row neither screen draws on
    // Marks a cell of the free row: only a redraw of the whole screen takes it away.
    static void Mark() { lcd.active->cells[FREE_ROW][0].code = 'Z'; }
    static bool Marked() { return Row(FREE_ROW)[0] == 'Z'; }
};

TEST_F(GenericMeterKeys, AnyKeyOnTheWriteListRedrawsTheWholeScreen)
{
    Energy_entry(ENTRY_METER_CONFIG);
    ASSERT_EQ(current_screen_moi, SCN_12_0512);
    Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER});   // the second meter
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_12_0502);
    // The configuration page builds the write list for its next page but keeps its own keys.
    EXPECT_EQ(screen_key_hook, nullptr);
    Mark();
    Key(KEY_DOWN);
    Mmi_refresh_screen();
    EXPECT_TRUE(Marked());
    Key(KEY_PGDN);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_12_0509);
    EXPECT_TRUE(Screen_shows("Wait...reading data from Generic"));
    EXPECT_NE(screen_key_hook, nullptr);
    for (int32_t key : {KEY_DOWN, KEY_UP, KEY_RIGHT}) {
        Mark();
        Key(key);
        Mmi_refresh_screen();
        EXPECT_FALSE(Marked()) << "the whole screen was redrawn after key " << key;
        EXPECT_EQ(current_screen_moi, SCN_12_0509);
    }
    // Back on the configuration page its own key function answers again.
    Key(KEY_PGUP);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_12_0502);
    Mark();
    Key(KEY_DOWN);
    Mmi_refresh_screen();
    EXPECT_TRUE(Marked());
}

}  // namespace

namespace {

TEST_F(MeterScreens, ServicePinAndInitByMeterType)
{
    constexpr int32_t ADDRESS = 31;
    Meter(1);
    Plant_set_address(BDPT_KIND_EM, NODE, ADDRESS);
    // An E-MON meter gets the initialisation download of its node, which waits for the reply.
    ASSERT_EQ(node_req.busy, NODE_REQ_IDLE);
    Db_putval(55, emon_total_consumption, 2, 1);
    Init_emon();
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_EQ(node_req.node_kind, Bdpt_kind_number(BDPT_KIND_EM));
    EXPECT_EQ(Db_getval(emon_total_consumption, 2, 1), 55) << "no kWh reset";
    // The service pin: refused while the download waits, then asked of the node by its name.
    node_req.code = 0;
    Show_pin_msg_emon();
    EXPECT_NE(node_req.code, 855);
    node_req.busy = NODE_REQ_IDLE;
    std::memset(pv::raw::octl_name(NODE - 1), 0, sizeof pv::octl_name(0));
    std::memcpy(pv::raw::octl_name(NODE - 1), "Main Meter", 10);
    Show_pin_msg_emon();
    EXPECT_EQ(node_req.code, 855);
    EXPECT_EQ(node_req.busy, NODE_REQ_WAITING);
    EXPECT_NE(std::string(messagebox_text).find("Main Meter"), std::string::npos) << messagebox_text;
    // A pulse meter's init is its kWh reset, with no download.
    node_req.busy = NODE_REQ_IDLE;
    Meter(2);
    Db_putval(55, emon_total_consumption, 2, 1);
    Init_emon();
    EXPECT_EQ(node_req.busy, NODE_REQ_IDLE);
    EXPECT_EQ(Db_getval(emon_total_consumption, 2, 1), 0);
}

}  // namespace
