// Heating of a full-control HVAC unit: whether the unit dehumidifies, the heating set-back
// offset, then its heat-reclaim stages (up to 4 relays with optional proofs) and its auxiliary
// heat (up to 5 relay stages, a modulating gas valve, or the gas valve as stage 1 with relay
// stages after it), and their outputs.  While the unit dehumidifies, heating may reheat the
// over-cooled air when the settings allow it, and leaves the unit status cooling wrote.
#pragma once
#include <cstdint>

// The heating step of the unit in hand.
void Hvac_heat_control();
// The heat-reclaim stages of the unit in hand (states in `hvac_heat_status` and
// `hvht_htrm_status`).
void Hvac_reclaim_stages();
// The auxiliary stages of the unit in hand by `hvht_aux_type`.
void Hvac_aux_stages();
// One relay stage of auxiliary heat (the heat-reclaim state switch with the auxiliary settings).
void Hvac_aux_stage(uint8_t* x, int32_t s);
// The gas valve of auxiliary stage s: low fire, then the PID on the supply air or the zone.
void Hvac_gas_valve_stage(uint8_t* x, int32_t s);
// 1 while heating is locked out by a warm outside: kind 0 the auxiliary stages, 1 heat reclaim
// (the stage selected in `hvac_dims` decides whether a lockout holds on).
int Hvac_heat_ambient_lockout(int kind);
// Relays of the heat-reclaim stages, and the relays and gas valve of the auxiliary heat, from
// their states; manual states leave their relays alone.
void Hvac_reclaim_outputs();
void Hvac_aux_outputs();
