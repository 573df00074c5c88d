// Set-up tabs of the real catalogue through the web server on the loopback.  The HVAC unit's
// method tabs: the rows that choose a sensor (maximum suction safety, phase-loss monitor) offer
// and store their points, and every put that checks a value before it stores it is reached from
// its row by write_list, storing what it may and refusing what it may not.  The alarm
// configuration's "Connections" tab: each connection's rows show while the connection is in use
// and read and write that connection's own settings.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_test.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {
using ROW = LIST_ROW;
constexpr int32_t UNIT = 1;
// The configuration page's slots of the method tabs.
constexpr int32_t FAN_TAB = 1, COOLING_TAB = 2, HEATING_TAB = 3, DEHUMIDIFY_TAB = 4;
constexpr const char* ROW1 = " acct=\"3\" auth=\"12345\"";
const std::string UNIT_SELECTION = " nodetype=\"255\" combo=\"6\" arg1=\"1\" isconfigure=\"1\"";

int32_t Count(const std::string& text, const std::string& what)
{
    int32_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The row of a parameter at its index 1 and index 2; empty when the tab does not show it.
ROW Find_at(const std::vector<ROW>& rows, int32_t pnum, int32_t bnum, int32_t over)
{
    for (const ROW& r : rows)
        if (r.count("pnum") && r.at("pnum") == std::to_string(pnum) && r.at("bnum") == std::to_string(bnum) &&
            r.at("over") == std::to_string(over))
            return r;
    return {};
}

bool Shown(const std::vector<ROW>& rows, int32_t pnum, int32_t bnum, int32_t over = 0)
{
    return !Find_at(rows, pnum, bnum, over).empty();
}

int32_t Named(const std::vector<ROW>& rows, const std::string& name)
{
    int32_t n = 0;
    for (const ROW& r : rows)
        n += r.count("name") && r.at("name") == name ? 1 : 0;
    return n;
}

class SetupTabRows : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        Install_page_catalogue();
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        page = hvac = web_catalogue->hvac[1];
        ASSERT_NE(hvac, nullptr);
        Db_putval(1, hvac_num_of_ahu);
        Db_puts("Sales floor", hvac_unit_name, UNIT);
    }
    void Use_alarm_configuration()
    {
        // The alarm configuration page is the one whose first tab holds the 141 connection rows.
        page = nullptr;
        for (int32_t p = 0; p < web_catalogue->page_count && !page; ++p) {
            const TAB_DEF* tab = web_catalogue->pages[p]->tabs[0];
            if (tab && tab->items && tab->count == 141)
                page = web_catalogue->pages[p];
        }
        ASSERT_NE(page, nullptr);
        selection.clear();
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    std::string Tab(int32_t slot) const
    {
        return Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" + std::to_string(Page_handle(page)) +
                   "\" index=\"" + std::to_string(slot) + "\"" + selection + "/>");
    }
    std::vector<ROW> Rows(int32_t slot) const { return Rows_of(Tab(slot)); }
    // write_list of a row as the reply gave it, with the new value (a number also as ival); the
    // reply's operation.
    std::string Write(int32_t slot, const ROW& row, const std::string& value) const
    {
        const bool number = !value.empty() && value.find_first_not_of("-0123456789") == std::string::npos;
        const std::string reply =
            Send("<cmd action=\"write_list\" tableaddress=\"" + std::to_string(Page_handle(page)) + "\" index=\"" +
                 std::to_string(slot) + "\"" + selection + " enterfunc=\"" + row.at("enterfunc") +
                 "\" pnum=\"" + row.at("pnum") + "\" bnum=\"" + row.at("bnum") + "\" over=\"" + row.at("over") +
                 "\" token=\"" + row.at("token") + "\" type=\"" + row.at("type") + "\"" +
                 (number ? " ival=\"" + value + "\"" : std::string()) + " value=\"" + value + "\"" + ROW1 + "/>");
        static const std::regex op("<operation>([^<]*)</operation>");
        std::smatch m;
        return std::regex_search(reply, m, op) ? m[1].str() : "<no operation: " + reply + ">";
    }
    std::string Write(int32_t slot, const ROW& row, int32_t ival) const { return Write(slot, row, std::to_string(ival)); }
    const PAGE_DEF* hvac = nullptr;
    const PAGE_DEF* page = nullptr;
    std::string selection = UNIT_SELECTION;
};
}  // namespace

TEST_F(SetupTabRows, HvacMaxSuctionSafetyRowOffersTheSuctionGroupsSensorsAndStoresTheChoice)
{
    Db_putval(0, hvac_cntl_mthd, UNIT);
    Db_putval(2, hvcl_num_of_cool_stages, UNIT);
    const int32_t sg1 = Plant_point(rfsg_sctn_psi, 1);
    const int32_t sg2 = Plant_point(rfsg_sctn_psi, 2);
    const int32_t other = Plant_point(glob_outside_air_temp);
    ASSERT_NE(sg1 * sg2 * other, 0);
    Db_puts("SG1 Suction", anlg_name, DB_IDX_POINT, sg1);
    Db_puts("SG2 Suction", anlg_name, DB_IDX_POINT, sg2);
    Db_puts("Outdoor", anlg_name, DB_IDX_POINT, other);

    const std::string body = Tab(COOLING_TAB);
    const ROW row = Find(Rows_of(body), anlg_name);
    ASSERT_FALSE(row.empty()) << body.substr(0, 3000);
    EXPECT_EQ(row.at("name"), "Max suction lock");
    EXPECT_EQ(row.at("value"), "Not configured");
    EXPECT_EQ(row.at("bnum"), std::to_string(hvcl_max_suction_index));
    EXPECT_EQ(row.at("editable"), "1");
    // Not configured, then the two suction groups' sensors; never another analog point.
    const size_t at = body.find("name=\"Max suction lock\"");
    const std::string item = body.substr(at, body.find("</listitem>", at) - at);
    EXPECT_EQ(Count(item, "<listdata "), 3) << item;
    EXPECT_NE(item.find(">Not configured</listdata>"), std::string::npos) << item;
    EXPECT_NE(item.find("SG1 Suction</listdata>"), std::string::npos) << item;
    EXPECT_NE(item.find("datavalue=\"" + std::to_string(sg2) + "\""), std::string::npos) << item;
    EXPECT_EQ(item.find("Outdoor"), std::string::npos) << item;
    // The set point of the safety shows only once a sensor is chosen.
    EXPECT_TRUE(Find(Rows_of(body), hvcl_max_suction_setpoint).empty());

    EXPECT_EQ(Write(COOLING_TAB, row, sg2), "Success");
    EXPECT_EQ(Db_getval(hvcl_max_suction_index, UNIT), sg2);
    const std::vector<ROW> after = Rows(COOLING_TAB);
    EXPECT_NE(Find(after, anlg_name).at("value").find("SG2 Suction"), std::string::npos);
    EXPECT_FALSE(Find(after, hvcl_max_suction_setpoint).empty());
    // Without cooling stages the row is hidden.
    Db_putval(0, hvcl_num_of_cool_stages, UNIT);
    EXPECT_TRUE(Find(Rows(COOLING_TAB), anlg_name).empty());
}

TEST_F(SetupTabRows, HvacPhaseLossMonitorRowShowsTheChosenMonitor)
{
    Db_putval(0, hvac_cntl_mthd, UNIT);
    Db_putval(1, hvac_mntr_phloss_enabl, UNIT);
    Db_putval(1, hvac_num_phase_loss_monitors);
    const int32_t monitor = Plant_point(hvac_mntr_phloss_real_point, 1);
    ASSERT_NE(monitor, 0);
    Db_puts("Phase mon", digi_name, DB_IDX_POINT, monitor);
    const ROW row = Find(Rows(FAN_TAB), digi_name);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.at("value"), "Not configured");
    EXPECT_EQ(Write(FAN_TAB, row, monitor), "Success");
    EXPECT_EQ(Db_getval(hvac_mntr_phloss, UNIT), monitor);
    EXPECT_NE(Find(Rows(FAN_TAB), digi_name).at("value").find("Phase mon"), std::string::npos);
}

// The unit's choice rows answer the texts of their lists, the texts the LCD names the choices
// by: the fan runs "Continuous" in store hours and "On Demand" outside them (the defaults), a
// two-speed fan at its chosen speed; a choice written from the browser reads back by its text,
// and one the list does not name is refused and changes nothing.
TEST_F(SetupTabRows, HvacFanRowsAnswerTheTextsOfTheirChoices)
{
    Db_putval(0, hvac_cntl_mthd, UNIT);
    Db_putval(1, hvfn_fan_type, UNIT);
    Db_putval(1, hvfn_def_speed_dur_store_hrs, UNIT);
    std::vector<ROW> rows = Rows(FAN_TAB);
    const ROW open = Find(rows, hvfn_cntl_during_store_hrs);
    ASSERT_FALSE(open.empty()) << Tab(FAN_TAB).substr(0, 2000);
    EXPECT_EQ(open.at("value"), "Continuous");
    EXPECT_EQ(Find(rows, hvfn_cntl_during_off_hrs).at("value"), "On Demand");
    EXPECT_EQ(Find(rows, hvfn_def_speed_dur_store_hrs).at("value"), "High Speed");

    EXPECT_EQ(Write(FAN_TAB, open, 1), "Success");
    rows = Rows(FAN_TAB);
    EXPECT_EQ(Find(rows, hvfn_cntl_during_store_hrs).at("value"), "On Demand");
    EXPECT_TRUE(Find(rows, hvfn_def_speed_dur_store_hrs).empty()) << "a fan on demand has no speed of its own";

    EXPECT_NE(Write(FAN_TAB, Find(rows, hvfn_cntl_during_store_hrs), 2), "Success");
    EXPECT_EQ(Db_getval(hvfn_cntl_during_store_hrs, UNIT), 1);
    EXPECT_EQ(Find(Rows(FAN_TAB), hvfn_cntl_during_store_hrs).at("value"), "On Demand");
}

TEST_F(SetupTabRows, HvacChecksOfThePutsHoldFromTheBrowser)
{
    // One write per put: the unit's setting after a value the put takes, and after one it refuses.
    struct CASE {
        const char* what;
        int32_t method, slot, pnum, over;   // over -1: the row's only appearance
        void (*before)();
        int32_t value;
        const char* operation;
        int32_t index2_stored, stored;   // index2_stored 0: a per-unit parameter; a refusal keeps the value
    };
    const CASE cases[] = {
        {"aux heat stages: 0 stores 1", 0, HEATING_TAB, hvht_num_of_aux_heat_stages, -1,
         [] { Db_putval(1, hvht_aux_type, UNIT); }, 0, "Success", 0, 1},
        {"dehumidify by cooling without cooling stages", 0, DEHUMIDIFY_TAB, hvdh_type, -1,
         [] { Db_putval(0, hvcl_num_of_cool_stages, UNIT); }, 1, "Failed", 0, 0},
        {"dehumidify by cooling with cooling stages", 0, DEHUMIDIFY_TAB, hvdh_type, -1,
         [] { Db_putval(2, hvcl_num_of_cool_stages, UNIT); }, 1, "Success", 0, 1},
        {"a coil's delay row stores the coil's stage", 0, COOLING_TAB, hvcl_predelay_interval, 1,
         [] {
             Db_putval(4, hvcl_num_of_cool_stages, UNIT);
             Db_putval(2, hvcl_num_precond_coils, UNIT);
         },
         33, "Success", 3, 33},
        {"rooftop: three cooling stages while the third output serves CO2", 2, COOLING_TAB,
         hvcl_num_of_cool_stages, -1, [] { Db_putval(1, rtc_dmpr_cool3_is_co2_out, UNIT); }, 3, "Failed", 0, 0},
        {"rooftop: three cooling stages", 2, COOLING_TAB, hvcl_num_of_cool_stages, -1,
         [] { Db_putval(0, rtc_dmpr_cool3_is_co2_out, UNIT); }, 3, "Success", 0, 3},
        {"rooftop: four heating stages", 2, HEATING_TAB, hvht_num_of_aux_heat_stages, -1, [] {}, 4, "Failed", 0, 0},
        {"rooftop: target input 5 while the sensor uses it", 2, COOLING_TAB, rtc_target_adjust_input, -1,
         [] { Db_putval(1, hvac_clht_sensor_use, UNIT); }, 1, "Failed", 0, 0},
        {"rooftop: target input 2", 2, COOLING_TAB, rtc_target_adjust_input, -1, [] {}, 2, "Success", 0, 2},
        {"rooftop: damper on a variable output under temperature control", 2, DEHUMIDIFY_TAB, rtc_damper_ctrl_by,
         -1,
         [] {
             // The row shows for a damper under CO2 control or override.
             Db_putval(1, hvdm_damper_enabled, UNIT);
             Db_putval(1, hvdm_co2_override, UNIT);
             Db_putval(1, rtc_temp_cntl);
         },
         1, "Failed", 0, 0},
        {"rooftop: damper on a variable output", 2, DEHUMIDIFY_TAB, rtc_damper_ctrl_by, -1,
         [] { Db_putval(0, rtc_temp_cntl); }, 1, "Success", 0, 1},
        {"rooftop: the humidity lockout sets bit 2", 2, DEHUMIDIFY_TAB, hvdm_amb_lockout_enable, 2,
         [] { Db_putval(1, hvdm_amb_lockout_enable, UNIT); }, 1, "Success", 0, 3},
        {"rooftop: the CO2 lockout sets bit 8", 2, DEHUMIDIFY_TAB, hvdm_amb_lockout_enable, 4, [] {}, 1, "Success", 0, 11},
        {"rooftop: the ambient lockout cleared", 2, DEHUMIDIFY_TAB, hvdm_amb_lockout_enable, 1, [] {}, 0, "Success", 0, 10},
    };
    std::map<int32_t, std::vector<ROW>> tabs;
    for (const CASE& c : cases) {
        Db_putval(c.method, hvac_cntl_mthd, UNIT);
        c.before();
        const auto stored = [&c] {
            return c.index2_stored ? Db_getval(c.pnum, UNIT, c.index2_stored) : Db_getval(c.pnum, UNIT);
        };
        const int32_t before = stored();
        // A tab is read once per method: its rows' attributes do not change with the settings.
        const int32_t key = c.method * 10 + c.slot;
        if (!tabs.count(key))
            tabs[key] = Rows(c.slot);
        const ROW row = Find(tabs[key], c.pnum, c.over);
        ASSERT_FALSE(row.empty()) << c.what;
        EXPECT_EQ(Write(c.slot, row, c.value), c.operation) << c.what;
        const bool refused = std::string(c.operation) == "Failed";
        EXPECT_EQ(stored(), refused ? before : c.stored) << c.what;
        if (refused) {
            EXPECT_NE(before, c.value) << c.what << ": the refusal must be visible";
        }
    }
    // The lockout rows show their own bit of the stored mask (10: humidity and CO2).
    const std::vector<ROW> rows = Rows(DEHUMIDIFY_TAB);
    const int32_t shown[] = {0, 1, 0, 1};
    for (int32_t k = 1; k <= 4; ++k)
        EXPECT_EQ(Find(rows, hvdm_amb_lockout_enable, k).at("iVal"), std::to_string(shown[k - 1])) << k;
    EXPECT_EQ(Find(rows, hvdm_amb_lockout_enable, 2).at("name"), "Humidity % Lockout");
}

TEST_F(SetupTabRows, AlarmConnectionRowsShowWhileTheirConnectionIsInUse)
{
    Use_alarm_configuration();
    // Two phones, one network connection (connection 4, by e-mail), no printer; phone 1's second
    // schedule is a standard one.
    Db_putval(2, acfg_comm_num_phones);
    Db_putval(1, acfg_comm_num_nets);
    Db_putval(0, acfg_comm_use_printer);
    Db_putval(0, comm_ethernet_type, 4);
    Db_putval(1, comm_phone_sched_type, 1, 2);
    Db_putval(1, comm_ethernet_type, 5);
    std::vector<ROW> rows = Rows(0);
    EXPECT_EQ(Named(rows, "Phone Connection 1"), 1);
    EXPECT_EQ(Named(rows, "Phone Connection 2"), 1);
    EXPECT_EQ(Named(rows, "Phone Connection 3"), 0);
    EXPECT_EQ(Named(rows, "Network Connection 1"), 1);
    EXPECT_EQ(Named(rows, "Network Connection 2"), 0);
    struct CASE {
        int32_t pnum, connection, index2;
        bool shown;
    };
    for (const CASE& c : {CASE{comm_phone_name, 2, 0, true}, CASE{comm_phone_name, 3, 0, false},
                          // Connection 4 sends e-mail: its address rows, not a phone's.
                          CASE{acfg_email_send_to, 1, 3, true}, CASE{comm_phone_name, 4, 0, false},
                          CASE{comm_net_port, 4, 0, true}, CASE{comm_net_port, 5, 0, false},
                          CASE{acfg_email_send_to, 2, 1, false}, CASE{comm_phone_baud, 8, 0, false},
                          // A schedule's times only while the schedule is a standard one.
                          CASE{comm_phone_sched_type, 1, 1, true}, CASE{comm_phone_sched_start, 1, 1, false},
                          CASE{comm_phone_sched_start, 1, 2, true}, CASE{comm_phone_sched_hdays, 1, 2, true}})
        EXPECT_EQ(Shown(rows, c.pnum, c.connection, c.index2), c.shown)
            << c.pnum << " of connection " << c.connection << " (" << c.index2 << ")";

    // Connection 5 once there are two networks, with its phone rows as a remote connection; the
    // printer's rows once the printer is used.
    Db_putval(2, acfg_comm_num_nets);
    Db_putval(1, acfg_comm_use_printer);
    rows = Rows(0);
    EXPECT_EQ(Named(rows, "Network Connection 2"), 1);
    EXPECT_TRUE(Shown(rows, comm_phone_name, 5));
    EXPECT_FALSE(Shown(rows, acfg_email_send_to, 2, 1));
    EXPECT_TRUE(Shown(rows, comm_phone_baud, 8));
    EXPECT_TRUE(Shown(rows, comm_phone_sched_type, 8, 2));
}

TEST_F(SetupTabRows, AlarmConnectionRowsReadAndWriteTheirOwnConnection)
{
    Use_alarm_configuration();
    Db_putval(1, acfg_comm_num_nets);
    Db_putval(1, acfg_comm_use_printer);
    Db_putval(0, comm_ethernet_type, 4);
    Db_puts("first@store", acfg_email_send_to, 1, 1);
    Db_puts("ops@store", acfg_email_send_to, 1, 2);
    std::vector<ROW> rows = Rows(0);
    EXPECT_EQ(Find_at(rows, acfg_email_send_to, 1, 1).at("value"), "first@store");
    EXPECT_EQ(Find_at(rows, acfg_email_send_to, 1, 2).at("value"), "ops@store");
    EXPECT_EQ(Find_at(rows, acfg_email_send_to, 1, 3).at("value"), "");

    // The printer's second schedule made a standard one from its row: its time rows appear, and
    // no other connection's schedule changed.
    EXPECT_EQ(Write(0, Find_at(rows, comm_phone_sched_type, 8, 2), 1), "Success");
    EXPECT_EQ(Db_getval(comm_phone_sched_type, 8, 2), 1);
    EXPECT_EQ(Db_getval(comm_phone_sched_type, 8, 1), 0);
    EXPECT_EQ(Db_getval(comm_phone_sched_type, 1, 2), 0);
    rows = Rows(0);
    EXPECT_TRUE(Shown(rows, comm_phone_sched_start, 8, 2));
    // A text and a number stored from network connection 4's rows.
    EXPECT_EQ(Write(0, Find_at(rows, acfg_email_send_to, 1, 3), "night@store"), "Success");
    char text[64] = "";
    Db_gets(text, acfg_email_send_to, 1, 3);
    EXPECT_STREQ(text, "night@store");
    Db_gets(text, acfg_email_send_to, 2, 3);
    EXPECT_STREQ(text, "");
    const int32_t port5 = Db_getval(comm_net_port, 5);
    EXPECT_EQ(Write(0, Find_at(rows, comm_net_port, 4, 0), 8080), "Success");
    EXPECT_EQ(Db_getval(comm_net_port, 4), 8080);
    EXPECT_EQ(Db_getval(comm_net_port, 5), port5);
}

TEST_F(SetupTabRows, SettingsTabsHideTheRowsTheConfigurationDoesNotUse)
{
    // Each case: a page and tab with its object, the settings, then rows (parameter, index 1,
    // index 2) that show and rows that do not.
    struct ROW_AT {
        int32_t pnum, bnum, over;
    };
    struct CASE {
        const char* what;
        const PAGE_DEF* page;
        int32_t slot;
        const char* selection;
        void (*settings)();
        std::vector<ROW_AT> shown, hidden;
    };
    // Rack 1 with suction group 1 and its circuit 1.
    Db_putval(1, refr_num_of_racks);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    ASSERT_EQ(pv::refr_sctn_grp_index(0, 0), 1);
    const std::string circuit1 = " combo=\"4\" nodetype=\"255\" arg1=\"1\" arg2=\"1\" isconfigure=\"0\"";
    const std::string group1 = " combo=\"2\" nodetype=\"255\" arg1=\"1\" isconfigure=\"0\"";
    const CASE cases[] = {
        {"circuit without defrost or temperature control", web_catalogue->circuit[0], 1, circuit1.c_str(),
         [] {
             Db_putval(1, rfct_num_of_circuits, 1);
             Db_putval(0, rfct_type, 1, 1);
             Db_putval(0, rfct_defr_type, 1, 1);
             Db_putval(0, rfct_temp_cntl_enabl, 1, 1);
             Db_putval(0, rfct_mlc_include_circuit, 1, 1);   // not in the suction float either
         },
         {{rfct_defr_type, 0, 0}, {rfct_temp_cntl_enabl, 0, 0}},
         {{rfct_defr_dripdown_interval, 0, 0}, {rfct_defr_term_type, 0, 0}, {rfct_min_defr_enable, 0, 0},
          {rfct_target_temp, 0, 0}, {rfct_defr_num_per_day, 0, 0}}},
        {"circuit with defrost, none a day", web_catalogue->circuit[0], 1, circuit1.c_str(),
         [] {
             Db_putval(1, rfct_defr_type, 1, 1);
             Db_putval(0, rfct_defr_num_per_day, 1, 1);
         },
         {{rfct_defr_dripdown_interval, 0, 0}, {rfct_defr_term_type, 0, 0}, {rfct_defr_num_per_day, 0, 0},
          {rfct_defr_interval, 0, 0}},
         {{rfct_defr_start_time, 0, 1}}},
        {"circuit with four defrosts a day", web_catalogue->circuit[0], 1, circuit1.c_str(),
         [] { Db_putval(4, rfct_defr_num_per_day, 1, 1); }, {{rfct_defr_start_time, 0, 1}, {rfct_defr_start_time, 0, 4}},
         {{rfct_defr_start_time, 0, 5}}},
        {"one compressor: no rotation", web_catalogue->suction_group[0], 1, group1.c_str(),
         [] {
             Db_putval(1, rfcp_num_of_comp, 1);
             Db_putval(1, rfsg_use_neutral_zone, 1);
         },
         {{rfsg_neutral_zone_psi, 0, 0}}, {{rfcp_rotate_comp_enabl, 0, 0}}},
        {"two equal compressors rotate", web_catalogue->suction_group[0], 1, group1.c_str(),
         [] { Db_putval(2, rfcp_num_of_comp, 1); }, {{rfcp_rotate_comp_enabl, 0, 0}, {rfsg_neutral_zone_psi, 0, 0}}, {}},
        {"an inverter on compressor 1", web_catalogue->suction_group[0], 1, group1.c_str(),
         [] { Db_putval(1, rfcp_inv_cntl_type, 1, 1); }, {},
         {{rfcp_rotate_comp_enabl, 0, 0}, {rfsg_neutral_zone_psi, 0, 0}}},
    };
    for (const CASE& c : cases) {
        page = c.page;
        selection = c.selection;
        c.settings();
        const std::vector<ROW> rows = Rows(c.slot);
        for (const ROW_AT& r : c.shown)
            EXPECT_TRUE(Shown(rows, r.pnum, r.bnum, r.over)) << c.what << ": " << r.pnum << "/" << r.over;
        for (const ROW_AT& r : c.hidden)
            EXPECT_FALSE(Shown(rows, r.pnum, r.bnum, r.over)) << c.what << ": " << r.pnum << "/" << r.over;
    }

    // Temperature control switched on from the browser: the next read shows the target row.
    page = web_catalogue->circuit[0];
    selection = circuit1;
    Db_putval(0, rfct_temp_cntl_enabl, 1, 1);
    std::vector<ROW> rows = Rows(1);
    EXPECT_EQ(Write(1, Find_at(rows, rfct_temp_cntl_enabl, 0, 0), 1), "Success");
    EXPECT_EQ(Db_getval(rfct_temp_cntl_enabl, 1, 1), 1);
    EXPECT_TRUE(Shown(Rows(1), rfct_target_temp, 0, 0));
}

TEST_F(SetupTabRows, ConfigurationAndPointTabsHideTheRowsTheConfigurationDoesNotUse)
{
    // The control configuration's tab: two racks hide every row of racks 3 to 5.
    const std::string tables = Send("<cmd action=\"read_list\" compress=\"0\" table_name=\"configure\" index=\"4\"/>");
    const size_t at = tables.find("<tableaddress>");
    ASSERT_NE(at, std::string::npos) << tables.substr(0, 400);
    page = Page_of_handle(static_cast<uint32_t>(std::stoul(tables.substr(at + 14))));
    ASSERT_NE(page, nullptr);
    selection.clear();
    Db_putval(2, refr_num_of_racks);
    Db_putval(1, refr_rack_exists, 1);
    Db_putval(1, refr_rack_exists, 2);
    std::vector<ROW> rows = Rows(0);
    EXPECT_TRUE(Shown(rows, refr_racks_id, 0, 2));
    for (int32_t rack = 3; rack <= 5; ++rack) {
        EXPECT_FALSE(Shown(rows, refr_racks_id, 0, rack)) << rack;
        EXPECT_FALSE(Shown(rows, refr_refrigerant, 0, rack)) << rack;
    }

    // The Comm tab: DHCP with reset-on-fail offers the backup address even with IP off, whose
    // address rows stay hidden.
    Db_putval(0, ethe_use_internet);
    Db_putval(1, ethe_using_dhcp);
    Db_putval(1, ethe_reset_on_dhcpfail);
    const std::vector<ROW> comm = Rows_of(Send("<cmd action=\"read_list\" compress=\"0\" table_name=\"configure\" index=\"2\"/>"));
    EXPECT_EQ(Named(comm, "Enter backup IP"), 1);
    EXPECT_FALSE(Shown(comm, ethe_default_gateway, 0, 0));

    // A relay with two alarms: the rows of alarms 1 and 2, not 3.
    Db_putval(1, mis_ro_count);
    const int32_t relay = Plant_point(mis_ro, 1);
    ASSERT_NE(relay, 0);
    Db_putval(2, digi_alarm_count, DB_IDX_POINT, relay);
    page = web_catalogue->point_pages[1];
    selection = " useparent=\"1\" parentpnum=\"" + std::to_string(mis_ro_count) + "\" parentbnum=\"1\"";
    rows = Rows(1);
    EXPECT_EQ(Named(rows, "Alarm 1"), 1);
    EXPECT_EQ(Named(rows, "Alarm 2"), 1);
    EXPECT_EQ(Named(rows, "Alarm 3"), 0);
}
