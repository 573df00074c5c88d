// Host file status and time stamps: the modification time (UTC seconds), size and mode bits of a
// disk file, and setting its access and modification times.
#pragma once
#include <cstdint>

struct HOST_FILE_STAT {
    uint32_t mode;     // the host's mode bits (0x8000 regular file, 0x4000 directory, ...)
    int64_t size;      // bytes
    int64_t mtime;     // modification time, seconds since 1970 UTC
};

// 0 and the status, or -1 when the file does not exist or cannot be read (out zeroed).
int Host_file_stat(const char* path, HOST_FILE_STAT* out);
// Set access and modification time to utc_seconds: 0, or -1 when the host refuses.
int Host_file_set_time(const char* path, int64_t utc_seconds);
