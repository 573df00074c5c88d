/*
 * Works out which group of a field node's device description a grid screen shows, and how many
 * pages there are to step through. Counting and selecting take the same path: the shown screen
 * gives the address parameter, the parameter the node, the node its device slot, and the slot's
 * group flags decide which groups are hidden. Selecting leaves its result in group_selection and
 * may also change the evaporator view in cur_dim; both outlive the call. Slots are 0-based here
 * with -1 for none, while group_selection is 1-based with 0 for none.
 */
#include "screens/common/nodeviews.h"

#include <cstdio>
#include <iterator>

#include "Mmi/audit.h"
#include "Mmi/cnstrain.h"
#include "Mmi/fieldval.h"
#include "Mmi/grid.h"
#include "Mmi/keycodes.h"
#include "Mmi/mmiid.h"
#include "Mmi/msgbox.h"
#include "Mmi/msgline.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "Mmi/setfuncs.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/parmdef.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kernel.h"
#include "kernel/msgbuf.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/members.h"
#include "system/nodesteps.h"

uint8_t read_write = 0;
uint8_t quick_setups = 0;

namespace {

// The grid screens whose address parameter is not the circuit's node address.
constexpr MMI_ID SCREEN_PACK_GRID = 6852, SCREEN_PACK_DETAIL_GRID = 6709;
constexpr MMI_ID SCREEN_DRIVE_GRID = 6861, SCREEN_DRIVE_DETAIL_GRID = 6710;
constexpr MMI_ID SCREEN_EVAP_CONFIG = 6853;

constexpr int32_t MULTI_FUNC_FIRST = 1, MULTI_FUNC_LAST = 2;

// The page bar's width by page count: below 3 pages 4, then per count.
constexpr int32_t PAGEBAR_SMALL = 4, PAGEBAR_LARGE = 13;
// Indexed by the page count itself: 12 pages give 11. The last index is 16, so 17 pages or more
// take PAGEBAR_LARGE.
constexpr int32_t PAGEBAR_WIDTH[] = {4, 4, 4, 5, 5, 6, 7, 7, 8, 8, 9, 10, 11, 12, 12, 12, 12};


bool In(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/common/nodeviews", Nodeviews_reset};

}  // namespace

int32_t Gn_alrm_list_pos_of_row()
{
    const int32_t node = cur_dim[DK_OCTL];
    const int32_t e = Field_row_entry(global_v_fld);
    if (!In(node, 1, GN_NODE_COUNT) || !In(e, 1, pv::octl_generic_num_param_list()) ||
        !In(e, 1, dim_kind[DK_GALMX].count))
        return -1;
    // Row entries count from 1 and the generic lists from 0, hence e - 1; the position returned is
    // 0-based too, which leaves -1 free for not found.
    const int32_t parm = pv::octl_generic_param_list(e - 1);
    if (parm == 0)
        return -1;   // no parameter: the empty places of the alarm list are not its
    for (int32_t k = 0; k < dim_kind[DK_GNALM].count; ++k)
        if (pv::octl_generic_alarm_list(node - 1, k) == parm)
            return k;
    return -1;
}

int32_t Grid_address_parm()
{
    const MMI_ID s = current_screen_moi;
    return s == SCREEN_PACK_GRID || s == SCREEN_PACK_DETAIL_GRID     ? rfgn_pack
           : s == SCREEN_DRIVE_GRID || s == SCREEN_DRIVE_DETAIL_GRID ? rfgn_drive
                                                                     : rfgn_addr;
}

int32_t Grid_node(int32_t a, BDPT_REC* out)
{
    BDPT_REC rec{};
    int32_t status = DB_AOK;
    if (a == rfgn_pack) {
        // A rack's pack lives at the rack's element: the selected rack, else the one holding the group.
        const int32_t rack = In(cur_dim[DK_RK], 1, dim_kind[DK_RK].count) ? cur_dim[DK_RK] : Node_type_group(cur_dim[DK_SG]);
        status = Db_getbp(&rec, a, rack);
    } else {
        status = Db_getbp(&rec, a, DB_IDX_VECTOR, cur_dim);
    }
    // A failed read and a number that is no node both empty the whole record, so out and the
    // return value agree on 0.
    if (status != DB_AOK || !In(rec.point, 1, GN_NODE_COUNT))
        rec = BDPT_REC{};
    if (out)
        *out = rec;
    return rec.point;
}

namespace {

// The device slot (0-9) of node n, -1 without a loaded description.
int32_t Slot0_of_node(int32_t node)
{
    if (!In(node, 1, GN_NODE_COUNT) || !Node_device_slot(node))
        return -1;
    return pv::octl_generic_file_idx(node - 1) - 1;
}

// A loaded count above DEV_GROUPS is cut, which keeps the loops over group_info inside the array.
int32_t Group_count(const DEVICE_SLOT& d) { return d.group_count < DEV_GROUPS ? d.group_count : DEV_GROUPS; }

bool Pack_or_drive(const DEVICE_SLOT& d) { return (Dev_category(&d, 0) & (DEV_CATEGORY1_PACK | DEV_CATEGORY1_DRIVE)) != 0; }
bool Evap_groups(const DEVICE_SLOT& d) { return (Dev_category(&d, 1) & DEV_CATEGORY2_MULTI_EVAP) != 0; }

// The evaporator view (cur_dim SECT) held to 1-4.
int32_t Evap_view()
{
    if (!In(cur_dim[DK_SECT], EVAP_VIEW_FIRST, EVAP_VIEW_LAST))
        cur_dim[DK_SECT] = EVAP_VIEW_FIRST;
    return cur_dim[DK_SECT];
}

}  // namespace

int32_t Count_visible_groups(int32_t slot, uint16_t bits)
{
    const DEVICE_SLOT* d = Dev_slot(slot + 1);
    if (!d)
        return 0;
    int32_t n = 0;
    for (int32_t g = 0; g < Group_count(*d); ++g)
        if ((d->group_info[g] & bits) == 0)
            ++n;
    return n;
}

int32_t Nth_visible_group(int32_t slot, int32_t k, uint16_t bits)
{
    const DEVICE_SLOT* d = Dev_slot(slot + 1);
    if (!d || k <= 0)
        return 0;
    // k is counted down on visible groups only: with group 2 of 3 hidden, k = 2 passes group 1,
    // skips group 2 and returns 3.
    for (int32_t g = 0; g < Group_count(*d); ++g)
        if ((d->group_info[g] & bits) == 0 && --k == 0)
            return g + 1;
    return 0;
}

// Reading the number also selects it: cur_dim SECT is set on either path, so a call made just to
// look changes the view.
int32_t Group_evap_number(int32_t slot, int32_t g)
{
    const DEVICE_SLOT* d = Dev_slot(slot + 1);
    if (!d || !In(g, 0, DEV_GROUPS - 1)) {
        cur_dim[DK_SECT] = EVAP_VIEW_FIRST;
        return EVAP_VIEW_FIRST;
    }
    const int32_t e = (d->group_info[g] >> GROUP_EVAP_SHIFT) & GROUP_EVAP_MASK;
    cur_dim[DK_SECT] = e;
    return e;
}

int32_t Grid_page_count()
{
    const int32_t slot = Slot0_of_node(Grid_node(Grid_address_parm()));
    const DEVICE_SLOT* d = Dev_slot(slot + 1);
    if (!d)
        return 0;
    // One page more than there are visible groups, so 5 visible groups give 6 pages; on the last
    // one Nth_visible_group finds nothing and the selection is 0.
    if (Pack_or_drive(*d) || !Evap_groups(*d) || current_screen_moi == SCREEN_EVAP_CONFIG)
        return Count_visible_groups(slot, GROUP_HIDE_GENERAL) + 1;
    if (In(multi_evap_func, MULTI_FUNC_FIRST, MULTI_FUNC_LAST))
        return 1;
    return Count_visible_groups(slot, GROUP_HIDE_EVAP_VIEW[0]) + 1;
}

void Select_grid_page(int32_t page)
{
    const int32_t slot = Slot0_of_node(Grid_node(Grid_address_parm()));
    const DEVICE_SLOT* d = Dev_slot(slot + 1);
    if (!d)
        return;
    // Called before the branches because it also corrects cur_dim SECT; the result is 1-4, so view
    // - 1 below runs from 0 to 3.
    const int32_t view = Evap_view();
    uint16_t bits = GROUP_HIDE_GENERAL;
    if (Pack_or_drive(*d)) {
        bits = GROUP_HIDE_GENERAL;
    } else if (Evap_groups(*d)) {
        if (current_screen_moi == SCREEN_EVAP_CONFIG) {
            const int32_t g = Nth_visible_group(slot, page, GROUP_HIDE_GENERAL);
            group_selection = g;
            // The group number is 1-based and Group_evap_number takes a 0-based one. A page
            // without a group falls back to the first group's evaporator.
            Group_evap_number(slot, g > 0 ? g - 1 : 0);
            Refresh_request(REFRESH_REDRAW);   // the screen's init also chooses its page: no refresh here
            return;
        }
        if (In(multi_evap_func, MULTI_FUNC_FIRST, MULTI_FUNC_LAST)) {
            page = 1;
            bits = GROUP_HIDE_MULTI_FUNC[multi_evap_func - 1];
        } else {
            bits = GROUP_HIDE_EVAP_VIEW[view - 1];
        }
    } else {
        cur_dim[DK_SECT] = EVAP_VIEW_FIRST;
    }
    group_selection = Nth_visible_group(slot, page, bits);
}

void Grid_page_step(int32_t page)
{
    if (grid_current)
        Grid_reset_scroll(grid_current);
    // The selection has to be made before the refresh, since the screen is then set up from it.
    Select_grid_page(page);
    update_qz2_now = 1;
    // The screen is set up again: its grid takes the rows of the page.
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
}

int32_t Pagebar_size(int32_t pages)
{
    // Catches counts of 0 and below as well, so the table is never read at a negative index.
    if (pages < PAGEBAR_SMALL - 1)
        return PAGEBAR_SMALL;
    if (pages >= static_cast<int32_t>(std::size(PAGEBAR_WIDTH)))
        return PAGEBAR_LARGE;
    return PAGEBAR_WIDTH[pages];
}

int32_t Pagebar_colour() { return PAGEBAR_COLOUR; }

void Nodeviews_reset()
{
    read_write = 0;
    quick_setups = 0;
}
