// The alarm list of a generic node (octl_generic_alarm_list: 150 slots of device parameter
// numbers, with a level and an action per slot), as the web rows find an entry in it.
#pragma once
#include <cstdint>

#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"

constexpr int32_t GN_ALARM_SLOTS = 150;
constexpr int32_t GN_NODES = DIM_SIZE_OCTL;
constexpr int32_t GN_DEVICE_PARMS = 300;

// The position (0-149) in the alarm list of node index `node` (0-119) of device parameter
// `parm` (1-300); -1 when no slot holds it or an argument lies outside its range.
int32_t Gn_alrm_list_find(int32_t parm, int32_t node);

// Whether the dynamic alarm list (by list_class) is that of a circuit, rack or HVAC unit of the
// selection run by a generic node.
bool Alarm_list_is_generic(const DIMS_VECTOR& selection);
