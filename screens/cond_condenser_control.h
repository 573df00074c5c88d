// Conditions of averaged condenser control that the condenser screens' set-up asks by name.
#pragma once
#include <cstdint>

// Air-cooled or evaporative with several fans (stored fan style 1).
uint8_t Cond_multi_fan();
