// An old-form phrase table with any bytes: PHRCONVERT converts it or stops with its message,
// never reading or writing past its stores.
#include "fuzz/tooltree.h"
#include "win/phrconv.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_tree_start();
    Fuzz_tree_clear();
    Fuzz_tree_write("WIN/phrases.tbl", data, size);
    Convert_phrase_table();
    return 0;
}
