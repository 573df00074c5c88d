// Log-in sessions of the web client.  A right log-in (getauth with an account and its code) opens
// a session: a random id of WEB_SESSION_ID_BYTES bytes from the system's random source, which the
// reply sets as a cookie the page's scripts cannot read (HttpOnly), that no page of another site
// makes the browser send (SameSite=Strict) and that expires with the session.  The server keeps
// the account and the code beside the id, in its own memory only: a request that names no user
// is the session's user, so a page reload keeps the log-in while the code is never kept in the
// browser.  Log-out ends the session and the cookie.
//
// The user is looked up afresh for every request a session makes, at the authorization row it
// logged in at: a session whose code was changed or removed in that row (or whose account that row
// no longer lists) ends at its next request, even where another row holds the same code (a cleared
// database holds the factory code in every row); and every log-in first ends all such sessions, so
// a changed code frees its places for the next log-in.  A session ends WEB_SESSION_LIFE_MS after
// its log-in (counted on a tick that never wraps).  The table holds WEB_SESSIONS at once, and each
// row (its code is one person's, whatever accounts the row lists) holds WEB_SESSIONS_PER_ROW of
// them at most: a further log-in at the row ends the row's own session used longest ago.  The rows'
// shares together fit the table, so a log-in never ends another row's session and is never
// refused for want of a place: no number of log-ins with a low row's code ends the supervisor's
// session or keeps the supervisor out.  The guessing limit (http/loginlimit.h) knows a session's
// client as one that logged in rightly before.
//
// Requests are handled one at a time on the main thread: the request cycle names the request's
// session (Web_session_request_begin), the user checks ask for it, and the reply carries the
// cookie that a log-in or a log-out set.
#pragma once
#include <cstddef>
#include <cstdint>

#include "http/loginlimit.h"

constexpr int32_t WEB_SESSIONS = 32;
// A person's browsers and devices: the sessions of one row's code.
constexpr int32_t WEB_SESSIONS_PER_ROW = 4;
static_assert(WEB_SESSIONS_PER_ROW * AUTH_ROWS <= WEB_SESSIONS, "every row finds a place in the session table");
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
    int32_t row;                    // the authorization row it logged in at (1 to AUTH_ROWS)
    uint64_t opened;                // host tick (Host_tick64_ms) of the log-in
    uint64_t used;                  // host tick of the last request
    WEB_LOGIN_TRACK typos;          // the session's own wrong codes for its account
};
extern WEB_SESSION web_sessions[WEB_SESSIONS];

// The next cookie named `name` in a Cookie header, from *cursor on (a header's text, or null for
// none): its value and the value's length, and *cursor moved past it; false when no further one.
bool Web_cookie_next(const char** cursor, const char* name, const char** value, size_t* value_len);

// The session id a Cookie header names ("" when none, or when it is no id of ours): into id
// (room WEB_SESSION_ID_TEXT).
void Web_session_id_of_cookie(const char* cookie_header, char* id);

// The request cycle, around each request: the id its cookie names ("" when none, or when the
// request's credentials are not taken); an expired session ends here.
void Web_session_request_begin(const char* id);
void Web_session_request_end();
// The request's live session, none when it has none.
WEB_SESSION* Web_session_current();
// The request's user by its session: the user table's level for the session's account and code at
// the row it logged in at (0 when the request has no session; a session whose row no longer holds
// its code and account ends).
uint16_t Web_session_level();
// A right log-in at `row`: ends every session whose row no longer holds its code and account, then
// opens a new session for the account and code (the request's old one ends) and has the reply set
// its cookie.  No session opens when the random source fails; the row's fifth ends the row's own
// oldest.
enum WEB_SESSION_OPENING : uint8_t { WEB_SESSION_OPENED, WEB_SESSION_NO_RANDOM, WEB_SESSION_TABLE_FULL };
WEB_SESSION_OPENING Web_session_open(int32_t account, int32_t code, int32_t row);
// The reason a log-in that opened no session gives (a text that lives as long as the program).
const char* Web_session_refusal_text(WEB_SESSION_OPENING why);
// Ends the request's session, and has the reply clear the cookie.
void Web_session_close();
// The Set-Cookie value the request's reply carries (a new session, or a cleared cookie): false
// when the reply sets none.
bool Web_session_set_cookie(char* out, size_t size);

// The table is consistent: a free place empty, a taken place with an id of 32 hexadecimal digits
// that no other place holds, an account that the user table can hold, a row of the table, a last
// use no earlier than its log-in, a sound track of its wrong codes (http/loginlimit.h), and no row
// with more than WEB_SESSIONS_PER_ROW live sessions.
bool Web_session_sane();
