// Host file status and time stamps: the modification time (UTC seconds), size and mode bits of a
// disk file, setting its mode bits, and setting its access and modification times.
#pragma once
#include <cstdint>

// The host's mode bits: the type of the file and its permissions.
constexpr uint32_t HOST_MODE_TYPE_MASK = 0170000;
constexpr uint32_t HOST_MODE_REGULAR = 0100000;
constexpr uint32_t HOST_MODE_DIRECTORY = 0040000;
constexpr uint32_t HOST_MODE_LINK = 0120000;        // a symbolic link (Host_file_link_stat)
constexpr uint32_t HOST_MODE_PERMISSIONS = 07777;   // permission, set-id and sticky bits
constexpr uint32_t HOST_MODE_READ_ALL = 0444;       // read for owner, group and others
constexpr uint32_t HOST_MODE_WRITE_ALL = 0222;      // write for owner, group and others
constexpr uint32_t HOST_MODE_OWNER_WRITE = 0200;

struct HOST_FILE_STAT {
    uint32_t mode;     // the host's mode bits (HOST_MODE_*)
    int64_t size;      // bytes
    int64_t mtime;     // modification time, seconds since 1970 UTC
    uint64_t device;   // device and file number: equal for two names of one file
    uint64_t inode;
};

// 0 and the status, or -1 with errno when the file does not exist or cannot be read (out
// zeroed).  A symbolic link is followed.
int Host_file_stat(const char* path, HOST_FILE_STAT* out);
// Host_file_stat of the path itself: a symbolic link is not followed (its type is HOST_MODE_LINK).
int Host_file_link_stat(const char* path, HOST_FILE_STAT* out);
// Host_file_link_stat of the entry `name` (one level, no separator) of a listing (host_file.h),
// by the listing's own descriptor: the entry of the folder that was opened, not its path again.
struct HOST_DIR;
int Host_dir_entry_stat(HOST_DIR* dir, const char* name, HOST_FILE_STAT* out);
// Sets the permission bits (HOST_MODE_PERMISSIONS) of a file or directory: 0, or -1 with errno.
int Host_file_set_mode(const char* path, uint32_t mode);
// Set access and modification time to utc_seconds: 0, or -1 when the host refuses.
int Host_file_set_time(const char* path, int64_t utc_seconds);
