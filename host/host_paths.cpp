#include "host/host_paths.h"

char szDbPath[260] = "./";
