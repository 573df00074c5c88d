/*
 * Builds the table of the selected rack's evaporators, searches it, and resolves node addresses to
 * positions and device slots. Prepare_evaporator_list fills evaporator_list from index 1 and
 * leaves evap_num at the end marker's index; Evap_list_find scans only below that index, so its
 * answers hold for the rack the list was last built for.
 */
#include "screens/common/evaplist.h"


#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "screens/common/paging.h"

namespace {

// The service list of the evaporators leaves generic circuits out.
constexpr MMI_ID SCREEN_EVAPS_SERVICE = 6760;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

int32_t Selected_node(int32_t addr_pnum)
{
    BDPT_REC rec{};
    if (Db_getbp(&rec, addr_pnum, DB_IDX_VECTOR, cur_dim) != DB_AOK)
        return 0;
    return rec.point;
}

bool Node_has_file(int32_t node) { return In(node, 1, GN_NODE_COUNT) && pv::octl_generic_file_idx(node - 1) != 0; }

int32_t Node_slot(int32_t node)
{
    const DEVICE_SLOT* s = Node_device_slot(node);
    // The distance from the table's start is 0-based; adding 1 keeps 0 free to mean none.
    return s ? static_cast<int32_t>(s - device_slot) + 1 : 0;
}

EVAP_ENTRY* Current_evap_entry() { return Evap_entry(current_evaporator); }

int32_t Evap_list_find(int32_t sg, int32_t ct, int32_t ca)
{
    for (int32_t n = 1; n < evap_num; ++n) {
        const EVAP_ENTRY& e = evaporator_list[n];
        if (e.sg == sg && e.ct == ct && e.ca == ca)
            return n;
    }
    return 0;
}

void Prepare_evaporator_list()
{
    const GENERIC_COUNT generic = current_screen_moi != SCREEN_EVAPS_SERVICE ? GENERIC_BY_DEVICE : GENERIC_NONE;
    int32_t n = 1;
    For_each_rack_evaporator(cur_dim[DK_RK], generic, [&n](int32_t sg, int32_t ct, RFCT_TYPE type, int32_t ca) {
        if (n <= EVAP_ENTRIES_MAX)
            evaporator_list[n++] = EVAP_ENTRY{type, static_cast<uint8_t>(sg),
                                              static_cast<uint8_t>(ct), static_cast<uint8_t>(ca), 0};
    });
    evaporator_list[n] = EVAP_ENTRY{EVAP_LIST_END, 0, 0, 0, 0};
    evap_num = n;
    Set_per_page_to_10();
    // With 12 evaporators evap_num is 13: at ten lines a page, the first page covers 10 and keeps
    // its next page, the second covers 20 and drops it.
    if ((page_num - page_offset) * flds_per_page >= evap_num - 1)
        cur_screen_def.next_page = 0;
}
