// Start of the embedded web server on the port the host found free: the program's web folder,
// the keyword table, the page engine's buffers, and the server itself.
#pragma once
#include <cstddef>

#include "http/webconn.h"

constexpr int WEB_PATH_SIZE = 260;
// The directory that holds the web folder "html": the database directory, made absolute at the
// server's start.  Web files are named "<web_root_dir>/html/<name>".
extern char web_root_dir[WEB_PATH_SIZE];
// The web folder's name below web_root_dir; the server serves it as "/html/".
constexpr const char* WEB_FOLDER_NAME = "html";
// The settings key (section "Zuv 81") naming the address the server listens on; without it the
// server listens on the loopback address only.  "0.0.0.0" listens on every interface.
constexpr const char* INI_KEY_WEB_ADDRESS = "WebAddress";

// Starts the server once: keyword table, web root and web folder (created when missing), the
// listening address, the request handlers, the page engine.  Returns the server context; none
// when it cannot listen (a console line says why).  Once it listens, web_port_text names the port
// it listens on.
//
// Test hook: QZ817_WEB_PORT=<port> in the environment makes the server listen there instead of
// on the port the host probed.
void* Web_start();
// The program's start of the server, early and on a thread of its own, so that the rest of the
// start does not wait for the server's worker threads: the web root, the web folder and the
// listening address are taken here; the main loop takes the started server at its top level
// (web_port_text then names the port, or a console line says why it does not listen).  Requests
// that come before the main loop runs wait for it.  Web_start later does the rest of the start
// and starts no second server.  Without a thread the server starts at once.
void Web_listen_in_background();
// Stops the server (the program itself never does: the server runs until the process ends).
void Web_stop(void* context);

// The main thread's part of one request, handed over by the server adapter: the request cycle,
// then the tasks it queued.
void Web_handle_request(void* conn);
// The main thread's part of a log-out (Web_log_out), handed over likewise.
void Web_handle_log_out(void* conn);
