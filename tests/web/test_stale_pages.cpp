// A page kept open while the plant changes: every page read carries a token of what the page was
// read for (its object as the user knows it, by its numbers, its name and its parents' names; the
// rows it shows; the units and date forms it shows them in), every write from the page carries it
// back, and a write whose page now has another token is refused with its reason and stores
// nothing.  A change that the page does not show (another circuit renamed, a count elsewhere, a
// set point) refuses nothing.  A write without the token (a script, a peer) is taken as before,
// but never reads a number in another unit than the one its row showed.  A page or write for an
// object the plant no longer has answers that it is gone, with or without the token.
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
// The circuit kind and the status type of a circuit with its own sensors.
constexpr int32_t CIRCUIT_COMBO = 5, CIRCUIT_STYPE = 5;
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

// The page token a reply's root carries ("layout"); "" for none.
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
        for (const char* name : {"enterfunc", "pnum", "bnum", "over", "token", "type", "width", "domain", "units"})
            if (row.count(name))
                attrs += std::string(" ") + name + "=\"" + row.at(name) + "\"";
        if (!layout.empty())
            attrs += " layout=\"" + layout + "\"";
        return Send("<cmd action=\"write_list\" tableaddress=\"" + Num(Page_handle(page)) + "\" index=\"" +
                    Num(slot) + "\"" + selection + attrs + " ival=\"" + ival + "\" fval=\"" + fval + "\" value=\"" +
                    value + "\"" + USER + "/>");
    }
    // The selection of circuit `circuit` of suction group `group`, as the client opens its page.
    static std::string Circuit_selection(int32_t group, int32_t circuit)
    {
        return " stype=\"" + Num(CIRCUIT_STYPE) + "\" combo=\"" + Num(CIRCUIT_COMBO) + "\" nodetype=\"255\" arg1=\"" +
               Num(group) + "\" arg2=\"" + Num(circuit) + "\" isconfigure=\"0\"";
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
    // The same plant gives the same token, read after read.
    EXPECT_EQ(Layout_of(Read(page, slot, group2)), layout);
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

    // A write that changes its own page (the circuit count of the group) answers with the page's
    // token after its store, which a fresh read gives too and the page goes on writing with.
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
    EXPECT_EQ(Layout_of(own), Layout_of(Read(count_page, count_slot, "")));
    EXPECT_EQ(Operation_of(Write(count_page, count_slot, "", circuits, "6", Layout_of(own))), "Success");
    EXPECT_EQ(pv::rfct_num_of_circuits(0), 6);
}

// Circuit 2 of suction group 2 (rack A's second group) open on the tab of its Target, and one
// change of the plant at a time: a write from the page read before the change is refused (error
// 71, nothing stored) exactly where the change is one of what the page shows (its own name, its
// group's, the units and date form it shows) and taken where it is not (the next circuit's name,
// the lighting zones' count, an HVAC unit's name, another group's set point, a count written as
// it stands).  Its group moved to rack B, the circuit it was read for is gone (error 65).
TEST_F(StalePages, AWriteIsRefusedOnlyWhereWhatItsPageShowsChanged)
{
    static constexpr int32_t GROUP = 2, CIRCUIT = 2, DEG_C = 4, DAY_FIRST = 2;
    const PAGE_DEF* page = nullptr;
    int32_t slot = -1;
    ASSERT_TRUE(Tab_with(rfct_target_temp, &page, &slot));
    const std::string circuit = Circuit_selection(GROUP, CIRCUIT);
    const struct {
        const char* change;
        std::function<void()> make;
        int32_t error;   // 0: the write is taken
    } cases[] = {
        {"the next circuit renamed", [] { Db_puts("Deli", rfct_edited_name, GROUP, CIRCUIT + 1); }, 0},
        {"another group's circuit renamed", [] { Db_puts("Meat", rfct_edited_name, 1, 1); }, 0},
        {"the lighting zones' count", [] { Db_putval(2, lite_num_of_zones); }, 0},
        {"an HVAC unit renamed", [] { Db_puts("Sales floor", hvac_unit_name, 2); }, 0},
        {"another group's set point", [] { Db_putfval(4.5f, rfsg_neutral_zone_psi, 1); }, 0},
        {"a circuit count as it stands", [] { Db_putval(CIRCUITS[0], rfct_num_of_circuits, 1); }, 0},
        {"the page's circuit renamed", [] { Db_puts("Dairy", rfct_edited_name, GROUP, CIRCUIT); }, XE_LAYOUT_CHANGED},
        {"its suction group renamed", [] { Db_puts("Freezers", rfsg_edited_name, GROUP); }, XE_LAYOUT_CHANGED},
        {"the temperature unit", [] { Db_putval(DEG_C, syst_mmiunits_temp); }, XE_LAYOUT_CHANGED},
        {"the date order", [] { Db_putval(DAY_FIRST, syst_mmiunits_date); }, XE_LAYOUT_CHANGED},
        {"its group moved to rack B",
         [] {
             Db_putval(1, refr_num_of_sctn_grps_per_rack, RACK_A);
             Db_putval(2, refr_num_of_sctn_grps_per_rack, RACK_B);
         },
         XE_BAD_INDEX},
    };
    float typed = 30.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const std::string body = Read(page, slot, circuit);
        const ROW target = Find(Rows_of(body), rfct_target_temp);
        ASSERT_FALSE(target.empty()) << body.substr(0, 2000);
        const std::string token = Layout_of(body);
        ASSERT_FALSE(token.empty()) << body.substr(0, 600);
        const float before = Db_getfval(rfct_target_temp, GROUP, CIRCUIT);
        c.make();
        typed += 1.0f;
        char value[16];
        std::snprintf(value, sizeof value, "%.1f", typed);
        const std::string reply = Write(page, slot, circuit, target, value, token);
        if (c.error != 0) {
            EXPECT_EQ(Error_of(reply), c.error) << reply;
            EXPECT_FLOAT_EQ(Db_getfval(rfct_target_temp, GROUP, CIRCUIT), before);
            EXPECT_NE(Layout_of(Read(page, slot, circuit)), token);
        } else {
            EXPECT_EQ(Operation_of(reply), "Success") << reply;
            EXPECT_NEAR(Db_getfval(rfct_target_temp, GROUP, CIRCUIT), typed, 0.05f);
        }
    }
}

// Circuit 2's Target read as 35.0 degrees F; the display's temperature unit switched to C
// elsewhere.  A write that carries no token but the unit its row showed ("36.0", in F) is
// refused with its reason, never read as 36.0 C (96.8 F); typed in the unit the row shows now it
// is stored.
TEST_F(StalePages, ANumberTypedInTheUnitThePageShowedIsNeverStoredInAnother)
{
    constexpr int32_t GROUP = 1, CIRCUIT = 2, DEG_C = 4;
    const PAGE_DEF* page = nullptr;
    int32_t slot = -1;
    ASSERT_TRUE(Tab_with(rfct_target_temp, &page, &slot));
    const std::string circuit = Circuit_selection(GROUP, CIRCUIT);
    ASSERT_EQ(Db_putfval(35.0f, rfct_target_temp, GROUP, CIRCUIT), DB_AOK);
    const ROW in_f = Find(Rows_of(Read(page, slot, circuit)), rfct_target_temp);
    ASSERT_FALSE(in_f.empty());
    ASSERT_NE(in_f.at("units").find("F"), std::string::npos) << in_f.at("units");
    ASSERT_EQ(Db_putval(DEG_C, syst_mmiunits_temp), DB_AOK);
    const std::string stale = Write(page, slot, circuit, in_f, "36.0", "");
    EXPECT_EQ(Operation_of(stale), "Failed") << stale;
    EXPECT_NE(stale.find("The unit changed since this page was read"), std::string::npos) << stale;
    EXPECT_FLOAT_EQ(Db_getfval(rfct_target_temp, GROUP, CIRCUIT), 35.0f);
    const ROW in_c = Find(Rows_of(Read(page, slot, circuit)), rfct_target_temp);
    ASSERT_NE(in_c.at("units").find("C"), std::string::npos) << in_c.at("units");
    EXPECT_EQ(Operation_of(Write(page, slot, circuit, in_c, "2.0", "")), "Success");
    EXPECT_NEAR(Db_getfval(rfct_target_temp, GROUP, CIRCUIT), 35.6f, 0.05f);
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
