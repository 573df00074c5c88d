// Index arguments of the database calls.  Every get and put takes its parameter number followed by
// a short list of indexes and markers (0xffff all, 0xfffe first last, 0xfff9 vector, ...).  The
// call wrappers pack that list into one fixed array of at most 15 entries at compile time; an
// entry is wide enough for the pointers some markers take (a selection vector, a byte list).
//
// Every entry carries a tag saying what it holds, set by the packer from the argument's type.
// The engines read through an entry only when it is tagged as the pointer its marker wants: a
// number where a selection vector or a byte list belongs (from a Session line, a link message or
// a slip in code) is refused with "DIM" and never dereferenced.
#pragma once
#include <cstdint>
#include <type_traits>

#include "db/parmdef.h"

constexpr int DB_ARG_MAX = 15;

// What an argument entry holds.
enum DB_ARG_TAG : uint8_t {
    DB_ARG_NUMBER = 0,   // an index, a marker, a count or a point number
    DB_ARG_VECTOR = 1,   // the address of a DIMS_VECTOR
    DB_ARG_BYTES = 2,    // the address of bytes: a point list (count, points) or a text
};

struct DB_ARGS {
    intptr_t v[DB_ARG_MAX];
    // The tags as one bit per entry in each of three masks (bit i for entry i), so that reading
    // an entry costs one bit test.  Bits at and beyond `count` are clear.
    uint16_t numbers;
    uint16_t vectors;
    uint16_t bytes;
    int16_t count;   // entries in use

    DB_ARG_TAG Tag(int i) const
    {
        if (Has(vectors, i))
            return DB_ARG_VECTOR;
        return Has(bytes, i) ? DB_ARG_BYTES : DB_ARG_NUMBER;
    }
    // Entry i as a 32-bit number; 0 past the end and for a pointer entry (an index of 0 never
    // selects anything).
    int32_t At(int i) const { return Has(numbers, i) ? static_cast<int32_t>(v[i]) : 0; }
    // Entry i as a selection vector; null unless the entry was passed as one.
    const DIMS_VECTOR* Vector(int i) const
    {
        return Has(vectors, i) ? reinterpret_cast<const DIMS_VECTOR*>(v[i]) : nullptr;
    }
    // Entry i as a byte list or text; null unless the entry was passed as one.
    const uint8_t* Bytes(int i) const
    {
        return Has(bytes, i) ? reinterpret_cast<const uint8_t*>(v[i]) : nullptr;
    }

    // Arrays built at run time (the Session, the unit link) append their entries one by one.
    // False when the array is full.
    bool Add_number(int32_t n) { return Add(static_cast<intptr_t>(n), &numbers); }
    bool Add_vector(const DIMS_VECTOR* vec) { return Add(reinterpret_cast<intptr_t>(vec), &vectors); }
    bool Add_bytes(const void* p) { return Add(reinterpret_cast<intptr_t>(p), &bytes); }

private:
    static bool Has(uint16_t mask, int i)
    {
        return static_cast<unsigned>(i) < static_cast<unsigned>(DB_ARG_MAX) && ((mask >> i) & 1u);
    }
    bool Add(intptr_t x, uint16_t* mask)
    {
        if (count < 0 || count >= DB_ARG_MAX)
            return false;
        v[count] = x;
        *mask = static_cast<uint16_t>(*mask | (1u << count));
        ++count;
        return true;
    }
};
static_assert(DB_ARG_MAX <= 16, "one bit per entry in a 16-bit mask");
static_assert(std::is_aggregate_v<DB_ARGS>, "the packer builds the array by aggregate initialisation");

// The tag of an argument of type T: a selection vector (by reference or pointer), bytes (an array
// of or pointer to a one-byte integer type), or a number.  Anything else does not compile.
template <class T>
constexpr DB_ARG_TAG Db_arg_tag()
{
    using U = std::remove_cvref_t<T>;
    constexpr bool indirect = std::is_pointer_v<U> || std::is_array_v<U>;
    using E = std::remove_cv_t<std::remove_pointer_t<std::decay_t<U>>>;
    if constexpr (std::is_same_v<U, DIMS_VECTOR> || (indirect && std::is_same_v<E, DIMS_VECTOR>)) {
        return DB_ARG_VECTOR;
    } else if constexpr (indirect) {
        static_assert(std::is_integral_v<E> && sizeof(E) == 1,
                      "a pointer index argument is a selection vector or a byte list");
        return DB_ARG_BYTES;
    } else {
        static_assert(std::is_integral_v<U> || std::is_enum_v<U>, "index arguments are numbers, "
                      "a selection vector or a point list");
        return DB_ARG_NUMBER;
    }
}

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
    else
        return static_cast<intptr_t>(x);
}

// Bit i set for every argument whose tag is `tag`.
template <class... A>
constexpr uint16_t Db_arg_mask([[maybe_unused]] DB_ARG_TAG tag)
{
    unsigned mask = 0;
    [[maybe_unused]] unsigned bit = 1;
    ((mask |= Db_arg_tag<A>() == tag ? bit : 0u, bit <<= 1), ...);
    return static_cast<uint16_t>(mask);
}

template <class... A>
inline DB_ARGS Db_args(A&&... a)
{
    static_assert(sizeof...(A) <= DB_ARG_MAX, "a database call takes at most 15 index arguments");
    // Only the entries in use are written: an entry at or past `count` is never read (its bits
    // are clear in every mask), and every get and put packs its arguments, so the rest of the
    // array is left as it is.
    DB_ARGS args;
    [[maybe_unused]] int i = 0;
    ((args.v[i++] = Db_arg(static_cast<A&&>(a))), ...);
    args.numbers = Db_arg_mask<A...>(DB_ARG_NUMBER);
    args.vectors = Db_arg_mask<A...>(DB_ARG_VECTOR);
    args.bytes = Db_arg_mask<A...>(DB_ARG_BYTES);
    args.count = sizeof...(A);
    return args;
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
// of the dimensions after it.  A selection-vector marker whose next entry is not a vector is
// "DIM" without anything read.
DB_STATUS Db_parse_indexes(int32_t def_index, const DB_ARGS& args, int* pos, DB_INDEX_SEL* sel);
