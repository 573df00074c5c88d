// The water-cooled condenser of a rack: a mixing valve driven by a PID loop on head pressure or
// condensing temperature, a cooling tower with its fan (relay or variable speed) and spray, and
// the water pumps of the supply rack, proved, verified, alternated and switched over on loss of
// flow.  The condenser sub-pass runs Wcc_condenser_step for the rack; the task initialisation
// runs Wcc_reset; the operator's clear of the pump switch runs Stop_wcc_pumps.
#pragma once
#include <cstdint>

#include "control/common/ctllib.h"
#include "control/refr/refr_plant.h"

// Water-cooled statuses (rfcd_algo_status of a water-cooled condenser).
enum WCC_STATUS : uint8_t {
    WCC_MAINTAINING = 0, WCC_AT_MIN = 1, WCC_DECREASING = 2, WCC_INCREASING = 3, WCC_AT_MAX = 4,
    WCC_VALVE_OVERRIDE = 5, WCC_FLOW_CHECK_DELAY = 6, WCC_PUMP_NO_FLOW = 7,
    WCC_PUMP_SWITCH_NO_FLOW = 8, WCC_HIGH_PRESSURE = 9, WCC_HIGH_TEMP = 10,
    WCC_NOT_CONFIGURED = 11, WCC_PUMP_OVERRIDE = 12,
};
// Pump, tower fan and spray statuses.
enum WCC_DEVICE_STATUS : uint8_t {
    WCC_OFF = 0, WCC_OFF_VERIFYING = 1, WCC_OFF_NO_RESPONSE = 2, WCC_ON = 3, WCC_ON_VERIFYING = 4,
    WCC_ON_NO_RESPONSE = 5, WCC_MANUAL_OFF = 6, WCC_MANUAL_ON = 7, WCC_LOCKED_OFF = 10,
    WCC_LOCKED_ON = 11,
};
// rfcd_wcc_pump_switch_state.
enum WCC_SWITCH_STATE : uint8_t {
    WCC_SWITCH_NORMAL = 0, WCC_SWITCH_OTHER = 1, WCC_SWITCH_LOCKED = 2, WCC_SWITCH_BOTH_FAILED = 3,
};
constexpr int WCC_PUMPS = 2;
constexpr uint8_t WCC_VERIFY_PASSES = 20;

struct WCC_PUMP_REC {
    uint8_t command;
    uint8_t status;
    uint8_t changed;
    uint8_t proof;
    uint8_t verify;
};

// Per rack [Rk()].
extern PID_CTL wcc_valve_pid[REFR_RACKS];
extern PID_CTL wcc_tower_fan_pid[REFR_RACKS];
extern WCC_PUMP_REC wcc_pump[REFR_RACKS][WCC_PUMPS];
extern uint8_t flowWaitTmr[REFR_RACKS];
extern uint8_t wcc_active_pump[REFR_RACKS];
extern uint8_t wcc_failed_pump[REFR_RACKS];
// Kept per rack, so that several water-cooled racks do not share one valve override or one
// tower's verification.
extern uint8_t wcc_override_active[REFR_RACKS];

void Wcc_condenser_step(int rack_number);
void Wcc_reset_rack(int32_t r);
void Stop_wcc_pumps(int32_t r);
void Wcc_valve_pid_reset(int32_t r);
void Wcc_tower_fan_reset(int32_t r);
// Pumps of the supply rack for rack r: whether they run.
bool Wcc_pumps_step(int32_t r);
// Pressure input as the valve loop takes it: rounded to 0.1 half away from zero.
float Wcc_round_tenth(float v);
