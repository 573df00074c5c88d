// Manual overrides and point settings: the puts of the service and adjust screens that give an
// input a manual value or a calibration offset, force an output or input on or off, set a valve
// output to manual; the set-up of stepper and analog-output modules with the announcement of a
// change when its screen is left; the monitor inputs a generic node delivers and the names of
// the inputs a generic node imports.
//
// A row names its point either through the list of the shown page (the field's first index is 1:
// `list_bpindex` by slot) or through the row list `bdpt_list` (first index 0: the element of a
// point-reference parameter, which the database resolves to its point).
#pragma once
#include <cstdint>

// Put members.
void Put_analog_val();
void Put_analog_offset();
void Put_analog_man();
void Put_digital_auto_man();
void Put_digital_auto_man_no_bdpt();
void Reset_digital_auto_man();
void Set_eepr_auto_man_state();
void Set_WCC_VO_auto_man_state();
void Set_gas_valve_auto_man_state();
void Set_list_mmi_bp_dim();
void Save_anlg_step_parms();
void Save_anlg_AO_predef_parms();
void Set_monitor_bdpt();
void Set_monitor_gparm_point();
void Put_si_import_point_name();
void Put_oi_import_point_name();
// Init members.
void InitStepFlags();
void Init_Step_AoPredef_Flags();
// Button members (exit checks; ChkForParmChng, which picks one of them, is in screens/common/paging.h).
void ChkForStepParmChng();
void ChkForAoPredefParmChng();
