// Software version records and the translation of stored heap addresses into the running build's
// working storage.
//
// A version record turns a version number (and its extended form, which carries the product
// variant as an offset) into the variant letter, a release flag and the printable text "R02.155".
// The start-up, the stream loader and the database files compare versions through it.
#pragma once
#include <cstddef>
#include <cstdint>

struct VERSION_REC {
    int32_t number;      // 0 to 99999: major = number / 1000, minor = number % 1000
    int32_t ext;         // the number with the variant's offset
    char letter;         // 'R', 'S', 'L', 'M', 'E' or 'C'
    uint8_t release;     // 1 for an 'R' version from 1079 to 99999
    char text[12];       // "%c%02d.%03d" of the printed letter, major and minor
};

// The version of this build and its record (built at every start).
constexpr int32_t DB_BUILD_VERSION = 2155;
extern VERSION_REC this_compile_ver;

// The software version this build shows wherever it names itself (report headers, version
// fields, web and information pages): the whole version text of this_compile_ver ("R02.155"),
// copied into out (size bytes, terminated, cut to fit); returns its length.  An empty text before
// the start-up has built the record.
size_t Software_version_text(char* out, size_t size);

// "No extended number" for Version_rec_build; as the number it means "everything from the
// extended number".
constexpr int32_t VERSION_NONE = -1;

// Fills the record from a number and an extended number (either may be VERSION_NONE).  A number
// without an extended one that reads as a variant takes the variant from the stored layout: the
// stored first-dimension count of parameter 1004.
void Version_rec_build(VERSION_REC* rec, int32_t number, int32_t ext);

// The address, in the running build's working storage, of the element that lies at `address` in
// the stored heap record of stored row `row` (for a per-element row the record of `first_index`);
// null when the layout is not this build's, the row is absent, not a heap row or outside the
// layout, or the address is not an element of the record.
void* Db_heap_to_ram_addr(int32_t row, int32_t first_index, uint32_t address);
