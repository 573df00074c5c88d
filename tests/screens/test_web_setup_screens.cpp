// Set-up screens as a browser reads them, through the real web server on the loopback with real
// XML documents: the calculated point list, the formula editor and its line views on the
// program's page catalogue (whose tabs lay the formula out first), the conversion table, the
// breakers of a lighting panel with their zone relays, and write_list of their rows.
#include "tests/screens/screens_test.h"
#include "tests/support/web_fixture.h"
#include "tests/support/web_test.h"

#include "Mmi/phrases.h"
#include "db/changes/chg_cal.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_xthread.h"
#include "http/web_server.h"
#include "http/webstart.h"
#include "http/xmlkey.h"
#include "screens/alarms/webputs.h"
#include "screens/hvac/webputs.h"
#include "screens/points/webputs.h"
#include "system/devlib.h"
#include "web/access/user_rows.h"
#include "format/hvac_formats.h"
#include "web/system/info_pages.h"
#include "web/points/calc_rows.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {
constexpr uint32_t READ_MS = 2000;
constexpr int WORKERS = 2;
constexpr const char* USER = " acct=\"3\" auth=\"12345\"";
constexpr int32_t POINT = 7;
constexpr int32_t UNITS_DIGITAL = 2;
constexpr int32_t STYLE_GENERIC = 31;

// Line opcodes of the formulas below.
constexpr uint8_t OP_SCHED = 'r', OP_SCHED_PAIR = 's', OP_OI = 'H', OP_MIN = '|', OP_SEPARATOR = 140, OP_OFF = 144;

class WebSetupScreens : public ScreensTest {
protected:
    static void SetUpTestSuite()
    {
        char dir[] = "/tmp/qz_web_setup_XXXXXX";
        suite_dir = mkdtemp(dir);
        std::filesystem::create_directories(suite_dir + "/html");
        Host_xthread_open();
        const std::string folder = suite_dir + "/html";
        server = Web_server_start(WEB_SERVER_CONFIG{folder.c_str(), WEB_LOOPBACK_ADDRESS, "0", READ_MS, WORKERS});
        port = Web_server_port(server);
    }
    static void TearDownTestSuite()
    {
        Host_xthread_close();
        Web_server_stop(server);
        Host_xthread_open();
        std::filesystem::remove_all(suite_dir);
    }
    void SetUp() override
    {
        ScreensTest::SetUp();
        ASSERT_NE(server, nullptr);
        ASSERT_NE(web_catalogue, nullptr);
        Xml_keywords_init();
        Xml_request_reset();
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        std::snprintf(web_root_dir, sizeof web_root_dir, "%s", suite_dir.c_str());
        for (int32_t row = 1; row <= 7; ++row)
            Db_putval(0, syst_auth_codes, row);
        Db_putval(12345, syst_auth_codes, 1);
        Db_putval(3, syst_acct_codes, 1, 3);
    }

    static std::string Ask(const std::string& xml)
    {
        std::string reply;
        Serve_while([&] { reply = Post_form(port, "xml=" + Url_encode(xml)); });
        return Reply_xml(reply);
    }
    static std::vector<std::string> Items(const std::string& body)
    {
        std::vector<std::string> out;
        for (size_t at = body.find("<listitem "); at != std::string::npos; at = body.find("<listitem ", at + 1))
            out.push_back(body.substr(at, body.find('>', at) - at));
        return out;
    }
    static std::string Attr(const std::string& item, const std::string& name)
    {
        std::smatch m;
        return std::regex_search(item, m, std::regex(" " + name + "=\"([^\"]*)\"")) ? m[1].str() : "<none>";
    }
    // The listitem of the reply that carries `name`, with its children up to its end.
    static std::string Item_body(const std::string& body, const std::string& name)
    {
        const size_t at = body.find("name=\"" + name + "\"");
        if (at == std::string::npos)
            return "";
        const size_t start = body.rfind("<listitem", at);
        const size_t end = body.find("</listitem>", at);
        return body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    // The page of the catalogue with a tab of dynamic type `type`, and that tab's position.
    static std::string Where(uint16_t type, int32_t point)
    {
        for (int32_t p = 0; p < web_catalogue->page_count; ++p) {
            const PAGE_DEF* page = web_catalogue->pages[p];
            for (uint32_t t = 0; page && t < page->tab_count && t < PAGE_TAB_SLOTS; ++t)
                if (page->tabs[t] && !page->tabs[t]->items && page->tabs[t]->count == type)
                    return "tableaddress=\"" + std::to_string(Page_handle(page)) + "\" index=\"" + std::to_string(t) +
                           "\" nodetype=\"255\" combo=\"14\" arg1=\"" + std::to_string(point) + "\"";
        }
        ADD_FAILURE() << "no page shows type " << type;
        return "";
    }
    static std::vector<std::string> Read(uint16_t type, int32_t point = POINT)
    {
        return Items(Ask("<cmd action=\"read_list\" " + Where(type, point) + " compress=\"0\"/>"));
    }
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    static std::string Names(const std::vector<std::string>& items)
    {
        std::string out;
        for (const auto& it : items)
            out += Attr(it, "name") + " | " + Attr(it, "value") + "\n";
        return out;
    }

    // Formula line l of the point.
    static void Line(int32_t l, uint8_t op, int16_t operand = 0, uint8_t a0 = 0, uint8_t a1 = 0, uint8_t a2 = 0,
                     uint8_t a3 = 0, int32_t point = POINT)
    {
        CAL_TOKEN t{};
        t.op = op;
        t.operand = operand;
        t.arg[0] = a0;
        t.arg[1] = a1;
        t.arg[2] = a2;
        t.arg[3] = a3;
        std::memcpy(pv::cal_formula_line(point - 1, l - 1), &t, sizeof t);
    }
    static void Point_in_use(int32_t point = POINT)
    {
        Db_putval(1, syst_mmiunits_time);   // times on the 24-hour clock
        pv::cal_formula_units(point - 1) = UNITS_DIGITAL;
        pv::cal_formula_style(point - 1) = STYLE_GENERIC;
    }

    static WEB_SERVER* server;
    static int port;
    static std::string suite_dir;
};
WEB_SERVER* WebSetupScreens::server = nullptr;
int WebSetupScreens::port = 0;
std::string WebSetupScreens::suite_dir;
}  // namespace

// The point list offers the lowest free point, lists the points in use and creates a point by
// write_list; a point in use is not taken again.
TEST_F(WebSetupScreens, PointListOffersTheLowestFreePointAndCreatesIt)
{
    for (int32_t p = 1; p <= 6; ++p)
        Point_in_use(p);
    Point_in_use(9);
    auto items = Read(583);
    ASSERT_EQ(items.size(), 1u + 1u + 7u) << Names(items);
    EXPECT_EQ(Attr(items[0], "name"), "New Calc");
    EXPECT_EQ(Attr(items[0], "value"), "Ca-07");
    EXPECT_EQ(Attr(items[0], "over"), "7");
    EXPECT_EQ(Attr(items[0], "enterfunc"), std::to_string(Put_handle(Init_calc_formula_units)));
    // The header, then the points in use in order, each naming its point and position.
    FIELD_CTX heading{};
    Get_calc_point_line(&heading);
    std::string head = heading.value_raw;
    head.erase(head.find_last_not_of(' ') + 1);
    EXPECT_EQ(Attr(items[1], "name"), head);
    const int32_t listed[] = {1, 2, 3, 4, 5, 6, 9};
    for (int32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Attr(items[2 + i], "bnum"), std::to_string(listed[i]));
        EXPECT_EQ(Attr(items[2 + i], "over"), std::to_string(i + 1));
        EXPECT_EQ(Attr(items[2 + i], "pnum"), std::to_string(cal_formula_desc));
    }
    // The choices of the new point's row are the free points.
    const std::string body = Ask("<cmd action=\"read_list\" " + Where(583, POINT) + " compress=\"0\"/>");
    const std::string row = Item_body(body, "New Calc");
    EXPECT_NE(row.find("<listdata datavalue=\"7\">Ca-07</listdata>"), std::string::npos) << row;
    EXPECT_EQ(row.find("datavalue=\"9\">"), std::string::npos) << row;

    const auto create = [&](int32_t point) {
        return Ask("<cmd action=\"write_list\" " + Where(583, POINT) + USER + " enterfunc=\"" +
                   std::to_string(Put_handle(Init_calc_formula_units)) + "\" pnum=\"0\" bnum=\"0\" over=\"7\" token=\"5\" "
                   "type=\"256\" ival=\"" + std::to_string(point) + "\" value=\"Ca-07\"/>");
    };
    // A point in use is refused and stays as it is.
    EXPECT_EQ(create(9).find("<operation>Success</operation>"), std::string::npos);
    EXPECT_EQ(Db_getval(cal_formula_units, 9), UNITS_DIGITAL);
    EXPECT_EQ(Db_getval(cal_formula_style, 9), STYLE_GENERIC);
    EXPECT_NE(create(7).find("<operation>Success</operation>"), std::string::npos);
    EXPECT_EQ(Db_getval(cal_formula_units, 7), UNITS_DIGITAL);

    // Every point in use: no row offers a new one.
    for (int32_t p = 1; p <= CALC_POINTS; ++p)
        Point_in_use(p);
    items = Read(583);
    ASSERT_FALSE(items.empty());
    EXPECT_NE(Attr(items[0], "name"), "New Calc");
    EXPECT_EQ(items.size(), 1u + CALC_POINTS);
}

// A schedule pair: one summary row in the editor, five rows in the schedule view; the end line
// and the legend close the editor.
TEST_F(WebSetupScreens, SchedulePairInTheEditorAndInItsView)
{
    Point_in_use();
    Line(1, OP_SCHED, 800, 0, 0x3E);       // 08:00, Monday to Friday
    Line(2, OP_SCHED_PAIR, 1730, 0, 0x81); // 17:30, holidays 1 and 8
    Line(3, OP_SEPARATOR);
    auto items = Read(584);
    ASSERT_EQ(items.size(), 8u) << Names(items);
    EXPECT_EQ(Attr(items[0], "name"), "Units");
    EXPECT_EQ(Attr(items[0], "pnum"), std::to_string(cal_formula_units));
    EXPECT_EQ(Attr(items[1], "name"), "Style");
    EXPECT_EQ(Attr(items[2], "name"), "Description");
    EXPECT_EQ(Attr(items[3], "name"), "Line 1 Datapoint type");
    EXPECT_EQ(Attr(items[3], "bnum"), "1");
    EXPECT_EQ(Attr(items[3], "over"), "1");
    // From, To, Days and Holidays with the value; the reply escapes the '>'.
    EXPECT_EQ(Attr(items[4], "name"), "  08:00 -&gt; 17:30 -MTWRF-  1------8");
    EXPECT_EQ(Attr(items[4], "value").front(), '(');
    EXPECT_EQ(Attr(items[4], "pnum"), std::to_string(cal_formula_version));
    EXPECT_EQ(Attr(items[4], "bnum"), "5");
    EXPECT_EQ(Attr(items[4], "over"), "2");
    EXPECT_EQ(Attr(items[5], "name"),
              std::string("****** ") + Phrase_text(FPH_Press_to_insert_new_line) + " ******");
    EXPECT_EQ(Attr(items[5], "enterfunc"), std::to_string(Put_handle(Put_calc_formula_clear)));
    EXPECT_EQ(Attr(items[6], "name"),
              std::string(Phrase_text(FPH_if__first_True_line_)) + "         " + Phrase_text(FPH_Result));
    EXPECT_EQ(Attr(items[6], "value"), "Value");
    EXPECT_EQ(Attr(items[7], "bnum"), "8");
    EXPECT_EQ(Attr(items[7], "over"), "14");

    items = Read(585);
    ASSERT_EQ(items.size(), 5u) << Names(items);
    const char* labels[] = {"Line 1 Datapoint type", "  From", "  To", "  Days", "  Holidays"};
    const char* values[] = {nullptr, "08:00", "17:30", "-MTWRF-", "1------8"};
    for (int32_t r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Attr(items[r], "name"), labels[r]);
        if (values[r]) {
            EXPECT_EQ(Attr(items[r], "value"), values[r]);
        }
        EXPECT_EQ(Attr(items[r], "enterfunc"), r == 0 ? "0" : std::to_string(Put_handle(Put_calc_formula_token)));
    }
    // The other views show none of these lines.
    for (const uint16_t type : {586, 587, 588}) {
        items = Read(type);
        ASSERT_EQ(items.size(), 1u) << type;
        EXPECT_EQ(Attr(items[0], "name"), "No data (or not authorized)");
    }
}

// write_list of a token row changes the formula and the next read shows the new token.
TEST_F(WebSetupScreens, WritingATokenRowChangesTheFormula)
{
    Point_in_use();
    Line(1, OP_SCHED, 800, 0, 0x3E);
    Line(2, OP_SCHED_PAIR, 1730, 0, 0x01);
    Line(3, OP_SEPARATOR);
    const std::string put = std::to_string(Put_handle(Put_calc_formula_token));
    const auto write = [&](int32_t token, int32_t line, int32_t ival) {
        return Ask("<cmd action=\"write_list\" " + Where(585, POINT) + USER + " enterfunc=\"" + put + "\" pnum=\"" +
                   std::to_string(cal_formula_line) + "\" bnum=\"" + std::to_string(token) + "\" over=\"" +
                   std::to_string(line) + "\" token=\"9\" type=\"256\" ival=\"" + std::to_string(ival) + "\"/>");
    };
    EXPECT_NE(write(3, 1, 915).find("<operation>Success</operation>"), std::string::npos);
    // A time with 75 minutes is refused and changes nothing.
    EXPECT_EQ(write(3, 2, 1875).find("<operation>Success</operation>"), std::string::npos);
    uint8_t line[8] = {};
    Db_geta(line, cal_formula_line, POINT, 1);
    EXPECT_EQ(line[2] | (line[3] << 8), 915);
    const auto items = Read(585);
    ASSERT_EQ(items.size(), 5u) << Names(items);
    EXPECT_EQ(Attr(items[1], "value"), "09:15");
    EXPECT_EQ(Attr(items[2], "value"), "17:30");
}

// The folds and appends of other lines: token 8 of an input line goes to an earlier row of its
// own line; a condition summary with blank fields drawn as underscores; an input line folded.
TEST_F(WebSetupScreens, LinesFoldWithinTheirOwnRows)
{
    Point_in_use();
    Line(1, OP_OI);
    Line(2, OP_MIN);
    Line(3, OP_SEPARATOR);
    Line(4, OP_OFF);
    auto items = Read(584);
    ASSERT_GE(items.size(), 8u) << Names(items);
    // Line 1: its value appended to the first row of the line, then the input row.
    EXPECT_EQ(Attr(items[3], "name"), "Line 1 Datapoint type");
    const std::string with_value = Attr(items[3], "value");
    EXPECT_NE(with_value.find(" ("), std::string::npos) << with_value;
    EXPECT_EQ(with_value.back(), ')');
    EXPECT_EQ(Attr(items[4], "name"), "  Input");
    // Line 2: type, then one row for the five inputs.
    EXPECT_EQ(Attr(items[5], "name"), "Line 2 Datapoint type");
    EXPECT_EQ(Attr(items[6], "pnum"), std::to_string(cal_depend_order));
    EXPECT_EQ(Attr(items[6], "bnum"), "8");
    EXPECT_EQ(Attr(items[6], "over"), "2");
    // The end line, then line 4's type row folded with its operands.
    EXPECT_EQ(Attr(items[7], "enterfunc"), std::to_string(Put_handle(Put_calc_formula_clear)));
    ASSERT_EQ(items.size(), 11u) << Names(items);
    const std::string summary = Attr(items[9], "name");
    EXPECT_EQ(Attr(items[9], "pnum"), std::to_string(cal_formula_units));
    EXPECT_EQ(summary.substr(0, 24), "____ ___ ____ ___ ____  ") << summary;

    // The views: the input line alone on 588, the condition line on 587.
    items = Read(588);
    ASSERT_EQ(items.size(), 6u) << Names(items);
    EXPECT_EQ(Attr(items[0], "name"), "Line 2 Datapoint type");
    EXPECT_EQ(Attr(items[0], "enterfunc"), "0");
    for (int32_t r = 1; r < 6; ++r)
        EXPECT_EQ(Attr(items[r], "name"), "  Input " + std::to_string(r)) << r;
    items = Read(587);
    ASSERT_EQ(items.size(), 6u) << Names(items);
    const char* labels[] = {"Line 4 Type",  "  Datapoint 1", "  Operator 1",
                            "  Datapoint 2", "  Operator 2", "  Datapoint 3"};
    for (int32_t r = 0; r < 6; ++r)
        EXPECT_EQ(Attr(items[r], "name"), labels[r]) << r;
}

// Bad selections and formulas: a point outside 1-96 is no calculated point and the request is
// refused with error 65; no rows for a point not in use (the editor keeps its units row); an 's'
// line without its 'r' line folds nothing of earlier lines.
TEST_F(WebSetupScreens, BadPointsAndLoneSummaryLines)
{
    for (const int32_t point : {0, 97, 300}) {
        SCOPED_TRACE(point);
        const std::string reply = Ask("<cmd action=\"read_list\" " + Where(584, point) + " compress=\"0\"/>");
        EXPECT_NE(reply.find("<resp error=\"65\">"), std::string::npos) << reply;
        EXPECT_TRUE(Items(reply).empty()) << reply;
    }
    auto items = Read(584);
    ASSERT_EQ(items.size(), 1u) << Names(items);
    EXPECT_EQ(Attr(items[0], "name"), "Units");
    EXPECT_EQ(Attr(Read(585)[0], "name"), "No data (or not authorized)");

    Point_in_use();
    Line(1, OP_OI);
    Line(2, OP_SCHED_PAIR, 1730, 0, 0x01);
    Line(3, OP_SEPARATOR);
    items = Read(584);
    // Line 1's rows stay; line 2 shows its own rows only.
    ASSERT_EQ(items.size(), 3u + 2u + 2u + 2u + 1u) << Names(items);
    EXPECT_EQ(Attr(items[3], "name"), "Line 1 Datapoint type");
    EXPECT_EQ(Attr(items[4], "name"), "  Input");
    EXPECT_EQ(Attr(items[5], "name"), "  To");
    EXPECT_EQ(Attr(items[6], "name"), "  Holidays");
    items = Read(585);
    ASSERT_EQ(items.size(), 2u) << Names(items);
    EXPECT_EQ(Attr(items[0], "name"), "  To");
    EXPECT_EQ(Attr(items[1], "name"), "  Holidays");
}

// ---------------------------------------------------------------------------------------------
// The conversion table.

TEST_F(WebSetupScreens, ConversionTableShowsUnitsAndOutputsInTheirUnit)
{
    Db_putval(0, mis_conv_count);
    auto items = Read(564);
    ASSERT_EQ(items.size(), 1u) << Names(items);
    EXPECT_EQ(Attr(items[0], "name"), "No. of conversions");
    EXPECT_EQ(Attr(items[0], "value"), "0");
    EXPECT_EQ(Attr(items[0], "max"), "10");

    struct CONV_CASE {
        const char* name;
        int32_t unit;           // stored unit code
        float min_out;
        const char* unit_text;  // shown
        int32_t position;       // among the unit choices
        const char* token;      // display kind of the output rows
        const char* min_text;
    };
    // Pressures in bar on the display; a psi conversion shows in bar.
    Db_putval(2, syst_mmiunits_pres);
    const CONV_CASE cases[] = {
        {"Suction", 1, 0.0f, "Bar", 1, "7", "0.0 Bar"},
        {"Flow", 21, 12.5f, "lpm", 14, "7", "12.5 lpm"},
        {"Energy", 10, 3.0f, "kWh", 8, "7", "3.0 kWh"},
        {"CO2", 6, 40.0f, "ppm", 4, "6", "400 ppm"},
    };
    Db_putval(4, mis_conv_count);
    for (int32_t j = 1; j <= 4; ++j) {
        const CONV_CASE& c = cases[j - 1];
        Db_puts(c.name, mis_conv_name, j);
        Db_putval(c.unit, mis_conv_dbunits, j);
        ASSERT_EQ(Db_putfval(0.5, mis_conv_min_vdc, j), 0);
        ASSERT_EQ(Db_putfval(4.5, mis_conv_max_vdc, j), 0);
        ASSERT_EQ(Db_putfval(c.min_out, mis_conv_min_value, j), 0);
    }
    items = Read(564);
    ASSERT_EQ(items.size(), 1u + 4u * 6u) << Names(items);
    for (int32_t j = 1; j <= 4; ++j) {
        const CONV_CASE& c = cases[j - 1];
        SCOPED_TRACE(c.name);
        const auto& name = items[1 + 6 * (j - 1)];
        const auto& unit = items[2 + 6 * (j - 1)];
        const auto& vmin = items[3 + 6 * (j - 1)];
        const auto& out = items[5 + 6 * (j - 1)];
        EXPECT_EQ(Attr(name, "name"), c.name);
        EXPECT_EQ(Attr(name, "value"), c.name);
        EXPECT_EQ(Attr(unit, "value"), c.unit_text);
        EXPECT_EQ(Attr(unit, "iVal"), std::to_string(c.position));
        EXPECT_EQ(Attr(unit, "token"), "5");
        EXPECT_EQ(Attr(unit, "enterfunc"), std::to_string(Put_handle(Put_list_item_remap)));
        EXPECT_EQ(Attr(vmin, "value"), "0.5 V");
        EXPECT_EQ(Attr(out, "value"), c.min_text);
        EXPECT_EQ(Attr(out, "token"), c.token);
        EXPECT_EQ(Attr(out, "pnum"), std::to_string(mis_conv_min_value));
        EXPECT_EQ(Attr(out, "bnum"), std::to_string(mis_conv_dbunits));
        EXPECT_EQ(Attr(out, "over"), std::to_string(j));
        EXPECT_EQ(Attr(out, "authtype"), "32");
    }
    // The unit rows offer the units in use; choosing position 8 stores kWh (10). The requests name
    // a calculated point (point 0 is none and is refused), as every read of this fixture does.
    const std::string body = Ask("<cmd action=\"read_list\" " + Where(564, POINT) + " compress=\"0\"/>");
    const std::string unit_row = body.substr(body.find("name=\"  Units\""));
    EXPECT_NE(unit_row.find("<listdata datavalue=\"21\">lpm</listdata>"), std::string::npos) << unit_row.substr(0, 800);
    const std::string reply =
        Ask("<cmd action=\"write_list\" " + Where(564, POINT) + USER + " enterfunc=\"" +
            std::to_string(Put_handle(Put_list_item_remap)) + "\" pnum=\"" + std::to_string(mis_conv_dbunits) +
            "\" bnum=\"2\" over=\"0\" token=\"5\" type=\"256\" ival=\"8\" value=\"kWh\"/>");
    EXPECT_NE(reply.find("<operation>Success</operation>"), std::string::npos) << reply;
    EXPECT_EQ(Db_getval(mis_conv_dbunits, 2), 10);

    // A stored count above the table shows the table's ten conversions.
    pv::mis_conv_count() = 40;
    EXPECT_EQ(Read(564).size(), 1u + 10u * 6u);
}

// ---------------------------------------------------------------------------------------------
// Breakers of a lighting panel, and the level choices of the web users.

namespace {
void Choose_panel(DIMS_VECTOR* selection) { (*selection)[DK_LP] = 1; }
const TAB_DEF breakers_tab = {563, 0, 1, 0, nullptr, nullptr, 0, Choose_panel, nullptr, 0, 40};
const PAGE_DEF breakers_page = {1, {&breakers_tab}, {}, {FPH_Breaker}, {0}};
const PAGE_DEF* own_pages[1] = {&breakers_page};
}  // namespace

TEST_F(WebSetupScreens, BreakersShowTheirZoneRelaysAndChoices)
{
    pv::lite_num_of_zones() = 3;
    for (int32_t z = 1; z <= 3; ++z) {
        pv::lite_zone_type(z - 1) = 0;
        pv::lite_num_of_relays(z - 1) = static_cast<uint8_t>(z == 3 ? 2 : 1);
    }
    pv::raw::lite_dererezid_zone(0, 2) = 0x1A;   // breaker 3: zone 3, relay b
    char zone3[48];
    Lite_zone_name(zone3, sizeof zone3, 3);
    const WEB_CATALOGUE* real = web_catalogue;
    WEB_CATALOGUE own = *web_catalogue;
    own.pages = own_pages;
    own.page_count = 1;
    Web_set_catalogue(&own);
    const std::string where = "tableaddress=\"1\" index=\"0\"";
    std::string body = Ask("<cmd action=\"read_list\" " + where + " compress=\"0\"/>");
    auto items = Items(body);
    ASSERT_EQ(items.size(), 42u);
    EXPECT_EQ(Attr(items[0], "value"), Phrase_text(FPH_Not_configured));
    EXPECT_EQ(Attr(items[0], "iVal"), "0");
    const std::string third = Attr(items[2], "value");
    EXPECT_EQ(third.substr(third.size() - 3), " 3b") << third;
    EXPECT_EQ(Attr(items[2], "iVal"), "4");
    // Every breaker offers none and the four relays of the panel's zones.
    const std::string row3 = Item_body(body, "Breaker 3");
    EXPECT_EQ(Count(row3, "<listdata "), 5) << row3;
    EXPECT_NE(row3.find(">" + third + "</listdata>"), std::string::npos) << row3;
    // The breaker after a configured one shows its own (none), not the one before.
    EXPECT_EQ(Attr(items[3], "value"), Phrase_text(FPH_Not_configured));

    const std::string reply = Ask("<cmd action=\"write_list\" " + where + USER + " enterfunc=\"" +
                                  std::to_string(Put_handle(Put_lite_relay_select)) + "\" pnum=\"" +
                                  std::to_string(lite_dererezid_zone) +
                                  "\" bnum=\"0\" over=\"5\" token=\"5\" type=\"256\" ival=\"1\" value=\"x\"/>");
    EXPECT_NE(reply.find("<operation>Success</operation>"), std::string::npos) << reply;
    EXPECT_EQ(pv::lite_dererezid_zone(0, 4), 0x09);   // zone 1, relay a
    items = Items(Ask("<cmd action=\"read_list\" " + where + " compress=\"0\"/>"));
    ASSERT_EQ(items.size(), 42u);
    EXPECT_EQ(Attr(items[4], "iVal"), "1");
    Web_set_catalogue(real);
}

// Outside a web request (the MMI user's own page engine) a user's level row offers the levels.
TEST_F(WebSetupScreens, UserLevelRowsOfferTheLevels)
{
    Db_putval(0, syst_auth_level, this_uconn);
    Db_putval(0x1CD100 | WEB_ACCESS_USERS, syst_auth_kr_level_bits, 1);
    Db_putval(3, syst_auth_kr_level_count);
    Db_puts("All", syst_auth_kr_level_name, 1);
    Db_puts("Manager", syst_auth_kr_level_name, 2);
    Db_puts("Service", syst_auth_kr_level_name, 3);
    Db_putval(2, syst_auth_kr_count);
    Db_putval(1, syst_auth_kr_level, 2);
    TAB_DEF users{515, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40};
    DIMS_VECTOR sel{};
    const int32_t n = Tab_items_to_rows(&users, &sel, web_rows, 0, 0);
    ASSERT_EQ(n, 10);
    const int32_t lists = Build_row_option_lists(web_rows, n, web_option_lists);
    const FIELD_CTX& level = web_rows[7];   // user 2's level
    ASSERT_EQ(level.pnum, syst_auth_kr_level);
    ASSERT_LT(level.list_index, lists);
    const OPTION_LIST& list = web_option_lists[level.list_index];
    ASSERT_EQ(list.count, 3);
    EXPECT_STREQ(list.texts[0], "All");
    EXPECT_STREQ(list.texts[1], "Manager");
    EXPECT_STREQ(list.texts[2], "Service");
    EXPECT_STREQ(level.value_text, "Manager");
}

// ---------------------------------------------------------------------------------------------
// The Device Files tab names its rows by their whole line (label, blanks, value).

TEST_F(WebSetupScreens, DeviceFilesAreNamedByTheirLine)
{
    // The program registers its built-in archive of description files at start.
    Dev_register_archive();
    const PAGE_DEF* files = web_catalogue->by_name[5];
    ASSERT_NE(files, nullptr);
    ASSERT_GE(files->tab_count, 2u);
    const auto items = Items(Ask("<cmd action=\"read_list\" tableaddress=\"" + std::to_string(Page_handle(files)) +
                                 "\" index=\"1\" compress=\"0\"/>"));
    DIMS_VECTOR sel{};
    const int32_t n = Tab_items_to_rows(files->tabs[1], &sel, web_rows, -1, -1);
    ASSERT_GT(n, 1) << "the built-in archive lists its device files";
    ASSERT_EQ(items.size(), static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Attr(items[i], "name"), web_rows[i].line);
        EXPECT_GT(std::strlen(web_rows[i].line), std::strlen(web_rows[i].label_text));
    }
}
