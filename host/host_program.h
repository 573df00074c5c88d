// The running program's own file.
#pragma once
#include <cstddef>

// The full path of the running program into out (at most size - 1 characters, always
// terminated when size is not 0).  False, with out empty, when it cannot be found or does not fit.
bool Host_program_path(char* out, size_t size);
