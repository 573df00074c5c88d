// Screen switching, dialogs and confirmation callbacks: the put functions that choose the screen
// Enter opens (by rewriting the focused field's target), leave a screen, open, fill and close
// dialogs, turn a choice in a dialog into a key press, and the init functions of the engine's
// dialogs.
#pragma once
#include <cstdint>

#include "Mmi/dynlist.h"   // selpop_title, selpop_choice: the selection dialog's title and entry
#include "Mmi/grid.h"      // view_qz2_rw: the module grids' view, 0 the settings, 1 the measures

// Switches the module view: closes the dialog, stores the view, asks for the module details at
// once and rebuilds the screen with the focus on its first field, without an audit entry.
void Set_qz2_view(int32_t view);

// Refits the open dialog after its init function changed its texts or fields: the dialog's
// positions go back to box coordinates and the box is computed again.
void Dialog_refit();

// The status screen of a circuit of suction group sg, circuit ct whose type is neither generic
// nor none (own sensors, 59x, DERU, RUZ); 0 for any other type.
MMI_ID Evap_type_status_screen(int32_t sg, int32_t ct);

// Put members.
void Exit_the_screen();
void Exit_the_graph_screen();
void Exit_the_text_screen();
void Change_status_screen();
void Change_evap_setting_screen();
void Change_condenser_status_screen();
void Change_evap_serv_screen();
void Change_evap_status_screen();
void Go_to_pending_screen();
void Change_condenser_settings_screen();
void Change_condenser_serv_screen();
void Change_communications_screen();
void Change_defrost_sched_screen();
void Dont_put_on_stack();
void Run_always_aaa();
void Run_always_hist_snapshot();
void Run_always_scroll_audit_trail();
void Run_always_set_calpt_screen();
void Run_always_zzz();
void End_realtime_then_save_and_force();
void Close_dialog();
void Put_local_menu_choice();
void Put_selpop_choice();
void Silence_internal_OAB();
void Set_init_check_flag();
void Settings_or_measures();
void Clear_pagebar_group();

// Init members.
void Set_cursor_via_pending_screen();
void Init_local_menu_dialog();
void Init_help_dialog();
void Init_search_dialog();
void Init_select_dialog();
void Init_main_menu();
void Set_no_nav_up();

// The page-step hook of the board-point selection screens (an init function installs it in the
// engine's push hook): before a page step the point of the focused row is remembered for the page
// (`list_bpindex` of the page slot := the row's point of `list_mmi_bp`).
void Bdpt_page_step_hook();

