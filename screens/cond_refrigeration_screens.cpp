// The hand-written condition members of the suction-group, compressor and condenser screens: the
// rows of screens/conditions/refrigeration_screens.txt marked hand.
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/condforms.h"
#include "screens_gen/cond_members.h"

namespace {
constexpr int32_t INVERTER_ON_NETWORK = 2;   // rfcd_inv_cntl_type: a drive on the field network
}  // namespace

uint8_t RXT_fan_control()
{
    // On the air-cooled condenser's fan page the drive's page follows when there is one.
    if (Condenser_air_cooled() && Cf_screen(SCN_01_0307)) {
        if (Cf_sel(rfcd_inv_cntl_type) == INVERTER_ON_NETWORK)
            Cf_next_page(SCN_01_0324);
        else
            Cond_end_paging();
    }
    return Cf_sel(rfcd_inv_cntl_type) == INVERTER_ON_NETWORK ? 1 : 0;
}
