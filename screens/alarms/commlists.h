// The I/O communication-alarm lists: one row per node, module or received point in use of the
// kind a screen shows, in the row list `bdpt_list` (explicit rows: node or board, module or board,
// point, and the row's node kind).
#pragma once
#include <cstdint>

#include "db/pointkind.h"

// The rows of kind k: nodes of a node kind or board kind, modules of remote-controller nodes (RCO),
// control-module nodes (CTL), calculated points with an I/O slot (CAL).  Kind LP lists the light
// panels, then their channels (CH).
void Build_comm_status_list(BDPT_KIND kind);

// Init members.
void Init_RO_comm_status();
void Init_SI_comm_status();
void Init_OI_comm_status();
void Init_RCO_comm_status();
void Init_cal_comm_status();
void Init_VO_comm_status();
void Init_receive_point_comm_status();
void Init_59_comm_status();
void Init_RX_comm_status();
void Init_RT_comm_status();
void Init_CT_comm_status();
void Init_DM_comm_status();
void Init_EM_comm_status();
void Init_CM_comm_status();
void Init_SQD_comm_status();
void Init_DC_comm_status();
void Init_CR_comm_status();
void Init_GN_comm_status();
void Init_JT_comm_status();
