// The hand-written condition members of the energy-meter, lighting-panel and override screens: the
// rows of screens/history/meters.cond.txt marked hand.
#include <cstring>

#include "Mmi/mmiid.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "mmi_gen/mmi_ids.h"
#include "nodes/devslot.h"
#include "screens/common/condforms.h"
#include "screens_gen/cond_members.h"

namespace {

// The meter type of the current meter (its default for no meter).
EMON_IS_AN_EMON Meter_type()
{
    const int32_t em = Cf_cur(DK_EM);
    return Cf_in(em, Cf_count(DK_EM)) ? pv::emon_is_an_emon(em - 1)
                                      : Cf_stored_default_of<emon_is_an_emon>();
}

// The model keys of meters whose current and voltage transformers are set on the meter's screens:
// only the first characters are compared, so later versions of the models count too.
constexpr const char* CT_VT_KEYS[] = {"EM24-AV5", "EM24-AV6"};
constexpr size_t CT_VT_KEY_LENGTH = 8;

}  // namespace

uint8_t Has_a_value_more_than_zero()
{
    if (!global_v_fld || global_v_fld->pnum == 0)
        return 0;
    const int32_t p = global_v_fld->pnum;
    if (Cf_screen(SCN_12_0512))
        return Cf_sel(p) > 0 ? 1 : 0;
    // The value of the meter's node: the node parameter of its kind names it.
    const int32_t node = Cf_sel(This_emon_is_not_generic() ? emon_addr : emgn_addr);
    return Cf_at_point(p, node) > 0 ? 1 : 0;
}

uint8_t This_emon_is_gn_and_Users()
{
    const int32_t users = Cf_sel(emon_num_of_users);
    if (users == 0)
        return Meter_type() == EMON_IS_AN_EMON_GENERIC ? 1 : 0;
    const int32_t first_index = global_v_fld ? global_v_fld->bnum : 0;
    return This_emon_is_generic() && first_index <= users ? 1 : 0;
}

uint8_t This_emon_is_generic_meter_CT_VT()
{
    const int32_t slot = Cf_cur(DK_DFILE);
    if (!Cf_in(slot, DEVICE_SLOT_COUNT) || Meter_type() != EMON_IS_AN_EMON_GENERIC)
        return 0;
    const char* key = device_slot[slot - 1].model_key;
    for (const char* k : CT_VT_KEYS)
        if (std::strncmp(key, k, CT_VT_KEY_LENGTH) == 0)
            return 1;
    return 0;
}

uint8_t Zone_name_is_user_defined()
{
    return List_entry_value(LIS_LIGHTING_ZONE, Cf_sel(lite_zone_name_type)) == FPH_User_Def_ ? 1 : 0;
}
