// The BOOL task (general-purpose schedules and the jobs that need a slow, steady beat): started and
// stopped by its INITIALIZE messages, a tick every second, and an algorithm pass every
// `syst_bool_algo_interval` ticks: the energy and consumption meters, the periodic alarm checks,
// then, once the task has run 60 s, the schedules (every fourth pass) and their node commands,
// and last the generic nodes' point values.  Every fifth tick runs the manager overrides once the
// controller has been up 60 s.  Data messages 300 and 301 answer the directory requests.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

// Seconds since the task was (re)started.
extern uint32_t bool_tick_count;
// The schedules' pass divider: starts so that the first algorithm pass after the warm-up evaluates.
constexpr uint8_t BOOL_SCHED_DIVIDER_START = 3;
extern uint8_t bool_sched_divider;

// The task entry: INITIALIZE messages start and stop it (bool_init_message_count 0 -> 2 -> 3 ->
// 2), timer messages run a tick; every buffer is given back.
void Bool_task(MSG_BUF* msg);
// Installs the task's body once the start-up database is in place, on the controller only (the
// front end controls nothing): the module's row of the install table (C linkage:
// control/CMakeLists.txt keeps the row linked by its name).
extern "C" void Bool_task_install();
// One algorithm pass (what every syst_bool_algo_interval-th tick runs).
void Bool_algorithm_pass();
// Kernel timer callback: posts a timer message to BOOL (retried after one tick without a buffer).
void Bool_timer_callback(int32_t id);
// The task's globals back to their start (its timer is the kernel's to free).
void Bool_reset();
