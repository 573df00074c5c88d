#include "host/host_memory.h"

#include <malloc.h>

namespace {
// The largest block the heap serves itself; larger ones are still mapped (a whole database
// image, a history file read at once).
constexpr int HEAP_BLOCK_MAX = 4 * 1024 * 1024;
// Free memory the heap keeps at its top before giving it back to the system: room for a few
// blocks of the largest size, so a request does not trim what the next one needs again.
constexpr int HEAP_TRIM_KEEP = 4 * HEAP_BLOCK_MAX;
}  // namespace

void Host_memory_setup()
{
    mallopt(M_MMAP_THRESHOLD, HEAP_BLOCK_MAX);
    mallopt(M_TRIM_THRESHOLD, HEAP_TRIM_KEEP);
}
