// The thin adapter around the HTTP server library (civetweb).  web_server.cpp is the only file
// that includes the library's header.
//
// Every option of the library that decides what a request may do is set here: no CGI, no
// server-side includes, no directory listing, no write methods, no cross-origin headers, no
// keep-alive, no access log.  The library serves no file by itself: every request comes to the
// adapter, which first refuses with 421 a request whose Host names no name or address of this
// server (http/crosssite.h), then answers
//   - "/html/xml.cgi" (GET or POST): the "xml" variable from the query or the posted form is read
//     on the server's worker thread, handed to the main thread, which builds the reply bytes, and
//     sent from the worker;
//   - "/" and "/html/<name>" (GET or HEAD): the index file, or a regular file of the web folder
//     whose resolved location (symbolic links followed) lies inside the web folder; anything else
//     gets the not-found reply;
//   - "/javascript/<name>" (GET or HEAD): a regular file of the installed script libraries (the
//     charting library the client draws its graphs with), read-only, by the same rules;
//   - any other method: 405 with the methods the address takes.
//
// Slow clients: a request's head and body must arrive within the request-read time, or the
// connection is closed without a reply; one connection carries one request.  Each waiting
// connection holds one worker thread, so the worker count is the number of slow connections the
// server absorbs while it still answers everyone else at once.
#pragma once
#include <cstdint>

struct WEB_SERVER;

// Longest wait of a worker for the main thread to take its request; the connection is then
// closed without a reply.
constexpr uint32_t WEB_MAIN_THREAD_WAIT_MS = 60000;
// Longest time a client may take to send its whole request (head and body).
constexpr uint32_t WEB_REQUEST_READ_MS = 3000;
// Server threads that handle connections (the rest wait in the queue and the listen backlog).
constexpr int WEB_WORKER_THREADS = 512;
constexpr int WEB_LISTEN_BACKLOG = 1024;
// The address the server listens on unless the settings name another.
constexpr const char* WEB_LOOPBACK_ADDRESS = "127.0.0.1";
// Where the system's packages install their script libraries; served under "/javascript/".
constexpr const char* WEB_LIBRARY_FOLDER = "/usr/share/javascript";

struct WEB_SERVER_CONFIG {
    const char* web_folder;      // the folder "/html/" names; created by the caller
    const char* address;         // dotted IPv4 address to listen on ("0.0.0.0": every interface)
    const char* port;            // decimal port text; "0" takes any free port
    uint32_t request_read_ms;    // WEB_REQUEST_READ_MS, shorter in tests
    int worker_threads;          // WEB_WORKER_THREADS, fewer in tests
    // The folder "/javascript/" names (none: nothing is served there).
    const char* library_folder = WEB_LIBRARY_FOLDER;
};

// Starts listening; none when the server cannot start (the port is taken, the address is not
// one of this PC's, the web folder cannot be resolved).
WEB_SERVER* Web_server_start(const WEB_SERVER_CONFIG& config);
// The port the server listens on (0 when none).
int Web_server_port(WEB_SERVER* server);
void Web_server_stop(WEB_SERVER* server);
