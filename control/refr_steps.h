// Steps of the refrigeration plant that the pass calls at their places but whose control is not
// written yet: circuits, condensers, exhaust fans, receiver, heat reclaim, subcooler, case loads,
// case lights, rail heat, leak detectors, anti-sweat and dew points, compressor oil and
// variable-speed state.  Each does nothing for now; a sensor read reports failure.  Each step
// works on the object the position globals select (control/refr_plant.h), like every step of the
// pass.  When a step's control is written it leaves this file for a module of its own, with the
// same name and contract.
#pragma once
#include <cstdint>

// Case-load statistics, case lights, rail heat and leak detectors (once per pass; the leak
// detectors once for each visited rack).
void Case_load_statistics_step();
void Case_lights_override_step();
void Rail_heat_step();
void Leak_detector_step();
// Back to the rail-heat step's start state (task initialisation).
void Rail_heat_state_reset();

// Inside humidity and dew point: false when there is no reading.
bool Inside_humidity_read(float* rh);
bool Inside_dewpoint_read(float* degf);
// Anti-sweat heaters of the current circuit.
void Antisweat_step();
// Sends the suction dew points to the nodes.
void Suction_dewpoint_broadcast();

// Circuits with their own I/O: control step of the current circuit, the flags of all circuits
// (task initialisation) and the per-circuit initialisation.
void Circuit_own_io_step();
void Circuit_flags_reset();
void Circuit_state_init();

// Node-kind circuits (current circuit) and the schedule-driven defrost hold of a schedule.  The
// 59X, JT and Dizavi Zerozo steps take a first-call flag: 1 for the first circuit of their kind in
// a sub-pass.
void Ruz_status_step(uint8_t ruz_flags);
void Circuit_59x_step(int first);
void Jtc_defrost_start(int first);
void Dm_circuit_step(int first);
void Case_close_valve_step();
void Defrost_hold_group_step(int schedule);

// Mechanical subcooler of the current circuit.
void Subcooler_step();

// Heat reclaim and receiver of the current rack.
void Heat_reclaim_step();
void Receiver_step();

// Condensers of the current rack by style, and the exhaust fan group.
void Aircooled_condenser_step();
void Evap_condenser_step();
void Wcc_condenser_step(int rack_number);
void Exhaust_fans_step();

// Start states set by the task initialisation.
void Wcc_reset();                     // water-cooled condenser of the current rack
void Condenser_state_reset();         // lead fans, split and evaporative-condenser flags
void Rack_condenser_flags_reset();    // lead pump, freeze protection, split override, hot-gas count
void Exhaust_state_reset();           // lead exhaust fan, exhaust inverter state
void Cond_inv_state_reset();          // inverter state of the current suction group's condenser

// Redraw of the case soft-alarm screens when a case suspension ends.
void Soft_alarm_screen_refresh();
