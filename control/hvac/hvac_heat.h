// Heating of a full-control HVAC unit: whether the unit dehumidifies, the heating set-back
// offset, then its heat-reclaim stages (up to 4 relays with optional proofs) and its auxiliary
// heat (up to 5 relay stages, a modulating gas valve, or the gas valve as stage 1 with relay
// stages after it), and their outputs.  While the unit dehumidifies, heating may reheat the
// over-cooled air when the settings allow it, and leaves the unit status cooling wrote.
#pragma once
#include <cstdint>

#include "control/hvac/hvac_state.h"

// The heating step of the unit.
void Hvac_heat_control(HVAC_UNIT& unit);
// The heat-reclaim stages of the unit (states in `hvac_heat_status` and `hvht_htrm_status`).
void Hvac_reclaim_stages(HVAC_UNIT& unit);
// The auxiliary stages of the unit by `hvht_aux_type`.
void Hvac_aux_stages(HVAC_UNIT& unit);
// One relay stage of auxiliary heat (the heat-reclaim state switch with the auxiliary settings).
void Hvac_aux_stage(HVAC_UNIT& unit, uint8_t* x, int32_t s);
// The gas valve of auxiliary stage s: low fire, then the PID on the supply air or the zone.
void Hvac_gas_valve_stage(HVAC_UNIT& unit, uint8_t* x, int32_t s);
// 1 while heating is locked out by a warm outside: kind 0 the auxiliary stages, 1 heat reclaim
// (the stage selected in `hvac_dims` decides whether a lockout holds on).
int Hvac_heat_ambient_lockout(const HVAC_UNIT& unit, int kind);
// Relays of the heat-reclaim stages, and the relays and gas valve of the auxiliary heat, from
// their states; manual states leave their relays alone.
void Hvac_reclaim_outputs(const HVAC_UNIT& unit);
void Hvac_aux_outputs(const HVAC_UNIT& unit);
