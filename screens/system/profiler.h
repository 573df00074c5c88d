// The task-timing statistics of the hidden service screen "Secret - General": the figures of
// the priority that prof_focused_priority names ("Clear" is the audit viewer's Clear_profiler).
#pragma once
#include <cstdint>

// The field's prof_ parameter at the focused priority (1 to 60; its second index, for the delta
// distribution, the field's row ordinal); empty outside those ranges.
void Get_prof_of_focused_priority();
