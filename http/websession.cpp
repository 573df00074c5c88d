#include "http/websession.h"

#include "db/authcode.h"
#include "host/host_clock.h"
#include "host/host_reset.h"

#include <cstdio>
#include <cstring>
#include <sys/random.h>

WEB_SESSION web_sessions[WEB_SESSIONS];

namespace {
constexpr uint32_t MS_PER_S = 1000;
const char HEX_DIGITS[] = "0123456789abcdef";
constexpr int HEX_BITS = 4;
constexpr unsigned HEX_MASK = 0xF;

// The request being handled: its session (none: -1), and the cookie its reply sets.
int32_t request_session = -1;
enum COOKIE_CHANGE : uint8_t { COOKIE_NONE, COOKIE_SET, COOKIE_CLEARED };
COOKIE_CHANGE request_cookie = COOKIE_NONE;

bool Is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool Is_id(const char* id)
{
    for (size_t k = 0; k < WEB_SESSION_ID_TEXT - 1; ++k)
        if (!Is_hex_digit(id[k]))
            return false;
    return id[WEB_SESSION_ID_TEXT - 1] == '\0';
}

void End(WEB_SESSION& s) { s = WEB_SESSION{}; }

bool Expired(const WEB_SESSION& s, uint64_t now) { return now - s.opened >= WEB_SESSION_LIFE_MS; }

// A free place, else that of the session of the same user (`account` and `code`) used longest
// ago, else (the user holds none) that of the session used longest ago (its session ends).
WEB_SESSION& Free_place(uint64_t now, int32_t account, int32_t code)
{
    WEB_SESSION* own = nullptr;
    WEB_SESSION* any = &web_sessions[0];
    for (WEB_SESSION& s : web_sessions) {
        if (!s.taken || Expired(s, now))
            return s;
        if (s.account == account && s.code == code && (!own || s.used < own->used))
            own = &s;
        if (s.used < any->used)
            any = &s;
    }
    return own ? *own : *any;
}

void Web_session_reset()
{
    std::memset(web_sessions, 0, sizeof web_sessions);
    request_session = -1;
    request_cookie = COOKIE_NONE;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/websession", Web_session_reset};
}  // namespace

void Web_session_id_of_cookie(const char* cookie_header, char* id)
{
    id[0] = '\0';
    const size_t name_len = std::strlen(WEB_SESSION_COOKIE);
    for (const char* p = cookie_header ? cookie_header : ""; *p;) {
        while (*p == ' ' || *p == ';')
            ++p;
        const char* end = std::strchr(p, ';');
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (len == name_len + 1 + WEB_SESSION_ID_TEXT - 1 && std::strncmp(p, WEB_SESSION_COOKIE, name_len) == 0 &&
            p[name_len] == '=') {
            char found[WEB_SESSION_ID_TEXT];
            std::memcpy(found, p + name_len + 1, WEB_SESSION_ID_TEXT - 1);
            found[WEB_SESSION_ID_TEXT - 1] = '\0';
            if (Is_id(found)) {
                std::memcpy(id, found, WEB_SESSION_ID_TEXT);
                return;
            }
        }
        p += len;
    }
}

void Web_session_request_begin(const char* id)
{
    request_session = -1;
    request_cookie = COOKIE_NONE;
    if (!id || !Is_id(id))
        return;
    const uint64_t now = Host_tick64_ms();
    for (int32_t k = 0; k < WEB_SESSIONS; ++k) {
        WEB_SESSION& s = web_sessions[k];
        if (!s.taken || std::strcmp(s.id, id) != 0)
            continue;
        if (Expired(s, now)) {
            End(s);
            request_cookie = COOKIE_CLEARED;
            return;
        }
        s.used = now;
        request_session = k;
        return;
    }
}

void Web_session_request_end()
{
    request_session = -1;
    request_cookie = COOKIE_NONE;
}

WEB_SESSION* Web_session_current() { return request_session >= 0 ? &web_sessions[request_session] : nullptr; }

uint16_t Web_session_level()
{
    WEB_SESSION* s = Web_session_current();
    if (!s)
        return 0;
    const uint16_t level = Auth_code_lookup(s->code, s->account);
    if (level == 0)
        Web_session_close();   // the code was changed or removed: the log-in no longer holds
    return level;
}

bool Web_session_open(int32_t account, int32_t code)
{
    Web_session_close();
    unsigned char bytes[WEB_SESSION_ID_BYTES];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return false;
    const uint64_t now = Host_tick64_ms();
    WEB_SESSION& s = Free_place(now, account, code);
    s = WEB_SESSION{};
    s.taken = true;
    for (size_t k = 0; k < WEB_SESSION_ID_BYTES; ++k) {
        s.id[2 * k] = HEX_DIGITS[(bytes[k] >> HEX_BITS) & HEX_MASK];
        s.id[2 * k + 1] = HEX_DIGITS[bytes[k] & HEX_MASK];
    }
    s.account = account;
    s.code = code;
    s.opened = now;
    s.used = now;
    request_session = static_cast<int32_t>(&s - web_sessions);
    request_cookie = COOKIE_SET;
    return true;
}

void Web_session_close()
{
    if (WEB_SESSION* s = Web_session_current())
        End(*s);
    request_session = -1;
    request_cookie = COOKIE_CLEARED;
}

bool Web_session_set_cookie(char* out, size_t size)
{
    const WEB_SESSION* s = Web_session_current();
    int n = -1;
    if (request_cookie == COOKIE_SET && s)
        n = std::snprintf(out, size, "%s=%s; Path=/; Max-Age=%u; HttpOnly; SameSite=Strict", WEB_SESSION_COOKIE,
                          s->id, static_cast<unsigned>(WEB_SESSION_LIFE_MS / MS_PER_S));
    else if (request_cookie == COOKIE_CLEARED)
        n = std::snprintf(out, size, "%s=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict", WEB_SESSION_COOKIE);
    if (n < 0 || static_cast<size_t>(n) >= size) {
        if (size)
            out[0] = '\0';
        return false;
    }
    return true;
}

bool Web_session_sane()
{
    const uint64_t now = Host_tick64_ms();
    for (int32_t k = 0; k < WEB_SESSIONS; ++k) {
        const WEB_SESSION& s = web_sessions[k];
        if (!s.taken) {
            if (s.id[0] || s.account || s.code || s.typos.failures)
                return false;
            continue;
        }
        if (!Is_id(s.id) || s.account < 1 || s.account >= WEB_LOGIN_ACCOUNTS || s.code < 1 ||
            s.used < s.opened || s.used > now || !Web_login_track_sane(s.typos))
            return false;
        for (int32_t j = 0; j < k; ++j)
            if (web_sessions[j].taken && std::strcmp(web_sessions[j].id, s.id) == 0)
                return false;
    }
    return request_session < 0 || web_sessions[request_session].taken;
}
