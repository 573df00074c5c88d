// The record of one directory listing and of the entry it handed out last: what the directory
// reader (flash/dirent.h) fills and what a status look at that entry (flash/filetime.h) reads.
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
