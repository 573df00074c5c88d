// Reads at indexes that come from the screen's state (rows, cur_dim, list entries): an index
// that holds one of the database's index markers (0xfff8 and above) would select several
// elements into one value, so such a read is not made at all.
#pragma once
#include <cstdint>

#include "db/dbargs.h"
#include "db_gen/plant_sizes.h"
#include "screens/common/get_generic.h"

// Whether every index is a plain one (below the markers).
template <class... A>
bool Plain_indexes(A... idx)
{
    constexpr int64_t FIRST_MARKER = 0xfff8;
    return ((static_cast<int64_t>(idx) < FIRST_MARKER) && ...);
}

// A text element at plain indexes into out (size bytes, always terminated); "" otherwise.
template <class... A>
void Read_text_at(char* out, int32_t size, int32_t pnum, A... idx)
{
    if (size > 0)
        out[0] = '\0';
    if (Plain_indexes(idx...))
        Read_text(out, size, pnum, Db_args(static_cast<int32_t>(idx)...));
}

// The node tables (octl_ and almg_ rows) run over node slots 1-120 as their first dimension,
// which the database addresses by point number: the getters read them through their storage,
// with both indexes checked here.
constexpr int32_t OCTL_NODES = DIM_SIZE_OCTL;
inline bool Octl_node(int32_t n) { return n >= 1 && n <= OCTL_NODES; }
inline bool Octl_at(int32_t n, int32_t k, int32_t count) { return Octl_node(n) && k >= 1 && k <= count; }
