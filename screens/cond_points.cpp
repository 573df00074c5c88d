#include "screens/cond_points.h"

#include "db/dbget.h"
#include "db_gen/parm_table.h"

namespace {
constexpr int32_t VALUE_TYPE_STEPPER = 94;
}

uint8_t VO_is_stepper_module()
{
    // list_mmi_bp holds its count first, then the points: entry e is instance e + 1.
    const int32_t point = Db_getval(list_mmi_bp, Db_getval(list_dim1) + 1);
    return point != 0 && Db_getval(anlg_value_type, DB_IDX_POINT, point) == VALUE_TYPE_STEPPER;
}
