// The formula line editor: the change action of cal_formula_line turns the write of one token
// into an edit of the whole line.
#include <cstring>

#include "db/changes/chg_cal.h"
#include "db/changes/chg_common.h"
#include "db/dbcalcorder.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"

namespace {
// Positions run 1-13; NONE marks "no position".
constexpr int32_t NONE = 14;
constexpr int32_t LINE_FIRST_POS = 2, LINE_LAST_POS = 10;
constexpr uint8_t CAL_OP_SI_BAR = 76, CAL_OP_SI_DEGC = 78;
constexpr uint8_t CAL_OP_NUMBER_PSI = 102, CAL_OP_NUMBER_BAR = 103, CAL_OP_NUMBER_DEGC = 105;
constexpr uint8_t CAL_OP_DELTA_DEGF = 108, CAL_OP_DELTA_DEGC = 109;
constexpr uint8_t SCHED_ARG = 127, SCHED_PAIR_ARG = 255;
constexpr int32_t ARG_REF_BYTE = 1;   // the argument byte a Refrig or a psychrometric op refers with
constexpr int32_t SCORE_MARKED_OUTPUT = 10000, SCORE_OTHER_OUTPUT = 1, SCORE_ODD = 100;
constexpr int32_t STYLE_UNSET = -1;
constexpr uint8_t GROUP_OI = 0, GROUP_SI = 2;
constexpr uint8_t STATUS_STARTING = 2, STATUS_OFFLINE = 0;

// The action's own re-entry flag, set around its nested writes.
uint8_t line_busy = 0;
void Chg_calline_reset() { line_busy = 0; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_calline", Chg_calline_reset};

// The line being edited, positions 1-13 (entry 0 unused).
struct LINE {
    CAL_TOKEN t[CAL_TOKENS + 1];
};

CAL_TOKEN Fixed(uint8_t op, int16_t operand = 0, uint8_t arg1 = 0)
{
    CAL_TOKEN t{};
    t.op = op;
    t.operand = operand;
    t.arg[ARG_REF_BYTE] = arg1;
    return t;
}

void Load(LINE* l, int32_t p)
{
    for (int32_t i = 1; i <= CAL_TOKENS; ++i)
        std::memcpy(&l->t[i], pv::cal_formula_line(p - 1, i - 1), CAL_TOKEN_SIZE);
}

void Store(const LINE& l, int32_t p)
{
    for (int32_t i = 1; i <= CAL_TOKENS; ++i)
        std::memcpy(pv::cal_formula_line(p - 1, i - 1), &l.t[i], CAL_TOKEN_SIZE);
    Chg_stored_row_directly(cal_formula_line);
}

int32_t First_line(const LINE& l)
{
    for (int32_t i = 1; i <= CAL_TOKENS; ++i)
        if (l.t[i].op == CAL_OP_SEPARATOR)
            return i;
    return NONE;
}

// The first position after k whose op is 63 or below (a free place), NONE when none is.
int32_t Free_after(const LINE& l, int32_t k)
{
    for (int32_t i = k + 1; i <= CAL_TOKENS; ++i)
        if (l.t[i].op <= CAL_OP_BLANK)
            return i;
    return NONE;
}

bool Same_body(const CAL_TOKEN& a, const CAL_TOKEN& b)
{
    return a.operand == b.operand && std::memcmp(a.arg, b.arg, sizeof a.arg) == 0;
}

// What became of each old position: its new position, 0 when references to it are removed.
struct RENUMBER {
    int32_t to[CAL_TOKENS + 1];
    bool before_line_touched;
};

void Renumber_init(RENUMBER* r)
{
    for (int32_t i = 0; i <= CAL_TOKENS; ++i)
        r->to[i] = i;
    r->before_line_touched = false;
}

void Note(RENUMBER* r, int32_t pos, int32_t line)
{
    if (pos < line)
        r->before_line_touched = true;
}

// References to the token now at position c are removed (its token was replaced).
void Renumber_replaced(RENUMBER* r, int32_t c)
{
    for (int32_t i = 1; i <= CAL_TOKENS; ++i)
        if (r->to[i] == c)
            r->to[i] = 0;
}

// The token now at position c was removed and the later ones moved down.
void Renumber_deleted(RENUMBER* r, int32_t c)
{
    for (int32_t i = 1; i <= CAL_TOKENS; ++i) {
        if (r->to[i] == c)
            r->to[i] = 0;
        else if (r->to[i] > c)
            --r->to[i];
    }
}

// The tokens now at positions first to last - 1 moved up by one.
void Renumber_moved_up(RENUMBER* r, int32_t first, int32_t last)
{
    for (int32_t i = 1; i <= CAL_TOKENS; ++i)
        if (r->to[i] >= first && r->to[i] < last)
            ++r->to[i];
}

// Removes the token at c: the later ones move down, token 13 becomes empty.
void Remove_at(LINE* l, int32_t c)
{
    for (int32_t i = c; i < CAL_TOKENS; ++i)
        l->t[i] = l->t[i + 1];
    l->t[CAL_TOKENS] = CAL_TOKEN{};
}

// Makes room at `at` by moving the tokens at to v - 1 up by one place.
void Open_at(LINE* l, int32_t at, int32_t v)
{
    for (int32_t i = v; i > at; --i)
        l->t[i] = l->t[i - 1];
}

int32_t Mapped(const RENUMBER& r, int32_t t) { return t >= 1 && t <= CAL_TOKENS ? r.to[t] : 0; }

void Apply_renumber(LINE* l, const RENUMBER& r)
{
    for (int32_t i = 1; i <= CAL_TOKENS; ++i) {
        CAL_TOKEN& t = l->t[i];
        if (t.op < CAL_OP_REFRIG || t.op == CAL_OP_SEPARATOR)
            continue;
        if (t.op >= CAL_OP_OUT_FIRST && t.op <= CAL_OP_OUT_LAST) {
            const int32_t to = Mapped(r, t.op - (CAL_OP_OUT_FIRST - 1));
            if (to == 0) {
                t = CAL_TOKEN{};
                continue;
            }
            t.op = static_cast<uint8_t>(to + CAL_OP_OUT_FIRST - 1);
        }
        if (t.op != CAL_OP_REFRIG && t.operand >= CAL_REF_OPERAND_FIRST && t.operand <= CAL_REF_OPERAND_LAST) {
            const int32_t to = Mapped(r, t.operand - (CAL_REF_OPERAND_FIRST - 1));
            t.operand = static_cast<int16_t>(to == 0 ? 0 : to + CAL_REF_OPERAND_FIRST - 1);
        }
        for (uint8_t& b : t.arg) {
            if (b < CAL_REF_ARG_FIRST || b > CAL_REF_ARG_LAST)
                continue;
            const int32_t to = Mapped(r, b - (CAL_REF_ARG_FIRST - 1));
            b = static_cast<uint8_t>(to == 0 ? 0 : to + CAL_REF_ARG_FIRST - 1);
        }
    }
}

uint8_t Imperial_twin(uint8_t op)
{
    switch (op) {
    case CAL_OP_SI_BAR: return CAL_OP_SI_FIRST + 1;   // SI_psi
    case CAL_OP_SI_DEGC: return CAL_OP_SI_DEGF;
    case CAL_OP_NUMBER_BAR: return CAL_OP_NUMBER_PSI;
    case CAL_OP_NUMBER_DEGC: return CAL_OP_NUMBER_DEGF;
    case CAL_OP_DELTA_DEGC: return CAL_OP_DELTA_DEGF;
    default: return op;
    }
}

// Defaults of an op chosen on its own (its operand and argument bytes untouched).
CAL_TOKEN Chosen_op_defaults(const LINE& l, int32_t k, uint8_t op)
{
    if (op == CAL_OP_REFRIG) {
        CAL_TOKEN t = Fixed(CAL_OP_REFRIG, CAL_REFRIG_DEFAULT);
        int32_t other_refrig = 0;
        for (int32_t j = k - 1; j >= 1; --j) {
            const uint8_t c = l.t[j].cls;
            if (c != CAL_CLASS_PSI && c != CAL_CLASS_DEGF)
                continue;
            if (l.t[j].op != CAL_OP_REFRIG) {
                t.arg[ARG_REF_BYTE] = static_cast<uint8_t>(CAL_REF_ARG_FIRST - 1 + j);
                return t;
            }
            if (other_refrig == 0)
                other_refrig = j;
        }
        if (other_refrig != 0)
            t.arg[ARG_REF_BYTE] = static_cast<uint8_t>(CAL_REF_ARG_FIRST - 1 + other_refrig);
        return t;
    }
    if (op == CAL_OP_DEWPOINT || op == CAL_OP_WETBULB) {
        CAL_TOKEN t = Fixed(op);
        int32_t temp = 0, humidity = 0;
        for (int32_t j = k - 1; j >= 1 && (temp == 0 || humidity == 0); --j) {
            if (temp == 0 && l.t[j].cls == CAL_CLASS_DEGF && l.t[j].op != op)
                temp = j;
            if (humidity == 0 && l.t[j].cls == CAL_CLASS_PERCENT)
                humidity = j;
        }
        if (temp != 0)
            t.operand = static_cast<int16_t>(CAL_REF_OPERAND_FIRST - 1 + temp);
        if (humidity != 0)
            t.arg[ARG_REF_BYTE] = static_cast<uint8_t>(CAL_REF_ARG_FIRST - 1 + humidity);
        return t;
    }
    return Fixed(op);
}

// Step 9: blanks and the separating line put in order.  The editor never puts the line at
// position 1 or after 10; a line there (from a loaded file or another unit) counts as none, so
// that the line ends at 2 to 10 like every line the editor makes.
void Normalise(LINE* l)
{
    for (int32_t i = 1; i <= CAL_TOKENS; ++i)
        if (l->t[i].op == CAL_OP_SEPARATOR && (i < LINE_FIRST_POS || i > LINE_LAST_POS))
            l->t[i] = CAL_TOKEN{};
    int32_t line = 0;
    int32_t i = CAL_TOKENS;
    for (; i >= 1; --i) {
        CAL_TOKEN& t = l->t[i];
        if (t.op == CAL_OP_BLANK) {
            if (line == 0)
                t = CAL_TOKEN{};
        } else if (t.op == CAL_OP_SEPARATOR) {
            if (line == 0) {
                line = i;
                if (i != CAL_TOKENS)
                    l->t[i + 1].op = CAL_OP_BLANK;
            } else {
                t = CAL_TOKEN{};
            }
        } else if (t.op != CAL_OP_EMPTY) {
            if (line == 0 && i != CAL_TOKENS && t.operand != CAL_OUTPUT_MARK)
                l->t[i + 1].op = CAL_OP_BLANK;
            break;
        }
    }
    for (--i; i >= 1; --i) {
        CAL_TOKEN& t = l->t[i];
        if (t.op == CAL_OP_EMPTY) {
            t = Fixed(CAL_OP_BLANK);
        } else if (t.op == CAL_OP_SEPARATOR) {
            if (line == 0)
                line = i;
            else
                t = CAL_TOKEN{};
        }
    }
    if (line == 0)
        l->t[LINE_FIRST_POS] = Fixed(CAL_OP_SEPARATOR);
}

// The one non-blank token before the line when it is a point op: its position, else 0.
int32_t Single_point_input(const LINE& l, int32_t line)
{
    int32_t found = 0, count = 0;
    for (int32_t i = 1; i < line && i <= CAL_TOKENS; ++i) {
        const uint8_t op = l.t[i].op;
        if (op == CAL_OP_EMPTY || op == CAL_OP_BLANK)
            continue;
        ++count;
        found = io_type_table[op].group != IO_GROUP_NONE ? i : 0;
    }
    return count == 1 ? found : 0;
}

// Calls f with each output after the line, in order, skipping blanks and stopping at the first
// empty token.
template <class F>
void For_outputs(const LINE& l, int32_t line, F f)
{
    for (int32_t i = line + 1; i <= CAL_TOKENS; ++i) {
        const CAL_TOKEN& t = l.t[i];
        if (t.op == CAL_OP_EMPTY)
            return;
        if (t.op != CAL_OP_BLANK)
            f(t);
    }
}

int32_t Digital_style(const LINE& l, int32_t line)
{
    int32_t e = CAL_STYLE_D_GENERIC;
    for (int32_t i = 1; i < line; ++i)
        if (l.t[i].op == CAL_OP_SCHED)
            e = CAL_STYLE_D_SCHEDULE;
    int32_t score = 0, r = 0, last_marked = 0;
    For_outputs(l, line, [&](const CAL_TOKEN& t) {
        if (t.operand == CAL_OUTPUT_MARK) {
            score += SCORE_MARKED_OUTPUT;
            last_marked = t.op;
            return;
        }
        score += SCORE_OTHER_OUTPUT;
        const int32_t ref = t.operand != 0 ? t.operand - CAL_REF_OPERAND_FIRST : t.arg[ARG_REF_BYTE] - CAL_REF_ARG_FIRST;
        if (score == 1) {
            r = ref;
            if (r < 0 || r > 8 || io_type_table[l.t[r + 1].op].sub > IO_SUB_COMPUTED)
                score += SCORE_ODD;
        } else if (score == 2 && ref != r) {
            score += SCORE_ODD;
        }
    });
    if (score == 2)
        return CAL_STYLE_D_CUT_IN_OUT;
    if (score == SCORE_MARKED_OUTPUT && e == CAL_STYLE_D_GENERIC) {
        const int32_t q = Single_point_input(l, line);
        if (q != 0 && last_marked == CAL_OP_OUT_FIRST - 1 + q)
            return CAL_STYLE_D_CLONE;
        return e;
    }
    return score < SCORE_MARKED_OUTPUT ? CAL_STYLE_D_LATCH : e;
}

int32_t Analog_style(const LINE& l, int32_t line)
{
    int32_t e = STYLE_UNSET, m = 0;
    For_outputs(l, line, [&](const CAL_TOKEN& t) {
        m = (t.operand == CAL_OUTPUT_MARK && m <= 0) ? t.op : -1;
        if (e == CAL_STYLE_A_GENERIC)
            return;
        if (t.op < CAL_OP_OUT_FIRST || t.op > CAL_OP_OUT_LAST) {
            e = CAL_STYLE_A_GENERIC;
            return;
        }
        const uint8_t copied = l.t[t.op - (CAL_OP_OUT_FIRST - 1)].op;
        const int32_t x = copied == CAL_OP_MIN   ? CAL_STYLE_A_MINIMUM
                          : copied == CAL_OP_MAX ? CAL_STYLE_A_MAXIMUM
                          : copied == CAL_OP_AVG ? CAL_STYLE_A_AVERAGE
                                                 : 0;
        if (e == STYLE_UNSET)
            e = x != 0 ? x : CAL_STYLE_A_GENERIC;
        else if (x != e)
            e = CAL_STYLE_A_GENERIC;
    });
    if (m == 0)
        e = CAL_STYLE_A_LATCH;
    if (e == STYLE_UNSET)
        e = CAL_STYLE_A_GENERIC;
    if (m > 0) {
        const int32_t q = Single_point_input(l, line);
        if (q != 0 && m == CAL_OP_OUT_FIRST - 1 + q)
            e = CAL_STYLE_A_CLONE;
    }
    return e;
}

// Step 10: the style the shape of the formula gives.
int32_t Derived_style(const LINE& l, int32_t units)
{
    if (l.t[1].op == CAL_OP_EMPTY || units == CAL_UNITS_NONE)
        return CAL_STYLE_NONE;
    const int32_t line = First_line(l);
    return units == CAL_UNITS_DIGITAL_CODE ? Digital_style(l, line) : Analog_style(l, line);
}

// Step 12 and the end of a clear: the point's communication status, the point links.
void Finish(int32_t p)
{
    line_busy = 1;
    Db_putval(pv::cal_formula_units(p - 1) != CAL_UNITS_NONE ? STATUS_STARTING : STATUS_OFFLINE,
              dbsy_point_status_cal, p);
    Db_rebuild_point_links();
    line_busy = 0;
}

DB_STATUS Clear_line(int32_t p)
{
    line_busy = 1;
    Db_putdefault(cal_formula_line, p, DB_IDX_ALL);
    const uint8_t style = pv::cal_formula_style(p - 1);
    const uint8_t group = Io_type_group(pv::cal_formula_units(p - 1));
    int32_t next = CAL_STYLE_NONE;
    if (style == CAL_STYLE_D_RECEIVE || style == CAL_STYLE_A_RECEIVE)
        next = group == GROUP_OI ? CAL_STYLE_D_RECEIVE : group == GROUP_SI ? CAL_STYLE_A_RECEIVE : CAL_STYLE_NONE;
    Db_putval(next, cal_formula_style, p);
    line_busy = 0;
    Finish(p);
    return DB_AOK;
}

// Steps 5 to 8: the edit itself, on the local copy; *line_out gets the line position L of the
// edit.  DB_VAL when refused (nothing changed).
DB_STATUS Edit(LINE* l, int32_t k, const CAL_TOKEN& w, const CAL_TOKEN& prev, RENUMBER* rn, int32_t* line_out)
{
    const uint8_t prev_op = prev.op;
    if (prev_op == CAL_OP_SCHED_PAIR || w.op == CAL_OP_SCHED_PAIR)
        return DB_VAL;
    if (prev_op == CAL_OP_SEPARATOR && w.op != CAL_OP_INSERT)
        return DB_VAL;
    int32_t& line = *line_out;
    if (w.op == CAL_OP_SEPARATOR) {
        if (k < LINE_FIRST_POS || k > LINE_LAST_POS)
            return DB_VAL;
        l->t[k] = Fixed(CAL_OP_SEPARATOR);
        for (int32_t i = 1; i <= CAL_TOKENS; ++i)
            if (i != k && l->t[i].op == CAL_OP_SEPARATOR)
                l->t[i] = Fixed(CAL_OP_BLANK);
        line = k;
        if (prev_op != CAL_OP_EMPTY && prev_op != CAL_OP_BLANK) {
            Note(rn, k, line);
            Renumber_replaced(rn, k);
        }
    } else {
        line = First_line(*l);
    }
    switch (w.op) {
    case CAL_OP_EMPTY:
    case CAL_OP_BLANK:
        l->t[k] = w.op == CAL_OP_EMPTY ? CAL_TOKEN{} : Fixed(CAL_OP_BLANK);
        if (prev_op != (w.op == CAL_OP_EMPTY ? CAL_OP_BLANK : CAL_OP_EMPTY)) {
            Note(rn, k, line);
            Renumber_replaced(rn, k);
        }
        break;
    case CAL_OP_INSERT: {
        if (prev_op == CAL_OP_EMPTY || prev_op == CAL_OP_BLANK) {
            l->t[k] = Fixed(CAL_OP_BLANK);
            break;
        }
        if (prev_op == CAL_OP_SEPARATOR)
            line = k;
        const int32_t v = Free_after(*l, k);
        if (v == NONE || (line > LINE_LAST_POS - 1 && k <= line && v > line))
            return DB_VAL;
        Open_at(l, k, v);
        l->t[k] = Fixed(CAL_OP_BLANK);
        l->t[k + 1].op = prev_op;
        Note(rn, k, line);
        Renumber_moved_up(rn, k, v);
        break;
    }
    case CAL_OP_DELETE:
        if (k == 1 && l->t[2].op == CAL_OP_SEPARATOR) {
            l->t[1] = Fixed(CAL_OP_BLANK);
            if (prev_op != CAL_OP_EMPTY) {
                Note(rn, 1, line);
                Renumber_replaced(rn, 1);
            }
        } else {
            Remove_at(l, k);
            Note(rn, k, line);
            Renumber_deleted(rn, k);
        }
        break;
    case CAL_OP_SCHED: {
        if (k > line)
            return DB_VAL;
        const int32_t v = Free_after(*l, k);
        if (v == NONE || (line > LINE_LAST_POS - 1 && k <= line && v > line))
            return DB_VAL;
        // The tokens k + 1 to v - 1 move up; k takes the schedule, k + 1 its companion.
        Open_at(l, k + 1, v);
        l->t[k] = Same_body(w, prev) ? Fixed(CAL_OP_SCHED, 0, SCHED_ARG) : w;
        l->t[k + 1] = Fixed(CAL_OP_SCHED_PAIR, 0, SCHED_PAIR_ARG);
        Note(rn, k + 1, line);
        Renumber_moved_up(rn, k + 1, v);
        break;
    }
    default:
        if (k < line) {
            if (w.op > CAL_OP_SEPARATOR)
                return DB_VAL;
            const uint8_t op = Imperial_twin(w.op);
            if (Same_body(w, prev)) {
                l->t[k] = Chosen_op_defaults(*l, k, op);
            } else {
                l->t[k] = w;
                l->t[k].op = op;
            }
        } else if (w.op < CAL_OP_SEPARATOR) {
            return DB_VAL;
        }
        break;
    }
    return DB_AOK;
}

// Step 8's follow-up: the companion of a schedule whose head was edited goes too (at k after a
// delete, at k + 1 otherwise).
void Drop_companion(LINE* l, int32_t k, int32_t line, RENUMBER* rn)
{
    int32_t c = 0;
    if (l->t[k].op == CAL_OP_SCHED_PAIR)
        c = k;
    else if (k < CAL_TOKENS && l->t[k + 1].op == CAL_OP_SCHED_PAIR)
        c = k + 1;
    if (c == 0)
        return;
    if (c == 1 && l->t[2].op == CAL_OP_SEPARATOR) {
        l->t[1] = Fixed(CAL_OP_BLANK);
        Note(rn, k, line);
        Renumber_replaced(rn, k);
        return;
    }
    Remove_at(l, c);
    Note(rn, c, line);
    Renumber_deleted(rn, c);
}
}  // namespace

DB_STATUS Cal_line_action(PARM_CB_ARGS* args)
{
    if (line_busy)
        return DB_AOK;
    const int32_t p = Chg_dim(args, DK_CALPT);
    const int32_t k = Chg_dim(args, DK_FORML);
    if (p < 1 || p > CAL_POINTS || k < 1 || k > CAL_TOKENS)
        return DB_AOK;
    CAL_TOKEN w, prev;
    std::memcpy(&w, args->new_bytes, sizeof w);
    std::memcpy(&prev, args->old_value, sizeof prev);
    const uint8_t style = pv::cal_formula_style(p - 1);
    const bool clear = w.op == CAL_OP_EMPTY && k == 1;
    if ((style == CAL_STYLE_D_RECEIVE || style == CAL_STYLE_A_RECEIVE) && !clear)
        return DB_VAL;
    if (clear)
        return Clear_line(p);
    if (args->written == 0)
        return DB_AOK;
    LINE l;
    Load(&l, p);
    if (w.op != prev.op) {
        RENUMBER rn;
        Renumber_init(&rn);
        int32_t line = NONE;
        const DB_STATUS st = Edit(&l, k, w, prev, &rn, &line);
        if (st != DB_AOK)
            return st;
        if (prev.op == CAL_OP_SCHED)
            Drop_companion(&l, k, line, &rn);
        if (rn.before_line_touched)
            Apply_renumber(&l, rn);
        Store(l, p);
    }
    Cal_formula_check(p);
    Load(&l, p);
    Normalise(&l);
    Store(l, p);
    const int32_t e = Derived_style(l, pv::cal_formula_units(p - 1));
    if (e != pv::cal_formula_style(p - 1)) {
        pv::cal_formula_style(p - 1) = static_cast<uint8_t>(e);
        Chg_stored_directly(cal_formula_style, static_cast<uint32_t>(p - 1));
    }
    Finish(p);
    return DB_AOK;
}
