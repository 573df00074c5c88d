// The item conditions of the system set-up and network pages that the notation does not write:
// the modem row that also selects the brand, and the walk over the node table.
#include <cstdint>

#include "db/dbget.h"
#include "db_gen/parm_table.h"
#include "screens/common/condforms.h"
#include "screens/common/itemforms.h"
#include "screens_gen/item_members.h"

namespace {
constexpr int32_t BOARD_TYPE_UNKNOWN = 255;   // ndb_board_type of a node that did not say what it is
}  // namespace

// The modem is on this unit.  Its brand (0-11) + 1 goes into MB of the page's vector, so that the
// brand-indexed initialisation string row shows the selected brand's string; a stored brand
// outside the list leaves MB as it is.
uint8_t Item_modem_on_this_unit(FIELD_CTX* f)
{
    if (Cf_at(comm_modem_on_this_unit) == 0)
        return 0;
    const int32_t brand = Cf_at(comm_modem_brand) + 1;
    if (f->selection && Cf_in(brand, Cf_count(DK_MB)))
        (*f->selection)[DK_MB] = brand;
    return 1;
}

// Some node 1 .. ndb_no_nodes (at most the node table) has the unknown board type.
uint8_t Item_unknown_nodes(FIELD_CTX* f)
{
    (void)f;
    const int32_t nodes = Cf_at(ndb_no_nodes);
    for (int32_t n = 1; n <= nodes && n <= Cf_count(DK_NODE); ++n)
        if (Cf_at(ndb_board_type, n) == BOARD_TYPE_UNKNOWN)
            return 1;
    return 0;
}
