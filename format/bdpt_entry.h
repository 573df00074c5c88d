// The entry of the point lists that the screens build and the line formatters of the screens and
// the web read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/pointkind.h"

// One entry of the point list: it names an element of a point-reference parameter, either through
// the working selection (vector_flag 1) or through three explicit indexes, with the kind of point
// the row stands for.
struct BDPT_LIST_ENTRY {
    uint8_t vector_flag;   // 1: the parameter is read at the working selection
    uint8_t spare1[3];
    uint32_t pnum;         // the point-reference parameter
    uint8_t index[3];      // its explicit indexes (vector_flag 0)
    BDPT_KIND kind;        // what the entry stands for
    uint8_t flag;          // cleared when the entry is added
    uint8_t spare2[3];
};
static_assert(sizeof(BDPT_LIST_ENTRY) == 16);
static_assert(offsetof(BDPT_LIST_ENTRY, pnum) == 4);
static_assert(offsetof(BDPT_LIST_ENTRY, index) == 8);
static_assert(offsetof(BDPT_LIST_ENTRY, kind) == 11);

constexpr int32_t BDPT_LIST_SIZE = 255;
