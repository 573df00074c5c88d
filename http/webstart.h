// Start of the embedded web server on the port the host found free: the web root beside the
// program, the keyword table, the page engine's buffers, and the server itself.
#pragma once
#include <cstddef>

#include "http/webconn.h"

constexpr int WEB_PATH_SIZE = 260;
// The web root: the program's path without its file name and the folder that holds it.
extern char web_root_dir[WEB_PATH_SIZE];
// The index file the server serves for "/".
constexpr const char* WEB_INDEX_FILE = "/html/index.htm";

// The web root of a program path: the path cut twice at its last "/" (a cut only where the "/"
// is not the first character).
void Web_root_of(const char* program_path, char* out, size_t size);

// Starts the server once: keyword table, web root, options, the "/html/xml.cgi" handler, the
// page engine, the not-found handler.  Returns the server context; none when it cannot listen.
//
// Test hook: QZ817_WEB_PORT=<port> in the environment makes the server listen there instead of
// on the port the host probed.
void* Web_start();
// Stops the server (the program itself never does: the server runs until the process ends).
void Web_stop(void* context);

// The main thread's part of one request, handed over by the server adapter: the request cycle,
// then the tasks it queued.
void Web_handle_request(void* conn);
