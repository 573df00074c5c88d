// Calculated points: the permission mask of the formula pick lists, the cells' rules, the units
// and style puts, and the editing history that restores through the database's restore command.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/lcd/lcd.h"
#include "Mmi/refresh.h"
#include "Mmi/screenrec.h"
#include "Mmi/scrstack.h"
#include "Mmi/undo.h"
#include "db/changes/chg_cal.h"
#include "db_gen/pv.h"
#include "screens/points/calpoints.h"
#include "screens/common/pointlist.h"
#include "screens/common/valentry.h"
#include "tests/screens/screens_test.h"
#include "tests/support/circuit_plant.h"
#include "db/dbpoint.h"

namespace {

constexpr int32_t C = 5;   // the calculated point under test

class Calpoints : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        cur_dim[DK_CALPT] = C;
    }
    static void Line(int32_t line, uint8_t token, int16_t value = 0)
    {
        CAL_TOKEN t{};
        t.op = token;
        t.operand = value;
        std::memcpy(pv::cal_formula_line(C - 1, line - 1), &t, sizeof t);
    }
    static CAL_TOKEN Stored(int32_t line)
    {
        CAL_TOKEN t;
        std::memcpy(&t, pv::cal_formula_line(C - 1, line - 1), sizeof t);
        return t;
    }
    static bool On(int32_t token) { return pv::list_enable(token) != 0; }
    // A formula cell: line `line`, cell `cell`.
    void Cell(int32_t line, int32_t cell, double value, bool real = false)
    {
        Focus(0, static_cast<uint16_t>(cell), static_cast<uint16_t>(line));
        if (real)
            Float_value(value);
        else
            Int_value(static_cast<int32_t>(value));
        Put(PUF_Put_calpt_cell);
    }
};

TEST_F(Calpoints, OnlyADigitalPointOffersFixedResultsAndDigitalResultLines)
{
    pv::cal_formula_units(C - 1) = 2;
    Line(1, 71);    // RO
    Line(2, 101);   // Number
    Line(3, 133);   // Logic
    Calpt_permission_mask(C);
    EXPECT_TRUE(On(144));
    EXPECT_TRUE(On(145));
    EXPECT_TRUE(On(151));
    EXPECT_FALSE(On(152));
    EXPECT_TRUE(On(153));
    pv::cal_formula_units(C - 1) = 4;
    Calpt_permission_mask(C);
    EXPECT_FALSE(On(144));
    EXPECT_FALSE(On(145));
    EXPECT_FALSE(On(151));
    EXPECT_TRUE(On(152));
    EXPECT_FALSE(On(153));
}

TEST_F(Calpoints, ASeparatorBlocksReferencesToItsLineAndBelow)
{
    pv::cal_formula_units(C - 1) = 4;
    Line(1, 101);
    Line(2, 101);
    Line(3, 140);
    Line(4, 101);
    Init(ENF_Init_calpt_detail);
    EXPECT_TRUE(On(181));
    EXPECT_TRUE(On(202));
    for (int32_t i = 2; i < 9; ++i) {
        EXPECT_FALSE(On(151 + i)) << i;
        EXPECT_FALSE(On(181 + i)) << i;
        EXPECT_FALSE(On(201 + i)) << i;
    }
    EXPECT_EQ(calpt_separator_row + 1, 11);   // the result headings' row
    EXPECT_EQ(refresh_hook != nullptr, true);
}

TEST_F(Calpoints, BarTokensAreStoredAsTheirStoredUnitAndNumbersInPsiTenths)
{
    Gl_putval(2, syst_mmiunits_pres);
    pv::cal_formula_units(C - 1) = 4;
    Calpt_permission_mask(C);
    EXPECT_TRUE(On(103));
    EXPECT_FALSE(On(102));
    Cell(1, 1, 76);
    EXPECT_EQ(Stored(1).op, 75);
    Cell(1, 1, 103);
    ASSERT_EQ(Stored(1).op, 102);
    Cell(1, 3, 1.0, true);
    EXPECT_EQ(Stored(1).operand, 145);   // 1 bar is 14.5 psi
}

TEST_F(Calpoints, CellsRefuseWhatBreaksTheirRule)
{
    pv::cal_formula_units(C - 1) = 2;
    Line(1, 114, 800);
    Line(2, 115, 900);
    Cell(1, 3, 2360);
    EXPECT_EQ(Stored(1).operand, 800);
    Cell(1, 3, 2359);
    EXPECT_EQ(Stored(1).operand, 2359);
    Cell(1, 5, 255);   // a day mask
    EXPECT_EQ(Stored(1).arg[1], 255);
    // Each rule on a line of its own point state: a refrigerant line after a temperature line.
    for (int32_t l = 1; l <= 13; ++l)
        Line(l, 0);
    Line(1, 77, 0);
    Line(2, 121, 3);
    Cell(2, 3, 39);
    EXPECT_EQ(Stored(2).operand, 3);
    Cell(2, 5, 150);
    EXPECT_EQ(Stored(2).arg[1], 0);
    Line(3, 107);
    Cell(3, 3, 40000);
    EXPECT_EQ(Stored(3).operand, 32767);
    // A token of another class changes nothing; an operator is a further operand, a first
    // operand is not.
    Cell(3, 1, 221);
    EXPECT_EQ(Stored(3).op, 107);
    Line(4, 131);
    Cell(4, 4, 245);
    EXPECT_EQ(Stored(4).arg[0], 245);
    Cell(4, 4, 181);
    EXPECT_EQ(Stored(4).arg[0], 245);
}

// A point line names a point that exists: a formula that names its own calculated point, a
// calculated point without units (deleted), one beyond the 96, or a point of the line's kind
// that is not configured is refused and nothing is stored; a configured point, another
// calculated point with units and "no point yet" (0) are stored.
TEST_F(Calpoints, APointLineRefusesItselfAndPointsThatDoNotExist)
{
    constexpr int32_t OTHER = 7, DELETED = 8;
    constexpr int16_t BEFORE = 3;   // the line's stored point before each entry
    constexpr uint8_t RO_LINE = 71, OI_LINE = 72;
    pv::cal_formula_units(C - 1) = 2;   // digital
    pv::cal_formula_units(OTHER - 1) = 2;
    pv::cal_formula_units(DELETED - 1) = 0;
    const int32_t oi = Plant_free_point(BDPT_KIND_OI);
    ASSERT_NE(oi, 0);
    const int32_t unused = oi - 1;   // slots are taken from the top: the one below is free
    BDPT_REC r{};
    Bdpt_lookup(&r, BDPT_KIND_OI, unused);
    ASSERT_EQ(r.kind_asked, BDPT_KIND_INVALID) << "slot " << unused << " is in use";
    const struct {
        const char* what;
        uint8_t line_token;
        int32_t value;
        bool stored;
    } cases[] = {
        {"itself", OI_LINE, -C, false},
        {"a deleted calculated point", OI_LINE, -DELETED, false},
        {"beyond the calculated points", OI_LINE, -97, false},
        {"an on/off input that is not configured", OI_LINE, unused, false},
        {"an on/off input on a relay line", RO_LINE, oi, false},
        {"a configured on/off input", OI_LINE, oi, true},
        {"another calculated point", OI_LINE, -OTHER, true},
        {"no point yet", OI_LINE, 0, true},
    };
    for (const auto& k : cases) {
        Line(1, k.line_token, BEFORE);
        Cell(1, 3, k.value);
        EXPECT_EQ(Stored(1).operand, k.stored ? k.value : BEFORE) << k.what;
    }
}

TEST_F(Calpoints, AReceivingPointOffersOnlyTheReceiveStyle)
{
    pv::cal_formula_units(C - 1) = 4;
    pv::dbsy_cal_bp_index(C - 1) = 7;
    pv::dbsy_cal_node_type(C - 1) = BDPT_KIND_SI;
    pv::raw::anlg_bcast(7 - 1) = 2;
    Calpt_permission_mask(C);
    EXPECT_FALSE(On(0));
    EXPECT_TRUE(On(35));
    EXPECT_TRUE(On(45));
    EXPECT_FALSE(On(41));
    EXPECT_FALSE(On(31));
    pv::raw::anlg_bcast(7 - 1) = 0;
    Calpt_permission_mask(C);
    EXPECT_TRUE(On(0));
    EXPECT_FALSE(On(45));
    EXPECT_TRUE(On(41));
}

TEST_F(Calpoints, UnitsAndStyleTakeOnlyTheirClass)
{
    Focus(cal_formula_units, 0, 0);
    Int_value(8);   // "SI °C" is stored as "SI °F"
    Put(PUF_Put_calpt_val);
    EXPECT_EQ(pv::cal_formula_units(C - 1), 7);
    Int_value(41);   // a style is no unit
    Put(PUF_Put_calpt_val);
    EXPECT_EQ(pv::cal_formula_units(C - 1), 7);
    Focus(cal_formula_style, 0, 0);
    Put(PUF_Put_calpt_val);
    EXPECT_EQ(pv::cal_formula_style(C - 1), 41);
}

TEST_F(Calpoints, TheHistoryHoldsFiftyStatesAndUndoRestoresThroughTheRestoreCommand)
{
    pv::cal_formula_units(C - 1) = 4;
    Line(1, 101, 10);
    Show(SCN_11_0502);
    Init(ENF_Init_calpt_detail);
    previous_screen = Shown_screen();
    ASSERT_EQ(undo_ring.size, 50);
    ASSERT_EQ(undo_ring.current, 0);
    for (int16_t v = 11; v <= 70; ++v) {
        Line(1, 101, v);
        Init(ENF_Init_calpt_detail);
    }
    EXPECT_NE(undo_ring.oldest, 0);   // the ring wrapped: the oldest states were dropped
    Line(1, 101, 71);
    Init(ENF_Init_calpt_detail);
    Undo();
    Init(ENF_Init_calpt_detail);
    int32_t word0 = 0;
    std::memcpy(&word0, pv::dbsy_global_command(), sizeof word0);
    EXPECT_EQ(word0, -21);   // the restore command ran (the interpreter negates what it ran)
    CAL_TOKEN staged;
    std::memcpy(&staged, pv::cal_restore_line(0), sizeof staged);
    EXPECT_EQ(staged.operand, 70);
    EXPECT_EQ(Stored(1).operand, 70);
}

TEST_F(Calpoints, OneVisitWritesAtMostOneAuditEntry)
{
    pv::cal_formula_units(C - 1) = 4;
    Line(1, 101, 10);
    Show(SCN_11_0502);
    Init(ENF_Init_calpt_detail);
    previous_screen = Shown_screen();
    const int32_t before = pv::audu_final_anum(0);
    Line(1, 101, 11);
    Init(ENF_Init_calpt_detail);
    const int32_t after_first = pv::audu_final_anum(0);
    EXPECT_NE(after_first, before);
    Line(1, 101, 12);
    Init(ENF_Init_calpt_detail);
    EXPECT_EQ(pv::audu_final_anum(0), after_first);
}

TEST_F(Calpoints, TheListHoldsTheConfiguredPointsInOrder)
{
    pv::cal_formula_units(9 - 1) = 2;
    pv::cal_formula_units(C - 1) = 4;
    page_num = 1;
    Init(ENF_Init_calpt_main);
    EXPECT_EQ(flds_per_page, 14);
    ASSERT_EQ(pv::list_mmi_bp(0), 2);
    EXPECT_EQ(pv::list_mmi_bp(1), C);
    EXPECT_EQ(pv::list_mmi_bp(2), 9);
    EXPECT_EQ(bdpt_list_len, 2);
}

TEST_F(Calpoints, LinesAreLaidOutForTheirCells)
{
    Gl_putval(2, syst_mmiunits_pres);   // Bar on the display
    pv::cal_formula_units(C - 1) = 2;
    pv::cal_formula_style(C - 1) = 31;
    Line(1, 102, 145);   // Number psi: 14.5 psi
    Line(2, 140);        // separator
    Line(3, 144);        // result "On"
    // Cells of the screen: the value of line 1, the value of line 2 (none), the token of line 3.
    cur_screen_def.field_count = 3;
    const uint16_t cells[3][2] = {{1, 3}, {2, 3}, {3, 1}};
    for (int32_t i = 0; i < 3; ++i) {
        screen_fields[i] = SCREEN_FIELD{};
        screen_fields[i].ordinal = cells[i][0];
        screen_fields[i].bnum = cells[i][1];
        screen_fields[i].put_id = PUF_Put_calpt_cell;
        screen_fields[i].cond_id = VIF_Have_a_bdpt;
    }
    cur_screen_def.text_count = 2;
    screen_texts[0] = SCREEN_TEXT{};
    screen_texts[0].row = 21;
    screen_texts[0].phrase = FPH_Result;
    screen_texts[1] = SCREEN_TEXT{};
    screen_texts[1].row = 7;
    screen_texts[1].phrase = FPH_Value;
    Init(ENF_Init_calpt_detail);
    // Line 1: its label and the number in the display unit.
    char row[48] = {};
    Db_gets(row, list_view, 8 + 1);
    EXPECT_EQ(std::string(row).substr(0, 4), "Num1");
    EXPECT_EQ(screen_fields[0].row, 8);
    EXPECT_EQ(screen_fields[0].type, FT_FL);
    EXPECT_NEAR(Db_getfval(list_setpoint, 3 + 16 * 1), 10.0, 0.01);   // 1.0 bar in tenths
    EXPECT_EQ(Db_getval(list_cfgidx, 3 + 16 * 1), 8 * 41 + screen_fields[0].col);
    // Line 2 has no value cell; line 3 stands below the separator, one row further down.
    EXPECT_EQ(screen_fields[1].cond_id, VIF_no_func);
    EXPECT_EQ(screen_fields[2].row, 7 + 3 + 1);
    EXPECT_EQ(screen_fields[2].col, 25);
    EXPECT_EQ(screen_texts[0].row, 7 + 2 + 1);   // "Result" below the separator of line 2
    EXPECT_EQ(screen_texts[1].row, 7);           // the column heading "Value" stays
    // A receiving point has no formula: its cells are left as the screen has them.
    pv::cal_formula_style(C - 1) = 35;
    screen_fields[1].cond_id = VIF_Have_a_bdpt;
    screen_fields[2].row = 0;
    Init(ENF_Init_calpt_detail);
    EXPECT_EQ(screen_fields[1].cond_id, VIF_Have_a_bdpt);
    EXPECT_EQ(screen_fields[2].row, 0);
}

// The screen's vertical rules: one through the definition lines from the column headings, one
// through the result area, one elsewhere on the screen.
TEST_F(Calpoints, TheVerticalRulesEndAtTheSeparatorAndAtTheLastUsedLine)
{
    struct CASE {
        const char* what;
        uint8_t tokens[4];   // lines 1-4, 0 ends the formula
        int32_t upper_length, lower_row, lower_length;
    };
    const CASE cases[] = {
        // Separator on line 2 (row 9), a result on line 3 one row further down (row 11).
        {"separator and a result", {101, 140, 144, 0}, 3, 10, 2},
        {"separator and two results", {101, 140, 144, 145}, 3, 10, 3},
        // Without a separator the definition rule ends at the last line (row 10).
        {"no separator", {101, 101, 101, 0}, 4, 18, 0},
        {"separator last", {101, 140, 0, 0}, 3, 10, 0},
        {"no line", {0, 0, 0, 0}, 1, 18, 0},
    };
    pv::cal_formula_units(C - 1) = 2;
    pv::cal_formula_style(C - 1) = 31;
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.what);
        for (int32_t l = 1; l <= CALPT_LINES; ++l)
            Line(l, l <= 4 ? k.tokens[l - 1] : 0);
        cur_screen_def.text_count = 0;
        cur_screen_def.field_count = 3;
        const uint8_t rows[3] = {7, 18, 2};
        for (int32_t i = 0; i < 3; ++i) {
            screen_fields[i] = SCREEN_FIELD{};
            screen_fields[i].row = rows[i];
            screen_fields[i].col = 30;
            screen_fields[i].bnum = 13;
            screen_fields[i].get_id = GEF_Custom_vertical_line;
        }
        Init(ENF_Init_calpt_detail);
        EXPECT_EQ(screen_fields[0].row, 7);
        EXPECT_EQ(screen_fields[0].bnum, k.upper_length);
        EXPECT_EQ(screen_fields[1].row, k.lower_row);
        EXPECT_EQ(screen_fields[1].bnum, k.lower_length);
        EXPECT_EQ(screen_fields[2].row, 2);
        EXPECT_EQ(screen_fields[2].bnum, 13) << "a rule outside the formula area";
    }
}

}  // namespace

namespace {

// From the main menu by keys: the Points menu, the calculated points and the number of a point
// open its detail, which computes the point; after an edit of its formula the next redraw
// computes it again, so that what the screen reads is the new value.
TEST_F(Calpoints, TheDetailReachedByKeysComputesTheEditedFormula)
{
    constexpr int32_t CALCULATED_POINTS_ENTRY = 4;   // the Points menu's fifth entry
    constexpr int32_t SUPERVISOR = 0;
    pv::cal_formula_units(C - 1) = 8;
    pv::cal_formula_style(C - 1) = CAL_STYLE_A_GENERIC;
    Line(1, 101, 125);              // Number 12.5
    Line(2, CAL_OP_SEPARATOR);
    CAL_TOKEN out{};
    out.op = CAL_OP_OUT_FIRST;      // the result of line 1
    out.cls = 8;
    out.operand = CAL_OUTPUT_MARK;
    std::memcpy(pv::cal_formula_line(C - 1, 2), &out, sizeof out);
    Gl_putval(SUPERVISOR, syst_auth_level, Mmi_uconn());
    Screen_stack_reset();
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    ASSERT_EQ(current_screen_moi, SCN_MAIN);
    Keys({KEY_RIGHT, KEY_ENTER});
    ASSERT_EQ(current_screen_moi, SCN_11_0201);
    for (int32_t i = 0; i < CALCULATED_POINTS_ENTRY; ++i)
        Key(KEY_DOWN);
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, SCN_11_0319);
    Keys({KEY_ENTER, KEY_DIGIT_0 + C, KEY_ENTER});
    ASSERT_EQ(current_screen_moi, SCN_11_0502);
    EXPECT_EQ(pv::cal_point_value(C - 1), 125);
    EXPECT_EQ(pv::dbsy_point_status_cal(C - 1), 1);

    // The formula's number is edited; the next redraw shows the point's new value.
    CAL_TOKEN number{};
    std::memcpy(&number, pv::cal_formula_line(C - 1, 0), sizeof number);
    number.operand = 300;
    ASSERT_EQ(Db_puta(&number, cal_formula_line, C, 1), DB_AOK);
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    EXPECT_EQ(pv::cal_point_value(C - 1), 300);
    EXPECT_EQ(pv::cal_line_value(C - 1, 0), 300);
}

// The calculated points reached by keys list each configured point with its value; its detail
// shows the formula's lines and the point's current value on the display: line 1's label and
// number on its row, the result line below the separator, the value row; an edited number shows
// on the next redraw.
TEST_F(Calpoints, TheDetailShowsTheFormulaAndTheValueOnTheDisplay)
{
    constexpr int32_t CALCULATED_POINTS_ENTRY = 4;
    constexpr int32_t SUPERVISOR = 0;
    constexpr int32_t LINE1_ROW = 8, RESULT_ROW = 11, VALUE_ROW = 22;
    pv::cal_formula_units(C - 1) = 8;
    pv::cal_formula_style(C - 1) = CAL_STYLE_A_GENERIC;
    Line(1, 101, 125);   // Number 12.5
    Line(2, CAL_OP_SEPARATOR);
    CAL_TOKEN out{};
    out.op = CAL_OP_OUT_FIRST;
    out.cls = 8;
    out.operand = CAL_OUTPUT_MARK;
    std::memcpy(pv::cal_formula_line(C - 1, 2), &out, sizeof out);
    // The value the last recalculation left.
    pv::raw::cal_point_value(C - 1) = 125;
    pv::dbsy_point_status_cal(C - 1) = 1;
    Gl_putval(SUPERVISOR, syst_auth_level, Mmi_uconn());
    Screen_stack_reset();
    Refresh_request(REFRESH_ENTER);
    Mmi_refresh_screen();
    Keys({KEY_RIGHT, KEY_ENTER});
    for (int32_t i = 0; i < CALCULATED_POINTS_ENTRY; ++i)
        Key(KEY_DOWN);
    Key(KEY_ENTER);
    ASSERT_EQ(current_screen_moi, SCN_11_0319);
    auto lcd_row = [](int32_t r) {
        std::string text;
        for (int32_t c = 0; c < LCD_COLUMNS; ++c) {
            const auto code = lcd.active->cells[r][c].code;
            text += code >= ' ' && code < 0x7f ? static_cast<char>(code) : ' ';
        }
        return text;
    };
    // The list: its heading, then the one configured point with its value.
    constexpr int32_t LIST_HEADING_ROW = 8, FIRST_LIST_ROW = 9;
    EXPECT_NE(lcd_row(LIST_HEADING_ROW).find(Phrase_text(FPH_Description)), std::string::npos) << lcd_row(LIST_HEADING_ROW);
    EXPECT_NE(lcd_row(FIRST_LIST_ROW).find("Ca-05"), std::string::npos) << lcd_row(FIRST_LIST_ROW);
    EXPECT_NE(lcd_row(FIRST_LIST_ROW).find("12.5"), std::string::npos) << lcd_row(FIRST_LIST_ROW);
    EXPECT_EQ(lcd_row(FIRST_LIST_ROW + 1).find_first_not_of(' '), std::string::npos) << lcd_row(FIRST_LIST_ROW + 1);
    Keys({KEY_ENTER, KEY_DIGIT_0 + C, KEY_ENTER});
    ASSERT_EQ(current_screen_moi, SCN_11_0502);
    EXPECT_NE(lcd_row(LINE1_ROW).find("Num1"), std::string::npos) << lcd_row(LINE1_ROW);
    EXPECT_NE(lcd_row(LINE1_ROW).find("12.5"), std::string::npos) << lcd_row(LINE1_ROW);
    EXPECT_NE(lcd_row(RESULT_ROW).find("Num1"), std::string::npos) << "the result takes line 1: " << lcd_row(RESULT_ROW);
    EXPECT_NE(lcd_row(VALUE_ROW).find(Phrase_text(FPH_Current_Value)), std::string::npos) << lcd_row(VALUE_ROW);
    EXPECT_NE(lcd_row(VALUE_ROW).find("12.5"), std::string::npos) << lcd_row(VALUE_ROW);

    CAL_TOKEN number{};
    std::memcpy(&number, pv::cal_formula_line(C - 1, 0), sizeof number);
    number.operand = 300;
    ASSERT_EQ(Db_puta(&number, cal_formula_line, C, 1), DB_AOK);
    Refresh_request(REFRESH_ALL_VALUES);
    Mmi_refresh_screen();
    EXPECT_NE(lcd_row(VALUE_ROW).find("30.0"), std::string::npos) << lcd_row(VALUE_ROW);
}

}  // namespace
