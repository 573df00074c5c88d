/*
 * Each wrapper tests its own pointer in one shared table before calling through it, so a partly
 * filled table works entry by entry.
 */
#include "http/pagesvc.h"

#include "host/host_reset.h"

WEB_PAGE_SERVICES web_page_services;

// Replaces the whole table by copy: an entry left null in `services` drops the one installed
// before.
void Web_set_page_services(const WEB_PAGE_SERVICES& services) { web_page_services = services; }

void Web_page_clear_request_state()
{
    if (web_page_services.clear_request_state)
        web_page_services.clear_request_state();
}

void Web_page_clear_context()
{
    if (web_page_services.clear_context)
        web_page_services.clear_context();
}

void Web_page_request_begin()
{
    if (web_page_services.request_begin)
        web_page_services.request_begin();
}

void Web_page_request_end()
{
    if (web_page_services.request_end)
        web_page_services.request_end();
}

// False means either no entry or an entry that returned false; the caller cannot tell which.
bool Web_page_alloc_buffers() { return web_page_services.alloc_buffers && web_page_services.alloc_buffers(); }

void Web_page_write_client(const char* folder)
{
    if (web_page_services.write_client)
        web_page_services.write_client(folder);
}

namespace {
// Nothing installed until the install table runs again.
void Web_page_services_reset() { web_page_services = WEB_PAGE_SERVICES{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/pagesvc", Web_page_services_reset};
}  // namespace
