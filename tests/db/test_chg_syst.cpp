// Change actions of the system settings, the user accounts and the alarm settings that only
// redraw or report: refusals of building hours and languages, the names' commands to the front
// ends, the holiday reminder, the CO2 display's points, the I/O network's ready state, new
// accounts and level rows, and the link notifications.
#include <cstring>
#include <string>
#include <vector>

#include "db/changes/chg_alarm.h"
#include "db/changes/chg_common.h"
#include "db/changes/chg_syst.h"
#include "db/changes/chg_users.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "tests/db/chg_support.h"

namespace {

// One command as the send_unit_cmd recorder keeps it; the defaulted comparison lets a test check a
// whole list, order included.
struct UNIT_CMD {
    uint16_t code;
    uint16_t parm;
    uint16_t unit;
    uint8_t port;
    bool operator==(const UNIT_CMD&) const = default;
};
// Outside the fixture because the recorders capture nothing; SetUp empties both, since they
// outlive a test.
std::vector<UNIT_CMD> unit_cmds;
std::vector<std::string> host_calls;

class ChgSyst : public ChgTest {
protected:
    void SetUp() override
    {
        ChgTest::SetUp();
        Record_services();
        unit_cmds.clear();
        host_calls.clear();
        syst_services.set_window_title = [] { host_calls.push_back("title"); };
        syst_services.holiday_reminder = [] { host_calls.push_back("holiday reminder"); };
        syst_services.write_nav_setting = [](const char* key, int32_t v) {
            host_calls.push_back(std::string(key) + "=" + std::to_string(v));
        };
        syst_services.text_update_fileinfo = [] { host_calls.push_back("text update"); };
        syst_services.pending_dialog = [](int32_t code) { host_calls.push_back("dialog " + std::to_string(code)); };
        syst_services.send_unit_cmd = [](uint16_t code, const uint8_t* data, uint16_t unit, uint8_t, uint8_t port,
                                         TASK_ID source, TASK_ID dest) {
            uint16_t parm = 0;
            // The parameter number is read from the first two data bytes; memcpy needs no
            // alignment of the pointer.
            std::memcpy(&parm, data, sizeof parm);
            EXPECT_EQ(source, MMIT_ID);
            EXPECT_EQ(dest, DBIF_ID);
            unit_cmds.push_back({code, parm, unit, port});
        };
        // Messages left by the setup would otherwise show up in a test's first Notified().
        Take_network_msgs();
    }
    // The parameters of the link notifications sent since the last call.
    static std::vector<int32_t> Notified()
    {
        std::vector<int32_t> pnums;
        // Other codes taken here are dropped, not kept. The number lies low byte first: bytes 31
        // and 5 give 31 | 5 << 8 = 1311.
        for (const MSG_BUF& m : Take_network_msgs())
            if (m.code == LINK_NOTIFY_CODE)
                pnums.push_back(m.payload[2] | m.payload[3] << 8);
        return pnums;
    }
};

TEST_F(ChgSyst, BuildingHoursCannotOpenAtOrAfterTheyClose)
{
    constexpr int32_t DAY = 3;
    ASSERT_EQ(Db_putval(1600, syst_building_hours_closed, DAY), DB_AOK);
    EXPECT_EQ(Db_putval(1700, syst_building_hours_open, DAY), DB_VAL);
    EXPECT_EQ(Db_putval(1600, syst_building_hours_open, DAY), DB_VAL);
    // 700 is the opening time from before both refusals: a refused write leaves the stored value
    // alone.
    EXPECT_EQ(Db_getval(syst_building_hours_open, DAY), 700);
    EXPECT_EQ(Db_putval(1500, syst_building_hours_open, DAY), DB_AOK);
    EXPECT_EQ(Db_putval(1500, syst_building_hours_closed, DAY), DB_VAL);
    EXPECT_EQ(Db_putval(1400, syst_building_hours_closed, DAY), DB_VAL);
    EXPECT_EQ(Db_getval(syst_building_hours_closed, DAY), 1600);
    // A closing time of 0 means none: always accepted, and then any opening time is.
    EXPECT_EQ(Db_putval(0, syst_building_hours_closed, DAY), DB_AOK);
    EXPECT_EQ(Db_putval(2300, syst_building_hours_open, DAY), DB_AOK);
    // The four accepted writes, 1600, 1500, 0 and 2300, each notify once; the four refused ones
    // send nothing.
    EXPECT_EQ(Notified(), (std::vector<int32_t>{syst_building_hours_closed, syst_building_hours_open,
                                                syst_building_hours_closed, syst_building_hours_open}));
}

// A holiday's dates written one at a time (the Session's PUTVAL, a global put from another unit)
// are taken in any order, each with its link notification: a period typed field by field passes
// through periods that do not stand (25 January to 1 January on the way from 1 January to
// Christmas and Boxing Day).  Only a value outside the parameter's range is refused.
TEST_F(ChgSyst, AHolidaysDatesAreTakenOneAtATimeInAnyOrder)
{
    constexpr int32_t H = 4;
    const struct {
        const char* order;
        uint16_t pnums[4];
    } orders[] = {
        {"field order", {syst_hol_start_day, syst_hol_start_month, syst_hol_end_day, syst_hol_end_month}},
        {"reverse order", {syst_hol_end_month, syst_hol_end_day, syst_hol_start_month, syst_hol_start_day}},
        {"days last", {syst_hol_start_month, syst_hol_end_month, syst_hol_end_day, syst_hol_start_day}},
    };
    for (const auto& o : orders) {
        // Starting each order from 1 January to 1 January makes all four writes real changes; the
        // Notified() after it drops the reset's own messages.
        for (uint16_t pnum : {syst_hol_start_day, syst_hol_start_month, syst_hol_end_day, syst_hol_end_month})
            ASSERT_EQ(Db_putval(1, pnum, H), DB_AOK);
        Notified();
        for (uint16_t pnum : o.pnums) {
            // In field order the period passes through 25 January to 1 January, 25 December to 1
            // January and 25 December to 26 January before it ends as 25 to 26 December.
            const int32_t value = pnum == syst_hol_start_day ? 25 : pnum == syst_hol_end_day ? 26 : 12;
            EXPECT_EQ(Db_putval(value, pnum, H), DB_AOK) << o.order << ": " << pnum << " = " << value;
        }
        EXPECT_EQ(Holiday_period_stored(H).start_day, 25) << o.order;
        EXPECT_EQ(Holiday_period_stored(H).start_month, 12) << o.order;
        EXPECT_EQ(Holiday_period_stored(H).end_day, 26) << o.order;
        EXPECT_EQ(Holiday_period_stored(H).end_month, 12) << o.order;
        EXPECT_EQ(Notified(), (std::vector<int32_t>(o.pnums, o.pnums + 4))) << o.order;
    }
    EXPECT_EQ(Db_putval(32, syst_hol_end_day, H), DB_VAL);
    EXPECT_EQ(Db_putval(13, syst_hol_start_month, H), DB_VAL);
    EXPECT_EQ(Db_getval(syst_hol_end_day, H), 26);
}

TEST_F(ChgSyst, AtMostFourLanguagesBesideTheFirstAndNoneInUseSwitchedOff)
{
    // Database elements count from 1 and languages from 0: element l + 1 is language l. Languages
    // 1 to 4 fill the four places, so element 6, language 5, is refused.
    for (int32_t l = 1; l <= 4; ++l)
        ASSERT_EQ(Db_putval(1, syst_lang_enabl, l + 1), DB_AOK) << l;
    EXPECT_EQ(Db_putval(1, syst_lang_enabl, 6), DB_VAL);
    EXPECT_EQ(pv::syst_lang_enabl(5), 0);
    EXPECT_EQ(Db_putval(1, syst_lang_enabl, 4), DB_AOK);   // language 3 again
    EXPECT_EQ(Db_putval(1, syst_lang_enabl, 1), DB_AOK);   // language 0 is always allowed
    EXPECT_EQ(Db_putval(0, syst_lang_enabl, 1), DB_VAL);
    // The direct write puts language 2 in use, so its element 3 cannot be switched off.
    pv::comm_alarm_language(6) = 2;
    EXPECT_EQ(Db_putval(0, syst_lang_enabl, 3), DB_VAL);
    // Here the index is the language: entry 4 keeps language 4, element 5, on.
    pv::audt_lang_enabl(4) = 1;
    EXPECT_EQ(Db_putval(0, syst_lang_enabl, 5), DB_VAL);
    EXPECT_EQ(Db_putval(0, syst_lang_enabl, 2), DB_AOK);
    EXPECT_EQ(pv::syst_lang_enabl(1), 0);
}

TEST_F(ChgSyst, TheStoreNameTellsEveryFrontEndInUse)
{
    // A connection value is port * 20 plus the unit's offset from 100: 21 is port 1, unit 101, and
    // 62 is port 3, unit 102. A slot at 255 is free and gets no command.
    pv::syst_uconn_info(1) = 1 * 20 + 1;   // unit 101 on Ethernet port 1
    pv::syst_uconn_info(2) = 255;
    pv::syst_uconn_info(3) = 3 * 20 + 2;   // unit 102 on the modem
    ASSERT_EQ(Db_puts("Main Street", syst_store_name), DB_AOK);
    EXPECT_EQ(unit_cmds, (std::vector<UNIT_CMD>{{0x8009, syst_store_name, 101, 1}, {0x8009, syst_store_name, 102, 3}}));
    EXPECT_EQ(pv::alms_db_cleared_flag(), SYST_DB_CLEARED_MARK);
    EXPECT_EQ(host_calls, std::vector<std::string>{"title"});
    EXPECT_EQ(Notified(), std::vector<int32_t>{syst_store_name});
    // The unit's own name goes into the table of unit names, which reports it.
    unit_cmds.clear();
    // The unit's address picks table entry 2. The notification names the table, not
    // syst_qzc81_name, and both front ends still get a command.
    this_81_addr = 2;
    ASSERT_EQ(Db_puts("Unit Two", syst_qzc81_name), DB_AOK);
    EXPECT_STREQ(pv::syst_qzc81_names(2), "Unit Two");
    EXPECT_EQ(unit_cmds.size(), 2u);
    EXPECT_EQ(Notified(), std::vector<int32_t>{syst_qzc81_names});
    // A front end only sets its title and reports nothing to front ends.
    unit_cmds.clear();
    // The store name above left the mark set, so it is cleared to show that a front end does not
    // set it.
    pv::alms_db_cleared_flag() = 0;
    unit_type = UNIT_TYPE_FRONT_END;
    ASSERT_EQ(Db_puts("ID-7", syst_store_id1), DB_AOK);
    EXPECT_TRUE(unit_cmds.empty());
    EXPECT_EQ(pv::alms_db_cleared_flag(), 0);
    EXPECT_TRUE(Notified().empty());
}

TEST_F(ChgSyst, HolidaysNavigationAndScreens)
{
    // Both writes notify, but only one of them calls the reminder.
    ASSERT_EQ(Db_putval(1, syst_hol_config, 2), DB_AOK);
    ASSERT_EQ(Db_putval(0, syst_hol_config, 2), DB_AOK);
    EXPECT_EQ(host_calls, std::vector<std::string>{"holiday reminder"});
    EXPECT_EQ(Notified(), (std::vector<int32_t>{syst_hol_config, syst_hol_config}));
    host_calls.clear();
    ASSERT_EQ(Db_putval(0, syst_arrow_nav), DB_AOK);
    ASSERT_EQ(Db_putval(0, syst_enter_nav), DB_AOK);
    EXPECT_EQ(host_calls, (std::vector<std::string>{"ArrowNav=0", "EnterNav=0"}));
    host_calls.clear();
    // Each pair gives one call for two writes: the connection values a single text update, the
    // dialog values a dialog for 990207 but none for 990208.
    ASSERT_EQ(Db_putval(41300, syst_uconn_vals, 1, 2), DB_AOK);
    ASSERT_EQ(Db_putval(41301, syst_uconn_vals, 1, 2), DB_AOK);
    ASSERT_EQ(Db_putval(990207, syst_pending_dialog_snum), DB_AOK);
    ASSERT_EQ(Db_putval(990208, syst_pending_dialog_snum), DB_AOK);
    EXPECT_EQ(host_calls, (std::vector<std::string>{"text update", "dialog 990207"}));
    // The recorder shows screen 05-0101, which none of these actions redraws.
    ASSERT_EQ(Db_putval(5, syst_uconn_vals, 1, 1), DB_AOK);
    ASSERT_EQ(Db_putval(5, syst_software_time, 1), DB_AOK);
    EXPECT_TRUE(Calls("mmi_refresh").empty());
    // Each redraw depends on the screen shown: syst_software_time on group 7, number 101,
    // syst_uconn_vals on group 4, number 1300. The recorded calls are not cleared between, so the
    // count ends at 1 + 1 = 2.
    chg_services.mmi_screen_shown = [](int32_t group, int32_t number) { return group == 7 && number == 101; };
    ASSERT_EQ(Db_putval(6, syst_software_time, 1), DB_AOK);
    chg_services.mmi_screen_shown = [](int32_t group, int32_t number) { return group == 4 && number == 1300; };
    ASSERT_EQ(Db_putval(6, syst_uconn_vals, 1, 3), DB_AOK);
    EXPECT_EQ(Calls("mmi_refresh").size(), 2u);
}

TEST_F(ChgSyst, TheCo2DisplayTakesAndGivesTheVesselPoints)
{
    pv::refr_num_of_racks() = 2;
    // Index 1 here is rack 2 and index 3 is rack 4. Rack 4 gets its point although the count is 2,
    // so the exists flags decide.
    pv::refr_rack_exists(1) = 1;
    pv::refr_rack_exists(3) = 1;
    ASSERT_EQ(Db_putval(1, syst_allow_co2_display), DB_AOK);
    EXPECT_NE(Db_getval(rfsu_vessel_psi, 2), 0);
    EXPECT_NE(Db_getval(rfsu_vessel_psi, 4), 0);
    EXPECT_EQ(Db_getval(rfsu_vessel_psi, 1), 0);
    pv::disp_addr(5) = 7;
    pv::disp_key_lock_state(1) = 1;
    ASSERT_EQ(Db_putval(0, syst_allow_co2_display), DB_AOK);
    // Switching off clears the point of all five racks and leaves each of the five timeouts at 30.
    for (int32_t r = 1; r <= 5; ++r) {
        EXPECT_EQ(Db_getval(rfsu_vessel_psi, r), 0) << r;
        EXPECT_EQ(pv::disp_timeout_time(r - 1), 30);
    }
    EXPECT_EQ(pv::disp_key_lock_state(1), 0);
    EXPECT_EQ(pv::disp_addr(5), 0);
}

TEST_F(ChgSyst, TheReadyIoNetworkCountsItsNodes)
{
    // Nine nodes less two gateways give the count of 7 below.
    pv::ndb_no_nodes() = 9;
    pv::ecio_legacy_iotype() = 1;
    pv::ecio_total_gateways() = 2;
    pv::syst_current_tot_sec() = 123456;
    // 254 is not the ready state and leaves the scan time at 0; 255 is, and stores the current
    // seconds.
    ASSERT_EQ(Db_putval(254, syst_io_network_status), DB_AOK);
    EXPECT_EQ(pv::syst_last_io_scan_time(), 0);
    ASSERT_EQ(Db_putval(255, syst_io_network_status), DB_AOK);
    EXPECT_EQ(pv::syst_no_nodes(), 7);
    EXPECT_EQ(pv::syst_last_io_scan_time(), 123456);
    EXPECT_EQ(Queued(syst_no_nodes).size(), 1u);   // every unit receives the count
}

TEST_F(ChgSyst, NewAccountsAndLevelRowsGetTheirDefaults)
{
    ASSERT_EQ(Db_putval(3, syst_auth_kr_count), DB_AOK);
    // Account 4 lies beyond the count of 3; its level of 5 shows that raising the count overwrites
    // what an unused account held.
    Db_putval(5, syst_auth_kr_level, 4);
    ASSERT_EQ(Db_putval(5, syst_auth_kr_count), DB_AOK);
    char name[32];
    for (int32_t a : {4, 5}) {
        EXPECT_EQ(Db_getval(syst_auth_kr_level, a), CHG_ACCOUNT_LEVEL_DEFAULT) << a;
        Db_gets(name, syst_auth_kr_name, a);
        EXPECT_STREQ(name, "Name") << a;
    }
    // Defaults are written when the count grows; lowering it leaves the dropped account's name
    // alone.
    Db_puts("Kept", syst_auth_kr_name, 5);
    ASSERT_EQ(Db_putval(2, syst_auth_kr_count), DB_AOK);
    Db_gets(name, syst_auth_kr_name, 5);
    EXPECT_STREQ(name, "Kept");

    ASSERT_EQ(Db_putval(5, syst_auth_kr_level_count), DB_AOK);
    for (int32_t r : {4, 5})
        EXPECT_EQ(Db_getval(syst_auth_kr_level_bits, r), CHG_LEVEL_BITS_DEFAULT) << r;
    // Levels count from 0, so three rows allow 0 to 2: account 1 drops from 4 to 2 and account 2
    // from 3 to 2, while account 3 keeps 1.
    Db_putval(4, syst_auth_kr_level, 1);
    Db_putval(3, syst_auth_kr_level, 2);
    Db_putval(1, syst_auth_kr_level, 3);
    Db_putval(12345, syst_auth_kr_level_bits, 4);
    Db_puts("Night", syst_auth_kr_level_name, 5);
    ASSERT_EQ(Db_putval(3, syst_auth_kr_level_count), DB_AOK);
    EXPECT_EQ(Db_getval(syst_auth_kr_level, 1), 2);
    EXPECT_EQ(Db_getval(syst_auth_kr_level, 2), 2);
    EXPECT_EQ(Db_getval(syst_auth_kr_level, 3), 1);
    // Unlike a dropped account, a dropped row returns to its defaults at once: 12345 and the name
    // Night are gone.
    EXPECT_EQ(Db_getval(syst_auth_kr_level_bits, 4), CHG_LEVEL_BITS_DEFAULT);
    Db_gets(name, syst_auth_kr_level_name, 5);
    EXPECT_STREQ(name, "Custom");
}

TEST_F(ChgSyst, AlarmSettingsRedrawOrReport)
{
    // One redraw for the rate, one for the stop mode and two for the first routing make the four
    // counted below.
    ASSERT_EQ(Db_putval(2, acfg_test_select_rate), DB_AOK);
    ASSERT_EQ(Db_putval(1, acfg_action_stop, 14), DB_AOK);
    ASSERT_EQ(Db_putval(1, acfg_action_sel, 14, 1), DB_AOK);   // first routing
    ASSERT_EQ(Db_putval(1, acfg_action_sel, 14, 2), DB_AOK);   // a second one: no redraw
    // The first routing also sets the stop mode Clear, whose own action redraws.
    EXPECT_EQ(Calls("mmi_refresh").size(), 4u);
    svc_calls.clear();
    ASSERT_EQ(Db_putval(1, acfg_suspend), DB_AOK);
    ASSERT_EQ(Db_putval(0, acfg_suspend), DB_AOK);
    EXPECT_TRUE(Calls("mmi_refresh").empty());
    // With this screen shown the pair of writes redraws once; without it, not at all.
    chg_services.mmi_screen_shown = [](int32_t group, int32_t number) { return group == 4 && number == 201; };
    ASSERT_EQ(Db_putval(1, acfg_suspend), DB_AOK);
    ASSERT_EQ(Db_putval(0, acfg_suspend), DB_AOK);
    EXPECT_EQ(Calls("mmi_refresh").size(), 1u);
    Take_network_msgs();
    ASSERT_EQ(Db_putval(3, acfg_printer_addr), DB_AOK);
    ASSERT_EQ(Db_putval(9, acfg_action_repeat_dly), DB_AOK);
    ASSERT_EQ(Db_putval(9, acfg_action_repeat_dly), DB_AOK);   // unchanged: nothing
    EXPECT_EQ(Notified(), (std::vector<int32_t>{acfg_printer_addr, acfg_action_repeat_dly}));
}

}  // namespace
