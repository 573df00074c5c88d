// The alarm configuration list the screens edit.  Comes with the configuration screens; the
// reset of the whole configuration is complete.
#pragma once
#include <cstdint>

// Resets every parameter of the alarm configuration and log to its default (the parameters
// whose names start with the alarm prefixes), except rows that survive resets.
void Alarm_cfg_reset_defaults();
