// The alarm list of a generic node (octl_generic_alarm_list: 150 slots of device parameter
// numbers, with a level and an action per slot), as the web rows find an entry in it.
#pragma once
#include <cstdint>

constexpr int32_t GN_ALARM_SLOTS = 150;
constexpr int32_t GN_NODES = 120;
constexpr int32_t GN_DEVICE_PARMS = 300;

// The slot (1-150) of node (1-120) that holds device parameter `parm` (1-300); 0 when none does
// or an argument lies outside its range.
int32_t Gn_alrm_list_find(int32_t node, int32_t parm);
