// The audit entry of a hand command sent to a generic node (defrost, light, night set-back,
// shutdown, main switch, alarm enabling).
#pragma once
#include <cstdint>

#include "Mmi/mmitables.h"

// Status values of a node command and the second row each writes.
constexpr int32_t NODE_CMD_MANUAL_ON = 1;     // "Manual On"
constexpr int32_t NODE_CMD_MANUAL_OFF = 2;    // "Manual Off"
constexpr int32_t NODE_CMD_AUTO = 3;          // "Auto"
constexpr int32_t NODE_CMD_ENABLE_ALL = 100;  // "Enable All"
constexpr int32_t NODE_CMD_DISABLE_ALL = 101; // "Disable All"

// Writes an audit entry for a command to the node at `position` (1-120): first row the node's
// description (of section `section` when `addr_pnum` is the case-node address `rfgn_addr`, else
// of section 1), or its name when that is empty, or "err", then the command's phrase; second row
// the status's text ("unknown" for any other status).  The MMI then writes no entry of its own
// for the put.  Returns false, writing nothing, for a position outside 1-120.
bool Show_node_cmd_result(int32_t addr_pnum, int32_t position, int32_t section, MMI_ID command, int32_t status);
