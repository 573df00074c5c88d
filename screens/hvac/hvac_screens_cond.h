// A function of the HVAC unit screen conditions that is no member of the condition table.
#pragma once
#include <cstdint>

// The role code (a sensor type setting) on the current unit's RTC: the first sensor input, 1 to 8,
// whose type setting is the code decides, true when that input is configured
// (`rtc_si_config`); false when no input has the code.
bool Rtc_si_role_configured(int32_t code);
