// Conditions on the compressor patterns of the selected suction group (`cur_dim` SG): whether the
// group runs the patterns the user set (refr_manual_patterns) or those built automatically.
#pragma once
#include <cstdint>

uint8_t Manual_patterns();
uint8_t Show_auto_patterns();
