/*
 * Turns configuration changes and operator clears into request values in the database, except the
 * oil lockout clear, which calls an installed function directly. Every action returns DB_AOK, so
 * none of them refuses a write. They differ in what triggers them: a change, a non-zero value or
 * any write at all.
 */
#include "db/chg_refr.h"

#include "db/dbput.h"
#include "host/host_reset.h"

namespace {
void Request_rebuild() { Db_putval(REBUILD_PATTERNS_REQUEST, refr_rebuild_patterns); }

CHG_CLEAR_ALT_PATTERN_FN clear_alternate_pattern = nullptr;
// Nothing installed: the refrigeration task installs its clear with its own reset.
void Chg_refr_reset() { clear_alternate_pattern = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/chg_refr", Chg_refr_reset};

// Bypass statuses of rfcp_inv_bypass_stat.
constexpr int32_t BYPASS_CLEAR_REQUESTED = 2;
}  // namespace

void Chg_set_clear_alternate_pattern(CHG_CLEAR_ALT_PATTERN_FN fn) { clear_alternate_pattern = fn; }

DB_STATUS Chg_clear_oil_lock(PARM_CB_ARGS* args)
{
    // The group number comes from the dimension vector, so without one there is nothing to pass
    // on.
    if (args->new_value != 0 && clear_alternate_pattern && args->dims)
        clear_alternate_pattern((*args->dims)[DK_SG]);
    return DB_AOK;
}

DB_STATUS Chg_clear_inv_bypass(PARM_CB_ARGS* args)
{
    if (args->written != 1 || !args->dims)
        return DB_AOK;
    // The relay parameter is passed as the index, with the vector choosing the compressor, so the
    // relay number need not be read first.
    Db_putval(0, digi_override_status, rfcp_inv_bypass, DB_IDX_VECTOR, *args->dims);
    Db_putval(BYPASS_CLEAR_REQUESTED, rfcp_inv_bypass_stat, DB_IDX_VECTOR, *args->dims);
    return DB_AOK;
}

DB_STATUS Chg_clear_cond_inv_bypass(PARM_CB_ARGS* args)
{
    if (args->written != 1 || !args->dims)
        return DB_AOK;
    Db_putval(0, digi_override_status, rfcd_inv_bypass, DB_IDX_VECTOR, *args->dims);
    Db_putval(BYPASS_CLEAR_REQUESTED, rfcd_inv_bypass_stat, DB_IDX_VECTOR, *args->dims);
    return DB_AOK;
}

DB_STATUS Chg_clear_exh_inv_bypass(PARM_CB_ARGS* args)
{
    if (args->written != 1)
        return DB_AOK;
    // No index is involved here, so a missing dimension vector does not stop this clear.
    Db_putval(0, digi_override_status, rffn_inv_bypass);
    Db_putval(BYPASS_CLEAR_REQUESTED, rffn_inv_bypass_stat);
    return DB_AOK;
}

DB_STATUS Chg_rebuild_patterns_on_change(PARM_CB_ARGS* args)
{
    if (args->written == 1)
        Request_rebuild();
    return DB_AOK;
}

DB_STATUS Chg_rebuild_patterns_on_write(PARM_CB_ARGS*)
{
    // Ignoring the arguments means that rewriting the stored value also asks for a rebuild.
    Request_rebuild();
    return DB_AOK;
}

DB_STATUS Chg_rebuild_patterns_on_set(PARM_CB_ARGS* args)
{
    if (args->new_value != 0)
        Request_rebuild();
    return DB_AOK;
}
