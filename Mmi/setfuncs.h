// Set functions (MMI ids 7703-7853): run by the set dispatch when the focus arrives on a field,
// they prepare the context of the item.  They select the instance the focused row stands for
// (cur_dim), choose the screen its menu entry opens (the focused field's target), install the
// list callback of a dynamic-list field, set the audit mode, prepare history displays, write the
// list-selection parameters, or show a short text on the message line.  Each takes no argument;
// the dispatch clears dynlist_cb, sets dynlist_tkn to 5 and clears special_push_stack first, and
// keeps auditing off on an open screen whatever they choose.
//
// The rows of list screens: o is the focused field's row ordinal; "row" is o + (page_num - 1) x
// the rows per page (flds_per_page, or the fixed 10 or 5 of some screens); a few use the page
// index (Mmi_page_index) x flds_per_page + o.
#pragma once
#include <cstdint>

#include "Mmi/screenrec.h"
#include "db_gen/param_values.h"

// ---------------------------------------------------------------------------------------------
// Selection state the screens hand on to each other

// A screen remembered for a later jump.
extern MMI_ID pending_screen_moi;
// The multi-evaporator function shown (0, 1 or 2).
extern int32_t multi_evap_func;

// The scratch cells prompt and list screens keep their answers in: one 32-bit cell per row
// ordinal 0-255.  Other indexes read 0 and store nothing.
constexpr int32_t MMI_CELL_COUNT = 256;
int32_t Mmi_cell(int32_t index);
bool Mmi_cell_set(int32_t index, int32_t value);

// The evaporators of the selected rack as the evaporator screens list them (entries from 1; entry
// 0 is the line a list screen picked), and the line the circuit screens are on.
struct EVAP_ENTRY {
    RFCT_TYPE type;    // circuit type (rfct_type); EVAP_LIST_END ends the list
    uint8_t sg;
    uint8_t ct;
    uint8_t ca;        // evaporator; 0 for a subcooler
    uint8_t spare;     // 0
};
// Not a circuit type: the end of the list, or a position outside the plant.
constexpr RFCT_TYPE EVAP_LIST_END = Param_value_none<RFCT_TYPE>;
constexpr int32_t EVAP_ENTRIES_MAX = 5 * 40 * 15;
extern EVAP_ENTRY evaporator_list[EVAP_ENTRIES_MAX + 2];
extern int32_t evap_num;             // index of the end marker (entries + 1)
extern int32_t current_evaporator;
// The list entry n (0 to evap_num), or null outside.
EVAP_ENTRY* Evap_entry(int32_t n);

// The grid contexts of the device screens: the overview grids and the detail and configuration
// grids.
constexpr int32_t GRID_OVERVIEW = 0;
constexpr int32_t GRID_DEVICE = 1;

// ---------------------------------------------------------------------------------------------
// Racks, suction groups, compressors, circuits, condensers
void Set_dim2();
void Set_dim4();
void Set_dim2_and_dimFN();
void Set_rack();
void Set_rack_via_cell();
void Set_suction_group();
void Set_suction_and_screen();
void Set_suction_and_overview();
void Set_overview_if_1_suction();
void Set_compressor();
void Set_circuit();
void Set_drive();
void Set_circuit_only();
void Set_circuit_for_GTE();
void Set_circuit_and_reset_case();
void Set_evaporator_number();
void Set_condenser_fan();
void Set_condenser_fan_and_force();
void Set_pump();
void Set_pump1_bd_pt();
void Set_pump2_bd_pt();
void Set_fan_bd_pt1();
void Set_fan_bd_pt2();
void Set_oil_fan();
void Set_oil_pump();
void Set_compressor_with_oil_can();
void Unset_compressor();
void Set_fixture_list();
void Set_Bitzer_unit();
void Set_condenser_status_screen();
void Set_condenser_settings_screen();
void Set_condenser_maint_screen();
void Set_cond_fan();
void Set_suction_screen();
void Check_have_evaps();
void Check_have_compressors();
void Check_have_heat_reclaim();
void Show_comp_details();
void Set_multi_evap_section();
void Set_multi_evap_common_funcs();
void Set_pack_dfile();
void Reset_grid();
void Set_wcc_pump();

// HVAC, lighting, leaks, meters, schedules, nodes, miscellaneous points
void Set_zone();
void Set_misc_conversion();
void Set_misc_RO();
void Set_misc_VO();
void Set_manager_override();
void Set_ahu();
void Set_authc_and_account();
void Set_authc();
void Set_HVAC_unit();
void Set_HVAC_cnfg_screen();
void Set_HVAC_unit_and_cnfg_scr();
void Set_leak_unit();
void Set_leak_cnfg_screen();
void Set_leak_unit_and_cnfg_scr();
void Set_octl();
void Set_EMON_unit();
void Set_LP_unit();
void Set_HVAC_schedule_screen();
void Set_HVAC_cool_sts_screen();
void Set_HVAC_cool_set_screen();
void Set_light_zone();
void Set_calpt();
void Check_4_no_leak();
void Set_leak_status_screen();
void Set_generic_case();
void Set_generic_hvac_device();
void Set_generic_meter_device();
void Set_GSP();
void Set_man_op_GSP();
void Set_config_screen();
void PI_gateway_selection();
void Set_other_points_screen();
void Set_meter_status_screen();

// Alarm configuration
void Set_alarm_class();
void Set_alarm_class_hvac();
void Set_alarm_class_refrigeration();
void Set_alarm_class_suction();
void Set_alarm_class_bitzer();
void Set_alarm_class_compressor();
void Set_alarm_class_circuit();
void Set_alarm_class_condenser();
void Set_alarm_class_exhaust_fan();
void Set_alarm_class_other();
void Set_alarm_class_system();
void Set_alarm_class_misc();
void Set_alarm_class_energy();
void Set_alarm_class_all();
void Set_alarm_cnfg_screen_refrig();
void Set_alarm_cnfg_screen_hvac();
void Set_list_bpindex();
void Set_alarm_cnfg_miscOI();
void Set_alarm_cnfg_miscRO();
void Set_alarm_cnfg_miscSI();
void Set_alarm_cnfg_miscVO();
void Set_alarm_cnfg_misc16();
void Set_alarm_class_rtc();
void Set_alarm_class_devuz();
void Set_alarm_class_carrier();
void Set_alarm_class_leak();
void QZ2_Details_Select();
void Show_qz2_alarm_name();
void Set_alarm_cfg_scn();
void Set_alrm_action_dims();
void Set_alarm_action_msg();

// Lists, audit, history and messages
void Limit_hist_scroll_rates();
void Limit_RTC_dehum_type();
void Sublist_pressure();
void Sublist_temperature();
void Sublist_mmiunits();
void Sublist_disabled_langs();
void Sublist_enabled_langs();
void Audit_nothing();      // audit_mode 0
void Audit_changes();      // audit_mode 1
void Audit_forced();       // audit_mode 2: written even when unchanged
void Audit_messagebox();   // audit_mode 3: a prepared entry
void Dynlist_bp();
void Dynlist_despht();
void Dynlist_sensor();
void Dynlist_lite();
void Dynlist_cal();
void Dynlist_mis_ctrl_pt();
void Dynlist_start_screen();
void Setup_case_history();
void Setup_rack_history();
void Setup_hvac_history();
void Setup_lite_history();
void Setup_generic_history();
void Special_screen_push();
void Set_history_select_screen();
void Dynlist_select();
void Dynlist_generic_device();
void Dynlist_generic_plist();
void Dynlist_dir_result();
void Dynlist_evaps();
void set_devfile_info();
void set_download_msg();
void set_upload_msg();
void set_copy_msg();
void Dynlist_generic_bdpt();
void set_import_msg();
void hvac_humidity();
void set_alarm_msg();
void set_load_default_msg();
void set_ext_cfg_msg();
void set_rw_cfg_msg();
void Dynlist_monitor_generic_bdpt();

// A neutral step of the watch views: the value unchanged.
int32_t Return_first_arg(int32_t value);

void Setfuncs_reset();
