// Supervision of the condenser fans' inverter (relays and inputs, or a drive on the field
// network) and of the exhaust fans' inverter: a state machine per rack (and one for the exhaust
// group) that watches fault and proof, resets a limited number of times, and on a persistent
// fault, a missing proof or high head pressure puts the fans on the bypass contactor until an
// operator clears the bypass.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

// Supervision states (cond_inv_state, exhfan_inv_state): the COMP_INV_STATE values of
// control/refr/varspeed.h (normal, waiting for proof, resetting, bypassed).
extern uint8_t cond_inv_state[REFR_RACKS];
extern uint8_t exhfan_inv_state;

// The condenser inverter of the current rack (`rack`, `dims`); hands the rack to
// Cond_drive_supervise_node for a network drive.
void Cond_inverter_supervise();
void Cond_drive_supervise_node();
// The drive node of rack r answers, or the node network is not up.
bool Cond_drive_node_present(int32_t r);
void Exhaust_inverter_supervise();

// The task initialisation's resets: the state of the racks' condenser inverters (the entry of
// the current rack), and the exhaust inverter's state.
void Cond_inv_state_reset();
void Exhaust_inv_state_reset();
