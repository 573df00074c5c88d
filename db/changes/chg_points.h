// Change actions of the point-assignment parameters: an element that receives a point tells the
// point what signal it carries (its value type); a few assignments also keep links of meters and
// HVAC units to their nodes, release the device slot of a generic node, or allocate the nodes of
// a refrigeration circuit.  With them the routines other actions share: the names of a circuit's
// case points, a circuit's defrost settings.
#pragma once
#include <cstdint>

#include "db/parmdef.h"

// The value-type members (db/params/value_types.txt): when the element got a point (written, not
// 0), the member's code goes into the value type of that point.
DB_STATUS Chg_point_value_type(PARM_CB_ARGS* args);
// The member's code and value-type parameter; false for a parameter not in the list.
bool Point_value_type_of(int32_t pnum, int32_t* type_pnum, int32_t* code);

DB_STATUS Chg_glob_leak_detect(PARM_CB_ARGS* args);
DB_STATUS Chg_emon_eci_kw_input(PARM_CB_ARGS* args);
DB_STATUS Chg_emon_pulse_input(PARM_CB_ARGS* args);
DB_STATUS Chg_emon_addr(PARM_CB_ARGS* args);
DB_STATUS Chg_emgn_addr(PARM_CB_ARGS* args);
DB_STATUS Chg_hvcr_addr(PARM_CB_ARGS* args);
DB_STATUS Chg_hvac_ct_addr(PARM_CB_ARGS* args);
// rfgn_addr, rfgn_pack, hvgn_addr, rfgn_drive: a generic node that lost its assignment keeps no
// device slot.
DB_STATUS Chg_gn_release_on_clear(PARM_CB_ARGS* args);
DB_STATUS Chg_rfgn_is_multi_evap(PARM_CB_ARGS* args);
DB_STATUS Chg_emon_wnp_comm_type(PARM_CB_ARGS* args);
DB_STATUS Chg_rfdc_num_of_dc_in_circ(PARM_CB_ARGS* args);
DB_STATUS Chg_rfgn_num_of_gn_in_circ(PARM_CB_ARGS* args);

// Lists of the MMI the naming reads: suction-group letters and case fixture names.
constexpr int32_t LIST_SCTN_GRP_LETTER = 7394;
constexpr int32_t LIST_CASE_FIXTURE = 7512;

// A circuit's node count changed (old and new value of the action): the node references
// `point_pnum` 1..old freed, then 1..new allocated.
void Circuit_node_refs_update(PARM_CB_ARGS* args, int32_t point_pnum);
// The field nodes of kind `kind` whose names hold "SGggCTcc" of the vector's circuit learn their
// group: its size, the group id g x 50 + c - 50, and a pending initialisation.
void Circuit_node_group_update(PARM_CB_ARGS* args, BDPT_KIND kind);

// Names the case points of the circuit the vector selects (SG, CT): the fixture name, then the
// rack letter, the suction-group letter and the circuit, and the case letter when the circuit has
// more than one case, written into the name of each case's point.
void Circuit_point_naming(PARM_CB_ARGS* args);

// A circuit's defrost settings (group and circuit 0-based): kind and defrosts per day (0 when
// the circuit's type has none), the duration in minutes and the parameter of its start times,
// which are written only where the type gives them.
void Get_circuit_defrost_info(int32_t group, int32_t circuit, int32_t* kind, int32_t* per_day, int32_t* minutes,
                              int32_t* start_pnum);

// Set-up of the stepper and analog-output modules of a VO point: the screens that edit it clear
// the flag when they open and announce the point when they are left after a write.
extern uint8_t stepParmChngd;       // a stepper parameter was written
extern uint8_t AoPredefParmChngd;   // an analog-output failsafe setting was written
DB_STATUS Chg_anlg_step_parm(PARM_CB_ARGS* args);
DB_STATUS Chg_anlg_ao_predef_parm(PARM_CB_ARGS* args);
void Chg_points_reset();
