// A shared test of the lighting conditions (the members themselves are declared with every
// condition member in screens_gen/cond_members.h).
#pragma once
#include <cstdint>

// The current zone's fail-safe flag: its stored lite_failsafe_enable (the default without a zone).
uint8_t Lite_zone_failsafe();
