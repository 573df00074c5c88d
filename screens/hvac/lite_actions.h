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
// Init members.
void Init_lite_zone_screen();
void Prepare_lighting_zone_list();
void Init_lite_zone_list_screen();
void Prepare_light_sched();
void Adjust_Dimmer_Output_Row();
