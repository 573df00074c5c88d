// The system-monitor task SMON: the first task to run.  Its INITIALIZE runs the whole firmware
// start-up (semaphores, task wakes in a fixed order, database start-up); afterwards it ticks
// every second and starts or re-initialises the control tasks on request.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

extern uint8_t system_bootup;            // 1 while the controller start-up runs
extern int32_t db_semaphore_handle;      // "DB"
extern int32_t flash_semaphore;          // "FLSH"
extern char prof_name[60][5];            // slot p - 1: the task of priority p, or "ERR"
extern uint8_t sysmon_stroking_wdog;
extern uint8_t smon_control_started;     // code 860 has started REFR, HVAC and LITE
extern uint8_t smon_tick_counter;
extern int32_t smon_timer;
extern uint8_t mmit_first_wake;

// Codes SMON accepts and answers.
constexpr uint16_t SMON_START_CONTROL = 860;
constexpr uint16_t SMON_REINIT_CONTROL = 861;
constexpr uint16_t SMON_REINIT_DONE = 853;
constexpr uint16_t SMON_REINIT_NONE = 854;

void Smon_task(MSG_BUF* msg);
// Sends one INITIALIZE (carrying this unit's address) to a task.
void Wake_task(int32_t handle, TASK_ID id);
// Back to the state before the first INITIALIZE (program start and test set-up).
void Smon_reset();
