// The HVAC item conditions that the notation does not write: the sensor row that names its point
// parameter in index 1, the cooling stage count, and the damper lockout mask.
#include <cstdint>

#include "db/dbpoint.h"
#include "db/parmdef.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"
#include "screens/common/condforms.h"
#include "screens/common/itemforms.h"
#include "screens_gen/item_members.h"

namespace {
// Under the RI4 control method a unit with any cooling stage runs the fixed set of 4.
constexpr int32_t FIXED_STAGE_COUNT = 4;

bool Unit_selected(const FIELD_CTX* f) { return Cf_in(It_dim(f, DK_AH), Cf_count(DK_AH)); }
}  // namespace

// The sensor row's point parameter (index 1), read with the relative form at the page's vector
// and the row's relative number (index 2; 0 reads the element the vector itself selects), has an
// address.  An index 1 that names no point parameter is false with no read.
uint8_t Item_sensor_configged(FIELD_CTX* f)
{
    const int32_t pnum = It_index1(f);
    const int32_t row = Db_parm_index(pnum);
    if (row < 0 || parm_def[row].point_role == POINT_ROLE_NONE || It_index2(f) < 0)
        return 0;
    return It_assigned_point_nth(f, pnum, It_index2(f)) != 0 ? 1 : 0;
}

// Rows 1 to n of the cooling stages, n the unit's stage count (4 under method 3 once any stage
// is configured); none without stages.
uint8_t Item_number_of_cooling_stages(FIELD_CTX* f)
{
    if (!Unit_selected(f))
        return 0;
    int32_t n = It_sel_byte(f, hvcl_num_of_cool_stages);
    if (Db_getval_of<hvac_cntl_mthd>(DB_IDX_VECTOR, It_vector(f)) == HVAC_CNTL_MTHD_RI4 && n != 0)
        n = FIXED_STAGE_COUNT;
    return n != 0 && It_index2(f) <= n ? 1 : 0;
}

// The unit's whole ambient-lockout mask when it has a damper (true when its low byte is
// non-zero), else 0: the lockout members take their bit from the whole value.
uint8_t Item_damper_lockout_mask(FIELD_CTX* f)
{
    if (!Unit_selected(f) || !Cf_low(Item_damper_enabled(f)))
        return 0;
    return static_cast<uint8_t>(It_sel(f, hvdm_amb_lockout_enable));
}
