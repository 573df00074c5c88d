// The grids of the plant and of generic devices: the evaporator, pack and drive lists (one row
// per evaporator, pack or drive), the detail grid of one generic node (one row per device
// parameter) with the value being edited and its range, the header fields above them, and the
// page bar.  The grid members fill the rows in view each time the grid field is drawn and ask the
// generic nodes of those rows for values that have grown old.
#pragma once
#include <cstdint>

void Get_evap_list_grid();
void Get_pack_list_grid();
void Get_drive_list_grid();
void Get_pagebar();
void Get_evap_detail_grid();
void Get_pack_detail_grid();
void Get_drive_detail_grid();
void Get_grid_value();
void Get_qz2_device_name();
void Get_multi_evap_info();
void Get_pack_info();
void Get_drive_info();
void Get_group_name();

// Whether the detail grids list device parameter x (0-299) of slot 1-10 for node 1-120 in the
// present view: never hidden ones, only readable rows in the read view and writable ones in the
// write view; `summary` for the rows of the device's read or write list.
struct DEVICE_SLOT;
bool Grid_parm_listed(const DEVICE_SLOT* d, int32_t slot, int32_t x, int32_t node, bool summary);

// Asks the generic nodes of the rows in view of the current grid for their values older than 10
// seconds, on every 15th call (or at once after update_qz2_now); a is the grid's address
// parameter (rfgn_addr, rfgn_pack or rfgn_drive).
void Request_list_grid_values(int32_t a);

// Calls since the last request of the list grids and of the detail grids.
constexpr int32_t GRID_REQUEST_EVERY = 15;
extern int32_t list_grid_calls;
extern int32_t detail_grid_calls;
void Get_grids_reset();
