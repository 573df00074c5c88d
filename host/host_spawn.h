// Starting another program without waiting for it (the Session command "EXEC" and the
// field-reference tool's start).
#pragma once
#include <cstdint>

// Starts the program named by argv[0], searched on the search path, with argv (ended by a null
// entry) as its arguments, and returns at once.  Returns 0 when it was started; else prints
// "ERROR attempting \"<program>\":\n  " and the reason to the console and returns the error
// number (2 not found, 7 argument list too long, 8 not an executable format, 12 no memory,
// others as "errno = <n>").  An empty vector or program name is error 22 (invalid argument).
// Programs started here that have ended are reaped at the next call.
int32_t Exec_program(const char* const argv[]);
