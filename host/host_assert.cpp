/*
 * Reports a failed invariant on standard error, flushes it, then aborts without returning.
 */
#include "host/host_assert.h"

#include <cstdio>
#include <cstdlib>

#if QZ_ASSERTS_ACTIVE
void Qz_assert_failed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "QZ_ASSERT failed: %s at %s:%d\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}
#endif
