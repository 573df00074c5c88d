/*
 * Holds working state that several screens share and sets it back to zero in one registered reset
 * function. A variable added here needs its own line in that function to be cleared with the rest.
 */
#include "screens/common/worklists.h"

#include <cstring>

#include "host/host_reset.h"

DIMS_VECTOR local_dim;
uint8_t list_sg[EVAP_GRID_ROWS];
uint8_t list_ct[EVAP_GRID_ROWS];
uint8_t list_ca[EVAP_GRID_ROWS];
int32_t list_cnt[EVAP_GRID_ROWS];
uint8_t list_mult[EVAP_GRID_ROWS];
int32_t pending_system_time = 0;
DUP_NODE_ITEM dup_node_list[DUP_LIST_SIZE];

void Worklists_reset()
{
    local_dim = DIMS_VECTOR{};
    std::memset(list_sg, 0, sizeof list_sg);
    std::memset(list_ct, 0, sizeof list_ct);
    std::memset(list_ca, 0, sizeof list_ca);
    std::memset(list_cnt, 0, sizeof list_cnt);
    std::memset(list_mult, 0, sizeof list_mult);
    pending_system_time = 0;
    // The list's count, numDupes, is kept elsewhere and is not cleared here.
    std::memset(dup_node_list, 0, sizeof dup_node_list);
}

namespace {
const RESET_REGISTRATION reset_entry{RESET_RANK_MEMBERS, "screens/common/worklists", Worklists_reset};
}
