// Change actions of the per-point parameters of analog points (anlg_), digital points (digi_) and
// field nodes (octl_): they keep derived state in step when a point's value, override, broadcast
// role, calibration, type or alarm count changes.  They mark node outputs and computed points
// for recalculation, keep the on/off statistics and switching cycles of digital points, release
// alarm slots a point no longer uses, give generic-node channels their points and ask for screen
// redraws.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

// Alarm slots a point gives up: for k from old down to new + 1 the slot listed at [p][k] of the
// index parameter is released (the entry becomes 65535, the slot's settings are reset) and, the
// first time in the call, alarm group 1 is reset.  k stays within the index's dimension.
void Release_alarm_slots(int32_t index_pnum, int32_t p, int32_t old_count, int32_t new_count);
// Marks the computed points that depend on point p (1-255) of value class cls (0 analog, 1
// digital) for recalculation; the controller only.
void Recalc_mark(int32_t cls, int32_t p);

DB_STATUS Chg_anlg_current_value(PARM_CB_ARGS* args);
DB_STATUS Chg_digi_current_value(PARM_CB_ARGS* args);
DB_STATUS Chg_io_override_status(PARM_CB_ARGS* args);
DB_STATUS Chg_anlg_calibration(PARM_CB_ARGS* args);
DB_STATUS Chg_anlg_value_type(PARM_CB_ARGS* args);
DB_STATUS Chg_anlg_bcast(PARM_CB_ARGS* args);
DB_STATUS Chg_digi_bcast(PARM_CB_ARGS* args);
DB_STATUS Chg_anlg_alarm_count(PARM_CB_ARGS* args);
DB_STATUS Chg_digi_alarm_count(PARM_CB_ARGS* args);
DB_STATUS Chg_octl_alarm_count(PARM_CB_ARGS* args);
DB_STATUS Chg_octl_alarm_count2(PARM_CB_ARGS* args);
DB_STATUS Chg_octl_hist_value(PARM_CB_ARGS* args);
DB_STATUS Chg_octl_description(PARM_CB_ARGS* args);
DB_STATUS Chg_octl_rtc_current_value3(PARM_CB_ARGS* args);
DB_STATUS Chg_octl_generic_si_bdpt(PARM_CB_ARGS* args);
DB_STATUS Chg_octl_generic_oi_bdpt(PARM_CB_ARGS* args);
DB_STATUS Chg_octl_generic_si_bdpt_alloc(PARM_CB_ARGS* args);
DB_STATUS Chg_octl_generic_oi_bdpt_alloc(PARM_CB_ARGS* args);
