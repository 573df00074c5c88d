// The generic nodes behind the device grids: the node of an evaporator (get member), the device
// slot of the current screen's object and the stale values a grid asks its nodes for.  The texts
// of the grid cells are format/gn_formats.h's, which the web pages share.
#pragma once
#include <cstddef>
#include <cstdint>

#include "format/gn_formats.h"

void Get_evap();

// The device slot (1-10, 0 none) of the generic node of the current screen's object: the pack on
// the pack screens, the drive on the drive screens, else the case at cur_dim.
int32_t Current_gn_device_slot();
// Appends device parameter q (1-300) of node position n (1-120) to a node request when the node's
// value is older than 10 seconds: as two bytes, high byte first, at byte 2 + 2 x *count of the
// payload (size bytes; nothing when it does not fit), and counts it in *count.
void Gn_queue_stale_param(uint8_t* payload, size_t size, int32_t node, uint8_t* count, int32_t q);
// Seconds after which a generic node's value counts as stale on the grids.
constexpr int32_t GN_STALE_SECONDS = 10;
