// The steps of the refrigeration plant that the pass calls at their places, gathered for the
// pass: condensers, exhaust fans, receiver and heat reclaim and their start states, and the steps
// whose control lives in modules of their own.  Each step works on the object the position
// globals select (control/refr/refr_plant.h), like every step of the pass.
#pragma once
#include <cstdint>

#include "control/refr/antisweat.h"
#include "control/refr/auxiliaries.h"
#include "control/refr/circuit.h"
#include "control/refr/circuit_nodes.h"
#include "control/refr/cond_inverter.h"
#include "control/refr/condenser.h"
#include "control/refr/evapcond.h"
#include "control/refr/exhaust.h"
#include "control/refr/receiver.h"
#include "control/refr/subcooler.h"
#include "control/refr/watercond.h"

// Start states set by the task initialisation.
void Wcc_reset();                     // water-cooled condenser of the current rack
void Condenser_state_reset();         // lead fans, split and evaporative-condenser flags
void Rack_condenser_flags_reset();    // lead pump, freeze protection, split override, hot-gas count
void Exhaust_state_reset();           // lead exhaust fan, exhaust inverter state

// Redraw of the case soft-alarm screens when a case suspension ends while one of them is shown,
// and the refresh request of the dynamic suction float screen after the statistics ran.
void Soft_alarm_screen_refresh();
void Mlc_screen_refresh();
