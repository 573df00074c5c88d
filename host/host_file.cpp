#include "host/host_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(HOST_SEEK_SET == SEEK_SET && HOST_SEEK_CUR == SEEK_CUR && HOST_SEEK_END == SEEK_END);

namespace {
constexpr mode_t MODE_DIRECTORY = 0777;   // a new directory's permissions before the mask

// A listing is the C library's directory stream under the host's own (incomplete) type.
DIR* Stream_of(HOST_DIR* dir) { return reinterpret_cast<DIR*>(dir); }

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
    int fd;
    do
        fd = ::open(path, Open_flags(flags), static_cast<mode_t>(mode));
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

int Host_file_remove(const char* path) { return ::unlink(path) == 0 ? 0 : -1; }

int Host_file_rename(const char* old_path, const char* new_path)
{
    return ::rename(old_path, new_path) == 0 ? 0 : -1;
}

int Host_dir_make(const char* path) { return ::mkdir(path, MODE_DIRECTORY) == 0 ? 0 : -1; }

int Host_dir_remove(const char* path) { return ::rmdir(path) == 0 ? 0 : -1; }

char* Host_dir_current(char* buffer, size_t size) { return ::getcwd(buffer, size); }

HOST_DIR* Host_dir_open(const char* path)
{
    if (!path) {
        errno = ENOENT;
        return nullptr;
    }
    return reinterpret_cast<HOST_DIR*>(::opendir(path));
}

int Host_dir_read(HOST_DIR* dir, char* name, size_t name_size, bool* is_dir)
{
    if (!dir || !name || name_size == 0 || !is_dir) {
        errno = EINVAL;
        return -1;
    }
    errno = 0;
    const struct dirent* e = ::readdir(Stream_of(dir));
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
    return ::closedir(Stream_of(dir)) == 0 ? 0 : -1;
}
