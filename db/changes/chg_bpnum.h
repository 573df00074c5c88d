// The change action of the seventeen point-number tables (dbsy_digi_oi_bdpt_num ...
// dbsy_octl_gn_bdpt_num, one per point kind): an entry holds the address of its point, 0 for a
// point allocated without an address, 65500 for a free entry.  The action refuses addresses that
// cannot be used, rebuilds the derived point tables after every accepted change, restores a
// point's own settings when it is allocated or freed, and removes what referred to a freed
// point (its logged points, alarm slots and node alarm settings).
#pragma once
#include <cstdint>

#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"

// Boards at which a new board needs one to be given up.
constexpr int32_t BOARD_LIMIT = 120;
// Channel types of an ECI16 board (ecio_cfg16_chan_typ).
constexpr int32_t ECI16_NONE = 0;
constexpr int32_t ECI16_EIGHT_CHANNEL = 1;
constexpr int32_t ECI16_SI_ONLY = 2;
constexpr int32_t ECI16_OI_ONLY = 3;
constexpr int32_t ECI16_BOTH = 4;
constexpr int32_t ECI16_BOARD_LAST = 95;
constexpr int32_t GN_NODE_LAST = DIM_SIZE_OCTL;

// 0, 6 (VAL) for an address that cannot be used, 9 (BPALLO) for an address given to a free entry.
DB_STATUS Bdpt_num_action(PARM_CB_ARGS* args);
// Recomputes the channel type of ECI16 board 1-95 (only while ecio_legacy_iotype is 1).
void Eci16_board_type_update(int32_t board);
// Records a configuration change of a 16-channel board.
void Eci16_board_changed(int32_t board);
// Writes each assigned point of generic node 1-120 again, so that the points follow a new node
// address.
void Gn_points_reassign(int32_t node);

// The second of the last alarm-log reset a freed point made (at most one a second).
extern int32_t bpnum_last_alarm_reset;
