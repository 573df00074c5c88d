// What the request cycle weighs before it lets a request change something: which page asked
// (the browser's headers), which requests change, and the guessing limit's own bounds.
#include "tests/support/db_fixture.h"
#include "tests/support/fixture.h"

#include "db/authcode.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "host/host_clock.h"
#include "http/crosssite.h"
#include "http/loginlimit.h"
#include "http/webconn.h"
#include "http/webdevice.h"
#include "http/websession.h"
#include "http/xmlkey.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
WEB_CONN Asked(const char* host, const char* origin, const char* referer, const char* fetch_site)
{
    WEB_CONN c{};
    std::snprintf(c.host, sizeof c.host, "%s", host);
    std::snprintf(c.origin, sizeof c.origin, "%s", origin);
    EXPECT_TRUE(Web_origin_of_url(referer, c.referer, sizeof c.referer)) << referer;
    std::snprintf(c.fetch_site, sizeof c.fetch_site, "%s", fetch_site);
    return c;
}

bool Starts_with(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

// One try of a code for the account from the address, as the user checks make it: whether it was
// looked up (not refused within a pause); `right` tells the table's answer.
constexpr int32_t SOME_CODE = 4711;   // a code of a client without a session: only `right` matters

bool Try(const std::string& address, int32_t account, bool right)
{
    Web_login_request_begin(address.c_str(), true);
    const bool looked = Web_login_may_try(account, SOME_CODE);
    if (looked)
        Web_login_outcome(account, right);
    Web_login_request_end();
    return looked;
}

// An address of this PC other than loopback ("" when it has none).
std::string Interface_address()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return "";
    std::string found;
    for (ifaddrs* i = list; i && found.empty(); i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            const in_addr a = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
            char text[INET_ADDRSTRLEN];
            if ((ntohl(a.s_addr) >> 24) != 127 && inet_ntop(AF_INET, &a, text, sizeof text))
                found = text;
        }
    freeifaddrs(list);
    return found;
}
}  // namespace

// The database at its defaults: every row lists account 50, as the factory lists do.
class WebGuardTest : public QzDbTest {};

TEST_F(WebGuardTest, ForeignPagesAreToldByTheirHeaders)
{
    struct CASE {
        const char *host, *origin, *referer, *fetch_site;
        const char* foreign;   // the header that tells, none when the request is the server's own
    };
    const CASE cases[] = {
        {"127.0.0.1:8080", "", "", "", nullptr},   // a tool
        {"127.0.0.1:8080", "http://127.0.0.1:8080", "", "same-origin", nullptr},
        {"LocalHost:8080", "HTTP://localhost:8080", "", "", nullptr},   // names are case-blind
        {"127.0.0.1:8080", "", "http://127.0.0.1:8080/html/index.htm", "", nullptr},
        {"127.0.0.1:8080", "", "http://127.0.0.1:8080", "none", nullptr},
        {"127.0.0.1:8080", "http://evil.example", "", "", "Origin"},
        {"127.0.0.1:8080", "null", "", "", "Origin"},
        {"127.0.0.1:8080", "http://127.0.0.1:8081", "", "", "Origin"},
        {"127.0.0.1:8080", "http://127.0.0.1:80", "", "", "Origin"},
        {"127.0.0.1:8080", "https://127.0.0.1:8080", "", "", "Origin"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080.evil.example", "", "", "Origin"},
        {"", "http://127.0.0.1:8080", "", "", "Origin"},   // no Host to hold it against
        // Origin wins over Referer, both ways.
        {"127.0.0.1:8080", "http://evil.example", "http://127.0.0.1:8080/", "", "Origin"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080", "http://evil.example/", "", nullptr},
        {"127.0.0.1:8080", "", "http://evil.example/x?http://127.0.0.1:8080", "", "Referer"},
        {"127.0.0.1:8080", "", "http://127.0.0.1:8080@evil.example/", "", "Referer"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080", "", "cross-site", "Sec-Fetch-Site"},
        {"127.0.0.1:8080", "http://127.0.0.1:8080", "", "same-site", "Sec-Fetch-Site"},
        {"127.0.0.1:8080", "", "", "Cross-Site", "Sec-Fetch-Site"},
    };
    for (const CASE& c : cases) {
        const WEB_CONN conn = Asked(c.host, c.origin, c.referer, c.fetch_site);
        const char* value = nullptr;
        const char* foreign = Web_foreign_page(&conn, &value);
        const std::string what = std::string(c.origin) + " | " + c.referer + " | " + c.fetch_site;
        if (c.foreign)
            EXPECT_STREQ(foreign, c.foreign) << what;
        else
            EXPECT_EQ(foreign, nullptr) << what << ": " << foreign;
    }
    // A header that could not be copied whole cannot be weighed.
    WEB_CONN cut = Asked("127.0.0.1:8080", "", "", "");
    cut.header_too_long = true;
    const char* value = nullptr;
    EXPECT_NE(Web_foreign_page(&cut, &value), nullptr);
    char small[8];
    EXPECT_FALSE(Web_origin_of_url("http://127.0.0.1:8080/", small, sizeof small));
}

TEST_F(WebGuardTest, EveryRequestThatChangesIsMarked)
{
    Xml_keywords_init();
    static const char* const changing_prefixes[] = {"write_", "set_", "delete_", "clear_", "rename_", "save_",
                                                    "load_", "force_", "update_", "win_", "sim_write", "sim_enable"};
    int32_t marked = 0;
    for (int32_t k = 0; k < xml_keyword_count; ++k) {
        const XML_KEYWORD& w = xml_keywords[k];
        bool changes = false;
        for (const char* prefix : changing_prefixes)
            changes = changes || Starts_with(w.name, prefix);
        const bool attribute = std::strcmp(w.name, "set") == 0 || std::strcmp(w.name, "force_auth") == 0;
        if (Starts_with(w.name, "read_") || Starts_with(w.name, "sim_read") || attribute) {
            EXPECT_FALSE(Xml_request_changes(w.code)) << w.name;
        } else if (changes) {
            EXPECT_TRUE(Xml_request_changes(w.code)) << w.name;
        }
        marked += Xml_request_changes(w.code);
    }
    EXPECT_TRUE(Xml_request_changes(XK_GETAUTH));   // each wrong code counts against the limit
    EXPECT_FALSE(Xml_request_changes(XK_ALARM_DETAIL));
    EXPECT_FALSE(Xml_request_changes(-1));
    EXPECT_GT(marked, 40);
}

TEST_F(WebGuardTest, ClientTableStaysBoundedAndLockedClientsKeepTheirPlace)
{
    // More guessing clients than places: each place is taken, the longest idle gives way, and a
    // locked client is not pushed out by others that fail once.
    auto fail = [](const std::string& client, int32_t account) {
        Web_login_request_begin(client.c_str(), true);
        if (Web_login_may_try(account, SOME_CODE))
            Web_login_outcome(account, false);
        const bool refused = Web_login_refused();
        Web_login_request_end();
        return refused;
    };
    for (int32_t n = 0; n < WEB_LOGIN_LOCK_FAILURES; ++n) {
        Host_clock_advance(WEB_LOGIN_LOCK_MS);   // past the pause of the last one
        EXPECT_FALSE(fail("10.0.0.1", 100 + n));
    }
    Host_clock_advance(1000);
    constexpr int32_t UNTRACKED_ACCOUNT = WEB_LOGIN_ACCOUNTS + 1;   // only the address counts
    for (int32_t k = 0; k < 3 * WEB_LOGIN_CLIENTS; ++k) {
        EXPECT_FALSE(fail("10.1.0." + std::to_string(k), UNTRACKED_ACCOUNT));
        Host_clock_advance(1);
    }
    EXPECT_TRUE(Web_login_sane());
    // The locked client is still locked (its tenth wrong code locked it a second ago).
    EXPECT_TRUE(fail("10.0.0.1", 200));
    // A right code from an unknown client changes nothing.
    Web_login_request_begin("10.2.0.1", true);
    EXPECT_TRUE(Web_login_may_try(UNTRACKED_ACCOUNT, SOME_CODE));
    Web_login_outcome(UNTRACKED_ACCOUNT, true);
    Web_login_request_end();
    EXPECT_TRUE(Web_login_sane());
}

// The tables' invariant holds through wrong codes up to a lock and a right code that forgets them;
// a table the checks never leave is caught at the next check.
TEST_F(WebGuardTest, CorruptTracksAreCaughtAtTheNextCheck)
{
    constexpr int32_t ACCOUNT = 7, FEW = 8;
    auto fail = [](int32_t account) {
        Web_login_request_begin("10.0.0.1", true);
        if (Web_login_may_try(account, SOME_CODE))
            Web_login_outcome(account, false);
        Web_login_request_end();
    };
    for (int32_t n = 0; n < WEB_LOGIN_LOCK_FAILURES; ++n) {
        fail(ACCOUNT);
        Host_clock_advance(Web_login_pause_after(n + 1) + 1);
        ASSERT_TRUE(Web_login_sane()) << n;
    }
    fail(FEW);
    fail(FEW);   // within the client's lock: refused, not counted
    ASSERT_EQ(web_login_allowances[ACCOUNT].spent, WEB_LOGIN_LOCK_FAILURES);
    ASSERT_EQ(web_login_allowances[FEW].spent, 1);
    ASSERT_TRUE(web_login_client_tracks[0].taken);
    // A session with a typo of its own.
    Web_session_request_begin("");
    ASSERT_EQ(Web_session_open(ACCOUNT, 1234, 1), WEB_SESSION_OPENED);
    ASSERT_TRUE(Web_login_may_try(ACCOUNT, SOME_CODE));
    Web_login_outcome(ACCOUNT, false);
    Web_session_request_end();
    ASSERT_EQ(web_sessions[0].typos.failures, 1);
    ASSERT_TRUE(Web_login_sane());
    struct CASE {
        const char* what;
        void (*corrupt)();
    };
    const CASE cases[] = {
        {"account 0 tracked", [] { web_login_allowances[0] = web_login_allowances[ACCOUNT]; }},
        {"more spent than the allowance and its reserve",
         [] { web_login_allowances[ACCOUNT].spent = WEB_LOGIN_ACCOUNT_BURST + WEB_LOGIN_SESSION_RESERVE + 1; }},
        {"nothing spent but a time", [] { web_login_allowances[ACCOUNT].spent = 0; }},
        {"negative refusals", [] { web_login_allowances[ACCOUNT].refused = -1; }},
        {"a client place taken without wrong codes", [] { web_login_client_tracks[0].track = WEB_LOGIN_TRACK{}; }},
        {"a free client place with an address", [] { std::snprintf(web_login_client_tracks[1].address, WEB_CLIENT_TEXT_SIZE, "10.0.0.2"); }},
        {"an address without its end", [] { std::memset(web_login_client_tracks[0].address, 'a', WEB_CLIENT_TEXT_SIZE); }},
        {"one address in two places", [] { web_login_client_tracks[1] = web_login_client_tracks[0]; }},
        {"more wrong codes than a lock counts", [] { web_login_client_tracks[0].track.failures = WEB_LOGIN_LOCK_FAILURES + 1; }},
        {"a lock longer than the longest", [] { web_login_client_tracks[0].track.until += 1; }},
        {"tries refused outside any pause", [] { web_sessions[0].typos.refused = 1; }},
        {"a session's typo without its time", [] { web_sessions[0].typos.until += 1; }},
        {"a session id that is no id", [] { web_sessions[0].id[0] = 'x'; }},
        {"one session in two places", [] { web_sessions[1] = web_sessions[0]; }},
        {"a free session place with an account", [] { web_sessions[2].account = ACCOUNT; }},
        {"a session of account 0", [] { web_sessions[0].account = 0; }},
        {"a session at no row", [] { web_sessions[0].row = 0; }},
        {"a row over its share of sessions",
         [] {
             for (int32_t k = 1; k <= WEB_SESSIONS_PER_ROW; ++k) {
                 web_sessions[k] = web_sessions[0];
                 std::snprintf(web_sessions[k].id, WEB_SESSION_ID_TEXT, "%032d", static_cast<int>(k));
             }
         }},
        {"row 0 tracked", [] { web_login_row_allowances[0] = WEB_LOGIN_ALLOWANCE{1, 1, 0}; }},
        {"a row's allowance over its reserve",
         [] {
             web_login_row_allowances[2] =
                 WEB_LOGIN_ALLOWANCE{WEB_LOGIN_ACCOUNT_BURST + WEB_LOGIN_SESSION_RESERVE + 1, 1, 0};
         }},
        {"known browsers' allowance over its burst",
         [] { web_login_device_allowances[ACCOUNT] = WEB_LOGIN_ALLOWANCE{WEB_LOGIN_DEVICE_BURST + 1, 1, 0}; }},
        {"a known browser's place without wrong codes",
         [] {
             web_login_device_tracks[0].taken = true;
             web_login_device_tracks[0].account = ACCOUNT;
         }},
    };
    static WEB_LOGIN_ALLOWANCE allowances[WEB_LOGIN_ACCOUNTS];
    static WEB_CLIENT_TRACK clients[WEB_LOGIN_CLIENTS];
    static WEB_SESSION sessions[WEB_SESSIONS];
    static WEB_LOGIN_ALLOWANCE rows[AUTH_ROWS + 1];
    static WEB_LOGIN_ALLOWANCE device_allowances[AUTH_ROWS + 1];
    static WEB_CLIENT_TRACK devices[WEB_LOGIN_DEVICES];
    for (const CASE& c : cases) {
        std::memcpy(allowances, web_login_allowances, sizeof allowances);
        std::memcpy(clients, web_login_client_tracks, sizeof clients);
        std::memcpy(sessions, web_sessions, sizeof sessions);
        std::memcpy(device_allowances, web_login_device_allowances, sizeof device_allowances);
        std::memcpy(devices, web_login_device_tracks, sizeof devices);
        std::memcpy(rows, web_login_row_allowances, sizeof rows);
        c.corrupt();
        EXPECT_FALSE(Web_login_sane()) << c.what;
        std::memcpy(web_login_allowances, allowances, sizeof allowances);
        std::memcpy(web_login_client_tracks, clients, sizeof clients);
        std::memcpy(web_sessions, sessions, sizeof sessions);
        std::memcpy(web_login_device_allowances, device_allowances, sizeof device_allowances);
        std::memcpy(web_login_device_tracks, devices, sizeof devices);
        std::memcpy(web_login_row_allowances, rows, sizeof rows);
    }
    ASSERT_TRUE(Web_login_sane());
#if QZ_ASSERTS_ACTIVE
    EXPECT_DEATH((web_login_allowances[ACCOUNT].spent = WEB_LOGIN_ACCOUNT_BURST + WEB_LOGIN_SESSION_RESERVE + 1,
                  fail(ACCOUNT)),
                 "QZ_ASSERT failed: Web_login_sane\\(\\)");
#endif
    // A right code forgets the client's wrong ones, not what the account has spent: the tables
    // stay sound.
    Host_clock_advance(WEB_LOGIN_LOCK_MS + 1);
    Web_login_request_begin("10.0.0.1", true);
    ASSERT_TRUE(Web_login_may_try(ACCOUNT, SOME_CODE));
    Web_login_outcome(ACCOUNT, true);
    Web_login_request_end();
    EXPECT_FALSE(web_login_client_tracks[0].taken);
    EXPECT_TRUE(Web_login_sane());
}

TEST_F(WebGuardTest, OnlyTheServersOwnNamesAndAddressesAreAnswered)
{
    WEB_HOST_NAMES names{};
    Web_host_names_take(&names, "127.0.0.1");
    char own[WEB_HOST_NAME_SIZE] = "";
    ASSERT_EQ(gethostname(own, sizeof own - 1), 0);
    struct CASE {
        std::string host;
        bool answered;
    };
    const CASE cases[] = {
        {"", true},   // no Host at all: an HTTP/1.0 tool, never a browser
        {"127.0.0.1:8080", true},
        {"127.0.0.1", true},
        {"127.1.2.3:8080", true},   // the whole loopback net
        {"localhost:8080", true},
        {"LocalHost", true},
        {"localhost.:8080", true},
        {"[::1]:8080", true},
        {std::string(own) + ":8080", true},   // the PC's host name
        {"evil.example:8080", false},   // a name that another site took the server's address under
        {"evil.example", false},
        {"localhost.evil.example:8080", false},
        {"127.0.0.1.evil.example", false},
        {"evil.localhost.example", false},
        {"203.0.113.9:8080", false},   // an address of no interface of this PC
        {"[2001:db8::1]:8080", false},
        {"127.0.0.1:80x", false},   // no port number
        {"127.0.0.1:", false},
        {"127.0.0.1:123456", false},
        {"[::1", false},
        {"[::1]x", false},
        {":8080", false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(Web_host_allowed(c.host.c_str(), &names), c.answered) << c.host;
    // An address of one of the PC's interfaces is its own; "0.0.0.0" (every interface) is none.
    const std::string address = Interface_address();
    if (!address.empty()) {
        EXPECT_TRUE(Web_host_allowed((address + ":8080").c_str(), &names)) << address;
    }
    Web_host_names_take(&names, "0.0.0.0");
    EXPECT_FALSE(Web_host_allowed("0.0.0.0:8080", &names));
    EXPECT_TRUE(Web_host_allowed("localhost", &names));
}

TEST_F(WebGuardTest, AGuesserLocksOnlyItsOwnAddressOutOfTheAccount)
{
    constexpr int32_t SUPERVISOR = 50;
    const std::string guesser = "127.0.0.1", supervisor = "127.0.0.2", third = "127.0.0.3";
    // Ten wrong codes from one address lock the account for that address ...
    for (int32_t n = 0; n < WEB_LOGIN_LOCK_FAILURES; ++n) {
        EXPECT_TRUE(Try(guesser, SUPERVISOR, false)) << n;
        if (n + 1 < WEB_LOGIN_LOCK_FAILURES)
            Host_clock_advance(Web_login_pause_after(n + 1));
    }
    Host_clock_advance(1000);
    EXPECT_FALSE(Try(guesser, SUPERVISOR, true));   // even the right code, within the lock
    // ... and not for the supervisor, whose right code from another address is taken at once.
    EXPECT_TRUE(Try(supervisor, SUPERVISOR, true));
    EXPECT_FALSE(Try(guesser, SUPERVISOR, true));
    // After the lock one more wrong code from the guesser locks it again, and only it.
    Host_clock_advance(WEB_LOGIN_LOCK_MS);
    EXPECT_TRUE(Try(guesser, SUPERVISOR, false));
    EXPECT_FALSE(Try(guesser, SUPERVISOR, false));
    EXPECT_TRUE(Try(third, SUPERVISOR, true));
    EXPECT_TRUE(Web_login_sane());

    // The old way round the limit: ten wrong codes for each of the 255 accounts from one address.
    // The address is locked for every account after its tenth; nobody else is.
    int32_t looked = 0;
    for (int32_t account = 1; account < WEB_LOGIN_ACCOUNTS; ++account)
        for (int32_t n = 0; n < WEB_LOGIN_LOCK_FAILURES; ++n)
            looked += Try("10.9.9.9", account, false);
    EXPECT_LE(looked, WEB_LOGIN_LOCK_FAILURES);
    for (int32_t account = 1; account < WEB_LOGIN_ACCOUNTS; ++account)
        EXPECT_TRUE(Try(supervisor, account, true)) << account;
    EXPECT_TRUE(Web_login_sane());
}

// Guessers on 300 addresses of the loopback net, one wrong code each in turn, as fast as the server
// answers for an hour: more addresses than the tables hold, so each comes round as one never seen.
// The account's allowance holds them all: a few hundred codes an hour at most, so its 99,999 codes
// take weeks.
TEST_F(WebGuardTest, RotatingAddressesTakeAFewHundredCodesAnHour)
{
    constexpr int32_t ACCOUNT = 50, ADDRESSES = 300;
    constexpr uint32_t HOUR_MS = 60 * 60 * 1000, TRY_EVERY_MS = 50;
    static_assert(ADDRESSES > WEB_LOGIN_CLIENTS);
    int32_t looked = 0;
    for (uint32_t t = 0, k = 0; t < HOUR_MS; t += TRY_EVERY_MS, ++k) {
        looked += Try("127.0." + std::to_string(k % ADDRESSES / 250) + "." + std::to_string(1 + k % ADDRESSES % 250),
                      ACCOUNT, false);
        Host_clock_advance(TRY_EVERY_MS);
    }
    EXPECT_LE(looked, WEB_LOGIN_ACCOUNT_HOURLY_MAX);
    EXPECT_LE(WEB_LOGIN_ACCOUNT_HOURLY_MAX, 300);
    EXPECT_GE(looked, WEB_LOGIN_ACCOUNT_HOURLY_MAX - 1);   // the allowance is paid back as it says
    // The whole code space takes weeks.
    constexpr int32_t CODES = 99999;
    constexpr uint32_t HOURS_PER_WEEK = 7 * 24;
    EXPECT_GT(CODES / WEB_LOGIN_ACCOUNT_HOURLY_MAX / HOURS_PER_WEEK, 2u);
    // Another account is not slowed by this one's guessers.
    EXPECT_TRUE(Try("127.0.9.9", ACCOUNT + 1, true));
    EXPECT_TRUE(Web_login_sane());
}

namespace {
// The code the clients of these tests log in with, and another code of the same account (another
// user of the account, or a typo).
constexpr int32_t SESSION_CODE = 1234, OTHER_CODE = 5678;

// A try of `code` by a client that logged in to `account` before (its session), from `address`;
// `right` tells the table's answer.
bool Try_in_session(int32_t session, const std::string& address, int32_t account, int32_t code, bool right)
{
    Web_session_request_begin(web_sessions[session].id);
    Web_login_request_begin(address.c_str(), true);
    const bool looked = Web_login_may_try(account, code);
    if (looked)
        Web_login_outcome(account, right);
    Web_login_request_end();
    Web_session_request_end();
    return looked;
}

// The user table holds the user at `row`: the row's code, and the account at the row's first
// empty place unless the row lists it.
void Hold(int32_t row, int32_t code, int32_t account)
{
    Db_putval(code, syst_auth_codes, row);
    if (Auth_code_row_level(row, code, account) != 0)
        return;
    for (int32_t place = 1; place <= AUTH_ACCOUNT_PLACES; ++place)
        if (Db_getval(syst_acct_codes, row, place) == 0) {
            Db_putval(account, syst_acct_codes, row, place);
            return;
        }
}

// A right log-in from `address` at `row` that opens a session (from within the session `from`,
// when given); its place in the table.  The row holds the user.
int32_t Logged_in(const std::string& address, int32_t account, int32_t code = SESSION_CODE, int32_t from = -1,
                  int32_t row = 1)
{
    Hold(row, code, account);
    Web_session_request_begin(from >= 0 ? web_sessions[from].id : "");
    Web_login_request_begin(address.c_str(), true);
    EXPECT_TRUE(Web_login_may_try(account, code));
    Web_login_outcome(account, true);
    EXPECT_EQ(Web_session_open(account, code, row), WEB_SESSION_OPENED);
    const WEB_SESSION* s = Web_session_current();
    Web_login_request_end();
    Web_session_request_end();
    return static_cast<int32_t>(s - web_sessions);
}
}  // namespace

// The supervisor logged in before the attack: while guessers spend the account's allowance and
// lock the supervisor's own address (a shared one), the supervisor's session keeps its access, a
// typo costs it nothing, and only its own wrong codes in a row pause it.
TEST_F(WebGuardTest, ALoggedInClientKeepsItsAccessWhileOthersGuess)
{
    constexpr int32_t ACCOUNT = 50;
    const std::string shared = "127.0.0.7";
    const int32_t session = Logged_in(shared, ACCOUNT);
    // A guesser on the same address up to its lock, and many others until the allowance is spent.
    for (int32_t n = 0; n < WEB_LOGIN_LOCK_FAILURES; ++n) {
        EXPECT_TRUE(Try(shared, ACCOUNT, false));
        if (n + 1 < WEB_LOGIN_LOCK_FAILURES)
            Host_clock_advance(Web_login_pause_after(n + 1));
    }
    for (int32_t k = 0; k < 2 * WEB_LOGIN_ACCOUNT_BURST; ++k)
        Try("127.0.1." + std::to_string(k), ACCOUNT, false);
    EXPECT_EQ(web_login_allowances[ACCOUNT].spent, WEB_LOGIN_ACCOUNT_BURST);
    EXPECT_FALSE(Try("127.0.2.1", ACCOUNT, true));   // a client without a session waits
    EXPECT_FALSE(Try(shared, ACCOUNT, true));
    // The session: a typo, then the right code, both looked at; the right code forgets no typo.
    EXPECT_TRUE(Try_in_session(session, shared, ACCOUNT, OTHER_CODE, false));
    EXPECT_TRUE(Try_in_session(session, shared, ACCOUNT, SESSION_CODE, true));
    EXPECT_EQ(web_sessions[session].typos.failures, 1);
    // Its own wrong codes pause its other codes like any client's; the code it logged in with is
    // taken even within the pause, and another right code after the pause.
    for (int32_t n = 1; n < WEB_LOGIN_FREE_FAILURES + 1; ++n)
        EXPECT_TRUE(Try_in_session(session, shared, ACCOUNT, OTHER_CODE, false)) << n;
    EXPECT_FALSE(Try_in_session(session, shared, ACCOUNT, OTHER_CODE, true));
    EXPECT_TRUE(Try_in_session(session, shared, ACCOUNT, SESSION_CODE, true));
    Host_clock_advance(WEB_LOGIN_FIRST_PAUSE_MS);
    EXPECT_TRUE(Try_in_session(session, shared, ACCOUNT, OTHER_CODE, true));
    // The session holds for its own account only.
    EXPECT_FALSE(Try_in_session(session, shared, ACCOUNT + 1, SESSION_CODE, true));
    EXPECT_TRUE(Web_login_sane());
}

// A guesser on one address sends ten wrong codes; the real user on another mistypes once, then
// types the right code: taken at once, with or without a session, and again after each lock the
// guesser renews.
TEST_F(WebGuardTest, ATypoBesideAGuesserCostsTheUserNothing)
{
    constexpr int32_t ACCOUNT = 50;
    const std::string guesser = "127.0.0.1", user = "127.0.0.2";
    const int32_t session = Logged_in(user, ACCOUNT);
    for (int32_t n = 0; n < WEB_LOGIN_LOCK_FAILURES; ++n) {
        EXPECT_TRUE(Try(guesser, ACCOUNT, false)) << n;
        if (n + 1 < WEB_LOGIN_LOCK_FAILURES)
            Host_clock_advance(Web_login_pause_after(n + 1));
    }
    EXPECT_TRUE(Try_in_session(session, user, ACCOUNT, OTHER_CODE, false));
    EXPECT_TRUE(Try_in_session(session, user, ACCOUNT, SESSION_CODE, true));
    EXPECT_TRUE(Try(user, ACCOUNT, false));
    EXPECT_TRUE(Try(user, ACCOUNT, true));
    for (int32_t lock = 0; lock < 3; ++lock) {
        Host_clock_advance(WEB_LOGIN_LOCK_MS);
        EXPECT_TRUE(Try(guesser, ACCOUNT, false));
        EXPECT_TRUE(Try_in_session(session, user, ACCOUNT, OTHER_CODE, false)) << lock;
        EXPECT_TRUE(Try_in_session(session, user, ACCOUNT, SESSION_CODE, true)) << lock;
    }
    EXPECT_TRUE(Web_login_sane());
}

TEST_F(WebGuardTest, AFloodOfAddressesTakesNoMoreMemory)
{
    // The tables are arrays of fixed size: a flood of addresses reuses their places; a locked
    // guesser keeps its place while unlocked ones come and go.
    constexpr int32_t ACCOUNT = 9;
    for (int32_t n = 0; n < WEB_LOGIN_LOCK_FAILURES; ++n) {
        Try("10.0.0.1", ACCOUNT, false);
        if (n + 1 < WEB_LOGIN_LOCK_FAILURES)
            Host_clock_advance(Web_login_pause_after(n + 1));
    }
    Host_clock_advance(1000);
    constexpr int32_t FLOOD = 4 * WEB_LOGIN_PAIRS;
    for (int32_t k = 0; k < FLOOD; ++k) {
        Try("10.2." + std::to_string(k / 250) + "." + std::to_string(k % 250), 1 + k % (WEB_LOGIN_ACCOUNTS - 1), false);
        Host_clock_advance(1);
    }
    ASSERT_TRUE(Web_login_sane());
    int32_t taken = 0;
    for (const WEB_CLIENT_TRACK& p : web_login_pair_tracks)
        taken += p.taken;
    EXPECT_EQ(taken, WEB_LOGIN_PAIRS);
    EXPECT_FALSE(Try("10.0.0.1", ACCOUNT, true)) << "the locked guesser was pushed out";
}

// The user table may hold one account in several rows with different codes.  A client logged in
// to account 50 with one of them (a low row's code) tries the others, with its own code after each
// five wrong ones, ten tries a second for an hour; another logs in afresh from its session, and
// from another address, whenever it is refused.  The wrong codes looked at stay within the
// account's hourly allowance and its reserve, and the supervisor, logged in before, keeps access.
TEST_F(WebGuardTest, ALogInGivesNoGuessingOfTheAccountsOtherCodes)
{
    constexpr int32_t WRONG_IN_A_ROW = 5, SUPERVISOR_CODE = 93516;
    constexpr uint32_t HOUR_MS = 60 * 60 * 1000, TRY_EVERY_MS = 100;
    struct CASE {
        int32_t account;
        bool log_in_afresh;
    };
    for (const CASE& c : {CASE{50, false}, CASE{51, true}}) {
        const int32_t supervisor = Logged_in("127.0.4.1", c.account, SUPERVISOR_CODE);
        int32_t session = Logged_in("127.0.5.1", c.account, SESSION_CODE, -1, AUTH_ROWS);
        int32_t looked = 0;
        for (uint32_t t = 0, k = 0; t < HOUR_MS; t += TRY_EVERY_MS, ++k) {
            const std::string address = "127.0.5." + std::to_string(1 + k % 250);
            if (k % (WRONG_IN_A_ROW + 1) == WRONG_IN_A_ROW)
                EXPECT_TRUE(Try_in_session(session, address, c.account, SESSION_CODE, true)) << k;
            else if (Try_in_session(session, address, c.account, OTHER_CODE + static_cast<int32_t>(k), false))
                ++looked;
            else if (c.log_in_afresh)
                session = Logged_in(address, c.account, SESSION_CODE, session, AUTH_ROWS);
            Host_clock_advance(TRY_EVERY_MS);
        }
        EXPECT_LE(looked, WEB_LOGIN_SESSION_HOURLY_MAX) << c.account;
        EXPECT_TRUE(Try_in_session(supervisor, "127.0.4.1", c.account, SUPERVISOR_CODE, true)) << c.account;
        EXPECT_TRUE(Web_login_sane());
    }
    EXPECT_LE(WEB_LOGIN_SESSION_HOURLY_MAX, 300);
}

// Log-ins with one code (row 7's), from ever new addresses, into a table that holds the sessions of
// the other rows' users: they end the sessions of that code, never those of the other users.  A
// late user of another row finds a place.
TEST_F(WebGuardTest, LogInsWithOneCodeEndNoOtherUsersSession)
{
    constexpr int32_t USERS = AUTH_ROWS - 1, INTRUDER_ROW = AUTH_ROWS, LATE_USER = 70, LATE_ROW = 3;
    int32_t users[USERS];
    for (int32_t u = 0; u < USERS; ++u) {
        users[u] = Logged_in("127.0.7." + std::to_string(u + 1), 1 + u, SESSION_CODE, -1, 1 + u);
        Host_clock_advance(1000);
    }
    for (int32_t k = 0; k < 3 * WEB_SESSIONS; ++k) {
        Logged_in("127.0.8." + std::to_string(1 + k % 250), 1 + k % 8, OTHER_CODE, -1, INTRUDER_ROW);
        Host_clock_advance(1000);
    }
    const auto alive = [](int32_t place, int32_t account) {
        Web_session_request_begin(web_sessions[place].id);
        const WEB_SESSION* s = Web_session_current();
        Web_session_request_end();
        return s != nullptr && s->account == account;
    };
    for (int32_t u = 0; u < USERS; ++u)
        EXPECT_TRUE(alive(users[u], 1 + u)) << "user " << u;
    // The intruder holds its row's share of places only; a late user takes a free one.
    int32_t intruder = 0;
    for (const WEB_SESSION& s : web_sessions)
        intruder += s.taken && s.row == INTRUDER_ROW;
    EXPECT_EQ(intruder, WEB_SESSIONS_PER_ROW);
    const int32_t late = Logged_in("127.0.9.1", LATE_USER, SESSION_CODE, -1, LATE_ROW);
    EXPECT_EQ(web_sessions[late].account, LATE_USER);
    for (int32_t u = 0; u < USERS; ++u)
        EXPECT_TRUE(alive(users[u], 1 + u)) << "user " << u;
    EXPECT_TRUE(Web_login_sane());
}

// The session's life is counted on a tick that never wraps: one left unused for fifty days (more
// than a 32-bit millisecond tick holds) has ended, and its cookie is cleared.
TEST_F(WebGuardTest, ASessionUnusedForWeeksHasEnded)
{
    constexpr uint32_t DAY_MS = 24 * 60 * 60 * 1000;
    constexpr int32_t DAYS = 50;
    const int32_t session = Logged_in("127.0.0.1", 50);
    char id[WEB_SESSION_ID_TEXT];
    std::memcpy(id, web_sessions[session].id, sizeof id);
    for (int32_t d = 0; d < DAYS; ++d)
        Host_clock_advance(DAY_MS);
    Web_session_request_begin(id);
    EXPECT_EQ(Web_session_current(), nullptr);
    char cookie[128];
    EXPECT_TRUE(Web_session_set_cookie(cookie, sizeof cookie));
    EXPECT_NE(std::strstr(cookie, "Max-Age=0"), nullptr) << cookie;
    Web_session_request_end();
    EXPECT_TRUE(Web_login_sane());
}

namespace {
// Whether the session at `place` is alive and the account's.
bool Alive(int32_t place, int32_t account)
{
    Web_session_request_begin(web_sessions[place].id);
    const WEB_SESSION* s = Web_session_current();
    Web_session_request_end();
    return s != nullptr && s->account == account;
}

// A log-in at `row` that the table may refuse: the outcome.
WEB_SESSION_OPENING Open(int32_t account, int32_t code, int32_t row)
{
    Web_session_request_begin("");
    const WEB_SESSION_OPENING opened = Web_session_open(account, code, row);
    Web_session_request_end();
    return opened;
}
}  // namespace

// Users 7 and 8 share row 6's code: user 7 logs in 31 times, user 8 once, three rounds.  The
// supervisor's session lives on, and the row holds its share at most (its own oldest ends first).
// Log-ins without end at every row leave no log-in refused: the rows' shares fit the table.  A
// place whose session has expired is free again.
TEST_F(WebGuardTest, TwoLowLevelUsersLeaveTheSupervisorsSession)
{
    constexpr int32_t SUPERVISOR = 50, USER_A = 7, USER_B = 8, LOW_CODE = 4242, LOW_ROW = 6, OTHERS = 20;
    const int32_t supervisor = Logged_in("127.0.0.1", SUPERVISOR, 93516);
    int32_t a_places[WEB_SESSIONS - 1] = {};
    const auto held_by_row = [](int32_t row) {
        int32_t n = 0;
        for (const WEB_SESSION& s : web_sessions)
            n += s.taken && s.row == row;
        return n;
    };
    for (int round = 0; round < 3; ++round) {
        for (int32_t k = 0; k < WEB_SESSIONS - 1; ++k) {
            a_places[k] = Logged_in("127.0.1." + std::to_string(k + 1), USER_A, LOW_CODE, -1, LOW_ROW);
            Host_clock_advance(1);
        }
        Logged_in("127.0.2.1", USER_B, LOW_CODE, -1, LOW_ROW);
        EXPECT_TRUE(Alive(supervisor, SUPERVISOR)) << round;
        EXPECT_EQ(held_by_row(LOW_ROW), WEB_SESSIONS_PER_ROW);
        for (int32_t k = WEB_SESSIONS - WEB_SESSIONS_PER_ROW; k < WEB_SESSIONS - 1; ++k)
            EXPECT_TRUE(Alive(a_places[k], USER_A)) << "the newest live, " << k;
    }
    for (int32_t k = 0; k < 3 * WEB_SESSIONS; ++k) {
        const int32_t row = 1 + k % AUTH_ROWS, account = OTHERS + k % 10;
        Hold(row, Db_getval(syst_auth_codes, row), account);
        EXPECT_EQ(Open(account, Db_getval(syst_auth_codes, row), row), WEB_SESSION_OPENED) << k;
        Host_clock_advance(1);
    }
    for (int32_t row = 1; row <= AUTH_ROWS; ++row)
        EXPECT_EQ(held_by_row(row), WEB_SESSIONS_PER_ROW) << row;
    EXPECT_STREQ(Web_session_refusal_text(WEB_SESSION_TABLE_FULL), "Every log-in place is taken by other users");
    EXPECT_TRUE(Web_login_sane());
    // A shift later every session has expired: each place is free again.
    Host_clock_advance(static_cast<uint32_t>(WEB_SESSION_LIFE_MS));
    EXPECT_EQ(Open(OTHERS, Db_getval(syst_auth_codes, 1), 1), WEB_SESSION_OPENED);
    EXPECT_TRUE(Web_login_sane());
}

namespace {
// The value of a device cookie the program gives a right log-in to `account` at `row`.
std::string Device_cookie(int32_t account, int32_t row = 1)
{
    Web_device_request_begin("");
    EXPECT_TRUE(Web_device_issue(account, row));
    char set[WEB_SET_DEVICE_COOKIE_ROOM];
    EXPECT_TRUE(Web_device_set_cookie(set, sizeof set));
    Web_device_request_end();
    char value[WEB_DEVICE_VALUE_TEXT];
    Web_device_of_cookie(set, value);
    return value;
}

// A try from `address` with the device cookie given ("" for none).
bool Try_known(const std::string& device, const std::string& address, int32_t account, bool right)
{
    Web_device_request_begin(device.c_str());
    const bool looked = Try(address, account, right);
    Web_device_request_end();
    return looked;
}
}  // namespace

// Guessers on ever new addresses spend the account's allowance for an hour.  The browser that
// logged in rightly before logs in whenever it tries, and its own typos pause only it; a forged
// cookie, one of another account, or one signed before the program started gets nothing.  One who
// has a right code and takes a new cookie for each few guesses still guesses no faster than the
// known browsers' allowance.
TEST_F(WebGuardTest, AKnownBrowserLogsInWhileStrangersGuess)
{
    constexpr int32_t ACCOUNT = 50, ADDRESSES = 300;
    constexpr uint32_t HOUR_MS = 60 * 60 * 1000, TRY_EVERY_MS = 1000, KNOWN_EVERY_MS = 60 * 1000;
    const std::string known = Device_cookie(ACCOUNT);
    ASSERT_EQ(known.rfind("50-1-", 0), 0u) << known;
    const std::string other = Device_cookie(ACCOUNT + 1);
    std::string forged = known;
    forged[forged.size() - 1] = forged.back() == 'a' ? 'b' : 'a';
    std::string moved = known;
    moved[1] = '1';   // "51-...": the signature is for 50
    int32_t looked = 0, known_refused = 0, forged_refused = 0;
    for (uint32_t t = 0, k = 0; t < HOUR_MS; t += TRY_EVERY_MS, ++k) {
        looked += Try("127.0." + std::to_string(k % ADDRESSES / 250) + "." + std::to_string(1 + k % ADDRESSES % 250),
                      ACCOUNT, false);
        if (t % KNOWN_EVERY_MS == 0 && t > 0) {
            known_refused += !Try_known(known, "127.0.3.1", ACCOUNT, true);
            // The others are strangers: their codes spend the strangers' allowance, not the
            // known browsers'.
            for (const std::string& c : {forged, moved, other}) {
                const bool taken = Try_known(c, "127.0.3." + std::to_string(2 + k % 200), ACCOUNT, false);
                looked += taken;
                forged_refused += !taken;
            }
        }
        Host_clock_advance(TRY_EVERY_MS);
    }
    EXPECT_LE(looked, WEB_LOGIN_ACCOUNT_HOURLY_MAX);
    EXPECT_EQ(known_refused, 0);
    EXPECT_GE(forged_refused, 3 * 50);   // refused with the strangers, whenever their allowance is spent
    EXPECT_EQ(web_login_device_allowances[1].spent, 0);
    // Its typos: free ones, then its own pause, which binds it alone.
    for (int32_t n = 0; n < WEB_LOGIN_FREE_FAILURES + 1; ++n)
        EXPECT_TRUE(Try_known(known, "127.0.3.1", ACCOUNT, false)) << n;
    EXPECT_FALSE(Try_known(known, "127.0.3.9", ACCOUNT, true));
    Host_clock_advance(WEB_LOGIN_FIRST_PAUSE_MS);
    EXPECT_TRUE(Try_known(known, "127.0.3.1", ACCOUNT, true));
    EXPECT_TRUE(Web_login_sane());

    // One with a right code of the account has a new cookie after each few wrong codes (more than
    // the program gives: signed here), for an hour, from ever new addresses: the known browsers'
    // allowance holds it.
    Host_clock_advance(HOUR_MS);
    int32_t minted_looked = 0;
    std::string minted;
    for (uint32_t t = 0, k = 0; t < HOUR_MS; t += TRY_EVERY_MS, ++k) {
        if (k % WEB_LOGIN_FREE_FAILURES == 0) {
            char id[WEB_DEVICE_ID_TEXT], value[WEB_DEVICE_VALUE_TEXT];
            std::snprintf(id, sizeof id, "%032x", static_cast<unsigned>(k));
            ASSERT_TRUE(Web_device_value(ACCOUNT, 1, id, value, sizeof value));
            minted = value;
        }
        minted_looked += Try_known(minted, "127.0.5." + std::to_string(1 + k % 250), ACCOUNT, false);
        Host_clock_advance(TRY_EVERY_MS);
    }
    EXPECT_LE(minted_looked, WEB_LOGIN_DEVICE_HOURLY_MAX + WEB_LOGIN_ACCOUNT_HOURLY_MAX);
    EXPECT_LE(WEB_LOGIN_ALL_HOURLY_MAX, 300);
    EXPECT_TRUE(Web_login_sane());
}

// Row 1 lists accounts 50 to 61 under one code.  A guesser rotates those accounts and 65 loopback
// addresses, three hundred tries in a second, then four a second for an hour: each try is a try of row 1's code, and the row's
// allowance holds them all to one account's (at once and in the hour).  The supervisor, logged in
// before, and a browser known to row 1 keep their access.
TEST_F(WebGuardTest, ARowsCodeTakesOneAccountsAllowanceWhateverAccountsItLists)
{
    constexpr int32_t ROW = 1, FIRST = 50, ACCOUNTS = 12, ADDRESSES = 65, ROW_CODE = 10300;
    constexpr uint32_t HOUR_MS = 60 * 60 * 1000, SECOND_MS = 1000, TRY_EVERY_MS = 250;
    Db_putval(ROW_CODE, syst_auth_codes, ROW);
    for (int32_t k = 0; k < ACCOUNTS; ++k)
        Db_putval(FIRST + k, syst_acct_codes, ROW, 1 + k);
    const int32_t supervisor = Logged_in("127.0.0.1", FIRST, ROW_CODE);
    const std::string known = Device_cookie(FIRST + 1, ROW);
    // Accounts 51 to 61: row 1 is the only row that lists them.
    const auto guess = [&](uint32_t k) {
        const int32_t account = FIRST + 1 + static_cast<int32_t>(k % (ACCOUNTS - 1));
        return Try("127.0.40." + std::to_string(1 + k % ADDRESSES), account, false);
    };
    // Three hundred tries in the first second, then ten a second.
    constexpr uint32_t BURST_TRIES = 300, BURST_EVERY_MS = 3;
    int32_t in_first_second = 0, known_refused = 0;
    for (uint32_t k = 0; k < BURST_TRIES; ++k) {
        in_first_second += guess(k);
        Host_clock_advance(BURST_EVERY_MS);
    }
    EXPECT_LE(in_first_second, WEB_LOGIN_ACCOUNT_BURST);
    int32_t looked = in_first_second;
    for (uint32_t t = 0, k = BURST_TRIES; t < HOUR_MS; t += TRY_EVERY_MS, ++k) {
        looked += guess(k);
        if (t % (60 * SECOND_MS) == 0) {
            EXPECT_TRUE(Try_in_session(supervisor, "127.0.0.1", FIRST, ROW_CODE, true)) << t;
            known_refused += !Try_known(known, "127.0.41.1", FIRST + 1, true);
        }
        Host_clock_advance(TRY_EVERY_MS);
    }
    EXPECT_LE(looked, WEB_LOGIN_ACCOUNT_HOURLY_MAX);
    EXPECT_GE(looked, WEB_LOGIN_ACCOUNT_HOURLY_MAX - 2);   // paid back as it says
    EXPECT_EQ(known_refused, 0);
    // Account 50 is listed by every row (the factory lists): while row 1's allowance is spent its
    // tries look at the other rows only, and a code not found there is no answer.
    Web_login_request_begin("127.0.42.1", true);
    const uint32_t rows = Web_login_may_try(FIRST, 4711);
    EXPECT_EQ(rows & Auth_row_bit(ROW), 0u);
    EXPECT_NE(rows & Auth_row_bit(2), 0u);
    Web_login_outcome(FIRST, false);
    EXPECT_TRUE(Web_login_refused());
    Web_login_request_end();
    EXPECT_TRUE(Web_login_sane());
}

// A row's log-ins get a few new device cookies at once and a few an hour, not one for each log-in;
// a log-in past them is taken, without a cookie.  Another row's are its own.
TEST_F(WebGuardTest, OneRowMintsAFewDeviceCookiesAnHour)
{
    constexpr int32_t ACCOUNT = 50, ROW = 7, HOUR_MINTS = WEB_DEVICE_MINT_BURST + 4;
    constexpr uint32_t HOUR_MS = 60 * 60 * 1000, EVERY_MS = 1000;
    int32_t minted = 0;
    for (uint32_t t = 0; t < HOUR_MS; t += EVERY_MS) {
        Web_device_request_begin("");
        minted += Web_device_issue(ACCOUNT, ROW);
        Web_device_request_end();
        Host_clock_advance(EVERY_MS);
    }
    EXPECT_LE(minted, HOUR_MINTS);
    EXPECT_GE(minted, WEB_DEVICE_MINT_BURST);
    EXPECT_EQ(Device_cookie(ACCOUNT, 1).rfind("50-1-", 0), 0u);
}
