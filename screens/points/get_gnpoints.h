// Generic board points: the channels of a generic node's control module, the controller's own
// points imported from them, the device parameters assigned to them, the points of a combined
// analog and on/off list, and the four monitored inputs of an evaporator with their state.
#pragma once

void Get_generic_bdpt();
void Get_monitor_generic_bdpt();
void Get_gn_bp_fld();
void Get_gn_bp_type();
void Get_si_import_point_name();
void Get_oi_import_point_name();
void Get_bp_name_fid();
void Get_bp_pt_fid();
void Get_bp_type_fid();
void Get_monitoring_data();
