/*
 * Runs one real web server for a whole suite and sets up a known controller before each test:
 * users, display units, and a node with its device description. Tests send XML through the request
 * helpers, which make the exchange inside Serve_while and hand back the reply. The server, its
 * port and the temporary folder are shared by the suite's tests, so the suite set-up has to come
 * first; the database contents are planted again for each test. Further helpers plant larger
 * systems and read back audit entries and list rows.
 */
#include "tests/web/web_world.h"

#include "tests/support/web_test.h"

#include "Mmi/audit.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/authcode.h"
#include "db/dbpoint.h"
#include "db_gen/pv.h"
#include "host/host_xthread.h"
#include "http/web_server.h"
#include "http/webstart.h"
#include "http/xmlkey.h"
#include "kernel/kernel.h"
#include "nodes/devslot.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/mmi_phrases.h"
#include "tests/support/web_device.h"
#include "tests/support/web_fixture.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <filesystem>

// Null until the suite set-up has started the server; SetUp checks it before each test.
WEB_SERVER* WebWorld::server = nullptr;
int WebWorld::port = 0;

namespace {
// Held without a closing slash, so users of it add their own. The device file is written here and
// the html folder lies below it.
std::string suite_dir;
constexpr uint32_t READ_MS = 2000;
constexpr int WORKERS = 4;

// The encoding is needed because an ampersand, plus or percent sign in the XML would otherwise be
// read as part of the form's own syntax.
std::string Form_of(const std::string& xml) { return "xml=" + Url_encode(xml); }

// The world's device: five parameters in its first group, their XML names, two menu groups and
// the modes' drop list.
const std::string WORLD_EDF = R"(Web request world device.
Revision: 1.0
<EDF_FILE_VERSION> 2.1
<EDF_FILE_LAYOUT_TYPE> 1

<BASE_DESCRIPTION_START>
<BASICINFO_SECTION_START>
<MODEL> CASE
<NAME> CASE
<CATEGORY> 32
<SUBCATEGORY> 0
<SECTIONS> 0
<VERSION> 010x
<FOREIGN_LANGUAGES> 0,
<BASICINFO_SECTION_END>

<GROUPTEXT_SECTION_START>
2,
1, 0, Temperatures,
2, 1, Service,
<GROUPTEXT_SECTION_END>

<XMLNAME_SECTION_START>
5,
CaseTemp, 1, Case Temperature,
Setpoint, 2, Set Point,
Sensor, 3, Sensor,
Fans, 4, Fans,
Mode, 5, Mode,
<XMLNAME_SECTION_END>

<PARAMETER_SECTION_START>
5,
1, 3, 0, 0, 0, 1, 101, S, F, 35.0, -40.0, 250.0, 0, 1, W, Case Temp,
2, 3, 0, 0, 0, 1, 102, S, F, 35.0, -40.0, 60.0, 0, 1, W, Setpoint,
3, 3, 0, 0, 0, 2, 103, M, F, 0.0, -40.0, 250.0, 0, 1, R, Sensor,
4, 0, 0, 0, 0, 3, 104, S, B, 0, 0, 1, 0, 0, W, Fans,
5, 0, 0, 1, 0, 3, 105, S, I, 0, 0, 2, 0, 0, W, Mode,
<PARAMETER_SECTION_END>

<ALARM_SECTION_START>
0,
<ALARM_SECTION_END>

<DYN_LIST_START>
1,
1, 0, Modes, 3, Off, 0, Auto, 1, Manual, 2,
<DYN_LIST_END>

<DEVICE_SPECIFIC_START>
<DEVICE_SPECIFIC_END>
<BASE_DESCRIPTION_END>
<EDF_EOF>
)";
}  // namespace

// Gives the whole expected body, declaration included, for tests that compare a reply exactly.
std::string Xml_reply(const std::string& body) { return XML_DECL + body; }

void WebWorld::SetUpTestSuite()
{
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a string literal.
    char dir[] = "/tmp/qz_web_requests_XXXXXX";
    suite_dir = mkdtemp(dir);
    std::filesystem::create_directories(suite_dir + "/html");
    Host_xthread_open();
    const std::string folder = suite_dir + "/html";
    // Port "0" leaves the choice of a free port to the system, so the number in use has to be
    // asked for afterwards.
    server = Web_server_start(WEB_SERVER_CONFIG{folder.c_str(), WEB_LOOPBACK_ADDRESS, "0", READ_MS, WORKERS});
    port = Web_server_port(server);
}

void WebWorld::TearDownTestSuite()
{
    // The cross-thread link is closed before the server is stopped and opened again after it, so
    // the suite leaves it open as the set-up did.
    Host_xthread_close();
    Web_server_stop(server);
    Host_xthread_open();
    std::filesystem::remove_all(suite_dir);
}

void WebWorld::SetUp()
{
    QzDbTest::SetUp();
    // Without a server no request could be answered, so the test ends here and not in each
    // exchange.
    ASSERT_NE(server, nullptr);
    Task_system_init();   // the main loop's level, for the messages the handlers send
    Qz_install_phrases();
    Xml_keywords_init();
    Xml_request_reset();
    // The root is the suite folder itself, one level above the html folder given to the server.
    std::snprintf(web_root_dir, sizeof web_root_dir, "%s", suite_dir.c_str());

    // Users: code 12345 in row 1 with account 3 at place 3; code 777 in rows 2 and 5, account 9
    // only in row 5, at place 1; the rest of the table empty.
    for (int32_t row = 1; row <= AUTH_ROWS; ++row) {
        // Codes and accounts are both cleared, since a leftover in either could let a login match
        // that the test expects to fail.
        Db_putval(0, syst_auth_codes, row);
        for (int32_t place = 1; place <= AUTH_ACCOUNT_PLACES; ++place)
            Db_putval(0, syst_acct_codes, row, place);
    }
    Db_putval(12345, syst_auth_codes, 1);
    Db_putval(3, syst_acct_codes, 1, 3);
    Db_putval(777, syst_auth_codes, 2);
    Db_putval(777, syst_auth_codes, 5);
    Db_putval(9, syst_acct_codes, 5, 1);
    // A controller that shows degrees F and psi.
    Db_putval(3, syst_mmiunits_temp);
    Db_putval(1, syst_mmiunits_pres);

    // The node and its device description.
    Plant_node(BDPT_KIND_GN, NODE_POSITION, NODE_ADDRESS, 1, 1);
    Db_puts("Case 5", octl_name, DB_IDX_POINT, NODE_POSITION);
    ASSERT_EQ(Web_device_load(NODE_SLOT, suite_dir + "/", "case.edf", "CASE_010x", DEV_CATEGORY1_DRIVE, 0, WORLD_EDF),
              DEV_LOAD_OK);
    // After the slot's rows: a new device id in a slot takes it from the nodes that named it.
    Db_putval(NODE_SLOT, octl_generic_file_idx, DB_IDX_POINT, NODE_POSITION);
    // These accessors count from 0 while the node position and parameter numbers count from 1,
    // hence the two subtractions.
    pv::set::octl_generic_value(NODE_POSITION - 1, PARM_CASE_TEMP - 1, RAW_CASE_TEMP);
    pv::set::octl_generic_value(NODE_POSITION - 1, PARM_SETPOINT - 1, 350);
}

extern "C" void Web_catalogue_install();

// Plants one rack with a single section group, and the same number of units for each other kind of
// object. The numbers are cast to eight bits, so they must not pass 255, and group counts from 1
// because group - 1 is used as an index.
void WebWorld::Plant_objects(int32_t circuits, int32_t units, int32_t group)
{
    pv::refr_num_of_racks() = 1;
    pv::refr_rack_exists(0) = 1;
    pv::refr_num_of_sctn_grps_per_rack(0) = 1;
    pv::refr_sctn_grp_index(0, 0) = static_cast<uint8_t>(group);
    pv::rfct_num_of_circuits(group - 1) = static_cast<uint8_t>(circuits);
    const auto count = static_cast<uint8_t>(units);
    pv::hvac_num_of_ahu() = count;
    pv::lite_num_of_zones() = count;
    pv::emon_num_of_meters() = count;
    pv::glob_leak_number_of_detectors() = count;
    pv::mis_oi_count() = pv::mis_ro_count() = pv::mis_si_count() = pv::mis_vo_count() = count;
}

// Puts groups 1 and 2 on the first rack and group 3 on the second. With {4, 2, 6} the groups get
// 4, 2 and 6 circuits in that order.
void WebWorld::Plant_two_racks(const int32_t (&circuits)[3])
{
    constexpr int32_t RACK_A = 1, RACK_B = 2, UNITS = 2;
    // Has to come first: it sets the rack count and the first rack's group count to 1, which the
    // lines below raise.
    Plant_objects(circuits[0], UNITS);
    pv::refr_num_of_racks() = 2;
    pv::refr_rack_exists(RACK_B - 1) = 1;
    pv::refr_num_of_sctn_grps_per_rack(RACK_A - 1) = 2;
    pv::refr_num_of_sctn_grps_per_rack(RACK_B - 1) = 1;
    pv::refr_sctn_grp_index(RACK_A - 1, 1) = 2;
    pv::refr_sctn_grp_index(RACK_B - 1, 0) = 3;
    for (int32_t sg = 1; sg <= 3; ++sg)
        pv::rfct_num_of_circuits(sg - 1) = static_cast<uint8_t>(circuits[sg - 1]);
}

void WebWorld::Install_page_catalogue()
{
    Web_catalogue_install();
    // A fatal check ends only this helper, so the calling test goes on unless it looks for the
    // failure itself.
    ASSERT_NE(web_catalogue, nullptr);
}

// Sends the request once, by the method asked for, and returns the body alone. The reply is
// captured by reference and read after Serve_while has returned.
std::string WebWorld::Send(const std::string& xml, bool by_get)
{
    std::string reply;
    if (by_get)
        Serve_while([&] { reply = Get(port, "/html/xml.cgi?" + Form_of(xml)); });
    else
        Serve_while([&] { reply = Post_form(port, Form_of(xml)); });
    return Body_of(reply);
}

// Sends each request by both methods and returns the POST body. One that only reads must get the
// same answer twice, so a reply that differs from call to call cannot be checked through here; use
// Send or Raw_post for that.
std::string WebWorld::Ask(const std::string& xml)
{
    // A request that changes something (or logs in) is refused by GET and carried out by POST.
    static const std::regex action("action=\"([^\"]*)\"");
    std::smatch named;
    if (std::regex_search(xml, named, action) && Xml_request_changes(Xml_keyword_code(named[1].str().c_str()))) {
        // (A request refused before it is weighed, its attributes unreadable, gets that refusal.)
        const std::string by_get = Send(xml, true);
        const std::string by_post = Send(xml, false);
        // Equal replies that are not a success mean both were refused early for the same reason,
        // and the GET rule is not checked. Equal replies with error 0 do go in, and fail: the GET
        // carried out the change.
        if (by_get != by_post || by_post.find(" error=\"0\"") != std::string::npos) {
            EXPECT_EQ(by_get, Xml_reply("<resp error=\"70\">Error: Send Changes by POST, Not by GET</resp>"))
                << xml;
        }
        return by_post;
    }
    const std::string by_get = Send(xml, true);
    const std::string by_post = Send(xml, false);
    EXPECT_EQ(by_get, by_post) << xml;
    return by_post;
}

// Posts once and keeps the status line and headers, which the other helpers cut off.
std::string WebWorld::Raw_post(const std::string& xml)
{
    std::string reply;
    Serve_while([&] { reply = Post_form(port, Form_of(xml)); });
    return reply;
}

// Writes the request by hand so that a test can choose headers, content type and source. The body
// goes out as given, so the caller encodes it; for GET it becomes the query and content_type is
// not used. Any method other than GET is sent as POST.
std::string WebWorld::Ask_as(const std::string& method, const std::string& body, const std::string& content_type,
                             const std::string& headers, const char* source)
{
    const std::string host = "127.0.0.1:" + std::to_string(port);
    std::string request = method == "GET" ? "GET /html/xml.cgi?" + body + " HTTP/1.1\r\nHost: " + host + "\r\n" + headers
                                          : "POST /html/xml.cgi HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: " +
                                                content_type + "\r\nContent-Length: " + std::to_string(body.size()) +
                                                "\r\n" + headers;
    // Each extra header must bring its own line end, because this text follows directly; the empty
    // line then closes the headers.
    request += "Connection: close\r\n\r\n";
    if (method != "GET")
        request += body;
    std::string reply;
    Serve_while([&] { reply = Exchange(port, request, source); });
    return Body_of(reply);
}

// Scheme, address and port agree with the Host header that Ask_as sends, so a request with this
// origin comes from the server's own pages.
std::string WebWorld::Own_origin() { return "http://127.0.0.1:" + std::to_string(port); }

std::vector<std::string> WebWorld::Newest_audit_rows()
{
    std::vector<std::string> out;
    const int32_t head = Audit_newest_entry();
    if (head == 0)
        return out;
    char rows[AUDIT_LINES * 2][AUDIT_LINE_SIZE];
    const int32_t n = Audit_entry_rows(head, LANG_ENGLISH, rows, AUDIT_LINES * 2);
    for (int32_t k = 0; k < n; ++k)
        out.emplace_back(rows[k]);
    return out;
}

// Walks the log from the oldest entry to the newest and counts both ends; an empty log gives 0.
// The limit of 3000 ends the walk if the chain never reaches the newest entry.
int32_t WebWorld::Audit_entries()
{
    int32_t n = 0;
    for (int32_t at = Audit_oldest_entry(); at != 0 && n < 3000; at = Audit_next_entry(at)) {
        ++n;
        if (at == Audit_newest_entry())
            break;
    }
    return n;
}

const uint8_t* WebWorld::Newest_audit_head()
{
    const int32_t head = Audit_newest_entry();
    // Entry numbers count from 1 and blocks from 0, so entry 1 is block 0; the 0 for an empty log
    // gives a null pointer.
    return head ? pv::audt_blocks(head - 1) : nullptr;
}

std::vector<LIST_ROW> Rows_of(const std::string& body) { return Listitems_of(body); }

// Returns a copy of the first row with this pnum. A negative over accepts any row; otherwise each
// row with the right pnum must carry an over attribute, because at() throws when it is absent.
LIST_ROW Find(const std::vector<LIST_ROW>& rows, int32_t pnum, int32_t over)
{
    for (const LIST_ROW& r : rows)
        if (r.count("pnum") && r.at("pnum") == std::to_string(pnum) &&
            (over < 0 || r.at("over") == std::to_string(over)))
            return r;
    // An empty row means not found, so check for that before reading an attribute with at().
    return {};
}
