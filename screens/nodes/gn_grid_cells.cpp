/*
 * Finds the generic node behind the object on the current screen and prepares what the device
 * grids need from it. The screen decides whether the pack, the drive or the case address is looked
 * up; the point in the resulting record is the node number, which leads to the device slot.
 * Gn_queue_stale_param separately builds up a node request, one call per parameter.
 */
#include "screens/nodes/gn_grid_cells.h"

#include <cstdio>
#include <cstring>

#include "Mmi/dynlist.h"
#include "Mmi/lcd/lcd.h"
#include "Mmi/mmiid.h"
#include "Mmi/phrases.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "control/lite/lighting_timers.h"
#include "control/common/refrigerant.h"
#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbtypes.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/get_generic.h"
#include "format/gn_formats.h"
#include "format/line_formats.h"
#include "screens/points/get_points.h"
#include "format/value_formats.h"
#include "screens/common/getcommon.h"
#include "screens/common/members.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int32_t LINE = 96;
constexpr int32_t NAME_SIZE = 48;
constexpr MMI_ID SCREEN_PACK_GRID = SCN_01_0285, SCREEN_DRIVE_GRID = SCN_01_0286;
constexpr MMI_ID SCREEN_PACK = SCN_01_1202, SCREEN_DRIVE = SCN_01_1212;

bool In(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

int32_t Current_gn_device_slot()
{
    int32_t pnum = rfgn_addr;
    if (current_screen_moi == SCREEN_PACK || current_screen_moi == SCREEN_PACK_GRID)
        pnum = rfgn_pack;
    else if (current_screen_moi == SCREEN_DRIVE || current_screen_moi == SCREEN_DRIVE_GRID)
        pnum = rfgn_drive;
    BDPT_REC rec{};
    if (Db_getbp(&rec, pnum, DB_IDX_VECTOR, cur_dim) != 0)
        return 0;
    return Node_slot_number(rec.point);
}

void Gn_queue_stale_param(uint8_t* payload, size_t size, int32_t node, uint8_t* count, int32_t q)
{
    if (!payload || !count || node == 0 || q == 0 || !In(node, 1, NODE_SLOTS) || !In(q, 1, DEVICE_PARM_COUNT))
        return;
    const int64_t read_at = pv::octl_generic_timestamp(node - 1, q - 1);
    // A value exactly 10 seconds old still counts as fresh: read at 100, it is queued from 111 on.
    // The sum is taken in 64 bits so that it cannot overflow.
    if (read_at + GN_STALE_SECONDS >= static_cast<int64_t>(pv::syst_current_tot_sec()))
        return;
    // The first two bytes are left to the caller. With *count 3 the entry goes to bytes 8 and 9,
    // and parameter 300 is written as 01 2C.
    const size_t at = 2 + 2 * static_cast<size_t>(*count);
    if (at + 1 >= size || *count == UINT8_MAX)
        return;
    payload[at] = static_cast<uint8_t>(q >> 8);
    payload[at + 1] = static_cast<uint8_t>(q);
    ++*count;
}

void Get_evap()
{
    if (!global_v_fld)
        return;
    const int32_t sg = cur_dim[DK_SG];
    BDPT_REC rec{};
    if (current_screen_moi == SCREEN_PACK_GRID) {
        Db_getbp(&rec, rfgn_pack, sg);
    } else if (current_screen_moi == SCREEN_DRIVE_GRID) {
        Db_getbp(&rec, rfgn_drive, sg, cur_dim[DK_RFDRV]);
    } else {
        // Case 1 of the circuit is tried first; only when its device is not an evaporator is the
        // selected case used. The record is emptied in between so that nothing of the first lookup
        // remains.
        Db_getbp(&rec, rfgn_addr, sg, cur_dim[DK_CT], 1);
        if (!(Slot_category(Node_slot_number(rec.point)) & DEV_CATEGORY1_EVAPORATOR)) {
            rec = BDPT_REC{};
            Db_getbp(&rec, rfgn_addr, sg, cur_dim[DK_CT], cur_dim[DK_CA]);
        }
    }
    const int32_t node = In(rec.point, 1, NODE_SLOTS) ? rec.point : 0;
    const int32_t slot = Node_slot_number(node);
    char text[LINE];
    if (slot) {
        char device[NAME_SIZE] = {};
        Db_gets(device, octl_generic_device_name, slot);
        Bdpt_to_text(&rec);
        Format_text(text, sizeof text, "%s - %s", rec.text, device);
    } else {
        Format_text(text, sizeof text, "%s", Phrase_text(FPH_Not_configured));
    }
    // The field's number is the node's place, from 0, among the evaporator and pack nodes: if
    // nodes 2, 5 and 9 qualify, node 5 gives 1. Without a node it is -1.
    int32_t rank = 0;
    for (int32_t k = 1; k <= node; ++k)
        if (Slot_category(Node_slot_number(k)) & (DEV_CATEGORY1_EVAPORATOR | DEV_CATEGORY1_PACK))
            ++rank;
    Fv_int(rank - 1, FV_MIN_NONE);
    Fv_text(text);
}
