// The sensor inputs of a rooftop controller (RTC) serving an HVAC unit: eight inputs, each with a
// type setting per unit (`rtc_si1_type_cfg` to `rtc_ra8_type_cfg`, 0 to 14) and a manual bit in
// one of the two mode masks of the node (`wkrt_mode_params1`, and `wkrt_mode_params2` for the
// CO2 bit), found by the type:
//
//   type         1  2  3  4  5  6  7  8  9   10  11   other
//   manual bit   7  6  3  4  5  0  1  2  10  12  13   0
#pragma once
#include <cstdint>

#include "control/hvac/hvac_rtc.h"   // Rtc_si_type_cfg_parm, Find_rtc_si_by_type

constexpr int32_t RTC_CO2_MANUAL_MASK = 1 << 10;   // the one bit kept in wkrt_mode_params2

// A mask with only the manual bit of the type of input i on the selected HVAC unit set; 0 for an
// input outside 1 to 8.
int32_t Rtc_si_type_bit(int32_t input);
