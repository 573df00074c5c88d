/*
 * Defines one writable 260-byte path buffer that starts as "./".
 */
#include "win/host_core/host_paths.h"

char szDbPath[260] = "./";
