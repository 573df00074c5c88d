// The web rows of calculated points: the formula editor's tokens, the line actions, the units and
// style rows, and the tab set-up that lists the calculated points in use.
#include "screens/points/webputs.h"
#include "screens/points/calpoints.h"
#include "kernel/text.h"

#include "db/changes/chg_cal.h"
#include "db/dbget.h"
#include "control/common/iocalc.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbunits.h"
#include "db_gen/parm_table.h"
#include "web/engine/item_callbacks.h"
#include "web/points/calc_rows.h"
#include "Mmi/calfill.h"
#include "Mmi/listedit.h"
#include "host/host_install.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {
// A formula line is eight bytes: the token in byte 0, a signed 16-bit operand in bytes 2-3 and
// four argument bytes in 4-7. The put functions here never set byte 1 themselves; they carry it
// over from the stored line.
constexpr int32_t LINE_BYTES = 8;
constexpr int32_t FORMULA_LINES = 13;
constexpr int32_t OPERAND_OFFSET = 2;
constexpr int32_t EXTRA_OFFSET = 4;
constexpr int32_t TOKEN_LAST = 248;
constexpr uint8_t TOKEN_CLASS_LINE = 1;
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
// The units row folds its codes the same way: 6 is stored as 5 and 8 as 7, so stored units do not
// depend on the form that was picked.
constexpr int32_t UNITS_STORED_AS[][2] = {{6, 5}, {8, 7}};
constexpr int32_t DIGITAL_UNITS = 2;

// A code outside 0-248 reads as unused instead of indexing past io_type_table, so callers may pass
// unchecked numbers.
uint8_t Class_of(int32_t token)
{
    return token >= 0 && token <= TOKEN_LAST ? io_type_table[static_cast<size_t>(token)].cls : IO_CLASS_UNUSED;
}

bool Zero_or_class(int32_t v, uint8_t cls) { return v == 0 || (v > 0 && v <= TOKEN_LAST && Class_of(v) == cls); }

// An expression's operand: 0, the result of line 1-9 or True; its argument bytes: 0, operators,
// the results of lines 1-9 or Off.
bool Expression_operand(int32_t v)
{
    return v == 0 || v == CAL_OUTPUT_MARK || (v >= CAL_REF_OPERAND_FIRST && v <= CAL_REF_OPERAND_LAST);
}

bool Expression_argument(int32_t v)
{
    // Lying in the operator range is not enough: the code must also carry the operator class in
    // io_type_table.
    return v == 0 || v == CAL_ARGUMENT_OFF || (v >= CAL_REF_ARG_FIRST && v <= CAL_REF_ARG_LAST) ||
           (v >= CAL_OPERATOR_FIRST && v <= CAL_OPERATOR_LAST && Class_of(v) == IO_CLASS_OPERATOR);
}

// Returns 0 for a selection outside 1..CAL_POINTS, so callers need a single test before they use
// the point as an index.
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
    // Half a tenth is added away from zero, then the scaled value is cut: 12.37 becomes 12.42,
    // then 124.2, then 124, and -12.37 gives -124.
    const double t = std::trunc((value + (value < 0 ? -HALF_TENTH : HALF_TENTH)) * TENTHS);
    // The range is tested while the value is still a double, because casting an out-of-range
    // double to int16_t is undefined. The largest constant that fits is 3276.7; on failure *out
    // keeps its old value.
    if (t < INT16_MIN || t > INT16_MAX)
        return false;
    *out = static_cast<int16_t>(t);
    return true;
}
}  // namespace

// Changes one part of a formula line by reading all eight bytes, editing a copy and writing the
// whole line back. index2 is the line, 1-13, and index1 the position: 1 the token, 3 the operand,
// 4-7 the argument bytes.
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
    // Operand and argument edits are judged by the token already stored, so a line's token has to
    // be put before the values that belong to it.
    const int32_t token = line[0];
    int32_t v = f->ival;
    if (pos == 1) {
        // Folding comes before the class check, so 103 is checked and stored as 102. No
        // replacement code is itself in the left column, so one pass is enough and at most one
        // pair applies.
        for (const auto& m : STORED_FORM)
            if (v == m[0])
                v = m[1];
        if (v < 0 || v > TOKEN_LAST || Class_of(v) != TOKEN_CLASS_LINE)
            return Web_put_refused();
        next[0] = static_cast<uint8_t>(v);
    } else if (pos == 2) {
        // Position 2 is accepted without storing anything; the outcome is the same as for an
        // unchanged line.
        return Web_put_outcome(0);
    } else if (pos == 3) {
        int16_t operand = 0;
        if (token >= NUMBER_FIRST && token <= NUMBER_LAST) {
            if (token == NUMBER_RAW) {
                // A raw number is clamped where the other operands are refused: -5 becomes 0 and
                // 40000 becomes 32767. It comes from ival and is not scaled to tenths.
                operand = static_cast<int16_t>(v < 0 ? 0 : v > INT16_MAX ? INT16_MAX : v);
            } else {
                // The other Number tokens take the typed float. Pressure and temperature are
                // brought from display units to the stored form first, since scaling to tenths and
                // the range check must apply to the stored value.
                double d = f->fval;
                if (token == NUMBER_PRESSURE)
                    d = Units_from_display_d(d, UNIT_ROW_PRESSURE);
                else if (token == NUMBER_TEMPERATURE)
                    d = Units_from_display_d(d, UNIT_ROW_TEMPERATURE);
                if (!Tenths(d, &operand))
                    return Web_put_refused();
            }
        } else if (token == DELTA_F) {
            // The delta token converts through its own unit row, 19, and not through the
            // temperature row, 18.
            if (!Tenths(Units_from_display_d(f->fval, UNIT_ROW_DELTA), &operand))
                return Web_put_refused();
        } else if (token >= SCHEDULE_FIRST && token <= SCHEDULE_LAST) {
            // Times are written as hours times 100 plus minutes: 1259 passes, while 1260 is
            // refused because its last two digits exceed 59. Negative values are refused first, so
            // the remainder is never negative.
            if (v < 0 || v > TIME_LAST || v % HUNDRED > MINUTES_LAST)
                return Web_put_refused();
            operand = static_cast<int16_t>(v);
        } else if (token == REFRIG) {
            if (v < 0 || v > REFRIG_LAST)
                return Web_put_refused();
            operand = static_cast<int16_t>(v);
        } else if (token >= POINT_TOKEN_FIRST && token <= POINT_TOKEN_LAST) {
            // Point operands may be negative, so the check is against the signed 16-bit range and
            // not against zero.
            if (v < INT16_MIN || v > INT16_MAX)
                return Web_put_refused();
            operand = static_cast<int16_t>(v);
        } else {
            if (!Expression_operand(v))
                return Web_put_refused();
            operand = static_cast<int16_t>(v);
        }
        // Copied bytewise because the line is a plain byte array; the operand lands in bytes 2-3
        // in the machine's own byte order.
        std::memcpy(next + OPERAND_OFFSET, &operand, sizeof operand);
    } else {
        bool ok = false;
        // What an argument byte may hold depends on the token: schedule lines take any byte value,
        // the 121 token takes 0 or 201-209, and the remaining tokens take expression arguments.
        if (token >= SCHEDULE_FIRST && token <= SCHEDULE_LAST)
            ok = v >= 0 && v <= BYTE_LAST;
        else if (token == REFRIG)
            ok = v == 0 || (v >= REFRIG_OP_FIRST && v <= REFRIG_OP_LAST);
        else
            ok = Expression_argument(v);
        if (!ok)
            return Web_put_refused();
        // Positions 4-7 map to bytes 4-7: position 5 gives 4 + 5 - 4 = 5. The limit of 7 on pos
        // keeps this inside the line.
        next[EXTRA_OFFSET + pos - 4] = static_cast<uint8_t>(v);
    }
    // An edit that leaves the line as it was reports success without a database write.
    if (std::memcmp(next, line, sizeof next) == 0)
        return Web_put_outcome(0);
    return Web_put_outcome(Gl_puta(next, cal_formula_line, point, line_no));
}

// Clears a line by replacing its token with code 62. The line is read first so that its other
// seven bytes are written back unchanged.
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

// Here the point comes from the field's value, not from the selection. With a nonzero index2 it
// gets digital units, which marks it as in use, since units of 0 mean a free point; with index2 at
// 0 the call checks that the point is free and stores nothing.
int32_t Init_calc_formula_units(FIELD_CTX* f)
{
    const int32_t point = f->ival;
    if (point < 1 || point > CAL_POINTS)
        return Web_put_refused();
    // A point another user created since the list was shown is not taken over.
    if (Db_getval(cal_formula_units, point) != 0)
        return Web_put_refused();
    if (f->index2 != 0)
        return Web_put_outcome(Gl_putval(DIGITAL_UNITS, cal_formula_units, point));
    return Web_put_outcome(0);
}

// Serves two kinds of row: a nonzero index2 is a position in the list of points in use, and 0
// means the selected point.
int32_t Put_calc_units_or_style(FIELD_CTX* f)
{
    int32_t point = 0;
    if (f->index2 != 0) {
        const int32_t n = Db_getval(list_mmi_bp, 1);
        // Element 1 of list_mmi_bp holds the count, so row 3 is read from element 4. A row past
        // the count gives point 0, which is refused below; the list must therefore have been
        // filled by Refresh_calc_point_list.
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
        // Parameters other than units and style take the general put, but still only after the
        // point has been found valid.
        return Put_field_value(f);
    }
    return Web_put_outcome(Gl_putval(v, f->pnum, point));
}

void Refresh_calc_point_list(DIMS_VECTOR*)
{
    // list_mmi_bp: the count, then the calculated points in use in order.
    int32_t n = 0;
    // With points 3 and 7 in use, elements 2 and 3 receive 3 and 7 and element 1 receives 2.
    // Elements beyond the count are not cleared, so readers must stop at the count.
    for (int32_t k = 1; k <= CAL_POINTS; ++k)
        if (Db_getval(cal_formula_units, k) != 0)
            Gl_putval(k, list_mmi_bp, ++n + 1);
    Gl_putval(n, list_mmi_bp, 1);
}

namespace {
constexpr int32_t CODES = TOKEN_LAST + 1;   // io_type_table codes 0-248 (list_enable 1-249)
constexpr int32_t PRES_PSI = 1, TEMP_DEGF = 3;
constexpr int32_t SI_BAR = 6, NUMBER_BAR = 103, SI_PSI = 5, NUMBER_PSI = 102;
constexpr int32_t SI_DEGC = 8, NUMBER_DEGC = 105, DELTA_DEGC = 109, SI_DEGF = 7, NUMBER_DEGF = 104, DELTA_DEGF = 108;
constexpr int32_t BCAST_RECEIVING = 2;
constexpr int32_t RECEIVE_STYLES[] = {35, 45};
constexpr int32_t STYLES[] = {31, 36, 34, 32, 33, 35, 41, 47, 42, 43, 44, 46, 45};
constexpr int32_t CODE_RO = 71, CODE_OI = 72, CODE_VO = 73, CODE_INPUT_FIRST = 74, CODE_INPUT_LAST = 98;
// Both unit numberings lead to the same 25 input codes, 74-98: input units 0-24 are added to 74
// directly, and calculated units 4-28 after 4 is subtracted.
constexpr int32_t UNIT_CODE_LAST = 24, CAL_UNITS_ANALOG_FIRST = 4, CAL_UNITS_ANALOG_LAST = 28;
constexpr int32_t REF_LINES = 9;
constexpr int32_t REF_CODES[] = {151, 181, 201};
constexpr int32_t TOKEN_LINE_VALUE_FIRST = 64, TOKEN_SCHEDULE_TO = 115, TOKEN_SEPARATOR = 140;
constexpr int32_t DIGITAL_TOKENS[] = {71, 72, 114, 133};
constexpr int32_t DIGITAL_ONLY_CODES[] = {144, 145};
constexpr int32_t POINTS_LIST_SIZE = 256;

// Shifts the 0-based code to the 1-based elements of list_enable and ignores a code outside the
// table.
void Set_code(int32_t code, int32_t on)
{
    if (code >= 0 && code < CODES)
        Gl_putval(on, list_enable, code + 1);
}

// The first byte of the returned list is its count, so a nonzero byte means at least one point of
// the kind exists.
bool Kind_in_use(BDPT_KIND kind)
{
    uint8_t points[POINTS_LIST_SIZE] = {};
    Bdpt_list_by_name(points, sizeof points, kind, nullptr, "");
    return points[0] != 0;
}

bool Is_digital_token(int32_t t)
{
    for (const int32_t d : DIGITAL_TOKENS)
        if (t == d)
            return true;
    return false;
}
}  // namespace

// Decides which codes the editor offers for the selected point. It switches everything on and then
// narrows in passes, so a later pass can override an earlier one; without a valid selection the
// table stays as it was.
void Refresh_calc_token_table(DIMS_VECTOR* selection)
{
    const int32_t point = selection ? (*selection)[DK_CALPT] : 0;
    if (point < 1 || point > CAL_POINTS)
        return;
    for (int32_t c = 0; c < CODES; ++c)
        Set_code(c, 1);
    // The unit forms the unit settings do not show.
    if (Db_getval(syst_mmiunits_pres) == PRES_PSI) {
        // Hides the forms of the unit not in use. The bar forms may be offered although they are
        // never stored: the put functions fold 6 to 5 and 103 to 102.
        Set_code(SI_BAR, 0);
        Set_code(NUMBER_BAR, 0);
    } else {
        Set_code(SI_PSI, 0);
        Set_code(NUMBER_PSI, 0);
    }
    for (const int32_t c : Db_getval(syst_mmiunits_temp) == TEMP_DEGF ? std::array{SI_DEGC, NUMBER_DEGC, DELTA_DEGC}
                                                                       : std::array{SI_DEGF, NUMBER_DEGF, DELTA_DEGF})
        Set_code(c, 0);
    // Broadcasting: a point that receives keeps only the Receive styles; any other loses them.
    const int32_t own = Db_getval(dbsy_cal_bp_index, point);
    const int32_t units = Db_getval(cal_formula_units, point);
    const bool digital = units == DIGITAL_UNITS;
    // The kind of the calculated point picks the analog or the digital broadcast table. A point
    // without an own index counts as not broadcasting, so it loses the Receive styles.
    const int32_t bcast = own >= 1 ? (Db_getval_of<dbsy_cal_node_type>(point) >= BDPT_KIND_SI
                                          ? Db_getval(anlg_bcast, DB_IDX_POINT, own)
                                          : Db_getval(digi_bcast, DB_IDX_POINT, own))
                                   : 0;
    if (bcast == BCAST_RECEIVING) {
        // Code 0 goes as well, so a receiving point is not offered the empty choice.
        Set_code(0, 0);
        for (const int32_t s : STYLES)
            if (s != RECEIVE_STYLES[0] && s != RECEIVE_STYLES[1])
                Set_code(s, 0);
    } else {
        for (const int32_t s : RECEIVE_STYLES)
            Set_code(s, 0);
    }
    // Operands: only the kinds of point in use.
    for (int32_t c = CODE_RO; c <= CODE_INPUT_LAST; ++c)
        Set_code(c, 0);
    if (Kind_in_use(BDPT_KIND_OI))
        Set_code(CODE_OI, 1);
    if (Kind_in_use(BDPT_KIND_RO))
        Set_code(CODE_RO, 1);
    if (Kind_in_use(BDPT_KIND_VO))
        Set_code(CODE_VO, 1);
    uint8_t inputs[POINTS_LIST_SIZE] = {};
    Bdpt_list_by_name(inputs, sizeof inputs, BDPT_KIND_SI, nullptr, "");
    for (int32_t i = 0; i < inputs[0]; ++i) {
        uint8_t row = 0;
        const int32_t u = Db_get_units(&row, anlg_current_value, DB_IDX_POINT, inputs[1 + i]);
        // An input with unit 3 switches on code 74 + 3 = 77. Units above 24 have no code in the
        // range and are skipped.
        if (u <= UNIT_CODE_LAST && CODE_INPUT_FIRST + u <= CODE_INPUT_LAST)
            Set_code(CODE_INPUT_FIRST + u, 1);
    }
    for (int32_t k = 1; k <= CAL_POINTS; ++k) {
        const int32_t u = Db_getval(cal_formula_units, k);
        // The point itself is skipped, so its own units do not switch on a kind that no other
        // point provides.
        if (k == point || u == 0)
            continue;
        // Digital calculated points are offered under the OI code, even when no OI point exists.
        // Analog ones share the input codes: units 7 give 74 + 7 - 4 = 77, the same code as an
        // input with unit 3.
        if (u == DIGITAL_UNITS)
            Set_code(CODE_OI, 1);
        else if (u >= CAL_UNITS_ANALOG_FIRST && u <= CAL_UNITS_ANALOG_LAST)
            Set_code(CODE_INPUT_FIRST + u - CAL_UNITS_ANALOG_FIRST, 1);
    }
    // Line references: lines 1-9 that hold a value of the point's own kind, before a separator.
    bool separated = false;
    for (int32_t n = 1; n <= REF_LINES; ++n) {
        uint8_t line[LINE_BYTES] = {};
        Db_geta(line, cal_formula_line, point, n);
        const int32_t t = line[0];
        separated = separated || t == TOKEN_SEPARATOR;
        if (separated || t < TOKEN_LINE_VALUE_FIRST || t == TOKEN_SCHEDULE_TO) {
            for (const int32_t base : REF_CODES)
                Set_code(base + n - 1, 0);
            continue;
        }
        if (Is_digital_token(t) != digital)
            Set_code(REF_CODES[0] + n - 1, 0);
    }
    if (!digital)
        for (const int32_t c : DIGITAL_ONLY_CODES)
            Set_code(c, 0);
    Calc_io_point(point);
    // The editor's lines, laid out as the keypad's detail screen shows them; a receiving point
    // takes its value from the network and has no formula to edit.
    const int32_t style = Db_getval(cal_formula_style, point);
    if (style != RECEIVE_STYLES[0] && style != RECEIVE_STYLES[1])
        Calpt_publish_formula(point);
    else
        Calpt_clear_formula_tables();
}

void Build_calc_field_options(FIELD_CTX* f, OPTION_LIST* list)
{
    list->count = 0;
    list->first = 0;
    list->mapped = 1;
    int32_t point = Point_of(f);
    // The units and style rows of the point list name their point by its position there.
    if ((f->pnum == cal_formula_units || f->pnum == cal_formula_style) && f->index2 != 0) {
        const int32_t n = Db_getval(list_mmi_bp, 1);
        point = f->index2 <= n ? Db_getval(list_mmi_bp, f->index2 + 1) : 0;
    }
    // Only these three parameters are passed on by number; for any other, Cal_choices_for receives
    // 0.
    const int32_t pnum = f->pnum == cal_formula_line || f->pnum == cal_formula_units || f->pnum == cal_formula_style
                             ? f->pnum
                             : 0;
    // The choices come back in the shared choice_count and choice_values, which the loop below
    // reads, so nothing that refills them may run in between.
    Cal_choices_for(point, pnum, f->index2, f->index1);
    // The limit applies to the entries kept, not to those examined: a skipped choice does not
    // advance the count, and the next one reuses its text slot.
    for (int32_t e = 0; e < choice_count && list->count < OPTION_CHOICES; ++e) {
        char* text = list->texts[list->count];
        Cal_choice_text(e, text, static_cast<int32_t>(OPTION_TEXT_SIZE));
        const char* shown = Calc_choice_web_text(text, choice_values[e]);
        if (!shown)
            continue;   // a type without a name is not offered
        // Calc_choice_web_text may return the very buffer it was given; copying is needed only
        // when it returns another text.
        if (shown != text)
            Str_copy_dbcs(text, shown, static_cast<int32_t>(OPTION_TEXT_SIZE) - 1);
        list->values[list->count] = static_cast<int16_t>(choice_values[e]);
        ++list->count;
    }
}

// The rows of the calculated point screens (built in web/) read, choose and put through the
// callbacks above.
extern "C" void Web_calc_row_callbacks_install()
{
    // The callbacks are matched by position, so their order here must follow the members of
    // WEB_CALC_ROW_CALLBACKS.
    Web_set_calc_row_callbacks(WEB_CALC_ROW_CALLBACKS{Get_calc_units_or_style, Get_calc_input_value,
                                                      Build_calc_field_options, Put_calc_formula_token,
                                                      Put_calc_formula_clear, Init_calc_formula_units,
                                                      Put_calc_units_or_style});
}

namespace {
const INSTALL_REGISTRATION install_entry{INSTALL_RANK_SERVICES, "screens/points/webcalc",
                                         Web_calc_row_callbacks_install};
}  // namespace
