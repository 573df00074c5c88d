// Copying one object's configuration to alike objects, inside this controller's database only (a
// later download sends the settings to the nodes): the list of objects that can receive it, and
// the copy to the marked rows of that list.
//
// The copy list lives in the list_ parameters, rows 1 to list_count (position 0: the header row,
// or the node count in list_mmi_bp): list_enable marks a row, list_type is 0 for a node row
// (list_mmi_bp the node position) and 1 for a circuit row (list_rack the suction group, list_circ
// the circuit).
#pragma once
#include <cstdint>

// What is copied: the source object and its targets.
enum COPY_KIND : int32_t {
    COPY_MONITOR_CIRCUIT = 0,   // a circuit of the controller's own sensors, to circuits and nodes
    COPY_HVAC = 1,              // an HVAC unit's generic node
    COPY_PACK = 2,              // a pack's generic node
    COPY_EVAPORATOR = 3,        // an evaporator's generic node
    COPY_METER = 4,             // a meter's generic node
    COPY_DRIVE = 5,             // a drive's generic node
};

constexpr int32_t COPY_LIST_ROWS = 600;   // elements of each list_ array, position 0 included
// Candidate storage larger than this names no node.
constexpr int32_t COPY_CANDIDATE_BYTES_MAX = 100000;

// Builds the copy list: with `clear`, every mark and row type is cleared first; the node rows
// are the generic nodes other than the source whose number is held by the candidate parameter
// (the node is assigned to an object of its kind) and whose device file is the source's or none;
// with a monitoring circuit (suction group, circuit) as the source, every other monitoring circuit
// follows as a circuit row.  list_count := the rows.
void Build_copy_node_list(int32_t clear, int32_t candidate_pnum, int32_t source_node, int32_t suction_group,
                          int32_t circuit);

// Copies the source's configuration (settings of its kind, device file, device values, alarm
// set-up and point allocations) to every marked row, in row order, and shows "Operation
// Successful" when at least one row was copied.  The arguments are the selection's suction
// group, circuit, evaporator, HVAC unit and the source node position.
void Copy_object_config(int32_t kind, int32_t suction_group, int32_t circuit, int32_t evaporator, int32_t hvac_unit,
                        int32_t source_node);
