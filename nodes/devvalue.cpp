// Device parameter values: raw integers in internal units times the row's scale, to and from the
// units and the decimals a user reads them in.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "db/dbtypes.h"
#include "db_gen/pv.h"
#include "kernel/text.h"
#include "nodes/devslot.h"
#include "nodes/devnumber.h"

namespace {

constexpr double PSI_PER_BAR = 14.503774;
// To_display multiplies by 5/9, the inverse of this factor, so a change to one direction must be
// matched in the other.
constexpr double DEGF_PER_K = 1.8;
constexpr double DEGF_ZERO_C = 32.0;
// Exponent codes and their scales.
constexpr int32_t SCALE_TENTHS = 10, SCALE_HUNDREDTHS = 100, SCALE_THOUSANDTHS = 1000, SCALE_TEN_THOUSANDTHS = 10000;
// 'F' rows whose exponent code is this or more exchange their values in raw form in the row's
// own unit mode.
constexpr uint8_t EXP_RAW_FORM_FIRST = 252;
// Display values at or below this are the no-value marker of a pressure or temperature row.
constexpr double NO_VALUE_DISPLAY = -2147483.0;
// Unit settings of the display.
constexpr int32_t SETTING_PSI = 1, SETTING_DEGF = 3;
constexpr int32_t NUMBER_TEXT = 64;
// A caller's field width is cut to this limit, which stays below the NUMBER_TEXT characters of the
// buffer the number is built in.
constexpr int32_t WIDTH_MAX = 40;

bool Row_in(int32_t slot, int32_t row)
{
    return slot >= 0 && slot < DEVICE_SLOT_COUNT && row >= 0 && row < DEVICE_PARM_COUNT;
}

// Does no range check: callers must have passed Row_in first, as a bad slot or row would index
// outside the tables. The same holds for Is_float and Raw_form, which read through it.
const DEVICE_PARM& Row(int32_t slot, int32_t row) { return device_slot[slot].parm[row]; }

bool Is_float(int32_t slot, int32_t row) { return Row(slot, row).type == DEV_PARM_FLOAT; }

// In the row's own unit mode an 'F' row of exponent code 252 or more is exchanged as the scaled
// integer itself.
bool Raw_form(int32_t slot, int32_t row, int32_t unit_mode)
{
    return unit_mode == DEV_UNITS_OWN && Is_float(slot, row) && Row(slot, row).exp_code >= EXP_RAW_FORM_FIRST;
}

// Converts from psi or Fahrenheit. The offset must be in the same units as x: 32 for a decimal
// value, 32 times the scale for a scaled integer. At scale 10, (2120 - 320) * 5 / 9 gives 1000,
// which is 100.0 degrees Celsius. Unlisted codes leave x unchanged.
double To_display(double x, int32_t code, double off)
{
    switch (code) {
    case DEV_CONV_BAR: return x / PSI_PER_BAR;
    case DEV_CONV_DEGC: return (x - off) * 5.0 / 9.0;
    case DEV_CONV_KELVIN: return x * 5.0 / 9.0;
    default: return x;
    }
}

// Inverse of To_display under the same offset rule: at scale 10, 1000 * 1.8 + 320 gives back 2120.
double From_display(double x, int32_t code, double off)
{
    switch (code) {
    case DEV_CONV_BAR: return x * PSI_PER_BAR;
    case DEV_CONV_DEGC: return x * DEGF_PER_K + off;
    case DEV_CONV_KELVIN: return x * DEGF_PER_K;
    default: return x;
    }
}

// Tells integer paths whether arithmetic is needed at all. Its codes must stay in step with the
// cases of To_display and From_display.
bool Converts(int32_t code) { return code == DEV_CONV_BAR || code == DEV_CONV_DEGC || code == DEV_CONV_KELVIN; }

bool Is_digit(char c) { return c >= '0' && c <= '9'; }

// The decimal real at the start of the text (digits, one point, digits), read the same way in
// every locale.
double Text_real(const char* text)
{
    if (!text)
        return 0.0;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    double v = 0.0;
    // Reading stops at the first character that is not a digit, so "1.5e3" gives 1.5 and "1,5"
    // gives 1. Text without digits gives 0.
    while (Is_digit(*text))
        v = v * 10.0 + (*text++ - '0');
    if (*text == '.') {
        ++text;
        double place = 0.1;
        for (; Is_digit(*text); ++text, place /= 10.0)
            v += (*text - '0') * place;
    }
    return negative ? -v : v;
}

// Truncates to size - 1 characters and always terminates when there is room for at least one
// character. The text itself must not be null.
void Put_text(char* out, int32_t size, const char* text)
{
    if (!out || size < 1)
        return;
    int32_t n = 0;
    while (text[n] && n < size - 1)
        out[n] = text[n], ++n;
    out[n] = '\0';
}

// The caller's width_decimals carries the field width in and the decimals out, so this must be
// read before the result is stored. Null or a negative width means 0.
int Width(const int32_t* width_decimals)
{
    const int32_t w = width_decimals ? *width_decimals : 0;
    return static_cast<int>(w < 0 ? 0 : w > WIDTH_MAX ? WIDTH_MAX : w);
}

}  // namespace

// The decimal integer at the start of the text (leading blanks and a sign allowed; what follows
// the digits is ignored; no digits: 0), saturated to 32 bits.
int32_t Dev_text_int(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    int64_t v = 0;
    while (*text >= '0' && *text <= '9') {
        // Accumulation stops once v has passed INT32_MAX, so v stays far inside 64 bits however
        // many digits follow. The remaining digits are still skipped, and the final clamp gives
        // the limit.
        if (v <= INT32_MAX)
            v = v * 10 + (*text - '0');
        ++text;
    }
    v = negative ? -v : v;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. NaN gives 0.
int32_t Dev_round(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = value >= 0.0 ? value + 0.5 : value - 0.5;
    // The limits are tested before the cast, because converting an out-of-range double to an
    // integer is undefined. The lower limit is INT32_MIN + 1, so INT32_MIN itself is never
    // returned.
    if (r >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (r <= static_cast<double>(INT32_MIN) + 1.0)
        return INT32_MIN + 1;
    return static_cast<int32_t>(r);
}

bool Dev_is_nan(double value) { return std::isnan(value); }

// The divisor from raw integer to decimal value. It is never 0; rows that are not 'F' and rows out
// of range get 1, so callers can divide without a check.
int32_t Dev_parm_scale(int32_t slot, int32_t row)
{
    if (!Row_in(slot, row) || !Is_float(slot, row))
        return 1;
    switch (Row(slot, row).exp_code) {
    // Each pair of codes adds up to 256 and shares one scale: 2 and 254 both mean two decimals, so
    // raw 1234 reads as 12.34.
    case 2: case 254: return SCALE_HUNDREDTHS;
    case 3: case 253: return SCALE_THOUSANDTHS;
    case 4: case 252: return SCALE_TEN_THOUSANDTHS;
    default: return SCALE_TENTHS;
    }
}

int32_t Dev_parm_decimals(int32_t slot, int32_t row)
{
    switch (Dev_parm_scale(slot, row)) {
    case SCALE_TENTHS: return 1;
    case SCALE_HUNDREDTHS: return 2;
    case SCALE_THOUSANDTHS: return 3;
    case SCALE_TEN_THOUSANDTHS: return 4;
    default: return 0;
    }
}

// Picks the conversion from psi or Fahrenheit to the units asked for. The row's class is reported
// even when no conversion applies; a row out of range reports 0.
int32_t Dev_unit_conv(int32_t slot, int32_t row, int32_t unit_mode, int32_t* unit_class)
{
    const int32_t cls = Row_in(slot, row) ? Row(slot, row).unit_class : 0;
    if (unit_class)
        *unit_class = cls;
    if (unit_mode == DEV_UNITS_NONE)
        return DEV_CONV_NONE;
    switch (cls) {
    case DEV_UNIT_PSI: case DEV_UNIT_BAR:
        if (unit_mode == DEV_UNITS_STORED)
            return DEV_CONV_NONE;
        if (unit_mode == DEV_UNITS_METRIC)
            return DEV_CONV_BAR;
        if (unit_mode == DEV_UNITS_DISPLAY) {
            const int32_t setting = pv::syst_mmiunits_pres();
            // Apart from psi, the setting's number is itself used as the conversion code. A number
            // that To_display does not know leaves the value unconverted.
            return setting == SETTING_PSI ? DEV_CONV_NONE : setting;
        }
        // Any other mode, DEV_UNITS_OWN among them, follows the row's class: a psi row stays as it
        // is and a bar row is converted.
        return cls == DEV_UNIT_PSI ? DEV_CONV_NONE : DEV_CONV_BAR;
    case DEV_UNIT_DEGF: case DEV_UNIT_DEGC:
        if (unit_mode == DEV_UNITS_STORED)
            return DEV_CONV_NONE;
        if (unit_mode == DEV_UNITS_METRIC)
            return DEV_CONV_DEGC;
        if (unit_mode == DEV_UNITS_DISPLAY) {
            const int32_t setting = pv::syst_mmiunits_temp();
            return setting == SETTING_DEGF ? DEV_CONV_NONE : setting;
        }
        return cls == DEV_UNIT_DEGF ? DEV_CONV_NONE : DEV_CONV_DEGC;
    case DEV_UNIT_DELTA_F: case DEV_UNIT_DELTA_C:
        if (unit_mode == DEV_UNITS_STORED)
            return DEV_CONV_NONE;
        if (unit_mode == DEV_UNITS_METRIC)
            return DEV_CONV_KELVIN;
        // A temperature difference takes the factor without the 32 offset: 18 degrees Fahrenheit
        // become 10. Any setting but Fahrenheit therefore selects the kelvin code.
        if (unit_mode == DEV_UNITS_DISPLAY)
            return pv::syst_mmiunits_temp() == SETTING_DEGF ? DEV_CONV_NONE : DEV_CONV_KELVIN;
        return cls == DEV_UNIT_DELTA_F ? DEV_CONV_NONE : DEV_CONV_KELVIN;
    default:
        return DEV_CONV_NONE;
    }
}

double Dev_parm_to_float(int32_t raw, int32_t slot, int32_t row, int32_t unit_mode)
{
    if (!Row_in(slot, row))
        return static_cast<double>(raw);
    // The scale is taken out before the conversion, so the plain offset of 32 fits.
    const double v = static_cast<double>(raw) / Dev_parm_scale(slot, row);
    return To_display(v, Dev_unit_conv(slot, row, unit_mode, nullptr), DEGF_ZERO_C);
}

int32_t Dev_parm_from_float(double value, int32_t slot, int32_t row, int32_t unit_mode)
{
    // NaN stands for no value and is tested first, since Dev_round would turn it into 0.
    if (Dev_is_nan(value))
        return DEV_NO_VALUE;
    if (!Row_in(slot, row))
        return Dev_round(value);
    const double v = From_display(value, Dev_unit_conv(slot, row, unit_mode, nullptr), DEGF_ZERO_C);
    return Dev_round(v * Dev_parm_scale(slot, row));
}

int32_t Dev_parm_int_to_display(int32_t raw, int32_t slot, int32_t row, int32_t unit_mode)
{
    if (!Row_in(slot, row))
        return raw;
    const int32_t code = Dev_unit_conv(slot, row, unit_mode, nullptr);
    const int32_t scale = Dev_parm_scale(slot, row);
    // These rows stay in scaled integers on both sides, so the offset is scaled too. Without a
    // conversion raw is returned directly, as Dev_round would change INT32_MIN.
    if (Raw_form(slot, row, unit_mode) || !Is_float(slot, row))
        return Converts(code) ? Dev_round(To_display(raw, code, DEGF_ZERO_C * scale)) : raw;
    // Other 'F' rows come out in whole display units, so the decimals are lost: raw 2126 at scale
    // 10 gives 213 when no conversion applies.
    return Dev_round(To_display(static_cast<double>(raw) / scale, code, DEGF_ZERO_C));
}

int32_t Dev_parm_int_from_display(int32_t value, int32_t slot, int32_t row, int32_t unit_mode)
{
    if (!Row_in(slot, row))
        return value;
    const int32_t code = Dev_unit_conv(slot, row, unit_mode, nullptr);
    const int32_t scale = Dev_parm_scale(slot, row);
    if (Raw_form(slot, row, unit_mode) || !Is_float(slot, row))
        return Converts(code) ? Dev_round(From_display(value, code, DEGF_ZERO_C * scale)) : value;
    // The product is formed in double, so a large value cannot overflow 32 bits before Dev_round
    // saturates it.
    return Dev_round(From_display(static_cast<double>(value) * scale, code, DEGF_ZERO_C * scale));
}

int32_t Dev_parm_from_text(const char* text, int32_t slot, int32_t row, int32_t unit_mode)
{
    if (!Row_in(slot, row))
        return Dev_text_int(text);
    const int32_t code = Dev_unit_conv(slot, row, unit_mode, nullptr);
    const int32_t scale = Dev_parm_scale(slot, row);
    // Only this branch reads decimals. At scale 10, "100.5" in Celsius becomes 1005 * 1.8 + 320 =
    // 2129, or 212.9 Fahrenheit. The other rows stop at the point, so "12.7" is read as 12.
    if (Is_float(slot, row) && !Raw_form(slot, row, unit_mode))
        return Dev_round(From_display(Text_real(text) * scale, code, DEGF_ZERO_C * scale));
    const int32_t v = Dev_text_int(text);
    return Converts(code) ? Dev_round(From_display(v, code, DEGF_ZERO_C * scale)) : v;
}

// Returns the value in the units asked for and, when out has room, writes its text. width_decimals
// is optional: width on entry, decimals on return, negative when the value counts as missing.
double Dev_parm_format(int32_t raw, int32_t slot, int32_t row, int32_t unit_mode, char* out, int32_t size,
                       int32_t* width_decimals)
{
    const bool text = out && size > 0;
    const int width = text ? Width(width_decimals) : 0;
    char number[NUMBER_TEXT] = {};
    if (text)
        out[0] = '\0';
    if (!Row_in(slot, row)) {
        if (raw != DEV_NO_VALUE)
            Format_int(number, sizeof number, width, raw);
        if (text)
            Put_text(out, size, number);
        if (width_decimals)
            *width_decimals = raw == DEV_NO_VALUE ? -1 : 0;
        return static_cast<double>(raw);
    }
    int32_t cls = 0;
    const int32_t code = Dev_unit_conv(slot, row, unit_mode, &cls);
    const int32_t scale = Dev_parm_scale(slot, row);
    int32_t decimals = Dev_parm_decimals(slot, row);
    double value;
    if (Is_float(slot, row) && !Raw_form(slot, row, unit_mode)) {
        value = To_display(static_cast<double>(raw) / scale, code, DEGF_ZERO_C);
        if (text)   // a caller after the number alone gets no text
            Format_fixed(number, sizeof number, width, decimals, value);
    } else if (Converts(code)) {
        value = To_display(raw, code, DEGF_ZERO_C * scale);
        if (text)
            Format_int(number, sizeof number, width, static_cast<int32_t>(Dev_round(value)));
    } else {
        value = raw;
        if (text)
            Format_int(number, sizeof number, width, raw);
    }
    // The range test relies on the numeric order of the class constants from DEV_UNIT_PSI to
    // DEV_UNIT_DEGC.
    const bool unit_row = (cls >= DEV_UNIT_PSI && cls <= DEV_UNIT_DEGC) || cls == DEV_UNIT_DELTA_F ||
                          cls == DEV_UNIT_DELTA_C;
    // The no-value marker is never printed.
    if (raw == DEV_NO_VALUE || (text && unit_row && value <= NO_VALUE_DISPLAY)) {
        // The sign marks a missing value while the magnitude keeps the decimals: 2 becomes -2.
        // Since 0 has no negative, it becomes -1. The text is emptied, but the number is still
        // returned.
        decimals = decimals > 0 ? -decimals : -1;
        number[0] = '\0';
    }
    if (text)
        Put_text(out, size, number);
    if (width_decimals)
        *width_decimals = decimals;
    return value;
}

// Brings 'F' rows to tenths whatever their scale: at scale 100, raw 1234 is divided by 10 and
// gives 123, that is 12.3. Other rows pass through unchanged.
int32_t Dev_parm_scale_int(int32_t raw, int32_t slot, int32_t row)
{
    if (!Row_in(slot, row) || !Is_float(slot, row))
        return raw;
    const int32_t scale = Dev_parm_scale(slot, row);
    return scale > SCALE_TENTHS ? Dev_round(static_cast<double>(raw) / (scale / SCALE_TENTHS)) : raw;
}

// Both units of a quantity share one row, and a class without a conversion gives 0.
int32_t Dev_unit_class_row(int32_t unit_class)
{
    switch (unit_class) {
    case DEV_UNIT_PSI: case DEV_UNIT_BAR: return DBT_F2PSI;
    case DEV_UNIT_DEGF: case DEV_UNIT_DEGC: return DBT_F2DEGF;
    case DEV_UNIT_DELTA_F: case DEV_UNIT_DELTA_C: return DBT_F2DEGFD;
    default: return 0;
    }
}
