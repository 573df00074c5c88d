// Get members of the I/O point screens: analog and digital points with their values, manual and
// override states and raw inputs, the auto/manual state of lighting zones and panel circuits, the
// node address and navigation of rows that name a field node, the count of free node addresses,
// the online state of a point's node and the rows of a Dizavi Zerozo controller's detail screen.
//
// Rows read a point either from the list screen's point numbers (field first index 1: the point
// list_bpindex of the row's entry) or from the point-selection list (bdpt_list entry E: its
// parameter at the working selection local_dim, or at its own three indexes).
#pragma once
#include <cstdint>

#include "db/dbargs.h"

void Get_bdpt_name();
void Get_evap_name();
void Get_analog_value();
void Get_zone_auto_man();
void Get_pwrlk_auto_man();
void Get_digital_auto_man();
void Get_digital_auto_man_no_bdpt();
void Get_analog_raw_input();
void Get_analog_offset();
void Get_light_panel_node_count();
void Get_octl_addr_via_bdpt_list();
void Get_octl_addr_via_list_mmi_bp();
void Get_octl_addr_via_cur_dim();
void Get_octl_addr_via_index();
void Get_octl_addr_via_evap_list();
void Get_octl_name_via_list_mmi_bp();
void Set_octl_nav_via_bdpt_list();
void Set_octl_nav_via_cur_dim();
void Get_nodes_available();
void Get_node_comm_status();
void Get_online_status();
void Get_M_digital_value();
void Get_M_analog_value();
void Get_QZC59x_case_temp();
void Get_DERU_current_value();

// The point read of a row, for the members of other screens that show the same points: the index
// list of entry e (the point form at list_bpindex entry e when the field's first index is 1, else
// point-selection list entry e; `real` asks for the element form a float read takes); false when
// the row names no entry.  And an integer parameter of that point (0 without one).
bool Row_point_args(int32_t e, DB_ARGS* args, bool real);
int32_t Row_point_int(int32_t pnum, int32_t e);
