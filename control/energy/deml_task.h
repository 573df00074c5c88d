// The demand-limit task DEML: averages the demand samples the meter pass sends for the meter of
// `dlim_use_emon` over a sliding window and steps the shed level `dlim_current_step` of this unit
// up while the average is above the shed percentage of the load limit and down while it is below
// the restore percentage.  The limit depends on the hour and on the emergency and coupling
// switches; a change of those switches (the mode) restarts from the mode's soft-start step.
//
// The task table's DEML row keeps no entry of its own, so in the program the step keeps its
// stored value; Deml_task_install gives the row its entry (the tests do).
#pragma once
#include <cstdint>

#include "kernel/msgbuf.h"

constexpr int32_t DLIM_RING = 30;
constexpr uint8_t DLIM_EMERGENCY_BIT = 0x80;
constexpr uint8_t DLIM_STEP_MASK = 0x7F;
constexpr uint8_t DLIM_NO_MODE = 0xFF;
// Sampling states.
enum DLIM_SAMPLING : uint8_t { DLIM_IDLE = 0, DLIM_RESTART = 1, DLIM_PRIMING = 2, DLIM_RUNNING = 3 };
constexpr int32_t DLIM_PRIME_SAMPLES = 4;

struct DLIM_STATE {
    uint8_t mode;       // bit 1 emergency, bit 0 coupled; DLIM_NO_MODE before the first check
    uint8_t sampling;   // DLIM_SAMPLING
    int32_t prime_sum;
    int32_t prime_count;
    int32_t index;      // ring index 0-29
};
extern DLIM_STATE dlim_state;

void Deml_task(MSG_BUF* msg);
void Deml_timer_callback(int32_t id);
// The mode check (every second) and one demand sample (kW x 10).
void Deml_mode_check();
void Deml_sample(int16_t tenths);
// Gives the DEML row its entry.
void Deml_task_install();
void Deml_reset();

// The sequence's invariant: the mode one of the four, or DLIM_NO_MODE before the first check,
// which is exactly while the sampling is idle; the sampling state one of the four; at most
// DLIM_PRIME_SAMPLES samples primed, with a sum that so many 16-bit samples can make; the ring
// index inside the ring.  Asserted (host/host_assert.h) after each mode check, each sample and
// each message.
bool Deml_sane();
