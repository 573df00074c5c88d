// The web request cycle of "/html/xml.cgi": the variable "xml" holds an XML document; it is
// parsed, the request context applied, the named request run by the dispatcher, and the reply
// sent: the request document itself with its root now called resp and the attribute error="0",
// gzip-compressed when longer than 1024 bytes and the request allows it, or a numbered error
// reply.  Runs on the main thread only (the server adapter hands each request over).
#pragma once
#include <cstdint>

#include "http/webconn.h"

// Reply error codes (XML_ERROR); the reply for code n carries the text of entry n.
enum XML_ERROR : int32_t {
    XE_RESPONSE_TOO_LONG = 1,
    XE_ATTRIBUTES = 2,
    XE_COMMAND = 3,
    XE_CONVERT = 5,
    XE_MEMORY = 7,
    XE_COMPRESSION = 8,
    XE_PARSER = 9,
    XE_DATA_ACCESS = 10,
    XE_ATTRIBUTE_VALUE = 11,
    XE_CGI_TOO_LONG = 13,
    XE_LOGIN_PAUSED = 68,   // the account or client is within its pause after wrong codes
    XE_FOREIGN_PAGE = 69,   // a change that a page of another site asked for
    XE_POST_ONLY = 70,      // a change (or a log-in) asked by GET: it must be posted
};
constexpr int XML_ERROR_SLOTS = 80;
constexpr int XML_ERROR_TEXT_SIZE = 60;
extern const char xml_error_text[XML_ERROR_SLOTS][XML_ERROR_TEXT_SIZE];

// Replies up to this length are never compressed; raw replies may be at most XML_RAW_MAX bytes.
constexpr int32_t XML_COMPRESS_OVER = 1024;
constexpr int32_t XML_RAW_MAX = 0x40000;

// Outcomes of Web_trace.
constexpr int WEB_TRACE_OK = 0;
constexpr int WEB_TRACE_EMPTY = 1;
constexpr int WEB_TRACE_NO_DOCUMENT = 2;
constexpr int WEB_TRACE_BAD_REQUEST = 3;
constexpr int WEB_TRACE_HANDLER_FAILED = 4;
constexpr int WEB_TRACE_NOT_WRITTEN = 5;
constexpr int WEB_TRACE_TOO_LONG = 6;
constexpr int WEB_TRACE_MISMATCH = 255;

// Refused changes asked by pages of other sites get one console line a minute at most; the
// others are counted into the next.
constexpr uint32_t WEB_FOREIGN_REPORT_MS = 60000;

// The request cycle.  A request without the variable, or with an empty one, gets no reply.  A
// request that changes something (XML_CHANGES) and comes from a page of another site is refused
// with XE_FOREIGN_PAGE; the credentials of any other request from such a page are not taken.  A
// request that changes something and comes by GET (which a page of any site makes a browser send
// with an image or a link, without naming itself) is refused with XE_POST_ONLY.  A
// request refused because its user check fell within a pause (http/loginlimit.h) answers
// XE_LOGIN_PAUSED.
void get_xml_data(WEB_CONN* conn);

// The reply headers and the body; the sum of the bytes written.
int Web_send_reply(WEB_CONN* conn, const char* body, int32_t length, bool gzip);
int Web_reply_headers(WEB_CONN* conn, int32_t length, bool gzip);
// The error reply for resp_error, which is then 0 again.  Bytes written.
int Xml_error_reply(WEB_CONN* conn);
// The reply for a file that is not there (status 404).
void Web_not_found(WEB_CONN* conn);
// One line on the host's debug output.
void Web_trace(int outcome);

// Compresses data into a gzip stream at level 1 in out (room cap); the zlib result (0 success,
// with *out_len the stream's length).
int Web_gzip(const char* data, int32_t length, char* out, int32_t cap, int32_t* out_len);
// Room for a compressed reply of `length` bytes: ceil(length * 1.1) + 14.
int32_t Web_gzip_room(int32_t length);
