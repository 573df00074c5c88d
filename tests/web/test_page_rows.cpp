// Rows of the object pages and the configuration page through the web server on the loopback: a
// page, read or write of an object the plant does not have is refused and changes nothing; the
// store-hours rows take a time whole in the form they show it; the Time tab shows the
// controller's clock and sets it from a date and time in the form it shows; a row carries its unit
// once; an object has one name in every reply.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "format/value_formats.h"
#include "kernel/kernel.h"
#include "nodes/devslot.h"
#include "system/rtim.h"
#include "db/changes/chg_uconn.h"
#include "db/dbpoint.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/tasks.h"
#include "web/common/object_texts.h"
#include "web/engine/page.h"
#include "web/system/report_requests.h"
#include "tests/support/refr_plant_model.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {
using ROW = LIST_ROW;
constexpr const char* ROW1 = " acct=\"3\" auth=\"12345\"";

// The error code of a reply's root ("0" when it succeeded).
std::string Error_of(const std::string& body)
{
    static const std::regex error("<resp[^>]* error=\"([0-9]+)\"");
    std::smatch m;
    return std::regex_search(body, m, error) ? m[1].str() : "<none>";
}

// The first word of a text: the board and point that open a points list's row.
std::string First_word(const std::string& text) { return text.substr(0, text.find(' ')); }

class PageRows : public PageWorld {
protected:
    // A plant of two racks (one suction group on the first, two on the second), six circuits on
    // group 1, two HVAC units, three lighting zones, one meter and two relay outputs.
    void Plant()
    {
        Db_putval(2, refr_num_of_racks);
        Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
        Db_putval(2, refr_num_of_sctn_grps_per_rack, 2);
        Db_putval(6, rfct_num_of_circuits, 1);
        Db_putval(2, hvac_num_of_ahu);
        Db_putval(3, lite_num_of_zones);
        Db_putval(1, emon_num_of_meters);
        Db_putval(2, mis_ro_count);
    }
    static std::string Read(const PAGE_DEF* page, int32_t slot, const std::string& selection)
    {
        return Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" + std::to_string(Page_handle(page)) +
                    "\" index=\"" + std::to_string(slot) + "\"" + selection + "/>");
    }
    // write_list of a row as the reply gave it, with the new value and, as the browser sends it,
    // the value's digits as ival (or the ival given: the browser's date editor sends the row's
    // own); the whole reply.
    static std::string Write(const PAGE_DEF* page, int32_t slot, const std::string& selection, const ROW& row,
                             const std::string& value, const std::string& ival = "")
    {
        std::string digits = ival;
        for (char ch : ival.empty() ? value : std::string())
            if ((ch >= '0' && ch <= '9') || ch == '-')
                digits += ch;
        return Send("<cmd action=\"write_list\" tableaddress=\"" + std::to_string(Page_handle(page)) + "\" index=\"" +
                    std::to_string(slot) + "\"" + selection + " enterfunc=\"" + row.at("enterfunc") + "\" pnum=\"" +
                    row.at("pnum") + "\" bnum=\"" + row.at("bnum") + "\" over=\"" + row.at("over") + "\" token=\"" +
                    row.at("token") + "\" type=\"" + row.at("type") + "\" width=\"" + row.at("width") +
                    "\" ival=\"" + (digits.empty() ? "0" : digits) + "\" value=\"" + value + "\"" + (Decimal(value) ? " fval=\"" + value + "\"" : std::string()) +
                    ROW1 + "/>");
    }
    static bool Decimal(const std::string& v) { return std::regex_match(v, std::regex("-?[0-9]+\\.[0-9]+")); }
    static std::string Operation(const std::string& reply)
    {
        static const std::regex op("<operation>([^<]*)</operation>");
        std::smatch m;
        return std::regex_search(reply, m, op) ? m[1].str() : "<error " + Error_of(reply) + ">";
    }
};
}  // namespace

TEST_F(PageRows, PagesReadsAndWritesOfObjectsBeyondTheirCountAreRefused)
{
    Plant();
    const WEB_CATALOGUE& c = *web_catalogue;
    struct CASE {
        const char* what;
        const PAGE_DEF* page;
        std::string selection;
        bool exists;
    };
    auto sel = [](int32_t combo, int32_t a, int32_t b = 0, int32_t config = 0) {
        return " nodetype=\"255\" combo=\"" + std::to_string(combo) + "\" arg1=\"" + std::to_string(a) +
               "\" arg2=\"" + std::to_string(b) + "\" isconfigure=\"" + std::to_string(config) + "\"";
    };
    const CASE cases[] = {
        {"rack 2", c.suction_group[0], sel(27, 2), true},
        {"rack 3", c.suction_group[0], sel(27, 3), false},
        {"suction group 3", c.suction_group[0], sel(2, 3), true},
        {"suction group 4", c.suction_group[0], sel(2, 4), false},
        {"suction group 4 set-up", c.suction_group[1], sel(3, 4, 0, 1), false},
        {"condenser of group 4", c.air_condenser[0], sel(1, 4), false},
        {"circuit 1/6", c.circuit[0], sel(4, 1, 6), true},
        {"circuit 1/7", c.circuit[0], sel(4, 1, 7), false},
        {"circuit 2/1 (group 2 has none)", c.circuit[0], sel(4, 2, 1), false},
        {"compressor of group 4", c.suction_group[0], sel(28, 4, 1), false},
        {"HVAC unit 2", c.hvac[0], sel(6, 2), true},
        {"HVAC unit 3", c.hvac[0], sel(6, 3), false},
        {"lighting zone 3", c.lighting_zone_page, sel(7, 3), true},
        {"lighting zone 4", c.lighting_zone_page, sel(7, 4), false},
        {"meter 2", c.energy_meter_page, sel(9, 2), false},
        {"relay output 2", c.point_pages[1], sel(16, 2), true},
        {"relay output 3", c.point_pages[1], sel(16, 3), false},
        {"sensor 1 (none configured)", c.point_pages[2], sel(17, 1), false},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_NE(k.page, nullptr);
        const std::string list = Read(k.page, 0, k.selection);
        const std::string table = Send("<cmd action=\"read_table\" compress=\"0\" tableaddress=\"" +
                                       std::to_string(Page_handle(k.page)) + "\"" + k.selection + "/>");
        const std::string summary = Send("<cmd action=\"read_kr_device_value\" compress=\"0\" stype=\"1\"" +
                                         k.selection + "/>");
        for (const std::string* reply : {&list, &table, &summary}) {
            if (k.exists)
                EXPECT_NE(Error_of(*reply), "65") << reply->substr(0, 400);
            else
                EXPECT_EQ(Error_of(*reply), "65") << reply->substr(0, 400);
        }
    }

    // The neutral zone of group 1 is written through its row; the same row sent for group 4
    // stores nothing.
    const PAGE_DEF* setup = c.suction_group[1];
    ROW row;
    int32_t slot = 0;
    for (; slot < static_cast<int32_t>(setup->tab_count) && row.empty(); ++slot)
        row = Find(Rows_of(Read(setup, slot, sel(3, 1, 0, 1))), rfsg_neutral_zone_psi);
    ASSERT_FALSE(row.empty());
    --slot;
    const float before = Db_getfval(rfsg_neutral_zone_psi, 4);
    const std::string refused = Write(setup, slot, sel(3, 4, 0, 1), row, "6.5");
    EXPECT_EQ(Error_of(refused), "65") << refused;
    EXPECT_EQ(refused.find("Success"), std::string::npos);
    EXPECT_EQ(Db_getfval(rfsg_neutral_zone_psi, 4), before);
    EXPECT_EQ(Operation(Write(setup, slot, sel(3, 1, 0, 1), row, "6.5")), "Success");
}

TEST_F(PageRows, StoreHoursRowsTakeATimeWholeInTheFormTheyShow)
{
    const PAGE_DEF* configure = web_catalogue->by_name[4];
    ASSERT_NE(configure, nullptr);
    constexpr int32_t MONDAY = 1;
    const ROW open = Find(Rows_of(Read(configure, 0, "")), syst_building_hours_open, MONDAY);
    ASSERT_FALSE(open.empty());
    struct CASE {
        int32_t h24;
        const char* text;
        int32_t stored;   // -1: refused with the clock's form as its reason
    };
    const CASE cases[] = {
        {0, "10:00 PM", 2200}, {0, "07:30 AM", 730}, {0, "12:00 AM", 0}, {0, "12:15 PM", 1215},
        {0, " 9:05 pm ", 2105}, {0, "abc", -1}, {0, "10:00", -1}, {0, "13:00 PM", -1}, {0, "10:60 AM", -1},
        {0, "10:00 PMX", -1}, {0, "", -1}, {1, "22:30", 2230}, {1, "00:00", 0}, {1, "10:00 PM", -1},
        {1, "24:00", -1}, {1, "1000", -1},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.text);
        Db_putval(k.h24, syst_mmiunits_time);
        Db_putval(815, syst_building_hours_open, MONDAY);
        const std::string reply = Write(configure, 0, "", open, k.text);
        if (k.stored < 0) {
            const char* why = k.h24 ? "Enter a time of day from 0:00 to 23:59"
                                    : "Enter a time of day from 1:00 to 12:59, with AM or PM";
            EXPECT_EQ(Operation(reply), "Failed") << reply;
            EXPECT_NE(reply.find("<message>" + std::string(why) + "</message>"), std::string::npos) << reply;
            EXPECT_EQ(Db_getval(syst_building_hours_open, MONDAY), 815);
        } else {
            EXPECT_EQ(Operation(reply), "Success") << reply;
            EXPECT_EQ(Db_getval(syst_building_hours_open, MONDAY), k.stored);
        }
    }
}

TEST_F(PageRows, TheTimeTabShowsTheControllersClock)
{
    const PAGE_DEF* configure = web_catalogue->by_name[4];
    ASSERT_NE(configure, nullptr);
    Db_putval(0, syst_mmiunits_date);
    // The clock's parameters as the clock task keeps them: Monday 12/14/2026 11:19.
    pv::syst_current_year() = 2026;
    pv::syst_current_month() = 12;
    pv::syst_current_day() = 14;
    pv::syst_current_time() = 1119;
    for (const auto& [h24, shown] : {std::pair{0, "12/14/26 11:19 AM"}, std::pair{1, "12/14/26 11:19"}}) {
        Db_putval(h24, syst_mmiunits_time);
        const ROW clock = Find(Rows_of(Read(configure, 0, "")), syst_current_time);
        ASSERT_FALSE(clock.empty());
        EXPECT_EQ(clock.at("value"), shown);
    }
}

TEST_F(PageRows, TheClockRowSetsTheClockFromADateAndTimeInTheFormItShows)
{
    const PAGE_DEF* configure = web_catalogue->by_name[4];
    ASSERT_NE(configure, nullptr);
    // The clock task takes the time set that the row's put sends.
    Install_task(RTIM_ID, Rtim_task);
    ASSERT_TRUE(Initialize_task(RTIM_ID));
    Run_all_pending_tasks();
    struct CASE {
        int32_t h24;
        int32_t order;     // date order: 0 month first, 2 day first
        const char* text;
        const char* shown;   // the row afterwards; null: refused with its reason, the clock as it was
        const char* why = "Not a date and time";
    };
    const CASE cases[] = {
        {0, 0, "03/14/27 09:26 PM", "03/14/27 09:26 PM"},
        {0, 0, " 2/29/28 12:05 am ", "02/29/28 12:05 AM"},
        {1, 2, "14/03/27 21:26", "14/03/27 21:26"},
        {1, 0, "12/31/99 23:59", "12/31/99 23:59"},
        {0, 0, "abc", nullptr},
        {0, 0, "", nullptr},
        {0, 0, "03/14/27", nullptr},                // no time
        {0, 0, "09:26 PM", nullptr},                // no date
        {0, 0, "03/14/27 21:26", nullptr},          // no AM or PM on a 12-hour clock
        {1, 0, "03/14/27 09:26 PM", nullptr},       // AM or PM on a 24-hour clock
        {0, 0, "02/30/27 10:00 AM", nullptr, "February 2027 has 28 days"},   // no such day
        {0, 0, "02/29/27 10:00 AM", nullptr, "February 2027 has 28 days"},   // no leap year
        {0, 0, "02/30/28 10:00 AM", nullptr, "February 2028 has 29 days"},
        {1, 2, "31/04/27 10:00", nullptr, "April 2027 has 30 days"},
        {0, 0, "13/01/27 10:00 AM", nullptr, "There is no month 13"},
        {0, 0, "14/03/27 09:26 PM", nullptr, "There is no month 14"},   // day first where the month comes first
        {1, 2, "03/14/27 21:26", nullptr, "There is no month 14"},      // month first where the day comes first
        {0, 0, "03/14/2027 09:26 PM", nullptr},     // the row shows two digits of the year
        {0, 0, "03/14/27 09:26:30 PM", nullptr},    // seconds the row does not show
        {0, 0, "03-14-27 09:26 PM", nullptr},
        {0, 0, "03/14/27 09:26 PM x", nullptr},
        {0, 0, "03/14/2709:26 PM", nullptr},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.text);
        Db_putval(k.h24, syst_mmiunits_time);
        Db_putval(k.order, syst_mmiunits_date);
        const auto clock_now = [] {
            return std::vector<int32_t>{pv::syst_current_year(), pv::syst_current_month(), pv::syst_current_day(),
                                        pv::syst_current_time()};
        };
        const std::vector<int32_t> before = clock_now();
        const ROW clock = Find(Rows_of(Read(configure, 0, "")), syst_current_time);
        ASSERT_FALSE(clock.empty());
        const std::string reply = Write(configure, 0, "", clock, k.text, clock.at("iVal"));
        Run_all_pending_tasks();
        const ROW after = Find(Rows_of(Read(configure, 0, "")), syst_current_time);
        if (!k.shown) {
            EXPECT_EQ(Operation(reply), "Failed") << reply;
            EXPECT_NE(reply.find("<message>" + std::string(k.why) + "</message>"), std::string::npos) << reply;
            EXPECT_EQ(after.at("value"), clock.at("value"));
            EXPECT_EQ(clock_now(), before);
        } else {
            EXPECT_EQ(Operation(reply), "Success") << reply;
            EXPECT_EQ(after.at("value"), k.shown);
        }
    }
    // Rows wide enough for seconds take them, and only in that form.
    Db_putval(0, syst_mmiunits_date);
    struct SECONDS_CASE {
        int32_t width;
        int32_t h24;
        const char* text;
        uint32_t seconds;   // 0: refused
    };
    constexpr uint32_t MARCH_14_2027 = 1804982400;
    const SECONDS_CASE wide[] = {
        {20, 0, "03/14/27 09:26:30 PM", MARCH_14_2027 + 21 * 3600 + 26 * 60 + 30},
        {18, 0, "03/14/27 09:26:30P", MARCH_14_2027 + 21 * 3600 + 26 * 60 + 30},
        {20, 1, "03/14/27 00:00:59", MARCH_14_2027 + 59},
        {20, 0, "03/14/27 09:26 PM", 0},
        {20, 0, "03/14/27 09:26:60 PM", 0},
        {8, 1, "03/14/27 00:00", 0},   // a time of day shows no date
    };
    for (const SECONDS_CASE& k : wide) {
        SCOPED_TRACE(k.text);
        uint32_t seconds = 0;
        EXPECT_EQ(Date_time_from_text(k.text, k.width, 0, k.h24 != 0, &seconds), k.seconds != 0);
        EXPECT_EQ(seconds, k.seconds);
    }
}

TEST_F(PageRows, EachStoreHoursRowIsNamedByItsDay)
{
    const std::vector<ROW> rows = Rows_of(Read(web_catalogue->by_name[4], 0, ""));
    static const char* const DAYS[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (int32_t day = 1; day <= 7; ++day) {
        SCOPED_TRACE(DAYS[day - 1]);
        const ROW open = Find(rows, syst_building_hours_open, day);
        const ROW closed = Find(rows, syst_building_hours_closed, day);
        ASSERT_FALSE(open.empty());
        ASSERT_FALSE(closed.empty());
        EXPECT_NE(open.at("name").find(std::string(DAYS[day - 1]) + " Open"), std::string::npos) << open.at("name");
        EXPECT_NE(closed.at("name").find(std::string(DAYS[day - 1]) + " Close"), std::string::npos)
            << closed.at("name");
    }
}

TEST_F(PageRows, ASuctionSettingsTabNamesItsGroupAndWritesToIt)
{
    Plant();
    const PAGE_DEF* suction = nullptr;
    for (int32_t p = 0; p < web_catalogue->page_count && !suction; ++p) {
        const TAB_DEF* tab = web_catalogue->pages[p]->tabs[0];
        if (tab && tab->items && tab->count > 1 && tab->items[1].pnum == rfsg_target_psi)
            suction = web_catalogue->pages[p];
    }
    ASSERT_NE(suction, nullptr);
    const int32_t first = pv::refr_sctn_grp_index(0, 0);
    const int32_t third = pv::refr_sctn_grp_index(1, 1);
    ASSERT_NE(first * third, 0);
    ASSERT_NE(first, third);
    // An object page of the third group opened first must not decide what the tab shows.
    Read(web_catalogue->suction_group[0], 0, " nodetype=\"255\" combo=\"2\" arg1=\"" + std::to_string(third) + "\"");

    const std::string shown = Read(suction, 0, "");
    const ROW target = Find(Rows_of(shown), rfsg_target_psi);
    ASSERT_FALSE(target.empty()) << shown.substr(0, 600);
    char name[64] = "";
    Suction_group_name_text(name, sizeof name, first);
    EXPECT_NE(shown.find("objectname=\"" + std::string(name) + "\""), std::string::npos) << shown.substr(0, 400);
    EXPECT_EQ(Operation(Write(suction, 0, "", target, "21.5")), "Success");
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_target_psi, first), 21.5f);

    // The group a request names is the one shown and written.
    const std::string group3 = " nodetype=\"255\" combo=\"2\" arg1=\"" + std::to_string(third) + "\"";
    Suction_group_name_text(name, sizeof name, third);
    EXPECT_NE(Read(suction, 0, group3).find("objectname=\"" + std::string(name) + "\""), std::string::npos);
    EXPECT_EQ(Operation(Write(suction, 0, group3, target, "18.5")), "Success");
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_target_psi, third), 18.5f);
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_target_psi, first), 21.5f);
}

TEST_F(PageRows, RowsRepeatedOverCompressorsAndRelaysNameTheirObject)
{
    Plant();
    // Three compressors on the first group: each Capacity and Unloaders row names its compressor.
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    Db_putval(3, rfcp_num_of_comp, sg);
    Db_putval(2, rfcp_num_of_unld, sg, 2);
    const std::string group = " nodetype=\"255\" combo=\"3\" arg1=\"" + std::to_string(sg) + "\" isconfigure=\"1\"";
    const std::vector<ROW> rows = Rows_of(Read(web_catalogue->suction_group[1], 0, group));
    for (int32_t c = 1; c <= 3; ++c) {
        SCOPED_TRACE(c);
        const std::string compressor = "Compressor " + std::to_string(c) + " ";
        const ROW capacity = Find(rows, rfcp_btus, c);
        const ROW unloaders = Find(rows, rfcp_num_of_unld, c);
        ASSERT_FALSE(capacity.empty());
        ASSERT_FALSE(unloaders.empty());
        EXPECT_NE(capacity.at("name").find(compressor + "Capacity"), std::string::npos) << capacity.at("name");
        EXPECT_NE(unloaders.at("name").find(compressor + "Unloaders"), std::string::npos) << unloaders.at("name");
    }
    int32_t named = 0;
    for (const ROW& r : rows)
        named += r.count("pnum") && r.at("pnum") == std::to_string(rfcp_unld_pct) &&
                 r.at("name").find("Compressor 2 ") != std::string::npos;
    EXPECT_EQ(named, 2);

    // The relay output page's alarm count row is indexed by the chosen relay as its name row is.
    const PAGE_DEF* page = web_catalogue->point_pages[1];
    const std::string selection = " nodetype=\"255\" combo=\"16\" arg1=\"2\"";
    ROW alarms, name;
    for (int32_t slot = 0; slot < static_cast<int32_t>(page->tab_count) && alarms.empty(); ++slot) {
        const std::vector<ROW> tab = Rows_of(Read(page, slot, selection));
        alarms = Find(tab, digi_alarm_count);
        name = Find(tab, digi_name);
    }
    ASSERT_FALSE(alarms.empty());
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name.at("bnum"), "0");
    EXPECT_EQ(alarms.at("bnum"), name.at("bnum"));
}

// A point of the network's points lists opens that point's own page, as the client opens a link
// row (its parameter, number, group and list place as the parent), headed by the point's name:
// the point's name, address and type, and a name saved there lands on that point, its neighbour
// unchanged.
TEST_F(PageRows, ANetworkPointOpensItsOwnPageAndANameSavedThereLandsOnIt)
{
    Plant();
    const int32_t points[] = {Plant_point(mis_ro, 1), Plant_point(mis_ro, 2)};
    const char* names[] = {"Dock light", "Sign relay"};
    for (int32_t k = 0; k < 2; ++k) {
        ASSERT_NE(points[k], 0);
        Db_puts(names[k], digi_name, DB_IDX_POINT, points[k]);
    }
    constexpr const char* NODES_TAB = "5";
    constexpr const char* POINTS_TAB = "1";
    constexpr const char* RELAYS_TAB = "0";
    const std::string relays_type = " configuretype=\"14\"";   // the relays' tab and page type
    auto address = [](const std::string& body) {
        static const std::regex at("<tableaddress>([0-9]+)</tableaddress>");
        std::smatch m;
        return std::regex_search(body, m, at) ? m[1].str() : std::string("0");
    };
    const std::string nodes = address(Send("<cmd action=\"read_list\" compress=\"0\" table_name=\"configure\" index=\"" +
                                           std::string(NODES_TAB) + "\"" + ROW1 + "/>"));
    const std::string lists = address(Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" + nodes +
                                           "\" index=\"" + POINTS_TAB + "\"" + ROW1 + "/>"));
    const std::vector<ROW> relays = Rows_of(Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" + lists +
                                                 "\" index=\"" + RELAYS_TAB + "\"" + relays_type + ROW1 + "/>"));
    int32_t opened = 0;
    for (const ROW& link : relays) {
        const auto target = link.find("listtabaddr");
        if (target == link.end() || target->second == "0")
            continue;
        const int32_t k = link.at("bnum") == std::to_string(points[0]) ? 0
                          : link.at("bnum") == std::to_string(points[1]) ? 1
                                                                          : -1;
        if (k < 0)
            continue;
        SCOPED_TRACE(names[k]);
        ++opened;
        // The page it opens is headed by the point's name, not by the row's value columns.
        EXPECT_EQ(link.at("listtabname"), names[k]);
        const PAGE_DEF* page = Page_of_handle(static_cast<uint32_t>(std::stoul(target->second)));
        ASSERT_NE(page, nullptr);
        const std::string parent = " useparent=\"1\" parentpnum=\"" + link.at("pnum") + "\" parentbnum=\"" +
                                   link.at("bnum") + "\" parentgroup=\"" + link.at("group") +
                                   "\" parentlistindex=\"" + link.at("listindex") + "\" listcombo=\"" +
                                   link.at("combo") + "\"" + relays_type;
        const std::vector<ROW> rows = Rows_of(Read(page, 0, parent));
        const ROW name = Find(rows, digi_name);
        const ROW type = Find(rows, digi_value_type);
        ASSERT_FALSE(name.empty());
        ASSERT_FALSE(type.empty());
        EXPECT_EQ(name.at("value"), names[k]);
        EXPECT_NE(type.at("value"), "");
        EXPECT_EQ(Find(rows, dbsy_digi_ro_bdpt_num).at("value"), First_word(link.at("name")));

        const char* renamed = k == 0 ? "Door alarm" : "Back light";
        EXPECT_EQ(Operation(Write(page, 0, parent, name, renamed)), "Success");
        char stored[32] = "", other[32] = "";
        Db_gets(stored, digi_name, DB_IDX_POINT, points[k]);
        Db_gets(other, digi_name, DB_IDX_POINT, points[1 - k]);
        EXPECT_EQ(std::string(stored), renamed);
        EXPECT_EQ(std::string(other), names[1 - k]);
        names[k] = renamed;   // the name the other point's check finds here
    }
    EXPECT_EQ(opened, 2);
}

TEST_F(PageRows, DeviceFilesShowTheirTimeOnTheControllersClock)
{
    // A device file modified at 2026-12-14 11:19:00 UTC, a host ten hours east of UTC and a
    // controller on UTC: the listing shows 11:19.
    const std::string dir = testing::TempDir() + "page_rows_devices_" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir + "pack.edf") << "Revision: 2.1\n"; }
    constexpr time_t MODIFIED = 1797247140;   // 2026-12-14 11:19:00 UTC
    const timespec times[2] = {{MODIFIED, 0}, {MODIFIED, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir + "pack.edf").c_str(), times, 0), 0);
    const char* old_tz = std::getenv("TZ");
    const std::string saved = old_tz ? old_tz : "";
    setenv("TZ", "<+10>-10", 1);
    tzset();
    char old_dir[sizeof device_file_dir];
    std::memcpy(old_dir, device_file_dir, sizeof old_dir);
    std::snprintf(device_file_dir, sizeof device_file_dir, "%s", dir.c_str());
    Db_putval(0, syst_utc_time_zone_offset);
    Db_putval(0, syst_dst_enable);
    Db_putval(0, syst_mmiunits_time);
    Db_putval(0, syst_mmiunits_date);
    this_uconn = 1;

    const PAGE_DEF* files = nullptr;
    int32_t slot = -1;
    for (int32_t p = 0; p < web_catalogue->page_count && !files; ++p)
        for (int32_t k = 0; k < static_cast<int32_t>(web_catalogue->pages[p]->tab_count) && k < PAGE_TAB_SLOTS; ++k) {
            const TAB_DEF* tab = web_catalogue->pages[p]->tabs[k];
            if (tab && !tab->items && tab->count == DYN_NODE_FILE_LIST) {
                files = web_catalogue->pages[p];
                slot = k;
                break;
            }
        }
    ASSERT_NE(files, nullptr);
    const std::string body = Read(files, slot, "");
    std::memcpy(device_file_dir, old_dir, sizeof old_dir);
    if (old_tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    std::filesystem::remove_all(dir);
    const size_t at = body.find("pack.edf");
    ASSERT_NE(at, std::string::npos) << body.substr(0, 600);
    EXPECT_NE(body.substr(at, 60).find("12/14/26 11:19"), std::string::npos) << body.substr(at, 60);
}

// ---- Units and names of the object rows --------------------------------------------------------
// A value row of a unit carries its unit once, in the controller's display units, beside a value
// that is the number alone; an object has one name in every reply; a circuit's Status names each
// point it shows.
namespace {
// The unit settings: pressure psi or bar, temperature degrees F or C.
constexpr int32_t PRES_PSI = 1, PRES_BAR = 2, TEMP_DEGF = 3, TEMP_DEGC = 4;
const std::string DEG_F = "\xC2\xB0" "F";
const std::string DEG_C = "\xC2\xB0" "C";

class ObjectRows : public PageRows {
protected:
    // Two racks "A" and "B" of one suction group each, two circuits on each group; the first
    // group's first compressor has two unloaders, the first circuit controls its temperature.
    void Two_racks()
    {
        Db_putval(2, refr_num_of_racks);
        Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
        Db_putval(1, refr_num_of_sctn_grps_per_rack, 2);
        Gl_puts("A", refr_racks_id, 1);
        Gl_puts("B", refr_racks_id, 2);
        for (int32_t r = 0; r < 2; ++r)
            Db_putval(2, rfct_num_of_circuits, pv::refr_sctn_grp_index(r, 0));
        const int32_t sg = pv::refr_sctn_grp_index(0, 0);
        Db_putval(2, rfcp_num_of_unld, sg, 1);
        Db_putval(1, rfct_temp_cntl_enabl, sg, 1);
    }
    static std::string Selection(int32_t combo, int32_t a, int32_t b, int32_t configure)
    {
        return " nodetype=\"255\" combo=\"" + std::to_string(combo) + "\" arg1=\"" + std::to_string(a) +
               "\" arg2=\"" + std::to_string(b) + "\" isconfigure=\"" + std::to_string(configure) + "\"";
    }
    // The first row of parameter pnum (index 2 `over` when not -1) on any tab of the page.
    static ROW Row_of(const PAGE_DEF* page, const std::string& selection, int32_t pnum, int32_t over = -1)
    {
        for (int32_t slot = 0; page && slot < static_cast<int32_t>(page->tab_count); ++slot) {
            const ROW row = Find(Rows_of(Read(page, slot, selection)), pnum, over);
            if (!row.empty())
                return row;
        }
        return {};
    }
};
}  // namespace

TEST_F(ObjectRows, AValueRowCarriesItsUnitOnceInTheDisplayUnits)
{
    Two_racks();
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    const std::string group = Selection(3, sg, 0, 1), circuit = Selection(4, sg, 1, 0);
    const WEB_CATALOGUE& c = *web_catalogue;
    struct CASE {
        const char* what;
        const PAGE_DEF* page;
        std::string selection;
        int32_t pnum, over;
        std::string us, metric;   // the unit on a psi/degrees F controller and on a metric one
    };
    const CASE cases[] = {
        {"pressure", c.suction_group[1], group, rfsg_neutral_zone_psi, -1, "psi", "Bar"},
        {"temperature", c.circuit[0], circuit, rfct_target_temp, -1, DEG_F, DEG_C},
        {"temperature difference", c.circuit[0], circuit, rfct_temp_range, -1, DEG_F, DEG_C},
        {"no unit", c.circuit[0], circuit, rfct_num_of_sensors_per_circ, -1, "", ""},
        {"percent", c.suction_group[1], group, rfcp_unld_pct, 1, "%", "%"},
    };
    const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    for (const bool metric : {false, true}) {
        Db_putval(metric ? PRES_BAR : PRES_PSI, syst_mmiunits_pres);
        Db_putval(metric ? TEMP_DEGC : TEMP_DEGF, syst_mmiunits_temp);
        for (const CASE& k : cases) {
            SCOPED_TRACE(std::string(k.what) + (metric ? " metric" : " us"));
            const ROW row = Row_of(k.page, k.selection, k.pnum, k.over);
            ASSERT_FALSE(row.empty());
            EXPECT_EQ(row.at("units"), metric ? k.metric : k.us);
            EXPECT_TRUE(std::regex_match(row.at("value"), number)) << "value \"" << row.at("value") << "\"";
        }
    }
}

namespace {
// The text of the first element `element` of a reply, or of its attribute `attr` when one is named.
std::string Element_text(const std::string& body, const std::string& element, const std::string& attr = "")
{
    const std::regex text(attr.empty() ? "<" + element + "[^>]*>([^<]*)<" : "<" + element + "[^>]* " + attr + "=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(body, m, text) ? m[1].str() : "<none>";
}
}  // namespace

TEST_F(ObjectRows, AnObjectHasOneNameInEveryReply)
{
    Two_racks();
    for (const bool with_ids : {true, false}) {
        SCOPED_TRACE(with_ids ? "racks with ids" : "racks without ids");
        if (!with_ids) {
            // A plant stored without rack ids: its racks are still told apart.
            pv::refr_racks_id(0)[0] = '\0';
            pv::refr_racks_id(1)[0] = '\0';
        }
        std::vector<std::string> circuits;
        for (int32_t rk = 1; rk <= 2; ++rk) {
            SCOPED_TRACE(rk);
            const int32_t sg = pv::refr_sctn_grp_index(rk - 1, 0);
            const std::string ids = " rack_id=\"" + std::to_string(rk) + "\" suction_id=\"1\"";
            // The circuit: its form, its summary line, its page and the system report.
            const std::string form = Ask("<cmd compress=\"0\" action=\"read_circuit\"" + ids + " circuit_id=\"1\"/>");
            const std::string name = Element_text(form, "name");
            EXPECT_EQ(name, name.substr(0, name.find_last_not_of(' ') + 1)) << "trailing blank";
            EXPECT_EQ(name.find("  "), std::string::npos) << name;
            const std::string circuit = Selection(4, sg, 1, 0);
            EXPECT_EQ(Element_text(Send("<cmd action=\"read_kr_device_value\" compress=\"0\" stype=\"5\"" + circuit + "/>"),
                                   "devicevalue", "name"),
                      name);
            EXPECT_EQ(Element_text(Read(web_catalogue->circuit[0], 0, circuit), "resp", "objectname"), name);
            circuits.push_back(name);

            // The suction group: its form, its summary line and its page.
            const std::string group_form = Ask("<cmd compress=\"0\" action=\"read_suction_group\"" + ids + "/>");
            const std::string group = Element_text(group_form, "name");
            EXPECT_EQ(group.find("Compressor"), std::string::npos) << group;
            EXPECT_EQ(Element_text(Send("<cmd action=\"read_kr_device_value\" compress=\"0\" stype=\"4\"" +
                                        Selection(2, sg, 0, 0) + "/>"),
                                   "devicevalue", "name"),
                      group);

            // The condenser: named by its rack, without a trailing blank.
            const std::string condenser =
                Element_text(Ask("<cmd compress=\"0\" action=\"read_condenser\" rack_id=\"" + std::to_string(rk) + "\"/>"),
                             "name");
            EXPECT_EQ(condenser.back() != ' ', true) << "\"" << condenser << "\"";
        }
        EXPECT_NE(circuits[0], circuits[1]);
        std::vector<char> text(SYSTEM_REPORT_SIZE);
        const std::string report(text.data(), Build_system_report(text.data(), text.size()));
        for (const std::string& name : circuits)
            EXPECT_NE(report.find(name), std::string::npos) << name;
    }
}

TEST_F(ObjectRows, ACircuitStatusNamesEachPointItShowsAndNoMarkForAValue)
{
    Two_racks();
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    // The circuit's case sensor and its defrost relay are wired; no case sensor has a valid value
    // yet, so the control keeps its no-sensor mark.
    Db_putval(1, rfct_num_of_sensors_per_circ, sg, 1);
    const int32_t case_point = Plant_wire(rfct_case_temp, sg, 1, 1);
    const int32_t defrost_point = Plant_wire(rfct_defr, sg, 1);
    ASSERT_GT(case_point, 0);
    ASSERT_GT(defrost_point, 0);
    Db_putfval(444.4f, rfct_temp_cntl_value, sg, 1);
    const std::string circuit = Selection(4, sg, 1, 0);
    const std::vector<ROW> rows = Rows_of(Read(web_catalogue->circuit[0], 0, circuit));
    ASSERT_FALSE(rows.empty());
    std::vector<std::string> labels;
    int32_t points = 0;
    for (const ROW& r : rows) {
        if (!r.count("pnum"))
            continue;
        const int32_t pnum = std::stoi(r.at("pnum"));
        if (pnum == rfct_temp_cntl_value) {
            EXPECT_EQ(r.at("value").find("444"), std::string::npos) << r.at("value");
            EXPECT_EQ(r.at("units"), "");
        }
        if (pnum != anlg_current_value && pnum != digi_current_value)
            continue;
        ++points;
        // A point row is named by its point, which names the case or output it shows.
        const std::string name = r.at("name");
        EXPECT_NE(name.find_first_not_of(' '), std::string::npos) << "a point row without a name";
        EXPECT_EQ(name.find("Pump 1"), std::string::npos) << name;
        for (const std::string& seen : labels)
            EXPECT_NE(seen, name) << "two point rows named alike";
        labels.push_back(name);
    }
    char case_name[64] = "", defrost_name[64] = "";
    Db_gets(case_name, anlg_name, DB_IDX_POINT, case_point);
    Db_gets(defrost_name, digi_name, DB_IDX_POINT, defrost_point);
    EXPECT_NE(std::find(labels.begin(), labels.end(), std::string(case_name)), labels.end()) << case_name;
    EXPECT_NE(std::find(labels.begin(), labels.end(), std::string(defrost_name)), labels.end()) << defrost_name;
    EXPECT_GE(points, 2);
}

// The circuit's case temperature row shows the control temperature with its unit; while the
// control has none it says why, instead of an empty row under a summary that shows a value.
TEST_F(ObjectRows, ACircuitsCaseTempRowSaysWhyItHasNoValue)
{
    Two_racks();
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    constexpr float NO_SENSOR_MARK = 444.4f;
    const struct {
        int32_t sensors;   // case sensors the circuit counts
        bool wired;        // its first case sensor has an address
        float control;     // the control temperature the circuit holds
        const char* value;
        const char* units;
    } cases[] = {
        {0, false, NO_SENSOR_MARK, "No sensor addressed", ""},
        {1, false, NO_SENSOR_MARK, "No sensor addressed", ""},
        {1, true, NO_SENSOR_MARK, "Sensor Failure", ""},
        {1, true, 35.0f, "35.0", "\xC2\xB0" "F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sensors) + (c.wired ? " wired " : " unwired ") + std::to_string(c.control));
        Db_putval(c.sensors, rfct_num_of_sensors_per_circ, sg, 1);
        if (c.wired) {
            ASSERT_GT(Plant_wire(rfct_case_temp, sg, 1, 1), 0);
        }
        Db_putfval(c.control, rfct_temp_cntl_value, sg, 1);
        bool found = false;
        for (const ROW& r : Rows_of(Read(web_catalogue->circuit[0], 0, Selection(4, sg, 1, 0)))) {
            if (!r.count("pnum") || std::stoi(r.at("pnum")) != rfct_temp_cntl_value)
                continue;
            found = true;
            EXPECT_EQ(r.at("value"), c.value);
            EXPECT_EQ(r.at("units"), c.units);
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(ObjectRows, ACircuitsRunTimesAreThoseOfItsOwnRelaysEachNamed)
{
    Two_racks();
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    // The refrigeration relay ran 75 minutes today, the defrost relay 12.
    constexpr int32_t RELAY_MINUTES = 75, DEFROST_MINUTES = 12;
    const int32_t relay = Plant_wire(rfct_temp_cntl, sg, 1);
    const int32_t defrost = Plant_wire(rfct_defr, sg, 1);
    ASSERT_GT(relay, 0);
    ASSERT_GT(defrost, 0);
    Db_putval(RELAY_MINUTES, digi_stat_runtime_today, DB_IDX_POINT, relay);
    Db_putval(DEFROST_MINUTES, digi_stat_runtime_today, DB_IDX_POINT, defrost);
    char relay_name[64] = "";
    Db_gets(relay_name, digi_name, DB_IDX_POINT, relay);
    const std::vector<ROW> rows = Rows_of(Read(web_catalogue->circuit[0], 0, Selection(4, sg, 1, 0)));
    // Each run-time row under its heading: the refrigeration rows name their relay, as the
    // circuit may also have a valve whose run times stand beside them.
    std::map<std::string, ROW> today;
    std::string heading;
    for (const ROW& r : rows) {
        if (!r.count("pnum") || r.at("pnum") == "0")
            heading = r.count("name") ? r.at("name") : "";
        else if (std::stoi(r.at("pnum")) == digi_stat_runtime_today)
            today[heading] = r;
    }
    ASSERT_EQ(today.size(), 2u);
    const ROW& refrig = today.begin()->first.find("Refrig") != std::string::npos ? today.begin()->second
                                                                                  : today.rbegin()->second;
    const ROW& defr = today.begin()->first.find("Defrost") != std::string::npos ? today.begin()->second
                                                                                 : today.rbegin()->second;
    EXPECT_EQ(refrig.at("name").find(relay_name), 0u) << refrig.at("name");
    EXPECT_NE(refrig.at("value").find(std::to_string(RELAY_MINUTES)), std::string::npos) << refrig.at("value");
    EXPECT_NE(defr.at("value").find(std::to_string(DEFROST_MINUTES)), std::string::npos) << defr.at("value");
}

TEST_F(ObjectRows, ACondenserStatusNamesEachFanAndShowsTheTargetItHolds)
{
    Two_racks();
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    Db_putval(1, rfcd_cond_style, 1);
    Db_putval(3, rfcd_num_of_fans, 1);
    const std::string condenser = Selection(1, sg, 0, 0);
    const auto status = [&] { return Rows_of(Read(web_catalogue->air_condenser[0], 0, condenser)); };
    // Controlled on its discharge pressure: the pressure target; each fan by its number.
    std::vector<ROW> rows = status();
    std::vector<std::string> fans;
    for (const ROW& r : rows)
        if (r.count("pnum") && std::stoi(r.at("pnum")) == rfcd_fan_status)
            fans.push_back(r.at("name"));
    EXPECT_EQ(fans, (std::vector<std::string>{"Fan 1", "Fan 2", "Fan 3"}));
    EXPECT_FALSE(Find(rows, rfcd_target_dsch_psi_sp).empty());
    // Controlled on its saturated condensing temperature: the temperature target its control
    // holds, once, in the temperature unit.
    constexpr int32_t COND_SENSOR_SAT_COND = 2;
    Db_putval(COND_SENSOR_SAT_COND, rfcd_cntl_sensor_type, 1);
    Db_putfval(95.0f, rfcd_target_temp, 1);
    const auto temperature_target = [](const std::vector<ROW>& shown) {
        int32_t targets = 0;
        for (const ROW& r : shown)
            if (r.count("pnum") && std::stoi(r.at("pnum")) == rfcd_target_dsch_psi_sp) {
                ++targets;
                EXPECT_NE(r.at("value").find("95.0"), std::string::npos) << r.at("value");
                EXPECT_NE(r.at("units").find("F"), std::string::npos) << r.at("units");
            }
        EXPECT_EQ(targets, 1);
    };
    temperature_target(status());
    // Water-cooled, controlled on its temperature sensor: the same.
    constexpr int32_t COND_WATER_COOLED = 3, WCC_SENSOR_TEMP = 1;
    Db_putval(COND_WATER_COOLED, rfcd_cond_style, 1);
    Db_putval(WCC_SENSOR_TEMP, rfcd_wcc_ctrl_snsr_type, 1);
    Db_putfval(95.0f, rfcd_target_temp, 1);
    temperature_target(Rows_of(Read(web_catalogue->water_condenser[0], 0, condenser)));
}
