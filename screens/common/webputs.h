// Tab set-ups of the web pages that every feature's tabs use: the alarm-configuration list of the
// alarm set-up kind the selection names.
#pragma once
#include "web/engine/page.h"

// The alarm-configuration list for the alarm set-up kind of the selection (dimension KRCFG):
// the object is copied into the MMI selection, the list class and object written and the list
// built (a generic pack's or circuit's list comes from its node instead).  The request cycle
// keeps the LCD's copy of the list and selection around every web request.
void Refresh_alarm_cfg_list(DIMS_VECTOR* selection);
// The circuit set-up tab: the selection's leak detector (LEAK) := the circuit's.
void Refresh_leak_tab(DIMS_VECTOR* selection);
// A schedule tab: the selection's schedule := 1.
void Refresh_sched_tab(DIMS_VECTOR* selection);
// The user device files of the selection's device slot (DFILE) into this connection's listing.
void Refresh_udf_list(DIMS_VECTOR* selection);
