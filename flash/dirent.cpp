#include "flash/dirent.h"

#include <cerrno>
#include <cstring>

#include "host/host_file.h"
#include "kernel/util.h"

namespace {
constexpr uint8_t DIR_ALLOC_TAG = 0;   // tag of the directory reader's blocks
constexpr uint32_t ATTR_DIRECTORY = 0x10;

bool Ends_in_separator(const char* name, size_t n)
{
    return n > 0 && (name[n - 1] == '\\' || name[n - 1] == '/' || name[n - 1] == ':');
}

// Reads the host's next entry into `current`: false at the end of the listing (or when the host
// fails to read on).
bool Next_entry(DIR_STREAM* dirp, HOST_DIR* listing)
{
    bool is_dir = false;
    if (Host_dir_read(listing, dirp->current.d_name, sizeof dirp->current.d_name, &is_dir) != 1)
        return false;
    dirp->current.attrib = is_dir ? ATTR_DIRECTORY : 0;
    return true;
}

HOST_DIR* Listing_of(DIR_STREAM* dirp) { return static_cast<HOST_DIR*>(dirp->find_handle); }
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

    HOST_DIR* d = Host_dir_open(host_dir);
    Free_32(DIR_ALLOC_TAG, host_dir);
    if (!d || !Next_entry(dirp, d)) {
        if (d)
            Host_dir_close(d);
        Free_32(DIR_ALLOC_TAG, pattern);
        Free_32(DIR_ALLOC_TAG, dirp);
        errno = ENOENT;
        return nullptr;
    }
    dirp->dirname = pattern;
    dirp->find_handle = d;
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
    if (Next_entry(dirp, Listing_of(dirp)))
        return &dirp->current;
    Host_dir_close(Listing_of(dirp));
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
    if (dirp->find_handle && Host_dir_close(Listing_of(dirp)) != 0) {
        errno = EBADF;
        result = -1;
    }
    std::memset(dirp, 0, sizeof *dirp);
    Free_32(DIR_ALLOC_TAG, dirp);
    return result;
}
