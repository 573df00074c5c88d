// The evaporator count of the whole unit, the list of cases ordered by their MLC value (a per-case
// time in minutes kept by the refrigeration task: today's minimum, the week's or the month's
// average), the MLC switch of a circuit and the jump to a device picked by its position among the
// unit's generic devices.  The evaporator list of a rack is screens/common/evaplist.h's.
#pragma once
#include <cstdint>

// Node types of the MLC list rows (the POINT_KIND of the case's controller).
constexpr int32_t MLC_NODETYPE_NONE = 255;
constexpr int32_t MLC_LIST_ROWS = 600;

// The evaporators of the whole unit (JTC circuits add none).
int32_t Evap_list_count();
// Builds the MLC list of suction group sg: row 0 the group's "all OK" value, then every case with
// a non-zero value, largest first (ties: the higher circuit, then the higher case), then the
// cases without a value; at most 600 rows.
void Build_sorted_mlc_list(int32_t sg);

// Init member.
void Init_MLC_screen();
// Put members.
void Put_mlc();
void Select_evap();
