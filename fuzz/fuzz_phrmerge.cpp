// Three current-form phrase tables with any bytes: the input is split at its first two bytes
// 0x00 into phrases.bse, phrases.upd and phrases.tbl, and merged.  The merge completes or stops
// with its message, never storing past its work area or reading past a line.
#include "fuzz/tooltree.h"
#include "win/phrmerge.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_tree_start();
    Fuzz_tree_clear();
    const char* names[] = {"WIN/phrases.bse", "WIN/phrases.upd", "WIN/phrases.tbl"};
    size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        size_t end = size;
        if (part < 2) {
            const void* zero = std::memchr(data + at, 0, size - at);
            if (zero)
                end = static_cast<size_t>(static_cast<const uint8_t*>(zero) - data);
        }
        Fuzz_tree_write(names[part], data + at, end - at);
        at = end < size ? end + 1 : size;
    }
    Merge_phrase_files();
    return 0;
}
