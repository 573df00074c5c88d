// Data types of the database: the 51 constant rows that name what a parameter's value means
// (its stored element type, the unit it is kept in, the unit setting that chooses how it is
// shown, and the display conversions of the three rows that have one), and the unit codes with
// their texts.
#pragma once
#include <cstdint>

// Unit codes; the database keeps pressures in psi and temperatures in degrees F.
enum UNIT_CLASS : uint8_t {
    UNIT_NONE = 0,
    UNIT_PSI = 1,
    UNIT_BAR = 2,
    UNIT_DEGF = 3,
    UNIT_DEGC = 4,
    UNIT_PERCENT = 5,
    UNIT_PPM = 6,
    UNIT_V = 7,
    UNIT_AMP = 8,
    UNIT_KW = 9,
    UNIT_KWH = 10,
    UNIT_HZ = 11,
    UNIT_GPM = 12,
    UNIT_FPS = 13,
    UNIT_PH = 14,
    UNIT_DEGFD = 15,
    UNIT_DEFCD = 16,
    UNIT_MIN = 17,
    UNIT_HR = 18,
    UNIT_SEC = 19,
    UNIT_FC = 20,
    UNIT_LPM = 21,
    UNIT_LPS = 22,
    UNIT_HP = 23,
    UNIT_RPM = 24,
};
constexpr int UNIT_CLASS_COUNT = 25;

// The text of each unit code; code 0 has the empty text.
extern const char* const unit_class_text[UNIT_CLASS_COUNT];
// The text of a unit code, "" for a code outside 0 to 24.
const char* Unit_class_text(int code);

// Display conversions of a data-type row: a value in the stored unit to the display unit and
// back (32-bit floats), and a count of tenths of the stored unit to tenths of the display unit.
using UNITS_CONV_FN = float (*)(float);
using UNITS_TENTHS_FN = int32_t (*)(int32_t);

struct DB_TYPE_DEF {
    const char* name;
    UNITS_CONV_FN to_display;               // null: no conversion
    UNITS_CONV_FN from_display;             // null: no conversion
    UNITS_TENTHS_FN tenths_to_display;      // null: no conversion
    const uint8_t* const* unit_setting;     // the byte holding the unit now chosen for this row
    uint8_t native_unit;                    // UNIT_CLASS the database stores this row in
    uint8_t stored_type;                    // DB_ELEM_TYPE of the row's parameters
};

constexpr int DB_TYPE_COUNT = 51;
extern const DB_TYPE_DEF db_type_def[DB_TYPE_COUNT];

// Rows named by the code.
constexpr int DBT_BYTE = 0;
constexpr int DBT_WORD = 10;
constexpr int DBT_FLOAT2 = 15;
constexpr int DBT_F2PCT = 16;
constexpr int DBT_F2PSI = 17;
constexpr int DBT_F2DEGF = 18;
constexpr int DBT_F2DEGFD = 19;
constexpr int DBT_FLOAT4 = 30;
constexpr int DBT_SWORD = 35;
constexpr int DBT_INT = 40;
constexpr int DBT_STRING = 45;
constexpr int DBT_NAME = 46;
constexpr int DBT_ARRAY = 50;

// The unit settings: `syst_mmiunits_pres` (1 psi, 2 bar) and `syst_mmiunits_temp` (3 degrees F,
// 4 degrees C). Each points at a byte of the database's own until the parameter storage is bound,
// then at the parameter's storage.
struct DB_UNIT_PARMS {
    uint8_t* syst_mmiunits_pres;
    uint8_t* syst_mmiunits_temp;
};
extern DB_UNIT_PARMS dbu;

// The conversions of the rows F2PSI, F2DEGF and F2DEGFD.
float Psi_to_display(float x);
float Psi_from_display(float x);
int32_t Psi_tenths_to_display(int32_t a);
float Degf_to_display(float x);
float Degf_from_display(float x);
int32_t Degf_tenths_to_display(int32_t a);
float Degfd_to_display(float x);
float Degfd_from_display(float x);
int32_t Degfd_tenths_to_display(int32_t a);
