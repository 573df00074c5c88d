/*
 * Hands the written refresh code to the one installed handler; with none installed, or after a
 * reset has removed it, the write is accepted without effect.
 */
#include "db/changes/chg_mmi.h"

#include "host/host_reset.h"

namespace {
void (*refresh_hook)(int32_t code) = nullptr;

// No handler installed.
void Chg_mmi_reset() { refresh_hook = nullptr; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_mmi", Chg_mmi_reset};
}  // namespace

DB_STATUS Global_mmi_refresh_action(PARM_CB_ARGS* args)
{
    if (refresh_hook)
        refresh_hook(static_cast<int32_t>(args->new_value));
    return DB_AOK;
}

void Chg_mmi_set_refresh(void (*refresh)(int32_t code)) { refresh_hook = refresh; }
