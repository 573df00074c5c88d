// The grid screens of generic devices: the overview grids (one row per evaporator, pack or
// drive), the detail and configuration grids (one row per device parameter, paged by parameter
// group), how a selection in an overview selects the device, the keys that step from one device
// to the next and the put that writes an edited value back to the node.  The grids' get
// functions are screens/refr/get_grids.h's; the page and row operations screens/common/nodeviews.h's.
#pragma once
#include <cstdint>

// Init members.
void Init_evap_list_grid();
void Init_pack_list_grid();
void Init_drive_list_grid();
void Init_evap_detail_grid();
void Init_pack_detail_grid();
void Init_drive_detail_grid();
void Init_evap_config_grid();
void Init_pack_config_grid();
void Init_drive_config_grid();
void Init_grid_dyn_list();

// Put members.
void Grid_set_evap_list_selection();
void Grid_set_pack_list_selection();
void Grid_set_drive_list_selection();
void Save_grid_value();
void Popup_manual_qz2_case();

// Button member: the exit of the detail grids asks their node for fresh values.
void Update_qz2();

// Key members.
uint8_t Keypress_qz2_evap_detail(int32_t key);
uint8_t Keypress_qz2_pack_detail(int32_t key);
uint8_t Keypress_qz2_drive_detail(int32_t key);
uint8_t Keypress_qz2_evap_config(int32_t key);
uint8_t Keypress_qz2_pack_config(int32_t key);
uint8_t Keypress_qz2_drive_config(int32_t key);

// Steps the selected drive (cur_dim SG and RFDRV) to the previous (13) or next (14) drive of the
// unit that has a node, racks 1-5 in order, their group slots, drives 1-3, wrapping; false with
// nothing changed when the selected drive is not among them.
bool Step_drive(int32_t key);

// The first screen row of the grid the last grid screen set up.
extern int32_t grid_top;

void Gn_grids_reset();

// The key callback of the quick set-up box: '1' writes the quick set-up value and starts the
// set-up, '2' restores the value saved before; other keys leave the box up.
int32_t Grid_quick_setup_key(int32_t key);

// The rows of the shown page of the device that address parameter a names (0 without a device).
int32_t Grid_row_count(int32_t a);
