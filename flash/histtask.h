// The history task HIST: samples up to 600 logged data points (LDPs) on every 5-second slot whose
// time their sample rate divides, codes the samples into the current pages, archives full pages,
// backs the pages up every few minutes and polls the case controllers for the values they keep
// for history.
//
// An LDP names one value of the controller by node kind (`hist_ldp_node_type`): an I/O point
// (kinds 0-3), a value of a field node (4-16), or any parameter element (255), with its parameter
// number and three index bytes.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

// The code of a case controller's reply with its history values.
constexpr uint16_t HIST_NODE_REPLY = 255;

// The task entry: every message sent to HIST.
void Hist_task(MSG_BUF* msg);
// Installs the task's body, once the start-up database is in place: the module's row of the
// install table (C linkage: flash/CMakeLists.txt keeps the row linked by its name).
extern "C" void Hist_task_install();
// Kernel timer callback of the task's two timers.
void Hist_timer_callback(int32_t id);

// The current value of LDP index i (0-599), its data type and its deadband.
void Hist_read_value(int32_t* value, uint8_t* data_type, int32_t* deadband, int32_t i);
// The once-a-second tick: runs the sampling passes of the slots that are due.
void Hist_sampling_tick();
// One sampling pass at slot time t.
void Hist_sampling_pass(uint32_t t);
// The case-controller poll of one 5-second tick.
void Hist_node_poll();

// Task state.
struct HIST_TASK_STATE {
    uint32_t last_slot;      // time of the last sampled slot, 0 before the first
    int32_t tick_timer;      // the 1-second timer, -1 before the start
    int32_t slow_timer;      // the 5-second timer
    int32_t poll_position;   // next case-controller position; above the last: start again at 1
};
extern HIST_TASK_STATE hist_task;

// Back to the state before the first INITIALIZE (program start and tests).  The timers themselves
// are reset with the host's timers.
void Hist_task_reset();
