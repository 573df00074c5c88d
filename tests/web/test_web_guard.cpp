// The web's log-in and its changes under attack, through the real server on the loopback: a
// guessing loop against the user checks, changes that pages of other sites make a browser ask
// for, and what read_units tells a client without a user.
#include "tests/web/web_world.h"

#include "db/dbget.h"
#include "db/dbput.h"
#include "host/host_paths.h"
#include "host/host_clock.h"
#include "http/loginlimit.h"
#include "db/authcode.h"
#include "http/webdevice.h"
#include "http/websession.h"
#include "http/webstart.h"
#include "http/xmlreq.h"
#include "web/engine/page.h"
#include "tests/support/web_fixture.h"
#include "tests/support/web_test.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <utility>
#include <string>
#include <vector>
#include <unistd.h>

namespace {
const std::string FORM = "application/x-www-form-urlencoded";
const std::string TEXT = "text/plain";
const std::string RIGHT_CODE = "12345";   // account 3's code (row 1, place 3)
const std::string ANSWERED_WRONG = "<authorization>0</authorization>";
const std::string ANSWERED_RIGHT = "<authorization>01-03</authorization>";
const std::string PAUSED = "error=\"" + std::to_string(XE_LOGIN_PAUSED) + "\"";
const std::string FOREIGN = "error=\"" + std::to_string(XE_FOREIGN_PAGE) + "\"";
const std::string POST_ONLY = "error=\"" + std::to_string(XE_POST_ONLY) + "\"";
const char* const SECOND_CLIENT = "127.0.0.2";
const char* const THIRD_CLIENT = "127.0.0.3";

std::string Getauth(int account, const std::string& code)
{
    return "<cmd action=\"getauth\" acct=\"" + std::to_string(account) + "\" auth=\"" + code + "\"/>";
}

// A wrong code for account 3 (never its own).
std::string Wrong_code(int n) { return std::to_string(20000 + n); }

// The database folder the program would have.
void Set_db_path(const std::string& folder)
{
    const std::string path = folder + "/";
    ASSERT_LT(path.size(), sizeof szDbPath);
    std::memcpy(szDbPath, path.c_str(), path.size() + 1);
}

std::string Store_name()
{
    char name[32] = {};
    Db_gets(name, syst_store_name);
    return name;
}

// The text of <localpath> in a read_units reply.
std::string Local_path_of(const std::string& reply)
{
    const size_t open = reply.find("<localpath");
    if (open == std::string::npos)
        return "<no localpath>";
    const size_t end = reply.find('>', open);
    if (reply[end - 1] == '/')
        return "";
    return reply.substr(end + 1, reply.find("</localpath>", end) - end - 1);
}
}  // namespace

class WebGuard : public WebWorld {
protected:
    // A request by form POST from a tool (no browser headers), from the client named.
    static std::string Tool(const std::string& xml, const char* source = nullptr)
    {
        return Ask_as("POST", "xml=" + Url_encode(xml), FORM, "", source);
    }
};

TEST_F(WebGuard, GuessingLoopIsSlowedThenLockedAndTheRightCodeWorksAfterThePause)
{
    // The loop of the attack: one wrong code after the other, as fast as the server answers.
    constexpr int LOOP = 40;
    int tried = 0, refused = 0;
    for (int n = 1; n <= LOOP; ++n) {
        const std::string reply = Tool(Getauth(3, Wrong_code(n)));
        tried += reply.find(ANSWERED_WRONG) != std::string::npos;
        refused += reply.find(PAUSED) != std::string::npos;
    }
    EXPECT_EQ(tried, WEB_LOGIN_FREE_FAILURES + 1);
    EXPECT_EQ(refused, LOOP - tried);
    // Within the pause even the right code is not looked at.
    EXPECT_NE(Tool(Getauth(3, RIGHT_CODE)).find(PAUSED), std::string::npos);
    EXPECT_NE(Console().find("Web log-in: wrong code for account 3 from 127.0.0.1 (6 in a row for the address, "
                             "6 of the account's 30 taken): next try taken after 1 s"),
              std::string::npos);

    // Each further wrong code doubles the pause, up to the lock.
    for (int n = WEB_LOGIN_FREE_FAILURES + 2; n <= WEB_LOGIN_LOCK_FAILURES; ++n) {
        Advance(Web_login_pause_after(n - 1) - 1);
        EXPECT_NE(Tool(Getauth(3, Wrong_code(n))).find(PAUSED), std::string::npos) << n;
        Advance(1);
        EXPECT_NE(Tool(Getauth(3, Wrong_code(n))).find(ANSWERED_WRONG), std::string::npos) << n;
    }
    const std::string lines = Console();
    EXPECT_NE(lines.find("(10 in a row for the address, 10 of the account's 30 taken): locked for 900 s (1 tries "
                         "refused before)"),
              std::string::npos)
        << lines;

    // Locked: the right code waits for the end of the lock, then works and forgets the wrong ones.
    EXPECT_NE(Tool(Getauth(3, RIGHT_CODE)).find(PAUSED), std::string::npos);
    Advance(WEB_LOGIN_LOCK_MS - 1);
    EXPECT_NE(Tool(Getauth(3, RIGHT_CODE)).find(PAUSED), std::string::npos);
    Advance(1);
    EXPECT_NE(Tool(Getauth(3, RIGHT_CODE)).find(ANSWERED_RIGHT), std::string::npos);
    for (int n = 1; n <= WEB_LOGIN_FREE_FAILURES + 1; ++n)
        EXPECT_NE(Tool(Getauth(3, Wrong_code(n))).find(ANSWERED_WRONG), std::string::npos) << n;
}

TEST_F(WebGuard, EveryUserCheckCountsAgainstTheLimit)
{
    // Wrong codes through both checks of the changing requests, by "acct"/"auth" and by
    // "user"/"password", and through getauth: each counts.
    const std::string wrong = "acct=\"3\" auth=\"54321\"";
    const std::string right = "acct=\"3\" auth=\"" + RIGHT_CODE + "\"";
    const std::string fans = "<val nodetype=\"16\" node=\"5\" tag=\"Fans\" value=\"1\"/>";
    const std::pair<std::string, std::string> guesses[] = {
        {"<cmd action=\"write_unit\" " + wrong + "><store_name>Guess</store_name></cmd>", "error=\"15\""},
        {"<cmd action=\"write_val\" " + wrong + ">" + fans + "</cmd>", "error=\"15\""},
        {"<cmd action=\"write_val\" user=\"3\" password=\"54321\">" + fans + "</cmd>", "error=\"15\""},
        {"<cmd action=\"clear_alarms\" " + wrong + " ref=\"1\"/>", "error=\"15\""},
        {"<cmd action=\"write_alarm_ack\" " + wrong + " ref=\"1\"/>", "error=\"15\""},
        {Getauth(3, "54321"), ANSWERED_WRONG},
    };
    static_assert(std::size(guesses) == WEB_LOGIN_FREE_FAILURES + 1);
    for (const auto& [xml, answer] : guesses)
        EXPECT_NE(Tool(xml).find(answer), std::string::npos) << xml;
    // The pause holds for every check: the right user's write is refused unseen, nothing changes.
    const std::string before = Store_name();
    EXPECT_NE(Tool("<cmd action=\"write_unit\" " + right + "><store_name>Owner</store_name></cmd>").find(PAUSED),
              std::string::npos);
    EXPECT_EQ(Store_name(), before);
    Advance(WEB_LOGIN_FIRST_PAUSE_MS);
    EXPECT_NE(Tool("<cmd action=\"write_unit\" " + right + "><store_name>Owner</store_name></cmd>").find("error=\"0\""),
              std::string::npos);
    EXPECT_EQ(Store_name(), "Owner");
    Web_set_catalogue(nullptr);
}

TEST_F(WebGuard, LockOutIsKeyedByTheAccountAndByTheClientAddress)
{
    // One client guesses account 3's code up to the lock: that client is refused for the account
    // and for every other, but the real user's right code from another address is taken at once.
    for (int n = 1; n <= WEB_LOGIN_LOCK_FAILURES; ++n) {
        Tool(Getauth(3, Wrong_code(n)));
        if (n < WEB_LOGIN_LOCK_FAILURES)
            Advance(Web_login_pause_after(n));
    }
    EXPECT_NE(Tool(Getauth(3, RIGHT_CODE)).find(PAUSED), std::string::npos);
    EXPECT_NE(Tool(Getauth(3, RIGHT_CODE), SECOND_CLIENT).find(ANSWERED_RIGHT), std::string::npos);
    EXPECT_NE(Tool(Getauth(9, "777")).find(PAUSED), std::string::npos);
    EXPECT_NE(Tool(Getauth(9, "777"), SECOND_CLIENT).find("<authorization>05-01</authorization>"), std::string::npos);
    // The guesser's next wrong code after the lock renews its own lock, nobody else's.
    Advance(WEB_LOGIN_LOCK_MS);
    EXPECT_NE(Tool(Getauth(3, Wrong_code(0))).find(ANSWERED_WRONG), std::string::npos);
    EXPECT_NE(Tool(Getauth(3, RIGHT_CODE)).find(PAUSED), std::string::npos);
    const std::string right = "acct=\"3\" auth=\"" + RIGHT_CODE + "\"";
    EXPECT_NE(Tool("<cmd action=\"write_unit\" " + right + "><store_name>Owner</store_name></cmd>", THIRD_CLIENT)
                  .find("error=\"0\""),
              std::string::npos);
    EXPECT_EQ(Store_name(), "Owner");

    // A client that tries one code on each of many accounts is paused as well.
    for (int account = 20; account <= 20 + WEB_LOGIN_FREE_FAILURES; ++account)
        EXPECT_NE(Tool(Getauth(account, RIGHT_CODE), THIRD_CLIENT).find(ANSWERED_WRONG), std::string::npos);
    EXPECT_NE(Tool(Getauth(9, "777"), THIRD_CLIENT).find(PAUSED), std::string::npos);
    EXPECT_NE(Tool(Getauth(9, "777"), SECOND_CLIENT).find("<authorization>05-01</authorization>"), std::string::npos);
}

TEST_F(WebGuard, ChangesAskedByPagesOfOtherSitesAreRefused)
{
    Db_puts("Before", syst_store_name);
    const std::string write = "<cmd action=\"write_unit\" acct=\"3\" auth=\"" + RIGHT_CODE +
                              "\"><store_name>Hacked</store_name></cmd>";
    const std::string form = "xml=" + Url_encode(write);
    const std::string text = "xml=" + write + "\r\n";   // a form sent as text/plain
    const std::string own = "Origin: " + Own_origin() + "\r\n";
    struct ASKED {
        const char* what;
        std::string method, body, type, headers;
    };
    const ASKED foreign[] = {
        {"a form of another site", "POST", form, FORM, "Origin: http://evil.example\r\n"},
        {"a text/plain form of another site", "POST", text, TEXT, "Origin: http://evil.example\r\n"},
        {"a page of another port of this host", "POST", form, FORM, "Origin: http://127.0.0.1:1\r\n"},
        {"a page without an origin (sandboxed)", "POST", form, FORM, "Origin: null\r\n"},
        {"another site's Referer, no Origin", "POST", form, FORM, "Referer: http://evil.example/page.htm?x=1\r\n"},
        {"the browser says cross-site", "POST", form, FORM, own + "Sec-Fetch-Site: cross-site\r\n"},
        {"the browser says same-site", "POST", form, FORM, own + "Sec-Fetch-Site: same-site\r\n"},
        {"a link or image of another site", "GET", form, "", "Sec-Fetch-Site: cross-site\r\n"},
        {"a link or image of another site on a LAN address (no header tells)", "GET", form, "", ""},
        {"an https page of this host", "POST", form, FORM, "Origin: https://127.0.0.1:" + std::to_string(port) + "\r\n"},
    };
    for (const ASKED& a : foreign) {
        const std::string reply = Ask_as(a.method, a.body, a.type, a.headers);
        // A GET that no header shows to be foreign is refused all the same: changes are posted.
        const std::string& refusal = a.headers.empty() ? POST_ONLY : FOREIGN;
        EXPECT_NE(reply.find(refusal), std::string::npos) << a.what << ": " << reply;
        EXPECT_EQ(Store_name(), "Before") << a.what;
    }
    // Nor is a change the user types into the address bar carried out, nor a log-in by GET: their
    // codes are not looked at, so they count toward no lock.
    for (const std::string& xml : {write, Getauth(3, Wrong_code(1))}) {
        EXPECT_NE(Ask_as("GET", "xml=" + Url_encode(xml), "", "Sec-Fetch-Site: none\r\n").find(POST_ONLY),
                  std::string::npos)
            << xml;
        EXPECT_EQ(Store_name(), "Before");
    }
    EXPECT_EQ(web_login_allowances[3].spent, 0);
    EXPECT_NE(Console().find("Web: write_unit from 127.0.0.1 refused: a page of another site asked for it (Origin "
                             "http://evil.example); 0 more refused before"),
              std::string::npos);
    // The independent read agrees: nothing was written.
    EXPECT_NE(Tool("<cmd action=\"read_units\"/>").find("<store_name>Before</store_name>"), std::string::npos);

    // A foreign page's read is answered, but its credentials are not taken: its wrong codes lock
    // nobody out.
    for (int n = 1; n <= WEB_LOGIN_LOCK_FAILURES + 1; ++n)
        EXPECT_NE(Ask_as("POST", "xml=" + Url_encode("<cmd action=\"read_units\" acct=\"3\" auth=\"" + Wrong_code(n) +
                                                     "\"/>"),
                         FORM, "Origin: http://evil.example\r\n")
                      .find("error=\"0\""),
                  std::string::npos);

    // The program's own page, the user's own typing and a tool are carried out.
    const ASKED own_asks[] = {
        {"the program's own page", "POST", form, FORM, own + "Sec-Fetch-Site: same-origin\r\n"},
        {"the own page's Referer, no Origin", "POST", form, FORM, "Referer: " + Own_origin() + "/html/index.htm\r\n"},
        {"a tool", "POST", form, FORM, ""},
    };
    for (const ASKED& a : own_asks) {
        Db_puts("Before", syst_store_name);
        EXPECT_NE(Ask_as(a.method, a.body, a.type, a.headers).find("error=\"0\""), std::string::npos) << a.what;
        EXPECT_EQ(Store_name(), "Hacked") << a.what;
    }
}

TEST_F(WebGuard, ReadUnitsTellsNoLocalPathWithoutAUser)
{
    char exe[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    const std::filesystem::path folder = std::filesystem::path(exe).parent_path();
    char saved[sizeof szDbPath];
    std::snprintf(saved, sizeof saved, "%s", szDbPath);
    Set_db_path(folder.parent_path().string());

    const std::string none = Tool("<cmd action=\"read_units\"/>");
    EXPECT_EQ(Local_path_of(none), "") << none;
    EXPECT_EQ(none.find(folder.string()), std::string::npos) << none;
    EXPECT_EQ(Local_path_of(Tool("<cmd action=\"read_units\" acct=\"3\" auth=\"54321\"/>")), "");
    // A user is told the program's folder below the database folder, never where it is on the PC.
    const std::string user = Tool("<cmd action=\"read_units\" acct=\"3\" auth=\"" + RIGHT_CODE + "\"/>");
    EXPECT_EQ(Local_path_of(user), folder.filename().string()) << user;
    EXPECT_EQ(user.find(folder.string()), std::string::npos) << user;
    // A program outside the database folder: nothing.
    Set_db_path(web_root_dir);
    EXPECT_EQ(Local_path_of(Tool("<cmd action=\"read_units\" user=\"3\" password=\"" + RIGHT_CODE + "\"/>")), "");
    std::snprintf(szDbPath, sizeof szDbPath, "%s", saved);
}

namespace {
// The whole reply (headers and body) of a request by `method` to `path` with the further header
// lines given, from 127.0.0.1 or the loopback address named.
std::string Exchanged(int port, const std::string& method, const std::string& path, const std::string& body,
                      const std::string& headers, const char* source = nullptr)
{
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
                          headers;
    if (method == "POST")
        request += "Content-Type: " + FORM + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "Connection: close\r\n\r\n" + body;
    std::string reply;
    Serve_while([&] { reply = Exchange(port, request, source); });
    return reply;
}

// The value of the reply's Set-Cookie header, "" when it has none.
std::string Set_cookie_of(const std::string& reply)
{
    const std::string name = "\r\nSet-Cookie: ";
    const size_t at = reply.find(name);
    if (at == std::string::npos || at > reply.find("\r\n\r\n"))
        return "";
    const size_t from = at + name.size();
    return reply.substr(from, reply.find("\r\n", from) - from);
}
}  // namespace

// A right log-in opens a session: its cookie (HttpOnly, SameSite=Strict, expiring) makes the
// requests that name no user the logged-in user's, as a page reload sends them; a GET and a page of
// another site carry no user by it; log-out, a changed code and the end of its life end it.
TEST_F(WebGuard, ARightLogInOpensASessionThatLogOutEnds)
{
    Db_puts("Before", syst_store_name);
    const std::string write = "xml=" + Url_encode("<cmd action=\"write_unit\"><store_name>Session</store_name></cmd>");
    const std::string who = "xml=" + Url_encode("<cmd action=\"getauth\"/>");
    // Without a session a request that names no user is nobody's.
    EXPECT_NE(Body_of(Exchanged(port, "POST", "/html/xml.cgi", write, "")).find("error=\"15\""), std::string::npos);
    EXPECT_EQ(Set_cookie_of(Exchanged(port, "POST", "/html/xml.cgi", "xml=" + Url_encode(Getauth(3, "54321")), "")),
              "");
    const std::string login = Exchanged(port, "POST", "/html/xml.cgi", "xml=" + Url_encode(Getauth(3, RIGHT_CODE)), "");
    ASSERT_NE(login.find(ANSWERED_RIGHT), std::string::npos) << login;
    const std::string set = Set_cookie_of(login);
    const std::string prefix = std::string(WEB_SESSION_COOKIE) + "=";
    ASSERT_EQ(set.rfind(prefix, 0), 0u) << set;
    const std::string id = set.substr(prefix.size(), WEB_SESSION_ID_TEXT - 1);
    EXPECT_EQ(set, prefix + id + "; Path=/; Max-Age=28800; HttpOnly; SameSite=Strict");
    const std::string cookie = "Cookie: other=1; " + prefix + id + "\r\n";
    // A second log-in opens another session with another id.
    const std::string second = Set_cookie_of(Exchanged(port, "POST", "/html/xml.cgi", "xml=" + Url_encode(Getauth(3, RIGHT_CODE)), ""));
    EXPECT_NE(second.substr(prefix.size(), WEB_SESSION_ID_TEXT - 1), id);

    // The reload: who is logged in, and a change, by the cookie alone.
    const std::string me = Body_of(Exchanged(port, "POST", "/html/xml.cgi", who, cookie));
    EXPECT_NE(me.find("<acct>3</acct>"), std::string::npos) << me;
    EXPECT_NE(me.find(ANSWERED_RIGHT), std::string::npos) << me;
    EXPECT_NE(Body_of(Exchanged(port, "POST", "/html/xml.cgi", write, cookie)).find("error=\"0\""), std::string::npos);
    EXPECT_EQ(Store_name(), "Session");
    Db_puts("Before", syst_store_name);
    // Named users still go by their own codes.
    EXPECT_NE(Body_of(Exchanged(port, "POST", "/html/xml.cgi",
                                "xml=" + Url_encode("<cmd action=\"write_unit\" acct=\"3\" auth=\"54321\"><store_name>"
                                                    "Wrong</store_name></cmd>"),
                                cookie))
                  .find("error=\"15\""),
              std::string::npos);
    // By GET, or from a page of another site, the session is nobody's.
    EXPECT_NE(Body_of(Exchanged(port, "GET", "/html/xml.cgi?" + who, "", cookie)).find(POST_ONLY), std::string::npos);
    EXPECT_NE(Body_of(Exchanged(port, "POST", "/html/xml.cgi", write, cookie + "Origin: http://evil.example\r\n"))
                  .find(FOREIGN),
              std::string::npos);
    EXPECT_EQ(Store_name(), "Before");

    // Log-out ends the session and clears the cookie; the old cookie is nobody's.
    const std::string out = Exchanged(port, "POST", "/html/logout", "", cookie);
    EXPECT_EQ(out.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << out;
    EXPECT_EQ(Set_cookie_of(out), prefix + "; Path=/; Max-Age=0; HttpOnly; SameSite=Strict");
    EXPECT_NE(Body_of(Exchanged(port, "POST", "/html/xml.cgi", write, cookie)).find("error=\"15\""), std::string::npos);
    EXPECT_NE(Body_of(Exchanged(port, "POST", "/html/xml.cgi", who, cookie)).find(ANSWERED_WRONG), std::string::npos);
    EXPECT_EQ(Exchanged(port, "GET", "/html/logout", "", cookie).rfind("HTTP/1.1 405", 0), 0u);

    // A changed code ends the session at its next request; so does the end of its life.
    const std::string other = "Cookie: " + Set_cookie_of(Exchanged(port, "POST", "/html/xml.cgi",
                                                                    "xml=" + Url_encode(Getauth(3, RIGHT_CODE)), ""))
                                                .substr(0, prefix.size() + WEB_SESSION_ID_TEXT - 1) +
                              "\r\n";
    EXPECT_NE(Body_of(Exchanged(port, "POST", "/html/xml.cgi", who, other)).find(ANSWERED_RIGHT), std::string::npos);
    Host_clock_advance(WEB_SESSION_LIFE_MS);
    const std::string late = Exchanged(port, "POST", "/html/xml.cgi", who, other);
    EXPECT_NE(Body_of(late).find(ANSWERED_WRONG), std::string::npos) << late;
    EXPECT_EQ(Set_cookie_of(late), prefix + "; Path=/; Max-Age=0; HttpOnly; SameSite=Strict");
    const std::string fresh = "Cookie: " + Set_cookie_of(Exchanged(port, "POST", "/html/xml.cgi",
                                                                    "xml=" + Url_encode(Getauth(3, RIGHT_CODE)), ""))
                                                .substr(0, prefix.size() + WEB_SESSION_ID_TEXT - 1) +
                              "\r\n";
    Db_putval(54321, syst_auth_codes, 1);
    EXPECT_NE(Body_of(Exchanged(port, "POST", "/html/xml.cgi", who, fresh)).find(ANSWERED_WRONG), std::string::npos);
    Db_putval(std::stoi(RIGHT_CODE), syst_auth_codes, 1);
    EXPECT_NE(Body_of(Exchanged(port, "POST", "/html/xml.cgi", who, fresh)).find(ANSWERED_WRONG), std::string::npos);
    EXPECT_TRUE(Web_login_sane());
}

// Reads by GET carrying wrong codes (what a page of another site makes the browser send with an
// image to a LAN address: no Origin, no Referer) are nobody's: they lock nobody out.
TEST_F(WebGuard, ReadsByGetWithWrongCodesLockNobodyOut)
{
    constexpr int READS = 30;
    Install_page_catalogue();
    ASSERT_TRUE(Xml_kr_alloc_buffers());
    for (int n = 1; n <= READS; ++n) {
        const std::string user = " acct=\"3\" auth=\"" + Wrong_code(n) + "\"";
        for (const std::string& read : {"<cmd action=\"read_list\" compress=\"0\" table_name=\"configure\" index=\"0\"" + user + "/>",
                                         "<cmd action=\"read_units\"" + user + "/>"})
            EXPECT_NE(Ask_as("GET", "xml=" + Url_encode(read), "", "").find("error=\"0\""), std::string::npos) << read;
    }
    EXPECT_EQ(web_login_allowances[3].spent, 0);
    EXPECT_NE(Tool(Getauth(3, RIGHT_CODE)).find(ANSWERED_RIGHT), std::string::npos);
    Db_puts("Before", syst_store_name);
    EXPECT_NE(Tool("<cmd action=\"write_unit\" acct=\"3\" auth=\"" + RIGHT_CODE + "\"><store_name>Owner</store_name></cmd>")
                  .find("error=\"0\""),
              std::string::npos);
    EXPECT_EQ(Store_name(), "Owner");
    Web_set_catalogue(nullptr);
}

namespace {
// The value the reply's Set-Cookie header for the cookie `name` sets ("" when it sets none).
std::string Cookie_set(const std::string& reply, const std::string& name)
{
    const std::string head = reply.substr(0, reply.find("\r\n\r\n"));
    const std::string line = "\r\nSet-Cookie: " + name + "=";
    const size_t at = head.find(line);
    if (at == std::string::npos)
        return "";
    const size_t from = at + line.size();
    return head.substr(from, head.find(';', from) - from);
}

// A log-in by getauth from the loopback address named, with the cookies given ("" for none):
// the whole reply.
std::string Logged_in_reply(int port, int account, const std::string& code, const char* source,
                            const std::string& cookies = "")
{
    return Exchanged(port, "POST", "/html/xml.cgi", "xml=" + Url_encode(Getauth(account, code)),
                     cookies.empty() ? "" : "Cookie: " + cookies + "\r\n", source);
}

// Who a session cookie's session is: the getauth reply without a user.
std::string Who(int port, const std::string& session)
{
    return Body_of(Exchanged(port, "POST", "/html/xml.cgi", "xml=" + Url_encode("<cmd action=\"getauth\"/>"),
                             "Cookie: " + std::string(WEB_SESSION_COOKIE) + "=" + session + "\r\n"));
}

// Live sessions at a row.
int Sessions_at(int32_t row)
{
    int n = 0;
    for (const WEB_SESSION& s : web_sessions)
        n += s.taken && s.row == row;
    return n;
}
}  // namespace

// Row 6's code is one person's, and its row lists eight accounts.  That person logs in again and
// again with every account, from ever new addresses, and renews each session: the row holds its
// share of the table and no more (its own oldest ends first), the supervisor's session lives on and
// the supervisor logs in again from another browser.  Once row 6's code is changed, the next
// log-in (anyone's) ends every session of the old code at once.
TEST_F(WebGuard, OneCodeHoldsItsRowsShareOfTheSessionTable)
{
    constexpr int32_t LOW_ROW = 6, FIRST = 10, ACCOUNTS = 8;
    const std::string LOW_CODE = "4242";
    Db_putval(std::stoi(LOW_CODE), syst_auth_codes, LOW_ROW);
    for (int32_t k = 0; k < ACCOUNTS; ++k)
        Db_putval(FIRST + k, syst_acct_codes, LOW_ROW, 1 + k);
    const std::string supervisor = Cookie_set(Logged_in_reply(port, 3, RIGHT_CODE, "127.0.0.9"), WEB_SESSION_COOKIE);
    ASSERT_EQ(supervisor.size(), WEB_SESSION_ID_TEXT - 1);
    std::vector<std::string> low;
    for (int round = 0; round < 3; ++round) {
        for (int32_t k = 0; k < WEB_SESSIONS; ++k) {
            const std::string source = "127.0.10." + std::to_string(1 + k);
            const std::string reply = Logged_in_reply(port, FIRST + k % ACCOUNTS, LOW_CODE, source.c_str());
            EXPECT_NE(Body_of(reply).find("<authorization>06-0"), std::string::npos) << reply;
            low.push_back(Cookie_set(reply, WEB_SESSION_COOKIE));
            Advance(1);
        }
        for (const std::string& session : low)
            Who(port, session);   // each renews its session
        EXPECT_EQ(Sessions_at(LOW_ROW), WEB_SESSIONS_PER_ROW) << "round " << round;
        EXPECT_NE(Who(port, supervisor).find(ANSWERED_RIGHT), std::string::npos) << "round " << round;
    }
    // The row's newest sessions are the ones that live.
    EXPECT_NE(Who(port, low.back()).find("<authorization>06-0"), std::string::npos);
    EXPECT_NE(Who(port, low.front()).find(ANSWERED_WRONG), std::string::npos);
    const std::string again = Logged_in_reply(port, 3, RIGHT_CODE, "127.0.0.8");
    EXPECT_NE(Body_of(again).find(ANSWERED_RIGHT), std::string::npos) << again;
    EXPECT_NE(Cookie_set(again, WEB_SESSION_COOKIE), "");

    // The person's code changes: the next log-in ends the row's sessions and frees their places.
    Db_putval(std::stoi(LOW_CODE) + 1, syst_auth_codes, LOW_ROW);
    EXPECT_EQ(Sessions_at(LOW_ROW), WEB_SESSIONS_PER_ROW);
    EXPECT_NE(Body_of(Logged_in_reply(port, 3, RIGHT_CODE, "127.0.0.7")).find(ANSWERED_RIGHT), std::string::npos);
    EXPECT_EQ(Sessions_at(LOW_ROW), 0);
    EXPECT_NE(Who(port, supervisor).find(ANSWERED_RIGHT), std::string::npos);
    EXPECT_TRUE(Web_login_sane());
}

// A guesser sends wrong codes of the supervisor's account from ever new addresses until the
// account's allowance is spent: a stranger's right code then waits.  The browser that logged in
// rightly before (its device cookie) logs in at once, and its own typos cost it only its own
// allowance; a forged cookie, or one of another account, gives nothing.
TEST_F(WebGuard, AKnownBrowserLogsInDuringAGuessingAttack)
{
    const std::string first = Logged_in_reply(port, 3, RIGHT_CODE, "127.0.0.9");
    ASSERT_NE(first.find(ANSWERED_RIGHT), std::string::npos) << first;
    const std::string device = Cookie_set(first, WEB_DEVICE_COOKIE);
    ASSERT_EQ(device.rfind("3-1-", 0), 0u) << first;
    const size_t at = first.find(std::string("Set-Cookie: ") + WEB_DEVICE_COOKIE + "=");
    EXPECT_NE(first.find("; Max-Age=" + std::to_string(WEB_DEVICE_LIFE_S) + "; HttpOnly; SameSite=Strict", at),
              std::string::npos)
        << first;
    // Another account's browser (account 9, row 5).
    const std::string other = Cookie_set(Logged_in_reply(port, 9, "777", "127.0.0.8"), WEB_DEVICE_COOKIE);
    ASSERT_EQ(other.rfind("9-5-", 0), 0u);

    // The attack: one wrong code a second, each from a fresh address.
    for (int k = 0; k < 2 * WEB_LOGIN_ACCOUNT_BURST; ++k) {
        const std::string source = "127.0.20." + std::to_string(1 + k);
        Advance(1000);
        Logged_in_reply(port, 3, Wrong_code(k), source.c_str());
    }
    EXPECT_NE(Body_of(Logged_in_reply(port, 3, RIGHT_CODE, "127.0.21.1")).find(PAUSED), std::string::npos);

    // The known browser, from an address of its own, and from one the guesser used.
    const std::string known = std::string(WEB_DEVICE_COOKIE) + "=" + device;
    for (const char* source : {"127.0.21.2", "127.0.20.1"}) {
        const std::string reply = Logged_in_reply(port, 3, RIGHT_CODE, source, known);
        EXPECT_NE(Body_of(reply).find(ANSWERED_RIGHT), std::string::npos) << source << reply;
        EXPECT_EQ(Cookie_set(reply, WEB_DEVICE_COOKIE), "") << "a known browser keeps its cookie";
    }
    // Its typos are looked at, within its own allowance.
    EXPECT_NE(Body_of(Logged_in_reply(port, 3, Wrong_code(99), "127.0.21.2", known)).find(ANSWERED_WRONG),
              std::string::npos);
    EXPECT_NE(Body_of(Logged_in_reply(port, 3, RIGHT_CODE, "127.0.21.2", known)).find(ANSWERED_RIGHT),
              std::string::npos);

    // A forged signature, an altered account, or another account's cookie: no allowance.
    std::string forged = device;
    forged.back() = forged.back() == '0' ? '1' : '0';
    std::string moved = device;
    moved[0] = '9';
    for (const std::string& cookie : {forged, moved, other, std::string("garbage")}) {
        const std::string reply =
            Logged_in_reply(port, 3, RIGHT_CODE, "127.0.21.3", std::string(WEB_DEVICE_COOKIE) + "=" + cookie);
        EXPECT_NE(Body_of(reply).find(PAUSED), std::string::npos) << cookie;
    }
    EXPECT_TRUE(Web_login_sane());
}

// A cleared database holds the factory code in every row.  Once row 1's code changes, a session
// that logged in at row 1 ends at its next request, though row 2 still holds the code it gave.
TEST_F(WebGuard, ASessionEndsWhenItsOwnRowNoLongerHoldsItsCode)
{
    constexpr int32_t FACTORY_CODE = 93516, ACCOUNT = 50, NEW_CODE = 13579;
    for (int32_t row = 1; row <= AUTH_ROWS; ++row) {
        Db_putval(FACTORY_CODE, syst_auth_codes, row);
        Db_putval(ACCOUNT, syst_acct_codes, row, 1);
    }
    const std::string login = Logged_in_reply(port, ACCOUNT, std::to_string(FACTORY_CODE), "127.0.0.9");
    ASSERT_NE(Body_of(login).find("<authorization>01-01"), std::string::npos) << login;
    const std::string session = Cookie_set(login, WEB_SESSION_COOKIE);
    const std::string cookie = "Cookie: " + std::string(WEB_SESSION_COOKIE) + "=" + session + "\r\n";
    const std::string write =
        "xml=" + Url_encode("<cmd action=\"write_unit\"><store_name>Session</store_name></cmd>");
    Db_puts("Before", syst_store_name);
    Db_putval(NEW_CODE, syst_auth_codes, 1);
    EXPECT_NE(Body_of(Exchanged(port, "POST", "/html/xml.cgi", write, cookie)).find("error=\"15\""), std::string::npos);
    EXPECT_EQ(Store_name(), "Before");
    EXPECT_NE(Who(port, session).find(ANSWERED_WRONG), std::string::npos);
    // A log-in at row 2 with the factory code is row 2's, and ends when row 2's code changes.
    const std::string second = Logged_in_reply(port, ACCOUNT, std::to_string(FACTORY_CODE), "127.0.0.9");
    ASSERT_NE(Body_of(second).find("<authorization>02-01"), std::string::npos) << second;
    const std::string row2 = Cookie_set(second, WEB_SESSION_COOKIE);
    EXPECT_NE(Who(port, row2).find("<authorization>02-01"), std::string::npos);
    Db_putval(NEW_CODE, syst_auth_codes, 2);
    EXPECT_NE(Who(port, row2).find(ANSWERED_WRONG), std::string::npos);
    EXPECT_TRUE(Web_login_sane());
}

// Row 1 lists account 3 and eleven more under the supervisor's code.  A guesser rotates those
// accounts and 65 loopback addresses, 300 tries in a second: each is a try of row 1's code, and the
// row takes one account's allowance at once, however many accounts it lists.  The supervisor's
// session keeps its access.
TEST_F(WebGuard, ARowsCodeIsGuessedNoFasterForTheAccountsItLists)
{
    constexpr int FIRST = 50, MORE_ACCOUNTS = 11, ADDRESSES = 65, TRIES = 300;
    for (int k = 0; k < MORE_ACCOUNTS; ++k)
        Db_putval(FIRST + k, syst_acct_codes, 1, 4 + k);
    const std::string supervisor = Cookie_set(Logged_in_reply(port, 3, RIGHT_CODE, "127.0.0.9"), WEB_SESSION_COOKIE);
    int looked = 0, paused = 0;
    for (int n = 0; n < TRIES; ++n) {
        const std::string source = "127.0.50." + std::to_string(1 + n % ADDRESSES);
        const std::string reply = Body_of(Logged_in_reply(port, FIRST + n % MORE_ACCOUNTS, Wrong_code(n), source.c_str()));
        looked += reply.find(ANSWERED_WRONG) != std::string::npos;
        paused += reply.find(PAUSED) != std::string::npos;
        Advance(3);
    }
    EXPECT_LE(looked, WEB_LOGIN_ACCOUNT_BURST);
    EXPECT_EQ(looked + paused, TRIES);
    EXPECT_NE(Console().find("authorization row 1 has taken 30 wrong codes of all its accounts"), std::string::npos);
    EXPECT_NE(Who(port, supervisor).find(ANSWERED_RIGHT), std::string::npos);
    EXPECT_TRUE(Web_login_sane());
}

// Every row lists account 50, as the factory lists do; row 7's user, a colleague of the
// supervisor, works alone from one address for an hour: logs in again and again (a new session,
// and a new device cookie when it gets one) and sends wrong codes from each session and each
// cookie.  The supervisor's known browser (row 1's) logs in whenever it tries: the colleague's
// browsers spend row 7's allowance, never row 1's.  The colleague gets a few cookies an hour.
TEST_F(WebGuard, AColleagueOfTheSameAccountKeepsNoKnownBrowserOut)
{
    constexpr int32_t ACCOUNT = 50;
    constexpr uint32_t HOUR_MS = 60 * 60 * 1000, STEP_MS = 15000, SUPERVISOR_EVERY_MS = 30000;
    const std::string SUPERVISOR_CODE = "24680", COLLEAGUE_CODE = "13579";
    for (int32_t row = 1; row <= AUTH_ROWS; ++row) {
        Db_putval(row == 1 ? std::stoi(SUPERVISOR_CODE) : row == AUTH_ROWS ? std::stoi(COLLEAGUE_CODE) : 1000 + row,
                  syst_auth_codes, row);
        Db_putval(ACCOUNT, syst_acct_codes, row, 1);
    }
    const std::string first = Logged_in_reply(port, ACCOUNT, SUPERVISOR_CODE, "127.0.0.9");
    ASSERT_NE(Body_of(first).find("<authorization>01-01"), std::string::npos) << first;
    const std::string known = std::string(WEB_DEVICE_COOKIE) + "=" + Cookie_set(first, WEB_DEVICE_COOKIE);
    ASSERT_EQ(known.find("=50-1-") + 1, std::strlen(WEB_DEVICE_COOKIE) + 1) << known;
    const char* const colleague = "127.0.30.1";
    std::string device;
    int cookies = 0, supervisor_tries = 0, supervisor_refused = 0, wrong = 0;
    for (uint32_t t = 0; t < HOUR_MS; t += STEP_MS) {
        const std::string login = Logged_in_reply(port, ACCOUNT, COLLEAGUE_CODE, colleague,
                                                  device.empty() || t % (4 * STEP_MS) == 0 ? "" : device);
        const std::string minted = Cookie_set(login, WEB_DEVICE_COOKIE);
        if (!minted.empty()) {
            ++cookies;
            device = std::string(WEB_DEVICE_COOKIE) + "=" + minted;
        }
        const std::string session = Cookie_set(login, WEB_SESSION_COOKIE);
        for (int k = 0; k < 3; ++k) {
            std::string cookie = device;
            if (!session.empty())
                cookie += (cookie.empty() ? "" : "; ") + std::string(WEB_SESSION_COOKIE) + "=" + session;
            Logged_in_reply(port, ACCOUNT, Wrong_code(wrong++), colleague, cookie);
        }
        if (t % SUPERVISOR_EVERY_MS == 0) {
            ++supervisor_tries;
            const std::string reply = Body_of(Logged_in_reply(port, ACCOUNT, SUPERVISOR_CODE, "127.0.0.9", known));
            supervisor_refused += reply.find("<authorization>01-01") == std::string::npos;
        }
        Advance(STEP_MS);
    }
    EXPECT_EQ(supervisor_refused, 0) << "of " << supervisor_tries;
    EXPECT_LE(cookies, WEB_DEVICE_MINT_BURST + static_cast<int>(HOUR_MS / WEB_DEVICE_MINT_LEAK_MS));
    EXPECT_LE(Sessions_at(AUTH_ROWS), WEB_SESSIONS_PER_ROW);
    EXPECT_TRUE(Web_login_sane());
}
