// The dynamic screens of the web pages: a tab without items names a dynamic screen type (500 to
// 617) in its count, and the type's builder writes the tab's rows for each request.
//
// Each builder's header declares its rows beside its builders: a table named <FEATURE>_DYN_ROWS
// of DYN_BUILDER_ROW, one row per type or range of types, the types written with their named
// constants.  The build collects every such table below web/ into the engine's dispatch table
// (tools/gen_pages.py --builders, web_gen/dyn_builders.cpp) and refuses a type that two rows
// claim, a type written as a bare number or with a name it cannot resolve, a type outside 500 to
// 617, and a builder of this shape (Dyn_*) that no row names.
#pragma once
#include <cstdint>

#include "web/engine/page.h"

using DYN_BUILDER = int32_t (*)(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                int32_t extra_b);

constexpr int32_t DYN_TYPE_FIRST = 500;
constexpr int32_t DYN_TYPE_LAST = 617;
constexpr int32_t DYN_TYPE_COUNT = DYN_TYPE_LAST - DYN_TYPE_FIRST + 1;

// Types first to last (inclusive) are built by `build`.
struct DYN_BUILDER_ROW {
    int32_t first;
    int32_t last;
    DYN_BUILDER build;
};

// The engine's own builder: the HVAC unit's method tabs.
inline constexpr DYN_BUILDER_ROW ENGINE_DYN_ROWS[] = {
    {HVAC_METHOD_TYPE_FIRST, HVAC_METHOD_TYPE_LAST, Dyn_hvac_method_tab},
};

// The builder of each type from DYN_TYPE_FIRST on, null for a type that no row names (generated
// from the rows at build time).
extern const DYN_BUILDER dyn_builders[DYN_TYPE_COUNT];

// The builder of a type: for a type without one (or outside 500 to 617) the empty builder, which
// writes no row, so that the tab shows its placeholder row.
DYN_BUILDER Dynamic_builder(int32_t type);
