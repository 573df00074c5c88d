// The hand-written condition members of the condenser fan screens: the rows of
// screens/conditions/condenser_fans.txt marked hand.
#include "db_gen/parm_table.h"
#include "screens/condforms.h"
#include "screens_gen/cond_members.h"

namespace {
constexpr int32_t STYLE_AIR = 1;         // rfcd_cond_style
constexpr int32_t FAN_STYLE_MULTI = 1;   // rfcd_fan_style
constexpr int32_t INTERLOCK_FANS_MORE_THAN = 2;
}  // namespace

uint8_t Enable_first_stage_fan_interlock()
{
    if (!Condenser_not_none())
        return 0;
    const int32_t rotate = Cf_sel(rfcd_auto_rotate);
    return Cf_sel(rfcd_cond_style) == STYLE_AIR && Cf_sel(rfcd_fan_style) == FAN_STYLE_MULTI &&
                   Cf_sel(rfcd_num_of_fans) > INTERLOCK_FANS_MORE_THAN && Cf_sel(rfcd_air_paired_fans) == 0 &&
                   Cf_sel(rfcd_inv_cntl_type) == 0 && rotate == 0
               ? 1
               : 0;
}
