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
// page 0 lists every parameter and one page follows per visible parameter group (groups of the
// general view for packs, drives and other devices; on the evaporator configuration grid too;
// elsewhere a device with evaporator groups counts the groups of evaporator view 1, and has one
// page while a multi-evaporator function is chosen); 0 without a node or a device description.
int32_t Grid_page_count();

// The operations the device grids share.
//
// Group mask bits of a device's group info word: the group is kept out of the general view, of
// evaporator views 1 to 4 and of multi-evaporator functions 1 and 2; bits 8-10 give the group's
// evaporator number.
constexpr uint16_t GROUP_HIDE_GENERAL = 1;
constexpr uint16_t GROUP_HIDE_EVAP_VIEW[4] = {4, 8, 16, 32};
constexpr uint16_t GROUP_HIDE_MULTI_FUNC[2] = {64, 128};
constexpr int32_t GROUP_EVAP_SHIFT = 8;
constexpr uint16_t GROUP_EVAP_MASK = 7;
// The evaporator views 1 to 4 (cur_dim SECT).
constexpr int32_t EVAP_VIEW_FIRST = 1, EVAP_VIEW_LAST = 4;
// The colour the grid screens give their page bar.
constexpr int32_t PAGEBAR_COLOUR = 27;

// The address parameter of the shown screen's device: rfgn_pack on the pack grids (6852, 6709),
// rfgn_drive on the drive grids (6861, 6710), else rfgn_addr.
int32_t Grid_address_parm();
// The node (1-120) that address parameter a names at the selection, with its decoded point in
// *rec when given; 0 (and an empty record) none.  A rack's pack node is element r of rfgn_pack for
// rack r (`cur_dim` RK, else the rack that holds `cur_dim` SG).
struct BDPT_REC;
int32_t Grid_node(int32_t a, BDPT_REC* rec = nullptr);
// The groups of slot 0-9 whose mask has none of `bits` (0 for a bad slot), and the 1-based
// number of the k-th of them (0 when k is 0 or there is none).
int32_t Count_visible_groups(int32_t slot, uint16_t bits);
int32_t Nth_visible_group(int32_t slot, int32_t k, uint16_t bits);
// The evaporator number of group g (0-based) of slot 0-9, stored as the evaporator view; a bad
// slot or group makes the view 1.
int32_t Group_evap_number(int32_t slot, int32_t g);
// Chooses `group_selection` for page k of the page bar (0: every parameter).
void Select_grid_page(int32_t page);
// The page bar's callback: back to the first row, the page chosen, the screen redrawn.
void Grid_page_step(int32_t page);
// The page bar's width for `pages` pages.
int32_t Pagebar_size(int32_t pages);
int32_t Pagebar_colour();
// 1 while a quick set-up asked for on the evaporator configuration grid waits for its answer.
extern uint8_t quick_setups;

void Nodeviews_reset();
