// The parameter groups of a generic node as the pages list them.
#include "web/engine/node_groups.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "Mmi/phrases.h"
#include "web/engine/page.h"
#include "web/engine/page_consts.h"

namespace {
// The device slots of the generic nodes.
constexpr int32_t SLOT_FIRST = 1;
// The slot range tested by Web_group_slot, both ends included.
constexpr int32_t SLOT_LAST = 10;

// A missing device, a count of 0 and a count above GROUPS_MAX all give GROUPS_MAX, so the loops
// below then walk every group place.
int32_t Slot_groups(const DEVICE_SLOT* d)
{
    const int32_t n = d ? d->group_count : 0;
    return n == 0 || n > GROUPS_MAX ? GROUPS_MAX : n;
}

uint16_t Group_info(const DEVICE_SLOT* d, int32_t g)
{
    // Groups count from 1 and the array from 0. A missing device or a group out of range reads as
    // a word with no bit set, which no mask hides.
    return d && g >= 1 && g <= GROUPS_MAX ? d->group_info[g - 1] : 0;
}
}  // namespace

int32_t Web_group_node(int32_t address_pnum, const DIMS_VECTOR* selection)
{
    if (address_pnum <= 0 || !selection)
        return 0;
    // The parameter holds the node's position (the point number Db_getbp decodes), not its
    // network address: a node whose address differs from its position is named all the same.
    return Db_get_assigned_bdpt(address_pnum, DB_IDX_VECTOR, selection);
}

int32_t Web_group_slot(int32_t address_pnum, const DIMS_VECTOR* selection)
{
    const int32_t node = Web_group_node(address_pnum, selection);
    if (node <= 0)
        return 0;
    const int32_t slot = Db_getval(octl_generic_file_idx, DB_IDX_POINT, node);
    // A stored number outside the slot range becomes 0, so callers have one value to test for "no
    // slot".
    return slot >= SLOT_FIRST && slot <= SLOT_LAST ? slot : 0;
}

// Walks the groups in order and counts those shown until the n-th. With four groups of which group
// 2 is masked, n = 2 gives group 3, and n = 4 gives 0.
int32_t Web_visible_group_of(const DEVICE_SLOT* d, int32_t n, uint16_t mask, bool history)
{
    if (n <= 0)
        return 0;
    const int32_t groups = Slot_groups(d);
    const bool sixteen = d && d->group_count == GROUPS_MAX;
    int32_t seen = 0;
    for (int32_t g = 1; g <= groups; ++g) {
        // On the history pages the last group of a full device counts even when the mask would
        // hide it.
        const bool counts = !(Group_info(d, g) & mask) || (history && sixteen && g == GROUPS_MAX);
        if (counts && ++seen == n)
            return g;
    }
    return 0;
}

int32_t Web_node_group_count(int32_t address_pnum, const DIMS_VECTOR* selection, bool history)
{
    const int32_t slot = Web_group_slot(address_pnum, selection);
    if (slot == 0)
        return 0;
    const DEVICE_SLOT* d = Dev_slot(slot);
    if (!d)
        return 0;
    // The pack bit wins: a device with both bits keeps its groups, and only a multi-evap device
    // without the pack bit has none.
    const bool rack = Dev_category(d, 0) & DEV_CATEGORY1_PACK;
    if (!rack && (Dev_category(d, 1) & DEV_CATEGORY2_MULTI_EVAP))
        return 0;
    // Starts at 1 for the summary. A device of four groups with one hidden gives 1 + 3 = 4, and 5
    // on the history pages.
    int32_t count = 1;
    const int32_t groups = Slot_groups(d);
    for (int32_t g = 1; g <= groups; ++g)
        if (!(Group_info(d, g) & NODE_GROUP_HIDDEN))
            ++count;
    if (history)
        count += 1 + (d->group_count == GROUPS_MAX ? 1 : 0);
    return count < GROUP_NAMES ? count : GROUP_NAMES;
}

int32_t Xml_kr_visible_group(int32_t slot, int32_t n, uint16_t mask)
{
    return Web_visible_group_of(Dev_slot(slot), n, mask, web_history_page != 0);
}

void Xml_kr_group_name(char* out, size_t size, int32_t address_pnum, const DIMS_VECTOR* selection, uint16_t mask,
                       int32_t, int32_t q)
{
    // Must come first: with size 0 the write below would fall outside the buffer and size - 1
    // would wrap.
    if (!size)
        return;
    out[0] = '\0';
    // Group 0 is answered before any lookup, so it gets its text even where no node is assigned.
    if (q == 0) {
        const bool generic = address_pnum == rfgn_addr || address_pnum == rfgn_pack || address_pnum == hvgn_addr ||
                             address_pnum == rfgn_drive;
        Str_copy_dbcs(out, web_history_page ? Phrase_text(FPH_All_parameters) : generic ? Phrase_text(FPH_Summary)
                                                                                           : "err1",
                      static_cast<int32_t>(size - 1));
        return;
    }
    // Tested apart from the slot, because Web_group_slot answers 0 both for no node and for no
    // slot.
    if (Web_group_node(address_pnum, selection) == 0) {
        Str_copy_bounded(out, "err2", static_cast<int32_t>(size - 1));
        return;
    }
    const int32_t slot = Web_group_slot(address_pnum, selection);
    if (slot == 0) {
        Str_copy_bounded(out, "err3", static_cast<int32_t>(size - 1));
        return;
    }
    Str_copy_dbcs(out, Dev_group_text(slot, Xml_kr_visible_group(slot, q, mask)), static_cast<int32_t>(size - 1));
}
