// The web user checks' invariant: the guessing limit's tracks, the request's web user and the
// level kept for the audit stay within what the checks hand out, through a right user, a wrong
// code and the audit that names the user; a state the checks never leave is caught at the next
// check.  No server: the checks are called as the request handlers call them.
#include "db/authcode.h"
#include "db/dbput.h"
#include "http/loginlimit.h"
#include "http/xmlkey.h"
#include "tests/support/db_fixture.h"
#include "web/common/user_checks.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
constexpr int32_t ACCOUNT = 3;
constexpr uint16_t LEVEL_ROW_1_PLACE_3 = 0x0103;

XML_ARG Arg(const char* text)
{
    XML_ARG a{};
    a.set = 1;
    std::snprintf(a.text, sizeof a.text, "%s", text);
    return a;
}

class WebUserChecks : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        // One user: code 12345 in row 1 with account 3 at place 3; the rest of the table empty.
        for (int32_t row = 1; row <= AUTH_ROWS; ++row) {
            Db_putval(0, syst_auth_codes, row);
            for (int32_t place = 1; place <= AUTH_ACCOUNT_PLACES; ++place)
                Db_putval(0, syst_acct_codes, row, place);
        }
        Db_putval(12345, syst_auth_codes, 1);
        Db_putval(ACCOUNT, syst_acct_codes, 1, 3);
    }
};
}  // namespace

TEST_F(WebUserChecks, CorruptUserStateIsCaughtAtTheNextCheck)
{
    EXPECT_TRUE(Web_user_sane());
    XML_ARG args[XML_ARG_SLOTS] = {};
    args[XK_ACCT] = Arg("3");
    args[XK_AUTH] = Arg("12345");
    Web_login_request_begin("10.0.0.1", true);
    const uint16_t level = Xml_check_user(args);
    ASSERT_EQ(level, LEVEL_ROW_1_PLACE_3);
    EXPECT_EQ(web_user_index, 0);
    xml_auth = level;   // as a changing request keeps it for its audit
    Xml_audit_user_change("User check", "", "", "", "");
    EXPECT_TRUE(Web_user_sane());
    Web_login_request_end();
    Web_login_request_begin("10.0.0.1", true);
    args[XK_AUTH] = Arg("54321");
    EXPECT_EQ(Xml_check_auth_level(nullptr, args), 0);
    Web_login_request_end();
    ASSERT_EQ(web_login_allowances[ACCOUNT].spent, 1);
    web_user_index = XML_NO_USER;   // as the dispatcher leaves it after the request
    ASSERT_TRUE(Web_user_sane());

    struct CASE {
        const char* what;
        void (*corrupt)();
    };
    const CASE cases[] = {
        {"a web user neither found nor none", [] { web_user_index = 1; }},
        {"a level of row 0", [] { xml_auth = 0x0003; }},
        {"a level past the rows", [] { xml_auth = static_cast<uint16_t>((AUTH_ROWS + 1) << AUTH_ROW_SHIFT | 3); }},
        {"a level of place 0", [] { xml_auth = 0x0100; }},
        {"a level past the places", [] { xml_auth = static_cast<uint16_t>(1 << AUTH_ROW_SHIFT | (AUTH_ACCOUNT_PLACES + 1)); }},
        {"the level of no user kept", [] { xml_auth = WEB_USER_NONE; }},
        {"the guessing limit's tables",
         [] { web_login_allowances[ACCOUNT].spent = WEB_LOGIN_ACCOUNT_BURST + WEB_LOGIN_SESSION_RESERVE + 1; }},
    };
    for (const CASE& c : cases) {
        const uint16_t auth = xml_auth;
        const int32_t user = web_user_index;
        const WEB_LOGIN_ALLOWANCE allowance = web_login_allowances[ACCOUNT];
        c.corrupt();
        EXPECT_FALSE(Web_user_sane()) << c.what;
        xml_auth = auth;
        web_user_index = user;
        web_login_allowances[ACCOUNT] = allowance;
    }
    // The lowest row's last place is a user the table can hold.
    xml_auth = static_cast<uint16_t>(AUTH_ROWS << AUTH_ROW_SHIFT | AUTH_ACCOUNT_PLACES);
    EXPECT_TRUE(Web_user_sane());
    xml_auth = level;
#if QZ_ASSERTS_ACTIVE
    EXPECT_DEATH((xml_auth = WEB_USER_NONE, Xml_audit_user_change("User check", "", "", "", "")),
                 "QZ_ASSERT failed: Web_user_sane\\(\\)");
    EXPECT_DEATH((web_user_index = 1, Xml_check_user(args)), "QZ_ASSERT failed: Web_user_sane\\(\\)");
#endif
}
