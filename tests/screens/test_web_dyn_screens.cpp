// The dynamic screens of web users, schedules, demand limiting, lighting breakers and history
// points: the rows of each builder compared field by field, and the pages a browser reaches
// through the real web server on the loopback with real XML documents.
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"
#include "tests/support/web_fixture.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbtypes.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "flash/histdefs.h"
#include "flash/histfiles.h"
#include "flash/histheap.h"
#include "flash/histname.h"
#include "flash/histtask.h"
#include "host/host_paths.h"
#include "http/hq.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "format/line_formats.h"
#include "host/host_xthread.h"
#include "http/web_server.h"
#include "http/webstart.h"
#include "http/xmlkey.h"
#include "kernel/kvars.h"
#include "nodes/devslot.h"
#include "screens/access/webputs.h"
#include "screens/history/webputs.h"
#include "screens/hvac/webputs.h"
#include "screens/system/webputs.h"
#include "web/history/rows.h"
#include "web/hvac/schedule_rows.h"
#include "web/access/user_rows.h"
#include "web/engine/item_callbacks.h"
#include "web/engine/page.h"

#include <gtest/gtest.h>

#include "tests/support/web_test.h"
#include "tests/support/tasks.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {
// Handed to the server config together with WORKERS, so both hold for the whole suite and not for
// one test.
constexpr uint32_t READ_MS = 2000;
constexpr int WORKERS = 2;
// Attributes pasted into each write_list command that these tests send. Account 3 and code 12345
// have to match what SetUp stores in row 1 of the code tables; change one side and the writes no
// longer name a known user.
constexpr const char* USER = " acct=\"3\" auth=\"12345\"";
// The label of the row a tab shows when it has none.
const std::string PLACEHOLDER = "No data (or not authorized)";

// Counts by searching again one character after each hit, so overlapping matches would count
// separately. The callers look for a whole "<y> ...</y>" element, which cannot overlap itself.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A page of its own for the screens no catalogue page shows yet: tabs of types 514, 515 and 563.
TAB_DEF Dyn_tab(uint16_t type) { return TAB_DEF{type, 0, 1, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 40}; }
// Kept at namespace scope because own_page stores their addresses, and the server reads them long
// after a test has asked for the page.
const TAB_DEF levels_tab = Dyn_tab(514), users_tab = Dyn_tab(515), breakers_tab = Dyn_tab(563),
              levels557_tab = Dyn_tab(557);
// Filled in by Own_catalogue. The catalogue keeps a pointer to this array, so it must not be a
// local of that function.
const PAGE_DEF* catalogue_pages[1];
// The order of the tabs sets the index attribute of a request: 0 is type 514, 1 is 515, 2 is 563
// and 3 is 557. The labels in the later list stand in the same order, so a new tab needs its entry
// in each list and a higher count.
const PAGE_DEF own_page = {4, {&levels_tab, &users_tab, &breakers_tab, &levels557_tab}, {},
                           {FPH_Level, FPH_User, FPH_Breaker, FPH_Shed_level}, {0, 0, 0, 0}};

// Fixture that shares one web server among the tests of a suite and sets up database and XML state
// again for each test. A test either calls Rows and looks at web_rows directly, with no server
// involved, or sends a command with Ask and picks the reply apart with Items and Attr.
class WebDynScreens : public ScreensTest {
protected:
    // Runs once per suite, since starting a server for each test would be needless work. The
    // server, port and folder therefore live in static members, and a test must not leave anything
    // in them changed.
    static void SetUpTestSuite()
    {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char dir[] = "/tmp/qz_web_dyn_XXXXXX";
        suite_dir = mkdtemp(dir);
        std::filesystem::create_directories(suite_dir + "/html");
        Host_xthread_open();
        // The config takes a plain char pointer, so the path needs a named string that is still
        // alive while Web_server_start runs.
        const std::string folder = suite_dir + "/html";
        // The port is given as "0", which leaves the choice of a free port to the system. The
        // number actually bound is read back on the next line, and Ask posts to that one, so
        // parallel test runs do not collide on a fixed port.
        server = Web_server_start(WEB_SERVER_CONFIG{folder.c_str(), WEB_LOOPBACK_ADDRESS, "0", READ_MS, WORKERS});
        port = Web_server_port(server);
    }
    static void TearDownTestSuite()
    {
        // Closed ahead of stopping the server and opened again afterwards, so it is open once more
        // for whatever runs next in this process. The folder goes last, when the server that was
        // given it has stopped.
        Host_xthread_close();
        Web_server_stop(server);
        Host_xthread_open();
        std::filesystem::remove_all(suite_dir);
    }
    // Prepares one test on top of the base fixture. The two pointer checks are fatal, and a fatal
    // failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a null
    // server or catalogue.
    void SetUp() override
    {
        // The base fixture goes first; the codes stored further down are laid over whatever state
        // it leaves.
        ScreensTest::SetUp();
        ASSERT_NE(server, nullptr);
        ASSERT_NE(web_catalogue, nullptr);
        Xml_keywords_init();
        Xml_request_reset();
        ASSERT_TRUE(Xml_kr_alloc_buffers());
        // The root is the suite folder itself, one level above the html folder given to the
        // server. snprintf cuts an overlong path instead of writing past the array.
        std::snprintf(web_root_dir, sizeof web_root_dir, "%s", suite_dir.c_str());
        // The writing user: code 12345 in row 1 with account 3.
        for (int32_t row = 1; row <= 7; ++row)
            Db_putval(0, syst_auth_codes, row);
        // Db_putval takes the value first, then the parameter, then indexes that start at 1. Rows
        // 1 to 7 were set to 0 just before, so 12345 stands in row 1 alone and the writing user is
        // found there and nowhere else.
        Db_putval(12345, syst_auth_codes, 1);
        Db_putval(3, syst_acct_codes, 1, 3);
    }

    // The reply body of a request sent by form POST through the server, inflated when compressed.
    static std::string Ask(const std::string& xml)
    {
        // Filled by the lambda through its reference capture and read only after Serve_while has
        // returned. The post has to run inside Serve_while, because the program side must be
        // served while the client waits for its answer.
        std::string reply;
        Serve_while([&] { reply = Post_form(port, "xml=" + Url_encode(xml)); });
        return Reply_xml(reply);
    }
    // Returned as decimal text because it goes straight into the tableaddress attribute of a
    // command.
    static std::string Handle(const PAGE_DEF* page) { return std::to_string(Page_handle(page)); }
    // Cuts out the start tag of each list item, from "<listitem " up to but not including the
    // first ">". The blank at the end of the search text keeps a longer tag name that begins with
    // listitem from matching. The results keep document order, so items[0] is the first row of the
    // tab.
    static std::vector<std::string> Items(const std::string& body)
    {
        std::vector<std::string> out;
        for (size_t at = body.find("<listitem "); at != std::string::npos; at = body.find("<listitem ", at + 1))
            out.push_back(body.substr(at, body.find('>', at) - at));
        return out;
    }
    static std::string Attr(const std::string& item, const std::string& name)
    {
        // The match refers into item, so the group is copied to a string of its own before the
        // function returns.
        std::smatch m;
        return std::regex_search(item, m, std::regex(" " + name + "=\"([^\"]*)\"")) ? m[1].str() : "<none>";
    }

    // The catalogue of the program with the page of its own in its place (handle 1).
    WEB_CATALOGUE own{};
    void Own_catalogue()
    {
        // Copies the current catalogue, then swaps in the single page, so the remaining fields
        // keep their real values. The installed pointer is to a member of the test object: a test
        // saves web_catalogue before this call and sets it back before it ends, or the pointer
        // would outlive the object.
        catalogue_pages[0] = &own_page;
        own = *web_catalogue;
        own.pages = catalogue_pages;
        own.page_count = 1;
        Web_set_catalogue(&own);
    }
    // The rows of a dynamic tab of `type` as the page engine lays them out.
    int32_t Rows(uint16_t type)
    {
        // The tab and the selection are members so that their addresses stay valid after the call;
        // the schedule test checks that a row points back at sel. Dyn_tab ends each definition
        // with 40, the column to which that same test counts the blanks in front of a value.
        tab = Dyn_tab(type);
        // Rows are written from web_rows[0] on and the return value is their count. Each call
        // overwrites the rows of the previous one, so a test must check them before it calls
        // again.
        return Tab_items_to_rows(&tab, &sel, web_rows, 0, 0);
    }
    // The MMI user at this connection with the user pages among its level's rights.
    static void Users_allowed(bool allowed)
    {
        // Level numbers start at 0 while the level table starts at row 1, so level 0 takes its
        // rights from row 1 of the bits. Both values are written on each call, which also undoes a
        // level a test has set by hand.
        Db_putval(0, syst_auth_level, this_uconn);
        Db_putval(allowed ? 0x1CD100 | WEB_ACCESS_USERS : 0x1CD100, syst_auth_kr_level_bits, 1);
    }

    // Rebuilt by each call of Rows, whereas sel keeps what the test stores in it, such as the
    // schedule number under DK_GSP.
    TAB_DEF tab{};
    DIMS_VECTOR sel{};
    static WEB_SERVER* server;
    static int port;
    static std::string suite_dir;
};
WEB_SERVER* WebDynScreens::server = nullptr;
int WebDynScreens::port = 0;
std::string WebDynScreens::suite_dir;

// What one row should hold, written positionally in the tables below. In {"Shed level", "3", p,
// DKIND_INTEGER, hvac_demand_limit_level, 1, 0, 1, 3, 1, 11, 1, 1} the numbers after the parameter
// are indexes 1 and 0, editable, value 3, range 1 to 11, indent 1 and access bit 1. A field added
// in the middle would shift each of those tables.
struct ROW_CASE {
    const char* label;
    const char* value;
    ITEM_PUT_FN put;
    uint8_t kind;
    uint16_t pnum;
    uint16_t index1, index2;
    uint8_t editable;
    int32_t ival, min, max;
    uint8_t indent;
    uint32_t access;
};

// Compares a run of rows that starts at first, so a test can check a slice: five cases with first
// = 5 cover web_rows[5] to web_rows[9]. The caller asserts the row count beforehand, since nothing
// here checks that the rows exist.
void Expect_rows(const FIELD_CTX* rows, const std::vector<ROW_CASE>& cases, int32_t first = 0)
{
    for (size_t k = 0; k < cases.size(); ++k) {
        const FIELD_CTX& r = rows[first + static_cast<int32_t>(k)];
        const ROW_CASE& c = cases[k];
        // Names the row in a failure message, which otherwise would show only the field that
        // differs.
        SCOPED_TRACE(testing::Message() << "row " << first + static_cast<int32_t>(k) << " " << c.label);
        std::string label = r.label_text;
        // Leading blanks are dropped because an indented label may carry them, and the indent is
        // compared as a field of its own below. A label of nothing but blanks becomes empty: the
        // search gives npos, and erasing that many characters clears it.
        label.erase(0, label.find_first_not_of(' '));
        EXPECT_EQ(label, c.label);
        EXPECT_STREQ(r.value_text, c.value);
        EXPECT_EQ(r.put, c.put);
        EXPECT_EQ(r.display_kind, c.kind);
        EXPECT_EQ(r.pnum, c.pnum);
        EXPECT_EQ(r.index1, c.index1);
        EXPECT_EQ(r.index2, c.index2);
        EXPECT_EQ(r.editable, c.editable);
        EXPECT_EQ(r.ival, c.ival);
        EXPECT_EQ(r.min, c.min);
        EXPECT_EQ(r.max, c.max);
        EXPECT_EQ(r.indent, c.indent);
        EXPECT_EQ(r.access, c.access);
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Users and levels.

TEST_F(WebDynScreens, LevelAndUserScreensOfAnAllowedMmiUser)
{
    // Comes before the bits are read further down, since it rewrites row 1 of the level bits, the
    // value expected in the Settings row of level 1.
    Users_allowed(true);
    Db_putval(3, syst_auth_kr_level_count);
    Db_puts("All", syst_auth_kr_level_name, 1);
    Db_puts("Manager", syst_auth_kr_level_name, 2);
    Db_puts("Service", syst_auth_kr_level_name, 3);
    // Read back from the database so that the expected table follows whatever is stored, with no
    // copy of the bit patterns in the test.
    const int32_t bits1 = Db_getval(syst_auth_kr_level_bits, 1), bits2 = Db_getval(syst_auth_kr_level_bits, 2),
                  bits3 = Db_getval(syst_auth_kr_level_bits, 3);
    // One count row plus a name row and a Settings row for each of the three levels: 1 + 2 * 3 =
    // 7.
    ASSERT_EQ(Rows(514), 7);
    // Level 1 is the fixed one: its name has no put function, and its Settings row shows "All", is
    // not editable and has the no-op put. Levels 2 and 3 can be renamed, and their Settings rows
    // read "Change" and carry the stored bits as value.
    Expect_rows(web_rows,
                {{"Number of authorization types", "3", Put_field_value, DKIND_INTEGER, syst_auth_kr_level_count, 0, 0,
                  1, 3, 3, 7, 0, 2},
                 {"Level 1", "All", nullptr, DKIND_TEXT, syst_auth_kr_level_name, 1, 0, 1, 0, 0, 0, 0, 2},
                 {"Settings", "All", Noop_field_cb, DKIND_INTEGER, syst_auth_kr_level_bits, 1, 0, 0, bits1, 0, -1, 1,
                  2},
                 {"Level 2", "Manager", Put_field_value_plain, DKIND_TEXT, syst_auth_kr_level_name, 2, 0, 1, 0, 0, 0,
                  0, 2},
                 {"Settings", "Change", Put_field_value_plain, DKIND_INTEGER, syst_auth_kr_level_bits, 2, 0, 1, bits2,
                  0, -1, 1, 2},
                 {"Level 3", "Service", Put_field_value_plain, DKIND_TEXT, syst_auth_kr_level_name, 3, 0, 1, 0, 0, 0,
                  0, 2},
                 {"Settings", "Change", Put_field_value_plain, DKIND_INTEGER, syst_auth_kr_level_bits, 3, 0, 1, bits3,
                  0, -1, 1, 2}});

    // One user: five rows and no remove command.
    Db_putval(1, syst_auth_kr_count);
    Db_puts("Owner", syst_auth_kr_name, 1);
    Db_puts("4242", syst_auth_kr_pass, 1);
    // Stored level 0 stands for row 1 of the level table, so the row reads "All"; the second user
    // further down has 2 and reads "Service".
    Db_putval(0, syst_auth_kr_level, 1);
    Db_putval(0, syst_auth_kr_lang, 1);
    // The count row and four rows for the user: name, password, level and language.
    ASSERT_EQ(Rows(515), 5);
    // The first user's level is locked, with the no-op put and editable 0. The level row also
    // differs in its indexes: the user number is in index2 and index1 is 0, while the other three
    // rows carry it in index1.
    Expect_rows(web_rows,
                {{"Number of users", "1", Put_field_value, DKIND_INTEGER, syst_auth_kr_count, 0, 0, 1, 1, 1, 20, 0, 2},
                 {"User 1", "Owner", Put_field_value_plain, DKIND_TEXT, syst_auth_kr_name, 1, 0, 1, 0, 0, 0, 0, 2},
                 {"Password", "4242", Put_field_value_plain, DKIND_TEXT, syst_auth_kr_pass, 1, 0, 1, 0, 0, 0, 1, 2},
                 {"Level", "All", Noop_field_cb, DKIND_LIST_CB, syst_auth_kr_level, 0, 1, 0, 0, 0, 255, 1, 2},
                 {"Browser language", "English", Put_field_value_plain, DKIND_LIST, syst_auth_kr_lang, 1, 0, 1, 0, 0,
                  255, 1, 2}});
    // Checked apart because ROW_CASE has no field for the domain.
    EXPECT_EQ(web_rows[4].domain, 7617);

    // A second user with a stored language outside the list: shown in English, with a remove row.
    Db_putval(2, syst_auth_kr_count);
    Db_puts("Tech", syst_auth_kr_name, 2);
    Db_puts("777", syst_auth_kr_pass, 2);
    Db_putval(2, syst_auth_kr_level, 2);
    // The pv accessors count from 0, so index 1 is user 2, whereas Db_putval on the next line
    // counts from 1 and its index 1 is user 1. Mixing the two up would set the language of the
    // wrong user.
    pv::syst_auth_kr_lang(1) = 9;
    Db_putval(3, syst_auth_kr_lang, 1);   // the first user in German
    // Count row, four rows for user 1, then five for user 2, whose extra row is the remove
    // command: 1 + 4 + 5 = 10. User 2 therefore begins at web_rows[5].
    ASSERT_EQ(Rows(515), 10);
    EXPECT_STREQ(web_rows[4].value_text, "German");
    // Unlike user 1, this user has an editable level row with a working put. The remove row names
    // no parameter and hands the user number over in index2.
    Expect_rows(web_rows,
                {{"User 2", "Tech", Put_field_value_plain, DKIND_TEXT, syst_auth_kr_name, 2, 0, 1, 0, 0, 0, 0, 2},
                 {"Password", "777", Put_field_value_plain, DKIND_TEXT, syst_auth_kr_pass, 2, 0, 1, 0, 0, 0, 1, 2},
                 {"Level", "Service", Put_field_value, DKIND_LIST_CB, syst_auth_kr_level, 0, 2, 1, 2, 0, 255, 1, 2},
                 {"Browser language", "English", Put_field_value_plain, DKIND_LIST, syst_auth_kr_lang, 2, 0, 1, 0, 0,
                  255, 1, 2},
                 {"Press to remove user", " ", Put_user_delete, DKIND_TEXT, 0, 0, 2, 0, 0, 0, 0, 1, 0x80000002u}},
                5);
    EXPECT_EQ(web_rows[9].refresh, 1);
}

// Tries three ways to lose the user screens on both tabs: a level without the right, a level
// outside the table, and a running web request. Between them an allowed user is checked as well,
// so that a tab which is hidden under all conditions cannot pass.
TEST_F(WebDynScreens, UserScreensStayHiddenWithoutTheRightOrDuringARequest)
{
    Db_putval(1, syst_auth_kr_count);
    // True for a lone row with the placeholder label and no put function. The count alone would
    // not do, because a tab with one real row also returns 1.
    const auto placeholder = [&](uint16_t type) {
        const int32_t n = Rows(type);
        return n == 1 && web_rows[0].label_text == PLACEHOLDER && web_rows[0].put == nullptr;
    };
    for (const uint16_t type : {514, 515}) {
        SCOPED_TRACE(type);
        Users_allowed(false);
        EXPECT_TRUE(placeholder(type));
        // A view-only MMI user (level 7 is past the level table) has no rights at all.
        Users_allowed(true);
        // Has to follow Users_allowed, which puts the connection back to level 0.
        Db_putval(7, syst_auth_level, this_uconn);
        EXPECT_EQ(Web_user_access_bits(), 0u);
        EXPECT_TRUE(placeholder(type));
        // The control case: with level 0 and the right restored the real rows must appear, which
        // shows that the placeholder came from the missing right.
        Users_allowed(true);
        EXPECT_FALSE(placeholder(type));
        // Set by hand to stand for a request in progress. The user at the connection still has the
        // right here, so the zero access bits come from this flag alone.
        in_xml_request = 1;
        EXPECT_EQ(Web_user_access_bits(), 0u);
        EXPECT_TRUE(placeholder(type));
        // Cleared so that the round for the next tab type, and any later test in the process, does
        // not run as if inside a request.
        in_xml_request = 0;
    }
}

// Asks for the level and user tabs through the real server and searches the raw reply for the
// stored passwords, so a leak would show in whatever part of the reply it stood.
TEST_F(WebDynScreens, NoWebReplyCarriesAPassword)
{
    // The right is granted on purpose: the same state lets the MMI user see the passwords, so what
    // hides them here is the request being a web request.
    Users_allowed(true);
    Db_putval(3, syst_auth_kr_count);
    for (int32_t u = 1; u <= 3; ++u)
        Db_puts(("pw" + std::to_string(u) + "x9").c_str(), syst_auth_kr_pass, u);
    // Saved before the swap and set back at the end, as Own_catalogue installs a pointer into this
    // test object.
    const WEB_CATALOGUE* real = web_catalogue;
    Own_catalogue();
    // Index 0 is the level tab and index 1 the user tab of own_page.
    for (const char* index : {"0", "1"}) {
        const std::string body = Ask(std::string("<cmd action=\"read_list\" tableaddress=\"1\" index=\"") + index +
                                     "\" compress=\"0\"/>");
        const auto items = Items(body);
        // Only the start of the body goes into the failure message, to keep a long reply readable.
        ASSERT_EQ(items.size(), 1u) << body.substr(0, 1500);
        EXPECT_EQ(Attr(items[0], "name"), PLACEHOLDER);
        // The first and the last of the three users are looked for. The texts are made up so that
        // they cannot turn up in the reply by chance.
        EXPECT_EQ(body.find("pw1x9"), std::string::npos);
        EXPECT_EQ(body.find("pw3x9"), std::string::npos);
    }
    Web_set_catalogue(real);
}

// ---------------------------------------------------------------------------------------------
// Schedules, demand limiting and breakers.

TEST_F(WebDynScreens, ScheduleListNamesAndStates)
{
    // Starts from eight confirmed schedules with usage 1 and changes one thing per schedule, so
    // each line of the table below tests one rule for the state text.
    pv::gsp_count() = 8;
    for (int32_t j = 1; j <= 8; ++j) {
        Db_puts(("Sched " + std::to_string(j)).c_str(), gsp_name, j);
        Db_putval(1, gsp_confirmed, j);
        Db_putval(1, gsp_usage, j);
    }
    // An empty name must fall back to the word "Schedule" and the number, giving "Schedule 7" in
    // row 7.
    Db_puts("", gsp_name, 7);
    Db_putval(0, gsp_confirmed, 2);   // unconfirmed: "Disabled" whatever the usage
    Db_putval(4, gsp_usage, 2);
    Db_putval(4, gsp_usage, 3);       // defrost without start time
    Db_puts("", gsp_def_starttime, 3);
    // Usage 5 shows a start time just as usage 4 does: with "06:30" stored the row reads "06:30",
    // while schedule 3 with an empty time reads "Not Sent".
    Db_putval(5, gsp_usage, 4);
    Db_puts("06:30", gsp_def_starttime, 4);
    // The active value gives the state of a confirmed schedule with usage 1: 1 reads "True", 2
    // reads "Disabled" and 0 reads "False".
    Db_putval(1, gsp_active, 5, 1);
    Db_putval(2, gsp_active, 6, 1);
    Db_putval(0, gsp_active, 1, 1);
    Db_putval(0, gsp_active, 7, 1);
    Db_putval(0, gsp_active, 8, 1);
    // The count row and one row for each of the eight schedules. Schedule j is then at
    // web_rows[j], which the loop below relies on.
    ASSERT_EQ(Rows(512), 9);
    Expect_rows(web_rows, {{"Num of schedules", "8", Put_field_value, DKIND_INTEGER, gsp_count, 0, 0, 1, 8, 0, 100, 0,
                            64}});
    EXPECT_EQ(web_rows[0].value_kind, VK_INT);
    EXPECT_EQ(web_rows[0].refresh, 1);
    const std::vector<std::pair<const char*, const char*>> want = {
        {"Sched 1", "False"}, {"Sched 2", "Disabled"}, {"Sched 3", "Not Sent"}, {"Sched 4", "06:30"},
        {"Sched 5", "True"},  {"Sched 6", "Disabled"}, {"Schedule 7", "False"}, {"Sched 8", "False"}};
    for (int32_t j = 1; j <= 8; ++j) {
        SCOPED_TRACE(j);
        const FIELD_CTX& r = web_rows[j];
        EXPECT_STREQ(r.label_text, want[j - 1].first);
        EXPECT_STREQ(r.value_text, want[j - 1].second);
        EXPECT_EQ(r.pnum, 512);
        // The row hands over the schedule number as its value and has no put function; the list
        // shows states and does not edit them.
        EXPECT_EQ(r.ival, j);
        EXPECT_EQ(r.put, nullptr);
        EXPECT_EQ(r.selection, &sel);
        // The line: the label, blanks to the value column, the value.
        EXPECT_EQ(std::string(r.line), std::string(r.label_text) +
                                           std::string(40 - std::strlen(r.label_text), ' ') + r.value_text);
    }
    // A stored count past the table lists the 100 schedules only.
    pv::gsp_count() = 250;
    // The count row plus 100 schedules, although the stored count is 250.
    EXPECT_EQ(Rows(512), 101);
}

TEST_F(WebDynScreens, ScheduleControllersByUsage)
{
    // Generic nodes: 1 rack-tagged with a rack device, 2 suction-group-tagged with a case device,
    // 3 tagged for an HVAC unit, 4 suction-group-tagged without device slot, 5 tagged otherwise.
    for (int32_t n = 1; n <= 5; ++n)
        Plant_node(BDPT_KIND_GN, n, 10 + n, 1, n);
    // Entry n - 1 is the tag of node n. The text in front decides which usages can offer the node:
    // the LT01 node appears under none of those tried here.
    const char* tags[] = {"RK01", "SG01CT02", "AH03", "SG02CT01", "LT01"};
    for (int32_t n = 1; n <= 5; ++n)
        Db_puts(tags[n - 1], dbsy_octl_gn_bdpt_tag, DB_IDX_POINT, n);
    // Slot 1 describes the rack device and slot 2 the case device; the file indexes below tie
    // nodes to them by slot number.
    Dev_slot_define(1, "RACK_010x", 0x0002, 0);
    Dev_slot_define(2, "CASE_010x", 0x0001, 0);
    // The raw accessors count from 0, so these lines give slot 1 to node 1 and slot 2 to nodes 2
    // and 3. Node 3 has a case device but an HVAC tag, so it shows that the device alone does not
    // make a node a candidate for the case usages.
    pv::raw::octl_generic_file_idx(0) = 1;
    pv::raw::octl_generic_file_idx(1) = 2;
    pv::raw::octl_generic_file_idx(2) = 2;
    Db_puts("Rack A", octl_description, DB_IDX_POINT, 1, 1);
    // With an empty description the label has to come from the node's name, so node 3 is listed as
    // "Unit 3", while node 1 has a description and is listed as "Rack A".
    Db_puts("", octl_description, DB_IDX_POINT, 3, 1);
    Db_puts("Unit 3", octl_name, DB_IDX_POINT, 3);

    sel[DK_GSP] = 4;
    Db_putval(2, gsp_usage, 4);   // night setback: rack, suction group and HVAC tags, rack devices too
    // Node 3 already belongs to schedule 4, the selected one, so it alone should read "Selected".
    Db_putval(4, octl_gsp_nite_setbk, DB_IDX_POINT, 3);
    // This tab has no count row, so the four candidates fill web_rows[0] to web_rows[3].
    ASSERT_EQ(Rows(513), 4);
    // The nodes are collected and sorted before the comparison because the test does not fix their
    // order in the list.
    std::vector<int32_t> nodes;
    for (int32_t q = 0; q < 4; ++q) {
        nodes.push_back(web_rows[q].ival);
        // index2 is the place in the list, counted from 1, and ival is the node number. The two
        // need not agree, as the next usages show: node 2 is then listed in place 1.
        EXPECT_EQ(web_rows[q].index2, q + 1);
        // The parameter is octl_gsp_defrost under this usage too, though the selection itself is
        // read from octl_gsp_nite_setbk. The put function has to work out the real target from the
        // usage.
        EXPECT_EQ(web_rows[q].pnum, octl_gsp_defrost);
        EXPECT_EQ(web_rows[q].put, Put_gsp_node_assign);
        EXPECT_EQ(web_rows[q].refresh, 1);
        EXPECT_STREQ(web_rows[q].value_text, web_rows[q].ival == 3 ? "Selected" : "Not selected");
    }
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(nodes, (std::vector<int32_t>{1, 2, 3, 4}));
    // The labels are looked up by node number for the same reason: a node may stand in any of the
    // rows.
    for (int32_t q = 0; q < 4; ++q) {
        if (web_rows[q].ival == 1) {
            EXPECT_STREQ(web_rows[q].label_text, "Rack A");
        }
        if (web_rows[q].ival == 3) {
            EXPECT_STREQ(web_rows[q].label_text, "Unit 3");
        }
    }

    // Defrost (4 and 5), case lights, start/stop: only the suction-group node with a case device.
    for (const int32_t usage : {1, 3, 4, 5}) {
        SCOPED_TRACE(usage);
        Db_putval(usage, gsp_usage, 4);
        ASSERT_EQ(Rows(513), 1);
        EXPECT_EQ(web_rows[0].ival, 2);
        EXPECT_EQ(web_rows[0].pnum, octl_gsp_defrost);
    }
    // Under usage 1 the selection is read from the case light assignment, so storing schedule 4
    // there for node 2 must turn its row to "Selected".
    Db_putval(4, octl_gsp_case_lites, DB_IDX_POINT, 2);
    Db_putval(1, gsp_usage, 4);
    Rows(513);
    EXPECT_STREQ(web_rows[0].value_text, "Selected");
    // Another usage, or a schedule outside 1-100, has no candidates: the placeholder.
    for (const auto& [usage, gsp] : std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {6, 4}, {1, 0}, {1, 101}}) {
        // The usage goes to schedule 4 in each round. The first two pairs test usages 0 and 6 on
        // it; the last two select schedules 0 and 101, which lie just outside the range.
        Db_putval(usage, gsp_usage, 4);
        sel[DK_GSP] = gsp;
        // A single real candidate would give 1 as well, so the label on the next line is what
        // proves the list is empty.
        EXPECT_EQ(Rows(513), 1);
        EXPECT_EQ(web_rows[0].label_text, PLACEHOLDER);
    }
}

TEST_F(WebDynScreens, DemandLimitLevelsOfUnitsAndZoneRelays)
{
    // One unit, a zone with a single relay and a zone with four cover the three shapes of block on
    // this tab. The stored levels differ from row to row within zone 2, so a swapped index shows
    // up.
    Db_putval(1, hvac_num_of_ahu);
    Db_puts("RTU-1", hvac_unit_name, 1);
    Db_putval(3, hvac_demand_limit_level, 1);
    Db_putval(5, hvac_demand_limit_emer_level, 1);
    // Counted from 0 through pv: zone 1 gets one relay and zone 2 gets four. The Db_putval calls
    // nearby name the same zones as 1 and 2.
    pv::lite_num_of_zones() = 2;
    pv::lite_num_of_relays(0) = 1;
    pv::lite_num_of_relays(1) = 4;
    pv::lite_zone_name_type(0) = 0;
    Db_puts("Sales", lite_zone_edited_name, 2);
    // Relay r of zone 2 gets shed level r and emergency level r + 5, so relay 4 has 4 and 9, both
    // within the row's range of 1 to 11.
    for (int32_t r = 1; r <= 4; ++r) {
        Db_putval(r, lite_demand_limit_level, 2, r);
        Db_putval(r + 5, lite_demand_limit_emer_level, 2, r);
    }
    Db_putval(2, lite_demand_limit_level, 1, 1);
    Db_putval(9, lite_demand_limit_emer_level, 1, 1);
    // The second zone is named by the user.
    int32_t user_def = -1;
    // The zone name type is a position in a list. The position of the user-defined entry is
    // searched for by its value, so the test still holds if the list is reordered.
    for (int32_t t = 0; t < 64 && user_def < 0; ++t)
        if (List_entry_value(LIS_LIGHTING_ZONE, t) == FPH_User_Def_)
            user_def = t;
    ASSERT_GE(user_def, 0);
    // Only with this type does the second zone take its name from lite_zone_edited_name; zone 1
    // has type 0 and is labelled from the list.
    pv::lite_zone_name_type(1) = static_cast<uint8_t>(user_def);
    // A heading and two levels for the unit, the same for zone 1, and for zone 2 a heading and two
    // levels for each of four relays: 3 + 3 + (1 + 2 * 4) = 15.
    ASSERT_EQ(Rows(557), 3 + 3 + 9);
    const ITEM_PUT_FN p = Put_field_value_plain;
    Expect_rows(web_rows, {{"RTU-1", "", nullptr, DKIND_TEXT, 0, 1, 0, 0, 0, 0, 0, 0, 1},
                           {"Shed level", "3", p, DKIND_INTEGER, hvac_demand_limit_level, 1, 0, 1, 3, 1, 11, 1, 1},
                           {"Emergency level", "5", p, DKIND_INTEGER, hvac_demand_limit_emer_level, 1, 0, 1, 5, 1, 11,
                            1, 1}});
    EXPECT_STREQ(web_rows[3].label_text, List_entry_text(LIS_LIGHTING_ZONE, 0));
    // Zone 1 has one relay and its rows say just "Shed level"; zone 2 has several, so its rows
    // give the relay number. For both, index1 is the zone and index2 the relay.
    Expect_rows(web_rows, {{"Shed level", "2", p, DKIND_INTEGER, lite_demand_limit_level, 1, 1, 1, 2, 1, 11, 1, 1},
                           {"Emergency level", "9", p, DKIND_INTEGER, lite_demand_limit_emer_level, 1, 1, 1, 9, 1, 11,
                            1, 1},
                           {"Sales", "", nullptr, DKIND_TEXT, 0, 2, 0, 0, 0, 0, 0, 0, 1},
                           {"Relay 1 shed level", "1", p, DKIND_INTEGER, lite_demand_limit_level, 2, 1, 1, 1, 1, 11,
                            1, 1},
                           {"Relay 1 emergency level", "6", p, DKIND_INTEGER, lite_demand_limit_emer_level, 2, 1, 1, 6,
                            1, 11, 1, 1}},
                4);
    Expect_rows(web_rows, {{"Relay 4 emergency level", "9", p, DKIND_INTEGER, lite_demand_limit_emer_level, 2, 4, 1,
                            9, 1, 11, 1, 1}},
                14);

    // A stored relay count past the zone's relays stops at them; many zones stop at the row area.
    pv::lite_num_of_relays(1) = 200;
    // The limit is taken from the dimension table, so the expected count follows that table: zone
    // 2 gives a heading and two rows for each possible relay, however large the stored count is.
    const int32_t relays = dim_kind[DK_ZR].count;
    EXPECT_EQ(Rows(557), 3 + 3 + 1 + 2 * relays);
    pv::hvac_num_of_ahu() = 45;
    pv::lite_num_of_zones() = 30;
    for (int32_t z = 0; z < 30; ++z)
        pv::lite_num_of_relays(z) = 250;
    const int32_t n = Rows(557);
    // The upper bound guards the row array. The lower one makes sure the builder goes on until the
    // area is nearly full and does not give up early on the oversized counts.
    EXPECT_LE(n, ROW_LIMIT);
    EXPECT_GE(n, 390);
}

TEST_F(WebDynScreens, BreakersOfAPanelAndOfAChannelBoard)
{
    // Selection 0 must read the breakers from lite_cutler_zone and selection 2, further down, from
    // lite_dererezid_zone. Both lists have 42 rows, so the parameter is what tells them apart.
    sel[DK_LP] = 0;
    ASSERT_EQ(Rows(563), 42);
    for (int32_t b = 1; b <= 42; ++b) {
        const FIELD_CTX& r = web_rows[b - 1];
        EXPECT_EQ(std::string(r.label_text), "Breaker " + std::to_string(b));
        EXPECT_EQ(r.index2, b);
        EXPECT_EQ(r.pnum, lite_cutler_zone);
        EXPECT_EQ(r.put, Put_lite_relay_select);
        EXPECT_EQ(r.display_kind, DKIND_LIST_CB);
        EXPECT_EQ(r.value_kind, VK_INT);
        EXPECT_EQ(r.editable, 1);
        EXPECT_EQ(r.max, 11);
        EXPECT_EQ(r.access, 16u);
    }
    sel[DK_LP] = 2;
    ASSERT_EQ(Rows(563), 42);
    EXPECT_EQ(web_rows[41].pnum, lite_dererezid_zone);
    EXPECT_EQ(web_rows[41].index2, 42);
}

// ---------------------------------------------------------------------------------------------
// History points.

namespace {
// Position of "01 Min" in the sample rate list, which is also the value a rate row shows and the
// ival a browser sends.
constexpr int32_t RATE_01_MIN = 3;
// Logged data point `ldp` in use for analog point `point`'s value at `rate`.
void Logged(int32_t ldp, int32_t point, int32_t rate)
{
    // A create time other than 0 is what marks a logged point as in use, and adding the number
    // makes it different for each point. The pv::set calls count from 0, hence ldp - 1.
    pv::set::hist_ldp_create_time(ldp - 1, 1000 + ldp);
    pv::set::hist_ldp_samp_rate(ldp - 1, static_cast<uint8_t>(rate));
    pv::set::hist_ldp_node_type(ldp - 1, BDPT_KIND_SI);
    pv::set::hist_ldp_param_num(ldp - 1, anlg_current_value);
    pv::set::hist_ldp_param_args(ldp - 1, 0, static_cast<uint8_t>(point));
}
// List entry j: analog point `point`'s value with logged data point `ldp`.
void Entry(int32_t j, int32_t point, int32_t ldp)
{
    // This parameter is indexed one further than the others: entry j has its point in list_mmi_bp
    // at j + 1, but its parameter, arguments and logged point at j.
    Db_putval(point, list_mmi_bp, j + 1);
    Db_putval(anlg_current_value, list_pnum, j);
    Db_putval(point, list_arg1, j);
    Db_putval(0, list_arg2, j);
    Db_putval(0, list_arg3, j);
    // 0 means that the entry has no logged data point.
    Db_putval(ldp, list_ldp, j);
}
}  // namespace

TEST_F(WebDynScreens, RatesShowOffForEntriesWithoutALoggedPoint)
{
    const char* names[] = {"Zero", "Beyond", "Unmade", "Logged"};
    for (int32_t p = 1; p <= 4; ++p)
        Db_puts(names[p - 1], anlg_name, DB_IDX_POINT, p);
    // The four entries cover the ways a link can stand: no logged point, number 601 past the table
    // of 600, a number within the table that was not created, and a point in use.
    Entry(1, 1, 0);
    Entry(2, 2, 601);
    Entry(3, 3, 5);   // never created
    Entry(4, 4, 6);
    pv::set::hist_ldp_samp_rate(4, 4);   // a rate left on a point not in use counts for nothing
    // Logged point 6 is created for the same analog point as entry 4, which links to it, so this
    // is the one row that shows a rate.
    Logged(6, 4, RATE_01_MIN);
    Db_putval(4, list_count);
    Db_putval(Bdpt_kind_number(BDPT_KIND_SI), list_nodetype, 1);
    for (const uint16_t type : {566, 567}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(Rows(type), 4);
        const ITEM_PUT_FN p = Put_hist_point_logging;
        // index2 is the entry number, and the value is the position in the rate list: 0 for "Off",
        // 3 for "01 Min". The three broken links must look exactly like an entry that is not
        // logged.
        Expect_rows(web_rows, {{"Zero", "Off", p, DKIND_LIST, list_pnum, 0, 1, 1, 0, 0, 7, 0, 0x40000},
                               {"Beyond", "Off", p, DKIND_LIST, list_pnum, 0, 2, 1, 0, 0, 7, 0, 0x40000},
                               {"Unmade", "Off", p, DKIND_LIST, list_pnum, 0, 3, 1, 0, 0, 7, 0, 0x40000},
                               {"Logged", "01 Min", p, DKIND_LIST, list_pnum, 0, 4, 1, 3, 0, 7, 0, 0x40000}});
        EXPECT_EQ(web_rows[3].domain, LIS_SAMPLE_RATE);
    }
    // The object screens name the entry by its history point name.
    ASSERT_EQ(Rows(570), 4);
    char name[HIST_NAME_SIZE];
    // The expected name comes from the same helper with the entry's kind, parameter and arguments,
    // so the test checks that the screen passes the right ones and not how names are spelled.
    Hist_point_name_text(name, BDPT_KIND_SI, anlg_current_value, 4, 0, 0);
    EXPECT_STREQ(web_rows[3].label_text, name);
    EXPECT_STREQ(web_rows[3].value_text, "01 Min");
    EXPECT_STREQ(web_rows[0].value_text, "Off");

    // A full list stops at the row area.
    for (int32_t j = 5; j <= 600; ++j)
        Entry(j, 1, 0);
    // With 600 entries the list is longer than the row area, so three of the tab types are checked
    // to stop at ROW_LIMIT.
    Db_putval(600, list_count);
    EXPECT_EQ(Rows(566), ROW_LIMIT);
    EXPECT_EQ(Rows(572), ROW_LIMIT);
    EXPECT_EQ(Rows(575), ROW_LIMIT);
    // An empty list shows the placeholder.
    Db_putval(0, list_count);
    EXPECT_EQ(Rows(566), 1);
    EXPECT_EQ(web_rows[0].label_text, PLACEHOLDER);
}

TEST_F(WebDynScreens, GraphChoiceFollowsTheSlotsOfTheCurrentView)
{
    // Two logged points with different rates and three entries, the last without a logged point.
    // Each logged point is then put in a different view.
    Logged(6, 4, RATE_01_MIN);
    Logged(7, 5, 5);
    Entry(1, 4, 6);
    Entry(2, 5, 7);
    Entry(3, 5, 0);
    Db_putval(3, list_count);
    Db_putval(Bdpt_kind_number(BDPT_KIND_SI), list_nodetype, 1);
    // Value 0 selects view 1 and value 1 selects view 2; hist_disp_dp is indexed by slot and then
    // by view, both from 1.
    Db_putval(0, hist_disp_auto_view);
    Db_putval(6, hist_disp_dp, 5, 1);   // slot 5 of the current view
    Db_putval(7, hist_disp_dp, 1, 2);   // the other view only
    ASSERT_EQ(Rows(575), 3);
    char name[HIST_NAME_SIZE], units[24] = "", label[80];
    Hist_point_name_text(name, BDPT_KIND_SI, anlg_current_value, 4, 0, 0);
    Format_hist_dp_units(units, sizeof units, 6);
    // Builds the label as three columns: the name padded or cut to 25 characters, the units to 4,
    // then the rate. The rate text is "01 Min" because logged point 6 was set to RATE_01_MIN.
    std::snprintf(label, sizeof label, "%-25.25s %-4.4s %s", name, units, "01 Min");
    const ITEM_PUT_FN p = Put_hist_display_point;
    // "Yes" carries the value 1 and the other rows 0. Logged point 6 sits in slot 5, so this also
    // shows that the slots after the first are searched.
    Expect_rows(web_rows, {{label, "Yes", p, DKIND_LIST, list_pnum, 0, 1, 1, 1, 0, 1, 0, 0}});
    EXPECT_EQ(web_rows[0].domain, LIS_NO_YES);
    EXPECT_STREQ(web_rows[1].value_text, "No");
    EXPECT_EQ(web_rows[1].ival, 0);
    // An entry without point is never shown, though empty slots hold 0.
    EXPECT_STREQ(web_rows[2].value_text, "No");
    // The other view.
    Db_putval(1, hist_disp_auto_view);
    // The count is the same as before and is not checked again; the call is needed because
    // web_rows still holds the rows of the other view.
    Rows(575);
    EXPECT_STREQ(web_rows[0].value_text, "No");
    EXPECT_STREQ(web_rows[1].value_text, "Yes");
    // An entry's own kind names it before the list's.
    Db_putval(Bdpt_kind_number(BDPT_KIND_VO), list_lkup, 1);
    Rows(575);
    // The list as a whole is still of the SI kind, so the name built for VO can only match if the
    // entry's own kind was used. Just the front of the label is compared, as units and rate follow
    // it.
    Hist_point_name_text(name, BDPT_KIND_VO, anlg_current_value, 4, 0, 0);
    EXPECT_EQ(std::string(web_rows[0].label_text).substr(0, std::strlen(name)), name);
}

// Through the server, on the real catalogue: the browser lists the sensors of the history set-up,
// logs one every minute with write_list, the history task samples it in virtual time, and the
// graph choice lists it and shows it once chosen.
namespace {
// Adds a running history task to the server fixture, with its files in a temporary folder of each
// test's own. A test first plants its points and then calls Start_history, so that the task starts
// with the points in place.
class WebDynHistory : public WebDynScreens {
protected:
    std::string db_dir;
    // Same size as szDbPath, so the global path can be saved and put back whole with memcpy.
    char saved_path[sizeof szDbPath] = {};
    void SetUp() override
    {
        WebDynScreens::SetUp();
        char tmpl[] = "/tmp/qz_web_dynhist_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        db_dir = tmpl;
        // Saved before the next line overwrites it; TearDown writes it back so that later tests
        // find the usual path.
        std::memcpy(saved_path, szDbPath, sizeof saved_path);
        std::snprintf(szDbPath, sizeof szDbPath, "%s/", db_dir.c_str());
        // The history state is cleared before the files are set up, and the path already names the
        // temporary folder by then, so nothing is created in the folder in normal use.
        Hist_task_reset();
        Hist_heap_reset();
        Hist_files_init();
        Hist_archive_limit_set();
        Install_task(HIST_ID, Hist_task);
        Hq_init();
    }
    void TearDown() override
    {
        // The timer ids are held in hist_task, so the timers must be deleted before
        // Hist_task_reset. A negative id means that no timer was made, as in a test that stopped
        // before the task started.
        for (int32_t id : {hist_task.tick_timer, hist_task.slow_timer})
            if (id >= 0)
                Timer_delete(id);
        Hist_task_reset();
        Hist_files_reset();
        // Restored after the file state is reset and before the folder is removed, so the global
        // path does not name a folder that is gone.
        std::memcpy(szDbPath, saved_path, sizeof saved_path);
        std::filesystem::remove_all(db_dir);
        WebDynScreens::TearDown();
    }
    static void Start_history()
    {
        // The state and the clear time have to be stored before the message is sent, since the
        // task runs within this function.
        pv::hist_state() = 5;
        pv::hist_clear_time() = static_cast<int32_t>(Time_to_seconds());
        MSG_BUF* m = nullptr;
        // A failed assertion returns from this helper only; the calling test carries on and fails
        // in its later checks.
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        ajsend(HIST_ID, 3, &m);
        // Lets the task handle the initialize message before the caller goes on, so that a test
        // can send its first request right away.
        Run_all_pending_tasks();
    }
};
}  // namespace

// Follows one sensor from the set-up page through sampling to the graph choice, with each write
// checked twice: in the database and in the list the browser reads next.
TEST_F(WebDynHistory, RateRowLogsThePointAndTheGraphChoiceShowsIt)
{
    constexpr int32_t SENSOR = 1;
    Plant_set_address(BDPT_KIND_SI, SENSOR, 301);
    pv::dbsy_node_status(BDPT_KIND_SI, 0) = 1;
    // Stored in tenths, so 720 must come back as "72.0" in the samples.
    pv::anlg_current_value(SENSOR - 1) = 720;
    Db_puts("Suction A", anlg_name, DB_IDX_POINT, SENSOR);
    Start_history();

    // The set-up page's Sensors tab (its fourth).
    const std::string config = Handle(web_catalogue->history_config_page);
    // Index 3 is the fourth tab, as tabs are counted from 0. The same attributes are used for
    // reading and writing, so the write refers to the list the browser has just seen.
    const std::string where = "tableaddress=\"" + config + "\" index=\"3\" nodetype=\"255\"";
    std::string body = Ask("<cmd action=\"read_list\" " + where + " compress=\"0\"/>");
    auto items = Items(body);
    // Looked up by name, as the sensor's place in the list is not fixed by the test; it stays
    // empty if the sensor is missing, and the assertion then prints the reply.
    std::string row;
    for (const auto& it : items)
        if (Attr(it, "name") == "Suction A")
            row = it;
    ASSERT_FALSE(row.empty()) << body.substr(0, 2000);
    EXPECT_EQ(Attr(row, "value"), "Off");
    EXPECT_EQ(Attr(row, "iVal"), "0");
    // The browser gets a put function as a number and sends it back in write_list, so the list has
    // to give exactly the handle of the rate function.
    EXPECT_EQ(Attr(row, "enterfunc"), std::to_string(Put_handle(Put_hist_point_logging)));
    // Sent back unchanged in the write, where it tells the put function which entry of the list is
    // meant.
    const std::string over = Attr(row, "over");

    // Logging every minute.
    body = Ask("<cmd action=\"write_list\" " + where + USER + " enterfunc=\"" +
               std::to_string(Put_handle(Put_hist_point_logging)) + "\" pnum=\"" + std::to_string(list_pnum) +
               "\" over=\"" + over + "\" token=\"4\" type=\"256\" ival=\"3\" value=\"01 Min\"/>");
    EXPECT_NE(body.find("<operation>Success</operation>"), std::string::npos) << body;
    // The new point is searched for by parameter and sensor, because the program picks the number.
    // The loop ends at the first match, and 0 means none was found.
    int32_t ldp = 0;
    for (int32_t d = 1; d <= 600 && !ldp; ++d)
        if (Db_getval(hist_ldp_create_time, d) != 0 && Db_getval(hist_ldp_param_num, d) == anlg_current_value &&
            Db_getval(hist_ldp_param_args, d, 1) == SENSOR)
            ldp = d;
    ASSERT_NE(ldp, 0);
    EXPECT_EQ(Db_getval(hist_ldp_samp_rate, ldp), RATE_01_MIN);
    body = Ask("<cmd action=\"read_list\" " + where + " compress=\"0\"/>");
    for (const auto& it : Items(body))
        if (Attr(it, "name") == "Suction A") {
            EXPECT_EQ(Attr(it, "value"), "01 Min");
            EXPECT_EQ(Attr(it, "iVal"), "3");
        }

    // Ten minutes of virtual time: a sample each minute.
    for (int32_t step = 0; step < 10 * 12; ++step)
        Advance(5000);
    // The 60 is the sample interval in seconds and matches the one-minute rate chosen above. The
    // 120 steps of 5000 ms before this add up to 600 seconds, hence about ten samples.
    const std::string samples = Ask("<cmd action=\"read_history\" compress=\"0\" hist_index=\"" + std::to_string(ldp) +
                                    "\" sample_rate=\"60\"/>");
    const int n = Count(samples, "<y> 72.0</y>");
    // Eight to eleven are accepted because the first and last sample depend on where the steps
    // fall against the minute. Much more or less would mean that the rate is not kept.
    EXPECT_GE(n, 8) << samples.substr(0, 1500);
    EXPECT_LE(n, 11);

    // The graph choice of the selection page lists the logged sensor; choosing it fills a slot
    // of the current view.
    const std::string select = Handle(web_catalogue->history_select_page);
    // The fourth tab of the selection page, again with index 3.
    const std::string at = "tableaddress=\"" + select + "\" index=\"3\" nodetype=\"255\"";
    Db_putval(0, hist_disp_auto_view);
    body = Ask("<cmd action=\"read_list\" " + at + " compress=\"0\"/>");
    items = Items(body);
    // Just one row, although other sensors exist on the set-up page: the graph choice lists logged
    // points only.
    ASSERT_EQ(items.size(), 1u) << body.substr(0, 2000);
    EXPECT_EQ(Attr(items[0], "value"), "No");
    EXPECT_NE(Attr(items[0], "name").find("01 Min"), std::string::npos) << items[0];
    body = Ask("<cmd action=\"write_list\" " + at + USER + " enterfunc=\"" +
               std::to_string(Put_handle(Put_hist_display_point)) + "\" pnum=\"" + std::to_string(list_pnum) +
               "\" over=\"1\" token=\"4\" type=\"256\" ival=\"1\" value=\"Yes\"/>");
    EXPECT_NE(body.find("<operation>Success</operation>"), std::string::npos) << body;
    // All slots of view 1 were free, so the choice must land in slot 1 of that view.
    EXPECT_EQ(Db_getval(hist_disp_dp, 1, 1), ldp);
    items = Items(Ask("<cmd action=\"read_list\" " + at + " compress=\"0\"/>"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Attr(items[0], "value"), "Yes");
    EXPECT_EQ(Attr(items[0], "iVal"), "1");
    // Held only by the other view: "No".
    Db_putval(0, hist_disp_dp, 1, 1);
    // Slot 1 of view 1 has just been emptied, and the point now sits in slot 5 of view 2. With
    // view 1 current the row must go back to "No", and to "Yes" once the view is switched.
    Db_putval(ldp, hist_disp_dp, 5, 2);
    items = Items(Ask("<cmd action=\"read_list\" " + at + " compress=\"0\"/>"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Attr(items[0], "value"), "No");
    Db_putval(1, hist_disp_auto_view);
    items = Items(Ask("<cmd action=\"read_list\" " + at + " compress=\"0\"/>"));
    EXPECT_EQ(Attr(items[0], "value"), "Yes");

    // A rate row of an entry past the list is refused and logs nothing.
    body = Ask("<cmd action=\"write_list\" " + where + USER + " enterfunc=\"" +
               std::to_string(Put_handle(Put_hist_point_logging)) + "\" pnum=\"" + std::to_string(list_pnum) +
               "\" over=\"601\" token=\"4\" type=\"256\" ival=\"3\" value=\"01 Min\"/>");
    // 601 is one past the largest entry number. The test looks for the absence of Success and
    // leaves the wording of the refusal open.
    EXPECT_EQ(body.find("<operation>Success</operation>"), std::string::npos) << body;
}

// The Controllers tab of the set-up page offers a generic node's device values: the browser logs
// the node's case temperature every minute, the history task samples the node's value, and the
// samples read back in the display unit; the neighbour node on the same device logs nothing.
TEST_F(WebDynHistory, ControllersTabLogsAGenericNodeValueAndItsSamplesReadBack)
{
    // COMBO_NODE is sent as the combo attribute and the node number as arg1, which together choose
    // the node whose values the tab lists. CONTROLLERS is the tab's index.
    constexpr int32_t NODE = 3, NEIGHBOUR = 4, CASE_TEMP = 2, COMBO_NODE = 11, CONTROLLERS = 1;
    Plant_node(BDPT_KIND_GN, NODE, 10 + NODE, 1, 1);
    Plant_node(BDPT_KIND_GN, NEIGHBOUR, 10 + NEIGHBOUR, 1, 2);
    // Both nodes use this one device description, so they offer the same values and can be told
    // apart by node number only.
    ASSERT_NE(Dev_slot_define(1, "QZ2-HIST", 1, 0), nullptr);
    Dev_parm_define(1, 1, 'B', 0, 0, 0, "Main switch");
    // The exponent code 1 means tenths here, which is why 500 stands for 50.0 F.
    Dev_parm_define(1, CASE_TEMP, 'F', 1, 3, 0, "Case temp");
    for (const int32_t n : {NODE, NEIGHBOUR})
        pv::raw::octl_generic_file_idx(n - 1) = 1;
    pv::raw::octl_generic_value(NODE - 1, CASE_TEMP - 1) = 500;       // 50.0 F
    // 41.0 F would read back as 5.0 C, so a sample taken from the wrong node would not be counted
    // as 10.0.
    pv::raw::octl_generic_value(NEIGHBOUR - 1, CASE_TEMP - 1) = 410;
    pv::syst_mmiunits_temp() = UNIT_DEGC;
    Start_history();

    const std::string config = Handle(web_catalogue->history_config_page);
    const std::string where = "tableaddress=\"" + config + "\" index=\"" + std::to_string(CONTROLLERS) +
                              "\" nodetype=\"255\" combo=\"" + std::to_string(COMBO_NODE) + "\" arg1=\"" +
                              std::to_string(NODE) + "\"";
    std::string body = Ask("<cmd action=\"read_list\" " + where + " compress=\"0\"/>");
    std::string row;
    // Part of the name is enough, so the row is found whatever else the label holds.
    for (const auto& it : Items(body))
        if (Attr(it, "name").find("Case temp") != std::string::npos)
            row = it;
    ASSERT_FALSE(row.empty()) << body.substr(0, 2000);
    EXPECT_EQ(Attr(row, "value"), "Off");
    body = Ask("<cmd action=\"write_list\" " + where + USER + " enterfunc=\"" +
               std::to_string(Put_handle(Put_hist_point_logging)) + "\" pnum=\"" + std::to_string(list_pnum) +
               "\" over=\"" + Attr(row, "over") + "\" token=\"4\" type=\"256\" ival=\"3\" value=\"01 Min\"/>");
    EXPECT_NE(body.find("<operation>Success</operation>"), std::string::npos) << body;
    int32_t ldp = 0, logged = 0;
    // Goes through the whole table without stopping at the match, because the number of points in
    // use is checked as well.
    for (int32_t d = 1; d <= 600; ++d)
        if (Db_getval(hist_ldp_create_time, d) != 0) {
            ++logged;
            // For a generic node the first argument is the node and the third the number of the
            // value within its device description.
            if (Db_getval(hist_ldp_node_type, d) == Bdpt_kind_number(BDPT_KIND_GN) && Db_getval(hist_ldp_param_args, d, 1) == NODE &&
                Db_getval(hist_ldp_param_args, d, 3) == CASE_TEMP)
                ldp = d;
        }
    ASSERT_NE(ldp, 0);
    EXPECT_EQ(logged, 1) << "the neighbour and the other value are not logged";
    EXPECT_EQ(Db_getval(hist_ldp_param_num, ldp), octl_generic_value);
    EXPECT_EQ(Db_getval(hist_ldp_samp_rate, ldp), RATE_01_MIN);
    // The point is logged as a Fahrenheit value in tenths although the display is set to Celsius;
    // the conversion happens when the samples are read.
    EXPECT_EQ(Db_getval(hist_ldp_param_type, ldp), DBT_F2DEGF);
    EXPECT_EQ(Db_getval(hist_ldp_data_type, ldp), HIST_TYPE_TENTHS32);
    body = Ask("<cmd action=\"read_list\" " + where + " compress=\"0\"/>");
    for (const auto& it : Items(body)) {
        if (Attr(it, "name").find("Case temp") != std::string::npos) {
            EXPECT_EQ(Attr(it, "value"), "01 Min");
        }
    }

    // Ten minutes of virtual time: a sample each minute, 50.0 F shown as 10.0 C.
    for (int32_t step = 0; step < 10 * 12; ++step)
        Advance(5000);
    const std::string samples = Ask("<cmd action=\"read_history\" compress=\"0\" hist_index=\"" +
                                    std::to_string(ldp) + "\" sample_rate=\"60\"/>");
    const int n = Count(samples, "<y> 10.0</y>");
    EXPECT_GE(n, 8) << samples.substr(0, 1500);
    EXPECT_LE(n, 11);
}

// A scaled device value whose description gives it in hundredths, thousandths or ten-thousandths
// is sampled in tenths: each node's case temperature, 50.0 F by its own exponent, reads back as
// 10.0 C.  The history holds what the display shows, not the node's raw count.
TEST_F(WebDynHistory, ScaledGenericNodeValuesAreSampledInTenthsByTheirExponent)
{
    // Same request layout as in the test before: combo 11 with the node in arg1, on the tab with
    // index 1.
    constexpr int32_t CASE_TEMP = 2, COMBO_NODE = 11, CONTROLLERS = 1;
    // One node with a device slot of its own. The slots are separate because the exponent belongs
    // to the device description, so nodes sharing a slot could not differ in it.
    struct CASE {
        int32_t node, slot;
        uint8_t exp_code;
        int32_t raw;   // 50.0 F in the node's own scale
    };
    // Each raw value is 50.0 in its own scale: 5000 / 100, 50000 / 1000 and 500000 / 10000. Code
    // 253 comes with 50000 as code 3 does, so both must be read as thousandths.
    constexpr CASE CASES[] = {{3, 1, 2, 5000}, {4, 2, 3, 50000}, {5, 3, 4, 500000}, {6, 4, 253, 50000}};
    for (const CASE& c : CASES) {
        Plant_node(BDPT_KIND_GN, c.node, 10 + c.node, 1, c.node);
        ASSERT_NE(Dev_slot_define(c.slot, "QZ2-SCALE", c.slot, 0), nullptr);
        Dev_parm_define(c.slot, 1, 'B', 0, 0, 0, "Main switch");
        Dev_parm_define(c.slot, CASE_TEMP, 'F', c.exp_code, 3, 0, "Case temp");
        pv::raw::octl_generic_file_idx(c.node - 1) = static_cast<uint8_t>(c.slot);
        pv::raw::octl_generic_value(c.node - 1, CASE_TEMP - 1) = c.raw;
    }
    pv::syst_mmiunits_temp() = UNIT_DEGC;
    // Called once, after all four nodes and their descriptions are in place.
    Start_history();

    const std::string config = Handle(web_catalogue->history_config_page);
    // Filled in the order of CASES, so that the last loop can pair ldps[k] with CASES[k] by
    // position.
    std::vector<int32_t> ldps;
    for (const CASE& c : CASES) {
        SCOPED_TRACE("exponent code " + std::to_string(c.exp_code));
        const std::string where = "tableaddress=\"" + config + "\" index=\"" + std::to_string(CONTROLLERS) +
                                  "\" nodetype=\"255\" combo=\"" + std::to_string(COMBO_NODE) + "\" arg1=\"" +
                                  std::to_string(c.node) + "\"";
        std::string row;
        for (const auto& it : Items(Ask("<cmd action=\"read_list\" " + where + " compress=\"0\"/>")))
            if (Attr(it, "name").find("Case temp") != std::string::npos)
                row = it;
        ASSERT_FALSE(row.empty());
        const std::string body = Ask("<cmd action=\"write_list\" " + where + USER + " enterfunc=\"" +
                                     std::to_string(Put_handle(Put_hist_point_logging)) + "\" pnum=\"" +
                                     std::to_string(list_pnum) + "\" over=\"" + Attr(row, "over") +
                                     "\" token=\"4\" type=\"256\" ival=\"3\" value=\"01 Min\"/>");
        ASSERT_NE(body.find("<operation>Success</operation>"), std::string::npos) << body;
        int32_t ldp = 0;
        // The node number is enough to find the point, since each node logs a single value.
        for (int32_t d = 1; d <= HIST_LDP_MAX; ++d)
            if (Db_getval(hist_ldp_create_time, d) != 0 && Db_getval(hist_ldp_param_args, d, 1) == c.node)
                ldp = d;
        ASSERT_NE(ldp, 0);
        ldps.push_back(ldp);
    }

    // All four points are logged by now and are sampled over the same ten minutes, so the time has
    // to be run through only once.
    for (int32_t step = 0; step < 10 * 12; ++step)
        Advance(5000);
    for (size_t k = 0; k < ldps.size(); ++k) {
        SCOPED_TRACE("exponent code " + std::to_string(CASES[k].exp_code));
        const std::string samples = Ask("<cmd action=\"read_history\" compress=\"0\" hist_index=\"" +
                                        std::to_string(ldps[k]) + "\" sample_rate=\"60\"/>");
        // The same text is expected for each node. A raw count stored without scaling would read
        // back as a far larger number and give no matches.
        const int n = Count(samples, "<y> 10.0</y>");
        EXPECT_GE(n, 8) << samples.substr(0, 1500);
        EXPECT_LE(n, 11);
    }
}

// ---------------------------------------------------------------------------------------------
// Schedules and lighting through the server.

TEST_F(WebDynScreens, ScheduleControllersThroughTheServer)
{
    // Node 1 a rack controller, node 2 a suction group's case controller (case device).
    Plant_node(BDPT_KIND_GN, 1, 11, 1, 1);
    Plant_node(BDPT_KIND_GN, 2, 12, 1, 2);
    Db_puts("RK01", dbsy_octl_gn_bdpt_tag, DB_IDX_POINT, 1);
    // The rack device on node 1 keeps it out of the case light list, which leaves node 2 as the
    // only one on offer.
    Dev_slot_define(1, "RACK_010x", 0x0002, 0);
    Dev_slot_define(2, "CASE_010x", 0x0001, 0);
    pv::raw::octl_generic_file_idx(0) = 1;
    pv::raw::octl_generic_file_idx(1) = 2;
    Db_puts("Case line 2", octl_description, DB_IDX_POINT, 2, 1);
    // Usage 1 lists case devices, and its assignment is kept in octl_gsp_case_lites.
    Db_putval(1, gsp_usage, 4);
    pv::gsp_count() = 4;   // the request names schedule 4
    const std::string where = "tableaddress=\"" + Handle(web_catalogue->schedules_page) +
                              "\" index=\"1\" nodetype=\"255\" combo=\"8\" arg1=\"4\"";
    auto items = Items(Ask("<cmd action=\"read_list\" " + where + " compress=\"0\"/>"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Attr(items[0], "name"), "Case line 2");
    EXPECT_EQ(Attr(items[0], "value"), "Not selected");
    // iVal is the node number and over the place in the list, here 2 and 1; a put that confused
    // them would assign node 1.
    EXPECT_EQ(Attr(items[0], "iVal"), "2");
    EXPECT_EQ(Attr(items[0], "over"), "1");
    EXPECT_EQ(Attr(items[0], "pnum"), std::to_string(octl_gsp_defrost));
    const std::string put = std::to_string(Put_handle(Put_gsp_node_assign));
    EXPECT_EQ(Attr(items[0], "enterfunc"), put);
    // Only the node in ival changes between the calls. The place stays 1, so the refusals below
    // depend on the node number alone.
    const auto write = [&](int32_t node) {
        return Ask("<cmd action=\"write_list\" " + where + USER + " enterfunc=\"" + put + "\" pnum=\"" +
                   std::to_string(octl_gsp_defrost) + "\" over=\"1\" token=\"0\" type=\"0\" ival=\"" +
                   std::to_string(node) + "\" value=\"Selected\"/>");
    };
    EXPECT_NE(write(2).find("<operation>Success</operation>"), std::string::npos);
    // The request named octl_gsp_defrost, yet the schedule lands in the case light assignment,
    // because the usage of the schedule decides where it is stored.
    EXPECT_EQ(Db_getval(octl_gsp_case_lites, DB_IDX_POINT, 2), 4);
    items = Items(Ask("<cmd action=\"read_list\" " + where + " compress=\"0\"/>"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Attr(items[0], "value"), "Selected");
    // A node the list does not offer (a rack device, a node past the table) is refused.
    for (const int32_t node : {1, 3, 121}) {
        EXPECT_EQ(write(node).find("<operation>Success</operation>"), std::string::npos) << node;
        // Node 1 exists but was not on offer, so its assignment must still be 0 after each of the
        // refused writes.
        EXPECT_EQ(Db_getval(octl_gsp_case_lites, DB_IDX_POINT, 1), 0);
    }
}

TEST_F(WebDynScreens, DemandLimitsAndBreakersThroughTheServer)
{
    // No unit is planted, so the reply holds zone rows only.
    pv::lite_num_of_zones() = 2;
    pv::lite_num_of_relays(0) = 1;
    pv::lite_num_of_relays(1) = 4;
    const WEB_CATALOGUE* real = web_catalogue;
    Own_catalogue();
    // Index 3 is the type 557 tab of own_page.
    auto items = Items(Ask("<cmd action=\"read_list\" tableaddress=\"1\" index=\"3\" compress=\"0\"/>"));
    // Zone 1 gives a heading and two levels, zone 2 a heading and eight: 3 + 9 = 12. The first
    // relay row of zone 2 is therefore items[4] and the last one items[11].
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(Attr(items[4], "name"), "  Relay 1 shed level");   // indented under its zone
    // In the reply bnum carries the zone and over the relay, the two indexes of the row.
    EXPECT_EQ(Attr(items[4], "bnum"), "2");
    EXPECT_EQ(Attr(items[4], "over"), "1");
    EXPECT_EQ(Attr(items[11], "name"), "  Relay 4 emergency level");
    EXPECT_EQ(Attr(items[11], "over"), "4");

    // The request names no panel, and the rows must come from lite_cutler_zone, as with selection
    // 0 in the direct test.
    items = Items(Ask("<cmd action=\"read_list\" tableaddress=\"1\" index=\"2\" compress=\"0\"/>"));
    ASSERT_EQ(items.size(), 42u);
    for (int32_t b = 1; b <= 42; ++b) {
        EXPECT_EQ(Attr(items[b - 1], "name"), "Breaker " + std::to_string(b));
        EXPECT_EQ(Attr(items[b - 1], "over"), std::to_string(b));
        EXPECT_EQ(Attr(items[b - 1], "pnum"), std::to_string(lite_cutler_zone));
    }
    // Put back while the fixture's copy still exists, so that the server is not left with a
    // pointer into a finished test.
    Web_set_catalogue(real);
}
