// Source files of a tree come with any bytes: one input is a source text, scanned by DBTXT and
// PHRTXT as a C source and as a screen source.  Both must end (complete or with one of their
// limit messages) without reading or writing past a buffer.
#include "fuzz/tooltree.h"
#include "win/srcscan.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_tree_start();
    Fuzz_tree_clear();
    Fuzz_tree_write("MMI/FUZZ.C", data, size);
    Fuzz_tree_write("MMI/99-0001.SCR", data, size);
    Make_db_usage_file();
    Make_phrase_usage_file();
    return 0;
}
