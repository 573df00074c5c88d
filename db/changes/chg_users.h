// Change actions of the user accounts and the access-level table: new accounts get level 2 and
// the name "Name", new rows of the level table the rights 1888000 and the name "Custom" (in the
// MMI's language).  Lowering the level count moves every account at a removed level to level 2
// and resets the removed rows.  A smaller account count changes nothing.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

constexpr int32_t CHG_ACCOUNT_LEVEL_DEFAULT = 2;
constexpr int32_t CHG_LEVEL_BITS_DEFAULT = 1888000;

DB_STATUS Chg_syst_auth_kr_count(PARM_CB_ARGS* args);
DB_STATUS Chg_syst_auth_kr_level_count(PARM_CB_ARGS* args);
