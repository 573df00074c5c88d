#include "win/browsedir.h"

#include "host/host_reset.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

char browse_folder_name[BROWSE_PATH_SIZE];
int browse_requests = 0;
char browse_last_start[BROWSE_PATH_SIZE];

namespace {
BROWSE_SERVICES browse_services{};

// Room for a chosen path longer than the out path, so that one that does not fit is seen whole.
constexpr size_t CHOSEN_SIZE = 4096;

// The test hook: "cancel", or the folder chosen at once.
bool Scripted(const char* script, char* out, size_t size)
{
    if (std::strcmp(script, "cancel") == 0)
        return false;
    const int n = std::snprintf(out, size, "%s", script);
    return n > 0 && static_cast<size_t>(n) < size;
}
}  // namespace

void Browse_set_services(const BROWSE_SERVICES& services) { browse_services = services; }

char* Browse_for_directory(char* out_path)
{
    ++browse_requests;
    std::snprintf(browse_last_start, sizeof browse_last_start, "%s", browse_folder_name);
    static char chosen[CHOSEN_SIZE];
    chosen[0] = '\0';
    bool picked = false;
    if (const char* script = std::getenv("QZ817_FOLDER_DIALOG"))
        picked = Scripted(script, chosen, sizeof chosen);
    else if (browse_services.pick)
        picked = browse_services.pick(browse_folder_name, BROWSE_TITLE, chosen, sizeof chosen);
    if (!picked || !out_path || chosen[0] == '\0')
        return nullptr;
    const char separator = std::strchr(chosen, '/') ? '/' : '\\';
    size_t len = std::strlen(chosen);
    const bool ends = chosen[len - 1] == separator;
    // The path, its separator and the NUL must fit; a path that does not is not cut short into
    // another folder's name: it counts as cancelled.
    if (len + (ends ? 0 : 1) + 1 > BROWSE_PATH_SIZE)
        return nullptr;
    std::memcpy(out_path, chosen, len);
    if (!ends)
        out_path[len++] = separator;
    out_path[len] = '\0';
    // The display name: the chosen folder's last part.
    size_t end = len - 1, start = end;
    while (start > 0 && out_path[start - 1] != separator)
        --start;
    std::snprintf(browse_folder_name, sizeof browse_folder_name, "%.*s", static_cast<int>(end - start),
                  out_path + start);
    if (end == start)   // the root folder
        std::snprintf(browse_folder_name, sizeof browse_folder_name, "%c", separator);
    return out_path + len;
}

namespace {
void Browse_reset()
{
    browse_folder_name[0] = '\0';
    browse_requests = 0;
    browse_last_start[0] = '\0';
    browse_services = BROWSE_SERVICES{};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "win/browsedir", Browse_reset};
}  // namespace
