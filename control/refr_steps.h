// Steps of the refrigeration plant that the pass calls at their places but whose control is not
// written yet: condensers, exhaust fans, receiver and heat reclaim, and their start states.
// Each does nothing for now.  Each step works on the object the position globals select
// (control/refr_plant.h), like every step of the pass.  When a step's control is written it
// leaves this file for a module of its own, with the same name and contract; the headers of the
// steps that have their modules are included here for the pass.
#pragma once
#include <cstdint>

#include "control/antisweat.h"
#include "control/auxiliaries.h"
#include "control/circuit.h"
#include "control/circuit_nodes.h"
#include "control/subcooler.h"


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

// Redraw of the case soft-alarm screens when a case suspension ends, and of the most-loaded-case
// screen after the statistics ran (the screens are not built yet).
void Soft_alarm_screen_refresh();
void Mlc_screen_refresh();
