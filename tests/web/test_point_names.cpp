// Names of unnamed points and circuits in the dynamic tabs, read through the web server on the
// loopback as the browser asks for them: the history set-up's Relays, Sensors and Variable
// Outputs tabs, a monitoring circuit's Copy tab, the circuits' sensors on a condenser's Service
// tab and in the alarm set-up, and the alarms of a rack.  Every row names its object with the text
// the LCD shows for it, never an empty label.
#include "tests/web/web_world.h"
#include "tests/support/circuit_plant.h"

#include "alarm/alarmtext.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "format/line_formats.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// The history set-up page's tabs by their index in the request.
constexpr int32_t RELAYS_TAB = 2, SENSORS_TAB = 3, VAR_OUTPUTS_TAB = 5;
// The copy screen of a circuit's generic node, and its first target row (after the copy,
// select-all, deselect-all and blank rows).
constexpr uint16_t CASE_COPY_SCREEN = 538;
constexpr size_t FIRST_TARGET_ROW = 4;
// The circuit type of a circuit of the controller's own sensors.
constexpr RFCT_TYPE CIRCUIT_MONITORING = RFCT_TYPE_OWN_SENSORS;

// "SI 01-3": the point kind's code and the point's printed address.
std::string Address_name(BDPT_KIND kind, int32_t point)
{
    BDPT_REC rec{};
    Bdpt_lookup(&rec, kind, point);
    Bdpt_to_text(&rec);
    return std::string(POINT_KIND_DEF[kind].code) + " " + rec.text;
}

// What the LCD's point list shows as a point's name: the name parameter read as the database
// gives it.
std::string Lcd_point_name(BDPT_KIND kind, int32_t point)
{
    char name[32] = "";
    Db_gets(name, POINT_KIND_DEF[kind].name_pnum, DB_IDX_POINT, point);
    return name;
}

DIMS_VECTOR chosen{};
void Select(DIMS_VECTOR* s) { *s = chosen; }
TAB_DEF copy_tab;
PAGE_DEF copy_page;
const PAGE_DEF* copy_pages[1];
WEB_CATALOGUE copy_catalogue;

class PointNames : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        ASSERT_TRUE(Xml_kr_alloc_buffers());
    }
    void TearDown() override
    {
        Web_set_catalogue(nullptr);
        WebWorld::TearDown();
    }
    static std::vector<LIST_ROW> Tab(const PAGE_DEF* page, int32_t index)
    {
        return Rows_of(Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" +
                            std::to_string(Page_handle(page)) + "\" index=\"" + std::to_string(index) + "\"/>"));
    }
};
}  // namespace

TEST_F(PointNames, HistoryPointTabsNameUnnamedPointsAsTheLcdDoes)
{
    Install_page_catalogue();
    const PAGE_DEF* page = web_catalogue->history_config_page;
    ASSERT_NE(page, nullptr);
    const struct {
        int32_t tab;
        BDPT_KIND kind;
    } cases[] = {{RELAYS_TAB, BDPT_KIND_RO}, {SENSORS_TAB, BDPT_KIND_SI}, {VAR_OUTPUTS_TAB, BDPT_KIND_VO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(POINT_KIND_DEF[c.kind].code);
        // A point that nothing owns and nobody named, and a named one beside it.
        const int32_t unnamed = Plant_free_point(c.kind);
        const int32_t named = Plant_free_point(c.kind);
        ASSERT_NE(unnamed * named, 0);
        Db_puts("Walk-in fan", POINT_KIND_DEF[c.kind].name_pnum, DB_IDX_POINT, named);

        const std::vector<LIST_ROW> rows = Tab(page, c.tab);
        ASSERT_EQ(rows.size(), 2u);
        std::vector<std::string> names;
        for (const LIST_ROW& r : rows)
            names.push_back(r.at("name"));
        EXPECT_NE(std::find(names.begin(), names.end(), "Walk-in fan"), names.end());
        const std::string expected = Address_name(c.kind, unnamed);
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << names[0] << " | " << names[1];
        EXPECT_EQ(Lcd_point_name(c.kind, unnamed), expected);
        // The kind's points are done with: the next case lists only its own.
        Plant_set_address(c.kind, unnamed, BDPT_SLOT_FREE);
        Plant_set_address(c.kind, named, BDPT_SLOT_FREE);
    }
}

TEST_F(PointNames, CopyTabNamesEveryTargetCircuitAsTheLcdDoes)
{
    // Monitoring circuits 2 to 4 are the targets of circuit 1: one with an unnamed case sensor,
    // one with an unnamed defrost input alone, one without any point.
    Plant_objects(4, 0);
    pv::refr_num_of_sctn_groups() = 1;
    for (int32_t ct = 1; ct <= 4; ++ct)
        pv::raw::rfct_type(0, ct - 1) = CIRCUIT_MONITORING;
    const int32_t sensor = Plant_point(rfct_case_temp, 1, 2, 1);
    const int32_t input = Plant_point(rfct_mon_defr_oi, 1, 3);
    ASSERT_NE(sensor * input, 0);
    copy_tab = TAB_DEF{CASE_COPY_SCREEN, 0, 1, 0, nullptr, nullptr, 0, Select, nullptr, 0, 40};
    copy_page = PAGE_DEF{1, {&copy_tab}, {}, {}, {}};
    copy_pages[0] = &copy_page;
    copy_catalogue = WEB_CATALOGUE{};
    copy_catalogue.pages = copy_pages;
    copy_catalogue.page_count = 1;
    Web_set_catalogue(&copy_catalogue);
    chosen = DIMS_VECTOR{};
    chosen[DK_SG] = 1;
    chosen[DK_CT] = 1;
    chosen[DK_CA] = 1;

    const std::vector<LIST_ROW> rows = Tab(&copy_page, 0);
    ASSERT_EQ(rows.size(), FIRST_TARGET_ROW + 3);
    for (int32_t ct = 2; ct <= 4; ++ct) {
        SCOPED_TRACE(ct);
        const std::string label = rows[FIRST_TARGET_ROW + static_cast<size_t>(ct) - 2].at("name");
        EXPECT_NE(label.find_first_not_of(' '), std::string::npos) << "a blank label";
        // The LCD's copy list names the entry with the same text.
        char lcd[64] = "";
        Format_list_point_name(lcd, sizeof lcd, 1, 0, rfgn_addr, 1, ct);
        EXPECT_EQ(label, lcd);
    }
    char circuit[32] = "";
    Db_gets(circuit, rfct_name, 1, 4);
    EXPECT_EQ(rows[FIRST_TARGET_ROW + 2].at("name"), circuit);
}

namespace {
// A store of two racks as a commissioning makes it, through the change actions that allocate and
// name the points: rack A with three suction groups (1 to 3) and rack B with two (4 and 5), an
// air-cooled condenser on each, two circuits on group 1 and two on group 4.  The racks have no
// ids of their own.
constexpr int32_t GROUP_A = 1, GROUP_B = 4;
void Two_rack_plant()
{
    ASSERT_EQ(Db_putval(2, refr_num_of_racks), DB_AOK);
    for (int32_t rack = 1; rack <= 2; ++rack) {
        ASSERT_EQ(Db_putval(1, refr_rack_exists, rack), DB_AOK);
        ASSERT_EQ(Db_putval(rack == 1 ? 3 : 2, refr_num_of_sctn_grps_per_rack, rack), DB_AOK);
        ASSERT_EQ(Db_putval(1, rfcd_cond_style, rack), DB_AOK);
    }
    for (const int32_t sg : {GROUP_A, GROUP_B}) {
        ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, sg), DB_AOK);
        for (int32_t ct = 1; ct <= 2; ++ct)
            ASSERT_EQ(Db_putval(0, rfct_type, sg, ct), DB_AOK);
    }
}

std::string Name(const LIST_ROW& r)
{
    const std::string n = r.count("name") ? r.at("name") : "";
    const size_t first = n.find_first_not_of(' ');
    return first == std::string::npos ? "" : n.substr(first);
}
}  // namespace

// The rack's letter in a circuit's points: the condenser's Service tab and the source of an alarm
// name the circuit's sensors as the circuit's page and the LCD do ("Circuit BA1"), never
// with a blank for the letter of a rack that has no id ("Circuit  A1").
TEST_F(PointNames, CircuitPointsCarryTheirRacksLetter)
{
    Install_page_catalogue();
    Two_rack_plant();
    constexpr int32_t SERVICE_TAB = 2, CONDENSER_COMBO = 1;
    const struct {
        int32_t group;
        const char* circuit1;
        const char* circuit2;
    } cases[] = {{GROUP_A, "Circuit AA1", "Circuit AA2"}, {GROUP_B, "Circuit BA1", "Circuit BA2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.circuit1);
        const std::string condenser = " nodetype=\"255\" combo=\"" + std::to_string(CONDENSER_COMBO) + "\" arg1=\"" +
                                      std::to_string(c.group) + "\"";
        const std::string body = Send("<cmd action=\"read_list\" compress=\"0\" tableaddress=\"" +
                                      std::to_string(Page_handle(web_catalogue->air_condenser[0])) + "\" index=\"" +
                                      std::to_string(SERVICE_TAB) + "\"" + condenser + "/>");
        std::vector<std::string> names;
        for (const LIST_ROW& r : Rows_of(body))
            names.push_back(Name(r));
        for (const char* circuit : {c.circuit1, c.circuit2})
            EXPECT_NE(std::find(names.begin(), names.end(), circuit), names.end()) << body.substr(0, 3000);
        for (const std::string& n : names)
            EXPECT_EQ(n.find("  "), std::string::npos) << "\"" << n << "\"";
        // An alarm of the circuit's case temperature names its source the same way.
        const int32_t sensor = Db_getval(rfct_case_temp, c.group, 1, 1);
        ASSERT_NE(sensor, 0);
        char source[64] = "";
        Io_point_name(source, sizeof source, sensor, BDPT_KIND_SI, mmi_lang);
        EXPECT_EQ(std::string(source).rfind(c.circuit1, 0), 0u) << "\"" << source << "\"";
    }
}

// The alarm set-up of a rack's suction: one row per alarm, each named by its own alarm and object,
// though the rack's compressors and condenser both hold the high discharge pressure alarm; the
// rack's own alarm names the rack as its page does.
TEST_F(PointNames, RackAlarmSetUpNamesEachAlarmOnce)
{
    Install_page_catalogue();
    Two_rack_plant();
    const PAGE_DEF* suction = nullptr;
    for (int32_t p = 0; p < web_catalogue->page_count; ++p) {
        const PAGE_DEF* page = web_catalogue->pages[p];
        if (page->tab_count == 2 && page->tab_labels[0] == FPH_Suction && page->tab_labels[1] == FPH_Alarms)
            suction = page;
    }
    ASSERT_NE(suction, nullptr);
    const std::vector<LIST_ROW> rows = Tab(suction, 1);
    ASSERT_FALSE(rows.empty());
    std::vector<std::string> labels;
    for (const LIST_ROW& r : rows)
        if (r.at("name").rfind(" ", 0) != 0)   // an entry's own row (its limit and delay rows are indented)
            labels.push_back(r.at("name"));
    std::vector<std::string> sorted = labels;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << "a label twice: " << *std::adjacent_find(sorted.begin(), sorted.end());
    // A name whole: at the label's end (a point without an address) or before its address.
    const auto has = [&](const std::string& part) {
        return std::any_of(labels.begin(), labels.end(), [&](const std::string& l) {
            return l.find(part + " ") != std::string::npos ||
                   (l.size() >= part.size() && l.compare(l.size() - part.size(), part.size(), part) == 0);
        });
    };
    EXPECT_TRUE(has("High Pressure: Disch Press A")) << labels.size();
    EXPECT_TRUE(has("Low Pressure: Disch Press A"));
    EXPECT_TRUE(has("High Pressure: Suction Pres AC"));
    EXPECT_TRUE(has(": Rack A ")) << labels[0];
}
