// The task-timing statistics of the hidden service screen "Secret - General": the figures of
// one priority (the one prof_focused_priority names) and the reset of every figure.
#pragma once
#include <cstdint>

// The delay that a reset leaves in prof_delay_ms.
constexpr int32_t PROF_DELAY_MS_RESET = 1000;

// The field's prof_ parameter at the focused priority (1 to 60; its second index, for the delta
// distribution, the field's row ordinal); empty outside those ranges.
void Get_prof_of_focused_priority();
// "Clear": every figure back to 0, the delay to PROF_DELAY_MS_RESET, no priority focused.
void Clear_profiler();
