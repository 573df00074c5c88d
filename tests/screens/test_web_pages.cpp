// The web pages of the real catalogue (screens/*/*.page.txt, installed at start) through the
// request cycle: tab strips, rows with values, units and choices, the object a request selects.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"
#include "db/dbpoint.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "kernel/kvars.h"
#include "Mmi/audit.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "Mmi/mmiid.h"
#include "screens/common/pages.h"
#include "screens/points/webputs.h"
#include "web/engine/page_requests.h"
#include "web/engine/web_lists.h"

#include <gtest/gtest.h>

#include "tests/support/web_test.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace {
class WebPagesReal : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Xml_keywords_init();
        Xml_request_reset();
        ASSERT_NE(web_catalogue, nullptr);
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        Db_putval(3, syst_mmiunits_temp);
        Db_putval(1, syst_mmiunits_pres);
    }
    // The reply body of a request through the request cycle, inflated when compressed.
    static std::string Ask(const std::string& xml) { return Request_xml(xml); }
    static std::string Handle(const PAGE_DEF* page) { return std::to_string(Page_handle(page)); }
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // The listitem element (up to its end) whose name is `name`, the first at or after `from`.
    static std::string Row(const std::string& body, const std::string& name, size_t from = 0)
    {
        const size_t at = body.find("name=\"" + name + "\"", from);
        if (at == std::string::npos)
            return "";
        const size_t start = body.rfind("<listitem", at);
        return body.substr(start, body.find("</listitem>", at) - start);
    }
};
}  // namespace

TEST_F(WebPagesReal, AlarmPageTabsAndItsServiceRows)
{
    const std::string strip = Ask("<cmd action=\"read_table\" table_name=\"alarms\"/>");
    EXPECT_NE(strip.find("tabletype=\"tabs\""), std::string::npos) << strip;
    EXPECT_NE(strip.find("<tableaddress>" + Handle(web_catalogue->by_name[2]) + "</tableaddress>"), std::string::npos);
    int k = 0;
    for (const char* label : {"Active", "Acknowledged", "Cleared", "Status", "Service", "Info"})
        EXPECT_NE(strip.find("<tabitem index=\"" + std::to_string(k++) + "\" label=\"" + label +
                             "\" configuretype=\"0\" authtype=\"0\" editable=\"1\" comboreserve=\"0\" combo=\"0\" "
                             "optimization=\"0\">"),
                  std::string::npos)
            << label << "\n"
            << strip;
    EXPECT_NE(strip.find("<tabcount>6</tabcount>"), std::string::npos);
    // The Service tab's 24 items: a test alarm by schedule and suspended alarms show all but the
    // two interval rows and the five alarm relay rows, which show only for relays in use (none here).
    Db_putval(2, alms_test_alarm);
    Db_putval(1, acfg_test_select_rate);
    Db_putval(1, acfg_suspend);
    const std::string list =
        Ask("<cmd action=\"read_list\" tableaddress=\"" + Handle(web_catalogue->by_name[2]) + "\" index=\"4\"/>");
    EXPECT_NE(list.find("<listcount>17</listcount>"), std::string::npos) << list.substr(0, 2000);
    EXPECT_EQ(Count(list, "<listitem "), 17);
    EXPECT_EQ(list.find("pnum=\"" + std::to_string(digi_override_status) + "\""), std::string::npos);
}

TEST_F(WebPagesReal, SuctionGroupPageShowsTheSelectedGroup)
{
    Db_putval(2, refr_num_of_sctn_grps_per_rack, 1);
    ASSERT_EQ(pv::refr_sctn_grp_index(0, 1), 2);
    Db_putfval(10.0f, rfsg_neutral_zone_psi, 1);
    Db_putfval(29.0f, rfsg_neutral_zone_psi, 2);
    const std::string request = "tableaddress=\"" + Handle(web_catalogue->suction_group[0]) +
                                "\" combo=\"2\" nodetype=\"255\" arg1=\"2\" isconfigure=\"0\"";
    const std::string strip = Ask("<cmd action=\"read_table\" " + request + "/>");
    EXPECT_NE(strip.find("<tabcount>4</tabcount>"), std::string::npos) << strip;
    for (const char* label : {"Status", "Settings", "Service", "Optimization"})
        EXPECT_NE(strip.find(std::string("label=\"") + label + "\""), std::string::npos) << label;
    EXPECT_NE(strip.find("label=\"Optimization\" configuretype=\"0\" authtype=\"0\" editable=\"1\" comboreserve=\"0\" "
                         "combo=\"0\" optimization=\"1\""),
              std::string::npos)
        << strip;
    EXPECT_EQ(web_page_dim[DK_SG], 2);
    EXPECT_EQ(web_page_dim[DK_RK], 1);
    // The Settings tab: group 2's neutral zone in psi; in bar 29 / 14.5.
    std::string settings = Ask("<cmd action=\"read_list\" " + request + " index=\"1\"/>");
    std::string row = Row(settings, "Neutral zone");
    if (row.empty()) {
        const size_t at = settings.find("pnum=\"" + std::to_string(rfsg_neutral_zone_psi) + "\"");
        ASSERT_NE(at, std::string::npos) << settings.substr(0, 3000);
        row = settings.substr(settings.rfind("<listitem", at), 600);
    }
    EXPECT_NE(row.find("value=\"29.0\""), std::string::npos) << row;
    EXPECT_NE(row.find("units=\"psi\""), std::string::npos) << row;
    Db_putval(2, syst_mmiunits_pres);
    settings = Ask("<cmd action=\"read_list\" " + request + " index=\"1\"/>");
    const size_t at = settings.find("pnum=\"" + std::to_string(rfsg_neutral_zone_psi) + "\"");
    ASSERT_NE(at, std::string::npos);
    row = settings.substr(settings.rfind("<listitem", at), 600);
    // The unit once: in the units attribute, beside the number.
    EXPECT_NE(row.find("value=\"2.0\""), std::string::npos) << row;
    EXPECT_NE(row.find("units=\"Bar\""), std::string::npos) << row;
}

TEST_F(WebPagesReal, RelayOutputSettingsStartWithTheFullRows)
{
    // Relay 1 on a point of its own, with one alarm.
    Db_putval(1, mis_ro_count);
    const int32_t relay1 = Plant_point(mis_ro, 1);
    ASSERT_NE(relay1, 0);
    Db_putval(1, digi_alarm_count, DB_IDX_POINT, relay1);
    // An on/off input the relay may follow.
    Db_putval(1, mis_oi_count);
    const int32_t input = Plant_point(mis_oi, 1);
    ASSERT_NE(input, 0);
    Db_puts("Door switch", digi_name, DB_IDX_POINT, input);
    const std::string request = "tableaddress=\"" + Handle(web_catalogue->point_pages[1]) + "\" index=\"1\"";
    const std::string relay1_page = request + " useparent=\"1\" parentpnum=\"" + std::to_string(mis_ro_count) +
                                    "\" parentbnum=\"1\"";
    std::string body = Ask("<cmd action=\"read_list\" " + relay1_page + "/>");
    // The relay's one alarm: its row, but no settings while it is off, and no second alarm.
    EXPECT_FALSE(Row(body, "Alarm 1").empty()) << body.substr(0, 4000);
    EXPECT_TRUE(Row(body, "Alarm 2").empty());
    EXPECT_TRUE(Row(body, "  Days").empty());
    // Switched on from the browser by a row-1 user through the row's put, it is stored in the
    // alarm configuration: the list the next read builds from it shows the alarm's settings.
    Db_putval(12345, syst_auth_codes, 1);
    Db_putval(3, syst_acct_codes, 1, 3);
    std::smatch enterfunc;
    const std::string alarm1 = Row(body, "Alarm 1");
    ASSERT_TRUE(std::regex_search(alarm1, enterfunc, std::regex("enterfunc=\"([0-9]+)\""))) << alarm1;
    const std::string written =
        Ask("<cmd action=\"write_list\" " + relay1_page + " acct=\"3\" auth=\"12345\" enterfunc=\"" +
            enterfunc[1].str() + "\" pnum=\"" + std::to_string(list_enable) +
            "\" over=\"1\" token=\"4\" type=\"256\" ival=\"2\" value=\"2\"/>");
    EXPECT_NE(written.find("<operation>Success</operation>"), std::string::npos) << written;
    body = Ask("<cmd action=\"read_list\" " + relay1_page + "/>");
    // The request leaves the LCD's working list as it was; the relay's own list, built again,
    // holds the change.
    EXPECT_EQ(Db_getval(list_count), 0);
    DIMS_VECTOR relay1_sel{};
    relay1_sel[DK_MISRO] = 1;
    Setup_relay_alarm_list(&relay1_sel);
    EXPECT_EQ(Db_getval(list_bpindex, 1), relay1);
    EXPECT_EQ(Db_getval(list_enable, 1), 2);
    size_t from = 0;
    for (const char* name : {"Name", "Bd-Pt", "Type", "Control Input", "Minimum OFF"}) {
        const size_t at = body.find("name=\"" + std::string(name) + "\"", from);
        EXPECT_NE(at, std::string::npos) << name << "\n" << body.substr(0, 3000);
        if (at != std::string::npos)
            from = at;
    }
    EXPECT_NE(Row(body, "Minimum OFF").find("units=\"min\""), std::string::npos) << Row(body, "Minimum OFF");
    // The control input: "Not configured" (0), then the on/off inputs by their point numbers.
    const std::string control_input = Row(body, "Control Input");
    EXPECT_NE(control_input.find("<listdata datavalue=\"0\">"), std::string::npos) << control_input;
    const size_t door = control_input.find("Door switch</listdata>");
    ASSERT_NE(door, std::string::npos) << control_input;
    EXPECT_NE(control_input.rfind("<listdata datavalue=\"" + std::to_string(input) + "\">", door), std::string::npos)
        << control_input;
    // The days of the first alarm group, Sunday to Saturday.
    const std::string days = Row(body, "  Days");
    ASSERT_FALSE(days.empty()) << body.substr(0, 4000);
    EXPECT_EQ(Count(days, "<listdata "), 7);
    EXPECT_NE(days.find("<listdata itemindex=\"0\">Sunday</listdata>"), std::string::npos) << days;
    EXPECT_NE(days.find("<listdata itemindex=\"6\">Saturday</listdata>"), std::string::npos) << days;
    // The point set-up page's "Relays" tab shows the same rows.
    const PAGE_DEF* control = nullptr;
    for (int32_t k = 0; k < web_catalogue->page_count; ++k) {
        const PAGE_DEF* p = web_catalogue->pages[k];
        if (p->tabs[0] && p->tabs[0]->items == web_catalogue->point_pages[1]->tabs[1]->items && p->tab_count == 6)
            control = p;
    }
    ASSERT_NE(control, nullptr);
    const std::string relays = Ask("<cmd action=\"read_list\" tableaddress=\"" + Handle(control) +
                                   "\" index=\"0\" useparent=\"1\" parentpnum=\"" + std::to_string(mis_ro_count) +
                                   "\" parentbnum=\"1\"/>");
    EXPECT_EQ(relays.substr(relays.find("<items>"), relays.find("</items>") - relays.find("<items>")),
              body.substr(body.find("<items>"), body.find("</items>") - body.find("<items>")));
    // The first rows read the relay's own point: relay 2 of two, named, with its minimum off time.
    Db_putval(2, mis_ro_count);
    const int32_t point = Plant_point(mis_ro, 2);
    ASSERT_NE(point, 0);
    Db_puts("Relay two", digi_name, DB_IDX_POINT, point);
    Db_putval(7, mis_ro_min_offtime, 2);
    const std::string relay2 = Ask("<cmd action=\"read_list\" " + request + " useparent=\"1\" parentpnum=\"" +
                                   std::to_string(mis_ro_count) + "\" parentbnum=\"2\"/>");
    EXPECT_NE(Row(relay2, "Name").find("value=\"Relay two\""), std::string::npos) << Row(relay2, "Name");
    EXPECT_NE(Row(relay2, "Minimum OFF").find("value=\"7\" iVal=\"7\" units=\"min\""), std::string::npos)
        << Row(relay2, "Minimum OFF");
    // The value-type row: the relay list's choices, the stored type's index among them; in
    // German with the German texts.
    Db_putval(14, digi_value_type, DB_IDX_POINT, point);
    for (const char* lang : {"", " lang=\"ger\""}) {
        const std::string page = Ask(std::string("<cmd action=\"read_list\"") + lang + " " + request +
                                     " useparent=\"1\" parentpnum=\"" + std::to_string(mis_ro_count) +
                                     "\" parentbnum=\"2\"/>");
        const size_t at = page.find("pnum=\"" + std::to_string(digi_value_type) + "\"");
        ASSERT_NE(at, std::string::npos) << page.substr(0, 2000);
        const size_t start = page.rfind("<listitem", at);
        const std::string type = page.substr(start, page.find("</listitem>", at) - start);
        const bool german = lang[0] != '\0';
        EXPECT_NE(type.find(german ? ">Schließer</listdata>" : ">N-Open</listdata>"), std::string::npos) << type;
        EXPECT_NE(type.find(german ? ">Öffner</listdata>" : ">N-Closed</listdata>"), std::string::npos) << type;
        EXPECT_NE(type.find("itemindex=\"1\""), std::string::npos) << type;
    }
    mmi_lang = 0;
}

TEST_F(WebPagesReal, CatalogueShapes)
{
    const PAGE_DEF* hvac = web_catalogue->hvac[0];
    const std::string unit = Ask("<cmd action=\"read_table\" tableaddress=\"" + Handle(hvac) + "\"/>");
    EXPECT_NE(unit.find("<tabcount>3</tabcount>"), std::string::npos) << unit;
    const std::string configure = Ask("<cmd action=\"read_table\" table_name=\"configure\"/>");
    EXPECT_NE(configure.find("label=\"Save Database\" emptytab=\"1\" type=\"150\">"), std::string::npos) << configure;
    // The two QZ-CM board pages: two pages, two handles.
    int boards = 0;
    uint32_t first = 0;
    for (int32_t k = 0; k < web_catalogue->page_count; ++k) {
        const PAGE_DEF* p = web_catalogue->pages[k];
        if (p->tab_count == 1 && p->tabs[0] && !p->tabs[0]->items && p->tabs[0]->count == 532) {
            ++boards;
            EXPECT_NE(Page_handle(p), first);
            first = Page_handle(p);
        }
    }
    EXPECT_EQ(boards, 2);
    // Every handle of a reply names the page it was given for.
    for (int32_t k = 0; k < web_catalogue->page_count; ++k)
        EXPECT_EQ(Page_of_handle(Page_handle(web_catalogue->pages[k])), web_catalogue->pages[k]);
}

TEST_F(WebPagesReal, ConfigurationTimeTab)
{
    const std::string body = Ask("<cmd action=\"read_list\" table_name=\"configure\" index=\"0\"/>");
    // Holidays not yet configured keep their rows hidden.
    EXPECT_NE(body.find("<listcount>29</listcount>"), std::string::npos) << body.substr(0, 2000);
    EXPECT_EQ(body.find("pnum=\"" + std::to_string(syst_hol_start_month) + "\""), std::string::npos);
    EXPECT_NE(body.find("refreshpage=\"1\""), std::string::npos);
    // A sub-page slot answers the sub-page's tab strip.
    const std::string system = Ask("<cmd action=\"read_list\" table_name=\"configure\" index=\"1\"/>");
    EXPECT_NE(system.find("<tabcount>1</tabcount>"), std::string::npos) << system;
}

TEST_F(WebPagesReal, ObjectSelectionByCombo)
{
    // Rack 2 with its groups 3 and 4.
    Db_putval(2, refr_num_of_racks);
    Db_putval(2, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(2, refr_num_of_sctn_grps_per_rack, 2);
    const int32_t first_of_rack2 = pv::refr_sctn_grp_index(1, 0);
    ASSERT_GT(first_of_rack2, 0);
    const std::string suction = Handle(web_catalogue->suction_group[0]);
    const std::string r27 = Ask("<cmd action=\"read_table\" tableaddress=\"" + suction + "\" nodetype=\"255\" combo=\"27\" arg1=\"2\"/>");
    EXPECT_EQ(web_page_dim[DK_RK], 2) << r27 << " count " << dim_kind[DK_RK].count;
    EXPECT_EQ(web_page_dim[DK_SG], first_of_rack2);
    // A generic rack: the suction set-up page, or the generic pack page.
    Db_putval(2, refr_type_of_rack, 2);
    const std::string generic_setup = Ask("<cmd action=\"read_table\" tableaddress=\"" + suction +
                                          "\" nodetype=\"255\" combo=\"2\" arg1=\"" + std::to_string(first_of_rack2) +
                                          "\" isconfigure=\"1\"/>");
    EXPECT_NE(generic_setup.find("<tableaddress>" + Handle(web_catalogue->generic_pack[1]) + "<"), std::string::npos)
        << generic_setup;
    const std::string generic = Ask("<cmd action=\"read_table\" tableaddress=\"" + suction + "\" nodetype=\"255\" combo=\"2\" arg1=\"" +
                                    std::to_string(first_of_rack2) + "\" isconfigure=\"0\"/>");
    EXPECT_NE(generic.find("<tableaddress>" + Handle(web_catalogue->generic_pack[0]) + "<"), std::string::npos)
        << generic;
    // Its list: the generic pack page's tab; past its tabs, its first tab and an index reset.
    const std::string list = Ask("<cmd action=\"read_list\" tableaddress=\"" + suction + "\" nodetype=\"255\" combo=\"2\" arg1=\"" +
                                 std::to_string(first_of_rack2) + "\" index=\"1\"/>");
    EXPECT_EQ(list.find("forceindexreset"), std::string::npos) << list.substr(0, 500);
    EXPECT_NE(list.find("<tableaddress>" + Handle(web_catalogue->generic_pack[0]) + "<"), std::string::npos);
    // The I/O address page selects but never replaces the page.
    const std::string io = Ask("<cmd action=\"read_table\" tableaddress=\"" + Handle(web_catalogue->io_address_page) +
                               "\" nodetype=\"255\" combo=\"2\" arg1=\"1\"/>");
    EXPECT_NE(io.find("<tableaddress>" + Handle(web_catalogue->io_address_page) + "<"), std::string::npos) << io;
    EXPECT_EQ(web_page_dim[DK_SG], 1);
    // Values outside their kind's count select nothing; "configuretype" 255 takes "old_cfgtype".
    Ask("<cmd action=\"read_table\" tableaddress=\"" + suction +
        "\" nodetype=\"255\" combo=\"27\" arg1=\"99\" configuretype=\"255\" old_cfgtype=\"255\"/>");
    EXPECT_EQ(web_page_dim[DK_RK], 0);
    EXPECT_EQ(web_page_dim[DK_SG], 0);
    EXPECT_EQ(web_page_dim[DK_KRCFG], 20);
}

TEST_F(WebPagesReal, EveryArrayAgreesWithItsTable)
{
    // The open columns come from the parameter table: every row of every array gets a display
    // kind the engine knows, a unit of the list and a list id of the screen lists or of the web's
    // own lists (or none).
    int32_t items = 0;
    for (int32_t a = 0; a < catalogue_array_count; ++a)
        for (int32_t k = 0; k < catalogue_array_sizes[a]; ++k, ++items) {
            uint8_t kind = 0, unit = 0;
            uint16_t domain = 0;
            Item_open_columns(catalogue_arrays[a][k], &kind, &unit, &domain);
            EXPECT_LE(kind, DKIND_TIME2) << a << " " << k;
            EXPECT_LE(unit, 24) << a << " " << k;
            int32_t first = 0, count = 0;
            EXPECT_TRUE(domain == 0 || (domain >= 7375 && domain <= 7702) ||
                        (domain >= WEB_LIST_FIRST && Web_list_range(domain, &first, &count)))
                << a << " " << k;
        }
    // The 47 arrays of the static tabs (Alarm Routing with its 21 components), the 24 of the HVAC
    // method tabs and the history selection page's "Selected" tab.
    EXPECT_EQ(catalogue_array_count, 72);
    EXPECT_EQ(items, 2401 + 701 + 8);
}

TEST_F(WebPagesReal, StatusTypesOpenTheirObjectsPage)
{
    Db_putval(2, refr_num_of_racks);
    Db_putval(2, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 2);
    const int32_t group = pv::refr_sctn_grp_index(1, 0);
    const std::pair<std::string, std::string> cases[] = {
        {"stype=\"8\"", "error=\"10\""},
        // A form that names no object of its kind: the object is missing.
        {"stype=\"1\" nodetype=\"5\"", "error=\"65\""},
        {"stype=\"1\" nodetype=\"2\"", "error=\"65\""},
        {"stype=\"17\"", "error=\"65\""},
        {"stype=\"4\" nodetype=\"255\" combo=\"27\" arg1=\"1\"",
         "<tableaddress>" + Handle(web_catalogue->suction_group[0]) + "<"},
    };
    for (const auto& [attrs, want] : cases) {
        const std::string body = Ask("<cmd action=\"read_status\" " + attrs + "/>");
        EXPECT_NE(body.find(want), std::string::npos) << attrs << "\n" << body.substr(0, 400);
    }
    // A generic rack's group: the generic pack page's strip.
    Db_putval(2, refr_type_of_rack, 2);
    const std::string generic = Ask("<cmd action=\"read_status\" stype=\"4\" nodetype=\"255\" combo=\"2\" arg1=\"" +
                                    std::to_string(group) + "\"/>");
    EXPECT_NE(generic.find("<tableaddress>" + Handle(web_catalogue->generic_pack[0]) + "<"), std::string::npos)
        << generic.substr(0, 400);
}

TEST_F(WebPagesReal, DeviceValueLineNamesTheObjectAndItsMismatch)
{
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    Db_putval(1, rfct_num_of_circuits, sg);
    const std::string ask = "<cmd action=\"read_kr_device_value\" stype=\"5\" nodetype=\"255\" combo=\"4\" arg1=\"" +
                            std::to_string(sg) + "\" arg2=\"1\"/>";
    // A circuit of the controller's own: its case sensor's name, its state and temperatures.
    std::string body = Ask(ask);
    EXPECT_NE(body.find("<devicevalue name=\"Circuit AA1\" status=\"Thermostat Cutin\" setpoint=\"35.0 \xC2\xB0" "F\" "
                        "alarm=\"OK\" addr=\"\" value=\"0.0 \xC2\xB0" "F\" alarm_exist=\"0\">"),
              std::string::npos)
        << body;
    // A generic circuit whose node reports a mismatch.
    Db_putval(6, rfct_type, sg, 1);
    Plant_node(BDPT_KIND_GN, 4, 9, sg, 1);
    const int32_t node = Db_getval(rfgn_addr, sg, 1, 1);
    ASSERT_GT(node, 0);
    pv::octl_generic_mismatch(node - 1) = 1;   // the node's own report, as its poll stores it
    Db_puts("Dairy", octl_description, DB_IDX_POINT, node, 1);
    body = Ask(ask);
    EXPECT_NE(body.find("name=\"Dairy * Mismatch *\""), std::string::npos) << body;
    // A type without texts: every text empty.
    body = Ask("<cmd action=\"read_kr_device_value\" stype=\"99\"/>");
    EXPECT_NE(body.find("name=\"\" status=\"\" setpoint=\"\" alarm=\"\""), std::string::npos) << body;
}

TEST_F(WebPagesReal, GenericSettingsTabReadsItsNodesRefreshAsk)
{
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    Db_putval(1, rfct_num_of_circuits, sg);
    Db_putval(6, rfct_type, sg, 1);
    Plant_node(BDPT_KIND_GN, 4, 9, sg, 1);
    const int32_t node = Db_getval(rfgn_addr, sg, 1, 1);
    ASSERT_GT(node, 0);
    const std::string ask = "<cmd action=\"read_list\" tableaddress=\"" + Handle(web_catalogue->generic_circuit[0]) +
                            "\" nodetype=\"255\" combo=\"11\" arg1=\"" + std::to_string(node) + "\" index=\"1\"/>";
    // The node's own ask, as its poll stores it: 2 asks the device page to refresh.
    const struct {
        int32_t ask;
        const char* want;
    } cases[] = {{0, "gendevrefresh=\"0\""}, {2, "gendevrefresh=\"1\""}, {3, "gendevrefresh=\"1\""}, {1, "gendevrefresh=\"0\""}};
    for (const auto& c : cases) {
        Db_putval(c.ask, octl_generic_ask_refresh_web, DB_IDX_POINT, node);
        const std::string body = Ask(ask);
        EXPECT_EQ(web_page_dim[DK_OCTL], node);
        EXPECT_NE(body.find(c.want), std::string::npos) << c.ask << "\n" << body.substr(0, 600);
    }
    // First shown while its node does not answer: no refresh is asked of it.
    Db_putval(0, octl_generic_ask_ref_last_web);
    Db_putval(2, octl_generic_ask_refresh_web, DB_IDX_POINT, node);
    EXPECT_NE(Ask(ask).find("genericrefresh=\"0\""), std::string::npos);
    // First shown while its node answers: the page asks for a refresh once, and the node's ask
    // is taken.
    Plant_node(BDPT_KIND_GN, node, 12, sg, 1);
    Db_putval(0, octl_generic_ask_ref_last_web);
    Db_putval(2, octl_generic_ask_refresh_web, DB_IDX_POINT, node);
    const std::string body = Ask(ask);
    EXPECT_NE(body.find("genericrefresh=\"1\" gendevrefresh=\"0\""), std::string::npos) << body.substr(0, 600);
    EXPECT_EQ(Db_getval(octl_generic_ask_refresh_web, DB_IDX_POINT, node), 1);
    EXPECT_EQ(Db_getval(octl_generic_ask_ref_last_web), node);
}

TEST_F(WebPagesReal, SuctionGroupLineShowsItsStatusPressuresAndAlarm)
{
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    const int32_t sg = pv::refr_sctn_grp_index(0, 0);
    const int32_t point = Plant_point(rfsg_sctn_psi, sg);
    ASSERT_NE(point, 0);
    Db_putfval(30.0f, anlg_current_value, DB_IDX_POINT, point);
    Db_putfval(29.0f, rfsg_algo_reference, sg);
    Db_putval(2, rfsg_algo_sctn_status, sg);
    Db_putval(2, syst_mmiunits_pres);
    const std::string body =
        Ask("<cmd action=\"read_kr_device_value\" stype=\"4\" nodetype=\"255\" combo=\"27\" arg1=\"1\"/>");
    ASSERT_EQ(web_page_dim[DK_SG], sg);
    const std::string status = List_entry_text(7456, 2);
    ASSERT_FALSE(status.empty());
    EXPECT_NE(body.find("status=\"" + status + "\" setpoint=\"2.0 Bar\" alarm=\"OK\""), std::string::npos) << body;
    EXPECT_NE(body.find("value=\"2.1 Bar\" alarm_exist=\"0\""), std::string::npos) << body;
    // A group behind a generic pack node without a loaded description: "not cfg", with no unit.
    pv::rfgn_pack(sg - 1) = 3;   // as its node assignment stores it
    const std::string generic =
        Ask("<cmd action=\"read_kr_device_value\" stype=\"4\" nodetype=\"255\" combo=\"27\" arg1=\"1\"/>");
    EXPECT_NE(generic.find("status=\"not cfg\" setpoint=\"not cfg\" alarm=\"OK\""), std::string::npos) << generic;
}

TEST_F(WebPagesReal, CondenserLineShowsItsSetPointValueAndAlarm)
{
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(1, rfcd_cond_style, 1);
    Db_putval(1, rfcd_cntl_sensor_type, 1);
    const int32_t point = Plant_point(rfcd_dsch_psi, 1);
    ASSERT_NE(point, 0);
    Db_putfval(200.0f, anlg_current_value, DB_IDX_POINT, point);
    Db_putfval(180.0f, rfcd_target_dsch_psi_sp, 1);
    const std::string ask = "<cmd action=\"read_kr_device_value\" stype=\"21\" nodetype=\"255\" combo=\"27\" arg1=\"1\"/>";
    std::string body = Ask(ask);
    const std::string units = " " + std::string(List_entry_text(7558, 1));
    EXPECT_NE(body.find("setpoint=\"180.0" + units + "\" alarm=\"OK\""), std::string::npos) << body;
    EXPECT_NE(body.find("value=\"200.0" + units + "\" alarm_exist=\"0\""), std::string::npos) << body;
    // A hot-gas defrost on: the set point with its offset.
    Db_putval(1, rfcd_enable_hotgas_target, 1);
    Db_putfval(15.0f, rfcd_hotgas_target_offset, 1);
    const int32_t valve = Plant_point(rfct_defr_mast_hot_gas_vlv, 1);
    ASSERT_NE(valve, 0);
    Db_putval(1, digi_current_value, DB_IDX_POINT, valve);
    body = Ask(ask);
    EXPECT_NE(body.find("setpoint=\"195.0" + units + "\""), std::string::npos) << body;
    // A condenser of another style: no value of its own, and no unit after the text that says so.
    Db_putval(2, rfcd_cond_style, 1);
    body = Ask(ask);
    EXPECT_NE(body.find("value=\"not supported\""), std::string::npos) << body;
}

namespace {
// One attribute of a listitem, empty when it has none.
std::string Row_attr(const std::string& item, const std::string& name)
{
    std::smatch m;
    if (!std::regex_search(item, m, std::regex(" " + name + "=\"([^\"]*)\"")))
        return "";
    return m[1].str();
}

// The listitems of a list reply whose row edits parameter `pnum`, in page order.
std::vector<std::string> Rows_of(const std::string& body, int32_t pnum)
{
    std::vector<std::string> rows;
    const std::string key = " pnum=\"" + std::to_string(pnum) + "\"";
    for (size_t at = body.find(key); at != std::string::npos; at = body.find(key, at + 1)) {
        const size_t start = body.rfind("<listitem", at);
        rows.push_back(body.substr(start, body.find("</listitem>", at) - start));
    }
    return rows;
}
}  // namespace

TEST_F(WebPagesReal, MeterSettingsRowsStoreThroughTheirOwnPuts)
{
    // Meter 1, written from the browser by a row-1 user.
    Db_putval(12345, syst_auth_codes, 1);
    Db_putval(3, syst_acct_codes, 1, 3);
    // A meter of kind 1 (CT sets) that demand limiting uses, with the coupling switch.
    Plant_store(emon_num_of_meters, 1);
    Plant_store(emon_is_an_emon, 1, 1);
    Db_putval(1, dlim_use_emon);
    Db_putval(1, dlim_coupling_switch_enable);
    Db_putval(1, emon_num_of_ct_sets, 1);
    const std::string page = "tableaddress=\"" + Handle(web_catalogue->energy_meter_page) +
                             "\" index=\"1\" nodetype=\"255\" combo=\"9\" arg1=\"1\"";
    const auto write = [&](const std::string& row, const std::string& value) {
        return Ask("<cmd action=\"write_list\" " + page + " acct=\"3\" auth=\"12345\" enterfunc=\"" +
                   Row_attr(row, "enterfunc") + "\" pnum=\"" + Row_attr(row, "pnum") + "\" over=\"" + Row_attr(row, "over") +
                   "\" bnum=\"" + Row_attr(row, "bnum") + "\" token=\"" + Row_attr(row, "token") + "\" type=\"" +
                   Row_attr(row, "type") + "\" ival=\"" + value + "\" value=\"" + value + "\"/>");
    };
    std::string body = Ask("<cmd action=\"read_list\" " + page + "/>");

    // The CT sets are kept one lower than shown, both ways.
    std::vector<std::string> rows = Rows_of(body, emon_num_of_ct_sets);
    ASSERT_EQ(rows.size(), 1u) << body.substr(0, 3000);
    EXPECT_EQ(Row_attr(rows[0], "iVal"), "2") << rows[0];
    EXPECT_NE(write(rows[0], "3").find("<operation>Success</operation>"), std::string::npos);
    EXPECT_EQ(Db_getval(emon_num_of_ct_sets, 1), 2);
    body = Ask("<cmd action=\"read_list\" " + page + "/>");
    EXPECT_EQ(Row_attr(Rows_of(body, emon_num_of_ct_sets)[0], "iVal"), "3");

    // The soft-start levels: Normal holds steps 1 and 2, Emergency 3 and 4; each row reads and
    // writes its own step, within the steps of its mode.
    Db_putval(8, dlim_normal_num_of_steps);
    Db_putval(8, dlim_emergency_num_of_steps);
    for (int32_t step = 1; step <= 4; ++step)
        Db_putval(step, dlim_soft_start_step, step);
    body = Ask("<cmd action=\"read_list\" " + page + "/>");
    rows = Rows_of(body, dlim_soft_start_step);
    ASSERT_EQ(rows.size(), 4u);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(Row_attr(rows[k], "iVal"), std::to_string(k + 1)) << rows[k];
    EXPECT_NE(write(rows[2], "7").find("<operation>Success</operation>"), std::string::npos);
    EXPECT_EQ(Db_getval(dlim_soft_start_step, 3), 7);
    EXPECT_EQ(Db_getval(dlim_soft_start_step, 1), 1);
    EXPECT_NE(write(rows[3], "9").find("<operation>Failed</operation>"), std::string::npos);
    EXPECT_EQ(Db_getval(dlim_soft_start_step, 4), 4);
}

// A generic meter's Status tab: its average power factor is the measurement its device file lists
// third, kept in thousandths by the node.
TEST_F(WebPagesReal, GenericMeterStatusShowsItsPowerFactor)
{
    constexpr int32_t SLOT = 3, POSITION = 14, ADDRESS = 24;
    constexpr uint16_t P_KWH = 1, P_KW = 2, P_PF = 10;
    DEVICE_SLOT* device = Dev_slot_define(SLOT, "QZM30", 0, 0);
    ASSERT_NE(device, nullptr);
    device->summary_msr = DEVICE_SUMMARY{3, {P_KWH, P_KW, P_PF}};
    Plant_node(BDPT_KIND_GN, POSITION, ADDRESS, 0, 0);
    pv::set::octl_generic_file_idx(POSITION - 1, SLOT);
    Db_putval(1, emon_num_of_meters);
    Db_putval(5, emon_is_an_emon, 1);
    pv::emgn_addr(0) = POSITION;
    pv::set::octl_generic_value(POSITION - 1, P_PF - 1, 870);
    const std::string ask = "<cmd action=\"read_list\" tableaddress=\"" + Handle(web_catalogue->energy_meter_page) +
                            "\" index=\"0\" nodetype=\"255\" combo=\"9\" arg1=\"1\"/>";
    const std::string label = Phrase_text(FPH_Average_Power_Factor);
    std::string body = Ask(ask);
    std::string row = Row(body, label);
    ASSERT_FALSE(row.empty()) << body.substr(0, 4000);
    EXPECT_NE(row.find("0.870"), std::string::npos) << row;
    // A meter whose device lists fewer measurements has no power factor to show.
    device->summary_msr = DEVICE_SUMMARY{2, {P_KWH, P_KW}};
    body = Ask(ask);
    row = Row(body, label);
    EXPECT_EQ(row.find("0.870"), std::string::npos) << row;
}

TEST_F(WebPagesReal, ConfigureRowsSetHolidaysAndTheDisplayLanguage)
{
    Db_putval(12345, syst_auth_codes, 1);
    Db_putval(3, syst_acct_codes, 1, 3);
    const PAGE_DEF* configure = web_catalogue->by_name[4];
    ASSERT_NE(configure, nullptr);
    const auto write = [&](const std::string& page, const std::string& row, const std::string& value) {
        return Ask("<cmd action=\"write_list\" " + page + " acct=\"3\" auth=\"12345\" enterfunc=\"" +
                   Row_attr(row, "enterfunc") + "\" pnum=\"" + Row_attr(row, "pnum") + "\" over=\"" +
                   Row_attr(row, "over") + "\" bnum=\"" + Row_attr(row, "bnum") + "\" token=\"" +
                   Row_attr(row, "token") + "\" type=\"" + Row_attr(row, "type") + "\" ival=\"" + value +
                   "\" value=\"" + value + "\"/>");
    };

    // The holiday count of the Time tab: three holidays switch on the first three.
    const std::string time_tab = "tableaddress=\"" + Handle(configure) + "\" index=\"0\"";
    std::string body = Ask("<cmd action=\"read_list\" " + time_tab + "/>");
    std::string holidays = Row(body, "Number of holidays");
    ASSERT_FALSE(holidays.empty()) << body.substr(0, 3000);
    EXPECT_EQ(Row_attr(holidays, "editable"), "1") << holidays;
    EXPECT_NE(write(time_tab, holidays, "3").find("<operation>Success</operation>"), std::string::npos);
    for (int32_t h = 1; h <= 8; ++h)
        EXPECT_EQ(Db_getval(syst_hol_config, h), h <= 3 ? 1 : 0) << h;
    body = Ask("<cmd action=\"read_list\" " + time_tab + "/>");
    EXPECT_EQ(Row_attr(Row(body, "Number of holidays"), "iVal"), "3");

    // The language slots and the display language of the System tab.
    const PAGE_DEF* system = configure->subpages[1];
    ASSERT_NE(system, nullptr);
    const std::string system_tab = "tableaddress=\"" + Handle(system) + "\" index=\"0\"";
    body = Ask("<cmd action=\"read_list\" " + system_tab + "/>");
    const std::string slot1 = Row(body, "Enabled 1");
    ASSERT_FALSE(slot1.empty()) << body.substr(0, 4000);
    EXPECT_EQ(Row_attr(slot1, "bnum"), "1") << slot1;
    EXPECT_FALSE(Row(body, "Enabled 5").empty());
    const std::string display = Row(body, "Display");
    ASSERT_FALSE(display.empty());
    EXPECT_EQ(Row_attr(display, "editable"), "1") << display;
    const std::string written = write(system_tab, display, "1");
    EXPECT_NE(written.find("set_disp_lang=\"1\""), std::string::npos) << written;
    EXPECT_EQ(mmi_lang, 1);
    mmi_lang = 0;
}

TEST_F(WebPagesReal, AlarmServiceButtonsRunTheirCommandsAndAuditThem)
{
    Db_putval(12345, syst_auth_codes, 1);
    Db_putval(3, syst_acct_codes, 1, 3);
    const std::string service = "tableaddress=\"" + Handle(web_catalogue->by_name[2]) + "\" index=\"4\"";
    struct BUTTON {
        const char* label;
        MMI_ID audit;
    };
    for (const BUTTON& b : {BUTTON{"Press to clear the alarm log", FPH_Clear_Alarm_Logs},
                            BUTTON{"Press to delete alarm configuration", FPH_Delete_Alarm_Configuration},
                            BUTTON{"Press to send test alarm now", FPH_Send_Test_Alarm}}) {
        // The tab as it stands before each press, as the browser reads it again after each; the
        // test alarm's button shows while a test alarm is set up (deleting the alarm
        // configuration clears it: it is set up again).
        Db_putval(1, alms_test_alarm);
        const std::string body = Ask("<cmd action=\"read_list\" " + service + "/>");
        const std::string row = Row(body, b.label);
        ASSERT_FALSE(row.empty()) << b.label << "\n" << body.substr(0, 4000);
        const int32_t before = Audit_newest_entry();
        const std::string written =
            Ask("<cmd action=\"write_list\" " + service + " acct=\"3\" auth=\"12345\" enterfunc=\"" +
                Row_attr(row, "enterfunc") + "\" pnum=\"" + Row_attr(row, "pnum") + "\" bnum=\"" + Row_attr(row, "bnum") +
                "\" over=\"" + Row_attr(row, "over") + "\" token=\"" + Row_attr(row, "token") + "\" type=\"" +
                Row_attr(row, "type") + "\" ival=\"1\" value=\"\"/>");
        EXPECT_NE(written.find("<operation>Success</operation>"), std::string::npos) << b.label << "\n" << written;
        const int32_t head = Audit_newest_entry();
        ASSERT_NE(head, before) << b.label;
        char rows[4][AUDIT_LINE_SIZE];
        const int32_t n = Audit_entry_rows(head, 0, rows, 4);
        std::string all;
        for (int32_t k = 0; k < n; ++k)
            all += std::string(rows[k]) + "|";
        EXPECT_NE(all.find(Phrase_text(b.audit)), std::string::npos) << all;
    }
    // The test alarm's entry says where it came from.
    char rows[4][AUDIT_LINE_SIZE];
    const int32_t n = Audit_entry_rows(Audit_newest_entry(), 0, rows, 4);
    std::string all;
    for (int32_t k = 0; k < n; ++k)
        all += std::string(rows[k]) + "|";
    EXPECT_NE(all.find(" (via Web/XML)"), std::string::npos) << all;
}

TEST_F(WebPagesReal, IoAddressPageListsTheGroupsPoints)
{
    // The misc group's relay on the I/O address page's Relays tab: name, address, type and its
    // Setup/Alarms row, the type's choices from the relay list.
    const int32_t relay = Plant_point(mis_ro, 1);
    ASSERT_GT(relay, 0);
    Db_puts("Misc Fan", digi_name, DB_IDX_POINT, relay);
    Db_putval(14, digi_value_type, DB_IDX_POINT, relay);
    char (&tag)[17] = pv::dbsy_digi_ro_bdpt_tag(relay - 1);
    std::memset(tag, 0, sizeof tag);
    std::memcpy(tag, "MS FAN", 6);
    const std::string io = Handle(web_catalogue->io_address_page);
    const std::string list = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"" + io +
                                 "\" nodetype=\"255\" configuretype=\"6\" index=\"1\"/>");
    const std::string name = Row(list, "Misc Fan");
    EXPECT_NE(name.find("editable=\"4\""), std::string::npos) << list.substr(0, 800);
    EXPECT_NE(Row(list, "  Setup/Alarms").find("listindex="), std::string::npos) << list.substr(0, 800);
    const std::string type = Row(list, "  Type");
    EXPECT_NE(type.find("value=\"N-Closed\""), std::string::npos) << type;
    EXPECT_NE(type.find(">N-Open</listdata>"), std::string::npos) << type;
    // The Variable Outputs tab of a group without outputs shows the placeholder.
    const std::string outputs = Ask("<cmd compress=\"0\" action=\"read_list\" tableaddress=\"" + io +
                                    "\" nodetype=\"255\" configuretype=\"10\" index=\"4\"/>");
    EXPECT_EQ(Count(outputs, "<listitem "), 1) << outputs.substr(0, 600);
}
