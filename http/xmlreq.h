// The web request cycle of "/html/xml.cgi": the variable "xml" holds an XML document; it is
// parsed, the request context applied, the named request run by the dispatcher, and the reply
// sent: the request document itself with its root now called resp and the attribute error="0",
// gzip-compressed when longer than 1024 bytes and the request allows it, or a numbered error
// reply.  Runs on the main thread only (the server adapter hands each request over).
#pragma once
#include <cstdint>
#include <iterator>
#include <string>

#include "http/webconn.h"

// Reply error codes: every code a request can answer, one name each.  The reply for code n is
// <resp error="n">text</resp> with the text of its row in XML_ERROR_ROWS, or the reason the
// handler gave for its refusal (resp_error_reason); an element that a request refused on its own
// carries the code alone in its "error" attribute.
enum XML_ERROR : int32_t {
    XE_NONE = 0,
    XE_RESPONSE_TOO_LONG = 1,
    XE_ATTRIBUTES = 2,
    XE_COMMAND = 3,
    XE_CGI_INPUT = 4,
    XE_CONVERT = 5,
    XE_URL_DECODING = 6,
    XE_MEMORY = 7,
    XE_COMPRESSION = 8,
    XE_PARSER = 9,
    XE_DATA_ACCESS = 10,
    XE_ATTRIBUTE_VALUE = 11,
    XE_ALARM_REF = 12,
    XE_CGI_TOO_LONG = 13,
    XE_ADDRESS = 14,
    XE_USER = 15,
    XE_NO_HISTORY_POINT = 16,
    XE_HISTORY_FETCH = 17,
    XE_NOTE_CREATE = 18,
    XE_NOTE_READ = 19,
    XE_GROUP_SIZE = 20,
    XE_FAILED = 21,
    XE_BAD_LDP = 22,
    XE_NO_BPIDX = 23,
    XE_NO_LDP = 24,
    XE_HQ_NOT_INITIALIZED = 25,
    XE_HQ_BUSY = 26,
    XE_NO_ATTRIBUTES = 27,
    XE_BAD_EPOCH = 28,
    XE_BAD_TIME = 29,
    XE_NO_QUERY_ID = 30,
    XE_XML_ADD = 31,
    XE_HQ_BAD_QUERY_ID = 32,
    XE_HQ_NO_DATA = 33,
    XE_BAD_SAMPLE_RATE = 34,
    XE_BAD_AVERAGE = 35,
    XE_BAD_SPAN = 36,
    XE_NO_DEVICE = 37,
    XE_NO_ID = 38,
    XE_BAD_ID = 39,
    XE_NO_SCHEDULE = 40,
    XE_BAD_SCHEDULE = 41,
    XE_NO_SCHEDULE_DETAILS = 42,
    XE_NO_ON_TIME = 43,
    XE_NO_HOUR = 44,
    XE_BAD_HOUR = 45,
    XE_NO_MINUTE = 46,
    XE_BAD_MINUTE = 47,
    XE_NO_OFF_TIME = 48,
    XE_NO_WEEKDAYS = 49,
    XE_BAD_WEEKDAYS = 50,
    XE_NO_HOLIDAYS = 51,
    XE_BAD_HOLIDAYS = 52,
    XE_HOLIDAY_START = 53,
    XE_HOLIDAY_END = 54,
    XE_HOLIDAY_OPEN = 55,
    XE_HOLIDAY_CLOSE = 56,
    XE_HOLIDAY_NOT_CONFIGURED = 57,
    XE_HOLIDAY_NO_DESCRIPTION = 58,
    XE_ALARM_NOT_CLEARED = 59,
    XE_STORE_OPEN = 60,
    XE_STORE_CLOSE = 61,
    XE_ALARM_NOT_CONFIGURED = 62,
    XE_NODE_OFFLINE = 63,
    XE_NO_INDEX = 64,
    XE_BAD_INDEX = 65,
    XE_RELAY_NOT_TIMED = 66,
    XE_NAME_TOO_LONG = 67,
    XE_LOGIN_PAUSED = 68,   // the account or client is within its pause after wrong codes
    XE_FOREIGN_PAGE = 69,   // a change that a page of another site asked for
    XE_POST_ONLY = 70,   // a change (or a log-in) asked by GET: it must be posted
    XE_LAYOUT_CHANGED = 71,   // a write from a page whose object, rows or units changed since its read
    XE_HELD_BY_CONTROL = 72,   // an override of a point control shut down or locked
};
constexpr int32_t XML_ERROR_LAST = XE_HELD_BY_CONTROL;
constexpr int XML_ERROR_TEXT_SIZE = 60;

// One row a code, in code order from 1 without a gap: the code and the text its reply carries.
// The web client's copy of the texts is generated from these rows.
struct XML_ERROR_ROW {
    XML_ERROR code;
    const char* text;
};
constexpr XML_ERROR_ROW XML_ERROR_ROWS[] = {
    {XE_RESPONSE_TOO_LONG, "Error in Response, Too Long"},
    {XE_ATTRIBUTES, "Error in XML Attributes"},
    {XE_COMMAND, "Error in XML Command"},
    {XE_CGI_INPUT, "Error in CGI Input"},
    {XE_CONVERT, "Error in Converting XML into String"},
    {XE_URL_DECODING, "Error in URL Decoding"},
    {XE_MEMORY, "Error in Memory Overflow"},
    {XE_COMPRESSION, "Error in Data Compression"},
    {XE_PARSER, "Error in XML Parser"},
    {XE_DATA_ACCESS, "Error in Data Access"},
    {XE_ATTRIBUTE_VALUE, "Error in XML Attribute Value"},
    {XE_ALARM_REF, "Error in Finding Alarm Ref. Number"},
    {XE_CGI_TOO_LONG, "Error in CGI input, too long"},
    {XE_ADDRESS, "Error in Device/Point Address"},
    {XE_USER, "Error in User Authorization"},
    {XE_NO_HISTORY_POINT, "Error: No Local History Point Configured"},
    {XE_HISTORY_FETCH, "Error in History Data Fetch"},
    {XE_NOTE_CREATE, "Error in Creating System Note File"},
    {XE_NOTE_READ, "Error in Reading System Note File"},
    {XE_GROUP_SIZE, "Error: Exceed Group Size Limit(80)"},
    {XE_FAILED, "Error: Failed Operation"},
    {XE_BAD_LDP, "Error: Invalid LDP index"},
    {XE_NO_BPIDX, "Error: No BPIDX found"},
    {XE_NO_LDP, "Error: No LDP index found"},
    {XE_HQ_NOT_INITIALIZED, "Error: HQ NOT INITIALIZED"},
    {XE_HQ_BUSY, "Error: HQ BUSY"},
    {XE_NO_ATTRIBUTES, "Error: NO ATTRIBUTES"},
    {XE_BAD_EPOCH, "Error: INV EPOCH"},
    {XE_BAD_TIME, "Error: INV TIME"},
    {XE_NO_QUERY_ID, "Error: NO QUERY ID"},
    {XE_XML_ADD, "Error: XML ADD"},
    {XE_HQ_BAD_QUERY_ID, "Error: HQ INVALID QUERY ID"},
    {XE_HQ_NO_DATA, "Error: HQ DATA NOT AVAILABLE"},
    {XE_BAD_SAMPLE_RATE, "Error: INV SAMPLE RATE"},
    {XE_BAD_AVERAGE, "Error: INV AVERAGED OVER"},
    {XE_BAD_SPAN, "Error: INV TIMESPAN"},
    {XE_NO_DEVICE, "Error: NO MATCH DEVICE ID"},
    {XE_NO_ID, "Error: NO ID"},
    {XE_BAD_ID, "Error: INV ID"},
    {XE_NO_SCHEDULE, "Error: NO SCH NUMBER"},
    {XE_BAD_SCHEDULE, "Error: INV SCH NUMBER"},
    {XE_NO_SCHEDULE_DETAILS, "Error: NO SCH DETAILS"},
    {XE_NO_ON_TIME, "Error: MISSING ON TIME"},
    {XE_NO_HOUR, "Error: MISSING HOUR"},
    {XE_BAD_HOUR, "Error: INV HOUR"},
    {XE_NO_MINUTE, "Error: MISSING MINUTE"},
    {XE_BAD_MINUTE, "Error: INV MINUTE"},
    {XE_NO_OFF_TIME, "Error: MISSING OFF TIME"},
    {XE_NO_WEEKDAYS, "Error: MISSING WEEKDAYS"},
    {XE_BAD_WEEKDAYS, "Error: INV WEEKDAYS"},
    {XE_NO_HOLIDAYS, "Error: MISSING HOLIDAYS"},
    {XE_BAD_HOLIDAYS, "Error: INV HOLIDAYS"},
    {XE_HOLIDAY_START, "Error: HOLIDAY START"},
    {XE_HOLIDAY_END, "Error: HOLIDAY END"},
    {XE_HOLIDAY_OPEN, "Error: HOLIDAY OPEN"},
    {XE_HOLIDAY_CLOSE, "Error: HOLIDAY CLOSE"},
    {XE_HOLIDAY_NOT_CONFIGURED, "Error: HOLIDAY NOT CONFIG"},
    {XE_HOLIDAY_NO_DESCRIPTION, "Error: HOLIDAY NO DESC"},
    {XE_ALARM_NOT_CLEARED, "Error: CANNOT CLEAR ALARM"},
    {XE_STORE_OPEN, "Error: Store OPEN"},
    {XE_STORE_CLOSE, "Error: Store CLOSE"},
    {XE_ALARM_NOT_CONFIGURED, "Error: Alarm Not Configured"},
    {XE_NODE_OFFLINE, "Error: Node is Offline"},
    {XE_NO_INDEX, "Error: Missing index"},
    {XE_BAD_INDEX, "Error: Invalid index"},
    {XE_RELAY_NOT_TIMED, "Error: Relay Cannot be Timed On"},
    {XE_NAME_TOO_LONG, "Error: String Length of Name is too long"},
    {XE_LOGIN_PAUSED, "Error: Too Many Wrong Codes, Try Again Later"},
    {XE_FOREIGN_PAGE, "Error: Change Asked by a Page of Another Site"},
    {XE_POST_ONLY, "Error: Send Changes by POST, Not by GET"},
    {XE_LAYOUT_CHANGED, "The plant changed since this page was read: reload"},
    {XE_HELD_BY_CONTROL, "Error: Point Shut Down or Locked by Control"},
};
constexpr int32_t XML_ERROR_ROW_COUNT = static_cast<int32_t>(std::size(XML_ERROR_ROWS));

// True when the rows stand in code order from 1 without a gap, end at the last code, and every
// text fits a reply's text room.
constexpr bool Xml_error_rows_whole()
{
    if (XML_ERROR_ROW_COUNT != XML_ERROR_LAST)
        return false;
    for (int32_t i = 0; i < XML_ERROR_ROW_COUNT; ++i) {
        if (XML_ERROR_ROWS[i].code != i + 1 || std::char_traits<char>::length(XML_ERROR_ROWS[i].text) == 0 ||
            std::char_traits<char>::length(XML_ERROR_ROWS[i].text) >= XML_ERROR_TEXT_SIZE)
            return false;
    }
    return true;
}
static_assert(Xml_error_rows_whole(), "XML_ERROR_ROWS must hold one row a code, in code order");

// The reason a handler gives for its refusal (a text that lives as long as the program), which
// the error reply carries in place of the code's own text; null for none.  Cleared before each
// request is run and by each error reply.
extern const char* resp_error_reason;
// Refuses the request with `code` and the reason its reply carries; false, for the handler.
bool Xml_refuse(int32_t code, const char* reason);

// The text a reply carries for the code; "" for 0 and for a number that is no code.
constexpr const char* Xml_error_text(int32_t code)
{
    return code >= 1 && code <= XML_ERROR_ROW_COUNT ? XML_ERROR_ROWS[code - 1].text : "";
}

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

// The request cycle.  A request without the variable, or with an empty one, is answered with
// error 4 (XE_CGI_INPUT).  A
// request that changes something (XML_CHANGES) and comes from a page of another site is refused
// with XE_FOREIGN_PAGE; the credentials of any other request from such a page are not taken.  A
// request that changes something and comes by GET (which a page of any site makes a browser send
// with an image or a link, without naming itself) is refused with XE_POST_ONLY.  A
// request refused because its user check fell within a pause (http/loginlimit.h) answers
// XE_LOGIN_PAUSED.
//
// The user of a request that names none is its log-in session's (http/websession.h), taken like
// the credentials: neither for a page of another site nor by GET.  A right log-in's reply sets
// the session's cookie (conn->set_cookie).
void get_xml_data(WEB_CONN* conn);
// The address of the client whose request is being handled ("" outside a request, or unknown).
const char* Xml_request_client();
// Log-out: ends the session the request's cookie names; the reply (200, no body) clears the cookie.
// A log-out that a page of another site asks for (http/crosssite.h) is refused with 403 and ends
// nothing.
void Web_log_out(WEB_CONN* conn);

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
