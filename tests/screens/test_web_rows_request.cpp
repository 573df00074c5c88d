// Rows of racks, suction groups and sensor choices through the request cycle (read_list and
// write_list with real XML documents), on a small catalogue whose rows name these callbacks: the
// values and choices a browser gets, and the rack overview's rows editing their own rack's
// groups.  A row rebuilt by write_list with a position outside the rack stores nothing.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "http/webconn.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "Mmi/phrases.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/points/webputs.h"
#include "screens/refr/webputs.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"
#include "web/engine/page_requests.h"

#include <gtest/gtest.h>

#include "tests/support/web_test.h"

#include <zlib.h>

#include <regex>
#include <string>
#include <vector>

namespace {
DIMS_VECTOR* setup_selection = nullptr;
// The tab refers to its set-up routine by a plain function pointer, which cannot carry fixture
// state. The group number therefore travels through this variable, filled in SetUp before a
// request runs.
int32_t setup_sg = 0;

// Gives the sensor tab its group and circuit, which the sensor callbacks read from the selection
// because their row holds no indexes.
void Setup_circuit(DIMS_VECTOR* selection)
{
    (*selection)[DK_SG] = setup_sg;
    (*selection)[DK_CT] = 1;
    setup_selection = selection;
}

// Fills one catalogue row. For rack overview rows index2 is the rack and width the position in it.
// A row without an options function offers no choices.
SCREEN_ITEM Item(uint16_t label, uint8_t kind, uint16_t pnum, ITEM_TEXT_FN get, ITEM_PUT_FN put,
                 ITEM_LIST_FN options = nullptr, uint16_t index2 = 0, uint8_t width = 0)
{
    SCREEN_ITEM i{};
    i.label_phrase = label;
    i.display_kind = kind;
    i.pnum = pnum;
    i.index2 = index2;
    i.width = width;
    i.get = get;
    i.put = put;
    i.options = options;
    i.editable = 1;
    i.unit_code = ITEM_UNIT_FROM_TABLE;
    return i;
}

// These live at file level because the tabs, the page and the catalogue refer to one another by
// raw pointers. The item vectors must not be resized once a tab has taken their data pointer.
std::vector<SCREEN_ITEM> items, rack_items;
TAB_DEF tab, rack_tab;
PAGE_DEF page;
const PAGE_DEF* pages[1];
// Lists the put callbacks that the two tabs use. The put_count set in SetUp has to match its
// length.
const ITEM_PUT_FN puts[] = {Put_field_value, Put_sctn_grp_row};
WEB_CATALOGUE catalogue;

// Installs a small catalogue of one page with two tabs and talks to it in XML. The test reads rows
// as a browser would, sends their attributes back in a write request and then checks the database.
class WebRowsRequest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Xml_keywords_init();
        Xml_request_reset();
        // The catalogue is a global pointer, so the current one is kept here for TearDown to put
        // back.
        saved = web_catalogue;
        // Rack 1 holds group 1, rack 2 groups 2 and 3.
        pv::refr_num_of_racks() = 2;
        for (int32_t r : {1, 2})
            pv::refr_rack_exists(r - 1) = 1;
        pv::refr_num_of_sctn_grps_per_rack(0) = 1;
        pv::refr_num_of_sctn_grps_per_rack(1) = 2;
        pv::refr_sctn_grp_index(0, 0) = 1;
        pv::refr_sctn_grp_index(1, 0) = 2;
        pv::refr_sctn_grp_index(1, 1) = 3;
        setup_sg = 1;
        Db_putval(1, rfct_num_of_circuits, 1);
        items = {
            Item(FPH_Sensor_method, DKIND_LIST_CB, rfct_temp_cntl_method, Get_sensor_select_text, Put_field_value,
                 Build_sensor_select_options),
        };
        // The rack overview's rows set the selection's rack and group: a tab of their own.
        rack_items = {
            // Rack 2's second and third positions: group 3, then nothing.
            Item(FPH_Number_of_circuits, DKIND_INTEGER, rfct_defr_auto_sched_max, Get_sg_row_value, Put_sctn_grp_row,
                 nullptr, 2, 2),
            Item(FPH_Number_of_circuits, DKIND_INTEGER, rfct_defr_auto_sched_max, Get_sg_row_value, Put_sctn_grp_row,
                 nullptr, 2, 3),
        };
        // Count and pointer are taken from the vector, so the items have to be in place first.
        // This tab needs Setup_circuit, while the rack tab passes none because its row callbacks
        // choose rack and group themselves.
        tab = TAB_DEF{static_cast<uint16_t>(items.size()), 0, 1, 0, items.data(), nullptr, 0, Setup_circuit, nullptr, 0, 40};
        rack_tab = TAB_DEF{static_cast<uint16_t>(rack_items.size()), 0, 1, 0, rack_items.data(), nullptr, 0, nullptr,
                           nullptr, 0, 40};
        // The order of the tabs fixes the index in the requests: 0 is the sensor tab and 1 the
        // rack tab.
        page = PAGE_DEF{2, {&tab, &rack_tab}, {}, {FPH_Settings, FPH_Status}, {0, 0}};
        pages[0] = &page;
        catalogue = WEB_CATALOGUE{};
        catalogue.pages = pages;
        catalogue.page_count = 1;
        catalogue.puts = puts;
        catalogue.put_count = 2;
        Web_set_catalogue(&catalogue);
        // The request buffers have to exist before the first request, so a failed allocation ends
        // the set-up here.
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        // Write sends this code and account with its requests, so the two places have to be
        // changed together.
        Db_putval(12345, syst_auth_codes, 1);
        Db_putval(3, syst_acct_codes, 1, 3);
    }
    void TearDown() override
    {
        // Put back before the base class cleans up, so that later tests do not run on this
        // catalogue.
        Web_set_catalogue(saved);
        ScreensTest::TearDown();
    }
    static std::string Ask(const std::string& xml) { return Request_xml(xml); }
    // Cuts the reply into one string per list item, without the closing tag. If that tag is
    // missing, the rest of the reply becomes the last row, which keeps it visible in a failure
    // message.
    static std::vector<std::string> Rows(const std::string& body)
    {
        std::vector<std::string> out;
        for (size_t at = body.find("<listitem"); at != std::string::npos; at = body.find("<listitem", at + 1))
            out.push_back(body.substr(at, body.find("</listitem>", at) - at));
        return out;
    }
    // The blank before the name keeps "value" from matching inside "datavalue". A missing
    // attribute and an empty one both give an empty string.
    static std::string Attr(const std::string& row, const std::string& name)
    {
        std::smatch m;
        return std::regex_search(row, m, std::regex(" " + name + "=\"([^\"]*)\"")) ? m[1].str() : "";
    }
    static int Count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // Sends a row's own attributes back as a browser does, but lets the caller replace over (the
    // rack) and width (the position). That is how the test asks for positions the page did not
    // offer. The new value goes out both as a number and as text.
    static std::string Write(const std::string& row, const std::string& over, const std::string& width,
                             const std::string& value)
    {
        return Ask("<cmd action=\"write_list\" tableaddress=\"1\" index=\"1\" acct=\"3\" auth=\"12345\" enterfunc=\"" +
                   Attr(row, "enterfunc") + "\" pnum=\"" + Attr(row, "pnum") + "\" over=\"" + over + "\" width=\"" +
                   width + "\" bnum=\"" + Attr(row, "bnum") + "\" token=\"" + Attr(row, "token") + "\" type=\"" +
                   Attr(row, "type") + "\" ival=\"" + value + "\" value=\"" + value + "\"/>");
    }
    const WEB_CATALOGUE* saved = nullptr;
};
}  // namespace

// Runs the whole cycle: read both tabs, write through a row that was read, then send positions
// that do not exist and check that the stored values stay.
TEST_F(WebRowsRequest, SensorChoicesAndRackRowsThroughTheRequests)
{
    Db_putval(5, rfct_num_of_sensors_per_circ, 1, 1);
    const int32_t second = Plant_point(rfct_case_temp, 1, 1, 2);
    ASSERT_NE(second, 0);
    Db_puts("Right", anlg_name, DB_IDX_POINT, second);
    // Method 4 is the second sensor, since the first three numbers are calculations and sensor 1
    // is 3. The row should therefore show "Right".
    Db_putval(4, rfct_temp_cntl_method, 1, 1);
    for (int32_t sg : {1, 2, 3})
        Db_putval(sg, rfct_defr_auto_sched_max, sg);

    std::string body = Ask("<cmd action=\"read_list\" tableaddress=\"1\" index=\"0\"/>");
    std::vector<std::string> rows = Rows(body);
    ASSERT_EQ(rows.size(), 1u) << body.substr(0, 2000);
    // Five sensors: minimum, maximum, average and the five by name; the stored fifth choice.
    EXPECT_EQ(Count(rows[0], "<listdata "), 8) << rows[0];
    EXPECT_NE(rows[0].find("<listdata datavalue=\"4\">Right</listdata>"), std::string::npos) << rows[0];
    EXPECT_EQ(Attr(rows[0], "value"), "Right") << rows[0];
    EXPECT_NE(rows[0].find("itemindex=\"4\""), std::string::npos) << rows[0];
    // Rack 2, position 2 is group 3; position 3 is empty.
    body = Ask("<cmd action=\"read_list\" tableaddress=\"1\" index=\"1\"/>");
    rows = Rows(body);
    ASSERT_EQ(rows.size(), 2u) << body.substr(0, 2000);
    // The groups were given their own numbers as values, so a 3 shows that group 3 was read, not
    // group 2, whose number equals the position.
    EXPECT_EQ(Attr(rows[0], "value"), "3") << rows[0];
    EXPECT_EQ(Attr(rows[1], "value"), "") << rows[1];

    // Written from the browser, the row stores into rack 2's own group 3.
    std::string reply = Write(rows[0], "2", "2", "2");
    EXPECT_NE(reply.find("<operation>Success</operation>"), std::string::npos) << reply;
    EXPECT_EQ(Db_getval(rfct_defr_auto_sched_max, 3), 2);
    EXPECT_EQ(Db_getval(rfct_defr_auto_sched_max, 2), 2);
    EXPECT_EQ(Db_getval(rfct_defr_auto_sched_max, 1), 1);
    // A position or rack outside the table, as a client may send them, stores nothing.
    for (const auto& [over, width] : std::vector<std::pair<std::string, std::string>>{{"2", "3"}, {"7", "1"}, {"2", "200"}}) {
        // The value 0 differs from what groups 1 and 3 hold, so a write that reached one of them
        // would show up below. The three requests name an empty position, a rack that does not
        // exist and a position far past the table.
        reply = Write(rows[0], over, width, "0");
        EXPECT_EQ(reply.find("<operation>Success</operation>"), std::string::npos) << over << "/" << width << reply;
    }
    for (int32_t sg : {1, 3})
        EXPECT_NE(Db_getval(rfct_defr_auto_sched_max, sg), 0) << sg;
    // Reads the tab once more to show that after the refused writes the browser still gets the 2
    // stored by the valid one.
    body = Ask("<cmd action=\"read_list\" tableaddress=\"1\" index=\"1\"/>");
    EXPECT_EQ(Attr(Rows(body)[0], "value"), "2");
}
