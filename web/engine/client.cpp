/*
 * Brings the embedded client files into a folder without replacing files that lack the client's
 * mark. The copy in the folder is classified first, and only a missing or an outdated marked copy
 * is written. One file's failure does not stop the others, but it turns the result into -1 even
 * when other files were written.
 */
#include "web/engine/client.h"

#include "host/host_file.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
constexpr uint32_t CLIENT_FILE_MODE = 0644;
constexpr size_t CLIENT_PATH_SIZE = 1024;
// A copy larger than this is no copy of the client: it is left alone.
constexpr size_t CLIENT_FILE_MAX = 1 << 20;

enum class COPY { MISSING, OURS_SAME, OURS_OLD, FOREIGN };

COPY Copy_there(const char* path, const WEB_CLIENT_FILE& file)
{
    const int fd = Host_file_open(path, HOST_OPEN_READ, 0);
    if (fd < 0)
        return COPY::MISSING;
    // One byte more than the limit, so that a file over it is seen as too large instead of being
    // cut to the limit.
    std::unique_ptr<unsigned char[]> data(new unsigned char[CLIENT_FILE_MAX + 1]);
    const int64_t n = Host_file_read_full(fd, data.get(), CLIENT_FILE_MAX + 1);
    Host_file_close(fd);
    if (n < 0 || static_cast<size_t>(n) > CLIENT_FILE_MAX)
        return COPY::FOREIGN;
    const auto size = static_cast<size_t>(n);
    const void* end = std::memchr(data.get(), '\n', size);
    const size_t first = end ? static_cast<size_t>(static_cast<const unsigned char*>(end) - data.get()) : size;
    const size_t mark = std::strlen(web_client_mark);
    bool marked = false;
    // The bound keeps the compare inside the first line; as a sum it cannot wrap when the line is
    // shorter than the mark.
    for (size_t k = 0; k + mark <= first && !marked; ++k)
        marked = std::memcmp(data.get() + k, web_client_mark, mark) == 0;
    if (!marked)
        return COPY::FOREIGN;
    return size == file.size && std::memcmp(data.get(), file.data, size) == 0 ? COPY::OURS_SAME : COPY::OURS_OLD;
}
}  // namespace

int32_t Web_client_write(const char* folder)
{
    int32_t written = 0;
    bool failed = false;
    for (int32_t k = 0; k < web_client_file_count; ++k) {
        const WEB_CLIENT_FILE& file = web_client_files[k];
        char path[CLIENT_PATH_SIZE];
        const int n = std::snprintf(path, sizeof path, "%s/%s", folder, file.name);
        // A cut path would name another file, so nothing is written for it.
        if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
            failed = true;
            continue;
        }
        const COPY copy = Copy_there(path, file);
        if (copy == COPY::OURS_SAME || copy == COPY::FOREIGN)
            continue;
        if (Host_file_replace(path, file.data, file.size, CLIENT_FILE_MODE) != 0)
            failed = true;
        else
            ++written;
    }
    return failed ? -1 : written;
}
