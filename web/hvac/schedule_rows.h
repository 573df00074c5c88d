// The building-services screens of the web client: the list of general-purpose schedules, the
// generic nodes that may follow the selected schedule, the demand-limit levels of HVAC units and
// lighting zones, and the zone relays driven by the breakers of a lighting panel.
#pragma once
#include <cstdint>

#include "web/engine/dynamic_screens.h"
#include "db_gen/plant_sizes.h"

// Dynamic screen types of these builders.
constexpr int32_t DYN_SCHEDULE_LIST = 512;
constexpr int32_t DYN_SCHEDULE_NODE_ASSIGN = 513;
constexpr int32_t DYN_DEMAND_LIMIT_LEVELS = 557;
constexpr int32_t DYN_LIGHTING_BREAKERS = 563;

// The callbacks of these rows, owned by the screens that change schedules and lighting and
// installed at start (one row of the install table); while none is installed the rows have no
// put, the breaker rows no relay name and no choices.
struct WEB_SCHED_ROW_CALLBACKS {
    ITEM_PUT_FN gsp_node_assign;
    ITEM_PUT_FN lite_relay_select;
    ITEM_TEXT_FN lite_relay_name;       // the zone relay a breaker drives, by name
    ITEM_LIST_FN lite_relay_options;    // the zone relays a breaker may drive
};
extern WEB_SCHED_ROW_CALLBACKS web_sched_row_callbacks;
void Web_set_sched_row_callbacks(const WEB_SCHED_ROW_CALLBACKS& callbacks);

// Schedules 1 to GSP_SCHEDULES; breakers 1 to PANEL_BREAKERS of a lighting panel.
constexpr int32_t GSP_SCHEDULES = DIM_SIZE_GSP;
constexpr int32_t PANEL_BREAKERS = 42;
// Room for the candidate list of a schedule: a count, then up to 120 generic nodes.
constexpr int32_t GSP_CANDIDATE_LIST_SIZE = 122;

// The generic nodes that may follow a schedule of `usage`, sorted as the node list by name: for
// night setback (2) every node whose tag holds "RK", "SG" or "AH"; for case lights, start/stop
// and defrost (1, 3, 4, 5) the nodes whose tag holds "RK" or "SG" that have a device slot holding
// no rack device; none for any other usage.  list[0] is the count, list[1..] the nodes.
int32_t Gsp_candidate_nodes(int32_t usage, uint8_t* list, int32_t list_size);

// Builders of types 512, 513, 557 and 563 (row count; 0 gives the placeholder row).
int32_t Dyn_schedule_list(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                          int32_t extra_b);
int32_t Dyn_schedule_node_assign(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                 int32_t extra_b);
int32_t Dyn_demand_limit_levels(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                                int32_t extra_b);
int32_t Dyn_lighting_breakers(const TAB_DEF* tab, DIMS_VECTOR* selection, FIELD_CTX* rows, int32_t extra_a,
                              int32_t extra_b);

// The dynamic screens of these builders, by type (collected into the engine's dispatch table by
// the build, tools/gen_pages.py --builders).
inline constexpr DYN_BUILDER_ROW SCHEDULE_DYN_ROWS[] = {
    {DYN_SCHEDULE_LIST, DYN_SCHEDULE_LIST, Dyn_schedule_list},
    {DYN_SCHEDULE_NODE_ASSIGN, DYN_SCHEDULE_NODE_ASSIGN, Dyn_schedule_node_assign},
    {DYN_DEMAND_LIMIT_LEVELS, DYN_DEMAND_LIMIT_LEVELS, Dyn_demand_limit_levels},
    {DYN_LIGHTING_BREAKERS, DYN_LIGHTING_BREAKERS, Dyn_lighting_breakers},
};
