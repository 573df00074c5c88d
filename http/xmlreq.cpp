#include "http/xmlreq.h"

#include "db_gen/pv.h"
#include "http/crosssite.h"
#include "http/loginlimit.h"
#include "http/webdevice.h"
#include "http/websession.h"
#include "http/xmldoc.h"
#include "http/xmlkey.h"
#include "host/host_console.h"
#include "kernel/kvars.h"
#include "kernel/rawmem.h"
#include "kernel/util.h"
#include "host/host_clock.h"
#include "host/host_reset.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <cstring>

const char* resp_error_reason = nullptr;

namespace {
constexpr int GZIP_LEVEL = 1;
constexpr int GZIP_WINDOW_BITS = 31;   // deflate with the gzip header and trailer
constexpr int GZIP_MEM_LEVEL = 5;   // a 4096-entry hash: replies are tens of kilobytes
constexpr int32_t GZIP_ROOM_EXTRA = 14;
// First bytes of the byte-order marks of UTF-16 text.
constexpr unsigned char UTF16_BOM_BIG_FIRST = 0xFE;
constexpr unsigned char UTF16_BOM_LITTLE_FIRST = 0xFF;

// The address of the client whose request is being dispatched.
const char* request_client = "";

const char REPLY_HEADERS[] = "HTTP/1.1 200 OK\r\nConnection: close\r\nServer: Windows Web Server\r\n";
const char REPLY_HEADERS_GZIP[] =
    "HTTP/1.1 200 OK\r\nServer: Windows Web Server\r\nConnection: close\r\nContent-Encoding: gzip\r\n";
const char CONTENT_LENGTH[] = "Content-Length: ";
const char HEADERS_END[] = " \r\n\r\n";
constexpr size_t INT32_DIGITS = 11;   // "-2147483648"
// The longest headers Web_reply_headers writes.
constexpr size_t REPLY_HEADERS_ROOM =
    sizeof REPLY_HEADERS_GZIP + sizeof CONTENT_LENGTH + INT32_DIGITS + sizeof HEADERS_END;
const char ERROR_REPLY_FORMAT[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><resp error=\"%d\">%s</resp>";
// A missing file is answered with status 404 (not "200 OK"); the body is the server's text.
const char NOT_FOUND_BODY[] = "Oops. File not found! This is a custom error handler.";

// Deflate's working memory (about 150 KB at window 15 and memory level 5): one block kept for the
// program's life and handed out afresh for every reply, so that compressing a reply maps no new
// pages; allocating and giving back a fresh block per reply cost milliseconds.
constexpr size_t GZIP_ARENA_SIZE = 320 * 1024;
constexpr size_t GZIP_ARENA_ALIGN = 16;
alignas(GZIP_ARENA_ALIGN) unsigned char gzip_arena[GZIP_ARENA_SIZE];
size_t gzip_arena_used = 0;

voidpf Gzip_arena_alloc(voidpf, uInt items, uInt size)
{
    const size_t n = (static_cast<size_t>(items) * size + GZIP_ARENA_ALIGN - 1) & ~(GZIP_ARENA_ALIGN - 1);
    if (n > GZIP_ARENA_SIZE - gzip_arena_used)
        return Z_NULL;
    voidpf p = gzip_arena + gzip_arena_used;
    gzip_arena_used += n;
    return p;
}
void Gzip_arena_free(voidpf, voidpf) {}

char web_trace_line[128];
// The last console line of a refused foreign change, and the refusals since.
bool foreign_reported = false;
uint32_t foreign_report_tick = 0;
int32_t foreign_unreported = 0;
char resp_name[] = "resp";
char error_attr[] = "error";
char error_zero[] = "0";

// The trace line is written whole before each use; the texts above are never written.
void Xml_req_reset()
{
    web_trace_line[0] = '\0';
    resp_error_reason = nullptr;
    gzip_arena_used = 0;
    foreign_reported = false;
    foreign_report_tick = 0;
    foreign_unreported = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/xmlreq", Xml_req_reset};

// Sends `length` bytes compressed when `compress`, else as they are.  Returns false when the
// compression buffer could not be had (no reply at all).
bool Send_maybe_compressed(WEB_CONN* conn, const char* data, int32_t length, bool compress)
{
    if (!compress) {
        Web_send_reply(conn, data, length, false);
        return true;
    }
    const int32_t room = Web_gzip_room(length);
    // Deflate writes what it sends; the rest of the room is never read.
    auto* buffer = static_cast<char*>(Malloc_32_unfilled(XML_MEM_TAG, static_cast<size_t>(room)));
    if (!buffer)
        return false;
    int32_t packed = 0;
    const int z = Web_gzip(data, length, buffer, room, &packed);
    if (z == Z_OK)
        Web_send_reply(conn, buffer, packed, true);
    else if (z == Z_MEM_ERROR)
        Web_send_reply(conn, data, length, false);
    else {
        resp_error = XE_COMPRESSION;
        Xml_error_reply(conn);
    }
    Free_32(XML_MEM_TAG, buffer);
    return true;
}

// Whether a request text may be parsed: UTF-16 with its byte-order mark (the parser converts it
// to UTF-8), or UTF-8 up to its end or its first zero byte (the parser reads no further).  Other
// bytes would be echoed into a reply that is declared UTF-8.
bool Request_text_acceptable(const char* text, size_t length)
{
    const auto first = static_cast<unsigned char>(text[0]);
    if (first == UTF16_BOM_BIG_FIRST || first == UTF16_BOM_LITTLE_FIRST)
        return true;
    const void* zero = std::memchr(text, '\0', length);
    return Xml_utf8_valid(text, zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : length);
}

void Report_foreign(const WEB_CONN* conn, const char* action, const char* header, const char* value)
{
    const uint32_t now = Host_tick_ms();
    if (foreign_reported && now - foreign_report_tick < WEB_FOREIGN_REPORT_MS) {
        ++foreign_unreported;
        return;
    }
    PcPrintf("Web: %s from %s refused: a page of another site asked for it (%s %s); %d more refused before\n",
             action, conn->client[0] ? conn->client : "an unknown client", header, value,
             static_cast<int>(foreign_unreported));
    foreign_reported = true;
    foreign_report_tick = now;
    foreign_unreported = 0;
}

// A handler's reason escaped as the text of an element into out (room size); false when there
// is none or it does not fit, and the code's own text is sent instead.
bool Reason_text(const char* reason, char* out, size_t size)
{
    if (!reason || !reason[0])
        return false;
    size_t at = 0;
    for (const char* c = reason; *c; ++c) {
        const char* piece = *c == '&' ? "&amp;" : *c == '<' ? "&lt;" : *c == '>' ? "&gt;" : nullptr;
        const size_t length = piece ? std::strlen(piece) : 1;
        if (at + length >= size)
            return false;
        if (piece)
            std::memcpy(out + at, piece, length);
        else
            out[at] = *c;
        at += length;
    }
    out[at] = '\0';
    return true;
}

// The error reply to a parsed request whose handler did not run; the MMI's language back.
void Refuse_parsed(WEB_CONN* conn, XML_DOC* doc, int32_t code, int outcome)
{
    Xml_refuse(code, nullptr);
    Xml_error_reply(conn);
    Xml_free(doc);
    mmi_lang = static_cast<uint8_t>(xml_current_lang);
    Web_trace(outcome);
}

// error="0" after the root's own attributes; a request's root has no such attribute of its
// own (it is no keyword), so the pair is appended to the parsed list in one step.
bool Add_error_zero(XML_NODE* root)
{
    if (Xml_own_attr(root, error_attr))
        return Xml_set_attr(root, error_attr, error_zero) != nullptr;
    char* const pair[] = {error_attr, error_zero};
    const char marks[] = {XML_OWN_NONE};
    return Xml_append_attrs(root, pair, marks, 1) != nullptr;
}

// The reply headers for a body of `length` bytes in out (room REPLY_HEADERS_ROOM); their length.
// "Content-Length: <length> \r\n\r\n" is put together without a format: every reply has it.
size_t Format_headers(char* out, int32_t length, bool gzip)
{
    char* at = out;
    if (gzip) {
        std::memcpy(at, REPLY_HEADERS_GZIP, sizeof REPLY_HEADERS_GZIP - 1);
        at += sizeof REPLY_HEADERS_GZIP - 1;
    } else {
        std::memcpy(at, REPLY_HEADERS, sizeof REPLY_HEADERS - 1);
        at += sizeof REPLY_HEADERS - 1;
    }
    std::memcpy(at, CONTENT_LENGTH, sizeof CONTENT_LENGTH - 1);
    at += sizeof CONTENT_LENGTH - 1;
    at = std::to_chars(at, out + REPLY_HEADERS_ROOM, length).ptr;
    std::memcpy(at, HEADERS_END, sizeof HEADERS_END - 1);
    at += sizeof HEADERS_END - 1;
    return static_cast<size_t>(at - out);
}

// The reply document is written straight into the reply bytes, behind room for the headers;
// once its length is known the headers go in front of it.  `base` is where the reply starts.
constexpr size_t REPLY_BODY_ROOM = 1024;   // what the smallest replies take without growing

bool Write_reply_body(WEB_CONN* conn, XML_NODE* root, size_t base)
{
    if (!Web_reserve(conn, REPLY_HEADERS_ROOM + REPLY_BODY_ROOM))
        return false;
    conn->out_len = base + REPLY_HEADERS_ROOM;
    return Xml_write(root, &conn->out, &conn->out_len, &conn->out_cap);
}

// The uncompressed reply: the headers, then the body moved up to them.
void Finish_reply_in_place(WEB_CONN* conn, size_t base, int32_t length)
{
    char headers[REPLY_HEADERS_ROOM];
    const size_t n = Format_headers(headers, length, false);
    std::memmove(conn->out + base + n, conn->out + base + REPLY_HEADERS_ROOM, static_cast<size_t>(length));
    std::memcpy(conn->out + base, headers, n);
    conn->out_len = base + n + static_cast<size_t>(length);
}

// The body written in place, compressed; sent as it is when deflate has no memory, and when the
// buffer for the compressed bytes cannot be had.
void Send_compressed_body(WEB_CONN* conn, size_t base, int32_t length)
{
    const int32_t room = Web_gzip_room(length);
    // Deflate writes what it sends; the rest of the room is never read.
    auto* buffer = static_cast<char*>(Malloc_32_unfilled(XML_MEM_TAG, static_cast<size_t>(room)));
    if (!buffer) {
        Finish_reply_in_place(conn, base, length);
        return;
    }
    int32_t packed = 0;
    const int z = Web_gzip(conn->out + base + REPLY_HEADERS_ROOM, length, buffer, room, &packed);
    if (z == Z_MEM_ERROR) {
        Finish_reply_in_place(conn, base, length);
    } else {
        conn->out_len = base;
        if (z == Z_OK) {
            Web_send_reply(conn, buffer, packed, true);
        } else {
            resp_error = XE_COMPRESSION;
            Xml_error_reply(conn);
        }
    }
    Free_32(XML_MEM_TAG, buffer);
}

void Reply_raw(WEB_CONN* conn, uint8_t ok)
{
    const XML_RAW_REPLY& raw = xml_raw_reply;
    if (!ok || raw.length == -1 || !raw.data) {
        if (resp_error == 0)
            resp_error = XE_DATA_ACCESS;
        Xml_error_reply(conn);
        return;
    }
    if (raw.length > XML_RAW_MAX) {
        resp_error = XE_RESPONSE_TOO_LONG;
        Xml_error_reply(conn);
        return;
    }
    const bool compress = raw.compress_mode == XML_RAW_COMPRESS_ALWAYS ||
                          (raw.compress_mode == XML_RAW_COMPRESS_LONG && raw.length > XML_COMPRESS_OVER);
    Send_maybe_compressed(conn, raw.data, raw.length, compress);
}
}

int32_t Web_gzip_room(int32_t length)
{
    return static_cast<int32_t>((static_cast<int64_t>(length) * 11 + 9) / 10) + GZIP_ROOM_EXTRA;
}

int Web_gzip(const char* data, int32_t length, char* out, int32_t cap, int32_t* out_len)
{
    z_stream zs{};
    gzip_arena_used = 0;
    zs.zalloc = Gzip_arena_alloc;
    zs.zfree = Gzip_arena_free;
    int z = deflateInit2(&zs, GZIP_LEVEL, Z_DEFLATED, GZIP_WINDOW_BITS, GZIP_MEM_LEVEL,
                         Z_DEFAULT_STRATEGY);
    if (z != Z_OK)
        return z;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = static_cast<uInt>(length);
    zs.next_out = reinterpret_cast<Bytef*>(out);
    zs.avail_out = static_cast<uInt>(cap);
    z = deflate(&zs, Z_FINISH);
    *out_len = static_cast<int32_t>(zs.total_out);
    deflateEnd(&zs);
    gzip_arena_used = 0;
    if (z == Z_STREAM_END)
        return Z_OK;
    return z == Z_OK ? Z_BUF_ERROR : z;   // not finished in the room given
}

int Web_reply_headers(WEB_CONN* conn, int32_t length, bool gzip)
{
    char headers[REPLY_HEADERS_ROOM];
    return Web_write(conn, headers, Format_headers(headers, length, gzip));
}

int Web_send_reply(WEB_CONN* conn, const char* body, int32_t length, bool gzip)
{
    Web_reserve(conn, REPLY_HEADERS_ROOM + static_cast<size_t>(length));
    const int n = Web_reply_headers(conn, length, gzip);
    return n + Web_write(conn, body, static_cast<size_t>(length));
}

bool Xml_refuse(int32_t code, const char* reason)
{
    resp_error = code;
    resp_error_reason = reason;
    return false;
}

int Xml_error_reply(WEB_CONN* conn)
{
    const int32_t code = resp_error;
    char reason[XML_ERROR_TEXT_SIZE];
    const char* text = Reason_text(resp_error_reason, reason, sizeof reason) ? reason : Xml_error_text(code);
    char reply[sizeof ERROR_REPLY_FORMAT + 16 + XML_ERROR_TEXT_SIZE];
    const int n = std::snprintf(reply, sizeof reply, ERROR_REPLY_FORMAT, static_cast<int>(code), text);
    resp_error = 0;
    resp_error_reason = nullptr;
    return Web_send_reply(conn, reply, n, false);
}

void Web_not_found(WEB_CONN* conn)
{
    Web_printf(conn,
               "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n"
               "Connection: close\r\n\r\n",
               static_cast<int>(sizeof NOT_FOUND_BODY - 1));
    Web_write(conn, NOT_FOUND_BODY, sizeof NOT_FOUND_BODY - 1);
}

void Web_trace(int outcome)
{
    // Every request ends here: a line nobody watches is not formatted.
    if (!Host_debug_watched())
        return;
    if (outcome == WEB_TRACE_OK)
        std::snprintf(web_trace_line, sizeof web_trace_line,
                      "This is the ---ENDING--- of get_xml_data: Memory allocated: %d\n",
                      static_cast<int>(memalloctimes));
    else if (outcome == WEB_TRACE_MISMATCH)
        std::snprintf(web_trace_line, sizeof web_trace_line, "Mismatch from startsize to endsize\n");
    else
        std::snprintf(web_trace_line, sizeof web_trace_line,
                      "This is the ERROR-ENDING--- of get_xml_data: Memory allocated: %d\n",
                      static_cast<int>(memalloctimes));
    Host_debug_output(web_trace_line);
}

void get_xml_data(WEB_CONN* conn)
{
    Xml_keywords_init();
    const int32_t start_blocks = memalloctimes;
    if (conn->xml_too_long) {
        resp_error = XE_CGI_TOO_LONG;
        Xml_error_reply(conn);
        Web_trace(WEB_TRACE_TOO_LONG);
        return;
    }
    // A request without the variable, or with an empty one, asks for nothing: it is told so.
    if (!conn->xml || conn->xml_len == 0) {
        resp_error = XE_CGI_INPUT;
        Xml_error_reply(conn);
        Web_trace(WEB_TRACE_EMPTY);
        return;
    }
    const bool acceptable = Request_text_acceptable(conn->xml, conn->xml_len);
    XML_DOC* doc = acceptable ? Xml_parse_text_n(conn->xml, conn->xml_len) : nullptr;
    if (!doc) {
        // No document: the text is none the parser takes, or it needs more memory than a
        // document may hold.
        resp_error = acceptable ? XE_MEMORY : XE_PARSER;
        Xml_error_reply(conn);
        Web_trace(WEB_TRACE_NO_DOCUMENT);
        return;
    }
    XML_NODE* root = &doc->root;
    Xml_clear_args(xml_args, xml_common_clear_list);
    const int32_t loaded = Xml_load_args(root, xml_args);
    Xml_set_request_context(xml_args);
    if (!loaded || !root->name || Xml_keyword_code(root->name) < 0) {
        Refuse_parsed(conn, doc, XE_ATTRIBUTES, WEB_TRACE_BAD_REQUEST);
        return;
    }
    // A change that a page of another site asks for is not carried out; the credentials of any
    // other request of such a page are not taken.
    const char* action = Xml_attr(root, "action");
    const char* header_value = "";
    const char* foreign = Web_foreign_page(conn, &header_value);
    if (foreign && Xml_request_changes(Xml_keyword_code(action))) {
        Report_foreign(conn, action, foreign, header_value);
        Refuse_parsed(conn, doc, XE_FOREIGN_PAGE, WEB_TRACE_BAD_REQUEST);
        return;
    }
    // A GET names no page that asks for it when the browser sends no header that tells (an image
    // of a foreign page on a LAN address): only what a form or a script posts may change anything.
    if (conn->by_get && Xml_request_changes(Xml_keyword_code(action))) {
        Refuse_parsed(conn, doc, XE_POST_ONLY, WEB_TRACE_BAD_REQUEST);
        return;
    }
    // The reply is the request document under the root name resp.
    root->name = resp_name;

    const char* compress = Xml_attr(root, "compress");
    const bool may_compress = !compress || compress[0] == '1';

    // Neither the credentials nor the session of a page of another site, or of a GET (which
    // cannot carry a change, and which any page makes a browser send with an image), are taken:
    // its wrong codes count toward no lock, and it is nobody's request.
    const bool credentials_taken = foreign == nullptr && !conn->by_get;
    Web_session_request_begin(credentials_taken ? conn->session : "");
    Web_device_request_begin(credentials_taken ? conn->device : "");
    Web_login_request_begin(conn->client, credentials_taken);
    resp_error_reason = nullptr;
    request_client = conn->client;
    const uint8_t ok = Xml_dispatch(root, xml_args, &xml_raw_reply);
    request_client = "";
    if (!ok && Web_login_refused())
        Xml_refuse(XE_LOGIN_PAUSED, nullptr);   // the check was refused unseen, not found wrong
    Web_login_request_end();
    Web_session_set_cookie(conn->set_cookie, sizeof conn->set_cookie);
    Web_device_set_cookie(conn->set_device_cookie, sizeof conn->set_device_cookie);
    Web_session_request_end();
    Web_device_request_end();
    mmi_lang = static_cast<uint8_t>(xml_current_lang);

    // A handler whose elements did not all fit the document's memory answers nothing but that:
    // a reply cut short is no success.
    if (doc->arena.exhausted) {
        Refuse_parsed(conn, doc, XE_MEMORY, WEB_TRACE_HANDLER_FAILED);
        return;
    }
    if (xml_raw_reply.length != 0) {
        Xml_free(doc);
        Reply_raw(conn, ok);
        return;
    }
    if (!ok) {
        if (resp_error == 0)
            resp_error = XE_DATA_ACCESS;
        Xml_error_reply(conn);
        Xml_free(doc);
        Web_trace(WEB_TRACE_HANDLER_FAILED);
        return;
    }
    const size_t base = conn->out_len;
    const bool written = Add_error_zero(root) && Write_reply_body(conn, root, base);
    const bool exhausted = doc->arena.exhausted;
    Xml_free(doc);
    const size_t body = written ? conn->out_len - base - REPLY_HEADERS_ROOM : 0;
    if (!written || body > static_cast<size_t>(INT32_MAX)) {
        conn->out_len = base;
        resp_error = !written ? (exhausted ? XE_MEMORY : XE_CONVERT) : XE_RESPONSE_TOO_LONG;
        Xml_error_reply(conn);
        Web_trace(WEB_TRACE_NOT_WRITTEN);
        return;
    }
    const auto length = static_cast<int32_t>(body);
    if (length > pv::web_max_xml_size())
        pv::web_max_xml_size() = length;
    if (length <= XML_COMPRESS_OVER || !may_compress) {
        Finish_reply_in_place(conn, base, length);
        if (memalloctimes != start_blocks)   // the document has given back all it took
            Web_trace(WEB_TRACE_MISMATCH);
        Web_trace(WEB_TRACE_OK);
        return;
    }
    Send_compressed_body(conn, base, length);
}

const char* Xml_request_client() { return request_client; }

void Web_log_out(WEB_CONN* conn)
{
    // A page of another site (another port of this host too) may not end the user's session, as
    // it may not ask for a change.
    const char* header_value = "";
    if (const char* foreign = Web_foreign_page(conn, &header_value)) {
        static const char body[] = "Log-out asked by a page of another site: refused.\n";
        Report_foreign(conn, "logout", foreign, header_value);
        Web_printf(conn, "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Type: text/plain\r\n"
                         "Content-Length: %d\r\n\r\n%s",
                   static_cast<int>(sizeof body - 1), body);
        return;
    }
    Web_session_request_begin(conn->session);
    Web_session_close();
    Web_session_set_cookie(conn->set_cookie, sizeof conn->set_cookie);
    Web_session_request_end();
    Web_printf(conn, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
}
