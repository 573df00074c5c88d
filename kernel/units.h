// Leaf functions shared by the firmware: the byte sum of firmware images, forward copies, the
// time-out permission of the LCD message routine, and the engineering unit conversions between
// the controller's internal units (psi gauge, degrees F) and those of refrigerant property
// formulas, displays and psychrometric calculations.
#pragma once
#include <cstddef>
#include <cstdint>

// Sum of `length` bytes taken as unsigned values, wrapping in 32 bits (no folding, no complement).
int32_t Byte_sum(const uint8_t* data, size_t length);

// Copy `count` elements from the first to the last and return the pointer just past the last
// destination element.  Overlap is safe when the destination lies before the source.
uint8_t* Copy_bytes_fwd(uint8_t* dst, const uint8_t* src, size_t count);
int32_t* Copy_i32_fwd(int32_t* dst, const int32_t* src, size_t count);
int16_t* Copy_i16_fwd(int16_t* dst, const int16_t* src, size_t count);

// Asked by the LCD message routine before it arms a time-out: always allowed.
bool Timeout_allowed();

// Unit conversions.  Single-precision values in and out, computed in extended precision.
// Kelvin here is degrees F - 32 over 1.8 plus 273 (not 273.15); degrees R use 459.67.
float Bar_to_psi(float x);
float Bara_to_psig(float x);
float Psi_to_bar(float x);
float Psig_to_bara(float x);
float Psi_to_kpa(float x);
float Atm_to_psi(float x);
float C_to_f(float x);
float F_to_c(float x);
float F_to_k(float x);
float K_to_f(float x);
float C_to_r(float x);
float R_to_f(float x);
float R_to_c(float x);
float Btuh_to_kw(float x);
float J_to_btu(float x);
// Enthalpy in BTU per pound (a) to kJ per kg, scaled by b.
float Btulb_to_kjkg(float a, float b);
// Enthalpy in kJ per kg (a) to BTU per pound, divided by b.
float Kjkg_to_btulb(float a, float b);
// Cubic feet per minute of standard air to pounds per hour.
float Cfm_to_lbh(float x);
// Humidity ratio: grains of moisture to pounds and back.
float Grains_to_lb(float x);
float Lb_to_grains(float x);
