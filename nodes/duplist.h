// Nodes that share a network address: the items of the duplicate list the I/O duplicates screen
// and its web page show, and the line one item gives.  The list itself (120 items and a count) is
// owned by whoever builds it; Find_duplicate_node_addrs fills it from the node database and the
// controllers found over IP.
#pragma once
#include <cstddef>
#include <cstdint>

#include "db/pointkind.h"
#include "db_gen/plant_sizes.h"

constexpr int32_t DUP_LIST_SIZE = DIM_SIZE_NODE;
constexpr int32_t DUP_TEXT_SIZE = 12;

// One node of the list.  IP controllers carry subnet 18, kind '>' and part of their MAC text.
struct DUP_NODE_ITEM {
    uint8_t subnet;
    uint8_t address;
    uint8_t position;   // index 0-119 of the node in the node database
    uint8_t kind;       // board-type letter (ndb_board_type)
    uint8_t owner;      // the address table names this node (IP items: the controller is selected)
    char text[DUP_TEXT_SIZE];
};
static_assert(sizeof(DUP_NODE_ITEM) == 17);

// What one line of the list shows: time is the moment the node was last heard of, in seconds
// since the controller was switched on (0 none).
struct DUP_NODE_LINE {
    uint8_t subnet;
    uint8_t address;
    uint8_t kind;
    uint8_t owner;
    uint32_t time;
    char text[DUP_TEXT_SIZE];
};
static_assert(sizeof(DUP_NODE_LINE) == 20);
static_assert(offsetof(DUP_NODE_LINE, time) == 4);

// The point kind of a board-type letter: BDPT_KIND_RCO for an RCO board, BDPT_KIND_OI for a letter
// of no board.
BDPT_KIND Dup_board_kind(uint8_t letter);

// Item `index` (0 to count - 1, count at most DUP_LIST_SIZE) of the list into *line: subnet,
// address, kind and owner, and the time: RCO boards the last message of module 1 of the RCO node
// at the address, 'H' boards none, an item with a text the last network rescan (and the text),
// others the last message of the node of the letter's kind at the address.  An index outside the
// list gives a cleared line and false.
bool Get_duplicate_node_item(const DUP_NODE_ITEM* list, int32_t count, int32_t index, DUP_NODE_LINE* line);

// Builds the list (DUP_LIST_SIZE items) of the nodes of the node database that share a subnet and
// an address, then of the controllers found over IP that share a node address; returns the count
// (also in *count).  Items beyond the list's places are dropped.
int32_t Find_duplicate_node_addrs(DUP_NODE_ITEM* list, int32_t* count);
