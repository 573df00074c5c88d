// Log-in sessions of the web client.  A right log-in (getauth with an account and its code) opens
// a session: a random id of WEB_SESSION_ID_BYTES bytes from the system's random source, which the
// reply sets as a cookie the page's scripts cannot read (HttpOnly), that no page of another site
// makes the browser send (SameSite=Strict) and that expires with the session.  The server keeps
// the account and the code beside the id, in its own memory only: a request that names no user
// is the session's user, so a page reload keeps the log-in while the code is never kept in the
// browser.  Log-out ends the session and the cookie.
//
// The code is looked up afresh for every request a session makes: a session whose code was
// changed or removed in the user table ends at its next request.  A session ends WEB_SESSION_LIFE_MS
// after its log-in (counted on a tick that never wraps); the table holds WEB_SESSIONS at once, and
// a log-in into a full table ends the session of the same user (account and code) used longest
// ago, or, when the user holds none, the one of all used longest ago: log-ins with one code end
// the sessions of other users (of the same account too) one at a time at most, never all of them.  The guessing limit (http/loginlimit.h) knows a session's client as
// one that logged in rightly before.
//
// Requests are handled one at a time on the main thread: the request cycle names the request's
// session (Web_session_request_begin), the user checks ask for it, and the reply carries the
// cookie that a log-in or a log-out set.
#pragma once
#include <cstddef>
#include <cstdint>

#include "http/loginlimit.h"

constexpr int32_t WEB_SESSIONS = 32;
constexpr size_t WEB_SESSION_ID_BYTES = 16;                            // 128 random bits
constexpr size_t WEB_SESSION_ID_TEXT = 2 * WEB_SESSION_ID_BYTES + 1;   // hexadecimal and its end
static_assert(WEB_SESSION_ID_TEXT == WEB_SESSION_ID_ROOM, "a request carries a whole session id");
// A session lasts a working shift from its log-in.
constexpr uint64_t WEB_SESSION_LIFE_MS = 8 * 60 * 60 * 1000;
constexpr const char* WEB_SESSION_COOKIE = "qz817_session";

struct WEB_SESSION {
    bool taken;
    char id[WEB_SESSION_ID_TEXT];   // lower-case hexadecimal
    int32_t account;
    int32_t code;
    uint64_t opened;                // host tick (Host_tick64_ms) of the log-in
    uint64_t used;                  // host tick of the last request
    WEB_LOGIN_TRACK typos;          // the session's own wrong codes for its account
};
extern WEB_SESSION web_sessions[WEB_SESSIONS];

// The session id a Cookie header names ("" when none, or when it is no id of ours): into id
// (room WEB_SESSION_ID_TEXT).
void Web_session_id_of_cookie(const char* cookie_header, char* id);

// The request cycle, around each request: the id its cookie names ("" when none, or when the
// request's credentials are not taken); an expired session ends here.
void Web_session_request_begin(const char* id);
void Web_session_request_end();
// The request's live session, none when it has none.
WEB_SESSION* Web_session_current();
// The request's user by its session: the user table's level for the session's account and code
// (0 when the request has no session; a session whose code no longer matches ends).
uint16_t Web_session_level();
// A right log-in: opens a new session for the account and code (the request's old one ends) and
// has the reply set its cookie; false (no session) when the random source fails.
bool Web_session_open(int32_t account, int32_t code);
// Ends the request's session, and has the reply clear the cookie.
void Web_session_close();
// The Set-Cookie value the request's reply carries (a new session, or a cleared cookie): false
// when the reply sets none.
bool Web_session_set_cookie(char* out, size_t size);

// The table is consistent: a free place empty, a taken place with an id of 32 hexadecimal digits
// that no other place holds, an account that the user table can hold, a last use no earlier than
// its log-in, and a sound track of its wrong codes (http/loginlimit.h).
bool Web_session_sane();
