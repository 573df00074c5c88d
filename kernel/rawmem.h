// Counted blocks of the Malloc_32 family that are not cleared, for callers that write a block
// whole before reading it (reply texts, attribute lists): clearing them would only cost time.
#pragma once
#include <cstddef>
#include <cstdint>

// A block of `size` bytes counted as Malloc_32 counts it and given back with Free_32, its bytes
// left as they are; none on failure (reported as Malloc_32 reports it).
void* Malloc_32_unfilled(uint8_t tag, size_t size);
