// The I/O points a generic node publishes: up to 16 sensor inputs (SI) and 16 on/off inputs (OI)
// per node, each showing one device parameter of the node.  The two point screens choose each
// point's device parameter and its value type; a points row on the configuration screens of the
// objects that have a generic node opens them.  The node is the selection's (cur_dim OCTL), its
// device the selection's device file (cur_dim DFILE).
#pragma once
#include <cstdint>

#include "screens/common/gnpointscr.h"

// Init members of the point screens: the device parameters offered for the node's SI, OI, RO and
// VO points (octl_generic_param_list, octl_generic_num_param_list), four points a page.
void Init_generic_si_bdpt_list();
void Init_generic_oi_bdpt_list();
void Init_generic_ro_bdpt_list();
void Init_generic_vo_bdpt_list();

// Put members: the device parameter a point shows, the value type of the row's point, and the
// points row of a configuration screen, which opens the point screens only for an object with a
// generic node.
void Create_generic_bdpt();
void Put_gn_bp_type();
void Set_generic_bdpt_screen();
