// The page engine (web/, a higher folder) installs these at start: the request cycle clears the
// engine's per-request state around each request, and the server start clears its context and
// allocates its work areas and writes the browser client into the web folder.  Nothing happens while none is installed.
#pragma once

struct WEB_PAGE_SERVICES {
    void (*clear_request_state)();
    void (*clear_context)();
    bool (*alloc_buffers)();
    void (*write_client)(const char* folder);   // the browser client into the web folder
    // Around each request: the working state the MMI's open screen shares with the page engine
    // is kept at the start and put back at the end.
    void (*request_begin)();
    void (*request_end)();
};
extern WEB_PAGE_SERVICES web_page_services;
void Web_set_page_services(const WEB_PAGE_SERVICES& services);

// Calls of the installed entries (no-ops, and false, while none is installed).
void Web_page_clear_request_state();
void Web_page_clear_context();
bool Web_page_alloc_buffers();
void Web_page_write_client(const char* folder);
void Web_page_request_begin();
void Web_page_request_end();
