// Cooling and dehumidification stages of a full-control HVAC unit.  Each stage's
// `hvac_cool_status` is its state: on every pass `Hvac_cool_stages` applies the holds, the fan
// failure and a manual override, then moves the stage through its states on the control
// temperature against the stage's target (with the set-back offset and the zone dead band) and on
// the dehumidification demand; `Hvac_cool_outputs` drives the relays from the states.
#pragma once
#include <cstdint>

#include "control/hvac/hvac_state.h"

// Every stage of the unit; `hvac_status` reports what cooling does.
void Hvac_cool_stages(HVAC_UNIT& unit);
// Whether a stage at rest (Off, below its "on" point, nothing holding it) takes the short way
// that only stops its delays; the tests clear it to compare the short way with the general one
// (a reset sets it again).
extern bool hvac_cool_rest_shortcut;
// 1 when the supply fan runs as commanded (proof, or the relay without a proof input).
int Hvac_fan_proven(const HVAC_UNIT& unit);
// 1 when every stage is off (8, 9 or 10), also with no stage.
int Hvac_cool_all_off(const HVAC_UNIT& unit);
// The stage relays from the states; a manual state leaves its relay alone.
void Hvac_cool_outputs(const HVAC_UNIT& unit);

// The stage count of the unit: 4 for RI4 units, else `hvcl_num_of_cool_stages` (at most 6).
int32_t Hvac_cool_stage_count(const HVAC_UNIT& unit);
