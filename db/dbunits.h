// Display units.  The database keeps every pressure in psi and every temperature in degrees F;
// these operations convert a value between that stored unit and the unit the user has chosen to
// see (`syst_mmiunits_pres`, `syst_mmiunits_temp`), by the value's data-type row, and tell which
// unit and data-type row belong to a parameter.  The get and put families never convert units:
// screens, web pages, alarm texts and history call these when they show a value or take one the
// user typed.
#pragma once
#include <cstdint>

#include "db/dbargs.h"
#include "db/dbunitmaps.h"

// Points the unit settings of the data-type rows (`dbu`) at the storage of the parameters
// `syst_mmiunits_pres` and `syst_mmiunits_temp`.  The operations below call it on their first
// use; start-up code may call it earlier.  Calling it again does no harm.
void Db_units_bind();

// A value in the stored unit converted to the display unit, when row (0 to 50) has a conversion
// and its unit setting differs from its native unit; otherwise the value unchanged.
float Units_to_display(float value, int32_t row);
// The inverse: a value typed in the display unit brought back to the stored unit.
float Units_from_display(float value, int32_t row);
// The same with doubles; the value passes through the row's 32-bit conversions.
double Units_to_display_d(double value, int32_t row);
double Units_from_display_d(double value, int32_t row);
// Tenths of the stored unit converted to tenths of the display unit, rounded half away from zero.
int32_t Units_to_display_tenths(int32_t tenths, int32_t row);

// The most decimals a value is shown with.
constexpr int32_t DISPLAY_DECIMALS_MAX = 4;
// The decimals, from `decimals` up to DISPLAY_DECIMALS_MAX, that a value stored in tenths needs in
// its display unit so that the value as shown, typed back, stores the tenths it came from (the
// fewest that do): one decimal of bar is 1.45 psi, of a degree C 0.18 degrees F, coarser than the
// tenth the database keeps.  A row that shows the stored unit keeps `decimals`.
int32_t Units_display_decimals(double stored, int32_t row, int32_t decimals);

// The tenths of the stored unit a put stores of `shown`, a value typed in the display unit of row:
// brought back to the stored unit and rounded to its tenth as the put does.
double Units_stored_tenths(double shown, int32_t row);

// Tenths of degrees F, psi or a degrees-F difference (any signed 32-bit value) as tenths of
// degrees C, bar or a degrees-C difference, whatever the unit settings are: the exact quotient
// rounded half away from zero (no intermediate rounding), saturated at the 32-bit limits.
int32_t Tenths_degf_to_degc(int32_t tenths);
int32_t Tenths_psi_to_bar(int32_t tenths);
int32_t Tenths_dlt_degf_to_degc(int32_t tenths);

// The unit code in force for a row; 0 for a row outside 0 to 50.
uint8_t Units_setting_of(int32_t row);

// The unit to show a parameter in, and (when row is not null) the data-type row that shows it.
// The indexes are given as for a get; the analog point values `anlg_current_value` and
// `anlg_calibration` take their unit from the point's value type.  An undefined parameter number
// gives 0 and row 15 (FLOAT2).
uint8_t Db_vget_units(uint8_t* row, int32_t pnum, const DB_ARGS& args);

// The unit of calculated point `point`'s value and (when row is not null) the data-type
// row that shows it, as for an analog point whose value type has the unit its units code names
// (an analogue code is the unit code + 4).  A digital point, one without units or a number
// outside the calculated points gives 0 and row 15 (FLOAT2).
uint8_t Db_cal_point_units(uint8_t* row, int32_t point);

template <class... A>
inline uint8_t Db_get_units(uint8_t* row, int32_t pnum, A&&... idx)
{
    return Db_vget_units(row, pnum, Db_args(static_cast<A&&>(idx)...));
}

// Nominal element size of a row's stored type: 1 byte, 2 word, 4 float, 2 signed word, 4 int,
// 1 string, 1 array.  0 for a row outside 0 to 50.
int32_t Format_elem_size(int32_t row);
