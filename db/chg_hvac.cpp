/*
 * Answers a write of any value, for units 1 to 45, with database puts that release the bypass
 * relay and request the clear.
 */
#include "db/chg_hvac.h"

#include "db/chg_common.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"

namespace {
constexpr int32_t BYPASS_CLEAR_REQUESTED = 2;
constexpr int32_t OVERRIDE_AUTO = 0;
constexpr int32_t UNITS = 45;
constexpr int32_t DIGITAL_POINTS = 255;
}  // namespace

DB_STATUS Chg_hvfn_clear_inv_bypass(PARM_CB_ARGS* args)
{
    const int32_t u = Chg_dim(args, DK_AH);
    if (u < 1 || u > UNITS)
        return DB_AOK;
    const int32_t relay = pv::hvfn_inv_bypass(u - 1);
    // A relay number outside 1 to 255 skips the override, yet the request below still goes out.
    if (relay >= 1 && relay <= DIGITAL_POINTS)
        Db_putval(OVERRIDE_AUTO, digi_override_status, DB_IDX_POINT, relay);
    Db_putval(BYPASS_CLEAR_REQUESTED, hvfn_inv_bypass_stat, u);
    return DB_AOK;
}
