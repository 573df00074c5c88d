// Variable-speed compressors.  Compressor 1 of a suction group may run on a frequency inverter
// (rfcp_inv_cntl_type 1: the speed goes out on the analog output rfcp_inv_speed, fault, proof,
// reset and bypass are relays and inputs) or on a drive of the field network (type 2: a node of
// kind RX named by rfcp_rxt_comp).  This module holds:
//
// - the speed step of the suction pressure control: the speed follows the pressure error each
//   algorithm step and hands over to the pattern list at its limits, with the start-up and
//   down-start speeds of the patterns keeping the capacity continuous;
// - the supervision of each inverter or drive: proof, resets with a limited count, and the bypass
//   (the compressor runs across the line and the group uses its alternate pattern list) until an
//   operator clears it through rfcp_clear_inv_bypass;
// - Drive_reset, the reset operation shared with the condenser and exhaust-fan drives, with the
//   repeat-count alarms.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"

// Inverter states of a compressor (comp_inv_state).
enum COMP_INV_STATE : uint8_t {
    INV_STATE_NORMAL = 0,
    INV_STATE_WAIT_PROOF = 1,
    INV_STATE_RESETTING = 2,
    INV_STATE_BYPASSED = 3,
};

// rfcp_algo_inv_status.
enum INV_ALGO_STATUS : uint8_t {
    INV_STATUS_OFF = 0, INV_STATUS_OK = 1, INV_STATUS_RESETTING = 2, INV_STATUS_BYPASS_FAULT = 3,
    INV_STATUS_BYPASS_NO_PROOF = 4, INV_STATUS_BYPASS_PRESSURE = 5,
};

// rfcp_inv_bypass_stat (and the condenser's and exhaust fans' bypass statuses).
enum INV_BYPASS_STAT : uint8_t {
    BYPASS_NONE = 0,
    BYPASS_ON = 1,
    BYPASS_CLEAR_REQUESTED = 2,   // written by the operator's clear
};

// Kinds of Drive_reset.
enum DRIVE_RESET_KIND : int32_t {
    DRIVE_RESET_COMP_INVERTER = 0,
    DRIVE_RESET_COND_INVERTER = 1,
    DRIVE_RESET_COMP_DRIVE = 2,
    DRIVE_RESET_COND_DRIVE = 3,
    DRIVE_RESET_EXHAUST_INVERTER = 4,
};

// Bits of a network drive's status word (octl_rxt_drv_status_in).
constexpr uint16_t RXT_STATUS_FAULT = 0x0001;
constexpr uint16_t RXT_STATUS_RUNNING = 0x0004;

// A reset count is cleared after this many seconds of good running (twelve hours).
constexpr uint16_t INV_GOOD_RUN_SECONDS = 43200;

// Per compressor, [Sg()][Cp()].
extern uint8_t comp_inv_state[REFR_SCTN_GRPS][REFR_COMPS];

// The speed step of the current suction group (suction_psi, suction_reference and the raise flag
// of the suction control): the new speed of the variable-speed compressor, limited to [min, max],
// or 0 at pattern index 1.  At the speed limits it steps the pattern and takes the start-up or
// down-start speed of the pattern it moves into.
float Inverter_speed_step(float s, float min, float max);

// Supervision of the current compressor's inverter (type 1), or of its network drive (type 2,
// through Comp_drive_step).  May set cp_shutdown.
void Comp_inverter_step();
void Comp_drive_step();
// 1 when the RX node of the compressor answers, or while the node network is not up.
int32_t Comp_drive_online(int32_t sg, int32_t cp);
// Starts a reset of the current compressor's inverter or drive (kinds 0, 2), of the current
// rack's condenser inverter or drive (1, 3) or of the exhaust-fan inverter (4), and counts it.
void Drive_reset(int32_t kind);

// The current compressor's inverter back to its normal state (task initialisation).
void Comp_inverter_state_reset();
// The current compressor's inverter bypassed (the rack step's bypass of a compressor while the
// group runs on its alternate list).
void Comp_inverter_bypassed();
// Back to the state of program start.
void Varspeed_reset();
