// I/O point assignment: the puts that give a point its address (with the board checks and the
// message that names the point already holding an address), name points and nodes, and give a
// node its network address.  `Bdpt_describe`, which the web screen-item put calls too, is
// format/point_formats.h's.
//
// A row of a point screen names its point in one of three ways: a point list (`list_mmi_bp`,
// count in element 0, points in elements 1 to count; the row entry of the field picks the
// element), page slots (`list_bpindex` by zero-based slot) or the row list `bdpt_list` (an element
// of a point-reference parameter).
#pragma once
#include <cstdint>

#include "db/dbpoint.h"
#include "format/point_formats.h"

// The zero-based page slot of the focused field: row + (page_num - 1) x flds_per_page - 1.
int32_t Bdpt_page_slot();
// The point in element r (1 to count) of a count-prefixed point list parameter; 0 outside.
int32_t Point_list_point(int32_t list_pnum, int32_t r);

// Put members.
void Put_bp_fld();
void Put_bp_fld2();
void Put_VO_bp_fld();
void Put_VO_range_fld();
void Put_bdpt_name();
void Put_octl_addr_via_bdpt_list();
void Put_octl_addr_via_list_mmi_bp();
void Put_octl_addr_via_cur_dim();
void Put_octl_addr_via_index();
void Set_mmi_cell_to_board_num();
void Set_point_list_type();

