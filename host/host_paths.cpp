/*
 * Holds the program-wide database path and puts it back to "./" on reset.
 */
#include "host/host_paths.h"
#include "host/host_reset.h"

#include <cstdio>

char szDbPath[260] = "./";

namespace {
void Host_paths_reset() { std::snprintf(szDbPath, sizeof szDbPath, "%s", "./"); }
const RESET_REGISTRATION reset_entry{RESET_RANK_HOST, "host/paths", Host_paths_reset};
}
