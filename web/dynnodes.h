// The field-node screens: the choice of which alarms of a generic device its node reports.
#pragma once

#include "db/parmdef.h"
#include "web/page.h"

#include <cstdint>

// Alarms a page of the alarm choice shows, and the device alarm count above which the choice is
// made on this screen (smaller devices list every alarm on the alarm set-up form).
constexpr int32_t GN_ALARMS_PER_PAGE = 100;
constexpr int32_t GN_ALARM_SELECT_MIN = 150;

// Type 503: for the generic device of the selected circuit, rack or HVAC unit (by list_class)
// and its node (the OC entry), the "Hide all" and "Default" commands on the first page, then one
// Show/Hide row per visible alarm below list_count and the device's alarm count, 100 alarms a
// page (g_iMultiPage set when the list pages; a page outside the list shows the first).
int32_t Dyn_gn_alarm_select(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t first_row,
                            int32_t extra_b);
