// Refrigeration set-up entry: the put functions behind the fields of the rack, suction-group,
// compressor, condenser and circuit set-up screens.  Each stores an entered value so that the
// plant's structure stays consistent: into another parameter than the field shows, only within a
// bound, after a confirmation, with a derived parameter recomputed, or by changing the screen the
// field opens next.  The rack, suction group and circuit are those of `cur_dim`.
#pragma once
#include <cstdint>

// The 36 characters a rack label may start with, in the order new labels are handed out.
constexpr char RACK_LABEL_CHARS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int32_t RACK_LABEL_COUNT = 36;
// Position of a label character among them; -1 for any other.
int32_t Rack_label_position(char c);

// Put members.
void Save_num_suction_groups();
void Select_new_rack();
void Save_rack_label();
void Check_4_no_refrig();
void Save_case_type();
void Set_pattern();
void Put_cutIn_value();
void Put_cutOut_value();
void Put_evap_fan_cutIn_value();
void Put_evap_fan_cutOut_value();
void Put_evap_pump_cutIn_value();
void Put_evap_pump_cutOut_value();
void Put_evap_louver_cutIn_value();
void Put_evap_louver_cutOut_value();
void Limit_num_of_defrost();
void Set_deru_ash_duty_cycle();
void Fast_recovery_setup();
void Put_non_inv_cond_target_ctrl();
void Put_non_inv_ehfan_target_ctrl();
void Suction_clear_bypass();
void Condenser_clear_bypass();
void Set_circuit_leak();
void Set_circuit_leak_zone();
void Put_gas_valve_man_override();
void Reset_refrig_relays();
void Put_ignoring_override_refresh();
void Set_cur_DIM_SG();
void Clear_WCC_pump_switch();
void Select_refrig_inverter();
void Disallow_JTC201();
void Set_defrost_map_screen();
void Set_case_loading_screen();

// Button member: a rack left without suction groups loses its label and its selection.
void Handle_if_rack_deleted();

// Stores the focused field's value into another parameter at the field's own indexes.
int32_t Put_field_into(int32_t pnum);
