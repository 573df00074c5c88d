// The registry's sources: each named program variable with where it lives, its size and how the
// memory watch shows it (element type and up to three dimensions).  Mmi/watchmem.cpp lays them out
// at pseudo addresses; Mmi/watchreg.cpp lists them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Mmi/watch.h"

struct VAR_SOURCE {
    const char* name;
    const void* host;       // the variable; null for one in the database memory
    uint32_t db_offset;     // a variable of the database memory: its offset there
    uint32_t bytes;
    uint8_t type;           // WATCH_TYPE index
    uint8_t ndims;
    uint32_t dims[3];       // before the registry lowers them to VAR_DIM_MAX
};

// The element type of a variable of type T: text, signed and unsigned integers of one, two and
// four bytes; anything else (records, reals, wide integers) is shown as bytes.
template <class T>
constexpr uint8_t Var_type_of()
{
    using E = std::remove_cv_t<std::remove_all_extents_t<T>>;
    if constexpr (std::is_enum_v<E>)
        return Var_type_of<std::underlying_type_t<E>>();
    else if constexpr (std::is_same_v<E, char>)
        return WT_CHAR;
    else if constexpr (std::is_integral_v<E> && sizeof(E) == 1)
        return std::is_signed_v<E> ? WT_SBYTE : WT_BYTE;
    else if constexpr (std::is_integral_v<E> && sizeof(E) == 2)
        return std::is_signed_v<E> ? WT_SWORD : WT_WORD;
    else if constexpr (std::is_integral_v<E> && sizeof(E) == 4)
        return std::is_signed_v<E> ? WT_INT : WT_DWORD;
    else
        return WT_BYTE;
}

// True when T's elements are shown as bytes although they are wider (a record of bytes).
template <class T>
constexpr bool Var_as_bytes()
{
    using E = std::remove_cv_t<std::remove_all_extents_t<T>>;
    return Var_type_of<T>() == WT_BYTE && sizeof(E) != 1;
}

constexpr uint32_t VAR_NOT_IN_DB = 0xFFFFFFFFu;

template <class T>
constexpr VAR_SOURCE Var_source(const char* name, const void* host, uint32_t db_offset = VAR_NOT_IN_DB)
{
    using E = std::remove_cv_t<std::remove_all_extents_t<T>>;
    VAR_SOURCE v{name, host, db_offset, static_cast<uint32_t>(sizeof(T)), Var_type_of<T>(), 0, {1, 1, 1}};
    constexpr int rank = static_cast<int>(std::rank_v<T>);
    uint32_t extents[3] = {static_cast<uint32_t>(std::extent_v<T, 0>),
                           static_cast<uint32_t>(std::extent_v<T, 1>),
                           static_cast<uint32_t>(std::extent_v<T, 2>)};
    int n = 0;
    for (int i = 0; i < rank && i < 3; ++i)
        v.dims[n++] = extents[i];
    if (Var_as_bytes<T>() && n < 3)
        v.dims[n++] = static_cast<uint32_t>(sizeof(E));
    v.ndims = static_cast<uint8_t>(n);
    return v;
}

// A variable by its name; a member of a record with its dotted name.
#define WATCH_VAR(x) Var_source<std::remove_reference_t<decltype(x)>>(#x, &(x))
// A member of the database memory's header, by its offset there.
#define WATCH_SRAM(member)                                                                      \
    Var_source<decltype(std::declval<SRAM_HDR&>().member)>("sram." #member, nullptr,            \
                                                         offsetof(SRAM_HDR, member))

// The sources, in registry order; the last two name the regions.
extern const VAR_SOURCE var_sources[];
extern const int32_t var_source_count;
