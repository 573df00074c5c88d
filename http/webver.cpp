#include "http/webver.h"

#include "db/dbget.h"
#include "http/webstart.h"
#include "http/xmlnum.h"
#include "http/xmlvalue.h"
#include "kernel/datetime.h"
#include "host/host_file.h"
#include "host/host_reset.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int DATE_LAYOUT = 17;
const char WEB_VERSION_FILE[] = "webver.xml";
constexpr size_t VERSION_PATH_SIZE = WEB_PATH_SIZE + sizeof "/html/" + sizeof WEB_VERSION_FILE;

// Which content of a file was read: a file replaced as a whole gets a new file number, one
// rewritten in place a new modification time (or size), one whose permissions change a new
// status-change time.
struct FILE_IDENTITY {
    dev_t dev;
    ino_t ino;
    off_t size;
    timespec mtime;
    timespec ctime;
};

bool Same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Same_identity(const FILE_IDENTITY& a, const FILE_IDENTITY& b)
{
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && Same_time(a.mtime, b.mtime) &&
           Same_time(a.ctime, b.ctime);
}

// What the version file gave when it was last read.  A request asks the file system whether the
// file is still that content (its status) only when the watch over the web folder reported a
// change or there is no watch, and reads and parses the file again only when it changed.
struct VERSION_CACHE {
    char root[WEB_PATH_SIZE];                // the web root `path` was made from
    char path[VERSION_PATH_SIZE];            // the file's name ("": not made yet)
    bool known;                              // the fields below hold the file as it is
    bool exists;                             // there is such a file
    FILE_IDENTITY id;
    bool parsed;                             // the file gave a document
    char version[WEB_VERSION_TEXT_SIZE];     // its webversion attribute ("" without one)
    bool has_epoch;
    uint32_t epoch;                          // its epoch attribute, when it has one
    char timestamp[WEB_VERSION_TEXT_SIZE];   // its timestamp attribute ("" without one)
    // The epoch last written as a date, and in which formats.
    bool date_made;
    int date_order;
    int date_h24;
    char date[WEB_VERSION_TEXT_SIZE];
};
VERSION_CACHE version_cache;
uint32_t version_file_reads = 0;

// The watch over the web folder (the kernel's file-change notification): while it stands and has
// reported nothing, no file of the folder was created, written, removed, renamed or changed in
// its status, and the folder itself is where it was.
constexpr uint32_t FOLDER_EVENTS = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// Events after which the watch no longer stands: the folder removed or moved, events lost.
constexpr uint32_t WATCH_ENDS = IN_IGNORED | IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;
constexpr size_t EVENT_BUFFER = 4096;
int watch_fd = -1;
// The watch could not be made; it is tried again once the file has changed.
bool watch_failed = false;

void Stop_watch()
{
    if (watch_fd >= 0)
        ::close(watch_fd);
    watch_fd = -1;
}

// Watches the folder of the version file.
void Start_watch(const char* path)
{
    Stop_watch();
    char folder[VERSION_PATH_SIZE];
    std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(std::strrchr(path, '/') - path), path);
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd >= 0 && ::inotify_add_watch(fd, folder, FOLDER_EVENTS | IN_ONLYDIR) >= 0) {
        watch_fd = fd;
        return;
    }
    if (fd >= 0)
        ::close(fd);
    watch_failed = true;
}

// Whether the folder may have changed since the last look (the events that wait are taken); a
// watch that no longer stands is given up.
bool Folder_changed()
{
    alignas(inotify_event) char events[EVENT_BUFFER];
    bool changed = false;
    for (;;) {
        const ssize_t n = ::read(watch_fd, events, sizeof events);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return changed;
        if (n <= 0) {
            Stop_watch();
            return true;
        }
        changed = true;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            if (e->mask & WATCH_ENDS) {
                Stop_watch();
                return true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
}

// Nothing read yet and no watch: the next request reads the file.
void Web_version_reset()
{
    Stop_watch();
    watch_failed = false;
    version_cache = VERSION_CACHE{};
    version_file_reads = 0;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "http/webver", Web_version_reset};

void Copy_text(char* out, const char* text)
{
    std::snprintf(out, WEB_VERSION_TEXT_SIZE, "%s", text ? text : "");
}

// Reads and parses the file into the cache (c->parsed false when it gives no document).
void Read_version_file(VERSION_CACHE* c)
{
    c->parsed = false;
    c->date_made = false;
    const int fd = Host_file_open(c->path, HOST_OPEN_READ, 0);
    if (fd < 0)
        return;
    ++version_file_reads;
    char text[WEB_VERSION_READ_MAX + 1];
    size_t n = 0;
    while (n < WEB_VERSION_READ_MAX) {
        const int64_t got = Host_file_read(fd, text + n, WEB_VERSION_READ_MAX - n);
        if (got <= 0)
            break;
        n += static_cast<size_t>(got);
    }
    Host_file_close(fd);
    // Read as a text file: carriage returns are dropped.
    size_t w = 0;
    for (size_t r = 0; r < n; ++r)
        if (text[r] != '\r')
            text[w++] = text[r];
    n = w;
    XML_DOC* doc = Xml_parse_text_n(text, n);
    if (!doc)
        return;
    int64_t epoch = 0;
    Copy_text(c->version, Xml_attr(&doc->root, "webversion"));
    // A malformed epoch counts as none: the time stamp's text stands instead.
    c->has_epoch = Xml_int_text("epoch", Xml_attr(&doc->root, "epoch"), int64_t{0}, int64_t{UINT32_MAX}, &epoch) ==
                   XML_NUM_OK;
    c->epoch = static_cast<uint32_t>(epoch);
    Copy_text(c->timestamp, c->has_epoch ? nullptr : Xml_attr(&doc->root, "timestamp"));
    Xml_free(doc);
    c->parsed = true;
}

// The cache brought up to the file as it is now; false when there is no such file.
bool Current_version_file()
{
    VERSION_CACHE& c = version_cache;
    if (!c.path[0] || std::strcmp(c.root, web_root_dir) != 0) {
        std::memcpy(c.root, web_root_dir, sizeof c.root);
        std::snprintf(c.path, sizeof c.path, "%s/html/%s", c.root, WEB_VERSION_FILE);
        c.known = false;
        Stop_watch();
        watch_failed = false;
    }
    if (c.known && watch_fd >= 0 && !Folder_changed())
        return c.exists;
    // The watch is made before the file is looked at: a change after the look is reported.
    if (watch_fd < 0 && !watch_failed)
        Start_watch(c.path);
    struct stat st{};
    if (::stat(c.path, &st) != 0) {
        c.known = watch_fd >= 0;   // its creation is reported
        c.exists = false;
        return false;
    }
    const FILE_IDENTITY now{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    if (c.known && c.exists && Same_identity(c.id, now))
        return true;
    c.id = now;
    Read_version_file(&c);
    c.known = true;
    c.exists = true;
    watch_failed = false;
    return true;
}
}

int32_t Read_web_version(char* version, char* date)
{
    version[0] = '\0';
    date[0] = '\0';
    if (!Current_version_file() || !version_cache.parsed)
        return 0;
    VERSION_CACHE& c = version_cache;
    // The caller's buffers are as large as the cached texts.
    std::memcpy(version, c.version, sizeof c.version);
    if (!c.has_epoch) {
        std::memcpy(date, c.timestamp, sizeof c.timestamp);
        return 1;
    }
    const int order = in_xml_request ? xml_date_format : Db_getval(syst_mmiunits_date);
    const int h24 = (in_xml_request ? xml_time_format : Db_getval(syst_mmiunits_time)) != 0;
    if (!c.date_made || order != c.date_order || h24 != c.date_h24) {
        DATE_TIME dt;
        Seconds_to_time(&dt, c.epoch);
        Format_date_time(c.date, sizeof c.date, &dt, DATE_LAYOUT, order, h24);
        c.date_made = true;
        c.date_order = order;
        c.date_h24 = h24;
    }
    std::memcpy(date, c.date, sizeof c.date);
    return 1;
}

uint32_t Web_version_file_reads() { return version_file_reads; }

uint8_t Xml_read_webversion(XML_NODE* root, XML_ARG* args)
{
    if (!Xml_load_args(root, args))
        return 0;
    char version[WEB_VERSION_TEXT_SIZE];
    char date[WEB_VERSION_TEXT_SIZE];
    if (Read_web_version(version, date))
        return Xml_add_value_elem(root, {Xml_item_text("operation", "Success"),
                                         Xml_item_text("version", version),
                                         Xml_item_text("timestamp", date)}) != nullptr;
    return Xml_add_value_elem(root, {Xml_item_text("operation", "Failed")}) != nullptr;
}
