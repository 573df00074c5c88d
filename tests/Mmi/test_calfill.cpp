// The calculated-point formula lists: what each cell of a formula may take, and the control
// points of the miscellaneous outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Mmi/calfill.h"
#include "Mmi/dynlist.h"
#include "Mmi/listedit.h"
#include "db/changes/chg_cal.h"
#include "db/dbinventory.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "kernel/util.h"
#include "tests/Mmi/edit_test.h"

namespace {

// Checks which entries the dynamic-list builders offer for a calculated point's formula cells and
// for the control point of a miscellaneous output. A test writes tokens, units or owners straight
// into the database, then points a dynamic-list field at a cell and runs the builder with
// DYN_BUILD. The builder leaves its result in the shared choice_values and choice_count, which
// Offered copies out before the next build overwrites them.
class CalFillTest : public FieldEditTest {
protected:
    void SetUp() override
    {
        FieldEditTest::SetUp();
        // With every type enabled, a missing entry comes from the formula rules, and a test can
        // switch off a single type to see its effect.
        for (int32_t t = 0; t < 256; ++t)
            pv::raw::list_enable(t) = 1;
        // Current instances count from 1 while the database accessors count from 0, so point 1
        // here is index 0 in Token and in the tests.
        cur_dim[DK_CALPT] = 1;
    }
    static void Token(int32_t line, uint8_t op, uint8_t cls = 0)
    {
        CAL_TOKEN t{};
        t.op = op;
        t.cls = cls;
        std::memcpy(pv::cal_formula_line(0, line - 1), &t, sizeof t);
    }
    // The entries a cell offers.
    std::vector<int32_t> Offered(uint16_t pnum, uint16_t column, uint16_t line)
    {
        SCREEN_FIELD& f = Field(FT_DY, 10);
        f.pnum = pnum;
        f.bnum = column;
        f.ordinal = line;
        Value_int(FV_INT, 0);
        // Reset first, so that a build that adds nothing reads as an empty list and not as the
        // previous cell's entries.
        choice_count = 0;
        Dynlist_cal_fill(DYN_BUILD);
        return std::vector<int32_t>(choice_values, choice_values + choice_count);
    }
};

TEST_F(CalFillTest, TypesOfTheFirstLineOfAnEmptyFormula)
{
    const auto types = Offered(cal_formula_line, 1, 1);
    // An empty list would let the loop below pass without checking a single type.
    ASSERT_FALSE(types.empty());
    for (int32_t t : types) {
        EXPECT_LT(t, CAL_OP_REFRIG) << t;
        EXPECT_EQ(io_type_table[static_cast<size_t>(t)].cls, IO_CLASS_OP) << t;
    }
    EXPECT_NE(std::find(types.begin(), types.end(), CAL_OP_OI_POINT), types.end());
    // A type the detail screen did not enable is not offered.
    pv::raw::list_enable(CAL_OP_OI_POINT) = 0;
    const auto fewer = Offered(cal_formula_line, 1, 1);
    EXPECT_EQ(std::find(fewer.begin(), fewer.end(), CAL_OP_OI_POINT), fewer.end());
    // The kind belongs to the latest build, so it is read right after the Offered call it
    // describes.
    EXPECT_EQ(Cal_list_kind(), 2);
}

TEST_F(CalFillTest, OperatorsNeedTheirInputsOnEarlierLines)
{
    // Two analog values before line 3 allow Min; a pressure allows Refrig; no humidity, no Dewpoint.
    Token(1, CAL_OP_SI_FIRST + 1, 5);
    Token(2, CAL_OP_SI_FIRST + 3, 7);
    const auto types = Offered(cal_formula_line, 1, 3);
    const auto has = [&](int32_t t) { return std::find(types.begin(), types.end(), t) != types.end(); };
    EXPECT_TRUE(has(CAL_OP_MIN));
    EXPECT_TRUE(has(CAL_OP_REFRIG));
    EXPECT_FALSE(has(CAL_OP_DEWPOINT));
    EXPECT_TRUE(has(133)) << "Logic takes any two tokens";
}

TEST_F(CalFillTest, TheEndTokenLine)
{
    Token(10, CAL_OP_SEPARATOR);
    EXPECT_TRUE(Offered(cal_formula_line, 1, 10).empty()) << "line 10 or later offers nothing";
    Token(10, 0);
    Token(9, CAL_OP_SEPARATOR);
    const auto nine = Offered(cal_formula_line, 1, 9);
    EXPECT_EQ(nine, std::vector<int32_t>{CAL_OP_INSERT}) << "with a blank line after it: insert only";
}

TEST_F(CalFillTest, ColumnTwoAndOtherCells)
{
    EXPECT_EQ(Offered(cal_formula_line, 2, 3), std::vector<int32_t>{0});
    EXPECT_EQ(Cal_list_kind(), 8);
    EXPECT_EQ(Offered(cal_formula_line, 9, 3), std::vector<int32_t>{0});
    EXPECT_EQ(Offered(cal_formula_desc, 0, 3), std::vector<int32_t>{0});
}

TEST_F(CalFillTest, UnitsOfAPointOthersDependOn)
{
    const auto free_point = Offered(cal_formula_units, 0, 0);
    ASSERT_GT(free_point.size(), 1u);
    EXPECT_EQ(free_point[0], 0);
    // One bit in the point's dependency row is enough to withdraw every unit, the 0 entry
    // included.
    Set_bit_msb(reinterpret_cast<uint8_t*>(&pv::cal_depend_per_calpt(0, 0)), 5);
    EXPECT_TRUE(Offered(cal_formula_units, 0, 0).empty());
}

TEST_F(CalFillTest, FreeCalculatedPoints)
{
    // Nonzero units mark a point as taken. Index 1 is point 2 and index 95 is point 96, so the
    // highest free number is 95.
    pv::cal_formula_units(1) = 5;
    pv::cal_formula_units(95) = 2;
    const auto free_points = Offered(0, 0, 0);
    EXPECT_EQ(free_points.size(), 94u);
    EXPECT_EQ(std::find(free_points.begin(), free_points.end(), 2), free_points.end());
    EXPECT_EQ(free_points.back(), 95);
}

TEST_F(CalFillTest, AnOutputNeverOffersItsOwnPoint)
{
    cur_dim[DK_MISRO] = 1;
    // On/off point 3 is driven by relay output 1 (owner 97); point 4 belongs to nobody.
    pv::dbsy_point_info(1, 2)[7] = 97;
    // Points 3 and 4 get the same value here, so the owner set above is the only difference the
    // test makes between them.
    pv::raw::dbsy_digi_oi_bdpt_num(2) = 0;
    pv::raw::dbsy_digi_oi_bdpt_num(3) = 0;
    SCREEN_FIELD& f = Field(FT_DY, 20);
    f.pnum = mis_ro_oi_control_point;
    Value_int(FV_INT, 0);
    Dynlist_mis_ctrl_pt_fill(DYN_BUILD);
    const std::vector<int32_t> entries(choice_values, choice_values + choice_count);
    EXPECT_EQ(entries[0], 0);
    EXPECT_EQ(std::find(entries.begin(), entries.end(), 3), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), 4), entries.end());
    EXPECT_EQ(choice_width, 21);
}

}  // namespace
