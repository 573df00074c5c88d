/*
 * Keeps a calculated point's units, style, formula and value consistent. A change of units group
 * writes a generic style; the style action writes that style's template into the line and forces
 * token 1, so that the line action checks it through Cal_formula_check. A new value goes the other
 * way, out to the dependent calculations and to the linked point. Formula tokens are written
 * straight to storage and reported afterwards, and style_busy keeps the style action from
 * answering writes it caused itself.
 */
#include "db/changes/chg_cal.h"

#include <cstring>

#include "db/changes/chg_common.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "host/host_reset.h"
#include "kernel/kvars.h"

namespace {
constexpr uint8_t GROUP_OI = 0, GROUP_SI = 2;
constexpr uint8_t FLAG_OUTPUT = 1;
// Subtracting this from an analog units code gives the unit's offset among the SI ops.
constexpr uint8_t UNITS_ANALOG_FIRST = 4;
// Subs 0-24 are unit codes: the token's class is the unit code + 4.
constexpr uint8_t SUB_UNIT_LAST = 24;
// This op is the exception to the unit rule: it gets class DEGC, the class that a CALC of two DEGF
// values also gets.
constexpr uint8_t CAL_OP_DELTA_DEGF = 108;

// Returns a copy of token i of point p, both counted from 1. Changing the copy has no effect until
// Set_token stores it.
CAL_TOKEN Token(int32_t p, int32_t i)
{
    CAL_TOKEN t;
    std::memcpy(&t, pv::cal_formula_line(p - 1, i - 1), sizeof t);
    return t;
}

// Writes storage without running a change action, so the caller has to report the row with
// Chg_stored_row_directly when it is done.
void Set_token(int32_t p, int32_t i, const CAL_TOKEN& t)
{
    std::memcpy(pv::cal_formula_line(p - 1, i - 1), &t, sizeof t);
}

bool Refers_token(int32_t v, int32_t first, int32_t last) { return v >= first && v <= last; }

// The result class after the Refrig and computed rules (sub 100).
uint8_t Computed_class(CAL_TOKEN* t, int32_t p)
{
    // The class comes from the tokens referred to, so they must have theirs already;
    // Cal_formula_check ensures this by going through the line from position 1 upwards.
    uint8_t c = CAL_CLASS_NUMBER;
    if (t->op == CAL_OP_REFRIG) {
        // A Refrig op refers through argument 1 alone and its operand is a refrigerant number, so
        // the other argument bytes are cleared and an operand out of range becomes the default.
        t->arg[0] = t->arg[2] = t->arg[3] = 0;
        if (t->operand < 0 || t->operand > CAL_REFRIG_MAX)
            t->operand = CAL_REFRIG_DEFAULT;
        if (Refers_token(t->arg[1], CAL_REF_ARG_FIRST, CAL_REF_ARG_LAST))
            c = Token(p, t->arg[1] - (CAL_REF_ARG_FIRST - 1)).cls;
        // The op converts between pressure and temperature: a PSI input gives DEGF and a DEGF
        // input gives PSI. With any other input the reference is dropped.
        if (c == CAL_CLASS_PSI)
            return CAL_CLASS_DEGF;
        if (c == CAL_CLASS_DEGF)
            return CAL_CLASS_PSI;
        t->arg[1] = 0;
        return CAL_CLASS_NUMBER;
    }
    if (Refers_token(t->operand, CAL_REF_OPERAND_FIRST, CAL_REF_OPERAND_LAST))
        c = Token(p, t->operand - (CAL_REF_OPERAND_FIRST - 1)).cls;
    for (uint8_t b : t->arg) {
        if (!Refers_token(b, CAL_REF_ARG_FIRST, CAL_REF_ARG_LAST))
            continue;
        const uint8_t tc = Token(p, b - (CAL_REF_ARG_FIRST - 1)).cls;
        // Plain numbers do not affect the unit: DEGF combined with a NUMBER stays DEGF.
        if (tc == CAL_CLASS_NUMBER)
            continue;
        if (c == CAL_CLASS_NUMBER) {
            c = tc;
        } else if (tc != c) {
            // In a CALC, DEGF with DEGF becomes DEGC, and a further DEGF turns that back into DEGF
            // here.
            if ((c == CAL_CLASS_DEGC && tc == CAL_CLASS_DEGF) || (c == CAL_CLASS_DEGF && tc == CAL_CLASS_DEGC)) {
                c = CAL_CLASS_DEGF;
            } else {
                // Unlike units leave a plain number. Stopping is needed, as a later argument would
                // otherwise give the result a unit again.
                c = CAL_CLASS_NUMBER;
                break;
            }
        } else if (c == CAL_CLASS_DEGF && t->op == CAL_OP_CALC) {
            c = CAL_CLASS_DEGC;
        }
    }
    return c;
}

// Step 5: an operand naming a point must name one of the op's kind.
void Check_point_operand(CAL_TOKEN* t, uint8_t group)
{
    // Positive operands are point numbers and negative ones calculated points: -5 is calculated
    // point 5, at index 4. A mismatch clears the operand and keeps the token.
    if (t->operand >= 1 && t->operand <= 255) {
        const BDPT_KIND kind = Bdpt_kind_from_number(group);
        if (Db_point_info(Point_kind_class(kind), t->operand).kind != kind)
            t->operand = 0;
    } else if (t->operand >= -CAL_POINTS && t->operand <= -1) {
        const uint8_t u = pv::cal_formula_units(-t->operand - 1);
        // The units code is checked against the table's usable range before it serves as an index.
        if (u >= CAL_OP_REFUSED_FROM || io_type_table[u].group != group)
            t->operand = 0;
    } else {
        t->operand = 0;
    }
}

// Step 6: references of ops from 121 on must point backwards.
bool References_backwards(const CAL_TOKEN& t, int32_t i)
{
    // A Refrig operand is no reference and is left out. A token may not refer to itself either, so
    // token 4 can use tokens 1 to 3.
    if (t.op != CAL_OP_REFRIG && Refers_token(t.operand, CAL_REF_OPERAND_FIRST, CAL_REF_OPERAND_LAST) &&
        t.operand - (CAL_REF_OPERAND_FIRST - 1) >= i)
        return false;
    for (uint8_t b : t.arg)
        if (Refers_token(b, CAL_REF_ARG_FIRST, CAL_REF_ARG_LAST) && b - (CAL_REF_ARG_FIRST - 1) >= i)
            return false;
    return true;
}

// The style action's own re-entry flag, set while it writes the line.
uint8_t style_busy = 0;

// Templates: per style, the tokens from 1 (op, operand, first argument bytes).  An op of
// TEMPLATE_SI stands for the SI op of the point's unit.
constexpr uint8_t TEMPLATE_SI = 0xFF;
// The part of a token that a template sets; the remaining bytes start as 0 and the class is
// derived by the formula check.
struct TEMPLATE_TOKEN {
    uint8_t op;
    int16_t operand;
    uint8_t a0, a1;
};
struct TEMPLATE {
    uint8_t style;
    // How many entries of t are written; the rest of the line stays empty.
    uint8_t count;
    TEMPLATE_TOKEN t[8];
};
constexpr uint8_t SCHED_ARG = 127, SCHED_PAIR_ARG = 255;
// References in operands, argument bytes and copying output ops are token positions within the
// same template. A token inserted in the middle shifts the later ones, and every reference to
// those has to move along.
constexpr TEMPLATE TEMPLATES[] = {
    {CAL_STYLE_D_GENERIC, 6, {{71, 0, 0, 0}, {63, 0, 0, 0}, {140, 0, 0, 0}, {144, 181, 0, 0}, {63, 0, 0, 0}, {145, 195, 0, 0}}},
    {CAL_STYLE_D_CUT_IN_OUT, 8,
     {{77, 0, 0, 0}, {104, 800, 0, 0}, {104, 700, 0, 0}, {63, 0, 0, 0}, {140, 0, 0, 0}, {145, 181, 238, 202},
      {144, 181, 231, 203}, {63, 0, 0, 0}}},
    {CAL_STYLE_D_LATCH, 7,
     {{72, 0, 0, 0}, {71, 0, 0, 0}, {63, 0, 0, 0}, {140, 0, 0, 0}, {144, 181, 234, 215}, {145, 182, 0, 0}, {63, 0, 0, 0}}},
    {CAL_STYLE_D_SCHEDULE, 6,
     {{114, 0, 0, SCHED_ARG}, {115, 0, 0, SCHED_PAIR_ARG}, {63, 0, 0, 0}, {140, 0, 0, 0}, {63, 0, 0, 0}, {151, 195, 0, 0}}},
    {CAL_STYLE_D_CLONE, 5, {{71, 0, 0, 0}, {63, 0, 0, 0}, {140, 0, 0, 0}, {63, 0, 0, 0}, {151, 195, 0, 0}}},
    {CAL_STYLE_A_GENERIC, 8,
     {{TEMPLATE_SI, 0, 0, 0}, {TEMPLATE_SI, 0, 0, 0}, {71, 0, 0, 0}, {63, 0, 0, 0}, {140, 0, 0, 0}, {63, 0, 0, 0},
      {151, 183, 0, 0}, {152, 195, 0, 0}}},
    {CAL_STYLE_A_MINIMUM, 7,
     {{TEMPLATE_SI, 0, 0, 0}, {TEMPLATE_SI, 0, 0, 0}, {124, 181, 202, 0}, {63, 0, 0, 0}, {140, 0, 0, 0}, {63, 0, 0, 0},
      {153, 195, 0, 0}}},
    {CAL_STYLE_A_MAXIMUM, 7,
     {{TEMPLATE_SI, 0, 0, 0}, {TEMPLATE_SI, 0, 0, 0}, {125, 181, 202, 0}, {63, 0, 0, 0}, {140, 0, 0, 0}, {63, 0, 0, 0},
      {153, 195, 0, 0}}},
    {CAL_STYLE_A_AVERAGE, 7,
     {{TEMPLATE_SI, 0, 0, 0}, {TEMPLATE_SI, 0, 0, 0}, {126, 181, 202, 0}, {63, 0, 0, 0}, {140, 0, 0, 0}, {63, 0, 0, 0},
      {153, 195, 0, 0}}},
    {CAL_STYLE_A_LATCH, 6,
     {{TEMPLATE_SI, 0, 0, 0}, {71, 0, 0, 0}, {63, 0, 0, 0}, {140, 0, 0, 0}, {63, 0, 0, 0}, {151, 182, 0, 0}}},
    {CAL_STYLE_A_CLONE, 5, {{TEMPLATE_SI, 0, 0, 0}, {63, 0, 0, 0}, {140, 0, 0, 0}, {63, 0, 0, 0}, {151, 195, 0, 0}}},
};

// Returns null for a style without a template, which the style action turns into a refusal.
const TEMPLATE* Template_of(int32_t style)
{
    for (const TEMPLATE& t : TEMPLATES)
        if (t.style == style)
            return &t;
    return nullptr;
}

// Writes the style's template into p's line (all 13 tokens cleared first), directly.
void Write_template(int32_t p, const TEMPLATE& tp)
{
    // Units code 5 gives 1, hence the second SI op. Codes outside the analog units fall back to
    // the degF op.
    int32_t u = pv::cal_formula_units(p - 1) - UNITS_ANALOG_FIRST;
    if (u < 0 || u > SUB_UNIT_LAST)
        u = CAL_OP_SI_DEGF - CAL_OP_SI_FIRST;
    // One call clears the whole line because its tokens lie next to each other in storage.
    std::memset(pv::cal_formula_line(p - 1, 0), 0, static_cast<size_t>(CAL_TOKENS) * CAL_TOKEN_SIZE);
    for (int32_t k = 0; k < tp.count; ++k) {
        const TEMPLATE_TOKEN& s = tp.t[k];
        CAL_TOKEN t{};
        t.op = s.op == TEMPLATE_SI ? static_cast<uint8_t>(CAL_OP_SI_FIRST + u) : s.op;
        t.operand = s.operand;
        t.arg[0] = s.a0;
        t.arg[1] = s.a1;
        Set_token(p, k + 1, t);
    }
    Chg_stored_row_directly(cal_formula_line);
}

// A forced put of token 1 with its stored value: the line action checks and normalises the line.
void Force_token1(int32_t p)
{
    // Old and new token are equal, so the line action skips its editing steps and goes straight to
    // checking. Token 1 must not be empty here, because an empty one makes that action clear the
    // line.
    CAL_TOKEN t = Token(p, 1);
    Db_put_core(DB_CALL_FORCEVAL, DB_ARRAY, &t, cal_formula_line, Db_args(p, 1));
}

// With either of these override states the linked point keeps its value and the calculated one is
// not passed on.
constexpr uint8_t OVERRIDE_HELD_A = 2, OVERRIDE_HELD_B = 5;

void Chg_cal_module_reset() { style_busy = 0; }
const RESET_REGISTRATION reset_entry{RESET_RANK_DB, "db/changes/chg_cal", Chg_cal_module_reset};
}  // namespace

void Cal_formula_check(int32_t p)
{
    if (p < 1 || p > CAL_POINTS)
        return;
    bool changed = false;
    // The order matters: classes and copies are taken from earlier tokens, which have to be
    // repaired first.
    for (int32_t i = 1; i <= CAL_TOKENS; ++i) {
        const CAL_TOKEN before = Token(p, i);
        CAL_TOKEN t = before;
        if (t.op <= CAL_OP_BLANK || t.op == CAL_OP_SEPARATOR)
            continue;
        const IO_TYPE_ROW& row = io_type_table[t.op];
        bool empty = t.op >= CAL_OP_REFUSED_FROM || row.cls != IO_CLASS_OP;
        if (!empty) {
            // An output that carries the mark has no use for arguments, so leftovers are cleared.
            if (row.flag == FLAG_OUTPUT && t.operand == CAL_OUTPUT_MARK)
                std::memset(t.arg, 0, sizeof t.arg);
            if (row.sub == IO_SUB_COMPUTED) {
                t.cls = Computed_class(&t, p);
            } else if (row.sub == IO_SUB_DIGITAL) {
                t.cls = CAL_CLASS_DIGITAL;
            } else if (row.sub == IO_SUB_COPY) {
                // A copying output has its source position in the op itself: CAL_OP_OUT_FIRST
                // copies token 1, the next op token 2. A source at or after the output empties the
                // token.
                const int32_t src = t.op - (CAL_OP_OUT_FIRST - 1);
                if (t.op >= CAL_OP_OUT_FIRST && t.op <= CAL_OP_OUT_LAST && src < i)
                    t.cls = Token(p, src).cls;
                else
                    empty = true;
            } else if (row.sub <= SUB_UNIT_LAST) {
                t.cls = t.op == CAL_OP_DELTA_DEGF ? CAL_CLASS_DEGC : static_cast<uint8_t>(row.sub + CAL_CLASS_NUMBER);
            } else {
                empty = true;
            }
        }
        if (!empty) {
            // A nonzero operand of a point op is checked as a point. Tokens that do not take this
            // branch have their references checked instead.
            if (t.operand != 0 && row.group != IO_GROUP_NONE)
                Check_point_operand(&t, row.group);
            else if (t.op >= CAL_OP_REFRIG && !References_backwards(t, i))
                empty = true;
        }
        if (empty)
            t = CAL_TOKEN{};
        // Comparing whole tokens limits storing and reporting to real changes, so checking a
        // correct line again does nothing.
        if (std::memcmp(&t, &before, sizeof t) != 0) {
            Set_token(p, i, t);
            changed = true;
        }
    }
    if (changed)
        Chg_stored_row_directly(cal_formula_line);
}

DB_STATUS Cal_units_action(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t p = Chg_dim(args, DK_CALPT);
    const int32_t u = Chg_new_num(args);
    const uint8_t g = Io_type_group(u);
    // Units must belong to a known group or be none, and they cannot change while a point is
    // linked to this calculated point.
    if ((g == IO_GROUP_NONE && u != CAL_UNITS_NONE) || pv::dbsy_cal_bp_index(p - 1) != 0)
        return DB_VAL;
    // Within one group the formula is kept, so going from one analog unit to another does not
    // replace the line. Across groups the old ops no longer fit: no units empties the line through
    // its first token, and other units start from the generic template.
    if (Io_type_group(Chg_old_num(args)) != g) {
        if (u == CAL_UNITS_NONE) {
            const CAL_TOKEN empty{};
            Db_puta(&empty, cal_formula_line, p, 1);
        } else {
            Db_putval(u == CAL_UNITS_DIGITAL_CODE ? CAL_STYLE_D_GENERIC : CAL_STYLE_A_GENERIC, cal_formula_style, p);
        }
    }
    if (u == CAL_UNITS_NONE)
        Db_putdefault(cal_formula_desc, p);
    return DB_AOK;
}

DB_STATUS Cal_style_action(PARM_CB_ARGS* args)
{
    // The writes below can set the style again through the line action; the flag ends that loop.
    if (args->written == 0 || style_busy)
        return DB_AOK;
    const int32_t p = Chg_dim(args, DK_CALPT);
    const int32_t s = Chg_new_num(args);
    const int32_t u = pv::cal_formula_units(p - 1);
    const uint8_t ug = Io_type_group(u);
    // A style needs units of its own group, while CAL_STYLE_NONE is accepted with any.
    if (s != CAL_STYLE_NONE && (u == CAL_UNITS_NONE || Io_type_group(s) != ug))
        return DB_VAL;
    const int32_t b = pv::dbsy_cal_bp_index(p - 1);
    // For a linked point the receive style and a received broadcast go together: having one
    // without the other is refused.
    if (u != CAL_UNITS_NONE && b != 0) {
        if (ug == GROUP_SI && (pv::anlg_bcast(b - 1) == BCAST_RECEIVED) != (s == CAL_STYLE_A_RECEIVE))
            return DB_VAL;
        if (ug == GROUP_OI && (pv::digi_bcast(b - 1) == BCAST_RECEIVED) != (s == CAL_STYLE_D_RECEIVE))
            return DB_VAL;
    }
    // These styles have no formula of their own, so the line is cleared and the value returns to
    // its default.
    if (s == CAL_STYLE_NONE || s == CAL_STYLE_D_RECEIVE || s == CAL_STYLE_A_RECEIVE) {
        style_busy = 1;
        const CAL_TOKEN empty{};
        Db_puta(&empty, cal_formula_line, p, 1);
        Db_putdefault(cal_point_value, p);
        style_busy = 0;
        return DB_AOK;
    }
    const TEMPLATE* tp = Template_of(s);
    if (!tp)
        return DB_VAL;
    // The template is stored first and checked second. The line action derives the style from the
    // finished line and may store a different one than was asked for.
    Write_template(p, *tp);
    style_busy = 1;
    Force_token1(p);
    style_busy = 0;
    return DB_AOK;
}

DB_STATUS Cal_value_action(PARM_CB_ARGS* args)
{
    if (args->written == 0)
        return DB_AOK;
    const int32_t p = Chg_dim(args, DK_CALPT);
    Db_putval(pv::syst_current_tot_sec(), cal_last_change, p);
    // The front end only stamps: the controller computes the values and sends them.
    if (unit_type != UNIT_TYPE_CONTROLLER)
        return DB_AOK;
    const int32_t words = dim_kind[DK_CMOBM].count;
    // Marks the calculations that depend on this point. Or-ing keeps marks that are still waiting
    // from other points.
    for (int32_t w = 0; w < words; ++w)
        pv::dbsy_calc_pt_pending(w) |= pv::cal_recalc_per_calpt(p - 1, w);
    const int32_t b = pv::dbsy_cal_bp_index(p - 1);
    if (b == 0)
        return DB_AOK;
    const int32_t v = Chg_new_num(args);
    switch (pv::dbsy_cal_node_type(p - 1)) {
    case BDPT_KIND_OI: {
        const uint8_t o = pv::digi_override_status(b - 1);
        // A received input that ignores its broadcast is left alone too, as are the two override
        // states.
        if (o == OVERRIDE_HELD_A || o == OVERRIDE_HELD_B ||
            (pv::digi_bcast(b - 1) == BCAST_RECEIVED && pv::digi_ignore_broadcast(b - 1) != 0))
            break;
        // Any nonzero result counts as on, so 250 is passed on as 1.
        const uint8_t on = v != 0 ? 1 : 0;
        Db_put_core(DB_CALL_GL_PUTA, DB_ARRAY, &on, digi_current_value, Db_args(DB_IDX_POINT, b));
        break;
    }
    case BDPT_KIND_SI: {
        const uint8_t o = pv::anlg_override_status(b - 1);
        if (o == OVERRIDE_HELD_A || o == OVERRIDE_HELD_B)
            break;
        // The sensor's calibration is added on the way out: a result of 725 with a calibration of
        // -5 arrives as 720, while the calculated point itself keeps 725.
        const int16_t value = static_cast<int16_t>(v + pv::anlg_calibration(b - 1));
        Db_put_core(DB_CALL_GL_PUTA, DB_ARRAY, &value, anlg_current_value, Db_args(DB_IDX_POINT, b));
        break;
    }
    default:
        break;
    }
    return DB_AOK;
}
