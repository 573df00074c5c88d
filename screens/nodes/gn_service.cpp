#include "screens/nodes/gn_service.h"

#include "Mmi/mmiid.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db_gen/parm_table.h"

namespace {
// The authorization level that allows nothing.
constexpr int32_t AUTH_LEVEL_NOBODY = 7;
}   // namespace

bool Deny_if_no_authorization()
{
    if (Db_getval(syst_auth_level, Mmi_uconn()) != AUTH_LEVEL_NOBODY)
        return false;
    Access_denied_prompt(global_v_fld);
    return true;
}
