#include "db/dbunits.h"

#include "db/dbget.h"
#include "db/dbtypes.h"
#include "db/parmdef.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/round.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
bool units_bound = false;

// The unit settings are bound again at their next use.
void Db_units_reset() { units_bound = false; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/dbunits", Db_units_reset};

void Bind_once()
{
    if (!units_bound) Db_units_bind();
}

bool Row_ok(int32_t row) { return row >= 0 && row < DB_TYPE_COUNT; }

// The unit setting of a row as it stands, without binding first.
uint8_t Setting(const DB_TYPE_DEF& t)
{
    if (t.unit_setting == nullptr || *t.unit_setting == nullptr) return t.native_unit;
    return **t.unit_setting;
}

// The row converts when its setting chooses a unit other than the one the database keeps.
bool Converts(const DB_TYPE_DEF& t) { return Setting(t) != t.native_unit; }

// Value types of analog points: 1-63 by table, 64-73 the user-defined sensor conversions,
// 91-94 percent, the rest without a unit.
constexpr int32_t SITYP_USER_FIRST = 64;
constexpr int32_t SITYP_USER_LAST = 73;
constexpr int32_t SITYP_PCT_FIRST = 91;
constexpr int32_t SITYP_PCT_LAST = 94;

// One element read with the single-value get: the indexes may select more than one element, and
// only the first one matters.
int32_t First_value(int32_t pnum, const DB_ARGS& args)
{
    int32_t v = 0;
    Db_get_core(DB_CALL_GETVAL, DB_INT, &v, pnum, args);
    return v;
}

uint8_t Unit_of_value_type(int32_t t)
{
    if (t >= 1 && t <= DBUNITS_PER_SITYP_COUNT) return dbunits_per_sityp[t - 1];
    if (t >= SITYP_PCT_FIRST && t <= SITYP_PCT_LAST) return UNIT_PERCENT;
    if (t >= SITYP_USER_FIRST && t <= SITYP_USER_LAST) {
        const int32_t u = First_value(mis_conv_dbunits, Db_args(t - SITYP_USER_FIRST + 1));
        // A user conversion naming no known unit shows its value without one.
        return static_cast<uint8_t>(u >= 0 && u < UNIT_CLASS_COUNT ? u : UNIT_NONE);
    }
    return UNIT_NONE;
}
}  // namespace

void Db_units_bind()
{
    dbu.syst_mmiunits_pres = pv::ptr::syst_mmiunits_pres();
    dbu.syst_mmiunits_temp = pv::ptr::syst_mmiunits_temp();
    units_bound = true;
}

float Units_to_display(float value, int32_t row)
{
    Bind_once();
    if (!Row_ok(row)) return value;
    const DB_TYPE_DEF& t = db_type_def[row];
    if (t.to_display == nullptr || !Converts(t)) return value;
    return t.to_display(value);
}

float Units_from_display(float value, int32_t row)
{
    Bind_once();
    if (!Row_ok(row)) return value;
    const DB_TYPE_DEF& t = db_type_def[row];
    if (t.from_display == nullptr || !Converts(t)) return value;
    return t.from_display(value);
}

double Units_to_display_d(double value, int32_t row)
{
    Bind_once();
    if (!Row_ok(row)) return value;
    const DB_TYPE_DEF& t = db_type_def[row];
    if (t.to_display == nullptr || !Converts(t)) return value;
    return t.to_display(static_cast<float>(value));
}

double Units_from_display_d(double value, int32_t row)
{
    Bind_once();
    if (!Row_ok(row)) return value;
    const DB_TYPE_DEF& t = db_type_def[row];
    if (t.from_display == nullptr || !Converts(t)) return value;
    return t.from_display(static_cast<float>(value));
}

int32_t Units_to_display_tenths(int32_t tenths, int32_t row)
{
    Bind_once();
    if (!Row_ok(row)) return tenths;
    const DB_TYPE_DEF& t = db_type_def[row];
    if (t.tenths_to_display == nullptr || !Converts(t)) return tenths;
    return t.tenths_to_display(tenths);
}

namespace {
// The tenths the database's put stores of a real value handed over as a 32-bit float.
double Stored_tenths(double value) { return std::trunc(Tenths_half_away(static_cast<float>(value))); }
constexpr size_t DECIMAL_TEXT_SIZE = 48;
}  // namespace

int32_t Units_display_decimals(double stored, int32_t row, int32_t decimals)
{
    Bind_once();
    if (decimals < 0) decimals = 0;
    if (!Row_ok(row) || decimals >= DISPLAY_DECIMALS_MAX) return decimals;
    const DB_TYPE_DEF& t = db_type_def[row];
    if (t.to_display == nullptr || t.from_display == nullptr || !Converts(t)) return decimals;
    const double want = Stored_tenths(stored);
    const double shown = Units_to_display_d(stored, row);
    for (int32_t d = decimals; d < DISPLAY_DECIMALS_MAX; ++d) {
        // The value as its text reads it, as a user would type it back.
        char text[DECIMAL_TEXT_SIZE];
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(d), shown);
        if (Stored_tenths(Units_from_display_d(std::strtod(text, nullptr), row)) == want) return d;
    }
    return DISPLAY_DECIMALS_MAX;
}

double Units_stored_tenths(double shown, int32_t row) { return Stored_tenths(Units_from_display_d(shown, row)); }

namespace {
constexpr int64_t FREEZING_TENTHS_F = 320;
constexpr int64_t PSI_PER_BAR_TENTHS = 145;   // 14.5 psi

// num / den (den > 0) rounded half away from zero, saturated to 32 bits.
int32_t Round_quotient(int64_t num, int64_t den)
{
    const int64_t q = num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
    return q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : static_cast<int32_t>(q);
}
}  // namespace

int32_t Tenths_degf_to_degc(int32_t tenths) { return Round_quotient((int64_t{tenths} - FREEZING_TENTHS_F) * 5, 9); }
int32_t Tenths_psi_to_bar(int32_t tenths) { return Round_quotient(int64_t{tenths} * 10, PSI_PER_BAR_TENTHS); }
int32_t Tenths_dlt_degf_to_degc(int32_t tenths) { return Round_quotient(int64_t{tenths} * 5, 9); }

uint8_t Units_setting_of(int32_t row)
{
    Bind_once();
    if (!Row_ok(row)) return 0;
    return Setting(db_type_def[row]);
}

namespace {
// Units codes of calculated points: a digital point, then the analogue codes, unit code + 4.
constexpr int32_t CAL_UNITS_ANALOG_FIRST = 4;
constexpr int32_t CAL_POINT_FIRST = 1, CAL_POINT_LAST = DIM_SIZE_CALPT;

// The unit shown for a value of unit code u and the row that shows it: a pressure or a
// temperature in the unit chosen for display (an offset's temperature as a difference).
uint8_t Unit_of_value(uint8_t u, bool offset, uint8_t* r)
{
    if (u == UNIT_PSI) {
        *r = DBT_F2PSI;
        return Units_setting_of(*r);
    }
    if (u == UNIT_DEGF) {
        *r = offset ? DBT_F2DEGFD : DBT_F2DEGF;
        return Units_setting_of(*r);
    }
    *r = f2ptype_per_units[u];
    return u;
}
}  // namespace

uint8_t Db_cal_point_units(uint8_t* row, int32_t point)
{
    Bind_once();
    uint8_t r = DBT_FLOAT2;
    uint8_t unit = UNIT_NONE;
    const int32_t code = point >= CAL_POINT_FIRST && point <= CAL_POINT_LAST ? First_value(cal_formula_units, Db_args(point)) : 0;
    const int32_t u = code - CAL_UNITS_ANALOG_FIRST;
    if (u >= 0 && u < F2PTYPE_PER_UNITS_COUNT)
        unit = Unit_of_value(static_cast<uint8_t>(u), false, &r);
    if (row != nullptr) *row = r;
    return unit;
}

uint8_t Db_vget_units(uint8_t* row, int32_t pnum, const DB_ARGS& args)
{
    Bind_once();
    uint8_t r = DBT_FLOAT2;
    uint8_t unit = UNIT_NONE;
    if (pnum == anlg_current_value || pnum == anlg_calibration) {
        unit = Unit_of_value(Unit_of_value_type(First_value(anlg_value_type, args)), pnum == anlg_calibration, &r);
    } else {
        const int32_t idx = Db_parm_index(pnum);
        if (idx >= 0) {
            r = parm_def[idx].type_row;
            unit = Units_setting_of(r);
        }
    }
    if (row != nullptr) *row = r;
    return unit;
}

int32_t Format_elem_size(int32_t row)
{
    static constexpr int32_t size_by_type[7] = {1, 2, 4, 2, 4, 1, 1};
    if (!Row_ok(row)) return 0;
    const uint8_t st = db_type_def[row].stored_type;
    return st < 7 ? size_by_type[st] : 0;
}
