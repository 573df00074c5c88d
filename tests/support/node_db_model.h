// A node of the node database as a network scan leaves it: its subnet, address and board type at
// position `i`, the count of nodes raised to hold it.
#pragma once

#include <cstdint>

#include "db_gen/pv.h"

inline void Seed_node_db_entry(int32_t i, int32_t subnet, int32_t address, char board)
{
    pv::raw::ndb_subnet(i) = static_cast<uint8_t>(subnet);
    pv::raw::ndb_addr(i) = static_cast<uint8_t>(address);
    pv::raw::ndb_board_type(i) = static_cast<uint8_t>(board);
    if (pv::ndb_no_nodes() < i + 1)
        pv::ndb_no_nodes() = static_cast<uint8_t>(i + 1);
}
