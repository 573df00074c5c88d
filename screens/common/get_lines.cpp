/*
 * Shows one formatted line of the duplicate-node list, chosen by row and page.
 */
#include "screens/common/get_lines.h"

#include <cstdint>

#include "screens/common/getcommon.h"
#include "screens/common/pointlist.h"
#include "screens/common/worklists.h"

namespace {

constexpr int32_t DUP_ROWS_PER_PAGE = 12;

}  // namespace

void Get_duplicate_data()
{
    if (!global_v_fld)
        return;
    // Zero-based: page index 1, row 3 gives item 14.
    const int32_t item = Row_entry_by(DUP_ROWS_PER_PAGE) - 1;
    char line[FV_TEXT_SIZE];
    Format_duplicate_node_line(line, sizeof line, item, dup_node_list, numDupes);
    Fv_text_kind(line);
}
