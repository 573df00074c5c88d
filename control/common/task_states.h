// Start-up states of the HVAC, lighting and bool control tasks, which the Session's start and stop
// commands read to decide how many INITIALIZE messages a task needs.  Each INITIALIZE the task
// handles moves its state (HVAC and lighting: 0 never started -> 1 initialised -> 2 running ->
// 3 stopped -> 2 running again; bool: 0 -> 2 -> 3 -> 2).  The tasks keep them; until a task body
// is in the task table its state stays 0.
#pragma once
#include <cstdint>

enum CTL_TASK_STATE : uint8_t {
    CTL_FRESH = 0, CTL_TIMER_CREATED = 1, CTL_RUNNING = 2, CTL_STOPPED = 3,
};

extern uint8_t HVAC_init_message_count;
extern uint8_t light_init_message_count;
extern uint8_t bool_init_message_count;
