#include "http/webstart.h"

#include "http/pagesvc.h"
#include "http/web_server.h"
#include "http/xmlkey.h"
#include "http/xmlreq.h"
#include "host/host_console.h"
#include "host/host_ini.h"
#include "host/host_net.h"
#include "host/host_paths.h"
#include "kernel/kernel.h"
#include "host/host_reset.h"
#include "host/host_xthread.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>

char web_root_dir[WEB_PATH_SIZE] = ".";

namespace {
constexpr mode_t WEB_FOLDER_MODE = 0755;
// Open files the process may hold: every worker and every queued connection of the server has
// its socket, beside the program's own files.
constexpr rlim_t WEB_OPEN_FILES = 4096;
constexpr size_t ADDRESS_TEXT = INET_ADDRSTRLEN;
constexpr int TCP_PORT_LAST = 65535;

bool keywords_sorted = false;
// The running server: kept for the life of the process (the host never stops it).
void* web_context = nullptr;
// A server starts on a thread of its own (Web_listen_in_background) and is not taken yet.
bool server_starting = false;

// The web root of the program's start and the keyword table sorted again at the next start; a
// running server is left running (its threads live as long as the process).
void Web_start_reset()
{
    std::snprintf(web_root_dir, sizeof web_root_dir, "%s", ".");
    keywords_sorted = false;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/webstart", Web_start_reset};

void Raise_open_file_limit()
{
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur >= WEB_OPEN_FILES)
        return;
    lim.rlim_cur = lim.rlim_max < WEB_OPEN_FILES ? lim.rlim_max : WEB_OPEN_FILES;
    ::setrlimit(RLIMIT_NOFILE, &lim);
}

// web_root_dir: the database directory as an absolute path without its closing "/".
void Take_web_root()
{
    char real[PATH_MAX];
    const char* dir = realpath(szDbPath, real) ? real : szDbPath;
    const int n = std::snprintf(web_root_dir, sizeof web_root_dir, "%s", dir);
    if (n < 0 || static_cast<size_t>(n) >= sizeof web_root_dir)
        std::snprintf(web_root_dir, sizeof web_root_dir, "%s", ".");
    const size_t len = std::strlen(web_root_dir);
    if (len > 1 && web_root_dir[len - 1] == '/')
        web_root_dir[len - 1] = '\0';
}

// The web folder, made when missing; false (with a console line) when there is none.
bool Make_web_folder(char* folder, size_t size)
{
    std::snprintf(folder, size, "%s/%s", web_root_dir, WEB_FOLDER_NAME);
    struct stat st{};
    if (::mkdir(folder, WEB_FOLDER_MODE) != 0 && errno != EEXIST) {
        PcPrintf("ERROR: cannot make the web folder %s: %s\n", folder, std::strerror(errno));
        return false;
    }
    if (::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) {
        PcPrintf("ERROR: the web folder %s is not a folder\n", folder);
        return false;
    }
    return true;
}

// The address of the settings key, the loopback address without one (or with one that is no
// dotted IPv4 address, with a console line).
void Take_listen_address(char* address, size_t size)
{
    Ini_read_text(INI_SECTION_SHELL, INI_KEY_WEB_ADDRESS, WEB_LOOPBACK_ADDRESS, address, size);
    in_addr a{};
    if (::inet_pton(AF_INET, address, &a) != 1) {
        PcPrintf("ERROR: %s=%s is no IPv4 address; the web server listens on %s\n",
                 INI_KEY_WEB_ADDRESS, address, WEB_LOOPBACK_ADDRESS);
        std::snprintf(address, size, "%s", WEB_LOOPBACK_ADDRESS);
    }
}

// The port the server listens on becomes the web port that the program names (its own web
// address, the XML alarm records), whichever way it was chosen.
void Take_listening_port(WEB_SERVER* server)
{
    const int listening = Web_server_port(server);
    if (listening > 0 && listening <= TCP_PORT_LAST)
        std::snprintf(web_port_text, sizeof web_port_text, "%d", listening);
}

// What a server is started with, in texts of its own, so that a thread of its own may start it.
struct START_ORDER {
    char folder[WEB_PATH_SIZE + 8];
    bool have_folder;
    char address[ADDRESS_TEXT];
    char port[sizeof web_port_text];
    WEB_SERVER* server;   // the started server (none: it could not listen)
};

// The web root and the web folder (made when missing).
void Take_folder(START_ORDER* o)
{
    Take_web_root();
    o->have_folder = Make_web_folder(o->folder, sizeof o->folder);
}

// The address and port to listen on.
void Take_address(START_ORDER* o)
{
    Take_listen_address(o->address, sizeof o->address);
    const char* env_port = std::getenv("QZ817_WEB_PORT");
    std::snprintf(o->port, sizeof o->port, "%s", env_port && *env_port ? env_port : web_port_text);
    Raise_open_file_limit();
}

// The server started (on any thread: it touches nothing but the order).
void Start_server(START_ORDER* o)
{
    o->server = Web_server_start(WEB_SERVER_CONFIG{o->have_folder ? o->folder : nullptr, o->address, o->port,
                                                   WEB_REQUEST_READ_MS, WEB_WORKER_THREADS});
}

// The main thread takes the started server: the port it listens on, or why it does not.
void Take_server(const START_ORDER& o)
{
    web_context = o.server;
    if (!web_context)
        PcPrintf("ERROR: the web server cannot listen on %s:%s\n", o.address, o.port);
    else
        Take_listening_port(o.server);
}

// A main-thread job: the server started on its own thread.
void Take_background_server(void* order)
{
    server_starting = false;
    Take_server(*static_cast<START_ORDER*>(order));
}

// The server's own thread: it starts the server and hands it to the main loop, which takes it
// at its top level (a program that ends before never does).
void* Background_start(void* order)
{
    auto* o = static_cast<START_ORDER*>(order);
    Start_server(o);
    Host_xthread_call(Take_background_server, o, HOST_XTHREAD_WAIT_FOREVER);
    delete o;
    return nullptr;
}
}

void Web_listen_in_background()
{
    if (web_context || server_starting)
        return;
    auto* o = new START_ORDER{};
    Take_folder(o);
    Take_address(o);
    pthread_attr_t attr;
    pthread_t thread;
    const bool made = pthread_attr_init(&attr) == 0 &&
                      pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0 &&
                      pthread_create(&thread, &attr, Background_start, o) == 0;
    pthread_attr_destroy(&attr);
    if (made) {
        server_starting = true;
        return;
    }
    // No thread for it: the server starts here and now.
    Start_server(o);
    Take_server(*o);
    delete o;
}

void* Web_start()
{
    if (web_context)
        return web_context;
    if (!keywords_sorted) {
        Xml_keywords_init();
        keywords_sorted = true;
    }
    START_ORDER o{};
    Take_folder(&o);
    if (o.have_folder)
        Web_page_write_client(o.folder);
    if (!server_starting && !web_context) {
        Take_address(&o);
        Start_server(&o);
        Take_server(o);
    }
    Web_page_clear_context();
    Web_page_alloc_buffers();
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

void Web_handle_log_out(void* conn) { Web_log_out(static_cast<WEB_CONN*>(conn)); }
