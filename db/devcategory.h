// The category words of a device description (octl_generic_category, elements 1 and 2 of a slot;
// a device slot's alarm side keeps a copy of the first): what kind of device a generic node of
// that model is.  Every layer that tests a category bit names it from here.
#pragma once
#include <cstdint>

// Bits of the first word: an evaporator (case controller); a device of a rack, which has no
// evaporator sections and takes no schedule commands; an HVAC unit; an energy meter; a drive
// (drives also carry the rack bit).
constexpr uint16_t DEV_CATEGORY1_EVAPORATOR = 0x0001;
constexpr uint16_t DEV_CATEGORY1_PACK = 0x0002;
constexpr uint16_t DEV_CATEGORY1_HVAC = 0x0008;
constexpr uint16_t DEV_CATEGORY1_METER = 0x0010;
constexpr uint16_t DEV_CATEGORY1_DRIVE = 0x0020;
// Bit 0 of the second word: a multi-evaporator device (evaporator groups).
constexpr uint16_t DEV_CATEGORY2_MULTI_EVAP = 0x0001;
