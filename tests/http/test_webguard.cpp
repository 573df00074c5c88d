// What the request cycle weighs before it lets a request change something: which page asked
// (the browser's headers), which requests change, and the guessing limit's own bounds.
#include "tests/support/fixture.h"

#include "host/host_clock.h"
#include "http/crosssite.h"
#include "http/loginlimit.h"
#include "http/webconn.h"
#include "http/xmlkey.h"

#include <gtest/gtest.h>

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
}  // namespace

class WebGuardTest : public QzTest {};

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
        if (Web_login_may_try(account))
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
    EXPECT_TRUE(Web_login_may_try(UNTRACKED_ACCOUNT));
    Web_login_outcome(UNTRACKED_ACCOUNT, true);
    Web_login_request_end();
    EXPECT_TRUE(Web_login_sane());
}

// The tracks' invariant holds through wrong codes up to a lock and a right code that forgets them;
// a track the checks never leave is caught at the next check.
TEST_F(WebGuardTest, CorruptTracksAreCaughtAtTheNextCheck)
{
    constexpr int32_t ACCOUNT = 7, FEW = 8;
    auto fail = [](int32_t account) {
        Web_login_request_begin("10.0.0.1", true);
        if (Web_login_may_try(account))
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
    ASSERT_EQ(web_login_account_tracks[ACCOUNT].failures, WEB_LOGIN_LOCK_FAILURES);
    ASSERT_TRUE(web_login_client_tracks[0].taken);
    ASSERT_TRUE(Web_login_sane());
    struct CASE {
        const char* what;
        void (*corrupt)();
    };
    const CASE cases[] = {
        {"account 0 tracked", [] { web_login_account_tracks[0] = web_login_account_tracks[ACCOUNT]; }},
        {"more wrong codes than a lock counts", [] { ++web_login_account_tracks[ACCOUNT].failures; }},
        {"a lock longer than the longest", [] { web_login_account_tracks[ACCOUNT].until += 1; }},
        {"a pause shorter than its count opens", [] { web_login_account_tracks[FEW].until += 1; }},
        {"no wrong codes but a time", [] { web_login_account_tracks[ACCOUNT].failures = 0; }},
        {"tries refused outside any pause", [] { web_login_account_tracks[FEW].refused = 1; }},
        {"negative refusals", [] { web_login_account_tracks[ACCOUNT].refused = -1; }},
        {"a client place taken without wrong codes", [] { web_login_client_tracks[0].track = WEB_LOGIN_TRACK{}; }},
        {"a free client place with an address", [] { std::snprintf(web_login_client_tracks[1].address, WEB_CLIENT_TEXT_SIZE, "10.0.0.2"); }},
        {"an address without its end", [] { std::memset(web_login_client_tracks[0].address, 'a', WEB_CLIENT_TEXT_SIZE); }},
        {"one address in two places", [] { web_login_client_tracks[1] = web_login_client_tracks[0]; }},
    };
    static WEB_LOGIN_TRACK accounts[WEB_LOGIN_ACCOUNTS];
    static WEB_CLIENT_TRACK clients[WEB_LOGIN_CLIENTS];
    for (const CASE& c : cases) {
        std::memcpy(accounts, web_login_account_tracks, sizeof accounts);
        std::memcpy(clients, web_login_client_tracks, sizeof clients);
        c.corrupt();
        EXPECT_FALSE(Web_login_sane()) << c.what;
        std::memcpy(web_login_account_tracks, accounts, sizeof accounts);
        std::memcpy(web_login_client_tracks, clients, sizeof clients);
    }
    ASSERT_TRUE(Web_login_sane());
#if QZ_ASSERTS_ACTIVE
    EXPECT_DEATH((++web_login_account_tracks[ACCOUNT].failures, fail(ACCOUNT)), "QZ_ASSERT failed: Web_login_sane\\(\\)");
#endif
    // A right code forgets the wrong ones: the tracks stay sound.
    Host_clock_advance(WEB_LOGIN_LOCK_MS + 1);
    Web_login_request_begin("10.0.0.1", true);
    ASSERT_TRUE(Web_login_may_try(ACCOUNT));
    Web_login_outcome(ACCOUNT, true);
    Web_login_request_end();
    EXPECT_EQ(web_login_account_tracks[ACCOUNT].failures, 0);
    EXPECT_FALSE(web_login_client_tracks[0].taken);
    EXPECT_TRUE(Web_login_sane());
}
