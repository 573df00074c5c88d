#include "host/host_filestat.h"

#include "host/host_beneath.h"
#include "host/host_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

static_assert(HOST_MODE_TYPE_MASK == S_IFMT && HOST_MODE_REGULAR == S_IFREG &&
              HOST_MODE_DIRECTORY == S_IFDIR && HOST_MODE_LINK == S_IFLNK);
static_assert(HOST_MODE_OWNER_WRITE == S_IWUSR &&
              HOST_MODE_WRITE_ALL == (S_IWUSR | S_IWGRP | S_IWOTH) &&
              HOST_MODE_READ_ALL == (S_IRUSR | S_IRGRP | S_IROTH));

namespace {
// The status of the file `name` in the folder of descriptor `dir` (flags as fstatat takes them).
int Stat_at(int dir, const char* name, int flags, HOST_FILE_STAT* out)
{
    struct stat st;
    if (::fstatat(dir, name, &st, flags) != 0)
        return -1;
    out->mode = static_cast<uint32_t>(st.st_mode);
    out->size = static_cast<int64_t>(st.st_size);
    out->mtime = static_cast<int64_t>(st.st_mtime);
    out->device = static_cast<uint64_t>(st.st_dev);
    out->inode = static_cast<uint64_t>(st.st_ino);
    return 0;
}

// The status of a path's file (following a link at its end when `follow` and the path is not
// below a folder reached by descriptor).
int Stat_of(const char* path, bool follow, HOST_FILE_STAT* out)
{
    if (!out) {
        errno = EINVAL;
        return -1;
    }
    *out = HOST_FILE_STAT{};
    HOST_AT at;
    if (!Host_at(path, &at))
        return -1;
    return Stat_at(at.dir, at.name, follow && !at.beneath ? 0 : AT_SYMLINK_NOFOLLOW, out);
}
}

int Host_file_stat(const char* path, HOST_FILE_STAT* out) { return Stat_of(path, true, out); }

int Host_file_link_stat(const char* path, HOST_FILE_STAT* out) { return Stat_of(path, false, out); }

int Host_dir_entry_stat(HOST_DIR* dir, const char* name, HOST_FILE_STAT* out)
{
    if (!out || !name) {
        errno = EINVAL;
        return -1;
    }
    *out = HOST_FILE_STAT{};
    const int fd = Host_dir_fd(dir);
    // One level of the listed folder: a name with a separator or ".." would reach elsewhere.
    if (fd < 0 || !name[0] || std::strchr(name, '/') || std::strcmp(name, "..") == 0) {
        errno = fd < 0 ? EBADF : EINVAL;
        return -1;
    }
    return Stat_at(fd, name, AT_SYMLINK_NOFOLLOW, out);
}

int Host_file_set_mode(const char* path, uint32_t mode)
{
    HOST_AT at;
    if (!Host_at(path, &at))
        return -1;
    return ::fchmodat(at.dir, at.name, static_cast<mode_t>(mode & HOST_MODE_PERMISSIONS),
                      at.beneath ? AT_SYMLINK_NOFOLLOW : 0) == 0
               ? 0
               : -1;
}

int Host_file_set_time(const char* path, int64_t utc_seconds)
{
    HOST_AT at;
    if (!path || !*path || !Host_at(path, &at))
        return -1;
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(utc_seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return ::utimensat(at.dir, at.name, times, at.beneath ? AT_SYMLINK_NOFOLLOW : 0) == 0 ? 0 : -1;
}
