// The racks of a plant whose middle rack has lost its groups (racks 1 and 3 exist, the rack count
// is 2), through the requests a browser sends: the third rack, its group, condenser and circuit
// open their pages and are listed in the menu; the rows of the configuration's Control tab name
// the rack they read and write; and those rows are the same whatever page was read before.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {
using ROW = LIST_ROW;
constexpr const char* ROW1 = " acct=\"3\" auth=\"12345\"";
constexpr int32_t WATER_COOLED = 3;
constexpr int32_t NO_ERROR = 0, BAD_INDEX = 65;
// The configuration's Control page and its first tab (the plant's counts).
constexpr const char* CONTROL_TABLE = "<cmd action=\"read_list\" compress=\"0\" table_name=\"configure\" index=\"4\"/>";
constexpr int32_t CONTROL_TAB = 0;

int32_t Error_of(const std::string& reply)
{
    static const std::regex error(" error=\"([0-9]+)\"");
    std::smatch m;
    return std::regex_search(reply, m, error) ? std::stoi(m[1].str()) : -1;
}

std::string Text(const std::string& reply, const std::string& tag)
{
    const size_t at = reply.find("<" + tag + ">");
    if (at == std::string::npos)
        return "";
    const size_t from = at + tag.size() + 2;
    return reply.substr(from, reply.find('<', from) - from);
}

ROW Named_row(const std::vector<ROW>& rows, const std::string& name)
{
    for (const ROW& r : rows)
        if (r.count("name") && r.at("name") == name)
            return r;
    return {};
}

std::vector<std::string> Names(const std::vector<ROW>& rows)
{
    std::vector<std::string> out;
    for (const ROW& r : rows)
        out.push_back(r.count("name") ? r.at("name") : "");
    return out;
}

class RackGap : public PageWorld {
protected:
    // Racks A and B of two groups each and rack C of one (the plant's five), made as the Control
    // tab makes them; rack C has a water-cooled condenser and one circuit on its group.
    void Three_racks()
    {
        for (int32_t rack = 1; rack <= 3; ++rack)
            Db_putval(rack == 3 ? 1 : 2, refr_num_of_sctn_grps_per_rack, rack);
        ASSERT_EQ(pv::refr_num_of_racks(), 3);
        c_group = pv::refr_sctn_grp_index(2, 0);
        ASSERT_NE(c_group, 0);
        Db_putval(WATER_COOLED, rfcd_cond_style, 3);
        Db_putval(1, rfct_num_of_circuits, c_group);
        Db_putval(0, rfct_type, c_group, 1);
    }
    // Rack B loses its groups: racks 1 and 3 stay.
    void Gap()
    {
        Three_racks();
        Db_putval(0, refr_num_of_sctn_grps_per_rack, 2);
        ASSERT_EQ(pv::refr_num_of_racks(), 2);
        ASSERT_EQ(pv::refr_rack_exists(1), 0);
        ASSERT_NE(pv::refr_rack_exists(2), 0);
        ASSERT_EQ(pv::refr_sctn_grp_index(2, 0), c_group);
    }
    const PAGE_DEF* Control_page()
    {
        const std::string tables = Send(CONTROL_TABLE);
        const std::string address = Text(tables, "tableaddress");
        return address.empty() ? nullptr : Page_of_handle(static_cast<uint32_t>(std::stoul(address)));
    }
    std::vector<ROW> Control_rows(const PAGE_DEF* page)
    {
        return Rows_of(Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" +
                            std::to_string(Page_handle(page)) + "\" index=\"" + std::to_string(CONTROL_TAB) + "\"/>"));
    }
    std::string Write(const PAGE_DEF* page, const ROW& row, int32_t value)
    {
        const std::string v = std::to_string(value);
        const std::string reply = Send(
            "<cmd action=\"write_list\" tableaddress=\"" + std::to_string(Page_handle(page)) + "\" index=\"" +
            std::to_string(CONTROL_TAB) + "\" enterfunc=\"" + row.at("enterfunc") + "\" pnum=\"" + row.at("pnum") +
            "\" bnum=\"" + row.at("bnum") + "\" over=\"" + row.at("over") + "\" token=\"" + row.at("token") +
            "\" type=\"" + row.at("type") + "\" width=\"" + (row.count("width") ? row.at("width") : "0") +
            "\" ival=\"" + v + "\" value=\"" + v + "\"" + ROW1 + "/>");
        return Text(reply, "operation");
    }
    // An object's page as the browser opens it: its tab strip, then its first tab's rows.
    struct OPENED {
        int32_t strip_error, rows_error;
    };
    OPENED Open(const std::string& selection, const std::string& nodetype = "255")
    {
        const std::string strip = Send("<cmd action=\"read_status\" compress=\"0\" nodetype=\"" + nodetype +
                                       "\" isconfigure=\"0\"" + selection + "/>");
        const std::string address = Text(strip, "tableaddress");
        if (address.empty())
            return {Error_of(strip), -1};
        const std::string rows = Send("<cmd action=\"read_list\" compress=\"0\" nodetype=\"" + nodetype +
                                      "\" isconfigure=\"0\"" + selection + " tableaddress=\"" + address + "\" index=\"0\"/>");
        return {Error_of(strip), Error_of(rows)};
    }
    int32_t c_group = 0;
};
}  // namespace

TEST_F(RackGap, TheRackAfterARackWithoutGroupsOpensWithItsObjects)
{
    Gap();
    const std::string g = std::to_string(c_group);
    struct CASE {
        const char* what;
        std::string selection;
    };
    const CASE cases[] = {
        {"rack C", " stype=\"4\" combo=\"27\" arg1=\"3\""},
        {"its group", " stype=\"4\" combo=\"2\" arg1=\"" + g + "\""},
        {"its condenser", " stype=\"21\" combo=\"1\" arg1=\"" + g + "\""},
        {"its circuit", " stype=\"5\" combo=\"5\" arg1=\"" + g + "\" arg2=\"1\" arg3=\"1\""},
    };
    for (const CASE& c : cases) {
        const OPENED o = Open(c.selection);
        EXPECT_EQ(o.strip_error, NO_ERROR) << c.what;
        EXPECT_EQ(o.rows_error, NO_ERROR) << c.what;
        const std::string line = Send("<cmd action=\"read_kr_device_value\" nodetype=\"255\" isconfigure=\"0\"" +
                                      c.selection + "/>");
        EXPECT_EQ(Error_of(line), NO_ERROR) << c.what << ": " << line.substr(0, 300);
    }
    // Rack B is gone: its page is refused.
    EXPECT_EQ(Open(" stype=\"4\" combo=\"27\" arg1=\"2\"").strip_error, BAD_INDEX);

    // The menu lists rack C and its group.
    const std::string devices = Send("<cmd action=\"read_devices\" compress=\"0\"/>");
    EXPECT_NE(devices.find("<name>Rack C</name>"), std::string::npos) << devices.substr(0, 600);
    EXPECT_EQ(devices.find("<name>Rack B</name>"), std::string::npos);
}

TEST_F(RackGap, ControlTabRowsNameTheRackTheyReadAndWrite)
{
    Gap();
    const PAGE_DEF* page = Control_page();
    ASSERT_NE(page, nullptr);
    Db_putval(1, refr_refrigerant, 1);
    Db_putval(2, refr_refrigerant, 2);
    Db_putval(4, refr_refrigerant, 3);
    std::vector<ROW> rows = Control_rows(page);
    for (const std::string& name : Names(rows))
        EXPECT_NE(name.rfind("Rack B", 0), 0u) << "rack B does not exist, yet a row is named " << name;
    // Each rack's rows show its own settings.
    const ROW a_groups = Named_row(rows, "Rack A Suction Groups");
    const ROW c_groups = Named_row(rows, "Rack C Suction Groups");
    ASSERT_FALSE(a_groups.empty());
    ASSERT_FALSE(c_groups.empty()) << "no row of rack C's group count";
    EXPECT_EQ(c_groups.at("iVal"), "1");
    const ROW c_refrigerant = Named_row(rows, "Rack C Refrigerant");
    ASSERT_FALSE(c_refrigerant.empty());
    EXPECT_EQ(c_refrigerant.at("iVal"), "4");
    const ROW c_circuits = Named_row(rows, "Rack C Suction Group 1 Number of circuits");
    ASSERT_FALSE(c_circuits.empty()) << "rack C's groups have no rows";
    EXPECT_EQ(c_circuits.at("iVal"), "1");

    // A write through a row named rack C changes rack C alone.
    EXPECT_EQ(Write(page, c_refrigerant, 5), "Success");
    EXPECT_EQ(pv::refr_refrigerant(2), 5);
    EXPECT_EQ(pv::refr_refrigerant(1), 2);
    EXPECT_EQ(pv::refr_refrigerant(0), 1);
    EXPECT_EQ(Write(page, c_circuits, 2), "Success");
    EXPECT_EQ(pv::rfct_num_of_circuits(c_group - 1), 2);
    EXPECT_EQ(Write(page, Named_row(Control_rows(page), "Rack C Suction Groups"), 2), "Success");
    EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(2), 2);
    EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(1), 0);
    EXPECT_EQ(pv::refr_rack_exists(1), 0);
}

TEST_F(RackGap, ControlTabRowsDoNotDependOnThePageReadBefore)
{
    for (int32_t rack = 1; rack <= 2; ++rack)
        Db_putval(2, refr_num_of_sctn_grps_per_rack, rack);
    Db_putval(1, refr_mntr_phloss_enabl, 1);
    pv::hvac_num_of_ahu() = pv::lite_num_of_zones() = pv::emon_num_of_meters() = pv::mis_ro_count() = 1;
    const PAGE_DEF* page = Control_page();
    ASSERT_NE(page, nullptr);
    // The rows after a refrigeration page.
    Open(" stype=\"4\" combo=\"2\" arg1=\"1\"");
    const std::vector<std::string> expected = Names(Control_rows(page));
    for (const char* row : {"Rack A Condenser", "Rack A Suction Groups", "Rack B Suction Groups",
                            "Rack A Phase loss by suction group"})
        EXPECT_NE(std::find(expected.begin(), expected.end(), row), expected.end()) << row;
    struct CASE {
        const char* what;
        const char* selection;
        const char* nodetype;
    };
    const CASE cases[] = {
        {"meter", " stype=\"7\" combo=\"9\" arg1=\"1\"", "255"},
        {"lighting zone", " stype=\"6\" combo=\"7\" arg1=\"1\"", "255"},
        {"HVAC unit", " stype=\"1\" combo=\"6\" arg1=\"1\"", "2"},
        {"relay", " stype=\"17\" combo=\"16\" arg1=\"1\"", "255"},
    };
    for (const CASE& c : cases) {
        const OPENED o = Open(c.selection, c.nodetype);
        ASSERT_EQ(o.strip_error, NO_ERROR) << c.what;
        EXPECT_EQ(Names(Control_rows(page)), expected) << "after a " << c.what << " page";
    }
}

TEST_F(RackGap, RackCountCountsTheRacksThatExist)
{
    // Each case: rack places made to lose their groups after three racks were made, the rack count
    // written on the Control tab, then which places hold a rack.
    struct CASE {
        const char* what;
        std::vector<int32_t> emptied;
        int32_t count;
        std::vector<int32_t> exist;
    };
    const CASE cases[] = {
        {"racks A and C, one more", {2}, 3, {1, 1, 1}},
        {"racks A and C, one less", {2}, 1, {1, 0, 0}},
        {"racks B and C, one less", {1}, 1, {0, 1, 0}},
    };
    for (const CASE& c : cases) {
        for (int32_t rack = 1; rack <= 3; ++rack)
            Db_putval(0, refr_num_of_sctn_grps_per_rack, rack);
        Three_racks();
        for (int32_t rack : c.emptied)
            Db_putval(0, refr_num_of_sctn_grps_per_rack, rack);
        const PAGE_DEF* page = Control_page();
        ASSERT_NE(page, nullptr);
        const ROW racks = Named_row(Control_rows(page), "Racks");
        ASSERT_FALSE(racks.empty()) << c.what;
        EXPECT_EQ(Write(page, racks, c.count), "Success") << c.what;
        EXPECT_EQ(pv::refr_num_of_racks(), c.count) << c.what;
        for (int32_t rack = 1; rack <= 3; ++rack)
            EXPECT_EQ(pv::refr_rack_exists(rack - 1) != 0 ? 1 : 0, c.exist[rack - 1]) << c.what << ": rack " << rack;
    }
}

TEST_F(RackGap, RowsReadBeforeTheRacksChangedWriteTheRackTheyNamed)
{
    // Each case: a row of rack C read in the gap, the rack count written after it (rack B is made
    // again at its place, or rack C goes), the value the old row then writes, and what is stored.
    struct CASE {
        const char* row;
        int32_t racks_after, value;
        const char* outcome;
        int32_t c_groups, c_refrigerant;
    };
    const CASE cases[] = {
        {"Rack C Suction Groups", 3, 2, "Success", 2, 4},
        {"Rack C Refrigerant", 3, 5, "Success", 1, 5},
        {"Rack C Suction Groups", 1, 2, "Failed", 0, 4},
        {"Rack C Refrigerant", 1, 5, "Failed", 0, 4},
    };
    for (const CASE& c : cases) {
        for (int32_t rack = 1; rack <= 3; ++rack)
            Db_putval(0, refr_num_of_sctn_grps_per_rack, rack);
        Gap();
        Db_putval(4, refr_refrigerant, 3);
        Db_putval(2, refr_refrigerant, 2);
        const PAGE_DEF* page = Control_page();
        ASSERT_NE(page, nullptr);
        const ROW old = Named_row(Control_rows(page), c.row);
        ASSERT_FALSE(old.empty()) << c.row;
        ASSERT_EQ(Write(page, Named_row(Control_rows(page), "Racks"), c.racks_after), "Success") << c.row;
        const int32_t b_groups = pv::refr_num_of_sctn_grps_per_rack(1);
        const int32_t b_refrigerant = pv::refr_refrigerant(1);
        EXPECT_EQ(Write(page, old, c.value), c.outcome) << c.row << " after racks " << c.racks_after;
        EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(2), c.c_groups) << c.row << " after racks " << c.racks_after;
        EXPECT_EQ(pv::refr_refrigerant(2), c.c_refrigerant) << c.row << " after racks " << c.racks_after;
        EXPECT_EQ(pv::refr_num_of_sctn_grps_per_rack(1), b_groups) << c.row << ": rack B changed";
        EXPECT_EQ(pv::refr_refrigerant(1), b_refrigerant) << c.row << ": rack B changed";
        EXPECT_EQ(pv::refr_rack_exists(1) != 0, c.racks_after == 3) << c.row;
    }
}

TEST_F(RackGap, RackCountThatNeedsMoreGroupsThanAreFreeStoresNothingAndSaysWhy)
{
    Gap();
    // Rack A takes a third group: four of the five are used, one is free.
    Db_putval(3, refr_num_of_sctn_grps_per_rack, 1);
    ASSERT_EQ(pv::refr_num_of_sctn_groups(), 4);
    const PAGE_DEF* page = Control_page();
    ASSERT_NE(page, nullptr);
    const ROW racks = Named_row(Control_rows(page), "Racks");
    ASSERT_FALSE(racks.empty());
    const std::string v = "4";
    const std::string reply = Send(
        "<cmd action=\"write_list\" tableaddress=\"" + std::to_string(Page_handle(page)) + "\" index=\"" +
        std::to_string(CONTROL_TAB) + "\" enterfunc=\"" + racks.at("enterfunc") + "\" pnum=\"" + racks.at("pnum") +
        "\" bnum=\"" + racks.at("bnum") + "\" over=\"" + racks.at("over") + "\" token=\"" + racks.at("token") +
        "\" type=\"" + racks.at("type") + "\" width=\"0\" ival=\"" + v + "\" value=\"" + v + "\"" + ROW1 + "/>");
    EXPECT_EQ(Text(reply, "operation"), "Failed");
    const std::string message = Text(reply, "message");
    EXPECT_NE(message.find("free suction groups"), std::string::npos) << message;
    EXPECT_EQ(message.find("Out of range"), std::string::npos) << message;
    // Nothing was stored: rack B was not made.
    EXPECT_EQ(pv::refr_num_of_racks(), 2);
    EXPECT_EQ(pv::refr_rack_exists(1), 0);
    EXPECT_EQ(pv::refr_num_of_sctn_groups(), 4);
    // One more rack fits.
    EXPECT_EQ(Write(page, racks, 3), "Success");
    EXPECT_EQ(pv::refr_num_of_racks(), 3);
    EXPECT_NE(pv::refr_rack_exists(1), 0);
}
