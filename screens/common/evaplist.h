// The evaporators of the refrigeration plant as the screens list them: one line per case controller
// or sensor position of a circuit.  `evaporator_list` holds the evaporators of the selected rack
// (entries numbered from 1, then an end marker; entry 0 is the line a list screen picked) and
// `current_evaporator` the line the circuit screens and keys are on.  The walks over the plant's
// racks, suction groups and circuits that the lists, the previous/next keys and the web's
// formatters share are format/plant_walks.h's.
#pragma once
#include <cstdint>

#include "Mmi/setfuncs.h"
#include "control/refr/refr_plant.h"
#include "format/plant_walks.h"

// The list itself (EVAP_ENTRY, evaporator_list, evap_num, current_evaporator, Evap_entry) lives
// beside the set functions that read it; a rack holds at most 5 suction groups of 40 circuits of
// 15 cases.
static_assert(EVAP_ENTRIES_MAX == REFR_SLOTS_PER_RACK * REFR_CIRCUITS * REFR_CASES);

// The node position (1-120) that a node-address parameter holds at the MMI's selection, 0 none.
int32_t Selected_node(int32_t addr_pnum);
// The device slot (1-10) of a node position, 0 none.
int32_t Node_slot(int32_t node);
// The node position (1-120) has a device description assigned (octl_generic_file_idx not 0,
// whether or not it names a slot 1 to 10).
bool Node_has_file(int32_t node);

// The entry of current_evaporator, or null when it lies outside the list.
EVAP_ENTRY* Current_evap_entry();
// The first entry of suction group, circuit and case; 0 when the list has none.
int32_t Evap_list_find(int32_t sg, int32_t ct, int32_t ca);

// Init member: builds the list of the selected rack (`cur_dim` RK), ten lines per page; the
// screen has no further page once its pages hold every entry.
void Prepare_evaporator_list();

