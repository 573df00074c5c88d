// A page kept open while the plant changes: every page read carries the plant's layout as it was
// read, every write from the page carries it back, and a write whose layout moved since (a count,
// a rack place, a name or a point slot changed, in another tab or anywhere else) is refused with
// its reason and stores nothing.  A write without the layout (a script, an older client) is taken
// as before.  A page or write for an object the plant no longer has answers that it is gone,
// with or without the layout.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/xmlreq.h"
#include "tests/support/circuit_plant.h"
#include "web/engine/page.h"
#include "web/engine/selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {
using ROW = LIST_ROW;
constexpr const char* USER = " acct=\"3\" auth=\"12345\"";
// Rack A holds groups 1 and 2, rack B group 3; their circuit counts.
constexpr int32_t RACK_A = 1, RACK_B = 2;
constexpr int32_t CIRCUITS[3] = {3, 4, 7};
constexpr int32_t GROUPS = 3;
// The suction group kind and its status type, as the navigation names a group's page.
constexpr int32_t COMBO_GROUP = 2, STYPE_GROUP = 4;
// The point pages by node type: 0 the on/off inputs.
constexpr int32_t NTYPE_INPUT = 0;
// The tab of a point page that holds its name.
constexpr int32_t POINT_SETTINGS_TAB = 1;

std::string Num(int64_t v) { return std::to_string(v); }

int32_t Error_of(const std::string& body)
{
    static const std::regex error("<resp[^>]* error=\"([0-9]+)\"");
    std::smatch m;
    return std::regex_search(body, m, error) ? std::stoi(m[1].str()) : 0;
}

std::string Operation_of(const std::string& body)
{
    static const std::regex op("<operation>([^<]*)</operation>");
    std::smatch m;
    return std::regex_search(body, m, op) ? m[1].str() : "<no operation: " + body.substr(0, 400) + ">";
}

// The layout a reply's root carries; "" for none.
std::string Layout_of(const std::string& body)
{
    static const std::regex layout("<resp[^>]* layout=\"([0-9]+)\"");
    std::smatch m;
    return std::regex_search(body, m, layout) ? m[1].str() : "";
}

class StalePages : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        Plant_two_racks(CIRCUITS);
    }
    static std::string Read(const PAGE_DEF* page, int32_t slot, const std::string& selection)
    {
        return Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" + Num(Page_handle(page)) +
                    "\" index=\"" + Num(slot) + "\"" + selection + USER + "/>");
    }
    // write_list of a row as the reply gave it with a new value, as the client sends it (with the
    // layout given, none when empty); the reply.
    static std::string Write(const PAGE_DEF* page, int32_t slot, const std::string& selection, const ROW& row,
                             const std::string& value, const std::string& layout)
    {
        const bool number = std::regex_match(value, std::regex("-?[0-9]+(\\.[0-9]+)?"));
        const std::string ival = number ? value.substr(0, value.find('.')) : row.at("iVal");
        const std::string fval = number ? value : row.at("fVal");
        std::string attrs;
        for (const char* name : {"enterfunc", "pnum", "bnum", "over", "token", "type", "width", "domain"})
            if (row.count(name))
                attrs += std::string(" ") + name + "=\"" + row.at(name) + "\"";
        if (!layout.empty())
            attrs += " layout=\"" + layout + "\"";
        return Send("<cmd action=\"write_list\" tableaddress=\"" + Num(Page_handle(page)) + "\" index=\"" +
                    Num(slot) + "\"" + selection + attrs + " ival=\"" + ival + "\" fval=\"" + fval + "\" value=\"" +
                    value + "\"" + USER + "/>");
    }
    // The page and tab slot whose items name the parameter.
    static bool Tab_with(int32_t pnum, const PAGE_DEF** page, int32_t* slot)
    {
        for (int32_t p = 0; p < web_catalogue->page_count; ++p) {
            const PAGE_DEF* pg = web_catalogue->pages[p];
            for (int32_t s = 0; pg && s < static_cast<int32_t>(pg->tab_count) && s < PAGE_TAB_SLOTS; ++s) {
                const TAB_DEF* tab = pg->tabs[s];
                for (int32_t k = 0; tab && tab->items && k < tab->count; ++k)
                    if (tab->items[k].pnum == pnum) {
                        *page = pg;
                        *slot = s;
                        return true;
                    }
            }
        }
        return false;
    }
};
}  // namespace

// Suction group 2's page read in one tab; in another the racks' group counts change, so that the
// group numbers name other groups: the first tab's Neutral zone write, which carries the layout it
// was read by, is refused with its reason and stores into no group.  The same write without a
// layout (a script) is taken as before, and the page read again writes with its new layout.  A
// write that itself moves the layout answers with the layout after it.
TEST_F(StalePages, AWriteFromAPageReadBeforeTheLayoutMovedIsRefusedAndStoresNothing)
{
    // Rack A's air-cooled condenser with three staged fans on discharge pressure, opened as the
    // client opens it through its suction group 2; rack B's the same.
    constexpr int32_t FANS = 3, AIR_COOLED = 1, SENSOR_DISCHARGE_PSI = 1, CUT_IN_OUT = 1, FANS_STAGED = 1;
    for (int32_t rk : {RACK_A, RACK_B}) {
        Db_putval(AIR_COOLED, rfcd_cond_style, rk);
        Db_putval(SENSOR_DISCHARGE_PSI, rfcd_cntl_sensor_type, rk);
        Db_putval(CUT_IN_OUT, rfcd_cntl_mthd, rk);
        Db_putval(FANS_STAGED, rfcd_fan_style, rk);
        Db_putval(0, rfcd_air_paired_fans, rk);
        Db_putval(FANS, rfcd_num_of_fans, rk);
    }
    const PAGE_DEF* page = web_catalogue->air_condenser[1];
    ASSERT_NE(page, nullptr);
    int32_t slot = -1;
    for (int32_t s = 0; s < static_cast<int32_t>(page->tab_count) && s < PAGE_TAB_SLOTS && slot < 0; ++s)
        for (int32_t k = 0; page->tabs[s] && page->tabs[s]->items && k < page->tabs[s]->count; ++k)
            if (page->tabs[s]->items[k].pnum == rfcd_fan_ci_sp)
                slot = s;
    ASSERT_GE(slot, 0);
    const std::string group2 = " nodetype=\"255\" combo=\"1\" arg1=\"2\" isconfigure=\"1\"";
    const int32_t setting = rfcd_fan_ci_sp;
    const std::string body = Read(page, slot, group2);
    std::vector<ROW> stages;
    for (const ROW& r : Rows_of(body))
        if (r.count("pnum") && r.at("pnum") == Num(setting))
            stages.push_back(r);
    ASSERT_EQ(stages.size(), static_cast<size_t>(FANS)) << body.substr(0, 2000);
    const ROW row = stages[1];
    const std::string layout = Layout_of(body);
    ASSERT_FALSE(layout.empty()) << body.substr(0, 600);
    const std::string first = "151.0", second = "152.0", third = "153.0";
    // Every rack's cut-in of every stage: what a write must leave or change alone.
    const auto settings = [] {
        std::vector<float> out;
        for (int32_t rk : {RACK_A, RACK_B})
            for (int32_t stage = 1; stage <= FANS; ++stage)
                out.push_back(Db_getfval(rfcd_fan_ci_sp, rk, stage));
        return out;
    };
    // Every page read of the same plant carries the same layout.
    const std::string group = " stype=\"" + Num(STYPE_GROUP) + "\" combo=\"" + Num(COMBO_GROUP) +
                              "\" nodetype=\"255\" arg1=\"2\" isconfigure=\"0\"";
    for (const std::string& action : {std::string("read_status"), std::string("read_kr_device_value")}) {
        const std::string other = Send("<cmd action=\"" + action + "\"" + group + "/>");
        EXPECT_EQ(Layout_of(other), layout) << action << "\n" << other.substr(0, 400);
    }
    const std::vector<float> before = settings();

    // Rack A keeps one group, rack B takes two: group 2 becomes rack B's.
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK_A), DB_AOK);
    ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, RACK_B), DB_AOK);
    const std::string stale = Write(page, slot, group2, row, first, layout);
    EXPECT_EQ(Error_of(stale), XE_LAYOUT_CHANGED) << stale;
    EXPECT_NE(stale.find("The plant changed since this page was read: reload"), std::string::npos) << stale;
    EXPECT_EQ(settings(), before);

    // Read again, the page writes with the layout it now carries, onto group 2 where it stands
    // now (rack B's condenser); a script's write without one is taken as before.
    const std::string again = Read(page, slot, group2);
    const std::string now = Layout_of(again);
    ASSERT_FALSE(now.empty());
    EXPECT_NE(now, layout);
    ROW fresh;
    for (const ROW& r : Rows_of(again))
        if (r.count("pnum") && r.at("pnum") == Num(setting) && r.count("over") && r.at("over") == row.at("over"))
            fresh = r;
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(Operation_of(Write(page, slot, group2, fresh, first, now)), "Success");
    EXPECT_NEAR(Db_getfval(setting, RACK_B, 2), std::stof(first), 0.05f);
    std::vector<float> expected = before;
    expected[FANS + 1] = std::stof(first);
    EXPECT_EQ(settings(), expected);
    EXPECT_EQ(Operation_of(Write(page, slot, group2, fresh, second, "")), "Success");
    EXPECT_NEAR(Db_getfval(setting, RACK_B, 2), std::stof(second), 0.05f);
    // A layout that is no number is a malformed attribute, and stores nothing either.
    EXPECT_EQ(Error_of(Write(page, slot, group2, fresh, third, "x")), XE_ATTRIBUTE_VALUE);
    EXPECT_NEAR(Db_getfval(setting, RACK_B, 2), std::stof(second), 0.05f);

    // A write that moves the layout itself (the circuit count of the group) answers with the
    // layout after its store, which the page goes on writing with.
    const PAGE_DEF* count_page = nullptr;
    int32_t count_slot = -1;
    ASSERT_TRUE(Tab_with(rfct_num_of_circuits, &count_page, &count_slot));
    const std::string counts = Read(count_page, count_slot, "");
    const std::string counts_layout = Layout_of(counts);
    ROW circuits;
    for (const ROW& r : Rows_of(counts))
        if (circuits.empty() && r.count("pnum") && r.at("pnum") == Num(rfct_num_of_circuits))
            circuits = r;
    ASSERT_FALSE(circuits.empty()) << counts.substr(0, 2000);
    const std::string own = Write(count_page, count_slot, "", circuits, "5", counts_layout);
    EXPECT_EQ(Operation_of(own), "Success");
    EXPECT_EQ(pv::rfct_num_of_circuits(0), 5);
    EXPECT_NE(Layout_of(own), counts_layout);
    EXPECT_EQ(Layout_of(own), Num(Db_layout_generation()));
    EXPECT_EQ(Operation_of(Write(count_page, count_slot, "", circuits, "6", Layout_of(own))), "Success");
    EXPECT_EQ(pv::rfct_num_of_circuits(0), 6);
}

// What moves the layout: a count, a rack's place, a name, a point slot, an object's kind; what
// does not: a set point, and a count written again as it stands.
TEST_F(StalePages, CountsPlacesNamesAndPointSlotsMoveTheLayoutAndNothingElseDoes)
{
    const struct {
        const char* change;
        std::function<void()> make;
        bool moves;
    } cases[] = {
        {"on/off input count", [] { Db_putval(1, mis_oi_count); }, true},
        {"HVAC unit count", [] { Db_putval(1, hvac_num_of_ahu); }, true},
        {"group of rack B's second place", [] { Db_putval(2, refr_sctn_grp_index, RACK_B, 2); }, true},
        {"suction group name", [] { Db_puts("Freezers", rfsg_edited_name, 3); }, true},
        {"HVAC unit name", [] { Db_puts("Sales floor", hvac_unit_name, 2); }, true},
        {"point slot of relay 2", [] { Plant_point(mis_ro, 2); }, true},
        {"condenser style", [] { Db_putval(3, rfcd_cond_style, RACK_A); }, true},
        {"neutral zone", [] { Db_putfval(4.5f, rfsg_neutral_zone_psi, 2); }, false},
        {"circuit count as it stands", [] { Db_putval(CIRCUITS[0], rfct_num_of_circuits, 1); }, false},
    };
    const std::string read = "<cmd action=\"read_list\" compress=\"0\" table_name=\"configure\" index=\"0\"/>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const std::string before = Layout_of(Send(read));
        ASSERT_FALSE(before.empty());
        c.make();
        const std::string after = Layout_of(Send(read));
        EXPECT_EQ(after != before, c.moves) << before << " -> " << after;
    }
}

// On/off input 3's page opened from its list's link row and kept open (or bookmarked) while the
// inputs go down from 3 to 2: reading it answers that the input is gone, and its Name written
// as "Ghost", with the layout the page was read by or without any, answers that it is gone and
// stores nothing into the freed slot nor into the inputs that remain.
TEST_F(StalePages, APageOfARemovedObjectAnswersThatItIsGoneAndStoresNothing)
{
    ASSERT_EQ(Db_putval(3, mis_oi_count), DB_AOK);
    int32_t points[3] = {};
    const char* const names[3] = {"Door 1", "Door 2", "Door 3"};
    for (int32_t k = 0; k < 3; ++k) {
        points[k] = Plant_point(mis_oi, k + 1);
        ASSERT_NE(points[k], 0) << k;
        ASSERT_EQ(Db_puts(names[k], digi_name, DB_IDX_POINT, points[k]), DB_AOK);
    }
    const PAGE_DEF* page = web_catalogue->point_pages[NTYPE_INPUT];
    ASSERT_NE(page, nullptr);
    const std::string input3 = " useparent=\"1\" parentpnum=\"" + Num(mis_oi_count) + "\" parentbnum=\"3\"";
    const std::string body = Read(page, POINT_SETTINGS_TAB, input3);
    ASSERT_EQ(Error_of(body), 0) << body.substr(0, 600);
    const ROW name = Find(Rows_of(body), digi_name);
    ASSERT_FALSE(name.empty()) << body.substr(0, 2000);
    EXPECT_EQ(name.at("value").substr(0, 6), "Door 3");
    const std::string layout = Layout_of(body);
    ASSERT_FALSE(layout.empty());

    ASSERT_EQ(Db_putval(2, mis_oi_count), DB_AOK);
    const std::string gone = Read(page, POINT_SETTINGS_TAB, input3);
    EXPECT_EQ(Error_of(gone), XE_BAD_INDEX) << gone;
    EXPECT_NE(gone.find(WEB_OBJECT_GONE_TEXT), std::string::npos) << gone;
    for (const std::string& with : {layout, std::string()}) {
        SCOPED_TRACE(with.empty() ? "without a layout" : "with the page's layout");
        const std::string reply = Write(page, POINT_SETTINGS_TAB, input3, name, "Ghost", with);
        EXPECT_EQ(Error_of(reply), XE_BAD_INDEX) << reply;
        EXPECT_NE(reply.find(WEB_OBJECT_GONE_TEXT), std::string::npos) << reply;
        EXPECT_EQ(reply.find("Success"), std::string::npos) << reply;
        for (int32_t k = 0; k < 3; ++k) {
            char stored[32] = "";
            Db_gets(stored, digi_name, DB_IDX_POINT, points[k]);
            EXPECT_EQ(std::string(stored).find("Ghost"), std::string::npos) << k;
        }
        for (int32_t k = 1; k <= 3; ++k) {
            const int32_t point = Db_getval(mis_oi, k);
            if (point == 0)
                continue;
            char stored[32] = "";
            Db_gets(stored, digi_name, DB_IDX_POINT, point);
            EXPECT_EQ(std::string(stored).find("Ghost"), std::string::npos) << k;
        }
    }
    // The inputs that remain still open and write.
    const std::string input2 = " useparent=\"1\" parentpnum=\"" + Num(mis_oi_count) + "\" parentbnum=\"2\"";
    const std::string kept = Read(page, POINT_SETTINGS_TAB, input2);
    ASSERT_EQ(Error_of(kept), 0) << kept.substr(0, 600);
    const ROW name2 = Find(Rows_of(kept), digi_name);
    ASSERT_FALSE(name2.empty());
    EXPECT_EQ(Operation_of(Write(page, POINT_SETTINGS_TAB, input2, name2, "Back door", Layout_of(kept))), "Success");
    char stored[32] = "";
    Db_gets(stored, digi_name, DB_IDX_POINT, Db_getval(mis_oi, 2));
    EXPECT_EQ(std::string(stored).substr(0, 9), "Back door");
}
