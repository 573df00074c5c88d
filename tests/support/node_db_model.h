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

// Module `board` of node `node` recorded at module index `index` with its two-letter type code.
inline void Seed_node_module(int32_t node, int32_t board, int32_t index, const char code[2])
{
    pv::raw::ndb_rco_module_index(node - 1, board - 1) = static_cast<uint8_t>(index);
    pv::raw::ndb_rco_mdidx_type_string(index - 1, 1) = static_cast<uint8_t>(code[0]);
    pv::raw::ndb_rco_mdidx_type_string(index - 1, 2) = static_cast<uint8_t>(code[1]);
}

// The address of input `input` of module `board` of node `node`: input x 1000 + board x 100 + node.
inline uint16_t Module_input_address(int32_t node, int32_t board, int32_t input)
{
    return static_cast<uint16_t>(input * 1000 + board * 100 + node);
}
