// The hand-written condition members of the generic field nodes: the rows of
// screens/conditions/generic_devices.txt marked hand.
#include "db/dbpoint.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

constexpr int64_t GENERIC_CASES_MAX = 15;   // entries of a circuit's generic case list

// A device description is loaded for node n (a node beyond the nodes has none).
bool Has_device_file(int32_t n) { return Cf_in(n, Cf_count(DK_OCTL)) && pv::octl_generic_file_idx(n - 1) != 0; }

}  // namespace

uint8_t Valid_generic_file()
{
    // The node of the pack, the HVAC unit or the meter whose screen is shown.
    int32_t object = 0;
    if (Cf_screen(SCN_01_1200))
        object = rfgn_pack;
    else if (Cf_screen(SCN_02_1060))
        object = hvgn_addr;
    else if (Cf_screen(SCN_12_0502))
        object = emgn_addr;
    if (object != 0)
        return Has_device_file(Cf_point_number(object)) ? 1 : 0;
    // Else the case the row shows in the circuit's list.
    const int64_t e = Cf_row() + Cf_pidx() * Cf_fpp();
    if (e > GENERIC_CASES_MAX)
        return 0;
    BDPT_REC node{};
    Db_getbp(&node, rfgn_addr, Cf_cur(DK_SG), Cf_cur(DK_CT), static_cast<int32_t>(e));
    return Has_device_file(node.point) && Number_of_generic_cases() ? 1 : 0;
}
