// Circuits with their own I/O points (rfct_type 0): the circuit state machine (thermostat,
// defrost with pump-out, equalizing and drip, manual defrost, manual override, shutdown), the
// shutdown conditions and the outputs each status drives.  Every function works on the current
// suction group and circuit of the refrigeration task (control/refr/refr_plant.h).
//
// The defrost decisions are in control/refr/defrost.h, the case alarms and leak outputs in
// control/refr/circuit_alarms.h, the evaporator pressure valve loop in control/refr/eepr.h.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

// Working state of the own-I/O circuits kept outside the database, [Sg()][Ct()]
// (cases [case - 1]).
extern uint8_t defrost_number[REFR_SCTN_GRPS][REFR_CIRCUITS];        // scheduled defrost, 0 none
extern uint8_t check_fan_in_defrost[REFR_SCTN_GRPS][REFR_CIRCUITS];  // fans to check at start
extern uint8_t take_care_of_fans[REFR_SCTN_GRPS][REFR_CIRCUITS];     // fan restart pending
extern uint8_t failsafe_fans_start[REFR_SCTN_GRPS][REFR_CIRCUITS];   // fan safe start armed
extern uint8_t eepr_dlys_added[REFR_SCTN_GRPS][REFR_CIRCUITS];       // valve close delay loaded
extern uint16_t eepr_close_dly[REFR_SCTN_GRPS][REFR_CIRCUITS];       // valve close time, seconds
extern uint8_t term_relay[REFR_SCTN_GRPS][REFR_CIRCUITS][REFR_CASES];   // per-case termination
// Hot-gas defrosts of each rack ([Rk()]); shared with the node-kind circuits.
extern uint8_t number_of_hot_gas_defrosts[REFR_RACKS];
// The case loop index of the outputs step (1 to 15).
extern uint8_t case_sensor;

// Defrost types (rfct_defr_type): 2 has no defrost output.
constexpr int DEFR_NO_OUTPUT = 2;
// Termination by time only (rfct_defr_term_type).
constexpr int DEFR_TERM_TIME = 3;
// A control value when no case sensor is valid.
constexpr float CIRCUIT_NO_SENSOR_VALUE = 444.4f;

// Manual defrost requests (rfct_manual_defr_state).
enum MANUAL_DEFR_STATE : uint8_t { MANUAL_DEFR_NONE = 0, MANUAL_DEFR_START = 1, MANUAL_DEFR_END = 2 };

// Whether a status counts as defrost (drip, defrost, manual defrost, pump-out, equalize).  Inline:
// every circuit asks it every second.
inline bool Circuit_status_in_defrost(int32_t s)
{
    // One bit per status: a test without branches, for the loops over every circuit.
    constexpr uint32_t DEFROST_STATUSES = 1u << CIRC_DRIP_DOWN | 1u << CIRC_DEFROSTING |
                                          1u << CIRC_MANUAL_DEFROST | 1u << CIRC_PUMP_OUT | 1u << CIRC_EQUALIZE;
    return static_cast<uint32_t>(s) < 32 && (DEFROST_STATUSES >> s & 1) != 0;
}

// The control step: Circuit_state_step, then Circuit_outputs_step.  The step reads the
// dual-temperature input once and hands it to its parts (`dual`, Dual_temp_active): nothing the
// step does writes an input point.
void Circuit_own_io_step();
void Circuit_state_step();
void Circuit_outputs_step();
void Circuit_state_step(bool dual);
void Circuit_outputs_step(bool dual);

// Control temperature of the circuit from its case sensors; written to rfct_temp_cntl_value
// (444.4 when no sensor is valid).
float Circuit_control_value();
// The target (alternate under dual temperature), written to rfct_current_target_temp.
float Circuit_target_temp();
float Circuit_target_temp(bool dual);
// The thermostat range: 0.5 with the valve control, else the (alternate) range.
float Circuit_temp_range();
float Circuit_temp_range(bool dual);
// Dual temperature is active: enabled and its input on.
bool Dual_temp_active();
// 1 when the circuit must be shut down.
int32_t Circuit_shutdown_due();
// 1 when any case door input of the circuit is on.
int32_t Box_door_open();
// 1 while the clean input holds the circuit shut down (suction group and circuit 1-based).
int32_t Case_clean_step(int32_t sg, int32_t ct);

// Working state of every circuit back to its start (task initialisation).
void Circuit_flags_reset();
// The per-circuit initialisation of the current circuit (rack initialisation).
void Circuit_state_init();
// The current circuit leaves its suction group: a defrost it runs ends (its outputs off), and its
// working state goes back to that of a new circuit.
void Circuit_state_clear();
