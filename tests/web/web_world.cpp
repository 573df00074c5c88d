#include "tests/web/web_world.h"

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
#include "tests/support/web_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

WEB_SERVER* WebWorld::server = nullptr;
int WebWorld::port = 0;

namespace {
std::string suite_dir;
constexpr uint32_t READ_MS = 2000;
constexpr int WORKERS = 4;

std::string Body_of(const std::string& reply)
{
    const size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? "<no body: " + reply + ">" : reply.substr(at + 4);
}

std::string Form_of(const std::string& xml) { return "xml=" + Url_encode(xml); }
}  // namespace

std::string Xml_reply(const std::string& body) { return XML_DECL + body; }

void WebWorld::SetUpTestSuite()
{
    char dir[] = "/tmp/qz_web_requests_XXXXXX";
    suite_dir = mkdtemp(dir);
    std::filesystem::create_directories(suite_dir + "/html");
    Host_xthread_open();
    const std::string folder = suite_dir + "/html";
    server = Web_server_start(WEB_SERVER_CONFIG{folder.c_str(), WEB_LOOPBACK_ADDRESS, "0", READ_MS, WORKERS});
    port = Web_server_port(server);
}

void WebWorld::TearDownTestSuite()
{
    Host_xthread_close();
    Web_server_stop(server);
    Host_xthread_open();
    std::filesystem::remove_all(suite_dir);
}

void WebWorld::SetUp()
{
    QzDbTest::SetUp();
    ASSERT_NE(server, nullptr);
    Task_system_init();   // the main loop's level, for the messages the handlers send
    Qz_install_phrases();
    Xml_keywords_init();
    Xml_request_reset();
    std::snprintf(web_root_dir, sizeof web_root_dir, "%s", suite_dir.c_str());

    // Users: code 12345 in row 1 with account 3 at place 3; code 777 in rows 2 and 5, account 9
    // only in row 5, at place 1; the rest of the table empty.
    for (int32_t row = 1; row <= AUTH_ROWS; ++row) {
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
    Db_putval(NODE_SLOT, octl_generic_file_idx, DB_IDX_POINT, NODE_POSITION);
    Db_puts("Case 5", octl_name, DB_IDX_POINT, NODE_POSITION);
    DEVICE_SLOT* s = Dev_slot_define(NODE_SLOT, "CASE_010x", 0x0020, 0);
    Dev_parm_define(NODE_SLOT, PARM_CASE_TEMP, 'F', 1, DEV_UNIT_DEGF, 0, "Case Temp");
    Dev_parm_define(NODE_SLOT, PARM_SETPOINT, 'F', 1, DEV_UNIT_DEGF, 0, "Setpoint");
    Dev_parm_define(NODE_SLOT, PARM_SENSOR, 'F', 1, DEV_UNIT_DEGF, 0, "Sensor");
    Dev_parm_define(NODE_SLOT, PARM_FANS, 'B', 0, 0, 0, "Fans");
    static const int32_t mode_values[] = {0, 1, 2};
    static const char* const mode_texts[] = {"Off", "Auto", "Manual"};
    Dev_drop_define(NODE_SLOT, 1, 3, mode_values, mode_texts);
    std::snprintf(s->enums[0].name, sizeof s->enums[0].name, "Modes");
    Dev_parm_define(NODE_SLOT, PARM_MODE, 'I', 0, 0, 1, "Mode");
    const struct {
        int32_t parm;
        int32_t min, max, def;
        uint16_t cid, vid;
        char access;
    } rows[] = {
        {PARM_CASE_TEMP, -400, 2500, 350, 1, 101, 'W'}, {PARM_SETPOINT, -400, 600, 350, 1, 102, 'W'},
        {PARM_SENSOR, -400, 2500, 0, 2, 103, 'R'},      {PARM_FANS, 0, 1, 0, 3, 104, 'W'},
        {PARM_MODE, 0, 2, 0, 3, 105, 'W'},
    };
    for (const auto& r : rows) {
        DEVICE_PARM& p = s->parm[r.parm - 1];
        p.min = r.min;
        p.max = r.max;
        p.def = r.def;
        p.pnum = r.cid;
        p.remote = r.vid;
        p.access = r.access;
    }
    Dev_xml_name_define(NODE_SLOT, PARM_CASE_TEMP, "CaseTemp", "Case Temperature");
    Dev_xml_name_define(NODE_SLOT, PARM_SETPOINT, "Setpoint", "Set Point");
    Dev_xml_name_define(NODE_SLOT, PARM_SENSOR, "Sensor", "Sensor");
    Dev_xml_name_define(NODE_SLOT, PARM_FANS, "Fans", "Fans");
    Dev_xml_name_define(NODE_SLOT, PARM_MODE, "Mode", "Mode");
    Dev_parm_keys_build(NODE_SLOT);
    pv::set::octl_generic_value(NODE_POSITION - 1, PARM_CASE_TEMP - 1, RAW_CASE_TEMP);
    pv::set::octl_generic_value(NODE_POSITION - 1, PARM_SETPOINT - 1, 350);
}

std::string WebWorld::Send(const std::string& xml, bool by_get)
{
    std::string reply;
    if (by_get)
        Serve_while([&] { reply = Get(port, "/html/xml.cgi?" + Form_of(xml)); });
    else
        Serve_while([&] { reply = Post_form(port, Form_of(xml)); });
    return Body_of(reply);
}

std::string WebWorld::Ask(const std::string& xml)
{
    const std::string by_get = Send(xml, true);
    const std::string by_post = Send(xml, false);
    EXPECT_EQ(by_get, by_post) << xml;
    return by_post;
}

std::string WebWorld::Raw_post(const std::string& xml)
{
    std::string reply;
    Serve_while([&] { reply = Post_form(port, Form_of(xml)); });
    return reply;
}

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
    return head ? pv::audt_blocks(head - 1) : nullptr;
}
