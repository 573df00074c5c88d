// Selections without the engines: the byte size a get would deliver, the first and last index
// triples of a selection, and comparing and stepping index triples.  They read the index
// arguments exactly as the get engine does and touch no element.
#pragma once
#include <cstdint>

#include "db/dbargs.h"

uint32_t Db_selection_size_args(int32_t type, int32_t pnum, const DB_ARGS& args);
int32_t Db_selection_bounds_args(int32_t first[3], int32_t last[3], int32_t pnum, const DB_ARGS& args);

// Bytes a get of this selection in data type `type` delivers; 0 when the selection is invalid.
template <class... A>
inline uint32_t Db_selection_size(int32_t type, int32_t pnum, A&&... idx)
{
    return Db_selection_size_args(type, pnum, Db_args(static_cast<A&&>(idx)...));
}

// The first and last 1-based index triples (0 for a dimension the parameter lacks) and the
// number of elements; 0 when the selection is invalid or point-indexed.
template <class... A>
inline int32_t Db_selection_bounds(int32_t first[3], int32_t last[3], int32_t pnum, A&&... idx)
{
    return Db_selection_bounds_args(first, last, pnum, Db_args(static_cast<A&&>(idx)...));
}

// -1, 0 or 1: three indexes against three byte limits, first dimension first.
int32_t Db_index_cmp(const int32_t idx[3], const uint8_t limit[3]);
// Steps the triple to the next element of the selection; 0 when it is exhausted (the triple is
// then back at the first element).
int32_t Db_index_next(int32_t idx[3], const int32_t first[3], const int32_t last[3]);
// Address of the last element of a definition row.
void* Db_last_element_addr(int32_t def_index);
