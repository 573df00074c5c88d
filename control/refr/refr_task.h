// The refrigeration task REFR: started and stopped by INITIALIZE messages, woken once a second by
// its kernel timer, and on each wake one main pass over the racks, suction groups, compressors and
// circuits of the unit.  The steps learn which object they work on from the position globals of
// control/refr/refr_plant.h, which the loops of the pass set before calling them; the state the pass
// shares with its steps (countdowns, alarm suspensions, controller records) is in
// control/refr/refr_state.h, so the steps never include this header.
#pragma once
#include <cstdint>

#include "control/refr/refr_plant.h"
#include "control/refr/refr_state.h"
#include "kernel/msgbuf.h"

// Task state.
enum REFR_START_STATE : uint8_t {   // init_message_count
    REFR_FRESH = 0, REFR_TIMER_CREATED = 1, REFR_RUNNING = 2, REFR_STOPPED = 3,
};
extern uint8_t init_message_count;
extern int32_t refr_timer_id;        // the task's kernel timer; -1 before the first INITIALIZE
extern int32_t refr_bdcast_age;      // seconds since the dew points were last broadcast unchanged
extern uint16_t refr_ruz_clock_minute;   // day minute at which the RUZ clock bit was last raised
// RUZ flag byte handed to the RUZ circuit step of the current suction group.
extern uint8_t refr_ruz_flags;

// The task entry: timer messages run a pass and restart the timer, INITIALIZE messages start and
// stop the task; every buffer is given back.
void Refr_task(MSG_BUF* msg);
// Kernel timer callback: posts a timer message to REFR (retried after one tick without a buffer).
void Refr_timer_callback(int32_t id);
// Resets the task's state and the racks' outputs and starts the 1-second timer.
void Refr_initialise();
// Releases the automatic overrides of the rack relays (relay outputs named "RK...").
void Clear_rack_relay_overrides();
// One pass.
void Refr_main_pass();
// Rack and circuit alarm suspension.
void Alarm_override_step();

// Circuit ct (1-40) of suction group sg (1-5) has been taken out of its group: a defrost it runs
// ends with its outputs off, and its status, manual defrost request, countdowns, alarm
// suspensions and working state are cleared, so a circuit added later at that position starts as
// a new one.  Reached from the change action of rfct_num_of_circuits.
void Refr_circuit_removed(int32_t sg, int32_t ct);

// Fills in the refrigeration entries of the change actions' services record (db/changes/chg_services.h):
// the alternate-pattern clear, the lead condenser and exhaust fans, the circuit countdowns, the
// removal of a circuit.
void Refr_chg_services_install();
// Points the schedule-window test of kernel/countdown.h at this task's selection vector `dims`:
// its schedule entry is set to the schedule read, and times are read with Db_gett.
void Refr_bind_schedule_read();
// Both of the above and the alarm sources' view of the hold countdowns (control/refr/alarm_services.h):
// the task's row of the install table (host/host_install.h), run at the program's start and by
// the test fixture after the resets.
void Refr_services_install();

// The task's state: a known start state, no kernel timer before the first INITIALIZE, and the
// position globals of control/refr/refr_plant.h inside the plant (0, or 1 up to the largest count).
// Asserted (host/host_assert.h) after every message the task takes.
bool Refr_sane();

// Back to the state before the first INITIALIZE (the task's entry of the reset table).
void Refr_reset();
