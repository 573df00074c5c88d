// The history point screens of the web client: the points the history task may log with their
// sample rates, and the logged points with whether the history graph shows them.  The rows show
// the dynamic point list that the tab's set-up fills.
#pragma once
#include <cstdint>

#include "web/engine/dynamic_screens.h"

// Dynamic screen types of these builders.
constexpr int32_t DYN_HIST_RELAY_RATES = 565;
constexpr int32_t DYN_HIST_SENSOR_RATES = 566;
constexpr int32_t DYN_HIST_VO_RATES = 567;
constexpr int32_t DYN_HIST_INPUT_RATES = 568;
constexpr int32_t DYN_HIST_OBJECT_RATES_FIRST = 569;
constexpr int32_t DYN_HIST_OBJECT_RATES_LAST = 573;
constexpr int32_t DYN_HIST_GRAPH_CHOICE_FIRST = 574;
constexpr int32_t DYN_HIST_GRAPH_CHOICE_LAST = 582;

// The put callbacks of these rows, owned by the history screens and installed at start (one row
// of the install table); while none is installed the rows have no put.
struct WEB_HIST_ROW_CALLBACKS {
    ITEM_PUT_FN point_logging;
    ITEM_PUT_FN display_point;
};
extern WEB_HIST_ROW_CALLBACKS web_hist_row_callbacks;
void Web_set_hist_row_callbacks(const WEB_HIST_ROW_CALLBACKS& callbacks);

// The sample-rate code of list entry j (1-based): that of its logged data point when the point is
// 1 to 600 and in use, else 0 (not logged).
int32_t Hist_entry_rate(int32_t j);

// Builders: 565 and 568 (on/off points by name), 566 and 567 (analog points by name), 569 to 573
// (object values by history point name), 574 to 582 (the graph choice).  Row count; 0 gives the
// placeholder row.
int32_t Dyn_hist_digi_rates(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                            int32_t extra_b);
int32_t Dyn_hist_anlg_rates(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                            int32_t extra_b);
int32_t Dyn_hist_object_rates(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                              int32_t extra_b);
int32_t Dyn_hist_display_choice(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW HISTORY_DYN_ROWS[] = {
    {DYN_HIST_RELAY_RATES, DYN_HIST_RELAY_RATES, Dyn_hist_digi_rates},
    {DYN_HIST_SENSOR_RATES, DYN_HIST_SENSOR_RATES, Dyn_hist_anlg_rates},
    {DYN_HIST_VO_RATES, DYN_HIST_VO_RATES, Dyn_hist_anlg_rates},
    {DYN_HIST_INPUT_RATES, DYN_HIST_INPUT_RATES, Dyn_hist_digi_rates},
    {DYN_HIST_OBJECT_RATES_FIRST, DYN_HIST_OBJECT_RATES_LAST, Dyn_hist_object_rates},
    {DYN_HIST_GRAPH_CHOICE_FIRST, DYN_HIST_GRAPH_CHOICE_LAST, Dyn_hist_display_choice},
};
