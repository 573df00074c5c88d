// The lighting item conditions that the notation does not write: the zone name's list lookup.
#include <cstdint>

#include "Mmi/mmiid.h"
#include "db_gen/parm_table.h"
#include "mmi_gen/mmi_ids.h"
#include "screens/common/condforms.h"
#include "screens/common/itemforms.h"
#include "screens_gen/item_members.h"

// The entry of list LIGHTING_ZONE that the selected zone's name type picks is "User Def."; a
// page without a zone (or one beyond the zone count) selects nothing.
uint8_t Item_zone_name_is_user_defined(FIELD_CTX* f)
{
    if (!Cf_in(It_dim(f, DK_LZ), Cf_count(DK_LZ)))
        return 0;
    return List_entry_value(LIS_LIGHTING_ZONE, It_sel(f, lite_zone_name_type)) == FPH_User_Def_ ? 1 : 0;
}
