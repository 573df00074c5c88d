// The only file that includes the HTTP server library's header.
#include "http/web_server.h"

#include "http/webconn.h"
#include "http/webstart.h"
#include "http/xmlreq.h"
#include "host/host_console.h"
#include "host/host_xthread.h"

#include <civetweb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct WEB_SERVER {
    mg_context* ctx;
};

namespace {
const char XML_CGI_URI[] = "/html/xml.cgi$";   // "$": exactly this address, nothing below it
const char XML_VAR[] = "xml";
constexpr int HTTP_OK = 200;
constexpr int HTTP_NOT_FOUND = 404;
constexpr size_t URL_ENCODED_WIDTH = 3;                      // "%XX" per byte at most
constexpr size_t FORM_BODY_MAX = WEB_XML_VAR_MAX * URL_ENCODED_WIDTH + 4096;
constexpr size_t READ_CHUNK = 65536;
constexpr size_t HEADER_MAX = 65536;                         // request line and headers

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

// The "xml" variable of the query or of a posted form into conn (xml stays none when absent).
// Returns the buffer the variable lives in, to be given back with free.
char* Take_variable(mg_connection* c, WEB_CONN* conn)
{
    const mg_request_info* ri = mg_get_request_info(c);
    if (ri->query_string) {
        char* var = Decode_variable(ri->query_string, std::strlen(ri->query_string), conn);
        if (var || conn->xml_too_long)
            return var;
    }
    if (!ri->request_method || std::strcmp(ri->request_method, "POST") != 0)
        return nullptr;
    if (ri->content_length > static_cast<long long>(FORM_BODY_MAX)) {
        conn->xml_too_long = true;
        return nullptr;
    }
    size_t cap = ri->content_length > 0 ? static_cast<size_t>(ri->content_length) + 1 : READ_CHUNK;
    auto* body = static_cast<char*>(std::malloc(cap));
    size_t len = 0;
    while (body) {
        if (len + 1 >= cap) {
            if (cap > FORM_BODY_MAX) {
                conn->xml_too_long = true;
                break;
            }
            auto* grown = static_cast<char*>(std::realloc(body, cap * 2));
            if (!grown) {
                std::free(body);
                body = nullptr;
                break;
            }
            body = grown;
            cap *= 2;
        }
        const int got = mg_read(c, body + len, cap - 1 - len);
        if (got <= 0)
            break;
        len += static_cast<size_t>(got);
    }
    char* var = body && !conn->xml_too_long ? Decode_variable(body, len, conn) : nullptr;
    std::free(body);
    return var;
}

void Send(mg_connection* c, WEB_CONN* conn)
{
    if (!conn->out_failed && conn->out_len)
        mg_write(c, conn->out, conn->out_len);
}

int Xml_cgi(mg_connection* c, void*)
{
    WEB_CONN conn{};
    char* var = Take_variable(c, &conn);
    // The request is handled on the main thread; this worker waits for the reply bytes.
    if (Host_xthread_call(Web_handle_request, &conn, WEB_MAIN_THREAD_WAIT_MS))
        Send(c, &conn);
    Web_conn_release(&conn);
    std::free(var);
    mg_disable_connection_keep_alive(c);
    return HTTP_OK;
}

int Http_error(mg_connection* c, int status, const char*)
{
    if (status != HTTP_NOT_FOUND)
        return 1;   // the library's own reply
    WEB_CONN conn{};
    Web_not_found(&conn);
    Send(c, &conn);
    Web_conn_release(&conn);
    return 0;
}

int Log_message(const mg_connection*, const char* message)
{
    char line[512];
    std::snprintf(line, sizeof line, "web server: %s\n", message);
    Host_debug_output(line);
    return 1;
}
}

WEB_SERVER* Web_server_start(const char* root, const char* index_file, const char* ports)
{
    char threads[16], backlog[16], timeout[16], header_max[16];
    std::snprintf(threads, sizeof threads, "%d", WEB_WORKER_THREADS);
    std::snprintf(backlog, sizeof backlog, "%d", WEB_LISTEN_BACKLOG);
    std::snprintf(timeout, sizeof timeout, "%u", static_cast<unsigned>(WEB_REQUEST_TIMEOUT_MS));
    std::snprintf(header_max, sizeof header_max, "%u", static_cast<unsigned>(HEADER_MAX));
    const char* options[] = {
        "document_root", root,
        "index_files", index_file,
        "listening_ports", ports,
        "num_threads", threads,
        "listen_backlog", backlog,
        "request_timeout_ms", timeout,
        "max_request_size", header_max,
        "enable_directory_listing", "no",
        "enable_keep_alive", "no",
        nullptr,
    };
    mg_callbacks callbacks{};
    callbacks.http_error = Http_error;
    callbacks.log_message = Log_message;
    mg_context* ctx = mg_start(&callbacks, nullptr, options);
    if (!ctx)
        return nullptr;
    mg_set_request_handler(ctx, XML_CGI_URI, Xml_cgi, nullptr);
    auto* server = new WEB_SERVER{ctx};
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
