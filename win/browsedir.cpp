#include "win/browsedir.h"

#include "host/host_reset.h"

#include <cstdio>

char browse_folder_name[BROWSE_PATH_SIZE];
int browse_requests = 0;
char browse_last_start[BROWSE_PATH_SIZE];

const char* Browse_for_directory(char*)
{
    // The picker has no window to show in this build: it records the request and cancels.
    ++browse_requests;
    std::snprintf(browse_last_start, sizeof browse_last_start, "%s", browse_folder_name);
    return nullptr;
}

namespace {
void Browse_reset()
{
    browse_folder_name[0] = '\0';
    browse_requests = 0;
    browse_last_start[0] = '\0';
}
const RESET_REGISTRATION reset_entry{RESET_RANK_SUBSYSTEM, "win/browsedir", Browse_reset};
}  // namespace
