#include "host/host_filestat.h"

#include <fcntl.h>
#include <sys/stat.h>

int Host_file_stat(const char* path, HOST_FILE_STAT* out)
{
    if (!out)
        return -1;
    *out = HOST_FILE_STAT{};
    if (!path || !*path)
        return -1;
    struct stat st;
    if (stat(path, &st) != 0)
        return -1;
    out->mode = static_cast<uint32_t>(st.st_mode);
    out->size = static_cast<int64_t>(st.st_size);
    out->mtime = static_cast<int64_t>(st.st_mtime);
    return 0;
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
