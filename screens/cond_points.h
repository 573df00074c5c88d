// Conditions on the I/O point of the point-list screens.
#pragma once
#include <cstdint>

// The variable output of the list entry that `list_dim1` names sits on a stepper-motor module
// (its analog value type is the stepper's).
uint8_t VO_is_stepper_module();
