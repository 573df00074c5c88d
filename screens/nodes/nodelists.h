// Node initialisation and upload lists: the case-controller nodes of the refrigeration circuits,
// one initialisation row per node (the screen's point list `bdpt_list`), the mark lists of the
// generic nodes for a download or upload of several nodes at once, the node-status screen's list
// type and the list of unknown nodes.
#pragma once
#include <cstdint>

#include "db_gen/param_values.h"

// Builds the point list of the selected rack's nodes of the circuits of type 2 to 6 (59x, JTC,
// DERU, RUZ, generic): per node its address parameter, suction group, circuit and position
// (index[0..2]) and its mark (kind: 1, or for 59x circuits 1 on each circuit's first node only);
// eight lines per page, at most 255 entries.
void Build_circuit_node_list(RFCT_TYPE circuit_type);

// Init members.
void Init_smart_case_list();
void Init_Generic_case_list();
void Init_generic_list_for_evap();
void Init_init_node_list();
void Init_upload_node_list();
void Init_unknown_node_id();

// Put members.
void Init_smart_case();
void Init_GN();
void Init_GN_alt();
// Starts the upload of every marked generic node (octl_upload_list) and turns the status list to
// the generic nodes' uploads; refused with "Operation Failed" while a node request waits.
void Upload_GN_parameters_alt();
void Set_generic_init_check();
void Set_generic_upload_check();
void Set_upload_check_flag();
void Set_node_list_type();

// Request flags of the mark lists: pre-mark the selected node when the list is built next.
extern uint8_t upload_check_flag;
extern uint8_t ask_upload;
extern int32_t multi_node_init;
extern int32_t multi_node_upload;

// Shows the refusal of a node request that the pending request blocks ("Operation Failed").
void Show_node_request_refused();

void Nodelists_reset();
