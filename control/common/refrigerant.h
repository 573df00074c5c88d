// Saturation properties of the refrigerants: every refrigerant-side pressure the controller
// measures becomes a saturation temperature, and every saturation temperature target a pressure,
// through one pair of conversions by refrigerant code (the codes of refr_refrigerant).
//
// Outside, pressures are psi gauge and temperatures degrees F.  Inside, an Antoine-type equation
// per refrigerant, ln(P) = a + b / (T + c) with P in bar absolute and T in degrees C, and the
// zeotropic blends are corrected by a fixed glide above 50 degrees F.
#pragma once
#include <cstdint>

// Number of refrigerant codes (0 to 38).
constexpr int32_t REFR_REFRIGERANT_COUNT = 39;
// Code used for a code outside 0 to 38 (the default of refr_refrigerant, R22).
constexpr int32_t REFR_REFRIGERANT_DEFAULT = 3;
// R744 (carbon dioxide): its suction groups use the suction divisor.
constexpr int32_t REFR_R744 = 37;

// One refrigerant: its designation (the phrase identifier of its option), the coefficients of
// ln(P) = a + b / (T + c), and the glide in degrees F added on the temperature side above 50 F
// (0 for refrigerants without glide).
struct REFRIGERANT_DEF {
    const char* name;
    float a;
    float b;
    float c;
    float glide_degf;
};

// The table by refrigerant code.
extern const REFRIGERANT_DEF REFRIGERANT_TABLE[REFR_REFRIGERANT_COUNT];

// Conversions whose pressure (bar absolute) or temperature (degrees C) lay outside the range of
// the equations.
extern int32_t out_of_range_pres;
extern int32_t out_of_range_temp;

// Saturation temperature (degrees F) at a pressure (psig).
float Refr_psig_to_temp(int32_t code, float psig);
// Saturation pressure (psig) at a temperature (degrees F).
float Refr_temp_to_psig(int32_t code, float degf);
// Saturation temperature (degrees C) at a pressure (bar absolute).  Above 500 bar the pressure is
// counted and used; below 0.1 bar it is counted and taken as 0.1 bar.
float Refr_sat_temp_c(int32_t code, float bara);
// Saturation pressure (bar absolute) at a temperature (degrees C).  Outside -60..60 C the
// temperature is counted and used.
float Refr_sat_pressure_bara(int32_t code, float degc);
