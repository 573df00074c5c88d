// One HTTP exchange as the request cycle sees it: the request variable "xml", already taken
// from the query or the posted form by the server adapter on its own thread, and the reply
// bytes, which the adapter sends once the request has been handled on the main thread.  The
// request cycle thus never touches a socket and never waits for a slow client.
#pragma once
#include <cstddef>
#include <cstdint>

// The longest "xml" variable taken (decoded); a longer one is answered with error 13.
constexpr size_t WEB_XML_VAR_MAX = 512 * 1024;
// Room for the client's address text (the longest IPv6 text and its terminator).
constexpr size_t WEB_CLIENT_TEXT_SIZE = 48;
// Room for each request header the request cycle weighs, and its terminator.
constexpr size_t WEB_HEADER_TEXT_SIZE = 256;
// Room for a log-in session's id and for the reply's Set-Cookie value (http/websession.h).
constexpr size_t WEB_SESSION_ID_ROOM = 33;
constexpr size_t WEB_SET_COOKIE_ROOM = 160;
// Room for a device cookie's value and for the reply's Set-Cookie value of one (http/webdevice.h).
constexpr size_t WEB_DEVICE_ROOM = 104;
constexpr size_t WEB_SET_DEVICE_COOKIE_ROOM = 192;

struct WEB_CONN {
    const char* xml;      // the decoded variable, or none when the request has none
    size_t xml_len;
    bool xml_too_long;    // the variable was longer than WEB_XML_VAR_MAX (xml is then none)
    bool chunks_too_small;   // a chunked body took more than its share of time (xml is then none)
    bool by_get;          // the request came by GET (a link, an image, a typed address)
    char* out;            // reply bytes (the server's memory, not the firmware's)
    size_t out_len;
    size_t out_cap;
    bool out_failed;      // memory ran out while the reply was written: nothing is sent
    // Who asks, for the guessing limit and the foreign-page check ("" when absent).
    char client[WEB_CLIENT_TEXT_SIZE];        // the client's address
    char host[WEB_HEADER_TEXT_SIZE];          // Host
    char origin[WEB_HEADER_TEXT_SIZE];        // Origin
    char referer[WEB_HEADER_TEXT_SIZE];       // the origin part of Referer (scheme and host)
    char fetch_site[WEB_HEADER_TEXT_SIZE];    // Sec-Fetch-Site
    bool header_too_long;                     // one of them did not fit: it cannot be weighed
    // The log-in session the request's cookie names ("" when none), and the Set-Cookie value its
    // reply carries ("" when none; the adapter puts it among the reply's headers).
    char session[WEB_SESSION_ID_ROOM];
    char set_cookie[WEB_SET_COOKIE_ROOM];
    // The device cookie the request carries ("" when none), and the one its reply sets ("" when
    // none): a browser known to an account (http/webdevice.h).
    char device[WEB_DEVICE_ROOM];
    char set_device_cookie[WEB_SET_DEVICE_COOKIE_ROOM];
};

// Formatted and raw writes to the reply; the number of bytes written (0 on failure).
int Web_printf(WEB_CONN* conn, const char* format, ...) __attribute__((format(printf, 2, 3)));
int Web_write(WEB_CONN* conn, const void* data, size_t len);
// Room for `more` bytes beyond those written, taken at once (a reply whose length is known is
// then written without growing); false when memory ran out.
bool Web_reserve(WEB_CONN* conn, size_t more);
// Gives back the reply bytes.
void Web_conn_release(WEB_CONN* conn);
