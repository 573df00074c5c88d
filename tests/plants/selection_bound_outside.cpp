// A row bound to the selection's elements outside the selection stops the build: its put would
// complete the selection past the selection's own step, which binds a written row.
#include "web/engine/page.h"
#include "web/engine/selection.h"

void Plant(FIELD_CTX* row)
{
#ifdef PLANT
    row->selection = &web_page_dim;
#else
    Web_selection_bind_row(row);
#endif
}
