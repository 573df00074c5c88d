#include "host/host_filestat.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

static_assert(HOST_MODE_TYPE_MASK == S_IFMT && HOST_MODE_REGULAR == S_IFREG &&
              HOST_MODE_DIRECTORY == S_IFDIR && HOST_MODE_LINK == S_IFLNK);
static_assert(HOST_MODE_OWNER_WRITE == S_IWUSR &&
              HOST_MODE_WRITE_ALL == (S_IWUSR | S_IWGRP | S_IWOTH) &&
              HOST_MODE_READ_ALL == (S_IRUSR | S_IRGRP | S_IROTH));

namespace {
using STAT_CALL = int (*)(const char*, struct stat*);

int Stat_with(STAT_CALL call, const char* path, HOST_FILE_STAT* out)
{
    if (!out) {
        errno = EINVAL;
        return -1;
    }
    *out = HOST_FILE_STAT{};
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    struct stat st;
    if (call(path, &st) != 0)
        return -1;
    out->mode = static_cast<uint32_t>(st.st_mode);
    out->size = static_cast<int64_t>(st.st_size);
    out->mtime = static_cast<int64_t>(st.st_mtime);
    out->device = static_cast<uint64_t>(st.st_dev);
    out->inode = static_cast<uint64_t>(st.st_ino);
    return 0;
}
}

int Host_file_stat(const char* path, HOST_FILE_STAT* out) { return Stat_with(::stat, path, out); }

int Host_file_link_stat(const char* path, HOST_FILE_STAT* out)
{
    return Stat_with(::lstat, path, out);
}

int Host_file_set_mode(const char* path, uint32_t mode)
{
    if (!path) {
        errno = ENOENT;
        return -1;
    }
    return ::chmod(path, static_cast<mode_t>(mode & HOST_MODE_PERMISSIONS)) == 0 ? 0 : -1;
}

int Host_file_set_time(const char* path, int64_t utc_seconds)
{
    if (!path || !*path)
        return -1;
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(utc_seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return utimensat(AT_FDCWD, path, times, 0) == 0 ? 0 : -1;
}
