// The HVAC set-up screens' members: the routing of the HVAC menus (the main menu's entry without
// units, the unit rows, the generic-device set-up, the dehumidification entry without cooling
// stages), the guarded counts of the sensor tables and auxiliary stages, the stage-target rows that
// set the pre-conditioning coils, the night set-back switches, the clears of a fan lock-out and a
// drive bypass on the status screens, the paging of the unit lists, the signed offsets of relative
// schedules, the fan types a rooftop unit offers and the page after the heating configuration.
// They work on the unit of `cur_dim` AH.
#pragma once
#include <cstdint>

// The time fields of the shown screen whose schedule (parameter `type_pnum` of the unit, the
// field's row) is relative become signed durations of width 6.
void Hvac_relative_schedule_fields(int32_t type_pnum);

// Put members.
void Check_4_no_hvac();
void Set_hvac_menu_screen();
void Set_hvac_cfg_screen();
void Check_for_no_cooling_stages();
void Put_num_of_humidity_sensors();
void Put_num_of_dewpoint_sensors();
void Put_cool_target();
void Aux_heat_save_num_stages();
void Aux_heat_save_low_fire_pos();
void Save_night_setback();
void Select_hvac_inverter();
void HVAC_clear_bypass();
void Clear_fan_lockout();
// Init members.
void Prepare_AH_list();
void Prepare_AH_fan_cnfg();
void Check_4_no_heat_scheds();
void Prepare_hvac_heating_setback();
void Prepare_hvac_cooling_setback();
void Prepare_hvac_dehum_setback();
void Prepare_damper_sched();
void Prepare_night_setback();
// Button members.
void Setup_heat_cfg_pg_2();
