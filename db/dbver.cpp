// Version records and the translation of stored heap addresses.
#include "db/dbver.h"

#include <cstdio>
#include <cstring>

#include "db/dblayout.h"
#include "db/parmdef.h"
#include "host/host_reset.h"

VERSION_REC this_compile_ver;

namespace {
constexpr int32_t NUMBER_SPAN = 100000;     // version numbers are 0 to 99999
// Keeps the variant offset together with the five-digit number: 502155 splits into 500000 and
// 2155.
constexpr int32_t EXT_SPAN = 1000000;
constexpr int32_t SHORT_BELOW = 1000;       // older short versions
constexpr int32_t RELEASE_FIRST = 1079;
constexpr int32_t RELEASE_LAST = 99999;
constexpr int32_t SAME_NUMBER_FROM = 2020;  // from here the two forms must agree

// The scan takes the first offset that is exceeded, so the order of the table matters: 502155 is
// above 400000 and 200000 too.
struct VARIANT {
    int32_t offset;
    char letter;
};
// Variants by their offset in the extended number, highest first.
constexpr VARIANT variants[] = {{600000, 'C'}, {500000, 'E'}, {400000, 'M'}, {300000, 'L'}, {200000, 'S'}};

// The variant a stored layout shows in the first dimension of parameter 1004.
struct LAYOUT_VARIANT {
    uint16_t dim1;
    int32_t offset;
    char letter;
};
constexpr LAYOUT_VARIANT layout_variants[] = {{4, 500000, 'E'}, {15, 400000, 'M'}, {24, 200000, 'S'}};
constexpr int32_t VARIANT_PNUM = 1004;

// An old short version: 'S' for 630-639 and 690-699, 'L' for 660-669, else 'R'.
char Short_letter(int32_t n)
{
    if ((n >= 630 && n <= 639) || (n >= 690 && n <= 699))
        return 'S';
    if (n >= 660 && n <= 669)
        return 'L';
    return 'R';
}

uint16_t Stored_variant_dim()
{
    // Without a stored layout the answer is 0, which matches no entry of layout_variants, so the
    // letter stays 'R'.
    if (dbparm.cnt == 0)
        return 0;
    const int32_t row = Db_stored_row_of(VARIANT_PNUM);
    return row >= 0 ? Lay_dim(row, 0) : 0;
}
}  // namespace

// A missing ext leaves number alone to decide. A missing number, or one from 2020 up whose last
// five digits agree with ext, leaves it to ext. For the remaining pairs number wins and ext is
// rebuilt from it.
void Version_rec_build(VERSION_REC* rec, int32_t number, int32_t ext)
{
    char printed = 'R';
    if (ext == VERSION_NONE) {
        rec->number = rec->ext = number % NUMBER_SPAN;
        rec->letter = 'R';
        rec->release = 1;
    } else if (number == VERSION_NONE || (number >= SAME_NUMBER_FROM && number % NUMBER_SPAN == ext % NUMBER_SPAN)) {
        const int32_t x = ext % EXT_SPAN;
        rec->ext = ext;
        bool done = false;
        for (const VARIANT& v : variants)
            if (x > v.offset) {
                // 502155 gives number 2155, letter 'E' and the text "E02.155".
                rec->number = x - v.offset;
                rec->letter = printed = v.letter;
                rec->release = 0;
                done = true;
                break;
            }
        if (!done && x < SHORT_BELOW) {
            rec->number = x;
            rec->letter = Short_letter(x);
            rec->release = rec->letter == 'R';
            // Short versions print '0' whatever their letter: 635 has the letter 'S' and the text
            // "000.635".
            printed = '0';
        } else if (!done) {
            rec->number = x % NUMBER_SPAN;
            rec->letter = 'R';
            rec->release = 1;
        }
    } else {
        const int32_t n = number % NUMBER_SPAN;
        rec->number = rec->ext = n;
        if (n < SHORT_BELOW) {
            rec->letter = Short_letter(n);
            rec->release = rec->letter == 'R';
            printed = '0';
        } else {
            rec->letter = 'R';
            // With a stored count of 15, number 2155 becomes letter 'M' and ext 402155.
            const uint16_t dim = Stored_variant_dim();
            for (const LAYOUT_VARIANT& v : layout_variants)
                if (dim == v.dim1) {
                    rec->letter = v.letter;
                    rec->ext = n + v.offset;
                }
            rec->release = rec->letter == 'R';
            printed = rec->letter;
        }
    }
    // Short versions with the letter 'R', such as 700, reach this point flagged as releases and
    // lose the flag here.
    if (rec->number < RELEASE_FIRST || rec->number > RELEASE_LAST)
        rec->release = 0;
    // Both arguments VERSION_NONE arrive here as -1.
    if (rec->number < 0)
        rec->number = 0;
    // An ext of 750000 leaves 150000 after the 'C' offset; the cap keeps the number to five
    // digits.
    if (rec->number > RELEASE_LAST)
        rec->number = RELEASE_LAST;
    const unsigned n = static_cast<unsigned>(rec->number);
    std::snprintf(rec->text, sizeof rec->text, "%c%02u.%03u", printed, n / 1000 % 100, n % 1000);
}

size_t Software_version_text(char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    const char* text = this_compile_ver.text;
    size_t n = strnlen(text, sizeof this_compile_ver.text);
    // One byte is kept for the terminator: size 4 gives "R02" and returns 3.
    if (n >= size)
        n = size - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
    return n;
}

void* Db_heap_to_ram_addr(int32_t row, int32_t first_index, uint32_t address)
{
    // One row number indexes both the stored layout and parm_def, so it must lie inside both.
    if (!dbparm.bNewDB || address == 0 || row < 0 || row >= dbparm.cnt || row >= PARM_DEF_COUNT)
        return nullptr;
    const uint8_t is = Lay_is(row);
    const uint32_t block = Lay_addr(row);
    if ((is & MC_ABSENT) || !(is & MC_HEAP) || block == 0)
        return nullptr;
    const PARM_DEF& d = parm_def[row];
    const uint32_t es = Lay_esize(row);
    // Offsets in the stored record and in the working storage are both scaled by es, so the two
    // element sizes must agree.
    if (es == 0 || es != d.elem_size)
        return nullptr;
    auto* storage = static_cast<unsigned char*>(d.storage);
    if (!(is & MC_EACH)) {
        if (address < block)
            return nullptr;
        const uint32_t dist = address - block;
        if (dist % es != 0 || dist >= dbparm.row_size[row])
            return nullptr;
        const uint32_t e = dist / es;
        const uint32_t s2 = Lay_dim(row, 1), s3 = Lay_dim(row, 2);
        // The element number is split by the stored dimensions and joined again by this build's.
        // Element 9 of a stored second dimension of 4 is (2, 1), which is element 13 when the
        // build has 6 there.
        const uint32_t i0 = e / (s2 * s3), i1 = e % (s2 * s3) / s3, i2 = e % s3;
        uint32_t n[3];
        for (int k = 0; k < 3; ++k)
            n[k] = k < d.num_dims ? dim_kind[d.dim_kind[k]].count : 1;
        // An element beyond this build's dimensions has no place in its storage.
        if (i0 >= n[0] || i1 >= n[1] || i2 >= n[2])
            return nullptr;
        return storage + es * ((i0 * n[1] + i1) * n[2] + i2);
    }
    if (first_index < 0 || first_index >= Lay_dim(row, 0))
        return nullptr;
    // For a per-element row the block is a table of 4-byte addresses, one record for each first
    // index; 0 means no record.
    const uint32_t rec = Lay_word(block + 4u * static_cast<uint32_t>(first_index));
    if (rec == 0 || address < rec)
        return nullptr;
    const uint32_t dist = address - rec;
    const uint32_t d2 = Lay_dim(row, 1);
    if (dist % es != 0 || dist / es >= d2)
        return nullptr;
    // First index 2, 8 elements in a record and position 3 give element 19.
    const uint32_t elem = dist / es + static_cast<uint32_t>(first_index) * d2;
    if (elem >= Db_parm_elements(row))
        return nullptr;
    return storage + es * elem;
}

namespace {
// The build's record is made by the start-up.
void Db_version_reset() { this_compile_ver = VERSION_REC{}; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbver", Db_version_reset};
}  // namespace
