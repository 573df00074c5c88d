// The HVAC task: started and stopped by INITIALIZE messages, woken once a second by its kernel
// timer, and every `syst_hvac_algo_interval` ticks one unit pass over the air-handling units.
// Units of methods 0, 1 and 3 are controlled here step by step (readings, cooling and
// dehumidification, heating, damper, condenser fans, supply fan, outputs); units on field nodes
// (methods 2 and 4 to 7) are handed to their node drivers (control/hvac/hvac_nodes.h).
//
// The task takes each unit in hand in turn (`hvac_cur_unit`, and element AH of the selection
// vector `hvac_dims`) and hands its record to the steps; the loops over stages, sensors and fans
// set the other elements.  The state the task shares with its steps lives in
// control/hvac/hvac_state.h, so the steps never include this header.
#pragma once
#include <cstdint>

#include "control/hvac/hvac_state.h"
#include "kernel/msgbuf.h"

constexpr int32_t HVAC_TICK_MS = 1000;

extern int32_t hvac_timer_id;       // the task's kernel timer; -1 before the start creates it

// ------------------------------------------------------------------------------------------------
// The task.

// The task entry: timer messages run a tick while the task runs, INITIALIZE messages move its
// start state (HVAC_init_message_count 0 -> 1 -> 2 -> 3 -> 2); every buffer is given back.
void Hvac_task(MSG_BUF* msg);
// Installs the task's body once the start-up database is in place, on the controller only (the
// front end controls nothing): the module's row of the install table (C linkage:
// control/CMakeLists.txt keeps the row linked by its name).
extern "C" void Hvac_task_install();
// Kernel timer callback: posts a timer message to HVAC (retried after one tick without a buffer).
void Hvac_timer_callback(int32_t id);
// First start step: relay outputs whose tags hold "AH" back to automatic and off (those held by
// hand are left alone).
void Hvac_init_relays();
// Second start step: countdowns stopped, unit states written, controllers initialised, the timer
// created and started.
void Hvac_init_units();
// One tick: countdowns, and on every pass-interval expiry the humidity alarms and the units.
void Hvac_unit_pass();
// The unit control sequence of a full-control unit (methods 0, 1, 3) in hand.
void Hvac_unit_control(HVAC_UNIT& unit);
// The outputs of the unit in hand from the states its steps wrote.
void Hvac_unit_outputs(HVAC_UNIT& unit);

// The task's globals back to their start (its timer is the kernel's to free).
void Hvac_reset();
