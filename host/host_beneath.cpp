#include "host/host_beneath.h"

#include "host/host_reset.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// How often openat2 is asked again when it reports a rename or mount in the folder meanwhile
// (EAGAIN), before the level-by-level walk takes over.
constexpr int OPENAT2_TRIES = 8;
constexpr int LEVELS_MAX = HOST_BENEATH_PATH_SIZE / 2;   // "a/" per level at the least

// The innermost record in force on this thread.
thread_local HOST_BENEATH* in_force = nullptr;
// Whether openat2 is tried: tests switch it off; a kernel without it switches it off for good.
bool openat2_wanted = true;
bool openat2_missing = false;

// The text without its leading "./" levels (the current directory named on the way to it).
const char* Without_dot_levels(const char* path)
{
    while (path[0] == '.' && path[1] == '/') {
        path += 2;
        while (*path == '/')
            ++path;
    }
    return std::strcmp(path, ".") == 0 ? path + 1 : path;
}

// The part of `path` below the record's folder ("" or starting with "/"), or none when the path
// does not lie inside it.
const char* Inside(const HOST_BENEATH* b, const char* path)
{
    path = Without_dot_levels(path);
    if (b->folder_len == 0)
        return path[0] == '/' ? nullptr : path;   // the current directory: every relative path
    if (std::strncmp(path, b->folder, b->folder_len) != 0)
        return nullptr;
    const char* rest = path + b->folder_len;
    if (*rest == '\0' || *rest == '/' || b->folder[b->folder_len - 1] == '/')
        return rest;
    return nullptr;
}

// The record whose folder holds the path and the part below it.
HOST_BENEATH* Record_of(const char* path, const char** rel)
{
    for (HOST_BENEATH* b = in_force; b; b = b->outer)
        if (b->in_force && (*rel = Inside(b, path)) != nullptr)
            return b;
    return nullptr;
}

// The levels of a relative path: the folders on the way joined by "/" into `way` (empty for
// none) and the last level's name into `leaf` ("." for the folder itself).  Empty and "." levels
// are passed over; a ".." level leaves the folder (EXDEV).
bool Split(const char* rel, char* way, char* leaf)
{
    char copy[HOST_BENEATH_PATH_SIZE];
    if (std::strlen(rel) >= sizeof copy) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::strcpy(copy, rel);
    const char* levels[LEVELS_MAX];
    int count = 0;
    for (char* p = copy; *p;) {
        char* end = std::strchr(p, '/');
        if (end)
            *end = '\0';
        if (std::strcmp(p, "..") == 0) {
            errno = EXDEV;
            return false;
        }
        if (p[0] && std::strcmp(p, ".") != 0)
            levels[count++] = p;
        if (!end)
            break;
        p = end + 1;
    }
    way[0] = '\0';
    if (count == 0) {
        std::strcpy(leaf, ".");
        return true;
    }
    if (std::strlen(levels[count - 1]) >= HOST_BENEATH_NAME_SIZE) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::strcpy(leaf, levels[count - 1]);
    size_t n = 0;
    for (int k = 0; k + 1 < count; ++k) {
        const size_t len = std::strlen(levels[k]);
        if (n)
            way[n++] = '/';
        std::memcpy(way + n, levels[k], len);
        n += len;
    }
    way[n] = '\0';
    return true;
}

// The folders on the way by openat2: the descriptor, -1 with errno, or -2 when the kernel lacks
// the call (or a rename race kept it from answering).
int Open_by_openat2(int root, const char* way)
{
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    for (int attempt = 0; attempt < OPENAT2_TRIES; ++attempt) {
        const long fd = ::syscall(SYS_openat2, root, way, &how, sizeof how);
        if (fd >= 0)
            return static_cast<int>(fd);
        if (errno == EINTR || errno == EAGAIN)
            continue;
        // A kernel without the call, or a filter that forbids it: the walk does the same work.
        if (errno == ENOSYS || errno == EPERM) {
            openat2_missing = true;
            return -2;
        }
        return -1;
    }
    return -2;
}

// The folders on the way, one level at a time, none of them followed when it is a link.
int Open_by_levels(int root, char* way)
{
    int cur = ::fcntl(root, F_DUPFD_CLOEXEC, 0);
    if (cur < 0)
        return -1;
    for (char* p = way; *p;) {
        char* end = std::strchr(p, '/');
        if (end)
            *end = '\0';
        int next;
        do
            next = ::openat(cur, p, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        while (next < 0 && errno == EINTR);
        if (next < 0) {
            int e = errno;
            struct stat st {};
            // A link opened without following is no folder: say that it is a link.
            if (e == ENOTDIR && ::fstatat(cur, p, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                e = ELOOP;
            ::close(cur);
            errno = e;
            return -1;
        }
        ::close(cur);
        cur = next;
        if (!end)
            break;
        p = end + 1;
    }
    return cur;
}

// The descriptor of the folder that holds the last level of `rel` below `root`, and that
// level's name in `leaf`: the descriptor (the caller closes it), or -1 with errno.
int Resolve(int root, const char* rel, char* leaf)
{
    char way[HOST_BENEATH_PATH_SIZE];
    if (!Split(rel, way, leaf))
        return -1;
    if (!way[0])
        return ::fcntl(root, F_DUPFD_CLOEXEC, 0);
    if (openat2_wanted && !openat2_missing) {
        const int fd = Open_by_openat2(root, way);
        if (fd != -2)
            return fd;
    }
    return Open_by_levels(root, way);
}
}  // namespace

HOST_BENEATH::~HOST_BENEATH() { Host_beneath_end(this); }

int Host_beneath_begin(HOST_BENEATH* b, const char* folder)
{
    Host_beneath_end(b);
    if (!folder) {
        errno = ENOENT;
        return -1;
    }
    folder = Without_dot_levels(folder);
    const size_t n = std::strlen(folder);
    if (n >= sizeof b->folder) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(b->folder, folder, n + 1);
    b->folder_len = n;
    while (b->folder_len > 1 && b->folder[b->folder_len - 1] == '/')
        b->folder[--b->folder_len] = '\0';
    int fd;
    do
        fd = ::open(b->folder_len ? b->folder : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    b->root = fd;
    b->outer = in_force;
    b->in_force = true;
    in_force = b;
    return 0;
}

void Host_beneath_end(HOST_BENEATH* b)
{
    if (!b)
        return;
    if (b->in_force) {
        // Records end in the reverse order of their start; one that ends out of turn is taken
        // out of the chain wherever it is.
        for (HOST_BENEATH** link = &in_force; *link; link = &(*link)->outer)
            if (*link == b) {
                *link = b->outer;
                break;
            }
    }
    if (b->root >= 0)
        ::close(b->root);
    b->root = -1;
    b->outer = nullptr;
    b->in_force = false;
}

int Host_beneath_check(const char* path)
{
    const char* rel = nullptr;
    const HOST_BENEATH* b = path ? Record_of(path, &rel) : nullptr;
    if (!b) {
        errno = EXDEV;
        return -1;
    }
    char leaf[HOST_BENEATH_NAME_SIZE];
    const int dir = Resolve(b->root, rel, leaf);
    if (dir < 0)
        return errno == ELOOP || errno == EXDEV || errno == ENAMETOOLONG ? -1 : 0;
    struct stat st {};
    const bool link = ::fstatat(dir, leaf, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    ::close(dir);
    if (link) {
        errno = ELOOP;
        return -1;
    }
    return 0;
}

HOST_AT::HOST_AT() : dir(AT_FDCWD) {}

HOST_AT::~HOST_AT()
{
    if (beneath && dir >= 0)
        ::close(dir);
}

bool Host_at(const char* path, HOST_AT* at)
{
    if (!path || !path[0]) {
        errno = ENOENT;
        return false;
    }
    const char* rel = nullptr;
    const HOST_BENEATH* b = Record_of(path, &rel);
    if (!b) {
        at->name = path;
        return true;
    }
    const int dir = Resolve(b->root, rel, at->leaf);
    if (dir < 0)
        return false;
    at->dir = dir;
    at->name = at->leaf;
    at->beneath = true;
    return true;
}

bool Host_beneath_holds(const char* path)
{
    const char* rel = nullptr;
    return path && Record_of(path, &rel) != nullptr;
}

void Host_beneath_use_openat2(bool use) { openat2_wanted = use; }

void Host_beneath_reset()
{
    in_force = nullptr;
    openat2_wanted = true;
    openat2_missing = false;
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/host_beneath", Host_beneath_reset};
}
