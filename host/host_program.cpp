/*
 * Resolves the /proc/self/exe link; readlink adds no terminator and cuts silently, so a completely
 * filled buffer counts as failure.
 */
#include "host/host_program.h"

#include <unistd.h>

bool Host_program_path(char* out, size_t size)
{
    if (size == 0)
        return false;
    out[0] = '\0';
    const ssize_t n = readlink("/proc/self/exe", out, size);
    if (n <= 0 || static_cast<size_t>(n) >= size) {
        out[0] = '\0';
        return false;
    }
    out[n] = '\0';
    return true;
}
