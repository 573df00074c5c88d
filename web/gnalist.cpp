/*
 * Scans a node's alarm slots in order and returns the first match, after refusing arguments
 * outside the ranges.
 */
#include "web/gnalist.h"

#include "db/dbget.h"
#include "db_gen/parm_table.h"

int32_t Gn_alrm_list_find(int32_t node, int32_t parm)
{
    if (node < 1 || node > GN_NODES || parm < 1 || parm > GN_DEVICE_PARMS)
        return 0;
    for (int32_t s = 1; s <= GN_ALARM_SLOTS; ++s)
        if (Db_getval(octl_generic_alarm_list, DB_IDX_POINT, node, s) == parm)
            return s;
    return 0;
}
