// The hand-written condition members of the generic case controllers' section rows, the device
// family and the directory lists: the rows of screens/hvac/schedules.cond.txt marked hand.
#include "db/changes/chg_uconn.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/condforms.h"
#include "screens/common/evaplist.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int64_t CASE_ROWS_PER_GROUP = 4;

// The device of the circuit's node (the node of its first case), null without one.
const DEVICE_SLOT* Circuit_device(int32_t* node)
{
    *node = Case_node(rfgn_addr, Cf_cur(DK_SG), Cf_cur(DK_CT), 1);
    return Node_device_slot(*node);
}

}  // namespace

uint8_t Need_sect_name()
{
    int32_t node = 0;
    const DEVICE_SLOT* dev = Circuit_device(&node);
    if (!dev)
        return 0;
    return (Dev_category(dev, 1) & DEV_CATEGORY2_MULTI_EVAP) && Cf_cur(DK_SECT) == 0 ? 0 : 1;
}

uint8_t Is_qz2_device() { return Dev_is_qz2(Cf_cur(DK_DFILE)); }

uint8_t Number_of_gn_evap_cases()
{
    const int64_t remainder = Cf_row() % CASE_ROWS_PER_GROUP;
    const int64_t wanted = remainder == 0 ? CASE_ROWS_PER_GROUP : remainder;
    int32_t node = 0;
    const DEVICE_SLOT* dev = Circuit_device(&node);
    if (!dev)
        return 0;
    const int64_t sections = dev->num_of_sections;
    int64_t cases = sections;
    if (sections >= 2) {
        const int64_t configured = Gn_value(node, dev->num_of_cases_idx);
        cases = configured < sections ? configured : sections;
    }
    return cases >= wanted ? 1 : 0;
}

uint8_t Number_of_directory_entries()
{
    // A local listing on the front end is kept under the connection in use.
    const bool own = Cf_screen(SCN_09_0355) || unit_type != UNIT_TYPE_FRONT_END || pv::octl_dir_location() != 0;
    const int32_t k = own ? 1 : this_uconn;
    if (Cf_in(k, Cf_count(DK_UCONN)) && pv::octl_dir_result_num(k - 1) >= Cf_row() + Cf_pidx() * Cf_fpp())
        return 1;
    Cond_end_paging();
    return 0;
}
