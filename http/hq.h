// The history query engine's start-up: its two kernel semaphores and its cleared state.
#pragma once
#include <cstdint>

extern int32_t hq_sghq_sem;   // "SGHQ"
extern int32_t hq_rhqb_sem;   // "RHQB"

// Once only: 1 the first time, 0 on later calls or when a semaphore cannot be made.
int32_t Hq_init();
