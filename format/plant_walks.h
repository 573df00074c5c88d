// The walks over the refrigeration plant that the screens' lists and keys and the web's formatters
// share: the existing racks, a rack's suction groups, a suction group's circuits and a circuit's
// evaporators by its type.
#pragma once
#include <cstdint>

#include "Mmi/setfuncs.h"
#include "control/refr/refr_plant.h"

// The plant.  The existing racks among 1-5 in order, the first refr_num_of_racks of them (a rack
// without groups between them is passed over, not counted); a rack's suction groups in
// slot order (empty slots left out); a suction group's circuit count (at most 40).  Each fills
// `out` and returns the count.
int32_t Existing_racks(int32_t out[REFR_RACKS]);
int32_t Rack_groups(int32_t rack, int32_t out[REFR_SLOTS_PER_RACK]);
int32_t Circuit_count(int32_t sg);
// Whether a rack exists (one of Existing_racks), and whether a suction group exists (an existing
// rack holds it in one of its slots).
bool Rack_exists(int32_t rack);
bool Group_exists(int32_t sg);
// The plant's first suction group: the first group of the first existing rack that holds one; 0
// for none.
int32_t First_group();
// The circuit's type (rfct_type); EVAP_LIST_END for a position outside the plant.
RFCT_TYPE Circuit_type(int32_t sg, int32_t ct);
// The node position (1-120) of a circuit's case on a node-address parameter, 0 none.
int32_t Case_node(int32_t addr_pnum, int32_t sg, int32_t ct, int32_t ca);

// How a generic circuit's evaporators are counted: by its devices (Circuit_evap_count), by its
// nodes (rfgn_num_of_gn_in_circ), or not at all.
enum GENERIC_COUNT : uint8_t { GENERIC_BY_DEVICE, GENERIC_BY_NODES, GENERIC_NONE };
// The evaporators of a circuit by its type (at most 15): own I/O its sensors, a subcooler one, 59x,
// DERU, RUZ and JTC circuits their controllers, a generic circuit by the rule.
int32_t Circuit_evaporators(int32_t sg, int32_t ct, GENERIC_COUNT generic);

// The controllers of a JTC circuit: the positions 1-15 of rfjt_addr that name a node (the
// database keeps no count for them).
int32_t Jtc_controller_count(int32_t sg, int32_t ct);

// Calls f(sg, ct, type, ca) for every evaporator of a rack, in list order: the rack's suction
// groups in slot order, their circuits, each circuit's cases (case 0 for a subcooler).
template <class F>
void For_each_rack_evaporator(int32_t rack, GENERIC_COUNT generic, F&& f)
{
    int32_t groups[REFR_SLOTS_PER_RACK];
    const int32_t ng = Rack_groups(rack, groups);
    for (int32_t g = 0; g < ng; ++g) {
        const int32_t sg = groups[g];
        const int32_t circuits = Circuit_count(sg);
        for (int32_t ct = 1; ct <= circuits; ++ct) {
            const RFCT_TYPE type = Circuit_type(sg, ct);
            const int32_t cases = Circuit_evaporators(sg, ct, generic);
            for (int32_t ca = 1; ca <= cases; ++ca)
                f(sg, ct, type, type == RFCT_TYPE_SUBCOOLER ? 0 : ca);
        }
    }
}

// The evaporators of a generic circuit (zero-based suction group and circuit): 0 without a node
// on case 1, without a device or for a pack device; for a multi-evaporator device the count its
// evaporator-count parameter gives (1 when it names none or gives 0; at most 15) with *multi 1;
// otherwise rfgn_num_of_gn_in_circ with *multi 0.
int32_t Circuit_evap_count(int32_t sg0, int32_t ct0, uint8_t* multi = nullptr);
