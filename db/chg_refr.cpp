#include "db/chg_refr.h"

#include "db/dbput.h"

namespace {
void Request_rebuild() { Db_putval(REBUILD_PATTERNS_REQUEST, refr_rebuild_patterns); }
}  // namespace

DB_STATUS Chg_rebuild_patterns_on_change(PARM_CB_ARGS* args)
{
    if (args->written == 1)
        Request_rebuild();
    return DB_AOK;
}

DB_STATUS Chg_rebuild_patterns_on_write(PARM_CB_ARGS*)
{
    Request_rebuild();
    return DB_AOK;
}

DB_STATUS Chg_rebuild_patterns_on_set(PARM_CB_ARGS* args)
{
    if (args->new_value != 0)
        Request_rebuild();
    return DB_AOK;
}
