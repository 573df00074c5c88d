#include "flash/dirent.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>

#include "kernel/util.h"

namespace {
constexpr uint8_t DIR_ALLOC_TAG = 0;   // tag of the directory reader's blocks
constexpr uint32_t ATTR_DIRECTORY = 0x10;

bool Ends_in_separator(const char* name, size_t n)
{
    return n > 0 && (name[n - 1] == '\\' || name[n - 1] == '/' || name[n - 1] == ':');
}

// Copies the host's entry into `current`.
void Take_entry(DIR_STREAM* dirp, const struct dirent* e)
{
    std::strncpy(dirp->current.d_name, e->d_name, DIR_NAME_MAX);
    dirp->current.d_name[DIR_NAME_MAX] = '\0';
    dirp->current.attrib = e->d_type == DT_DIR ? ATTR_DIRECTORY : 0;
}

// The next entry of the host's listing, or null at its end.
const struct dirent* Next_entry(void* handle)
{
    errno = 0;
    return ::readdir(static_cast<DIR*>(handle));
}
}

DIR_STREAM* Dir_open(const char* dirname)
{
    if (!dirname) {
        errno = ENOENT;
        return nullptr;
    }
    const size_t n = std::strlen(dirname);
    const bool bare = n == 0 || Ends_in_separator(dirname, n);
    auto* dirp = static_cast<DIR_STREAM*>(Malloc_32(DIR_ALLOC_TAG, sizeof(DIR_STREAM)));
    char* pattern = static_cast<char*>(Malloc_32(DIR_ALLOC_TAG, n + 3));
    // The directory itself for the host: the pattern without its "*" (and "." for none).
    char* host_dir = static_cast<char*>(Malloc_32(DIR_ALLOC_TAG, n + 2));
    if (!dirp || !pattern || !host_dir) {
        Free_32(DIR_ALLOC_TAG, dirp);
        Free_32(DIR_ALLOC_TAG, pattern);
        Free_32(DIR_ALLOC_TAG, host_dir);
        errno = ENOMEM;
        return nullptr;
    }
    std::memcpy(pattern, dirname, n);
    size_t p = n;
    if (!bare)
        pattern[p++] = '\\';
    pattern[p++] = '*';
    pattern[p] = '\0';
    for (size_t i = 0; i < n; ++i)
        host_dir[i] = dirname[i] == '\\' ? '/' : dirname[i];
    host_dir[n] = '\0';
    if (n == 0)
        std::strcpy(host_dir, ".");

    DIR* d = ::opendir(host_dir);
    Free_32(DIR_ALLOC_TAG, host_dir);
    const struct dirent* first = d ? Next_entry(d) : nullptr;
    if (!first) {
        if (d)
            ::closedir(d);
        Free_32(DIR_ALLOC_TAG, pattern);
        Free_32(DIR_ALLOC_TAG, dirp);
        errno = ENOENT;
        return nullptr;
    }
    dirp->dirname = pattern;
    dirp->find_handle = d;
    Take_entry(dirp, first);
    dirp->dirent_filled = 1;
    return dirp;
}

DIR_ENTRY* Dir_read(DIR_STREAM* dirp)
{
    if (!dirp || !dirp->find_handle) {
        errno = EBADF;
        return nullptr;
    }
    if (dirp->dirent_filled) {
        dirp->dirent_filled = 0;
        return &dirp->current;
    }
    if (const struct dirent* e = Next_entry(dirp->find_handle)) {
        Take_entry(dirp, e);
        return &dirp->current;
    }
    ::closedir(static_cast<DIR*>(dirp->find_handle));
    dirp->find_handle = nullptr;
    errno = ENOENT;
    return nullptr;
}

int32_t Dir_close(DIR_STREAM* dirp)
{
    if (!dirp) {
        errno = EBADF;
        return -1;
    }
    int32_t result = 0;
    Free_32(DIR_ALLOC_TAG, dirp->dirname);
    if (dirp->find_handle && ::closedir(static_cast<DIR*>(dirp->find_handle)) != 0) {
        errno = EBADF;
        result = -1;
    }
    std::memset(dirp, 0, sizeof *dirp);
    Free_32(DIR_ALLOC_TAG, dirp);
    return result;
}
