// The supply fan of a full-control HVAC unit: its proof supervision (first step of the unit's
// control), its status (last step), and its outputs (first output step).  A fan runs
// continuously or on demand (heat, cooling or the desiccant wheel running), proves itself through
// a proof input, stops every stage while its proof fails, and with the lockout enabled locks out
// after a lasting proof failure until someone clears it.
#pragma once

#include "control/hvac/hvac_state.h"

// Supervises the proof of the running (or requested) speed: sets the unit's `fan_failed` and
// checks the fan-down alarms.
void Hvac_fan_proof(HVAC_UNIT& unit);
// Moves `hvac_fan_status` of the unit.
void Hvac_fan_control(HVAC_UNIT& unit);
// Drives the fan's relays, drive and speed from its status.
void Hvac_fan_outputs(HVAC_UNIT& unit);

// Stage 1 of heat reclaim or auxiliary heat wanted or running.
int Hvac_heat_is_on(const HVAC_UNIT& unit);
// Cooling stage 1 wanted or running.
int Hvac_cool_is_on(const HVAC_UNIT& unit);
// The desiccant wheel's relay is on under automatic control.
int Hvac_desiccant_running(const HVAC_UNIT& unit);
