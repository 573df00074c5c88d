// Working state that the screens' set, put and init functions build and the getters read: the
// working selection of the point lists, the rows of the evaporator grid, the system time waiting
// to be set and the duplicate-address list.
#pragma once
#include <cstdint>

#include "db/parmdef.h"
#include "nodes/duplist.h"

// The working copy of the MMI's selection (`cur_dim`) that the point lists are read at.
extern DIMS_VECTOR local_dim;

// The rows 0 to 375 of the evaporator grid: suction group, circuit and evaporator of each row,
// the row's value and whether the row's circuit serves several evaporators.
constexpr int32_t EVAP_GRID_ROWS = 376;
extern uint8_t list_sg[EVAP_GRID_ROWS];
extern uint8_t list_ct[EVAP_GRID_ROWS];
extern uint8_t list_ca[EVAP_GRID_ROWS];
extern int32_t list_cnt[EVAP_GRID_ROWS];
extern uint8_t list_mult[EVAP_GRID_ROWS];

// The system time the clock screen has been given and not yet sent to the clock task (seconds
// since 1970 of the unit's local time).
extern int32_t pending_system_time;

// The list of nodes sharing an address (its count is numDupes, screens/common/pointlist.h).
extern DUP_NODE_ITEM dup_node_list[DUP_LIST_SIZE];

void Worklists_reset();
