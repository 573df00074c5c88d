#include "http/webstart.h"

#include "http/krpage.h"
#include "http/web_server.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "host/host_net.h"
#include "host/host_program.h"
#include "kernel/kernel.h"
#include "host/host_reset.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

char web_root_dir[WEB_PATH_SIZE] = ".";

namespace {
bool keywords_sorted = false;
// The running server: kept for the life of the process (the host never stops it).
void* web_context = nullptr;

// The web root of the program's start and the keyword table sorted again at the next start; a
// running server is left running (its threads live as long as the process).
void Web_start_reset()
{
    std::snprintf(web_root_dir, sizeof web_root_dir, "%s", ".");
    keywords_sorted = false;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/webstart", Web_start_reset};

void Cut_at_last_slash(char* path)
{
    char* slash = std::strrchr(path, '/');
    if (slash && slash != path)
        *slash = '\0';
}
}

void Web_root_of(const char* program_path, char* out, size_t size)
{
    std::snprintf(out, size, "%s", program_path);
    Cut_at_last_slash(out);
    Cut_at_last_slash(out);
}

void* Web_start()
{
    if (web_context)
        return web_context;
    if (!keywords_sorted) {
        Xml_keywords_init();
        keywords_sorted = true;
    }
    char program[WEB_PATH_SIZE];
    if (Host_program_path(program, sizeof program))
        Web_root_of(program, web_root_dir, sizeof web_root_dir);
    const char* port = std::getenv("QZ817_WEB_PORT");
    web_context = Web_server_start(web_root_dir, WEB_INDEX_FILE, port && *port ? port : web_port_text);
    Xml_kr_clear_context();
    Xml_kr_alloc_buffers();
    return web_context;
}

void Web_stop(void* context)
{
    if (context && context == web_context)
        web_context = nullptr;
    Web_server_stop(static_cast<WEB_SERVER*>(context));
}

void Web_handle_request(void* conn)
{
    get_xml_data(static_cast<WEB_CONN*>(conn));
    Run_all_pending_tasks();
}
