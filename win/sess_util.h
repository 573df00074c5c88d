// Session commands for files, the unit link and utilities: "TEST", "TESTFILE", "TESTPARAM",
// "FILECMD", "EXEC", "CMDBUF", "UNAUTH", "CLS", "RESET81", "VARS", "LOADPARAMS", "SAVEPARAMS",
// "READ81", "RUN81", "IMPORT", "TIMEIT", "GETSECONDS" and "GETTIME".
#pragma once
#include <cstdint>

#include "win/sess_task.h"

// The handler of an upper-cased command word of this module, or null.
SESS_HANDLER Sess_util_handler(const char* word);

// IMPORT files may import further files, this many deep.
constexpr int32_t IMPORT_DEPTH_MAX = 8;
