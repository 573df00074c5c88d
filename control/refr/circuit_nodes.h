// Circuits whose cases are run by their own case controllers (field nodes): the unit tells them
// the dew point, the suction and discharge saturation temperatures, shutdown and evaporator-close
// commands, starts coordinated defrosts, keeps the circuit's defrost relay and the rack's master
// hot-gas valve in step with the nodes' defrost, and gives them the time of day.  One step per
// node kind (rfct_type 2 "59X", 3 "JT", 4 Dizavi Zerozo "DM", 5 "DC", 6 generic "GN"), and the
// schedule-driven defrost hold of generic nodes.  Everything works on the current rack, suction
// group and circuit.
//
// A circuit's nodes are the node slots of the kind whose tag holds "SGxxCTyy"; a node is online
// while its dbsy_node_status entry is not 0.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"
#include "db/pointkind.h"

constexpr int32_t CIRCUIT_NODES_MAX = 15;   // node positions 1 to 15 of a circuit

// Shutdown-input message state of a 59x circuit ([Sg()][Ct()]): 0 idle; 1
// send input off, 2 send input on; 3 and 4 the same a second time; 5 and 6 sent twice.
extern uint8_t shutdown_circuit[REFR_SCTN_GRPS][REFR_CIRCUITS];
// 1 while the evaporator of the node at a position is open ([..][position - 1]).
extern uint8_t open_valve[REFR_SCTN_GRPS][REFR_CIRCUITS][CIRCUIT_NODES_MAX];

// Message types of Circuit_node_send.
enum NODE_SEND_TYPE : int32_t {
    NODE_SEND_PLAIN = 0,   // to node n, tag 23
    NODE_SEND_SUB = 1,     // to node n with a sub-address, tag 24
    NODE_SEND_CH2 = 2,     // to node 1 of this unit, for every node
};
// Sends a node parameter payload (at most 22 bytes) from REFR to node `node` of this unit.
// 1 sent, 0 not (no buffer, or a payload too long).
int32_t Circuit_node_send(int32_t type, int32_t node, int32_t sub_address, int32_t length,
                          const uint8_t* payload);
// Sends to a "JT" node group (message code 848, tag 24).
int32_t Jtc_group_send(int32_t node, int32_t sub_address, int32_t length, const uint8_t* payload);

// The nodes of a kind that serve the current circuit, in list order: node slots and node
// addresses (0 when a slot has none).  `with_address` lists only slots that have one.  Returns
// the count (at most CIRCUIT_NODES_MAX).
int32_t Circuit_nodes(BDPT_KIND kind, bool with_address, uint8_t* slots, uint8_t* nodes);
// Whether node address `node` of a kind is online (its status entry is not 0).
bool Node_online(BDPT_KIND kind, int32_t node);
// The node-status entry of a node address (0 offline, 1 online, 2 starting up).
int32_t Node_status(BDPT_KIND kind, int32_t node);

// Some unit asks the current suction group to close its evaporators.
bool Evaporators_close_asked();

void Circuit_59x_step(int32_t first);
void Dewpoint_to_59x();
void Circuit_59x_coord();
void Shutdown_input_track();
void Jtc_defrost_start(int32_t first);
void Dm_circuit_step(int32_t first);
void Ruz_status_step(uint8_t flags);
void Case_close_valve_step();
void Defrost_hold_group_step(int32_t schedule);

// The rack initialisation of the current circuit: shutdown state idle, evaporators 1 to 14 open.
void Circuit_nodes_init();
