// Index arguments of the database calls.  Every get and put takes its parameter number followed by
// a short list of indexes and markers (0xffff all, 0xfffe first last, 0xfff9 vector, ...).  The
// call wrappers pack that list into one fixed array of at most 15 entries at compile time; an
// entry is wide enough for the pointers some markers take (a selection vector, a byte list).
#pragma once
#include <cstdint>
#include <type_traits>

#include "db/parmdef.h"

constexpr int DB_ARG_MAX = 15;

struct DB_ARGS {
    intptr_t v[DB_ARG_MAX];
    int32_t count;   // entries in use
    // Entry i as a 32-bit value; 0 past the end (an index of 0 never selects anything).
    int32_t At(int i) const { return i >= 0 && i < count ? static_cast<int32_t>(v[i]) : 0; }
    const void* Ptr(int i) const
    {
        return i >= 0 && i < count ? reinterpret_cast<const void*>(v[i]) : nullptr;
    }
};

template <class T>
inline intptr_t Db_arg(T&& x)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, DIMS_VECTOR>)
        return reinterpret_cast<intptr_t>(&x);
    else if constexpr (std::is_array_v<U>)
        return reinterpret_cast<intptr_t>(&x[0]);
    else if constexpr (std::is_pointer_v<U>)
        return reinterpret_cast<intptr_t>(x);
    else {
        static_assert(std::is_integral_v<U> || std::is_enum_v<U>, "index arguments are numbers, "
                      "a selection vector or a point list");
        return static_cast<intptr_t>(x);
    }
}

template <class... A>
inline DB_ARGS Db_args(A&&... a)
{
    static_assert(sizeof...(A) <= DB_ARG_MAX, "a database call takes at most 15 index arguments");
    return DB_ARGS{{Db_arg(static_cast<A&&>(a))...}, static_cast<int32_t>(sizeof...(A))};
}

// The indexes a call selects within the dimensions of one definition row.
struct DB_INDEX_SEL {
    int32_t lo[3];      // first selected index of each dimension, 0-based
    int32_t hi[3];      // last selected index, 0-based
    int32_t given[3];   // the 1-based index the call named (first of a range), for error keys
    uint32_t count;     // elements selected
    bool vector;        // the indexes came from a selection vector
};

// Reads the index arguments for the dimensions of row `def_index`, from entry *pos on, and moves
// *pos past them.  Returns DB_AOK or DB_DIM; a dimension out of range does not stop the reading
// of the dimensions after it.
DB_STATUS Db_parse_indexes(int32_t def_index, const DB_ARGS& args, int* pos, DB_INDEX_SEL* sel);
