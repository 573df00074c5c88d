// Refrigeration status and configuration screen set-up: when a refrigeration menu, rack overview,
// compressor, condenser, fan, pump, neutral-zone, floating-suction, subcooler, leak-detector or
// rail-heat page opens (init) or a configuration page is left (button), the selection in
// `cur_dim`, the next page, the lines per page and single fields of the shown screen follow the
// plant's configuration.
#pragma once
#include <cstdint>

// The refrigeration menu's cells: 1-15 the rack column, 16-31 the suction-group column.
constexpr int32_t MENU_RACK_CELL_FIRST = 1;
constexpr int32_t MENU_SG_CELL_FIRST = 16;
constexpr int32_t MENU_CELL_LAST = 31;

// Init members.
void Prepare_refrig_menu_cells();
void Init_compressor_stat_screen();
void Init_condenser_stat_screen();
void Set_condenser_and_fan();
void Prepare_overview_screen();
void Init_evap_cond_fan_stat();
void Init_evap_cond_water_pump_stat();
void Init_condenser_NZ_screen();
void Init_evap_cond_NZ_screen();
void Init_cond_NZ_screen();
void Set_WCC_next_cfg_pg();
void Config_compressors();
void Set_next_compressor_page();
void Config_circuits();
void Config_leak_detectors();
void init_leak();
void Prepare_floating_suction();
void Prepare_Bitzer_list();
void Set_subcooler_dim();
void Set_pgdn_to_neutral_zone_cfg();
void Init_overview();
void Init_rail_heat_config();
void Init_rail_heat_relays();
void Init_rail_heat_settings();
void Init_rail_heat_status();

// Put members.
void Next_suction_group_overview();
void Set_cond_status_screen();
void Set_cond_maint_hrs_screen();

// Button members.
void Set_next_cond_cfg_page();
void Skip_cond_fan_page();
void Set_next_exhaustfan_cfg_page();
