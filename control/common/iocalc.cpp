/*
 * Evaluates the formula lines of calculation points and drives relay and analog outputs from the
 * results. Recalc_dirty_points marks points whose relay delay or minute has come round, then walks
 * the stored dependency order and hands pending points to Calc_io_point, which picks the routine
 * by number range. A formula runs line by line over a FORMULA work record, in which later lines
 * refer back to the values and statuses of earlier ones. Values are 16-bit integers in tenths.
 * Check_io_point_timeouts is a separate pass that sets the status of silent modules and points to
 * 0 and posts communication alarm events.
 */
#include "control/common/iocalc.h"

#include <cmath>
#include <cstring>

#include "alarm/alarmcheck.h"
#include "alarm/alarmdef.h"
#include "control/common/ctllib.h"
#include "control/common/refrigerant.h"
#include "db/dbcalcorder.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/plant_sizes.h"
#include "db_gen/pv.h"
#include "db_gen/pvn.h"
#include "kernel/kvars.h"
#include "kernel/util.h"

namespace {

constexpr int32_t LINES = CAL_TOKENS;
constexpr int32_t REFERABLE_LINES = 9;        // references reach lines 1 to 9
constexpr int32_t POINTS_PER_KIND = DIM_SIZE_BPIDX;
constexpr int32_t PENDING_WORDS = 7;
constexpr int32_t CAL_PENDING_WORDS = 3;      // the words of points 1 to 96
constexpr int32_t SECONDS_PER_MINUTE = 60;
// A target whose override status is one of these two is left alone by Relay_output and
// Analog_output.
constexpr uint8_t OVERRIDE_HELD_A = 2, OVERRIDE_HELD_B = 5;
constexpr uint8_t BCAST_REC = 2;
constexpr int32_t PER_MILLE = 1000;

// Expression tokens.
constexpr int16_t TOKEN_TRUE = 195;
constexpr uint8_t TOKEN_OFF = 215;
constexpr uint8_t TOKEN_AND = 221, TOKEN_OR = 222;
constexpr uint8_t TOKEN_LT = 231, TOKEN_LE = 232, TOKEN_EQ = 234, TOKEN_NE = 235, TOKEN_GE = 237, TOKEN_GT = 238;
constexpr uint8_t TOKEN_ADD = 245, TOKEN_SUB = 246, TOKEN_MUL = 247, TOKEN_DIV = 248;

// Line codes besides those of db/changes/chg_cal.h.
constexpr uint8_t CODE_NUMBER_FIRST = 99;
constexpr uint8_t CODE_NUMBER_LAST = 109;
constexpr uint8_t CODE_LOGIC = 133;
constexpr uint8_t CODE_REFRIG_TEMP = 5;   // byte 1 of a Refrig line: temperature to pressure
constexpr uint8_t CODE_REFRIG_PRES = 7;   // pressure to temperature

// Ranks of the statuses: a status replaces another only when its rank is strictly higher.
int32_t Rank(uint8_t s)
{
    switch (s) {
    case IO_STATUS_ERROR: return 4;
    case IO_STATUS_OFFLINE: return 3;
    case IO_STATUS_STARTUP: return 2;
    case IO_STATUS_GOOD: return 1;
    // A status not listed ranks below the four above, so merging it in changes nothing, while a
    // listed one replaces it.
    default: return 0;
    }
}

void Worsen(uint8_t* s, uint8_t by)
{
    if (Rank(by) > Rank(*s))
        *s = by;
}

bool Is_onoff_code(uint8_t code) { return io_type_table[code].sub == IO_SUB_DIGITAL; }

// Line k (1-based) may be read: within the referable lines and of a status below 3.
bool Usable(const uint8_t* statuses, int32_t k)
{
    // Lines start out cleared (status 5), which is not below 3, so a reference to a skipped line
    // or to one further down is refused as well.
    return k >= 1 && k <= REFERABLE_LINES && statuses[k - 1] < IO_STATUS_ERROR;
}

bool Is_operator(uint8_t t)
{
    switch (t) {
    case TOKEN_AND: case TOKEN_OR: case TOKEN_LT: case TOKEN_LE: case TOKEN_EQ: case TOKEN_NE:
    case TOKEN_GE: case TOKEN_GT: case TOKEN_ADD: case TOKEN_SUB: case TOKEN_MUL: case TOKEN_DIV:
        return true;
    default:
        return false;
    }
}

bool Is_operand(uint8_t t) { return t == TOKEN_OFF || (t >= CAL_REF_ARG_FIRST && t <= CAL_REF_ARG_LAST); }

// Rounds a product or quotient kept in hundredths back to tenths, half away from zero.
int64_t Round_tenths(int64_t v) { return (v >= 0 ? v + 5 : v - 5) / 10; }

// Applies one operator to the running value e and the next operand o, both in tenths. The 64-bit
// type leaves room for products of several 16-bit operands; the caller checks the range at the
// end.
int64_t Combine(uint8_t op, int64_t e, int64_t o)
{
    switch (op) {
    case TOKEN_AND: return (e != 0 && o != 0) ? IO_VALUE_ON : IO_VALUE_OFF;
    case TOKEN_OR: return (e == 0 && o == 0) ? IO_VALUE_OFF : IO_VALUE_ON;
    case TOKEN_LT: return e < o ? IO_VALUE_ON : IO_VALUE_OFF;
    case TOKEN_LE: return e <= o ? IO_VALUE_ON : IO_VALUE_OFF;
    case TOKEN_EQ: return e == o ? IO_VALUE_ON : IO_VALUE_OFF;
    case TOKEN_NE: return e != o ? IO_VALUE_ON : IO_VALUE_OFF;
    case TOKEN_GE: return e >= o ? IO_VALUE_ON : IO_VALUE_OFF;
    case TOKEN_GT: return e > o ? IO_VALUE_ON : IO_VALUE_OFF;
    case TOKEN_ADD: return e + o;
    case TOKEN_SUB: return e - o;
    // Tenths times tenths gives hundredths: 2.5 * 2.0 is 25 * 20 = 500, rounded to 50, which is
    // 5.0.
    case TOKEN_MUL: return Round_tenths(e * o);
    // The factor 100 puts the quotient in hundredths before rounding: 5.0 / 2.0 is 50 * 100 / 20 =
    // 250, then 25, which is 2.5. A zero divisor leaves the running value unchanged.
    case TOKEN_DIV: return o == 0 ? e : Round_tenths(e * 100 / o);
    default: return e;
    }
}

bool Fits_16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// A real result rounded to tenths; false when it is not a number or does not fit 16 bits.
bool Tenths_of_real(double x, int16_t* out)
{
    if (!std::isfinite(x))
        return false;
    // Adding half a tenth before truncating rounds half away from zero: 40.26 becomes 403.1, then
    // 403.
    const double t = std::trunc((x >= 0 ? x + 0.05 : x - 0.05) * 10.0);
    // The range is tested while the number is still a double, because converting an out-of-range
    // double to an integer is undefined.
    if (t < INT16_MIN || t > INT16_MAX)
        return false;
    *out = static_cast<int16_t>(t);
    return true;
}

// Work record for one formula. The three arrays run in parallel and are indexed from 0, while line
// numbers in references and in the parameter n count from 1.
struct FORMULA {
    CAL_TOKEN line[LINES];
    int16_t value[LINES];
    uint8_t status[LINES];
    bool taken;            // a result line was taken
    // Set as soon as a result line is met, even if its condition is off or faulty. It lets
    // Calc_point tell "no result applied this time" from "the formula has no result line".
    bool has_result_line;
    // Meaningful only while taken is true.
    int16_t result;
};

// The line's value is left as it is; later lines cannot use it because Usable refuses the error
// status.
void Error(FORMULA* f, int32_t n) { f->status[n - 1] = IO_STATUS_ERROR; }

// The status of I/O point a (1-255) of value class vc from its point record.
uint8_t Io_point_status(const DBSY_POINT_REC& r, int32_t vc, int32_t a)
{
    // This test must come first: a received point can also have address 0 and would otherwise be
    // treated as a local calculation point.
    if (r.pt != 0 && r.bcast == BCAST_REC)
        return pv::dbsy_point_status_rcv(vc, a - 1);
    if (r.pt != 0 && r.addr == 0)
        return r.pt <= CAL_POINTS ? pvn::dbsy_point_status_cal(r.pt) : IO_STATUS_OFFLINE;
    if (r.pt == 0)
        return IO_STATUS_OFFLINE;
    if (r.iotyp == IOTYP_RCO)
        return (r.addr >= 1 && r.addr <= 99 && r.board >= 1 && r.board <= 9)
                   ? pvn::dbsy_node_status_rco(r.addr, r.board)
                   : IO_STATUS_OFFLINE;
    if (r.addr < 1 || r.addr > 199)
        return IO_STATUS_OFFLINE;
    // Controller inputs and outputs have no status slot of their own here; they share the one of
    // kind GN at the same address.
    if (r.iotyp == IOTYP_CTL)
        return pv::dbsy_node_status(BDPT_KIND_GN, r.addr - 1);
    return r.kind <= BDPT_KIND_LAST ? pv::dbsy_node_status(r.kind, r.addr - 1) : IO_STATUS_OFFLINE;
}

// Loads a point's value and status into line n. A positive operand is an I/O point number, a
// negative one a calculation point: -12 reads calculation point 12.
void Point_reference(FORMULA* f, int32_t n)
{
    const CAL_TOKEN& t = f->line[n - 1];
    // A point op's group is the kind of the point it reads (OI to VO); a group beyond them (none,
    // numbers, on/off) names no point.
    const uint8_t group = io_type_table[t.op].group;
    const BDPT_KIND kind = Bdpt_kind_from_number(group);
    if (kind > BDPT_KIND_VO)
        return Error(f, n);
    const int32_t a = t.operand;
    if (a > 0) {
        if (a > POINTS_PER_KIND)
            return Error(f, n);
        const int32_t vc = POINT_KIND_DEF[kind].value_class;
        const DBSY_POINT_REC r = Db_point_info(vc, a);
        // The record must name this very point and have the kind the op asks for; otherwise the
        // reference is an error, not a reading of some other point.
        if (r.point != a || r.kind != kind)
            return Error(f, n);
        // Any non-zero digital state becomes IO_VALUE_ON, so that comparisons between on/off lines
        // work on equal values.
        if (vc == VALUE_CLASS_DIGITAL)
            f->value[n - 1] = pvn::digi_current_value(a) != 0 ? IO_VALUE_ON : IO_VALUE_OFF;
        else
            f->value[n - 1] = pvn::anlg_current_value(a);
        f->status[n - 1] = Io_point_status(r, vc, a);
        return;
    }
    if (a == 0 || -a > CAL_POINTS)
        return Error(f, n);
    const int32_t q = -a;
    const uint8_t units = pvn::cal_formula_units(q);
    // The other formula's units must belong to the same group as this op, so a formula cannot
    // read, say, a digital result as an analog one.
    if (units >= CAL_OP_REFUSED_FROM || io_type_table[units].group != group)
        return Error(f, n);
    // This is the stored result, so it is up to date only if that point was calculated earlier in
    // the pass; the dependency order has to see to that.
    f->value[n - 1] = pvn::cal_point_value(q);
    f->status[n - 1] = pvn::dbsy_point_status_cal(q);
}

// Converts between temperature and pressure. The operand selects the refrigerant, the second
// argument names the source line, and the class byte gives the direction.
void Refrig(FORMULA* f, int32_t n)
{
    const CAL_TOKEN& t = f->line[n - 1];
    const int32_t r = t.arg[1] - CAL_REF_ARG_FIRST + 1;
    if (t.operand < 0 || t.operand > CAL_REFRIG_MAX || t.arg[1] < CAL_REF_ARG_FIRST || !Usable(f->status, r))
        return Error(f, n);
    const float x = static_cast<float>(f->value[r - 1]) / 10.0f;
    double y;
    if (t.cls == CODE_REFRIG_TEMP)
        y = Refr_temp_to_psig(t.operand, x);
    else if (t.cls == CODE_REFRIG_PRES)
        y = Refr_psig_to_temp(t.operand, x);
    else
        return Error(f, n);
    if (!Tenths_of_real(y, &f->value[n - 1]))
        return Error(f, n);
    // Start from good and let the source line's status pull it down, so a result from a doubtful
    // reading does not look good.
    f->status[n - 1] = IO_STATUS_GOOD;
    Worsen(&f->status[n - 1], f->status[r - 1]);
}

// Dew point or wet bulb from two earlier lines: the operand names the temperature line, the second
// argument the humidity line. The two fields encode line numbers from different bases, hence the
// two subtractions.
void Psychro(FORMULA* f, int32_t n, bool dewpoint)
{
    const CAL_TOKEN& t = f->line[n - 1];
    const int32_t a = t.operand - CAL_REF_OPERAND_FIRST + 1;
    const int32_t b = t.arg[1] - CAL_REF_ARG_FIRST + 1;
    if (t.operand < CAL_REF_OPERAND_FIRST || t.arg[1] < CAL_REF_ARG_FIRST || !Usable(f->status, a) ||
        !Usable(f->status, b))
        return Error(f, n);
    const float temp = static_cast<float>(f->value[a - 1]) / 10.0f;
    const float rh = static_cast<float>(f->value[b - 1]) / 10.0f;
    const double y = dewpoint ? Dew_point_degf(temp, rh) : Wet_bulb_degf(temp, rh);
    if (!Tenths_of_real(y, &f->value[n - 1]))
        return Error(f, n);
    f->status[n - 1] = IO_STATUS_GOOD;
    Worsen(&f->status[n - 1], f->status[a - 1]);
    Worsen(&f->status[n - 1], f->status[b - 1]);
}

// Takes up to five line references, one in the operand and the rest in the arguments. Zero means
// an unused place, but a single bad reference fails the whole line, so the result never rests on
// part of the inputs.
void Min_max_avg(FORMULA* f, int32_t n, uint8_t code)
{
    const CAL_TOKEN& t = f->line[n - 1];
    int32_t operands[1 + 4];
    int32_t count = 0;
    if (t.operand != 0) {
        const int32_t k = t.operand - CAL_REF_OPERAND_FIRST + 1;
        if (t.operand < CAL_REF_OPERAND_FIRST || !Usable(f->status, k))
            return Error(f, n);
        operands[count++] = k;
    }
    for (uint8_t arg : t.arg) {
        if (arg == 0)
            continue;
        const int32_t k = arg - CAL_REF_ARG_FIRST + 1;
        if (arg < CAL_REF_ARG_FIRST || !Usable(f->status, k))
            return Error(f, n);
        operands[count++] = k;
    }
    // Also protects the average below from dividing by zero.
    if (count == 0)
        return Error(f, n);
    uint8_t status = IO_STATUS_GOOD;
    int32_t lo = INT32_MAX, hi = INT32_MIN, sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t v = f->value[operands[i] - 1];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        sum += v;
        Worsen(&status, f->status[operands[i] - 1]);
    }
    // The average is formed in hundredths and then rounded: 1.0 and 1.1 give 21 * 10 / 2 = 105,
    // then 11, which is 1.1.
    int32_t v = code == CAL_OP_MIN ? lo : code == CAL_OP_MAX ? hi : static_cast<int32_t>(Round_tenths(sum * 10 / count));
    f->value[n - 1] = static_cast<int16_t>(v);   // within the operands' range
    f->status[n - 1] = status;
}

// A result line (Off, On or the result of line k) whose expression was evaluated.
void Result_line(FORMULA* f, int32_t n, bool onoff, int16_t taken_value)
{
    f->has_result_line = true;
    if (!onoff)
        return Error(f, n);
    // Up to here the line's value is the outcome of its condition; it is now replaced by the
    // result. The first result line with a true condition wins, and later true ones fall to the
    // branch below.
    if (f->value[n - 1] != 0 && !f->taken) {
        f->value[n - 1] = taken_value;
        f->taken = true;
        f->result = taken_value;
    } else if (f->status[n - 1] < IO_STATUS_NOT_TAKEN) {
        // Adding an offset marks the line as not taken while keeping its former status
        // recoverable. The test above prevents the offset from being added twice.
        f->status[n - 1] = static_cast<uint8_t>(f->status[n - 1] + IO_STATUS_NOT_TAKEN);
    }
}

void Apply_line(FORMULA* f, int32_t n)
{
    const CAL_TOKEN& t = f->line[n - 1];
    const uint8_t code = t.op;
    switch (code) {
    case CAL_OP_BLANK:
    case CAL_OP_SCHED_PAIR:
    case CAL_OP_SEPARATOR:
        return;   // skipped: status 5, value 0
    case CAL_OP_SCHED:
        // The window's end is on the next line; a schedule in the last place has none.
        if (n >= LINES)
            return Error(f, n);
        f->status[n - 1] = IO_STATUS_GOOD;
        f->value[n - 1] = static_cast<int16_t>(Io_time_window_active(&f->line[n - 1], &f->line[n]));
        return;
    case CAL_OP_REFRIG: return Refrig(f, n);
    case CAL_OP_DEWPOINT: return Psychro(f, n, true);
    case CAL_OP_WETBULB: return Psychro(f, n, false);
    case CAL_OP_MIN:
    case CAL_OP_MAX:
    case CAL_OP_AVG: return Min_max_avg(f, n, code);
    // The return value is ignored because a number and an on/off result are both acceptable here;
    // a failure already shows in the status.
    case CAL_OP_CALC: Calc_eval_expression(f->value, f->status, f->line, n); return;
    case CODE_LOGIC:
        if (Calc_eval_expression(f->value, f->status, f->line, n) != 1)
            Error(f, n);
        return;
    case CAL_OP_OFF:
    case CAL_OP_ON: {
        const bool onoff = Calc_eval_expression(f->value, f->status, f->line, n) == 1;
        return Result_line(f, n, onoff, code == CAL_OP_ON ? IO_VALUE_ON : IO_VALUE_OFF);
    }
    default:
        break;
    }
    if (code >= CAL_OP_OUT_FIRST && code <= CAL_OP_OUT_LAST) {
        const int32_t k = code - CAL_OP_OUT_FIRST + 1;
        if (!Usable(f->status, k)) {
            // Marked here too, since this exit bypasses Result_line.
            f->has_result_line = true;
            return Error(f, n);
        }
        f->value[n - 1] = IO_VALUE_ON;
        const bool onoff = Calc_eval_expression(f->value, f->status, f->line, n) == 1;
        return Result_line(f, n, onoff, f->value[k - 1]);
    }
    if (code >= CODE_NUMBER_FIRST && code <= CODE_NUMBER_LAST) {
        f->status[n - 1] = IO_STATUS_GOOD;
        f->value[n - 1] = t.operand;
        return;
    }
    // The special ops with low codes were handled above, so what remains below 99 is treated as a
    // point op; Point_reference rejects codes whose group names no point.
    if (code < CODE_NUMBER_FIRST)
        return Point_reference(f, n);
    Error(f, n);
}

void Calc_point(int32_t p)
{
    const uint8_t style = pvn::cal_formula_style(p);
    // Points with a receive style are not calculated here, so their stored value and status stay
    // untouched.
    if (style == CAL_STYLE_D_RECEIVE || style == CAL_STYLE_A_RECEIVE)
        return;
    FORMULA f{};
    std::memcpy(f.line, pv::cal_formula_line(p - 1, 0), sizeof f.line);
    // The record is zero-filled, so the cleared status has to be set explicitly; without it,
    // references to lines not yet evaluated would not be refused reliably.
    for (int32_t n = 0; n < LINES; ++n)
        f.status[n] = IO_STATUS_CLEARED;
    uint8_t status = IO_STATUS_GOOD;
    // The first empty line ends the formula. Evaluation goes on after a result is taken, so the
    // remaining lines still get a status and count toward the overall one.
    for (int32_t n = 1; n <= LINES && f.line[n - 1].op != CAL_OP_EMPTY; ++n) {
        Apply_line(&f, n);
        Worsen(&status, f.status[n - 1]);
    }
    for (int32_t n = 0; n < LINES; ++n) {
        pv::cal_line_status(p - 1, n) = f.status[n];
        pv::cal_line_value(p - 1, n) = f.value[n];
    }
    // Line results are stored on every unit type, but the point's value and status are published
    // by the controller alone.
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return;
    // If result lines exist but none applied, the point keeps its previous value. A formula
    // without any result line is an error.
    if (f.taken)
        Gl_putval(f.result, cal_point_value, p);
    else if (!f.has_result_line)
        status = IO_STATUS_ERROR;
    Gl_putval(status, dbsy_point_status_cal, p);
}

// Clock for relay delays and change stamps. The timeout checks run on syst_current_on_sec instead;
// times from the two must not be mixed.
int32_t Now() { return pv::syst_current_tot_sec(); }

// Makes relay target t follow its source, delayed by minimum on/off times and by the delays before
// and after. A positive source is a digital point, a negative one a calculation point.
void Relay_output(int32_t i)
{
    const int32_t t = pvn::mis_ro(i);
    const int32_t src = pvn::mis_ro_oi_control_point(i);
    if (t < 1 || t > POINTS_PER_KIND || pvn::digi_bcast(t) == BCAST_REC || src == 0 || src < -CAL_POINTS ||
        src > POINTS_PER_KIND)
        return;
    int32_t value, stamp;
    if (src < 0) {
        value = pvn::cal_point_value(-src);
        stamp = pvn::cal_last_change(-src);
    } else {
        value = pvn::digi_current_value(src);
        stamp = pvn::digi_last_change(src);
    }
    const uint8_t state = value != 0 ? 1 : 0;
    const uint8_t o = pvn::digi_override_status(t);
    // Nothing to switch, so a waiting delay is cancelled; a source that returns to the old state
    // in time thus never moves the relay.
    if (o == OVERRIDE_HELD_A || o == OVERRIDE_HELD_B || state == pvn::digi_current_value(t)) {
        if (pvn::mis_ro_end_of_delay(i) != 0)
            Gl_putval(0, mis_ro_end_of_delay, i);
        return;
    }
    const int64_t now = Now();
    // A stamp later than now counts as now, so after a clock change the due time lies at most one
    // full delay ahead.
    const int64_t target_stamp = pvn::digi_last_change(t) < now ? pvn::digi_last_change(t) : now;
    const int64_t source_stamp = stamp < now ? stamp : now;
    int64_t a, b;
    if (state) {
        a = int64_t{pvn::mis_ro_min_offtime(i)} * SECONDS_PER_MINUTE + target_stamp;
        b = int64_t{pvn::mis_ro_predelay(i)} * SECONDS_PER_MINUTE + source_stamp;
    } else {
        a = int64_t{pvn::mis_ro_min_ontime(i)} * SECONDS_PER_MINUTE + target_stamp;
        b = int64_t{pvn::mis_ro_postdelay(i)} * SECONDS_PER_MINUTE + source_stamp;
    }
    // Both waits must be over. With the target changed at 1000 and 5 minutes minimum off time, and
    // the source changed at 1250 and 2 minutes predelay, the times are 1300 and 1370, so the relay
    // switches at 1370.
    int64_t due = a > b ? a : b;
    if (due <= now) {
        Gl_putval(state, digi_current_value, DB_IDX_POINT, t);
        due = 0;
    }
    // Stored only on a change. Recalc_dirty_points marks this relay again once the stored time has
    // passed; 0 means no delay is running.
    if (due != pvn::mis_ro_end_of_delay(i))
        Gl_putval(static_cast<int32_t>(due), mis_ro_end_of_delay, i);
}

// Position of v between lo and hi in thousandths, limited to 0..1000. From 320 to 820, a value of
// 445 gives 125 * 1000 / 500 = 250. With lo above hi the action is reversed: from 800 down to 200,
// 350 gives 450 * 1000 / 600 = 750. Equal limits give 0 and avoid a division by zero.
int32_t Scale(int32_t v, int32_t lo, int32_t hi)
{
    if (lo == hi)
        return 0;
    if (lo > hi) {
        if (v < hi)
            return PER_MILLE;
        if (v > lo)
            return 0;
        return (lo - v) * PER_MILLE / (lo - hi);
    }
    if (v < lo)
        return 0;
    if (v > hi)
        return PER_MILLE;
    return (v - lo) * PER_MILLE / (hi - lo);
}

// Writes either a fixed override value, when the override point is in the configured state, or the
// scaled source value. An invalid source or override reference leaves the output at its last
// value.
void Analog_output(int32_t j)
{
    const int32_t t = pvn::mis_vo(j);
    if (t < 1 || t > POINTS_PER_KIND || pvn::anlg_bcast(t) == BCAST_REC)
        return;
    int32_t out;
    const int32_t ovr = pvn::mis_vo_digi_override_point(j);
    bool overridden = false;
    if (ovr != 0) {
        int32_t state;
        if (ovr >= 1 && ovr <= POINTS_PER_KIND)
            state = pvn::digi_current_value(ovr);
        else if (ovr < 0 && ovr >= -CAL_POINTS)
            state = pvn::cal_point_value(-ovr) != 0 ? 1 : 0;
        else
            return;
        overridden = state == pvn::mis_vo_digi_override_state(j);
    }
    if (overridden) {
        out = pvn::mis_vo_digi_override_vdc(j);
    } else {
        const int32_t s = pvn::mis_vo_si_control_point(j);
        int32_t v;
        if (s >= 1 && s <= POINTS_PER_KIND)
            v = pvn::anlg_current_value(s);
        else if (s < 0 && s >= -CAL_POINTS)
            v = pvn::cal_point_value(-s);
        else
            return;
        out = Scale(v, pvn::mis_vo_si_lo_limit(j), pvn::mis_vo_si_hi_limit(j));
    }
    const uint8_t o = pvn::anlg_override_status(t);
    if (o == OVERRIDE_HELD_A || o == OVERRIDE_HELD_B)
        return;
    const int16_t value = static_cast<int16_t>(out);
    Db_put_core(DB_CALL_GL_PUTA, DB_ARRAY, &value, anlg_current_value, Db_args(DB_IDX_POINT, t));
}

// Byte view of the pending words for the bit helpers; point p is bit p - 1.
uint8_t* Pending_bytes() { return reinterpret_cast<uint8_t*>(&pv::dbsy_calc_pt_pending(0)); }

}  // namespace

// Evaluates strictly from left to right without precedence: 1.0 + 2.0 * 3.0 gives 9.0. Returns 1
// for an on/off result and 0 for a number or a failure, so callers must look at the status to tell
// those two apart.
int32_t Calc_eval_expression(int16_t* values, uint8_t* statuses, const CAL_TOKEN* lines, int32_t n)
{
    if (!values || !statuses || !lines || n < 1 || n > LINES)
        return 0;
    const CAL_TOKEN& t = lines[n - 1];
    uint8_t& st = statuses[n - 1];
    int64_t e = 0;
    bool onoff = false, have_value = false;
    // A constant true condition; any arguments on the line are ignored.
    if (t.operand == TOKEN_TRUE) {
        values[n - 1] = IO_VALUE_ON;
        st = IO_STATUS_GOOD;
        return 1;
    }
    if (t.operand != 0) {
        const int32_t a = t.operand - CAL_REF_OPERAND_FIRST + 1;
        if (t.operand < CAL_REF_OPERAND_FIRST || t.operand > CAL_REF_OPERAND_LAST || !Usable(statuses, a)) {
            st = IO_STATUS_ERROR;
            return 0;
        }
        st = statuses[a - 1];
        onoff = Is_onoff_code(lines[a - 1].cls);
        e = values[a - 1];
        have_value = true;
    }
    uint8_t pending = 0;
    for (uint8_t tok : t.arg) {
        if (tok == 0)
            continue;
        // Operands and operators must alternate. An operand is due at the start and after each
        // operator.
        const bool want_operand = !have_value || pending != 0;
        if (Is_operator(tok) && !want_operand) {
            pending = tok;
            continue;
        }
        if (!Is_operand(tok) || !want_operand) {
            st = IO_STATUS_ERROR;
            return 0;
        }
        int64_t o = 0;
        bool operand_onoff = true;
        // The off token stands for the on/off value 0 and has no line behind it, so it brings no
        // status.
        if (tok != TOKEN_OFF) {
            const int32_t k = tok - CAL_REF_ARG_FIRST + 1;
            if (!Usable(statuses, k)) {
                st = IO_STATUS_ERROR;
                return 0;
            }
            o = values[k - 1];
            Worsen(&st, statuses[k - 1]);
            operand_onoff = Is_onoff_code(lines[k - 1].cls);
        }
        if (pending == 0) {
            e = o;
            onoff = operand_onoff;
        } else {
            e = Combine(pending, e, o);
            // Logic and comparison tokens lie below TOKEN_ADD and yield on/off; arithmetic yields
            // a number even from on/off operands.
            onoff = pending < TOKEN_ADD;
            pending = 0;
        }
        have_value = true;
    }
    // Rejects an empty expression, a trailing operator and a result beyond 16 bits. Only the final
    // value is range-checked, so 30000 + 10000 - 20000 is accepted.
    if (!have_value || pending != 0 || !Fits_16(e)) {
        st = IO_STATUS_ERROR;
        return 0;
    }
    values[n - 1] = static_cast<int16_t>(e);
    // An expression that refers to no line still has the cleared status, which later lines could
    // not use.
    if (st == IO_STATUS_CLEARED)
        st = IO_STATUS_GOOD;
    return onoff ? 1 : 0;
}

int32_t Io_time_window_active(const CAL_TOKEN* s, const CAL_TOKEN* t)
{
    constexpr int32_t DAY_MASK_ARG = 1;   // the day mask is byte 5 of the line, its second argument
    if (!s || !t)
        return 0;
    // The day bits are split over the two lines: the low byte is matched against the start line's
    // mask, the high byte against the end line's.
    const uint16_t days = pv::syst_current_bit_day();
    const bool day = (s->arg[DAY_MASK_ARG] & (days & 0xFF)) != 0 || (t->arg[DAY_MASK_ARG] & (days >> 8)) != 0;
    if (!day)
        return 0;
    const int32_t start = s->operand, end = t->operand, now = pv::syst_current_time();
    // The end is exclusive. If start is not before end, the window wraps past midnight: with start
    // 22 and end 6, both 23 and 5 are inside and 12 is outside. Equal times mean the whole day.
    const bool active = start < end ? (now >= start && now < end) : (now >= start || now < end);
    return active ? IO_VALUE_ON : IO_VALUE_OFF;
}

// Point numbers form consecutive ranges: calculations first, then relays, then analog outputs.
// Units other than the controller evaluate formulas but drive no outputs.
void Calc_io_point(int32_t point)
{
    if (point < IO_CALC_POINT_FIRST || point > IO_CALC_POINT_LAST)
        return;
    if (point <= CAL_POINTS)
        return Calc_point(point);
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return;
    if (point <= IO_CALC_VO_BASE)
        return Relay_output(point - IO_CALC_RO_BASE);
    Analog_output(point - IO_CALC_VO_BASE);
}

void Recalc_dirty_points()
{
    const int32_t now = Now();
    uint8_t* pending = Pending_bytes();
    const int32_t next = pv::mis_ro_next_end_of_delay();
    // Relays whose delay has run out are marked pending, as their source need not have changed
    // again. The stored earliest time spares the scan on other passes.
    if (next != 0 && next <= now) {
        const int32_t count = pv::mis_ro_count() < MISC_RO_COUNT ? pv::mis_ro_count() : MISC_RO_COUNT;
        for (int32_t i = count; i >= 1; --i) {
            const int32_t end = pvn::mis_ro_end_of_delay(i);
            if (end != 0 && end <= now)
                Set_bit_msb(pending, static_cast<uint32_t>(IO_CALC_RO_BASE + i - 1));
        }
    }
    const int32_t minute = now / SECONDS_PER_MINUTE;
    // Testing for a different minute, not a later one, also catches a clock set back. The marks
    // are merged into the pending words, so existing requests survive.
    if (minute != pv::cal_last_sched_minute()) {
        for (int32_t w = 0; w < CAL_PENDING_WORDS; ++w)
            pv::dbsy_calc_pt_pending(w) |= pv::cal_recalc_per_minute(w);
        pv::cal_last_sched_minute() = minute;
    }
    bool any = false;
    for (int32_t w = 0; w < PENDING_WORDS; ++w)
        any = any || pv::dbsy_calc_pt_pending(w) != 0;
    if (!any)
        return;
    // A zero entry ends the order list. The pending bit is read when its entry is reached, so a
    // bit set during this walk for a later entry is still served.
    for (int32_t k = 0; k < CMOPT_COUNT; ++k) {
        const int32_t p = pv::cal_depend_order(k);
        if (p == 0)
            break;
        if (p <= IO_CALC_POINT_LAST && Get_bit_msb(pending, static_cast<uint32_t>(p - 1)))
            Calc_io_point(p);
    }
    for (int32_t w = 0; w < CAL_PENDING_WORDS; ++w)
        pv::dbsy_calc_pt_pending(w) = 0;
}

namespace {

constexpr uint16_t NETWORK_RUNNING = 255;
constexpr uint8_t REMOTE_RECEIVED = 2;

// Strictly more than the timeout must have passed: with last 100 and timeout 60, the entry is
// stale from 161 on. The 64-bit difference cannot overflow.
bool Stale(int32_t now, int32_t last, int32_t timeout) { return int64_t{now} - last > timeout; }

// Walks the module list, whose entries are kind, address and sub-address, up to the first address
// 0. A timeout of 0 turns the check off, and a status already 0 is not written again.
void Watch_modules(int32_t now)
{
    const uint16_t rco = pv::syst_comm_timeout_rco();
    for (int32_t e = 0; e < DBSY_MODULE_LIST_MAX; ++e) {
        const uint8_t(&m)[3] = pv::dbsy_module_list(e);
        const BDPT_KIND kind = Bdpt_kind_from_number(m[0]);
        const int32_t addr = m[1], sub = m[2];
        if (addr == 0)
            break;
        if (kind == IOTYP_RCO) {
            if (rco != 0 && addr <= 99 && sub >= 1 && sub <= 9 &&
                Stale(now, pvn::dbsy_last_msg_time_rco(addr, sub), rco) &&
                pvn::dbsy_node_status_rco(addr, sub) != 0)
                Gl_putval(0, dbsy_node_status_rco, addr, sub);
            continue;
        }
        if (kind > BDPT_KIND_LAST || addr > 199)
            continue;
        int32_t timeout = pv::syst_comm_timeout_std(kind);
        // While this flag is set, modules of this kind are exempt from the timeout.
        if (kind == BDPT_KIND_59X && pv::syst_qzc59x_flash_in_progress() != 0)
            timeout = 0;
        if (timeout != 0 && Stale(now, pv::dbsy_last_msg_time(kind, addr - 1), timeout) &&
            pv::dbsy_node_status(kind, addr - 1) != 0)
            Gl_putval(0, dbsy_node_status, Bdpt_kind_number(kind) + 1, addr);
    }
}

void Watch_points(int32_t now)
{
    const uint16_t rcv = pv::syst_comm_timeout_rcv();
    const uint16_t cal = pv::syst_comm_timeout_cal();
    for (int32_t e = 0; e < DBSY_POINT_LIST_MAX; ++e) {
        DBSY_POINT_REC r;
        std::memcpy(&r, pv::dbsy_point_list(e), sizeof r);
        const int32_t c = r.pt;
        if (c == 0 && r.point == 0)
            break;   // the end of the list
        if (r.bcast == REMOTE_RECEIVED) {
            if (rcv == 0 || r.kind > BDPT_KIND_LAST)
                continue;
            // A received entry with a point number is timed by that point's own message time, and
            // a linked calculation point drops with it. Without a point number, the calculation
            // point's message time decides.
            if (r.point != 0) {
                const int32_t vc = POINT_KIND_DEF[r.kind].value_class;
                if (vc > VALUE_CLASS_DIGITAL || !Stale(now, pv::dbsy_last_msg_time_rcv(vc, r.point - 1), rcv))
                    continue;
                if (pv::dbsy_point_status_rcv(vc, r.point - 1) != 0)
                    Gl_putval(0, dbsy_point_status_rcv, vc + 1, r.point);
                if (r.addr == 0 && c >= 1 && c <= CAL_POINTS && pvn::dbsy_point_status_cal(c) != 0)
                    Gl_putval(0, dbsy_point_status_cal, c);
            } else if (r.addr == 0 && c >= 1 && c <= CAL_POINTS &&
                       Stale(now, pvn::dbsy_last_msg_time_cal(c), rcv) && pvn::dbsy_point_status_cal(c) != 0) {
                Gl_putval(0, dbsy_point_status_cal, c);
            }
            continue;
        }
        if (r.addr != 0 || cal == 0 || c < 1 || c > CAL_POINTS || !Stale(now, pvn::dbsy_last_msg_time_cal(c), cal))
            continue;
        // For stale local calculation points, an event is posted only where the alarm state
        // disagrees with the point's status; the last argument is the new state, 1 for active.
        const bool good = pvn::dbsy_point_status_cal(c) == IO_STATUS_GOOD;
        const bool enabled = pvn::alms_cal_comm_error(c) != 0;
        const bool active = pvn::alms_cal_comm_error_stat(c) == 1;
        if (good && enabled && active)
            Alarm_post_event(ALARM_DEF_CAL_COMM_ERROR, c, 0, 0, 0);
        else if (!good && enabled && !active)
            Alarm_post_event(ALARM_DEF_CAL_COMM_ERROR, c, 0, 0, 1);
    }
}

void Watch_displays(int32_t now)
{
    constexpr int32_t DISPLAYS = 21;
    if (pv::syst_allow_co2_display() == 0)
        return;
    const uint16_t timeout = pv::syst_comm_timeout_std(BDPT_KIND_GN);
    if (timeout == 0)
        return;
    for (int32_t d = 0; d < DISPLAYS; ++d) {
        // Unlike the module list, an unused address here is skipped and does not end the scan.
        const int32_t addr = pv::disp_addr(d);
        if (addr < 1 || addr > 199)
            continue;
        if (Stale(now, pv::dbsy_last_msg_time(BDPT_KIND_GN, addr - 1), timeout) &&
            pv::dbsy_node_status(BDPT_KIND_GN, addr - 1) != 0)
            Gl_putval(0, dbsy_node_status, Bdpt_kind_number(BDPT_KIND_GN) + 1, addr);
    }
}

}  // namespace

void Check_io_point_timeouts()
{
    // Unless the network is running, missing messages say nothing about a module, so all statuses
    // are left as they are.
    if (pv::syst_io_network_status() != NETWORK_RUNNING)
        return;
    const int32_t now = pv::syst_current_on_sec();
    Watch_modules(now);
    Watch_points(now);
    Watch_displays(now);
}
