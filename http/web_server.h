// The thin adapter around the HTTP server library (civetweb).  web_server.cpp is the only file
// that includes the library's header.  Requests for "/html/xml.cgi" are read on the server's
// worker thread (the "xml" variable from the query or the posted form), handed to the main
// thread, which builds the reply bytes, and sent from the worker; a missing file gets the
// not-found reply; every other file comes from the web root.
#pragma once
#include <cstdint>

struct WEB_SERVER;

// Longest wait of a worker for the main thread to take its request; the connection is then
// closed without a reply.
constexpr uint32_t WEB_MAIN_THREAD_WAIT_MS = 60000;
// Longest wait for a client to send its request.
constexpr uint32_t WEB_REQUEST_TIMEOUT_MS = 10000;
// Server threads that handle connections (the rest wait in the queue and the listen backlog).
constexpr int WEB_WORKER_THREADS = 100;
constexpr int WEB_LISTEN_BACKLOG = 1024;

// Starts listening on `ports` (decimal port text; "0" takes any free port) with the document
// root and index file; none when the server cannot start.
WEB_SERVER* Web_server_start(const char* root, const char* index_file, const char* ports);
// The port the server listens on (0 when none).
int Web_server_port(WEB_SERVER* server);
void Web_server_stop(WEB_SERVER* server);
