// Change actions of the miscellaneous points (mis_: free inputs, relay outputs, sensor inputs and
// variable outputs), the signal conversions, the manual overrides (movr_) and the stepper and
// predefined output settings of analog points: counts allocate and free their points and reset
// what a removed element held, output settings mark their output for recalculation on the
// controller, a conversion keeps its shown range when its unit changes.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

DB_STATUS Chg_mis_oi_count(PARM_CB_ARGS* args);
DB_STATUS Chg_mis_si_count(PARM_CB_ARGS* args);
DB_STATUS Chg_mis_ro_count(PARM_CB_ARGS* args);
DB_STATUS Chg_mis_vo_count(PARM_CB_ARGS* args);
DB_STATUS Chg_movr_number_of_overrides(PARM_CB_ARGS* args);
// mis_ro_oi_control_point, mis_vo_si_control_point, mis_vo_digi_override_point.
DB_STATUS Chg_mis_control_point(PARM_CB_ARGS* args);
// The delays of a relay output; the limits and override output of a variable output.
DB_STATUS Chg_mis_ro_setting(PARM_CB_ARGS* args);
DB_STATUS Chg_mis_vo_setting(PARM_CB_ARGS* args);
DB_STATUS Chg_mis_vo_digi_override_ntype(PARM_CB_ARGS* args);
DB_STATUS Chg_mis_ro_end_of_delay(PARM_CB_ARGS* args);
DB_STATUS Chg_mis_ucs_point_type(PARM_CB_ARGS* args);
DB_STATUS Chg_mis_conv_count(PARM_CB_ARGS* args);
DB_STATUS Chg_mis_conv_dbunits(PARM_CB_ARGS* args);
DB_STATUS Chg_movr_all_zones_enable(PARM_CB_ARGS* args);
DB_STATUS Chg_movr_all_units_enable(PARM_CB_ARGS* args);
