// Change actions of the HVAC unit parameters.
#pragma once
#include "db/parmdef.h"

// `hvfn_clear_inv_bypass` [unit]: clears the hand override of the unit's drive bypass relay
// (`hvfn_inv_bypass`) and requests the clear of the drive's bypass (`hvfn_inv_bypass_stat` 2),
// which the HVAC task carries out on its next pass.
DB_STATUS Chg_hvfn_clear_inv_bypass(PARM_CB_ARGS* args);
