// Adjust screens: the row lists (`bdpt_list`) of the service screens that show, for one part of
// the plant, every I/O point of one kind that its configuration uses and that has an address.
// Rows are chosen from the configuration (counts, options), so a screen never offers a row for
// equipment that does not exist.
#pragma once
#include <cstdint>

#include "db/pointkind.h"

// Appends an explicit row (parameter and three indexes) while fewer than 255 rows exist; the
// row's node-kind byte is left as it stands so that a caller may set it first.
void Add_adjust_row(int32_t pnum, int32_t i1, int32_t i2, int32_t i3);
// Appends an explicit row with no parameter whose node-kind byte holds `kind` (the communication
// lists: node or board, module, point).
void Add_kind_row(BDPT_KIND kind, int32_t i1, int32_t i2, int32_t i3);
// Copies cur_dim into local_dim, starts the list anew at row `first` and appends a vector row
// for each parameter of the list (count first) whose element at local_dim has an assigned point.
void Build_assigned_point_list(const uint16_t* list, int32_t first);

// Init members.
void Init_refr_SI_adj();
void Init_refr_suct_SI_adj();
void Init_refr_cond_SI_adj();
void Init_refr_circ_SI_adj();
void Init_refr_htrm_SI_adj();
void Init_refr_rcvr_SI_adj();
void Init_refr_subcool_SI_adj();
void Init_refr_suct_RO_adj();
void Init_refr_suct_OI_adj();
void Init_refr_cond_RO_adj();
void Init_refr_cond_OI_adj();
void Init_refr_htrm_RO_adj();
void Init_refr_htrm_OI_adj();
void Init_refr_rcvr_RO_adj();
void Init_refr_rcvr_OI_adj();
void Init_refr_evap_RO_adj();
void Init_refr_evap_OI_adj();
void Init_refr_subcool_RO_adj();
void Init_hvac_SI_adj();
void Init_hvac_RO_adj();
void Init_hvac_OI_adj();
void Init_lite_SI_adj();
void Init_lite_RO_adj();
void Init_lite_OI_adj();
