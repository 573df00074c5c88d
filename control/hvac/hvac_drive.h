// Variable-speed supply fans (types "Variable VO", a drive on relays and a speed output, and
// "Variable RXT", a frequency-converter node): the drive's supervision and its speed.  A drive
// fault, or a drive that runs without proof, is reset up to `hvfn_inv_max_resets` times and then
// bypassed (the fan runs on mains through the bypass relay) until someone clears the bypass
// (`hvfn_clear_inv_bypass`).  While the drive is in order its speed follows the unit's mode:
// stepwise towards a supply-air target, or through the stage controller as a PI controller.
#pragma once
#include <cstdint>

#include "control/hvac/hvac_state.h"

// `hvfn_inv_bypass_stat`.
enum HVAC_BYPASS_STAT : uint8_t { BYP_NONE = 0, BYP_BYPASSED = 1, BYP_CLEAR_REQUESTED = 2 };

// Supervises the drive of the unit; 1, or 0 in the pass that leaves the bypass.
uint8_t Hvac_inverter_supervise(HVAC_UNIT& unit, uint8_t on_demand);
// Counts a reset in the unit's trip ring and reports the count (alarm 64).
void Hvac_count_inverter_reset(const HVAC_UNIT& unit);
// 1 unless the I/O network runs and the drive node at network address `node` (the node that
// `hvfn_inv_rxt` names) does not answer; a node outside the node table never answers.
int Hvac_drive_online(int32_t node);
// Sets the unit's `fan_pct` (tenths of a percent) from its mode.
void Hvac_fan_speed_calc(HVAC_UNIT& unit, uint8_t on_demand);
// One step of the unit's `fan_pct` with the supply air at `supply_tenths` against the band low ..
// high (tenths of a degree): up by the increment below it, down by the decrement above it.
void Hvac_fan_speed_step(HVAC_UNIT& unit, int32_t supply_tenths, int32_t low, int32_t high);
// A unit whose drive was left bypassed takes the bypass again at the task's start (relay on,
// held), until it is cleared.
void Hvac_drive_start(HVAC_UNIT& unit);
