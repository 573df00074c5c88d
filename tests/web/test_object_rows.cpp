// The rows of the object pages through the web server on the loopback, as the browser reads them:
// a value row of a unit carries its unit once, in the controller's display units, beside a value
// that is the number alone; an object has one name in every reply.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "tests/support/refr_plant_model.h"
#include "web/engine/page.h"
#include "web/system/report_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {
using ROW = LIST_ROW;

// The unit settings: pressure psi or bar, temperature degrees F or C.
constexpr int32_t PRES_PSI = 1, PRES_BAR = 2, TEMP_DEGF = 3, TEMP_DEGC = 4;
const std::string DEG_F = "\xC2\xB0" "F";
const std::string DEG_C = "\xC2\xB0" "C";

class ObjectRows : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        Install_page_catalogue();
        ASSERT_TRUE(Xml_kr_alloc_buffers());
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    // Two racks "A" and "B" of one suction group each, two circuits on each group; the first
    // group's first compressor has two unloaders, the first circuit controls its temperature.
    void Plant()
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
            const ROW row = Find(Rows_of(Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" +
                                              std::to_string(Page_handle(page)) + "\" index=\"" +
                                              std::to_string(slot) + "\"" + selection + "/>")),
                                 pnum, over);
            if (!row.empty())
                return row;
        }
        return {};
    }
};
}  // namespace

TEST_F(ObjectRows, AValueRowCarriesItsUnitOnceInTheDisplayUnits)
{
    Plant();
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
    Plant();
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
            EXPECT_EQ(Element_text(Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" +
                                        std::to_string(Page_handle(web_catalogue->circuit[0])) + "\" index=\"0\"" +
                                        circuit + "/>"),
                                   "resp", "objectname"),
                      name);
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
    Plant();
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
    const std::vector<ROW> rows = Rows_of(Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" +
                                               std::to_string(Page_handle(web_catalogue->circuit[0])) +
                                               "\" index=\"0\"" + circuit + "/>"));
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
