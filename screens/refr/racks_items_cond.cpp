// The plant-wide tab condition of the circuit pages that the notation does not write.
#include <cstdint>

#include "db_gen/parm_table.h"
#include "screens/common/condforms.h"
#include "screens/common/itemforms.h"
#include "screens_gen/item_members.h"

namespace {
// The racks the walk inspects, whatever the rack count holds.
constexpr int32_t LAST_RACK = 5;
}  // namespace

// Some suction group of an existing rack has circuits.  The walk counts existing racks 1 to 5
// and stops once it has seen the plant's rack count; each rack's group places name suction
// groups (0, or a place beyond the group count, names none and has no circuits).
uint8_t Item_tab_any_circuits(FIELD_CTX* f)
{
    (void)f;
    const int32_t racks = Cf_at(refr_num_of_racks);
    const int32_t places = Cf_count(DK_SG);
    int32_t seen = 0;
    for (int32_t r = 1; r <= LAST_RACK && r <= Cf_count(DK_RK) && seen < racks; ++r) {
        if (Cf_at(refr_rack_exists, r) == 0)
            continue;
        ++seen;
        const int32_t groups = Cf_at(refr_num_of_sctn_grps_per_rack, r);
        for (int32_t k = 1; k <= groups && k <= places; ++k) {
            const int32_t sg = Cf_at(refr_sctn_grp_index, r, k);
            if (Cf_in(sg, Cf_count(DK_SG)) && Cf_at(rfct_num_of_circuits, sg) != 0)
                return 1;
        }
    }
    return 0;
}
