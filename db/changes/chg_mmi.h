// Change action of `dbsy_global_mmi_refresh`: a screen refresh request that any unit may write
// (mode × 1000000 + screen group × 10000 + screen number, negated when repeated so that every
// request is a change).  The display installs what a request does; without it nothing happens.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

DB_STATUS Global_mmi_refresh_action(PARM_CB_ARGS* args);

// The display's handler of a request, given the stored code as written (sign included).
void Chg_mmi_set_refresh(void (*refresh)(int32_t code));
