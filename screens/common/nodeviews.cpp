#include "screens/common/nodeviews.h"

#include "Mmi/fieldval.h"
#include "Mmi/mmiid.h"
#include "Mmi/scrstack.h"
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "nodes/devslot.h"

uint8_t read_write = 0;

namespace {

// The grid screens whose address parameter is not the circuit's node address.
constexpr MMI_ID SCREEN_PACK_GRID = 6852, SCREEN_PACK_DETAIL_GRID = 6709;
constexpr MMI_ID SCREEN_DRIVE_GRID = 6861, SCREEN_DRIVE_DETAIL_GRID = 6710;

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
    const int32_t parm = pv::octl_generic_param_list(e - 1);
    if (parm == 0)
        return -1;   // no parameter: the empty places of the alarm list are not its
    for (int32_t k = 0; k < dim_kind[DK_GNALM].count; ++k)
        if (pv::octl_generic_alarm_list(node - 1, k) == parm)
            return k;
    return -1;
}

int32_t Grid_page_count()
{
    const MMI_ID s = current_screen_moi;
    const int32_t pnum = s == SCREEN_PACK_GRID || s == SCREEN_PACK_DETAIL_GRID     ? rfgn_pack
                         : s == SCREEN_DRIVE_GRID || s == SCREEN_DRIVE_DETAIL_GRID ? rfgn_drive
                                                                                   : rfgn_addr;
    BDPT_REC rec{};
    if (Db_getbp(&rec, pnum, DB_IDX_VECTOR, cur_dim) != DB_AOK)
        return 0;
    const DEVICE_SLOT* slot = Node_device_slot(rec.point);
    return slot ? slot->view_groups + 1 : 0;
}

void Nodeviews_reset() { read_write = 0; }
