// Calculated points: the formula vocabulary, the formula check, the units, style and value
// actions, and the formula line editor.
#include <cstring>
#include <vector>

#include "db/changes/chg_cal.h"
#include "db/changes/chg_common.h"
#include "db/dbcalcorder.h"
#include "db/startup/dbfinish.h"
#include "db/dbget.h"
#include "db/dbinventory.h"
#include "db/startup/dbload.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db/startup/dbstartup.h"
#include "db_gen/pv.h"
#include "kernel/kvars.h"
#include "tests/db/chg_support.h"

namespace {
// A token as the tests write it: op, operand, first two argument bytes.
struct TOK {
    uint8_t op;
    int16_t operand = 0;
    uint8_t a0 = 0, a1 = 0;
};

constexpr int32_t P = 7;   // the calculated point most tests use

CAL_TOKEN Tok(int32_t p, int32_t k)
{
    CAL_TOKEN t;
    std::memcpy(&t, pv::cal_formula_line(p - 1, k - 1), sizeof t);
    return t;
}

// The line's ops, positions 1-13.
std::vector<int> Ops(int32_t p = P)
{
    std::vector<int> v;
    for (int k = 1; k <= CAL_TOKENS; ++k)
        v.push_back(Tok(p, k).op);
    return v;
}

// Writes a line directly (no action), the rest of it empty.
void Set_line(int32_t p, std::initializer_list<TOK> toks)
{
    std::memset(pv::cal_formula_line(p - 1, 0), 0, CAL_TOKENS * CAL_TOKEN_SIZE);
    int k = 0;
    for (const TOK& t : toks) {
        CAL_TOKEN c{};
        c.op = t.op;
        c.operand = t.operand;
        c.arg[0] = t.a0;
        c.arg[1] = t.a1;
        std::memcpy(pv::cal_formula_line(p - 1, k++), &c, sizeof c);
    }
}

// One token written as the screens write it: op, operand and argument bytes of the token there.
int32_t Edit(int32_t k, uint8_t op, int32_t p = P)
{
    CAL_TOKEN t = Tok(p, k);
    t.op = op;
    return Db_puta(&t, cal_formula_line, p, k);
}

// A cleared line: the default line (blank, separating line, blank), with nothing else in it; the
// first position may also be empty.
void Expect_cleared(int32_t p = P)
{
    const std::vector<int> ops = Ops(p);
    EXPECT_TRUE(ops[0] == 0 || ops[0] == CAL_OP_BLANK) << ops[0];
    EXPECT_EQ(std::vector<int>(ops.begin() + 1, ops.end()),
              (std::vector<int>{CAL_OP_SEPARATOR, CAL_OP_BLANK, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

class Cal : public ChgTest {
protected:
    void SetUp() override
    {
        ChgTest::SetUp();
        unit_type = UNIT_TYPE_CONTROLLER;
    }
    // Point P with units code u and a style written through the actions.
    static void Make(int32_t units, int32_t style, int32_t p = P)
    {
        ASSERT_EQ(Db_putval(units, cal_formula_units, p), DB_AOK);
        if (style != pv::cal_formula_style(p - 1)) {
            ASSERT_EQ(Db_putval(style, cal_formula_style, p), DB_AOK);
        }
    }
};
}  // namespace

TEST_F(Cal, TheVocabularyHasARowForEveryByte)
{
    EXPECT_EQ(io_type_table.size(), 256u);
    EXPECT_EQ(io_type_table[2].cls, IO_CLASS_UNITS);
    for (int c = 4; c <= 24; ++c) {
        EXPECT_EQ(io_type_table[c].cls, IO_CLASS_UNITS) << c;
        EXPECT_EQ(io_type_table[c].sub, c - 4) << c;
    }
    for (int c : {31, 32, 33, 34, 35, 36, 41, 42, 43, 44, 45, 46, 47})
        EXPECT_EQ(io_type_table[c].cls, IO_CLASS_STYLE) << c;
    for (int c : {3, 25, 30, 37, 40, 48, 95, 100, 106, 110, 200, 250, 255})
        EXPECT_EQ(io_type_table[c].cls, IO_CLASS_UNUSED) << c;
    struct {
        int code, kind;
    } kinds[] = {{2, 0}, {72, 0}, {71, 1}, {73, 3}, {74, 2}, {94, 2}, {4, 2}, {24, 2},
                 {249, 255}, {95, 255}, {121, 255}, {31, 255}, {0, 255}, {-1, 255}, {256, 255}};
    for (const auto& k : kinds)
        EXPECT_EQ(Bdpt_kind_number(Cal_op_point_kind(k.code)), k.kind) << k.code;
}

TEST_F(Cal, TheCheckDerivesClassesAndRemovesWhatDoesNotPointBackwards)
{
    // Outputs copying a token: an earlier one keeps its class, itself empties.
    Set_line(P, {{77}, {63}, {153}, {140}, {151}});
    Cal_formula_check(P);
    EXPECT_EQ(Tok(P, 1).cls, CAL_CLASS_DEGF);
    EXPECT_EQ(Tok(P, 3).op, 0);
    EXPECT_EQ(Tok(P, 5).op, 151);
    EXPECT_EQ(Tok(P, 5).cls, CAL_CLASS_DEGF);

    // Refrig: psi gives °F, °F gives psi, a digital input gives a plain number and no reference.
    Set_line(P, {{75}, {77}, {72}, {121, 40, 9, 201}, {121, 5, 0, 202}, {121, 5, 0, 203}});
    Cal_formula_check(P);
    EXPECT_EQ(Tok(P, 4).cls, CAL_CLASS_DEGF);
    EXPECT_EQ(Tok(P, 4).operand, 3);   // refrigerant 40 does not exist
    EXPECT_EQ(Tok(P, 4).arg[0], 0);
    EXPECT_EQ(Tok(P, 5).cls, CAL_CLASS_PSI);
    EXPECT_EQ(Tok(P, 6).cls, CAL_CLASS_NUMBER);
    EXPECT_EQ(Tok(P, 6).arg[1], 0);

    // Calc: two °F make a difference (°C class), °F with a difference stays °F, °F with psi a
    // plain number.
    Set_line(P, {{77}, {77}, {108}, {75}, {131, 181, 202}, {131, 181, 203}, {131, 181, 204}});
    Cal_formula_check(P);
    EXPECT_EQ(Tok(P, 5).cls, CAL_CLASS_DEGC);
    EXPECT_EQ(Tok(P, 6).cls, CAL_CLASS_DEGF);
    EXPECT_EQ(Tok(P, 7).cls, CAL_CLASS_NUMBER);

    // Forward references and unknown or refused ops go.
    Set_line(P, {{124, 181, 203}, {131, 183}, {95}, {249}, {255}, {126, 181, 201}, {125, 184}});
    Cal_formula_check(P);
    EXPECT_EQ(Ops(), (std::vector<int>{0, 0, 0, 0, 0, 126, 125, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Cal, PointOperandsMustNameAPointOfTheOpsKind)
{
    const int32_t si = New_point(Bdpt_kind_from_number(2), Board(3, 1));
    New_point(Bdpt_kind_from_number(0), Board(3, 1));
    const int32_t oi = New_point(Bdpt_kind_from_number(0), Board(3, 2));   // digital point 2: analogue point 2 is none
    pv::cal_formula_units(11) = 5;   // calculated point 12: analogue psi
    pv::cal_formula_units(12) = 2;   // calculated point 13: digital
    Set_line(P, {{74, static_cast<int16_t>(si)}, {74, static_cast<int16_t>(oi)}, {72, static_cast<int16_t>(oi)},
                 {74, -12}, {74, -13}, {72, -13}, {74, 300}, {74, -97}});
    Cal_formula_check(P);
    EXPECT_EQ(Tok(P, 1).operand, si);
    EXPECT_EQ(Tok(P, 2).operand, 0);
    EXPECT_EQ(Tok(P, 3).operand, oi);
    EXPECT_EQ(Tok(P, 4).operand, -12);
    EXPECT_EQ(Tok(P, 5).operand, 0);
    EXPECT_EQ(Tok(P, 6).operand, -13);
    EXPECT_EQ(Tok(P, 7).operand, 0);
    EXPECT_EQ(Tok(P, 8).operand, 0);
}

TEST_F(Cal, UnitsChooseTheirGenericTemplateAndNoneClearsThePoint)
{
    std::strcpy(pv::raw::cal_formula_desc(P - 1), "Door");
    Make(2, 31);
    EXPECT_EQ(pv::cal_formula_style(P - 1), 31);
    EXPECT_EQ(Ops(), (std::vector<int>{71, 63, 140, 144, 63, 145, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pv::dbsy_point_status_cal(P - 1), 2);
    ASSERT_EQ(Db_putval(0, cal_formula_units, P), DB_AOK);
    EXPECT_EQ(pv::cal_formula_style(P - 1), 0);
    Expect_cleared();
    EXPECT_STREQ(pv::cal_formula_desc(P - 1), "");
    EXPECT_EQ(pv::dbsy_point_status_cal(P - 1), 0);
    // A code that is no units code, or a point assigned to a board point, is refused.
    EXPECT_EQ(Db_putval(3, cal_formula_units, P), DB_VAL);
    pv::dbsy_cal_bp_index(P - 1) = 4;
    EXPECT_EQ(Db_putval(8, cal_formula_units, P), DB_VAL);
    EXPECT_EQ(pv::cal_formula_units(P - 1), 0);
}

TEST_F(Cal, StylesOfTheWrongKindOrAgainstTheBroadcastAreRefused)
{
    EXPECT_EQ(Db_putval(41, cal_formula_style, P), DB_VAL);   // no units code
    Make(8, 41);
    EXPECT_EQ(Db_putval(31, cal_formula_style, P), DB_VAL);   // a digital style
    pv::dbsy_cal_bp_index(P - 1) = 12;
    pv::raw::anlg_bcast(11) = 0;
    EXPECT_EQ(Db_putval(45, cal_formula_style, P), DB_VAL);   // not received by broadcast
    pv::raw::anlg_bcast(11) = 2;
    EXPECT_EQ(Db_putval(42, cal_formula_style, P), DB_VAL);   // received: only Receive
    EXPECT_EQ(Db_putval(45, cal_formula_style, P), DB_AOK);
    Expect_cleared();
    // A Receive point takes no edit but the clear.
    EXPECT_EQ(Edit(1, 74), DB_VAL);
    EXPECT_EQ(Edit(1, 0), DB_AOK);
    EXPECT_EQ(pv::cal_formula_style(P - 1), 45);
}

TEST_F(Cal, TheTemplatesAreRecognisedAsTheirStyles)
{
    struct Case {
        int32_t units, style, derived;
    } cases[] = {
        {2, 31, 31}, {2, 32, 32}, {2, 33, 33}, {2, 34, 34}, {2, 36, 36},
        {8, 41, 41}, {8, 42, 42}, {8, 43, 43}, {8, 44, 44}, {8, 46, 41}, {8, 47, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Db_putval(0, cal_formula_units, P);
        Make(c.units, c.style);
        EXPECT_EQ(pv::cal_formula_style(P - 1), c.derived);
        // Forcing token 1 checks and derives again without changing anything.
        const std::vector<int> before = Ops();
        CAL_TOKEN t = Tok(P, 1);
        ASSERT_EQ(Db_put_core(DB_CALL_FORCEVAL, DB_ARRAY, &t, cal_formula_line, Db_args(P, 1)), DB_AOK);
        EXPECT_EQ(Ops(), before);
        EXPECT_EQ(pv::cal_formula_style(P - 1), c.derived);
    }
    // The analogue templates use the SI op of the point's unit.
    Db_putval(0, cal_formula_units, P);
    Make(9, 41);   // unit code 5, percent
    EXPECT_EQ(Tok(P, 1).op, 79);
    EXPECT_EQ(Tok(P, 1).cls, CAL_CLASS_PERCENT);
}

TEST_F(Cal, ClearingPositionOneClearsTheWholeFormula)
{
    Make(8, 42);
    EXPECT_EQ(Edit(1, 0), DB_AOK);
    Expect_cleared();
    EXPECT_EQ(pv::cal_formula_style(P - 1), 0);
    EXPECT_EQ(pv::dbsy_point_status_cal(P - 1), 2);
    // Also when the token was already empty (an unchanged write).
    Set_line(P, {{0}, {74}, {140}, {151}});
    EXPECT_EQ(Edit(1, 0), DB_AOK);
    Expect_cleared();
}

TEST_F(Cal, InsertAndDeleteRenumberTheReferences)
{
    Make(8, 41);   // SI; SI; RO; blank; LINE; blank; 151 w 183; 152 w 195
    ASSERT_EQ(Edit(2, CAL_OP_INSERT), DB_AOK);
    EXPECT_EQ(Ops(), (std::vector<int>{78, 63, 78, 71, 140, 63, 151, 153, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Tok(P, 7).operand, 184);
    EXPECT_EQ(Tok(P, 8).operand, 195);

    Db_putval(0, cal_formula_units, P);
    Make(8, 41);
    ASSERT_EQ(Edit(2, CAL_OP_DELETE), DB_AOK);
    // Token 3 moved to 2 and the output that copied token 2 went; the line keeps its blanks.
    EXPECT_EQ(Tok(P, 2).op, 71);
    EXPECT_EQ(Ops()[2], 63);
    bool found_151 = false;
    for (int k = 1; k <= 13; ++k) {
        EXPECT_NE(Tok(P, k).op, 152) << k;
        if (Tok(P, k).op == 151) {
            found_151 = true;
            EXPECT_EQ(Tok(P, k).operand, 182);
        }
    }
    EXPECT_TRUE(found_151);
}

TEST_F(Cal, TheSeparatingLine)
{
    Make(8, 41);
    const std::vector<int> before = Ops();
    EXPECT_EQ(Edit(11, CAL_OP_SEPARATOR), DB_VAL);
    EXPECT_EQ(Edit(1, CAL_OP_SEPARATOR), DB_VAL);
    EXPECT_EQ(Edit(5, 74), DB_VAL);   // the line is only pushed on by an insert
    EXPECT_EQ(Ops(), before);
    ASSERT_EQ(Edit(4, CAL_OP_SEPARATOR), DB_AOK);
    int lines = 0;
    for (int op : Ops())
        lines += op == CAL_OP_SEPARATOR;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Ops()[3], CAL_OP_SEPARATOR);
    // Outputs stand only after the line, ops below 140 only before it.
    EXPECT_EQ(Edit(2, 151), DB_VAL);
    EXPECT_EQ(Edit(6, 74), DB_VAL);
}

TEST_F(Cal, ChosenOpsTakeTheirDefaultsAndMetricOpsTheirImperialTwins)
{
    Make(8, 41);
    Set_line(P, {{75}, {0}, {140}, {151, 195}});
    Cal_formula_check(P);
    ASSERT_EQ(Edit(2, CAL_OP_REFRIG), DB_AOK);
    EXPECT_EQ(Tok(P, 2).op, CAL_OP_REFRIG);
    EXPECT_EQ(Tok(P, 2).operand, 3);
    EXPECT_EQ(Tok(P, 2).arg[1], 201);
    EXPECT_EQ(Tok(P, 2).cls, CAL_CLASS_DEGF);
    ASSERT_EQ(Edit(1, 78), DB_AOK);
    EXPECT_EQ(Tok(P, 1).op, 77);
    // A schedule pair cannot be edited by its second half.
    Set_line(P, {{114, 0, 0, 127}, {115, 0, 0, 255}, {63}, {140}, {151, 195}});
    EXPECT_EQ(Edit(2, 74), DB_VAL);
    EXPECT_EQ(Edit(3, CAL_OP_SCHED_PAIR), DB_VAL);
}

TEST_F(Cal, DeletingAScheduleRemovesThePairAndRenumbersPastBoth)
{
    Make(8, 41);
    // schedule pair; SI; Calc over the SI; line; output of the Calc.
    Set_line(P, {{114, 0, 0, 127}, {115, 0, 0, 255}, {77}, {131, 183}, {140}, {154, 195}});
    Cal_formula_check(P);
    ASSERT_EQ(Edit(1, CAL_OP_DELETE), DB_AOK);
    EXPECT_EQ(Tok(P, 1).op, 77);
    EXPECT_EQ(Tok(P, 2).op, 131);
    EXPECT_EQ(Tok(P, 2).operand, 181);   // still the SI, now at position 1
    bool output = false;
    for (int k = 1; k <= 13; ++k)
        if (Tok(P, k).op == 152)
            output = true;
    EXPECT_TRUE(output);
}

TEST_F(Cal, ValuesAreSentToTheBoardPointOnTheControllerOnly)
{
    const int32_t b = New_point(Bdpt_kind_from_number(2), Board(5, 1));
    pv::dbsy_cal_bp_index(P - 1) = static_cast<uint8_t>(b);
    pv::dbsy_cal_node_type(P - 1) = BDPT_KIND_SI;
    pv::raw::anlg_calibration(b - 1) = 5;
    pv::cal_recalc_per_calpt(P - 1, 2) = 0x30;
    pv::syst_current_tot_sec() = 4000;
    ASSERT_EQ(Db_putval(123, cal_point_value, P), DB_AOK);
    EXPECT_EQ(pv::cal_last_change(P - 1), 4000);
    EXPECT_EQ(pv::dbsy_calc_pt_pending(2), 0x30);
    EXPECT_EQ(pv::anlg_current_value(b - 1), 128);
    const auto q = Queued(anlg_current_value);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].idx[0], DB_IDX_POINT);
    EXPECT_EQ(q[0].idx[1], b);
    // Held by an override: not written.
    pv::raw::anlg_override_status(b - 1) = 2;
    ASSERT_EQ(Db_putval(200, cal_point_value, P), DB_AOK);
    EXPECT_EQ(pv::anlg_current_value(b - 1), 128);
    // The front end only stamps.
    pv::raw::anlg_override_status(b - 1) = 0;
    pv::dbsy_calc_pt_pending(2) = 0;
    unit_type = UNIT_TYPE_FRONT_END;
    pv::syst_current_tot_sec() = 4100;
    ASSERT_EQ(Db_putval(300, cal_point_value, P), DB_AOK);
    EXPECT_EQ(pv::cal_last_change(P - 1), 4100);
    EXPECT_EQ(pv::dbsy_calc_pt_pending(2), 0);
    EXPECT_EQ(pv::anlg_current_value(b - 1), 128);
}

TEST_F(Cal, ASavedLineWithAForwardReferenceLoadsRepaired)
{
    // The start-up's finishing step repairs the line, not the load's fix-up.
    db_load_services = DB_LOAD_SERVICES{};
    db_startup_services.cal_formula_check = Cal_formula_check;
    pv::cal_formula_units(P - 1) = 8;
    pv::cal_formula_style(P - 1) = 41;
    Set_line(P, {{78}, {131, 184}, {140}, {152, 195}});
    Chg_stored_row_directly(cal_formula_line);
    const std::vector<uint8_t> saved = Save_stream(DB_SAVE_ALL, 1000);
    Db_clear(true, nullptr);
    ASSERT_EQ(Load_stream(saved, DB_LOAD_ALL, 1000), DB_STREAM_DONE);
    ASSERT_EQ(Tok(P, 2).operand, 184);
    Db_startup_finish();
    EXPECT_EQ(Tok(P, 2).op, 0);   // referred to a later token
    EXPECT_EQ(Tok(P, 1).cls, CAL_CLASS_DEGC);
}
