#include "web/common/gn_alarm_list.h"

#include "db/dbget.h"
#include "db_gen/parm_table.h"

int32_t Gn_alrm_list_find(int32_t parm, int32_t node)
{
    // Parameter 0 marks a free slot: it is never "found".
    if (node < 0 || node >= GN_NODES || parm < 1 || parm > GN_DEVICE_PARMS)
        return -1;
    for (int32_t s = 0; s < GN_ALARM_SLOTS; ++s)
        if (Db_getval(octl_generic_alarm_list, DB_IDX_POINT, node + 1, s + 1) == parm)
            return s;
    return -1;
}
