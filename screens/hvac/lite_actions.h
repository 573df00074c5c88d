// The lighting screens' actions: the zone a screen works on, a zone's Auto/Manual/Timed On
// command, the count of zone schedules, the panel circuits' zone codes, overrides and the
// Cutler/Siemens protocol, the zone and zone-list pages, the zone output list and the schedule
// pages whose relative times are edited as signed durations.  They work on the zone of `cur_dim`
// LZ, the Dererezid panel of `cur_dim` LP and the Cutler/Siemens panel of `cur_dim` CH.
#pragma once
#include <cstdint>

// Rows the zone output list holds at most (the length of the screen list parameters).
constexpr int32_t LITE_ZONE_LIST_ROWS = 600;

// Put members.
void Put_zone_auto_man();
void Set_lighting_zone();
void Set_lighting_zone_from_list();
void Check_4_no_lighting();
void Set_num_lite_scheds();
void Save_lite_index();
void Set_light_panel_override();
void Save_light_panel_type();
void Put_rf59_num_of_lite_scheds();
void Set_light_panel_name();
void Put_594_lite_scheds();
// Case-light command of a generic case controller (the field's row: 1 manual on, 2 manual off,
// 3 back to its own schedule), for the node of the current evaporator entry, or, after an
// access check and a confirmation box, for the node of the selection.
void Put_GN_light_service();
void Put_VOZ_GN_light_service();
// Key callback of that box: '1' runs the command and shows "Command sent", '2' shows "Operation
// Cancelled"; either closes the box, other keys are ignored.
int32_t Gn_light_confirm_key(int32_t key);
// Init members.
void Init_lite_zone_screen();
void Prepare_lighting_zone_list();
void Init_lite_zone_list_screen();
void Prepare_light_sched();
void Adjust_Dimmer_Output_Row();
void Init_light_panel_breakers();
void Prepare_594_lite_sched();
void DERU_More_light_sched();
