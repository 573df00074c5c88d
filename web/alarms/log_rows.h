// The dynamic screens of the alarm page: the alarm log by state ("Active", "Cleared",
// "Acknowledged"), the configured alarm slots ("Status") and the alarm information log ("Info").
// Each builder writes display rows into the page's row array and returns their number; none
// writes more than the row array holds.
#pragma once
#include <cstdint>

#include "web/engine/dynamic_screens.h"

// Dynamic screen types of these builders.
constexpr int32_t DYN_ALARM_ACTIVE = 500;
constexpr int32_t DYN_ALARM_CLEARED = 501;
constexpr int32_t DYN_ALARM_INFO_LOG = 504;
constexpr int32_t DYN_ALARM_ACKNOWLEDGED = 506;
constexpr int32_t DYN_ALARM_CONFIG = 507;

// The number of configured alarm slots (acfg_enable neither 0 nor 255), newest first from
// acfg_cursor - 1.
int32_t Count_configured_alarms();

// Log entries that pass the tab's filter (500 not acknowledged, 501 acknowledged and cleared, 506
// acknowledged and not yet closed): one row each, the entry's line in `line` and its log index in
// `ival`.
int32_t Dyn_alarm_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                       int32_t extra_b);
// Two rows per configured slot, newest first: source and state, then the value text; at most
// 200 slots.
int32_t Dyn_alarm_config_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                              int32_t extra_b);
// The texts of the information log, oldest first.  A count above the ring walks it once; a
// cursor outside the ring gives no rows.
int32_t Dyn_alarm_info_log(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                           int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW ALARM_LOG_DYN_ROWS[] = {
    {DYN_ALARM_ACTIVE, DYN_ALARM_ACTIVE, Dyn_alarm_list},
    {DYN_ALARM_CLEARED, DYN_ALARM_CLEARED, Dyn_alarm_list},
    {DYN_ALARM_INFO_LOG, DYN_ALARM_INFO_LOG, Dyn_alarm_info_log},
    {DYN_ALARM_ACKNOWLEDGED, DYN_ALARM_ACKNOWLEDGED, Dyn_alarm_list},
    {DYN_ALARM_CONFIG, DYN_ALARM_CONFIG, Dyn_alarm_config_list},
};
