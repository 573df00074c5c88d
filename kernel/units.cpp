/*
 * Sums bytes, copies arrays forward and converts engineering units. The typed copies share one
 * template, and the conversions share the constants and the final rounding in F. Several opposite
 * conversions use constants that are not exact inverses, so converting there and back can shift a
 * value.
 */
#include "kernel/units.h"

int32_t Byte_sum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    // The sum is unsigned so that overflow wraps; a total above 0x7FFFFFFF comes back negative.
    for (size_t i = 0; i < length; ++i)
        sum += data[i];
    return static_cast<int32_t>(sum);
}

namespace {
// Element by element from the first, so a destination that lies before an overlapping source is
// copied correctly.
template <typename T>
T* Copy_fwd(T* dst, const T* src, size_t count)
{
    // With a destination inside the source range, later reads would see elements already
    // overwritten: one element ahead, the first value would spread through the whole copy.
    for (size_t i = 0; i < count; ++i)
        dst[i] = src[i];
    return dst + count;
}
}

uint8_t* Copy_bytes_fwd(uint8_t* dst, const uint8_t* src, size_t count)
{
    return Copy_fwd(dst, src, count);
}

int32_t* Copy_i32_fwd(int32_t* dst, const int32_t* src, size_t count)
{
    return Copy_fwd(dst, src, count);
}

int16_t* Copy_i16_fwd(int16_t* dst, const int16_t* src, size_t count)
{
    return Copy_fwd(dst, src, count);
}

bool Timeout_allowed() { return true; }

namespace {
using X = long double;   // the extended precision the conversions are computed in

// Single-precision constants: 1.8 is 1.79999995 and 459.67 is 459.670013 here, which the
// conversions' results reflect.
constexpr X F1_8 = 1.8f;
constexpr X F32 = 32.0f;
constexpr X F273 = 273.0f;
constexpr X F459_67 = 459.67f;
constexpr X F4_5 = 4.5f;
constexpr X F7000 = 7000.0f;

// Double-precision constants.
constexpr X D_BAR_PER_PSI = 0.068948;
constexpr X D_ATM_PER_PSI = 0.068046;
constexpr X D_ATM_PSI = 14.696;
constexpr X D_PSI_PER_BAR = 14.5038;
constexpr X D_KPA_PER_PSI = 6.8948;
constexpr X D_KW_PER_BTUH = 0.000293018;
constexpr X D_J_PER_BTU = 1054.35;
constexpr X D_G_PER_LB = 453.59;

// Rounds to single precision once, at the end of each conversion.
float F(X v) { return static_cast<float>(v); }
}

float Bar_to_psi(float x) { return F(X(x) / D_BAR_PER_PSI); }
float Bara_to_psig(float x) { return F(X(x) / D_BAR_PER_PSI - D_ATM_PSI); }
// Divides by 14.5038 where Bar_to_psi divides by 0.068948, so 1 bar returns as about 0.999992.
float Psi_to_bar(float x) { return F(X(x) / D_PSI_PER_BAR); }
float Psig_to_bara(float x) { return F((X(x) + D_ATM_PSI) / D_PSI_PER_BAR); }
float Psi_to_kpa(float x) { return F(X(x) * D_KPA_PER_PSI); }
float Atm_to_psi(float x) { return F(X(x) / D_ATM_PER_PSI); }
float C_to_f(float x) { return F(X(x) * F1_8 + F32); }
float F_to_c(float x) { return F((X(x) - F32) / F1_8); }
float F_to_k(float x) { return F((X(x) - F32) / F1_8 + F273); }
// Not the inverse of F_to_k, which adds 273: 212 F becomes 373 K and returns as about 211.73 F.
float K_to_f(float x) { return F(X(x) * F1_8 - F459_67); }
float C_to_r(float x) { return F(X(x) * F1_8 + F32 + F459_67); }
float R_to_f(float x) { return F(X(x) - F459_67); }
float R_to_c(float x) { return F(X(x) / F1_8 - F273); }
float Btuh_to_kw(float x) { return F(X(x) * D_KW_PER_BTUH); }
float J_to_btu(float x) { return F(X(x) / D_J_PER_BTU); }
// Joules per gram equal kJ per kg, so with b 1, 1 BTU per pound gives about 2.3245.
float Btulb_to_kjkg(float a, float b) { return F(X(a) * D_J_PER_BTU * X(b) / D_G_PER_LB); }
// Undoes Btulb_to_kjkg for the same b, which must not be zero.
float Kjkg_to_btulb(float a, float b) { return F(X(a) / X(b) * D_G_PER_LB / D_J_PER_BTU); }
float Cfm_to_lbh(float x) { return F(X(x) * F4_5); }
float Grains_to_lb(float x) { return F(X(x) / F7000); }
float Lb_to_grains(float x) { return F(X(x) * F7000); }
