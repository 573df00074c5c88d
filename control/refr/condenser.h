// The air-cooled condenser of a rack: a row of fans switched in stages by relays, optionally
// paired, rotated so that every stage takes the lead in turn, proved by inputs, optionally with
// an inverter on the lead stage, forced on at high head pressure and shut down on phase loss.
// The condenser sub-pass runs Aircooled_condenser_step for the current `rack` once per condenser
// pass; the step calls the split and subcooling steps (control/refr/cond_split.h), the target step
// (control/refr/cond_target.h) and, for a two-speed fan, the fan path of the evaporative condenser.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

// Fan stage statuses (rfcd_fan_status, also rffn_fan_status).
enum COND_FAN_STATUS : uint8_t {
    FAN_OFF = 0, FAN_TURNING_OFF_VFY = 1, FAN_OFF_NO_RESPONSE = 2, FAN_ON = 3,
    FAN_TURNING_ON_VFY = 4, FAN_ON_NO_RESPONSE = 5, FAN_MANUAL_ON = 6, FAN_MANUAL_OFF = 7,
    FAN_ON_SPLIT = 8, FAN_ON_MINIMUM_RUN = 9, FAN_OFF_SPLIT = 10,
};

// Condenser algorithm statuses (rfcd_algo_status of air-cooled and evaporative condensers,
// rffn_algo_status).
enum COND_ALGO_STATUS : uint8_t {
    COND_IDLE = 1, COND_HOLDING = 2, COND_ADDING = 3, COND_REMOVING = 4, COND_PHASE_LOSS = 5,
    COND_HIGH_PRESSURE = 6,
};

// Fan styles (rfcd_fan_style) and control methods (rfcd_cntl_mthd).
constexpr int32_t FAN_STYLE_SINGLE = 0;
constexpr int32_t FAN_STYLE_STAGED = 1;
constexpr int32_t FAN_STYLE_TWO_SPEED = 2;
constexpr int32_t CNTL_CUT_IN_OUT = 1;
constexpr int32_t CNTL_NEUTRAL_ZONE = 2;

// Control sensor types (rfcd_cntl_sensor_type).
enum COND_SENSOR_TYPE : uint8_t {
    COND_SENSOR_DLEG_TEMP = 0, COND_SENSOR_DISCH_PSI = 1, COND_SENSOR_SAT_COND = 2,
    COND_SENSOR_AVG_COND = 3, COND_SENSOR_DLEG_PSI = 4,
};

// Proof monitoring of paired fans (rfcd_air_monitor_fans).
constexpr int32_t MONITOR_PER_FAN = 0;
constexpr int32_t MONITOR_PER_STAGE = 1;

// Globals of the step.
extern int32_t number_of_fan_stages;            // stages of the current rack's condenser
extern uint8_t lead_cond_fan[REFR_RACKS];       // lead stage of each rack, 1 to N
extern uint8_t normFanStage;                    // rotation position being processed
extern uint8_t fan_stage;                       // physical stage being processed
extern int32_t pending_cond_status;             // algorithm status being built
extern int32_t fan_stages_on_previously;        // neutral-zone stage count before the last step
// Rotation counters, one per rack: shared counters would let only the first rack of the pass
// ever see the value 1 and rotate.
extern int32_t cond_day_rotate_count[REFR_RACKS];
extern int32_t cond_off_rotate_count[REFR_RACKS];

void Aircooled_condenser_step();
// One stage (`normFanStage`, `fan_stage`): decides and applies its state.
void Fan_stage_control();
// Switch the stage `fan_stage` on or off and update its status and fan alarm.
void Fan_stage_on();
void Fan_stage_off();
// The stage is off and not one that an active split drops.
bool Fan_stage_counts_off();
// High-pressure forcing of the stage and the inverter of the lead stage.
void Fan_stage_override_and_inverter();

// Start states: every lead 1, rotation counters 0.
void Cond_fan_state_reset();
