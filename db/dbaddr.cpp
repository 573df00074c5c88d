// Object address texts.
#include "db/dbaddr.h"

#include <cstdio>
#include <cstring>

#include "db/parmdef.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/text.h"

namespace {
constexpr uint8_t DIM_SUBCOOLER = DK_SC;
constexpr uint8_t DIM_SUCTION_GROUP = DK_SG;

// Appends to a bounded text; the cut is the caller's size.
struct TEXT_OUT {
    char* text;
    int32_t size;
    int32_t len;
    void Add(const char* piece)
    {
        // Stopping one short of size keeps room for the terminator: a 17-byte slot takes 16
        // characters and drops the rest. size must be at least 1, which both callers check first.
        for (; *piece && len < size - 1; ++piece)
            text[len++] = *piece;
        text[len] = 0;
    }
};

// An index written as at least two decimal digits ("07", "12", "255").
void Add_index(TEXT_OUT* out, int32_t index)
{
    // Twelve bytes hold even the longest 32-bit number, a sign and ten digits, with its
    // terminator.
    char piece[12];
    std::snprintf(piece, sizeof piece, "%02d", index);
    out->Add(piece);
}

// "%-2.2s%02d" of a dimension code and its index.
void Add_code(TEXT_OUT* out, const char* code, int32_t index)
{
    char piece[16];
    // The code is cut or padded to two characters, so "RK" with 2 gives "RK02" and a one-letter
    // "A" with 7 gives "A 07".
    std::snprintf(piece, sizeof piece, "%-2.2s%02d", code, index);
    out->Add(piece);
}

// The definition's own address mask: only point-assignment bytes carry one (for list-valued
// parameters the same pointer holds a value list).
const char* Own_mask(const PARM_DEF& d)
{
    if (!d.ext || d.point_role != POINT_ROLE_ASSIGN || d.elem_type != DB_BYTE || d.type_row == 4 ||
        d.type_row == 5)
        return nullptr;
    return static_cast<const char*>(d.ext);
}
}  // namespace

char* Db_mask_text(char* text, int32_t text_size, const char* mask, uint8_t i1, uint8_t i2,
                   uint8_t i3)
{
    static constexpr char INDEX_CONVERSION[] = "%02d";
    constexpr size_t CONVERSION_LEN = sizeof INDEX_CONVERSION - 1;
    if (!text || text_size < 1)
        return text;
    TEXT_OUT out{text, text_size, 0};
    text[0] = 0;
    const uint8_t idx[3] = {i1, i2, i3};
    int used = 0;
    for (const char* m = mask; m && *m; ++m) {
        if (*m != '%') {
            const char one[2] = {*m, 0};
            out.Add(one);
            continue;
        }
        if (std::strncmp(m, INDEX_CONVERSION, CONVERSION_LEN) != 0 || used == 3)
            break;
        Add_index(&out, idx[used++]);
        // The loop's own increment takes the fourth character of "%02d", so only three are skipped
        // here.
        m += CONVERSION_LEN - 1;
    }
    return text;
}

char* Db_address_text(char* text, int32_t text_size, int32_t pnum, uint8_t i1, uint8_t i2,
                      uint8_t i3)
{
    if (!text || text_size < 1)
        return text;
    TEXT_OUT out{text, text_size, 0};
    // Terminating now means each early return below leaves an empty text.
    text[0] = 0;
    const int32_t di = Db_parm_index(pnum);
    if (di < 0)
        return text;
    const PARM_DEF& d = parm_def[di];
    // A mask takes precedence over the dimension codes, and works even for a definition without
    // dimensions.
    if (const char* mask = Own_mask(d))
        return Db_mask_text(text, text_size, mask, i1, i2, i3);
    if (d.num_dims == 0)
        return text;
    const DIM_KIND& first = dim_kind[d.dim_kind[0]];
    // A first dimension without a code empties the whole text, whereas a later one is merely left
    // out.
    if (first.code[0] == 0)
        return text;
    // A "*" code stands for a dimension shown together with its parents. The one index given goes
    // into a local vector, and the helper derives the parent numbers from it before they are
    // printed. A "*" on another kind adds nothing, but the remaining dimensions still follow.
    if (std::strcmp(first.code, "*") == 0) {
        DIMS_VECTOR dims{};
        PARM_CB_ARGS args{};
        args.dims = &dims;
        char piece[32];
        if (d.dim_kind[0] == DIM_SUBCOOLER) {
            dims[DK_SC] = i1;
            Set_dims_from_subcooler(&args);
            std::snprintf(piece, sizeof piece, "RK%02dSG%02dCT%02d", dims[DK_RK], dims[DK_SG],
                          dims[DK_CT]);
            out.Add(piece);
        } else if (d.dim_kind[0] == DIM_SUCTION_GROUP) {
            dims[DK_SG] = i1;
            Set_rack_from_sctn_grp(&args);
            std::snprintf(piece, sizeof piece, "RK%02dSG%02d", dims[DK_RK], i1);
            out.Add(piece);
        }
    } else {
        Add_code(&out, first.code, i1);
    }
    const uint8_t rest[2] = {i2, i3};
    // Dimension 1 takes i2 and dimension 2 takes i3, so a definition may have at most three
    // dimensions.
    for (int k = 1; k < d.num_dims; ++k) {
        const DIM_KIND& dk = dim_kind[d.dim_kind[k]];
        if (dk.code[0] != 0)
            Add_code(&out, dk.code, rest[k - 1]);
    }
    return text;
}
