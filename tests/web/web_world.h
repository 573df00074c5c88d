// The world of the web request suites: the database at its defaults with the phrase tables, a
// user table, a generic field node with a loaded device description, and the web server on the
// loopback (one per suite) answering through the request handlers installed at start.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/db_fixture.h"
#include "web/engine/page.h"

struct WEB_SERVER;

// The node of the world: network address 5 at generic-node position 3, device slot 1.
constexpr int32_t NODE_ADDRESS = 5;
constexpr int32_t NODE_POSITION = 3;
constexpr int32_t NODE_SLOT = 1;
// Device parameters of the slot (1-based): "CaseTemp" (F, exp 1, class 3, W), "Setpoint" (F, W),
// "Sensor" (read-only), "Fans" (B, limits 0/1, W), "Mode" (I with a drop list, limits 0/2, W).
constexpr int32_t PARM_CASE_TEMP = 1, PARM_SETPOINT = 2, PARM_SENSOR = 3, PARM_FANS = 4, PARM_MODE = 5;
constexpr int32_t RAW_CASE_TEMP = 385;

class WebWorld : public QzDbTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // The body of the reply to a request sent by GET and by form POST, both compared; a request
    // that changes something (or logs in) is refused by GET, and its POST's reply is returned.
    // The changing requests are sent once, by POST (by GET with by_get).
    static std::string Ask(const std::string& xml);
    static std::string Send(const std::string& xml, bool by_get = false);
    // The whole reply (headers and body) of a POST.
    static std::string Raw_post(const std::string& xml);
    // The body of the reply to a request as a browser or a tool sends it: `method` "POST" (the
    // body with its Content-Type) or "GET" (the body as the query), the Host "127.0.0.1:<port>",
    // the further header lines given (each ending in CRLF), from a loopback address of the test's
    // choice (127.0.0.1 when none is named).
    static std::string Ask_as(const std::string& method, const std::string& body, const std::string& content_type,
                              const std::string& headers, const char* source = nullptr);
    // "http://127.0.0.1:<port>": the origin of the server's own pages.
    static std::string Own_origin();

    // The newest audit entry's English rows, and its head bytes; empty when there is none.
    static std::vector<std::string> Newest_audit_rows();
    static int32_t Audit_entries();
    static const uint8_t* Newest_audit_head();

    // The program's page catalogue, for the cases whose requests select an object through it
    // (the reset of the next test removes it).
    static void Install_page_catalogue();
    // A plant that has the objects the cases select (the page requests refuse an object beyond
    // its count): rack 1 holding suction group 1 with `circuits` circuits (for `group` other
    // than 1, rack 1 holds that group instead), and `units` of each unit kind: HVAC units,
    // lighting zones, meters, leak detectors and points of every kind.
    static void Plant_objects(int32_t circuits, int32_t units, int32_t group = 1);
    // A plant where objects differ: rack A holding suction groups 1 and 2, rack B group 3, group g
    // with circuits[g - 1] circuits, and two of each unit kind.
    static void Plant_two_racks(const int32_t (&circuits)[3]);

    static WEB_SERVER* server;
    static int port;
};

// A web world whose requests select objects through the program's page catalogue, with the
// page requests' buffers in place.
class PageWorld : public WebWorld {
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
};

// The reply body the handlers answer for `body` (the XML declaration, then body).
std::string Xml_reply(const std::string& body);

// One row of a read_list reply: its attributes by name.
using LIST_ROW = std::map<std::string, std::string>;
// The rows of a read_list reply body, in order.
std::vector<LIST_ROW> Rows_of(const std::string& body);
// The row of a parameter (with its index 2 when over >= 0); empty when the rows do not hold it.
LIST_ROW Find(const std::vector<LIST_ROW>& rows, int32_t pnum, int32_t over = -1);
