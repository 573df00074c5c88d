/*
 * Holds the constant table that ties each data-type row to its stored element type, its unit and
 * its display conversions, together with the unit texts and the conversion arithmetic. A row finds
 * its current unit through two pointers: rows with a fixed unit end at a constant byte, the
 * pressure and temperature rows go through dbu. Pointing dbu at other storage therefore changes
 * what those rows report without touching the table. The conversions do not look at the setting
 * themselves; code that uses a row has to compare the chosen unit with the native one first.
 */
#include "db/dbtypes.h"
#include "host/host_reset.h"

// Indexed by the unit code, so the order must stay that of UNIT_CLASS.
const char* const unit_class_text[UNIT_CLASS_COUNT] = {
    "",    "psi", "bar", "degf", "degc",  "percent", "ppm", "v",   "amp", "kw",  "kwh", "hz",  "gpm",
    "fps", "ph",  "degfd", "defcd", "min", "hr",     "sec", "fc",  "lpm", "lps", "hp",  "rpm",
};

const char* Unit_class_text(int code)
{
    // The code is a plain int, so negative values have to be caught as well as those past the end.
    if (code < 0 || code >= UNIT_CLASS_COUNT) return "";
    return unit_class_text[code];
}

namespace {
// dbu keeps the addresses of these two bytes, so they must live as long as the program.
uint8_t own_mmiunits_pres = UNIT_PSI;
uint8_t own_mmiunits_temp = UNIT_DEGF;

// A row whose unit cannot be changed refers to a constant byte holding its own unit code.
constexpr uint8_t unit_code_byte[UNIT_CLASS_COUNT] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                      13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
// Gives fixed rows the same two steps as changeable ones, so both are read as **unit_setting. For
// UNIT_PERCENT the path is unit_code_ref[5], then unit_code_byte[5], which holds 5.
constexpr const uint8_t* unit_code_ref[UNIT_CLASS_COUNT] = {
    &unit_code_byte[0],  &unit_code_byte[1],  &unit_code_byte[2],  &unit_code_byte[3],  &unit_code_byte[4],
    &unit_code_byte[5],  &unit_code_byte[6],  &unit_code_byte[7],  &unit_code_byte[8],  &unit_code_byte[9],
    &unit_code_byte[10], &unit_code_byte[11], &unit_code_byte[12], &unit_code_byte[13], &unit_code_byte[14],
    &unit_code_byte[15], &unit_code_byte[16], &unit_code_byte[17], &unit_code_byte[18], &unit_code_byte[19],
    &unit_code_byte[20], &unit_code_byte[21], &unit_code_byte[22], &unit_code_byte[23], &unit_code_byte[24],
};

// Tenths rounded half away from zero from hundredths, with truncating division.
int32_t Round_hundredths(int64_t h)
{
    // Half a tenth is added away from zero before the division cuts off: 35 gives 4 and -35 gives
    // -4.
    return static_cast<int32_t>(h >= 0 ? (h + 5) / 10 : (h - 5) / 10);
}

// Short names for the stored types, to keep the table below readable. The FLOAT2 and FLOAT4 rows
// both store as F.
constexpr uint8_t B = 0, W = 1, F = 2, T = 3, I = 4, S = 5, A = 6;

// Builds a row without conversions whose unit setting always reads as its native unit. Being
// constexpr, it can be used in the constant-initialised table.
constexpr DB_TYPE_DEF Fixed(const char* name, uint8_t unit, uint8_t stored)
{
    return DB_TYPE_DEF{name, nullptr, nullptr, nullptr, &unit_code_ref[unit], unit, stored};
}
}

DB_UNIT_PARMS dbu{&own_mmiunits_pres, &own_mmiunits_temp};

namespace {
// The unit settings point at the module's own bytes again, at their start values.
void Db_types_reset()
{
    // Only the module's own bytes are rewritten; storage that dbu pointed at until now keeps its
    // values.
    own_mmiunits_pres = UNIT_PSI;
    own_mmiunits_temp = UNIT_DEGF;
    dbu = DB_UNIT_PARMS{&own_mmiunits_pres, &own_mmiunits_temp};
}
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbtypes", Db_types_reset};
}

// Takes 14.5 psi as one bar, so 145 psi shows as 10 bar. Psi_from_display and the tenths version
// must keep the same factor.
float Psi_to_display(float x) { return static_cast<float>(static_cast<double>(x) / 14.5); }
float Psi_from_display(float x) { return static_cast<float>(static_cast<double>(x) * 14.5); }
// Scaled to hundredths first, so that the last digit can be rounded: 300 (30.0 psi) gives 206
// hundredths and then 21, or 2.1 bar. The 64-bit product keeps large inputs from overflowing.
int32_t Psi_tenths_to_display(int32_t a) { return Round_hundredths(int64_t{a} * 100 / 145); }

float Degf_to_display(float x) { return static_cast<float>((static_cast<double>(x) - 32.0) * 5.0 / 9.0); }
float Degf_from_display(float x) { return static_cast<float>(static_cast<double>(x) * 9.0 / 5.0 + 32.0); }
// The offset of 32 degrees is 320 in tenths. An input of 725 gives 405 * 500 / 90 = 2250
// hundredths, then 225, which is 22.5 degrees C.
int32_t Degf_tenths_to_display(int32_t a) { return Round_hundredths((int64_t{a} - 320) * 500 / 90); }

// Converts a temperature difference, so the offset of 32 must not be applied: 9 degrees F apart is
// 5 degrees C apart.
float Degfd_to_display(float x) { return static_cast<float>(static_cast<double>(x) * 5.0 / 9.0); }
float Degfd_from_display(float x) { return static_cast<float>(static_cast<double>(x) * 9.0 / 5.0); }
int32_t Degfd_tenths_to_display(int32_t a) { return Round_hundredths(int64_t{a} * 500 / 90); }

// The position of a row is its number, which the DBT_ constants rely on, so rows must not be moved
// or inserted. The changeable rows hold the address of a dbu member rather than its value, and so
// follow when dbu is pointed elsewhere. constinit guarantees the table is ready before any
// start-up constructor runs.
constinit const DB_TYPE_DEF db_type_def[DB_TYPE_COUNT] = {
    Fixed("BYTE", 0, B),
    Fixed("BPCT", UNIT_PERCENT, B),
    Fixed("BOOL", 0, B),
    Fixed("BPIDX", 0, B),
    Fixed("BLIST", 0, B),
    Fixed("BLISTS", 0, B),
    Fixed("b_6", 0, B),
    Fixed("b_7", 0, B),
    Fixed("b_8", 0, B),
    Fixed("b_9", 0, B),

    Fixed("WORD", 0, W),
    Fixed("WDURAT", 0, W),
    Fixed("WTIME", 0, W),
    Fixed("WNMP", 0, W),
    Fixed("w_14", 0, W),

    Fixed("FLOAT2", 0, F),
    Fixed("F2PCT", UNIT_PERCENT, F),
    {"F2PSI", Psi_to_display, Psi_from_display, Psi_tenths_to_display, &dbu.syst_mmiunits_pres, UNIT_PSI, F},
    {"F2DEGF", Degf_to_display, Degf_from_display, Degf_tenths_to_display, &dbu.syst_mmiunits_temp, UNIT_DEGF,
     F},
    {"F2DEGFD", Degfd_to_display, Degfd_from_display, Degfd_tenths_to_display, &dbu.syst_mmiunits_temp,
     UNIT_DEGF, F},
    Fixed("F2PPM", UNIT_PPM, F),
    Fixed("F2VOLT", UNIT_V, F),
    Fixed("F2AMP", UNIT_AMP, F),
    Fixed("F2KW", UNIT_KW, F),
    Fixed("F2KWH", UNIT_KWH, F),
    Fixed("F2HZ", UNIT_HZ, F),
    Fixed("F2GPM", UNIT_GPM, F),
    Fixed("F2FPS", UNIT_FPS, F),
    Fixed("F2PH", UNIT_PH, F),
    Fixed("f2_29", 0, F),

    Fixed("FLOAT4", 0, F),
    Fixed("F4KW", UNIT_KW, F),
    Fixed("f4_32", 0, F),
    Fixed("f4_33", 0, F),
    Fixed("f4_34", 0, F),

    Fixed("SWORD", 0, T),
    Fixed("SWPCT", UNIT_PERCENT, T),
    Fixed("SWTIME", 0, T),
    Fixed("sw_38", 0, T),
    Fixed("sw_39", 0, T),

    Fixed("INT", 0, I),
    Fixed("IKWH", UNIT_KWH, I),
    Fixed("i_42", 0, I),
    Fixed("i_43", 0, I),
    Fixed("i_44", 0, I),

    Fixed("STRING", 0, S),
    Fixed("NAME", 0, S),
    Fixed("i_47", 0, S),
    Fixed("i_48", 0, S),
    Fixed("i_49", 0, S),

    Fixed("ARRAY", 0, A),
};
