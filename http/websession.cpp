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

// The place of a new session at `row`: that of the row's own session used longest ago when the
// row holds its share already, else a free place (or one whose session has expired), else again
// the row's own oldest; none when the table is full of other rows' sessions, which the rows' shares
// never make it.
WEB_SESSION* Free_place(uint64_t now, int32_t row)
{
    WEB_SESSION* own = nullptr;
    WEB_SESSION* free = nullptr;
    int32_t held = 0;
    for (WEB_SESSION& s : web_sessions) {
        if (!s.taken || Expired(s, now)) {
            if (!free)
                free = &s;
            continue;
        }
        if (s.row != row)
            continue;
        ++held;
        if (!own || s.used < own->used)
            own = &s;
    }
    if (held >= WEB_SESSIONS_PER_ROW)
        return own;
    return free ? free : own;
}

// Every session whose row no longer holds its code and account ends (a code or an account was
// changed at the keypad or the Session): its place is free for the next log-in.
void End_orphans()
{
    for (WEB_SESSION& s : web_sessions)
        if (s.taken && Auth_code_row_level(s.row, s.code, s.account) == 0)
            End(s);
}

void Web_session_reset()
{
    std::memset(web_sessions, 0, sizeof web_sessions);
    request_session = -1;
    request_cookie = COOKIE_NONE;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/websession", Web_session_reset};
}  // namespace

bool Web_cookie_next(const char** cursor, const char* name, const char** value, size_t* value_len)
{
    const size_t name_len = std::strlen(name);
    const char* p = *cursor ? *cursor : "";
    while (*p) {
        while (*p == ' ' || *p == ';')
            ++p;
        const char* end = std::strchr(p, ';');
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        const char* at = p;
        p += len;
        if (len > name_len && std::strncmp(at, name, name_len) == 0 && at[name_len] == '=') {
            *cursor = p;
            *value = at + name_len + 1;
            *value_len = len - name_len - 1;
            return true;
        }
    }
    *cursor = p;
    return false;
}

void Web_session_id_of_cookie(const char* cookie_header, char* id)
{
    id[0] = '\0';
    const char* value = nullptr;
    size_t len = 0;
    for (const char* p = cookie_header; Web_cookie_next(&p, WEB_SESSION_COOKIE, &value, &len);) {
        if (len != WEB_SESSION_ID_TEXT - 1)
            continue;
        char found[WEB_SESSION_ID_TEXT];
        std::memcpy(found, value, WEB_SESSION_ID_TEXT - 1);
        found[WEB_SESSION_ID_TEXT - 1] = '\0';
        if (Is_id(found)) {
            std::memcpy(id, found, WEB_SESSION_ID_TEXT);
            return;
        }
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
    // The row it logged in at, not the first row with its code: where another row holds the same
    // code, the session's user is gone once its own row's code changes.
    const uint16_t level = Auth_code_row_level(s->row, s->code, s->account);
    if (level == 0)
        Web_session_close();   // the code was changed or removed: the log-in no longer holds
    return level;
}

WEB_SESSION_OPENING Web_session_open(int32_t account, int32_t code, int32_t row)
{
    Web_session_close();
    End_orphans();
    unsigned char bytes[WEB_SESSION_ID_BYTES];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        return WEB_SESSION_NO_RANDOM;
    const uint64_t now = Host_tick64_ms();
    WEB_SESSION* place = Free_place(now, row);
    if (!place)
        return WEB_SESSION_TABLE_FULL;
    WEB_SESSION& s = *place;
    s = WEB_SESSION{};
    s.taken = true;
    for (size_t k = 0; k < WEB_SESSION_ID_BYTES; ++k) {
        s.id[2 * k] = HEX_DIGITS[(bytes[k] >> HEX_BITS) & HEX_MASK];
        s.id[2 * k + 1] = HEX_DIGITS[bytes[k] & HEX_MASK];
    }
    s.account = account;
    s.code = code;
    s.row = row;
    s.opened = now;
    s.used = now;
    request_session = static_cast<int32_t>(&s - web_sessions);
    request_cookie = COOKIE_SET;
    return WEB_SESSION_OPENED;
}

const char* Web_session_refusal_text(WEB_SESSION_OPENING why)
{
    switch (why) {
    case WEB_SESSION_OPENED:
        return "";
    case WEB_SESSION_NO_RANDOM:
        return "No random session id to be had: try again";
    case WEB_SESSION_TABLE_FULL:
        return "Every log-in place is taken by other users";
    }
    return "";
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
            if (s.id[0] || s.account || s.code || s.row || s.typos.failures)
                return false;
            continue;
        }
        if (!Is_id(s.id) || s.account < 1 || s.account >= WEB_LOGIN_ACCOUNTS || s.code < 1 || s.row < 1 ||
            s.row > AUTH_ROWS || s.used < s.opened || s.used > now || !Web_login_track_sane(s.typos))
            return false;
        int32_t held = Expired(s, now) ? 0 : 1;
        for (int32_t j = 0; j < WEB_SESSIONS; ++j) {
            const WEB_SESSION& o = web_sessions[j];
            if (j == k || !o.taken)
                continue;
            if (std::strcmp(o.id, s.id) == 0)
                return false;
            held += o.row == s.row && !Expired(o, now) ? 1 : 0;
        }
        if (held > WEB_SESSIONS_PER_ROW)
            return false;
    }
    return request_session < 0 || web_sessions[request_session].taken;
}
