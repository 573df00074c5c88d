// The dispatch of the dynamic screens by type, over the table the build generates from the rows
// of the builders' headers.
#include "web/engine/dynamic_screens.h"

namespace {
// Builders of the dynamic screens that have none: each yields no row, so that the tab shows the
// placeholder row.
int32_t No_rows(const TAB_DEF*, DIMS_VECTOR*, FIELD_CTX*, int32_t, int32_t) { return 0; }
}  // namespace

DYN_BUILDER Dynamic_builder(int32_t type)
{
    if (type < DYN_TYPE_FIRST || type > DYN_TYPE_LAST)
        return No_rows;
    const DYN_BUILDER build = dyn_builders[type - DYN_TYPE_FIRST];
    return build ? build : No_rows;
}
