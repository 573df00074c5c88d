// Change actions of the refrigeration configuration.  A change of the compressor layout asks for
// new step patterns: the actions write 100 to refr_rebuild_patterns, which the refrigeration
// task's next first start turns into a rebuild.
#pragma once
#include "db/parmdef.h"

// Values of refr_rebuild_patterns: a rebuild is asked for, and the patterns were built.
constexpr int32_t REBUILD_PATTERNS_REQUEST = 100;
constexpr int32_t REBUILD_PATTERNS_DONE = 0xFF;

// Asks for a rebuild when the element was written with a change (refr_num_of_sctn_grps_per_rack,
// rfcp_btus, rfcp_unld_pct, rfcp_inv_cntl_type, rfcp_max_pattern2).
DB_STATUS Chg_rebuild_patterns_on_change(PARM_CB_ARGS* args);
// Asks for a rebuild on every write (rfcp_num_of_unld).
DB_STATUS Chg_rebuild_patterns_on_write(PARM_CB_ARGS* args);
// Asks for a rebuild when a non-zero value is written (refr_manual_patterns).
DB_STATUS Chg_rebuild_patterns_on_set(PARM_CB_ARGS* args);

// The refrigeration task installs here, when it is linked, the clear of a suction group's
// alternate-pattern flag (suction group 1-5); with none installed the clear does nothing.
using CHG_CLEAR_ALT_PATTERN_FN = void (*)(int32_t sg);
void Chg_set_clear_alternate_pattern(CHG_CLEAR_ALT_PATTERN_FN fn);
// The operator's clear of a compressor's oil lockout (rfcp_clear_oil_lock): a non-zero value puts
// the compressor's suction group back on its pattern list.
DB_STATUS Chg_clear_oil_lock(PARM_CB_ARGS* args);
// The operator's clear of a compressor's inverter bypass (rfcp_clear_inv_bypass): on a change, the
// bypass relay goes back to control and rfcp_inv_bypass_stat asks the inverter supervision to
// leave the bypass.
DB_STATUS Chg_clear_inv_bypass(PARM_CB_ARGS* args);
// The same clears of a rack's condenser inverter (rfcd_clear_inv_bypass) and of the exhaust
// fans' inverter (rffn_clear_inv_bypass).
DB_STATUS Chg_clear_cond_inv_bypass(PARM_CB_ARGS* args);
DB_STATUS Chg_clear_exh_inv_bypass(PARM_CB_ARGS* args);
