// Change actions of the general-purpose schedules (`gsp_`): a schedule's usage keeps the nodes
// that follow it linked by the matching link parameter, new schedules copy the last one's set-up,
// and the defrost schedules' start times are spread over the day (auto stagger).  Also the time
// server's address and the weekly schedule's defrost set-up.  The parameter table names them
// (db/params/fields/changes_gsp.txt).
#pragma once
#include <cstdint>

#include "db/parmdef.h"

constexpr int32_t GSP_MAX_SLOTS_NOT_DEFROST = 8;   // slots of a schedule that is not a defrost one

// Spreads the start times of every auto-staggered defrost schedule over the day, each starting
// its interval after the previous one's first start; re-entry (its own writes) does nothing.
void Gsp_stagger_defrost();

DB_STATUS Chg_gsp_count(PARM_CB_ARGS* args);
DB_STATUS Chg_gsp_usage(PARM_CB_ARGS* args);
DB_STATUS Chg_gsp_stagger(PARM_CB_ARGS* args);
DB_STATUS Chg_gsp_sched_num(PARM_CB_ARGS* args);
DB_STATUS Chg_octl_gsp_defrost(PARM_CB_ARGS* args);
DB_STATUS Chg_ethe_ntp_server(PARM_CB_ARGS* args);
DB_STATUS Chg_wk59_def_sched(PARM_CB_ARGS* args);

void Chg_gsp_reset();
