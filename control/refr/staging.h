// The rack step: for each suction group of the current rack, the carried-forward status, the
// low-side shutdown of two-stage racks, the close-evaporators request and the compressor walk that
// switches every compressor and unloader by its bit of the current step pattern, with start proof,
// minimum running time, lead rotation, manual and locked overrides and shutdowns; last the
// suction group's status and running capacity.
//
// Compressor output override statuses: the POINT_OVERRIDE statuses of control/common/outputs.h, of the
// output's point (digi_override_status of rfcp_outp).
#pragma once
#include <cstdint>

#include "control/common/outputs.h"
#include "control/refr/refr_plant.h"

// Compressor status codes (rfcp_status).
enum RFCP_STATUS : uint8_t {
    CP_SHUTDOWN_ON_ERROR = 0, CP_MANUAL_ON = 1, CP_MANUAL_OFF = 2, CP_ON = 3, CP_OFF = 4,
    CP_TURNING_ON_VFY = 5, CP_TURNING_OFF_VFY = 6, CP_OFF_RESETTING_INV = 7,
    CP_OFF_RESETTING_OIL = 8, CP_ON_NO_RESPONSE = 9, CP_OFF_NO_RESPONSE = 10, CP_LOCKED_ON = 11,
    CP_LOCKED_OFF_ON_OIL = 12, CP_ON_RESETTING_OIL = 13, CP_SHUTDOWN_LO_SUCT = 14,
    CP_SHUTDOWN_HI_DISCH = 15, CP_SHUTDOWN_HI_TEMP = 16, CP_SHUTDOWN_ON_PHASE = 17,
    CP_SHUTDOWN_BY_HIGH_SIDE = 18, CP_SHUTDOWN_LO_DISCH = 19, CP_SHUTDOWN_ON_DIGI_INPUT = 20,
    CP_SHUTDOWN_FOR_DEFROST = 21,
};

// Suction group status codes (rfsg_algo_sctn_status).
enum RFSG_STATUS : uint8_t {
    SG_MAINTAINING_CAPACITY = 0, SG_INCREASING_CAPACITY = 1, SG_DECREASING_CAPACITY = 2,
    SG_UNLOADING_ON_HIGH_DISCHARGE = 3, SG_SHUTDOWN_ON_ERROR = 4, SG_SYSTEM_PUMPDOWN = 5,
    SG_CHARGING_SYSTEM = 6, SG_SYSTEM_SATISFIED = 7, SG_START_UP = 8, SG_SHUTDOWN_LO_SUCT = 9,
    SG_SHUTDOWN_HI_DISCH = 10, SG_SHUTDOWN_ON_PHASE = 11, SG_SHUTDOWN_BY_HIGH_SIDE = 12,
    SG_SHUTDOWN_ON_DIGI_INPUT = 13, SG_SHUTDOWN_FOR_DEFROST = 14,
};

// Proof types (rfcp_proof_type).
constexpr uint8_t PROOF_DIGITAL = 1;
constexpr uint8_t PROOF_CT = 2;

constexpr int32_t MIN_RUNTIME_END_NONE = 0x7FFFFFFF;   // rfsg_min_runtime_end: nothing owed
constexpr uint16_t START_PROOF_SECONDS = 300;
constexpr uint16_t NO_ALARM_SLOT = 0xFFFF;

// Flags of the rack step.
extern uint8_t rack_shutdown;         // every compressor of the rack must stop
extern uint8_t shutdown_low_side;     // the low-side suction group of a two-stage rack must stop
extern uint8_t suction_shutdown;      // every compressor of the suction group must stop
extern uint8_t cp_shutdown;           // the current compressor must stop
extern uint8_t pending_suct_status;   // rfsg_algo_sctn_status to store for the suction group
// Per rack [Rk()]: discharge pressure within 15 psi of its cut-out.
extern uint8_t unload_on_high_discharge_flag[REFR_RACKS];
// Per rack [Rk()]: a suction group of the rack has screw compressors.
extern uint8_t rack_screw_flag[REFR_RACKS];
// Per suction group (suction group - 1): the compressor at which the walk starts (1 at start-up).
extern uint8_t lead_compressor[REFR_SCTN_GRPS];
// Per suction group (suction group - 1): the capacity its compressors and unloaders ran with at
// the end of its last step (0 at start-up), in the capacity units of rfsg_point_capacity.  A
// rebuild of the step patterns places the new index by it.
extern float running_capacity[REFR_SCTN_GRPS];

// The whole step of the current `rack`.
void Rack_step();
// The compressor walk of the current suction group: every compressor once, from the lead.
void Compressor_walk();
// Switches the current compressor on or keeps it on, with its start proof.
void Compressor_on();
// Switches the current compressor off or keeps it off.
void Compressor_off();
// Writes the compressor output observing the minimum running time: 0 when the running time holds
// the compressor on, else 1.
int32_t Comp_output_min_run(int32_t request);
// Writes digi_current_value and digi_override_status of the compressor output directly, with the
// minimum-running-time bookkeeping.
void Compressor_output_set(int32_t state, int32_t status);
// Counts a switch-off of the current compressor for its short-cycle alarm.
void Short_cycle_count();
// Running capacity of the current suction group (percent of the total when
// rfsg_capacity_as_percentage is set).
float Suction_capacity_now();
// The same in capacity units, whatever rfsg_capacity_as_percentage says.
float Suction_running_capacity();
// A capacity of the current suction group as rfsg_current_capacity shows it (percent of the
// total when rfsg_capacity_as_percentage is set).
float Capacity_as_reported(float capacity);
// Clears the alternate-pattern flag of the current suction group.
void Clear_alternate_pattern();
// The minimum running time of the current suction group holds its compressors on now: a
// compressor the pattern drops stays on until the group's owed running time ends.
bool Running_time_holds();
// Clears the alternate-pattern flag of suction group sg (1-5): the operator's clear of an oil
// lockout of that group's compressor (the change action of rfcp_clear_oil_lock).
void Clear_alternate_pattern_of(int32_t sg);

// The two sides of the current rack when it runs two-stage: the high side is the rack's first
// suction group, or its second when the first is the low side (rfsg_low_side); the low side is
// the first, or the second when the first is not the low side.  0 when the slot holds none.
int32_t High_side_group();
int32_t Low_side_group();
