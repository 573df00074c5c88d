#include "host/host_file.h"

#include "host/host_beneath.h"
#include "host/host_filestat.h"

#include <cerrno>
#include <climits>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A listing: the C library's directory stream, the entry it gave last (valid until the next
// read), and whether its folder was reached by descriptor below a held folder (host_beneath.h:
// no link in it is followed).
struct HOST_DIR {
    DIR* stream;
    const struct dirent* last;
    bool beneath;
};

static_assert(HOST_SEEK_SET == SEEK_SET && HOST_SEEK_CUR == SEEK_CUR && HOST_SEEK_END == SEEK_END);

namespace {
constexpr mode_t MODE_DIRECTORY = 0777;   // a new directory's permissions before the mask
constexpr mode_t MODE_PERMISSION_BITS = 07777;
// Temporary names tried before a replacement gives up (another process may hold one).
constexpr int TEMP_NAME_TRIES = 64;
constexpr unsigned TEMP_SUFFIX_MOD = 1000000u;
constexpr size_t TEMP_SUFFIX_DIGITS = 6;   // "<target>.NNNNNN~"

// Whether a folder entry has the temporary files' name form (a name, ".", six digits, "~"), and
// the name of the file it was to replace.
bool Temp_target(const char* name, char* target, size_t size)
{
    const size_t n = std::strlen(name);
    const size_t tail = 1 + TEMP_SUFFIX_DIGITS + 1;
    if (n <= tail || n - tail >= size || name[n - tail] != '.' || name[n - 1] != '~')
        return false;
    for (size_t i = n - tail + 1; i < n - 1; ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    std::memcpy(target, name, n - tail);
    target[n - tail] = '\0';
    return true;
}

DIR* Stream_of(HOST_DIR* dir) { return dir->stream; }

int Open_flags(uint32_t flags)
{
    int f = O_CLOEXEC;
    switch (flags & HOST_OPEN_ACCESS_MASK) {
    case HOST_OPEN_WRITE: f |= O_WRONLY; break;
    case HOST_OPEN_READ_WRITE: f |= O_RDWR; break;
    default: f |= O_RDONLY; break;
    }
    if (flags & HOST_OPEN_APPEND)
        f |= O_APPEND;
    if (flags & HOST_OPEN_CREATE)
        f |= O_CREAT;
    if (flags & HOST_OPEN_TRUNCATE)
        f |= O_TRUNC;
    if (flags & HOST_OPEN_EXCLUSIVE)
        f |= O_EXCL;
    return f;
}

// Whether an entry is a directory.  Where the file system does not tell the type in the listing,
// the entry itself is asked (a symbolic link is not followed).
bool Entry_is_dir(DIR* d, const struct dirent* e)
{
    if (e->d_type != DT_UNKNOWN)
        return e->d_type == DT_DIR;
    struct stat st;
    return ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}
}

int Host_file_open(const char* path, uint32_t flags, uint32_t mode)
{
    HOST_AT at;
    if (!Host_at(path, &at))
        return -1;
    const int how = Open_flags(flags) | (at.beneath ? O_NOFOLLOW : 0);
    int fd;
    do
        fd = ::openat(at.dir, at.name, how, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    return fd;
}

int64_t Host_file_read(int fd, void* dst, size_t count)
{
    ssize_t r;
    do
        r = ::read(fd, dst, count);
    while (r < 0 && errno == EINTR);
    return r;
}

int64_t Host_file_read_full(int fd, void* dst, size_t count)
{
    size_t got = 0;
    while (got < count) {
        const int64_t n = Host_file_read(fd, static_cast<unsigned char*>(dst) + got, count - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(got);
}

int64_t Host_file_write(int fd, const void* src, size_t count)
{
    const char* bytes = static_cast<const char*>(src);
    size_t done = 0;
    while (done < count) {
        const ssize_t w = ::write(fd, bytes + done, count - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return done > 0 ? static_cast<int64_t>(done) : -1;
        done += static_cast<size_t>(w);
    }
    return static_cast<int64_t>(done);
}

int64_t Host_file_seek(int fd, int64_t offset, int origin)
{
    return ::lseek(fd, static_cast<off_t>(offset), origin);
}

int Host_file_close(int fd) { return ::close(fd); }

int Host_file_truncate(int fd, int64_t size)
{
    int r;
    do
        r = ::ftruncate(fd, static_cast<off_t>(size));
    while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : -1;
}

namespace {
// Flushes the folder that holds `path`, so that a rename in it is on the disk too.  A folder that
// cannot be opened or flushed is passed over: the rename itself has happened.
void Sync_folder_of(const char* path)
{
    char folder[HOST_REPLACE_PATH_SIZE];
    std::snprintf(folder, sizeof folder, "%s", path);
    char* slash = std::strrchr(folder, '/');
    if (!slash)
        std::snprintf(folder, sizeof folder, ".");
    else if (slash == folder)
        folder[1] = '\0';
    else
        *slash = '\0';
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
}

HOST_FILE_REPLACE::~HOST_FILE_REPLACE() { Host_file_replace_abort(this); }

int Host_file_replace_begin(HOST_FILE_REPLACE* r, const char* path, uint32_t mode)
{
    Host_file_replace_abort(r);
    r->failed = false;
    r->target[0] = r->temp[0] = '\0';
    if (!path || !path[0] || std::strlen(path) >= sizeof r->target) {
        errno = path && path[0] ? ENAMETOOLONG : ENOENT;
        return -1;
    }
    // A link is replaced at the file it names, so that the link stays a link; below a folder
    // reached by descriptor no link is followed, so a link there is refused.
    const bool beneath = Host_beneath_holds(path);
    HOST_FILE_STAT st {};
    const bool exists = Host_file_stat(path, &st) == 0;
    if (exists && beneath && (st.mode & HOST_MODE_TYPE_MASK) == HOST_MODE_LINK) {
        errno = ELOOP;
        return -1;
    }
    char resolved[PATH_MAX];
    if (exists && !beneath && ::realpath(path, resolved) && std::strlen(resolved) < sizeof r->target)
        std::snprintf(r->target, sizeof r->target, "%s", resolved);
    else
        std::snprintf(r->target, sizeof r->target, "%s", path);
    // The name varies with the process and the moment, so that two writers of one target never
    // share a temporary file.
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    for (int attempt = 0; attempt < TEMP_NAME_TRIES; ++attempt) {
        const unsigned suffix = (static_cast<unsigned>(::getpid()) * 7919u + static_cast<unsigned>(attempt) * 104729u +
                                 static_cast<unsigned>(now.tv_nsec / 1000)) %
                                TEMP_SUFFIX_MOD;
        const int n = std::snprintf(r->temp, sizeof r->temp, "%s.%06u~", r->target, suffix);
        if (n < 0 || static_cast<size_t>(n) >= sizeof r->temp) {
            r->temp[0] = '\0';
            errno = ENAMETOOLONG;
            return -1;
        }
        r->fd = Host_file_open(r->temp, HOST_OPEN_WRITE | HOST_OPEN_CREATE | HOST_OPEN_EXCLUSIVE, mode);
        if (r->fd >= 0) {
            // Held until the descriptor is closed (commit, abort or the end of the process): a
            // start-up clean-up leaves the file alone meanwhile.  The file is new, so the lock is
            // free.
            (void)::flock(r->fd, LOCK_EX | LOCK_NB);
            break;
        }
        if (errno != EEXIST) {
            r->temp[0] = '\0';
            return -1;
        }
    }
    if (r->fd < 0) {
        r->temp[0] = '\0';
        return -1;
    }
    if (exists && ::fchmod(r->fd, static_cast<mode_t>(st.mode) & MODE_PERMISSION_BITS) != 0) {
        const int e = errno;
        Host_file_replace_abort(r);
        errno = e;
        return -1;
    }
    return 0;
}

int Host_file_replace_write(HOST_FILE_REPLACE* r, const void* src, size_t count)
{
    if (r->fd < 0 || r->failed) {
        if (r->fd < 0)
            errno = EBADF;
        r->failed = true;
        return -1;
    }
    if (count == 0)
        return 0;
    if (Host_file_write(r->fd, src, count) != static_cast<int64_t>(count)) {
        if (errno == 0)
            errno = ENOSPC;
        r->failed = true;
        return -1;
    }
    return 0;
}

int Host_file_replace_commit(HOST_FILE_REPLACE* r)
{
    if (r->fd < 0 || r->failed) {
        const int e = r->fd < 0 ? EBADF : (errno != 0 ? errno : EIO);
        Host_file_replace_abort(r);
        errno = e;
        return -1;
    }
    int synced;
    do
        synced = ::fsync(r->fd);
    while (synced != 0 && errno == EINTR);
    const int fd = r->fd;
    r->fd = -1;
    const bool closed = ::close(fd) == 0;
    if (synced != 0 || !closed || Host_file_rename(r->temp, r->target) != 0) {
        const int e = errno;
        Host_file_remove(r->temp);
        r->temp[0] = '\0';
        errno = e;
        return -1;
    }
    r->temp[0] = '\0';
    Sync_folder_of(r->target);
    return 0;
}

void Host_file_replace_abort(HOST_FILE_REPLACE* r)
{
    const int e = errno;
    if (r->fd >= 0)
        ::close(r->fd);
    r->fd = -1;
    if (r->temp[0])
        Host_file_remove(r->temp);
    r->temp[0] = '\0';
    errno = e;
}

int Host_file_replace(const char* path, const void* data, size_t size, uint32_t mode)
{
    HOST_FILE_REPLACE r;
    if (Host_file_replace_begin(&r, path, mode) != 0)
        return -1;
    if (Host_file_replace_write(&r, data, size) != 0) {
        Host_file_replace_abort(&r);
        return -1;
    }
    return Host_file_replace_commit(&r);
}

int Host_file_replace_clean(const char* folder, HOST_REPLACE_OWN own)
{
    DIR* d = folder && own ? ::opendir(folder) : nullptr;
    if (!d)
        return -1;
    const int dfd = ::dirfd(d);
    int removed = 0;
    while (const struct dirent* e = ::readdir(d)) {
        char target[NAME_MAX + 1];
        if (!Temp_target(e->d_name, target, sizeof target) || !own(target))
            continue;
        // Opened without following a link and without waiting (a FIFO of that name): only a
        // regular file that no writer holds is removed, and only while it is still the file
        // that was checked.
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {}, now {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == held.st_ino &&
            now.st_dev == held.st_dev && ::unlinkat(dfd, e->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(d);
    return removed;
}

int Host_file_remove(const char* path)
{
    HOST_AT at;
    return Host_at(path, &at) && ::unlinkat(at.dir, at.name, 0) == 0 ? 0 : -1;
}

int Host_file_rename(const char* old_path, const char* new_path)
{
    HOST_AT from, to;
    if (!Host_at(old_path, &from) || !Host_at(new_path, &to))
        return -1;
    // Nothing moves between a folder reached by descriptor and the outside of it.
    if (from.beneath != to.beneath) {
        errno = EXDEV;
        return -1;
    }
    return ::renameat(from.dir, from.name, to.dir, to.name) == 0 ? 0 : -1;
}

int Host_dir_make(const char* path)
{
    HOST_AT at;
    return Host_at(path, &at) && ::mkdirat(at.dir, at.name, MODE_DIRECTORY) == 0 ? 0 : -1;
}

int Host_dir_remove(const char* path)
{
    HOST_AT at;
    return Host_at(path, &at) && ::unlinkat(at.dir, at.name, AT_REMOVEDIR) == 0 ? 0 : -1;
}

char* Host_dir_current(char* buffer, size_t size) { return ::getcwd(buffer, size); }

int Host_dir_change(const char* path) { return path ? ::chdir(path) : -1; }

namespace {
// The listing over an open stream: the listing, or null (errno ENOMEM, the stream closed).
HOST_DIR* Listing_over(DIR* d, bool beneath)
{
    if (!d)
        return nullptr;
    auto* dir = static_cast<HOST_DIR*>(std::malloc(sizeof(HOST_DIR)));
    if (!dir) {
        ::closedir(d);
        errno = ENOMEM;
        return nullptr;
    }
    dir->stream = d;
    dir->last = nullptr;
    dir->beneath = beneath;
    return dir;
}
}

HOST_DIR* Host_dir_open(const char* path)
{
    HOST_AT at;
    if (!Host_at(path, &at))
        return nullptr;
    if (!at.beneath)
        return Listing_over(::opendir(path), false);
    int fd;
    do
        fd = ::openat(at.dir, at.name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A link opened as a folder without following is no folder: say that it is a link.
        struct stat st {};
        if (errno == ENOTDIR && ::fstatat(at.dir, at.name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            errno = ELOOP;
        return nullptr;
    }
    DIR* d = ::fdopendir(fd);
    if (!d) {
        const int e = errno;
        ::close(fd);
        errno = e;
    }
    return Listing_over(d, true);
}

int Host_dir_read(HOST_DIR* dir, char* name, size_t name_size, bool* is_dir)
{
    if (!dir || !name || name_size == 0 || !is_dir) {
        errno = EINVAL;
        return -1;
    }
    errno = 0;
    const struct dirent* e = ::readdir(Stream_of(dir));
    dir->last = e;
    if (!e)
        return errno == 0 ? 0 : -1;
    std::strncpy(name, e->d_name, name_size - 1);
    name[name_size - 1] = '\0';
    *is_dir = Entry_is_dir(Stream_of(dir), e);
    return 1;
}

int Host_dir_close(HOST_DIR* dir)
{
    if (!dir) {
        errno = EBADF;
        return -1;
    }
    const int closed = ::closedir(Stream_of(dir));
    std::free(dir);
    return closed == 0 ? 0 : -1;
}

int Host_dir_fd(HOST_DIR* dir) { return dir ? ::dirfd(Stream_of(dir)) : -1; }

void Host_own_output_find(HOST_OWN_OUTPUT* own)
{
    own->count = 0;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat out {};
        if (::fstat(fd, &out) == 0 && S_ISREG(out.st_mode)) {
            own->device[own->count] = static_cast<uint64_t>(out.st_dev);
            own->inode[own->count] = static_cast<uint64_t>(out.st_ino);
            ++own->count;
        }
    }
}

bool Host_dir_last_is_own_output(HOST_DIR* dir, const HOST_OWN_OUTPUT* own)
{
    if (!dir || !dir->last || !own)
        return false;
    const struct dirent* e = dir->last;
    if (own->count == 0)
        return false;
    // A regular file by the listing is looked at only when its file number is one of theirs; a
    // link (followed as every host call follows it, outside a held folder) or an entry of a
    // type the listing does not tell is looked at itself.
    const bool look = e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
    bool numbered = false;
    for (int k = 0; k < own->count; ++k)
        numbered |= static_cast<uint64_t>(e->d_ino) == own->inode[k];
    if (!(e->d_type == DT_REG && numbered) && !look)
        return false;
    struct stat file {};
    const int follow = dir->beneath || e->d_type == DT_REG ? AT_SYMLINK_NOFOLLOW : 0;
    if (::fstatat(::dirfd(Stream_of(dir)), e->d_name, &file, follow) != 0 || !S_ISREG(file.st_mode))
        return false;
    for (int k = 0; k < own->count; ++k)
        if (static_cast<uint64_t>(file.st_dev) == own->device[k] && static_cast<uint64_t>(file.st_ino) == own->inode[k])
            return true;
    return false;
}
