// The only file that includes the HTTP server library's header.
#include "http/web_server.h"

#include "http/crosssite.h"
#include "http/webconn.h"
#include "http/webstart.h"
#include "http/webdevice.h"
#include "http/websession.h"
#include "http/xmlreq.h"
#include "host/host_console.h"
#include "host/host_xthread.h"

#include <civetweb.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <ctime>
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

struct WEB_SERVER {
    mg_context* ctx;
    uint32_t request_read_ms;
    // The web folder's resolved location ("" when it could not be resolved: no file is served).
    char folder[PATH_MAX];
    // The script libraries' folder, resolved likewise ("" when there is none).
    char library[PATH_MAX];
    // The names a request's Host may give the server (http/crosssite.h).
    WEB_HOST_NAMES names;
};

namespace {
const char XML_CGI_URI[] = "/html/xml.cgi";
const char LOG_OUT_URI[] = "/html/logout";
const char ALLOW_LOG_OUT[] = "POST";
const char WEB_FOLDER_URI[] = "/html/";
const char LIBRARY_URI[] = "/javascript/";
const char INDEX_NAME[] = "index.htm";   // what "/" serves: "/html/index.htm"
// Browsers ask every site for its icon at this address: the client's icon of the web folder.
const char FAVICON_URI[] = "/favicon.ico";
const char FAVICON_NAME[] = "favicon.svg";
const char XML_VAR[] = "xml";
const char ALLOW_FILE[] = "GET, HEAD";
const char ALLOW_XML_CGI[] = "GET, POST";
constexpr int HTTP_OK = 200;
constexpr int HTTP_BAD_REQUEST = 400;
constexpr int HTTP_PARTIAL = 206;
constexpr int HTTP_RANGE_NOT_SATISFIABLE = 416;
constexpr int HTTP_NOT_FOUND = 404;
constexpr int HTTP_METHOD_NOT_ALLOWED = 405;
constexpr int HTTP_MISDIRECTED = 421;
constexpr int HTTP_REQUEST_TIMEOUT = 408;
constexpr int HTTP_PAYLOAD_TOO_LARGE = 413;
constexpr int HTTP_SERVICE_UNAVAILABLE = 503;
constexpr int BUSY_RETRY_AFTER_S = 1;
constexpr size_t URL_ENCODED_WIDTH = 3;                      // "%XX" per byte at most
constexpr size_t FORM_BODY_MAX = WEB_XML_VAR_MAX * URL_ENCODED_WIDTH + 4096;
constexpr size_t READ_CHUNK = 65536;
constexpr size_t HEADER_MAX = 65536;                         // request line and headers
constexpr size_t OPTION_TEXT = 32;
constexpr size_t BODY_MIN_RATE = 16 * 1024;                  // bytes per second
constexpr size_t LOOK_GAP_MAX = 4096;                        // one-byte reads between looks
constexpr size_t FILE_CHUNK = 16384;                         // bytes of a file sent per write
// The process's open descriptors, one entry per descriptor number.
const char OWN_DESCRIPTORS[] = "/proc/self/fd";
// A chunked body: the library takes each chunk's framing a byte per system call, so a body of tiny
// chunks costs a system call pair per chunk.  Each read asks for at most this many bytes (so one
// read takes at most this many chunks), and the reads of one body may take this much of the
// worker's processor time, about what the longest form costs sent with its length; a body that
// needs more is refused with 413.
constexpr size_t CHUNKED_READ_MAX = 1024;
constexpr long CHUNKED_BODY_CPU_US = 100000;
constexpr long US_PER_S = 1000000;
constexpr long NS_PER_US = 1000;

// The processor time the calling thread has taken, in microseconds.
long Thread_cpu_us()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long>(t.tv_sec) * US_PER_S + t.tv_nsec / NS_PER_US;
}

// The bytes the client has delivered on the connection so far (its head included), as the
// system counts them; false where the socket is unknown or the count cannot be read.
bool Delivered_bytes(int fd, uint64_t* bytes)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (fd < 0 || ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return false;
    *bytes = info.tcpi_bytes_received;
    return true;
}

bool Is(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }

// The "xml" variable of `form` (URL-encoded) into conn; a decoded text is never longer than its
// encoded form, so the buffer is sized by the form (at most the limit).  Returns the buffer the
// variable lives in (to be given back with free), none when the form has no such variable.
char* Decode_variable(const char* form, size_t len, WEB_CONN* conn)
{
    const size_t room = (len < WEB_XML_VAR_MAX ? len : WEB_XML_VAR_MAX) + 1;
    auto* var = static_cast<char*>(std::malloc(room));
    if (!var)
        return nullptr;
    const int n = mg_get_var(form, len, XML_VAR, var, room);
    if (n >= 0) {
        conn->xml = var;
        conn->xml_len = static_cast<size_t>(n);
        return var;
    }
    if (n == -2 && len > WEB_XML_VAR_MAX)
        conn->xml_too_long = true;   // present, and longer than the limit
    std::free(var);
    return nullptr;
}

// The socket of the connection: the open descriptor whose peer is the client's address and port
// and whose own port is the server's (the library does not hand it out; a TCP connection is
// named by these four alone, and it stays open while its handler runs).  -1 when none is found.
int Connection_socket(const mg_request_info* ri)
{
    DIR* dir = ::opendir(OWN_DESCRIPTORS);
    if (!dir)
        return -1;
    int found = -1;
    while (const dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end || fd < 0 || fd > INT_MAX || fd == ::dirfd(dir))
            continue;
        sockaddr_storage peer{}, own{};
        socklen_t peer_len = sizeof peer, own_len = sizeof own;
        if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peer_len) != 0 ||
            ::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&own), &own_len) != 0)
            continue;
        char text[INET6_ADDRSTRLEN] = "";
        int peer_port = -1, own_port = -1;
        if (peer.ss_family == AF_INET && own.ss_family == AF_INET) {
            const auto* p = reinterpret_cast<const sockaddr_in*>(&peer);
            ::inet_ntop(AF_INET, &p->sin_addr, text, sizeof text);
            peer_port = ntohs(p->sin_port);
            own_port = ntohs(reinterpret_cast<const sockaddr_in*>(&own)->sin_port);
        } else if (peer.ss_family == AF_INET6 && own.ss_family == AF_INET6) {
            const auto* p = reinterpret_cast<const sockaddr_in6*>(&peer);
            ::inet_ntop(AF_INET6, &p->sin6_addr, text, sizeof text);
            peer_port = ntohs(p->sin6_port);
            own_port = ntohs(reinterpret_cast<const sockaddr_in6*>(&own)->sin6_port);
        }
        if (peer_port == ri->remote_port && own_port == ri->server_port && std::strcmp(text, ri->remote_addr) == 0) {
            found = static_cast<int>(fd);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// How the body of a posted form came.
enum BODY_READ : uint8_t {
    BODY_WHOLE,    // whole (or too long, or in too many small chunks: conn says so)
    BODY_LATE,     // not whole in time: answered 408
    BODY_BROKEN,   // a chunk that is no chunk, or the client ended its side before the body's end
};

// The body of a posted form, read until its announced length (or the end of the stream).
//
// The library's read waits until every byte asked for has come, however slowly they trickle in.
// So each read asks for the bytes that have already arrived on the socket and one more: the bytes
// the library holds from the head's read come first, then the socket's, and at most that one byte
// is waited for, for at most the request-read time.  The data rate is checked between reads: the
// body must arrive at BODY_MIN_RATE or faster, after a start of the request-read time.  The rate
// counts the bytes the client delivered: a chunked body's framing is delivered too (a body of
// one-byte chunks is six times its decoded length), so its bytes are counted on the socket, and
// its decoded length only where the socket's count cannot be read.  (Where the socket cannot be
// found, one byte is asked for at a time.)
//
// The bytes the library holds cannot be counted from outside: while they last, each read gives
// one of them, and a look at the socket before each read would cost a system call per byte of a
// body that came with its head (every form a browser posts).  So after a look that finds the
// socket empty, the next look comes after twice as many one-byte reads as the last time, up to
// LOOK_GAP_MAX; a look that finds bytes waiting brings the gap back to one.  A body held whole by
// the library is thus taken with a few looks, and a read still waits for one byte at most.
BODY_READ Read_body(mg_connection* c, const WEB_SERVER* s, WEB_CONN* conn, char** body, size_t* len)
{
    const mg_request_info* ri = mg_get_request_info(c);
    const auto start = std::chrono::steady_clock::now();
    const bool chunked = ri->content_length < 0;
    const long cpu_start = chunked ? Thread_cpu_us() : 0;
    size_t cap = ri->content_length > 0 ? static_cast<size_t>(ri->content_length) + 1 : READ_CHUNK;
    *body = static_cast<char*>(std::malloc(cap));
    *len = 0;
    const int fd = Connection_socket(ri);
    uint64_t delivered_at_start = 0;
    const bool count_delivered = chunked && Delivered_bytes(fd, &delivered_at_start);
    size_t gap = 1;          // one-byte reads between looks at an empty socket
    size_t until_look = 0;   // reads left before the next look
    while (*body) {
        if (ri->content_length >= 0 && *len == static_cast<size_t>(ri->content_length))
            return BODY_WHOLE;
        if (*len + 1 >= cap) {
            if (cap > FORM_BODY_MAX) {
                conn->xml_too_long = true;
                return BODY_WHOLE;
            }
            auto* grown = static_cast<char*>(std::realloc(*body, cap * 2));
            if (!grown)
                return BODY_LATE;
            *body = grown;
            cap *= 2;
        }
        uint64_t delivered = *len;
        if (count_delivered && Delivered_bytes(fd, &delivered))
            delivered -= delivered_at_start;
        const auto allowed = std::chrono::milliseconds(s->request_read_ms + delivered * 1000 / BODY_MIN_RATE);
        if (std::chrono::steady_clock::now() - start > allowed)
            return BODY_LATE;   // a client that trickles its body keeps no worker for long
        int arrived = 0;
        if (until_look == 0) {
            if (fd < 0 || ::ioctl(fd, FIONREAD, &arrived) != 0 || arrived < 0)
                arrived = 0;
            gap = arrived > 0 ? 1 : (gap * 2 < LOOK_GAP_MAX ? gap * 2 : LOOK_GAP_MAX);
            until_look = arrived > 0 ? 1 : gap;
        }
        --until_look;
        size_t want = static_cast<size_t>(arrived) + 1;
        if (want > cap - 1 - *len)
            want = cap - 1 - *len;
        if (ri->content_length >= 0 && want > static_cast<size_t>(ri->content_length) - *len)
            want = static_cast<size_t>(ri->content_length) - *len;
        if (chunked) {
            if (Thread_cpu_us() - cpu_start > CHUNKED_BODY_CPU_US) {
                conn->chunks_too_small = true;
                return BODY_WHOLE;
            }
            if (want > CHUNKED_READ_MAX)
                want = CHUNKED_READ_MAX;
        }
        // The library ends a chunked body with 0 after its last chunk, and fails (-1) on a chunk
        // size that is no number or a size line too long, and when the client ends its side first.
        // A read that fails after waiting the request-read time for its bytes waited in vain for
        // a slow client: the body is late, not broken.
        const auto read_start = std::chrono::steady_clock::now();
        const int got = mg_read(c, *body + *len, want);
        if (got == 0)
            return ri->content_length < 0 ? BODY_WHOLE : BODY_BROKEN;
        if (got < 0)
            return std::chrono::steady_clock::now() - read_start >= std::chrono::milliseconds(s->request_read_ms)
                       ? BODY_LATE
                       : BODY_BROKEN;
        *len += static_cast<size_t>(got);
    }
    return BODY_LATE;
}

// The "xml" variable of the query or of a posted form into conn (xml stays none when absent).
// `var` gets the buffer the variable lives in, to be given back with free.
BODY_READ Take_variable(mg_connection* c, const WEB_SERVER* s, WEB_CONN* conn, char** var)
{
    const mg_request_info* ri = mg_get_request_info(c);
    *var = nullptr;
    if (ri->query_string) {
        *var = Decode_variable(ri->query_string, std::strlen(ri->query_string), conn);
        if (*var || conn->xml_too_long)
            return BODY_WHOLE;
    }
    if (!Is(ri->request_method, "POST"))
        return BODY_WHOLE;
    if (ri->content_length > static_cast<long long>(FORM_BODY_MAX)) {
        conn->xml_too_long = true;
        return BODY_WHOLE;
    }
    char* body = nullptr;
    size_t len = 0;
    const BODY_READ read = Read_body(c, s, conn, &body, &len);
    if (read == BODY_WHOLE && body && !conn->xml_too_long && !conn->chunks_too_small)
        *var = Decode_variable(body, len, conn);
    std::free(body);
    return read;
}

// The reply bytes, with the Set-Cookie header the request cycle asked for after the status line.
void Send(mg_connection* c, WEB_CONN* conn)
{
    if (conn->out_failed || !conn->out_len)
        return;
    const char* line_end = static_cast<const char*>(memmem(conn->out, conn->out_len, "\r\n", 2));
    if ((!conn->set_cookie[0] && !conn->set_device_cookie[0]) || !line_end) {
        mg_write(c, conn->out, conn->out_len);
        return;
    }
    const size_t first = static_cast<size_t>(line_end + 2 - conn->out);
    mg_write(c, conn->out, first);
    if (conn->set_cookie[0])
        mg_printf(c, "Set-Cookie: %s\r\n", conn->set_cookie);
    if (conn->set_device_cookie[0])
        mg_printf(c, "Set-Cookie: %s\r\n", conn->set_device_cookie);
    mg_write(c, conn->out + first, conn->out_len - first);
}

// A header's text into a fixed buffer; false when it does not fit (an absent header is "").
bool Copy_header(mg_connection* c, const char* name, char* out, size_t size)
{
    const char* value = mg_get_header(c, name);
    const int n = std::snprintf(out, size, "%s", value ? value : "");
    return n >= 0 && static_cast<size_t>(n) < size;
}

// Who asks: the client's address and the headers that tell which page made the browser ask.
void Take_asker(mg_connection* c, WEB_CONN* conn)
{
    const mg_request_info* ri = mg_get_request_info(c);
    std::snprintf(conn->client, sizeof conn->client, "%s", ri->remote_addr);
    bool fit = Copy_header(c, "Host", conn->host, sizeof conn->host) &&
               Copy_header(c, "Origin", conn->origin, sizeof conn->origin) &&
               Copy_header(c, "Sec-Fetch-Site", conn->fetch_site, sizeof conn->fetch_site);
    const char* referer = mg_get_header(c, "Referer");
    fit = fit && Web_origin_of_url(referer ? referer : "", conn->referer, sizeof conn->referer);
    conn->header_too_long = !fit;
    Web_session_id_of_cookie(mg_get_header(c, "Cookie"), conn->session);
    Web_device_of_cookie(mg_get_header(c, "Cookie"), conn->device);
}

// The main thread did not take the request (it is held by a dialog in the middle of its work, or
// the program ends): the client is told to ask again.
int Busy(mg_connection* c)
{
    mg_printf(c,
              "HTTP/1.1 503 Service Unavailable\r\nRetry-After: %d\r\nContent-Length: 0\r\n"
              "Connection: close\r\n\r\n",
              BUSY_RETRY_AFTER_S);
    return HTTP_SERVICE_UNAVAILABLE;
}

// A refusal told in a line of text, the connection closed after it; gives `status`.
int Text_refusal(mg_connection* c, int status, const char* reason, const char* body)
{
    mg_printf(c,
              "HTTP/1.1 %d %s\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n"
              "Connection: close\r\n\r\n%s",
              status, reason, static_cast<int>(std::strlen(body)), body);
    return status;
}

// A chunked body that needs more than its share of the worker's time to be taken.
int Chunks_too_small(mg_connection* c)
{
    return Text_refusal(c, HTTP_PAYLOAD_TOO_LARGE, "Payload Too Large",
                        "The request body came in too many small chunks.\n");
}

// A body that did not arrive at the least rate: told so, rather than left without a reply.
int Body_late(mg_connection* c)
{
    return Text_refusal(c, HTTP_REQUEST_TIMEOUT, "Request Timeout", "The request body did not arrive in time.\n");
}

// A body that broke off or whose chunks are no chunks: told so while the client still listens.
int Bad_body(mg_connection* c)
{
    return Text_refusal(c, HTTP_BAD_REQUEST, "Bad Request", "The request body is not a well-formed body.\n");
}

// Log-out: the session the cookie names ends on the main thread; the reply clears the cookie.
int Log_out(mg_connection* c)
{
    WEB_CONN conn{};
    Take_asker(c, &conn);
    int status = HTTP_OK;
    if (Host_xthread_call(Web_handle_log_out, &conn, WEB_MAIN_THREAD_WAIT_MS))
        Send(c, &conn);
    else
        status = Busy(c);
    Web_conn_release(&conn);
    return status;
}

int Xml_cgi(mg_connection* c, const WEB_SERVER* s)
{
    WEB_CONN conn{};
    Take_asker(c, &conn);
    conn.by_get = Is(mg_get_request_info(c)->request_method, "GET");
    char* var = nullptr;
    int status = HTTP_OK;
    // The request is handled on the main thread; this worker waits for the reply bytes.
    const BODY_READ read = Take_variable(c, s, &conn, &var);
    if (read == BODY_BROKEN) {
        status = Bad_body(c);
    } else if (read == BODY_LATE) {
        status = Body_late(c);
    } else {
        if (conn.chunks_too_small) {
            status = Chunks_too_small(c);
        } else if (Host_xthread_call(Web_handle_request, &conn, WEB_MAIN_THREAD_WAIT_MS)) {
            Send(c, &conn);
        } else {
            status = Busy(c);
        }
    }
    Web_conn_release(&conn);
    std::free(var);
    return status;
}

// The not-found reply (its headers alone for HEAD).
int Not_found(mg_connection* c, bool head)
{
    WEB_CONN conn{};
    Web_not_found(&conn);
    if (head && !conn.out_failed) {
        const char* end = static_cast<const char*>(memmem(conn.out, conn.out_len, "\r\n\r\n", 4));
        if (end)
            conn.out_len = static_cast<size_t>(end + 4 - conn.out);
    }
    Send(c, &conn);
    Web_conn_release(&conn);
    return HTTP_NOT_FOUND;
}

// A request whose Host names no name or address of this server (a page of another site that
// took the server's address under its own name): refused before anything is read or served.
int Misdirected(mg_connection* c)
{
    return Text_refusal(c, HTTP_MISDIRECTED, "Misdirected Request", "This server is not reached by that name.\n");
}

int Method_not_allowed(mg_connection* c, const char* allow)
{
    mg_printf(c,
              "HTTP/1.1 405 Method Not Allowed\r\nAllow: %s\r\nContent-Length: 0\r\n"
              "Connection: close\r\n\r\n",
              allow);
    return HTTP_METHOD_NOT_ALLOWED;
}

// A name inside the web folder that may be looked up: not empty, no backslash, no "." or ".."
// segment, no empty segment.
bool Plain_relative_name(const char* name)
{
    if (!*name || std::strchr(name, '\\'))
        return false;
    for (const char* seg = name;;) {
        const char* end = std::strchr(seg, '/');
        const size_t n = end ? static_cast<size_t>(end - seg) : std::strlen(seg);
        if (n == 0 || (n == 1 && seg[0] == '.') || (n == 2 && seg[0] == '.' && seg[1] == '.'))
            return false;
        if (!end)
            return true;
        seg = end + 1;
    }
}

// What the Range header of a file request asks for.
enum RANGE_ASK {
    RANGE_WHOLE,           // no header, or one that is not taken (another unit, several ranges,
                           // not a range at all): the whole file
    RANGE_PART,            // one range of bytes the file holds
    RANGE_UNSATISFIABLE,   // one range of bytes the file cannot give
};

bool Is_blank(char c) { return c == ' ' || c == '\t'; }

// A decimal number at *p (moved past it); false when there is no digit.  A number beyond what
// 64 bits hold stays at the largest: it lies beyond every file anyway.
bool Take_number(const char** p, int64_t* n)
{
    if (**p < '0' || **p > '9')
        return false;
    *n = 0;
    for (; **p >= '0' && **p <= '9'; ++*p) {
        const int d = **p - '0';
        *n = *n > (INT64_MAX - d) / 10 ? INT64_MAX : *n * 10 + d;
    }
    return true;
}

// One range in bytes of a file of `size` bytes: "first-last", "first-" or "-suffix".  The range
// found is *first to *last, inclusive, with last cut to the end of the file.  A range that starts
// beyond the end, ends before it starts, or asks for a suffix of 0 bytes, cannot be satisfied.
RANGE_ASK Parse_range(const char* header, int64_t size, int64_t* first, int64_t* last)
{
    const char* p = header;
    while (Is_blank(*p))
        ++p;
    if (strncasecmp(p, "bytes", 5) != 0)
        return RANGE_WHOLE;
    p += 5;
    while (Is_blank(*p))
        ++p;
    if (*p++ != '=')
        return RANGE_WHOLE;
    while (Is_blank(*p))
        ++p;
    int64_t a = -1, b = -1;
    if (*p == '-') {
        ++p;
        int64_t suffix = 0;
        if (!Take_number(&p, &suffix))
            return RANGE_WHOLE;
        if (suffix == 0 || size == 0)
            return RANGE_UNSATISFIABLE;
        a = suffix >= size ? 0 : size - suffix;
        b = size - 1;
    } else {
        if (!Take_number(&p, &a) || *p++ != '-')
            return RANGE_WHOLE;
        if (!Take_number(&p, &b))
            b = INT64_MAX;
        if (b < a || a >= size)
            return RANGE_UNSATISFIABLE;
        if (b >= size)
            b = size - 1;
    }
    while (Is_blank(*p))
        ++p;
    if (*p)
        return RANGE_WHOLE;   // several ranges, or more than a range: the whole file
    *first = a;
    *last = b;
    return RANGE_PART;
}

// Bytes first to last of the open file, from a worker's buffer; false when the file or the
// connection fails on the way.
bool Send_file_bytes(mg_connection* c, int fd, int64_t first, int64_t last)
{
    char chunk[FILE_CHUNK];
    for (int64_t at = first; at <= last;) {
        const int64_t want = last - at + 1;
        const ssize_t got = ::pread(fd, chunk, want < static_cast<int64_t>(sizeof chunk) ? static_cast<size_t>(want)
                                                                                          : sizeof chunk,
                                    at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || mg_write(c, chunk, static_cast<size_t>(got)) != got)
            return false;
        at += got;
    }
    return true;
}

// A file request that carries a Range header: one range the file holds is sent as a part (206),
// one it cannot give gets 416 with the file's size, any other header the whole file (200).
// Every reply states the exact length of what follows it; HEAD gets the headers alone.
int Send_file_range(mg_connection* c, const char* path, const char* range, bool head)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return Not_found(c, head);
    }
    const auto size = static_cast<long long>(st.st_size);
    int64_t first = 0, last = size - 1;
    const RANGE_ASK ask = Parse_range(range, st.st_size, &first, &last);
    const char* type = mg_get_builtin_mime_type(path);
    int status = HTTP_OK;
    if (ask == RANGE_UNSATISFIABLE) {
        status = HTTP_RANGE_NOT_SATISFIABLE;
        mg_printf(c,
                  "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */%lld\r\n"
                  "Content-Length: 0\r\nConnection: close\r\n\r\n",
                  size);
    } else if (ask == RANGE_PART) {
        status = HTTP_PARTIAL;
        mg_printf(c,
                  "HTTP/1.1 206 Partial Content\r\nContent-Type: %s\r\nContent-Range: bytes %lld-%lld/%lld\r\n"
                  "Content-Length: %lld\r\nAccept-Ranges: bytes\r\nConnection: close\r\n\r\n",
                  type, static_cast<long long>(first), static_cast<long long>(last), size,
                  static_cast<long long>(last - first + 1));
    } else {
        mg_printf(c,
                  "HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %lld\r\nAccept-Ranges: bytes\r\n"
                  "Connection: close\r\n\r\n",
                  type, size);
    }
    if (!head && ask != RANGE_UNSATISFIABLE && size > 0)
        Send_file_bytes(c, fd, first, last);
    ::close(fd);
    return status;
}

// A regular file `name` (relative) of the resolved folder `root`: only one whose resolved location
// lies inside that folder is served.
int Folder_file(mg_connection* c, const char* root, const char* name, bool head)
{
    if (!root[0] || !Plain_relative_name(name))
        return Not_found(c, head);
    char path[PATH_MAX];
    const int n = std::snprintf(path, sizeof path, "%s/%s", root, name);
    char real[PATH_MAX];
    struct stat st{};
    const size_t root_len = std::strlen(root);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path || !realpath(path, real) ||
        std::strncmp(real, root, root_len) != 0 || real[root_len] != '/' ||
        stat(real, &st) != 0 || !S_ISREG(st.st_mode))
        return Not_found(c, head);
    // The library's own range handling answers a range it cannot give with a negative length:
    // a request with a Range header is answered here.
    if (const char* range = mg_get_header(c, "Range"))
        return Send_file_range(c, real, range, head);
    mg_send_file(c, real);
    return HTTP_OK;
}

// The file a GET or HEAD names: "/" the index, "/favicon.ico" the icon, "/html/<name>" a file of
// the web folder, "/javascript/<name>" a file of the installed script libraries.
int Static_file(mg_connection* c, const WEB_SERVER* s, const char* uri, bool head)
{
    if (Is(uri, "/"))
        return Folder_file(c, s->folder, INDEX_NAME, head);
    if (Is(uri, FAVICON_URI))
        return Folder_file(c, s->folder, FAVICON_NAME, head);
    if (std::strncmp(uri, WEB_FOLDER_URI, sizeof WEB_FOLDER_URI - 1) == 0)
        return Folder_file(c, s->folder, uri + sizeof WEB_FOLDER_URI - 1, head);
    if (std::strncmp(uri, LIBRARY_URI, sizeof LIBRARY_URI - 1) == 0)
        return Folder_file(c, s->library, uri + sizeof LIBRARY_URI - 1, head);
    return Not_found(c, head);
}

int Any_request(mg_connection* c, void* user)
{
    const auto* s = static_cast<const WEB_SERVER*>(user);
    const mg_request_info* ri = mg_get_request_info(c);
    const char* method = ri->request_method;
    const char* uri = ri->local_uri ? ri->local_uri : "";
    mg_disable_connection_keep_alive(c);
    const char* host = mg_get_header(c, "Host");
    if (!Web_host_allowed(host ? host : "", &s->names))
        return Misdirected(c);
    if (Is(uri, XML_CGI_URI))
        return Is(method, "GET") || Is(method, "POST") ? Xml_cgi(c, s) : Method_not_allowed(c, ALLOW_XML_CGI);
    if (Is(uri, LOG_OUT_URI))
        return Is(method, "POST") ? Log_out(c) : Method_not_allowed(c, ALLOW_LOG_OUT);
    if (Is(method, "GET") || Is(method, "HEAD"))
        return Static_file(c, s, uri, Is(method, "HEAD"));
    return Method_not_allowed(c, ALLOW_FILE);
}

int Http_error(mg_connection* c, int status, const char*)
{
    if (status != HTTP_NOT_FOUND)
        return 1;   // the library's own reply
    const mg_request_info* ri = mg_get_request_info(c);
    Not_found(c, ri && Is(ri->request_method, "HEAD"));
    return 0;
}

// The library's own diagnostics go to the debugger output, like the request trace.
int Log_message(const mg_connection*, const char* message)
{
    char line[512];
    std::snprintf(line, sizeof line, "web server: %s\n", message);
    Host_debug_output(line);
    return 1;
}
}

WEB_SERVER* Web_server_start(const WEB_SERVER_CONFIG& config)
{
    auto* server = new WEB_SERVER{};
    server->request_read_ms = config.request_read_ms;
    if (!config.web_folder || !realpath(config.web_folder, server->folder))
        server->folder[0] = '\0';
    if (!config.library_folder || !realpath(config.library_folder, server->library))
        server->library[0] = '\0';
    Web_host_names_take(&server->names, config.address);
    char ports[OPTION_TEXT * 2], threads[OPTION_TEXT], backlog[OPTION_TEXT], timeout[OPTION_TEXT],
        header_max[OPTION_TEXT];
    std::snprintf(ports, sizeof ports, "%s:%s", config.address, config.port);
    std::snprintf(threads, sizeof threads, "%d", config.worker_threads);
    std::snprintf(backlog, sizeof backlog, "%d", WEB_LISTEN_BACKLOG);
    std::snprintf(timeout, sizeof timeout, "%u", static_cast<unsigned>(config.request_read_ms));
    std::snprintf(header_max, sizeof header_max, "%u", static_cast<unsigned>(HEADER_MAX));
    // Every option that decides what a request may do is set, whatever the library's defaults
    // are.  No document root: the library maps no address to a file; Any_request does.
    const char* options[] = {
        "listening_ports", ports,
        "num_threads", threads,
        "connection_queue", threads,
        "listen_backlog", backlog,
        "request_timeout_ms", timeout,   // the whole head must arrive within this
        "max_request_size", header_max,
        "enable_keep_alive", "no",
        "enable_directory_listing", "no",
        "cgi_pattern", "",
        "cgi2_pattern", "",
        "ssi_pattern", "",
        "allow_index_script_resource", "no",
        "access_control_allow_origin", "",
        "access_control_allow_methods", "",
        "access_control_allow_headers", "",
        "enable_websocket_ping_pong", "no",
        "decode_url", "yes",
        nullptr,
    };
    mg_callbacks callbacks{};
    callbacks.http_error = Http_error;
    callbacks.log_message = Log_message;
    server->ctx = mg_start(&callbacks, server, options);
    if (!server->ctx) {
        delete server;
        return nullptr;
    }
    mg_set_request_handler(server->ctx, "**", Any_request, server);
    return server;
}

int Web_server_port(WEB_SERVER* server)
{
    if (!server)
        return 0;
    mg_server_port ports[4];
    const int n = mg_get_server_ports(server->ctx, 4, ports);
    return n > 0 ? ports[0].port : 0;
}

void Web_server_stop(WEB_SERVER* server)
{
    if (!server)
        return;
    mg_stop(server->ctx);
    delete server;
}
