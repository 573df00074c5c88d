/*
 * Looks up a device parameter among a generic node's stored alarm slots, and tells from the class
 * of the loaded alarm list whether the selected circuit, rack or HVAC unit is of the generic type.
 */
#include "web/common/gn_alarm_list.h"

#include "alarm/alarmcfg.h"
#include "db/dbget.h"
#include "db_gen/param_values.h"
#include "db_gen/parm_table.h"

int32_t Gn_alrm_list_find(int32_t parm, int32_t node)
{
    // Parameter 0 marks a free slot: it is never "found".
    if (node < 0 || node >= GN_NODES || parm < 1 || parm > GN_DEVICE_PARMS)
        return -1;
    // Node and slot count from 0 here and from 1 in the database, so node 0, slot 0 is read at (1,
    // 1). The first match wins.
    for (int32_t s = 0; s < GN_ALARM_SLOTS; ++s)
        if (Db_getval(octl_generic_alarm_list, DB_IDX_POINT, node + 1, s + 1) == parm)
            return s;
    return -1;
}

namespace {
bool In(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }
}  // namespace

bool Alarm_list_is_generic(const DIMS_VECTOR& s)
{
    // Each case checks its dimensions before the database read, so a selection left at 0 answers
    // false.
    switch (Db_getval(list_class)) {
    case Alarm_list_of(ALARM_CLASS_CIRCUIT):
        return In(s[DK_SG], 1, dim_kind[DK_SG].count) && In(s[DK_CT], 1, dim_kind[DK_CT].count) &&
               Db_getval_of<rfct_type>(s[DK_SG], s[DK_CT]) == RFCT_TYPE_GENERIC;
    case ALARM_LIST_RACK:
        return In(s[DK_RK], 1, dim_kind[DK_RK].count) && Db_getval_of<refr_type_of_rack>(s[DK_RK]) == REFR_TYPE_OF_RACK_GENERIC;
    case Alarm_list_of(ALARM_CLASS_HVAC):
        return In(s[DK_AH], 1, dim_kind[DK_AH].count) && Db_getval_of<hvac_cntl_mthd>(s[DK_AH]) == HVAC_CNTL_MTHD_GENERIC;
    default:
        return false;
    }
}
