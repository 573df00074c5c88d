#include "control/common/refrigerant.h"

#include <cmath>

#include "kernel/units.h"
#include "host/host_reset.h"

namespace {

// Pressure range of the equations, bar absolute.  Below the lower end the pressure is raised to
// it (a deep vacuum would otherwise give ln of a tiny or non-positive number).
constexpr float PRES_LOW_BARA = 0.1f;
constexpr float PRES_HIGH_BARA = 500.0f;
// Temperature range of the equations, degrees C.
constexpr float TEMP_LOW_C = -60.0f;
constexpr float TEMP_HIGH_C = 60.0f;
// The glide of a blend applies to saturation temperatures above this, degrees F.
constexpr float GLIDE_FROM_DEGF = 50.0f;

}  // namespace

// Rows in the order of the refr_refrigerant options.
constexpr REFRIGERANT_DEF REFRIGERANT_TABLE[REFR_REFRIGERANT_COUNT] = {
    {"R12", 9.16371f, -1964.26f, 244.445f, 0.0f},
    {"R13", 9.5187f, -1712.13f, 261.862f, 0.0f},
    {"R13b1", 9.16788f, -1761.32f, 250.26f, 0.0f},
    {"R22", 9.54024f, -1938.42f, 244.296f, 0.0f},
    {"R23", 10.1775f, -1812.74f, 260.556f, 0.0f},
    {"R32", 10.8211f, -2373.03f, 271.848f, 0.0f},
    {"R114", 9.25087f, -2235.31f, 238.18f, 0.0f},
    {"R123", 9.49185f, -2479.67f, 233.782f, 0.0f},
    {"R125", 10.3262f, -2246.12f, 266.56f, 0.0f},
    {"R134A", 9.85263f, -2127.77f, 242.389f, 0.0f},
    {"R142b", 10.367f, -2727.31f, 273.142f, 0.0f},
    {"R152a", 10.5996f, -2627.03f, 273.145f, 0.0f},
    {"R170", 9.81975f, -1835.98f, 276.247f, 0.0f},
    {"R227", 8.8572f, -1796.19f, 220.371f, 0.0f},
    {"R290", 9.52336f, -2070.93f, 259.974f, 0.0f},
    {"R401A", 9.87892f, -2163.8f, 246.079f, 4.0f},
    {"R401B", 9.90256f, -2159.11f, 247.01f, 4.0f},
    {"R402A", 10.1362f, -2167.38f, 261.416f, 1.0f},
    {"R402B", 10.0644f, -2149.94f, 259.074f, 1.0f},
    {"R403B", 9.95794f, -2161.99f, 267.914f, 0.0f},
    {"R404A", 10.1371f, -2186.78f, 262.077f, 0.0f},
    {"R407A", 10.4283f, -2254.83f, 255.692f, 3.7f},
    {"R407B", 10.31f, -2193.57f, 256.255f, 0.0f},
    {"R407C", 10.3978f, -2254.81f, 254.164f, 4.0f},
    {"R408A", 10.1099f, -2192.27f, 262.432f, 0.0f},
    {"R409A", 10.2224f, -2317.11f, 253.166f, 5.0f},
    {"R410A", 9.08612f, -1520.96f, 217.207f, 0.0f},
    {"R413A", 9.83273f, -2071.93f, 239.037f, 0.0f},
    {"R417A", 10.3543f, -2430.14f, 273.0f, 0.0f},
    {"R422D", 10.2849f, -2233.06f, 256.194f, 0.0f},
    {"R500", 9.67274f, -2128.85f, 253.891f, 0.0f},
    {"R502", 9.71691f, -2044.59f, 255.957f, 0.0f},
    {"R503", 9.96526f, -1780.01f, 267.258f, 0.0f},
    {"R507", 10.4887f, -2375.19f, 274.023f, 0.0f},
    {"R600", 9.52747f, -2401.1f, 252.969f, 0.0f},
    {"R600a", 9.39751f, -2267.25f, 253.671f, 0.0f},
    {"R717", 10.5828f, -2226.36f, 243.968f, 0.0f},
    {"R744", 11.0909f, -2136.37f, 283.343f, 0.0f},
    {"R1270", 9.50943f, -2003.42f, 258.782f, 0.0f},
};

int32_t out_of_range_pres = 0;
int32_t out_of_range_temp = 0;

namespace {
void Refrigerant_reset() { out_of_range_pres = out_of_range_temp = 0; }
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/common/refrigerant", Refrigerant_reset};
}

namespace {

// The row of a code; a code outside the table (never stored, since the parameter's limits forbid
// it) reads the default refrigerant's row instead of memory beyond the table.
const REFRIGERANT_DEF& Row(int32_t code)
{
    if (code < 0 || code >= REFR_REFRIGERANT_COUNT)
        code = REFR_REFRIGERANT_DEFAULT;
    return REFRIGERANT_TABLE[code];
}

}  // namespace

float Refr_sat_temp_c(int32_t code, float bara)
{
    const REFRIGERANT_DEF& r = Row(code);
    if (bara > PRES_HIGH_BARA) {
        ++out_of_range_pres;
    } else if (!(bara >= PRES_LOW_BARA)) {
        // Also catches a pressure that is not a number.
        ++out_of_range_pres;
        bara = PRES_LOW_BARA;
    }
    return r.b / (std::log(bara) - r.a) - r.c;
}

float Refr_sat_pressure_bara(int32_t code, float degc)
{
    const REFRIGERANT_DEF& r = Row(code);
    if (degc > TEMP_HIGH_C || degc < TEMP_LOW_C)
        ++out_of_range_temp;
    return std::exp(r.a + r.b / (degc + r.c));
}

float Refr_psig_to_temp(int32_t code, float psig)
{
    float t = C_to_f(Refr_sat_temp_c(code, Psig_to_bara(psig)));
    float g = Row(code).glide_degf;
    if (g != 0.0f && t > GLIDE_FROM_DEGF + g)
        return t - g;
    return t;
}

float Refr_temp_to_psig(int32_t code, float degf)
{
    float g = Row(code).glide_degf;
    if (degf > GLIDE_FROM_DEGF && g != 0.0f)
        degf += g;
    return Bara_to_psig(Refr_sat_pressure_bara(code, F_to_c(degf)));
}
