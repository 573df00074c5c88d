// The web rows of calculated points: the formula editor's tokens, the line actions, the units and
// style rows, and the tab set-up that lists the calculated points in use.
#include "screens/points/webputs.h"

#include "db/chg_cal.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "web/itemcb.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int32_t LINE_BYTES = 8;
constexpr int32_t FORMULA_LINES = 13;
constexpr int32_t OPERAND_OFFSET = 2;
constexpr int32_t EXTRA_OFFSET = 4;
constexpr int32_t TOKEN_LAST = 248;
constexpr uint8_t CLASS_LINE = 1, CLASS_LOGIC = 3, CLASS_OPERATOR = 4;
constexpr uint8_t TOKEN_INSERT = 62;
// Line tokens whose operand is a number in tenths (the Number tokens), and their unit rows.
constexpr int32_t NUMBER_FIRST = 101, NUMBER_LAST = 107, NUMBER_PRESSURE = 102, NUMBER_TEMPERATURE = 104,
                  NUMBER_RAW = 107, DELTA_F = 108;
constexpr int32_t UNIT_ROW_PRESSURE = 17, UNIT_ROW_TEMPERATURE = 18, UNIT_ROW_DELTA = 19;
constexpr int32_t SCHEDULE_FIRST = 114, SCHEDULE_LAST = 115, REFRIG = 121;
constexpr int32_t POINT_TOKEN_FIRST = 71, POINT_TOKEN_LAST = 98;
constexpr int32_t REFRIG_LAST = 38, REFRIG_OP_FIRST = 201, REFRIG_OP_LAST = 209;
constexpr int32_t TIME_LAST = 2359, MINUTES_LAST = 59, HUNDRED = 100;
constexpr int32_t BYTE_LAST = 255;
constexpr double TENTHS = 10.0, HALF_TENTH = 0.05;
// SI and Number forms stored as their psi and degrees-F forms.
constexpr int32_t STORED_FORM[][2] = {{76, 75}, {78, 77}, {103, 102}, {105, 104}, {109, 108}};
constexpr int32_t UNITS_STORED_AS[][2] = {{6, 5}, {8, 7}};
constexpr int32_t DIGITAL_UNITS = 2;

uint8_t Class_of(int32_t token)
{
    return token >= 0 && token <= TOKEN_LAST ? io_type_table[static_cast<size_t>(token)].cls : IO_CLASS_UNUSED;
}

bool Zero_or_class(int32_t v, uint8_t cls) { return v == 0 || (v > 0 && v <= TOKEN_LAST && Class_of(v) == cls); }

int32_t Point_of(const FIELD_CTX* f)
{
    const int32_t p = Field_selection_dim(f, DK_CALPT);
    return p >= 1 && p <= CAL_POINTS ? p : 0;
}

// The operand of a constant in tenths, rounded half away from zero; false when it does not fit
// the 16-bit operand.
bool Tenths(double value, int16_t* out)
{
    if (!std::isfinite(value))
        return false;
    const double t = std::trunc((value + (value < 0 ? -HALF_TENTH : HALF_TENTH)) * TENTHS);
    if (t < INT16_MIN || t > INT16_MAX)
        return false;
    *out = static_cast<int16_t>(t);
    return true;
}
}  // namespace

int32_t Put_calc_formula_token(FIELD_CTX* f)
{
    const int32_t point = Point_of(f);
    const int32_t line_no = f->index2, pos = f->index1;
    if (!point || line_no < 1 || line_no > FORMULA_LINES || pos < 1 || pos > LINE_BYTES - 1)
        return Web_put_refused();
    uint8_t line[LINE_BYTES] = {};
    Db_geta(line, cal_formula_line, point, line_no);
    uint8_t next[LINE_BYTES];
    std::memcpy(next, line, sizeof next);
    const int32_t token = line[0];
    int32_t v = f->ival;
    if (pos == 1) {
        for (const auto& m : STORED_FORM)
            if (v == m[0])
                v = m[1];
        if (v < 0 || v > TOKEN_LAST || Class_of(v) != CLASS_LINE)
            return Web_put_refused();
        next[0] = static_cast<uint8_t>(v);
    } else if (pos == 2) {
        return Web_put_outcome(0);
    } else if (pos == 3) {
        int16_t operand = 0;
        if (token >= NUMBER_FIRST && token <= NUMBER_LAST) {
            if (token == NUMBER_RAW) {
                operand = static_cast<int16_t>(v < 0 ? 0 : v > INT16_MAX ? INT16_MAX : v);
            } else {
                double d = f->fval;
                if (token == NUMBER_PRESSURE)
                    d = Units_from_display_d(d, UNIT_ROW_PRESSURE);
                else if (token == NUMBER_TEMPERATURE)
                    d = Units_from_display_d(d, UNIT_ROW_TEMPERATURE);
                if (!Tenths(d, &operand))
                    return Web_put_refused();
            }
        } else if (token == DELTA_F) {
            if (!Tenths(Units_from_display_d(f->fval, UNIT_ROW_DELTA), &operand))
                return Web_put_refused();
        } else if (token >= SCHEDULE_FIRST && token <= SCHEDULE_LAST) {
            if (v < 0 || v > TIME_LAST || v % HUNDRED > MINUTES_LAST)
                return Web_put_refused();
            operand = static_cast<int16_t>(v);
        } else if (token == REFRIG) {
            if (v < 0 || v > REFRIG_LAST)
                return Web_put_refused();
            operand = static_cast<int16_t>(v);
        } else if (token >= POINT_TOKEN_FIRST && token <= POINT_TOKEN_LAST) {
            if (v < INT16_MIN || v > INT16_MAX)
                return Web_put_refused();
            operand = static_cast<int16_t>(v);
        } else {
            if (!Zero_or_class(v, CLASS_LOGIC))
                return Web_put_refused();
            operand = static_cast<int16_t>(v);
        }
        std::memcpy(next + OPERAND_OFFSET, &operand, sizeof operand);
    } else {
        bool ok = false;
        if (token >= SCHEDULE_FIRST && token <= SCHEDULE_LAST)
            ok = v >= 0 && v <= BYTE_LAST;
        else if (token == REFRIG)
            ok = v == 0 || (v >= REFRIG_OP_FIRST && v <= REFRIG_OP_LAST);
        else
            ok = Zero_or_class(v, CLASS_OPERATOR);
        if (!ok)
            return Web_put_refused();
        next[EXTRA_OFFSET + pos - 4] = static_cast<uint8_t>(v);
    }
    if (std::memcmp(next, line, sizeof next) == 0)
        return Web_put_outcome(0);
    return Web_put_outcome(Gl_puta(next, cal_formula_line, point, line_no));
}

int32_t Put_calc_formula_clear(FIELD_CTX* f)
{
    const int32_t point = Point_of(f);
    if (!point || f->index2 < 1 || f->index2 > FORMULA_LINES)
        return Web_put_refused();
    uint8_t line[LINE_BYTES] = {};
    Db_geta(line, cal_formula_line, point, f->index2);
    line[0] = TOKEN_INSERT;
    return Web_put_outcome(Gl_puta(line, cal_formula_line, point, f->index2));
}

int32_t Init_calc_formula_units(FIELD_CTX* f)
{
    const int32_t point = f->ival;
    if (point < 1 || point > CAL_POINTS)
        return Web_put_refused();
    if (f->index2 != 0 && Db_getval(cal_formula_units, point) == 0)
        return Web_put_outcome(Gl_putval(DIGITAL_UNITS, cal_formula_units, point));
    return Web_put_outcome(0);
}

int32_t Put_calc_units_or_style(FIELD_CTX* f)
{
    int32_t point = 0;
    if (f->index2 != 0) {
        const int32_t n = Db_getval(list_mmi_bp, 1);
        point = f->index2 >= 1 && f->index2 < n + 1 ? Db_getval(list_mmi_bp, f->index2 + 1) : 0;
    } else {
        point = Point_of(f);
    }
    if (point < 1 || point > CAL_POINTS)
        return Web_put_refused();
    int32_t v = f->ival;
    if (f->pnum == cal_formula_units) {
        for (const auto& m : UNITS_STORED_AS)
            if (v == m[0])
                v = m[1];
        if (!Zero_or_class(v, IO_CLASS_UNITS))
            return Web_put_refused();
    } else if (f->pnum == cal_formula_style) {
        if (!Zero_or_class(v, IO_CLASS_STYLE))
            return Web_put_refused();
    } else {
        return Put_field_value(f);
    }
    return Web_put_outcome(Gl_putval(v, f->pnum, point));
}

void Refresh_calc_point_list(DIMS_VECTOR*)
{
    // list_mmi_bp: the count, then the calculated points in use in order.
    int32_t n = 0;
    for (int32_t k = 1; k <= CAL_POINTS; ++k)
        if (Db_getval(cal_formula_units, k) != 0)
            Gl_putval(k, list_mmi_bp, ++n + 1);
    Gl_putval(n, list_mmi_bp, 1);
}
