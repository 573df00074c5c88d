// The MMI task `MMIT`: takes start, timer, key and reply messages, keeps the display awake or
// sends it idle, turns the shift key into shifted key codes, recognises a few fixed key
// sequences, hands every other key to the key dispatch and redraws once per message.
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

// The MMI start state `mmi_init_counter`: 1 after the first start step, 2 once the MMI is up.
constexpr int32_t MMI_FIRST_STEP_DONE = 1;
constexpr int32_t MMI_UP = 2;

// Timers (kernel timer ids; -1 none).
extern int32_t mmi_shift_timer, mmi_tick_timer, mmi_idle_timer, mmi_inject_timer,
    mmi_hist_timer, mmi_dialog_timer, mmi_keyboard_timer;
extern uint8_t mmi_timers_running;

// Intervals in tenths of a second.
constexpr int32_t MMI_SHIFT_TICKS = 20;
constexpr int32_t MMI_TICK_TICKS = 10;
constexpr int32_t MMI_EXTRA_TICKS = 1;
constexpr int32_t MMI_INJECT_TICKS = 2;
constexpr int32_t MMI_HIST_TICKS = 10;
constexpr int32_t MMI_DIALOG_TICKS = 1;
constexpr int32_t MMI_KEYBOARD_TICKS = 10;
constexpr int32_t MMI_KEYBOARD_NODE_TICKS = 1;

extern uint8_t amxshift_pressed;
extern uint8_t keyboard_disabled;
extern int32_t view_code_entered;
extern int32_t key_idx_alt;


void Mmi_task(MSG_BUF* msg);
void Mmi_timers_create();
void Mmi_timers_restart();
void Hist_timer_start();
void Hist_timer_stop();
void Request_hardware_reset(int32_t mode, int32_t cause);
void Request_clear_database();
int32_t Mmi_key_shift(int32_t key);
uint8_t Mmi_key_sequence(int32_t key);
// One step of the MMI start, per start message.
void Mmi_boot();

// Sends a data message of the MMI task (kind 0, source this unit's MMI task) to task `task` of
// unit `unit`, with the connection port of this program and the mode in the flags byte: takes a
// buffer of the task pool, waiting retry_ticks tenths of a second between tries (the host keeps
// running meanwhile) until one is free.
void Mmi_send_task_msg(int32_t unit, int32_t task, uint16_t code, const void* payload,
                       uint16_t length, uint8_t command, uint8_t mode, int32_t retry_ticks);

// Timers that put and button functions start.
void Mmi_dialog_timer_start();
void Mmi_dialog_timer_stop();
void Mmi_keyboard_timer_start(int32_t ticks);
void Mmi_inject_timer_start();
void Mmi_inject_timer_stop();
// The tick is made to expire after one tenth of a second (an extra refresh is due).
void Mmi_tick_soon();

// Service-view sequences: the service view builds them; each list ends with SEQ_END.
constexpr int32_t SEQ_END = -999;
constexpr int SVC_SEQ_LEN = 7;
extern int32_t svc_seq_full[SVC_SEQ_LEN];
extern int32_t svc_seq_short[SVC_SEQ_LEN];

// Puts the third hidden key sequence back to its start (a new screen was prepared).
void Mmi_third_sequence_reset();

void Mmitask_reset();
