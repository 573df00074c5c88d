// What the screens of generic field nodes share with their conditions: the read or write mode of
// the module detail view, the position of a parameter-list row's device parameter in the node's
// alarm list, and the page count of the device grid screens.
#pragma once
#include <cstdint>

// The read or write mode of the module detail view (0 read), written by its put function.
extern uint8_t read_write;

// The position 0 to 149 of the device parameter that the row of the field being decided shows
// (octl_generic_param_list at the row entry) in the alarm list of the node `cur_dim` OCTL; -1
// when the row shows no parameter of the list, the node lies outside 1 to 120 or the parameter is
// not listed.
int32_t Gn_alrm_list_pos_of_row();

// The pages of the device grid screens for the node of the shown screen's address parameter
// (rfgn_pack on the pack grids, rfgn_drive on the drive grids, else rfgn_addr, at `cur_dim`):
// page 0 lists every parameter and one page follows per parameter group of the general view; 0
// without a node or a device description.
int32_t Grid_page_count();

void Nodeviews_reset();
