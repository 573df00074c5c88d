// The evaporative condenser of a rack: fans (staged through the air-cooled step, or a single or
// two-speed fan driven here), air louvers, one or two spray pumps with proof and flow
// supervision, a sump with fill and dump valves, and freeze protection.  The condenser sub-pass
// runs Evap_condenser_step for the current `rack`; the air-cooled step hands a two-speed
// air-cooled condenser to the fan path here.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

// Spray pump statuses (rfcd_evap_pump_status).
enum EVAP_PUMP_STATUS : uint8_t {
    PUMP_OFF = 0, PUMP_TURNING_OFF_VFY = 1, PUMP_OFF_NO_RESPONSE = 2, PUMP_ON = 3,
    PUMP_TURNING_ON_VFY = 4, PUMP_ON_NO_RESPONSE = 5, PUMP_FORCED_ON_HIGH_PRESS = 6,
    PUMP_OFF_FREEZE = 7, PUMP_OFF_DUMPING = 8, PUMP_ON_NO_FLOW = 9, PUMP_OFF_SUMP_LEVEL = 10,
    PUMP_MANUAL_ON = 11, PUMP_MANUAL_OFF = 12,
};
// Louver statuses (rfcd_evap_louver_status).
enum EVAP_LOUVER_STATUS : uint8_t {
    LOUVER_CLOSED = 0, LOUVER_OPEN = 1, LOUVER_MANUAL_CLOSED = 2, LOUVER_MANUAL_OPEN = 3,
};
constexpr uint16_t PUMP_PROOF_SECONDS = 300;

// Per rack [Rk()]: demand flags carried from pass to pass.
extern uint8_t louver_on[REFR_RACKS];
extern uint8_t pump_on[REFR_RACKS];
extern uint8_t fan_on1[REFR_RACKS];      // low speed or the single fan
extern uint8_t fan_on2[REFR_RACKS];      // high speed
extern uint8_t lead_pump[REFR_RACKS];    // 0: pump 1 leads, 1: pump 2
extern uint8_t freeze_protection[REFR_RACKS];
extern uint8_t rotated_pumps[REFR_RACKS];
extern uint8_t pump_switched_on_no_proof[REFR_RACKS];
extern uint8_t no_water_flow_alarm[REFR_RACKS];
extern uint16_t time_to_retry[REFR_RACKS];

void Evap_condenser_step();
void Evap_condenser_control();
void Evap_condenser_staged_step();
void Evap_louver_pump_demand();
void Evap_switch_lead_pump();
void Evap_condenser_outputs();
void Evap_fan_outputs();
void Evap_pump_control();
void Evap_louver_output();
void Evap_pumps_off(int32_t value, int32_t status);

// The current rack's lead pump and freeze protection back to their start.
void Evap_rack_flags_reset();
