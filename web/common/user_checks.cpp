#include "web/common/user_checks.h"

#include "Mmi/audit.h"
#include "Mmi/refresh.h"
#include "db/authcode.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "host/host_assert.h"
#include "http/loginlimit.h"
#include "http/webdevice.h"
#include "http/websession.h"
#include "http/xmlnum.h"
#include "http/xmlreq.h"
#include "http/xmltext.h"
#include "http/xmlvalue.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {
constexpr const char* VIA_WEB = " (via Web/XML)";
constexpr size_t AUDIT_TEXT_SIZE = 300;
constexpr int32_t GETAUTH_ALL_RIGHTS = 0xFFFFFF;   // authtype of a row-1 user
constexpr int32_t LEVEL_ROW_SHIFT = 8;
constexpr uint16_t LEVEL_PLACE_MASK = 0xFF;
constexpr size_t AUTHORIZATION_TEXT_SIZE = 16;

// A number of the request's user: 0 (no user) when missing or not a whole number from 0 up.
int32_t User_number(const XML_ARG* args, int32_t code)
{
    int32_t v = 0;
    return Xml_arg_int(args, code, 0, INT32_MAX, &v) == XML_NUM_OK ? v : 0;
}
// The account and the code of the request: "acct" else "user", "auth" else "password".
int32_t Account_of(const XML_ARG* args) { return User_number(args, args[XK_ACCT].set ? XK_ACCT : XK_USER); }
int32_t Code_of(const XML_ARG* args) { return User_number(args, args[XK_AUTH].set ? XK_AUTH : XK_PASSWORD); }

// The table's answer for the pair under the guessing limit, in the rows it lets the pair be looked
// up in: 0 (no user) when the request's credentials are not taken, or its account or client is
// within a pause after wrong codes.  A
// pair with no code or no account matches nothing and tells nothing: it is not counted.
uint16_t Limited_lookup(int32_t code, int32_t account)
{
    if (code == 0 || account == 0)
        return 0;
    const uint32_t rows = Web_login_may_try(account, code);
    if (rows == 0)
        return 0;
    const uint16_t level = Auth_code_lookup_rows(code, account, rows);
    Web_login_outcome(account, level != 0);
    return level;
}

// Whether the request names a user at all (by either pair, whole or not).
bool Names_user(const XML_ARG* args)
{
    return args[XK_ACCT].set || args[XK_AUTH].set || args[XK_USER].set || args[XK_PASSWORD].set;
}

// The origin of the connection audit entries name, and its slot in syst_connect_origin.
struct ORIGIN_SAVE {
    int32_t uconn;
    int32_t origin;
};
ORIGIN_SAVE Origin_set_web()
{
    const ORIGIN_SAVE saved{Mmi_uconn(), 0};
    ORIGIN_SAVE s = saved;
    s.origin = Db_getval(syst_connect_origin, s.uconn);
    Gl_putval(WEB_CONNECT_ORIGIN, syst_connect_origin, s.uconn);
    return s;
}
void Origin_restore(const ORIGIN_SAVE& s) { Gl_putval(s.origin, syst_connect_origin, s.uconn); }
}  // namespace

uint16_t Xml_check_user(const XML_ARG* args)
{
    const bool acct_auth = args[XK_ACCT].set && args[XK_AUTH].set;
    const bool user_password = args[XK_USER].set && args[XK_PASSWORD].set;
    if (!acct_auth && !user_password && Names_user(args))
        return WEB_USER_NONE;
    // A request that names no user is its session's user (none without a session).
    const uint16_t level =
        acct_auth || user_password ? Limited_lookup(Code_of(args), Account_of(args)) : Web_session_level();
    if (level != 0)
        web_user_index = 0;
    QZ_ASSERT(Web_user_sane());
    return level != 0 ? level : WEB_USER_NONE;
}

uint16_t Xml_check_auth_level(const XML_NODE*, const XML_ARG* args)
{
    const bool acct_auth = args[XK_ACCT].set && args[XK_AUTH].set;
    if (!acct_auth && Names_user(args))
        return 0;
    // A request that names no user is its session's user: nothing is stored without one.
    const uint16_t level =
        acct_auth ? Limited_lookup(User_number(args, XK_AUTH), User_number(args, XK_ACCT)) : Web_session_level();
    if (!acct_auth && level == 0)
        return 0;
    Gl_putval(level, syst_xml_auth_acct_level);
    QZ_ASSERT(Web_user_sane());
    return level;
}

void Xml_audit_change(const char* detail, const char* subject, int32_t row, int32_t place)
{
    QZ_ASSERT(Web_user_sane());
    char line1[AUDIT_TEXT_SIZE];
    char line2[AUDIT_TEXT_SIZE];
    std::snprintf(line1, sizeof line1, "%s%s", subject ? subject : "", VIA_WEB);
    std::snprintf(line2, sizeof line2, "%s", detail ? detail : "");
    bVIPchange = 1;
    bVIPauth = static_cast<uint8_t>(row);
    bVIPacct = static_cast<uint8_t>(place);
    const ORIGIN_SAVE saved = Origin_set_web();
    Audit_phrase_entry(FPH_Str, line1, line2);
    Origin_restore(saved);
}

void Xml_audit_user_change(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5)
{
    QZ_ASSERT(Web_user_sane());
    const ORIGIN_SAVE saved = Origin_set_web();
    if (web_user_index != XML_NO_USER) {
        bVIPchange = 1;
        bVIPauth = static_cast<uint8_t>(xml_auth >> LEVEL_ROW_SHIFT);
        bVIPacct = static_cast<uint8_t>(xml_auth & LEVEL_PLACE_MASK);
    }
    const uint8_t was_in_request = in_xml_request;
    in_xml_request = 1;
    Audit_text_entry(t1, t2, t3, t4, t5);
    in_xml_request = was_in_request;
    Origin_restore(saved);
}

bool Web_user_sane()
{
    if (!Web_login_sane())
        return false;
    if (web_user_index != 0 && web_user_index != XML_NO_USER)
        return false;
    if (xml_auth == 0)
        return true;
    const int32_t row = xml_auth >> LEVEL_ROW_SHIFT;
    const int32_t place = xml_auth & LEVEL_PLACE_MASK;
    return row >= 1 && row <= AUTH_ROWS && place >= 1 && place <= AUTH_ACCOUNT_PLACES;
}

uint8_t Xml_getauth(XML_NODE* root, XML_ARG* args)
{
    if (!Xml_load_args(root, args))
        return 0;
    // Without a user: who the request's session is logged in as (a reload of the page), with the
    // account; a right code opens a session.
    const bool by_session = !Names_user(args);
    const uint16_t level = by_session ? Web_session_level() : Limited_lookup(Code_of(args), Account_of(args));
    if (level == 0 && Web_login_refused()) {
        resp_error = XE_LOGIN_PAUSED;   // no answer, right or wrong, within a pause
        return 0;
    }
    if (level == 0)
        return Xml_add_value_elem(root, {Xml_item_text("authorization", "0"), Xml_item_none("access")}) ? 1 : 0;
    const int32_t row = level >> LEVEL_ROW_SHIFT;
    const int32_t place = level & LEVEL_PLACE_MASK;
    if (!by_session) {
        // A right code: the browser becomes known to the account (its own allowance of wrong codes
        // while strangers guess), and opens a session where a place is its to take.
        Web_device_issue(Account_of(args), row);
        const WEB_SESSION_OPENING opened = Web_session_open(Account_of(args), Code_of(args), row);
        if (opened != WEB_SESSION_OPENED)
            return Xml_refuse(XE_FAILED, Web_session_refusal_text(opened)) ? 1 : 0;
    } else if (!Xml_add_value_elem(root, {Xml_item_int("acct", Web_session_current()->account)}))
        return 0;
    char authorization[AUTHORIZATION_TEXT_SIZE];
    std::snprintf(authorization, sizeof authorization, "%02d-%02d", row, place);
    char access[XML_TEXT_SIZE];
    Xml_list_phrase_text(LIS_AUTH, row - 1, access, sizeof access);
    return Xml_add_value_elem(root, {Xml_item_int("authtype", row == 1 ? GETAUTH_ALL_RIGHTS : 0),
                                     Xml_item_text("authorization", authorization),
                                     Xml_item_text("access", access)})
               ? 1
               : 0;
}
