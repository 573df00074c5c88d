// The sensor inputs of a rooftop controller (RTC) serving an HVAC unit: eight inputs, each with a
// type setting per unit (`rtc_si1_type_cfg` to `rtc_ra8_type_cfg`, list "RTC_INPUT_SNSR_TYPES",
// 0 to 14), found by their type.  The HVAC task reads them to pick the unit's control
// temperature; the RTC screens to show and edit them.
#pragma once
#include <cstdint>

constexpr int32_t RTC_SENSOR_INPUTS = 8;
constexpr int32_t RTC_ONOFF_INPUTS = 4;

// The parameter of input i's type setting (1 to 8); 0 for any other input.
int32_t Rtc_si_type_cfg_parm(int32_t input);
// The first input, counting 1 to 8, whose type setting for the unit is type; 0 when none is.
int32_t Find_rtc_si_by_type(int32_t unit, int32_t type);
