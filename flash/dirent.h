// Directory reader over the host's directory listing: Dir_open, then Dir_read until it gives
// null, then Dir_close.  The entries "." and ".." come like any others.
#pragma once
#include <cstdint>

constexpr int32_t DIR_NAME_MAX = 260;   // characters of an entry name

struct DIR_ENTRY {
    char d_name[DIR_NAME_MAX + 1];   // the entry's name
    uint32_t attrib;                 // host attributes (FILE_ATTR_DIRECTORY for a directory)
};

struct DIR_STREAM {
    char* dirname;           // the search pattern: the directory, a separator and "*"
    DIR_ENTRY current;       // the entry handed out last
    uint8_t dirent_filled;   // the entry found by the opening search is still to be handed out
    void* find_handle;       // the host's listing; null once finished or closed
};

// Opens the listing of a directory ("" is the current one): the stream with the first entry
// found, or null with errno 2 when the directory cannot be listed.
DIR_STREAM* Dir_open(const char* dirname);
// The next entry, or null: errno 2 after the last entry, errno 9 for no stream or a finished one.
DIR_ENTRY* Dir_read(DIR_STREAM* dirp);
// Ends the listing and frees the stream: 0, or -1 with errno 9 for no stream.
int32_t Dir_close(DIR_STREAM* dirp);
