// Conditions on the system: the service mode.  (The fixed answers and the product tests are the
// engine's: Mmi/cnstrain.h.)
#pragma once
#include <cstdint>

// The service mode is open (`back_door_open`); answers its byte.
uint8_t Is_back_door_open();
