// Functions of the suction-group, compressor and condenser screen conditions that are no members
// of the condition table: the capacity steps of a suction group and the located drives.
#pragma once
#include <cstdint>

// The number of capacity steps of the current suction group: `rfcp_max_pattern` while the
// patterns are automatic, else `rfcp_max_pattern2`.
int32_t Max_pattern_steps();

// The drive of kind k (0 compressor, 1 condenser, 2 HVAC fan) is selected and its point has an
// address (a non-zero node-or-point byte); false for any other k.
bool Rxt_drive_located(int32_t k);
