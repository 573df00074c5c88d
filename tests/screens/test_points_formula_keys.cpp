// A calculated point's formula edited by keys: Configuration -> I/O Points -> Calculations -> the
// point opens its formula in configuration mode; a point line takes the point picked from its
// list, and a pick of a point deleted while the list was open is refused: nothing is stored and
// the line is drawn again with the point it held.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/listedit.h"
#include "Mmi/refresh.h"
#include "db/changes/chg_cal.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/fieldedit.h"
#include "screens/points/calpoints.h"
#include "tests/screens/panel_test.h"

namespace {

constexpr int32_t C = 5, OTHER = 7;
constexpr uint8_t OI_LINE = 72;
constexpr int32_t UNITS_DIGITAL = 2, STYLE_DIGITAL_GENERIC = 31;

class FormulaKeys : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        for (int32_t p : {C, OTHER}) {
            pv::cal_formula_units(p - 1) = UNITS_DIGITAL;
            pv::cal_formula_style(p - 1) = STYLE_DIGITAL_GENERIC;
        }
        CAL_TOKEN line{};
        line.op = OI_LINE;
        std::memcpy(pv::cal_formula_line(C - 1, 0), &line, sizeof line);
    }
    static int16_t Line1_point()
    {
        CAL_TOKEN t;
        std::memcpy(&t, pv::cal_formula_line(C - 1, 0), sizeof t);
        return t.operand;
    }
    // Configuration -> I/O Points -> Calculations -> point C.
    static void To_formula()
    {
        Open(SCN_09_0001);
        Open(SCN_11_0101);
        Open(SCN_11_0319);
        Keys({KEY_DIGIT_0 + C, KEY_ENTER});
        ASSERT_EQ(current_screen_moi, SCN_11_0502);
        ASSERT_TRUE(Calpt_config_mode());
    }
    // Arrow keys to the point cell of line 1 (the shortest way over the neighbour links).
    static void Focus_line1_point()
    {
        int32_t cell = -1;
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            if (screen_fields[i].put_id == PUF_Put_calpt_cell && screen_fields[i].ordinal == 1 &&
                screen_fields[i].bnum == 3 && Condition_true(i))
                cell = i;
        ASSERT_GE(cell, 0) << "line 1 has no point cell";
        for (int32_t tries = 0; tries < 4 * cur_screen_def.field_count && current_location != cell; ++tries) {
            const bool below = screen_fields[cell].row > screen_fields[current_location].row;
            const bool above = screen_fields[cell].row < screen_fields[current_location].row;
            Key(below ? KEY_DOWN : above ? KEY_UP : screen_fields[cell].col > screen_fields[current_location].col ? KEY_RIGHT : KEY_LEFT);
        }
        ASSERT_EQ(current_location, cell);
    }
    // + opens the point list; Down to the entry of `value`.
    static void Pick(int32_t value)
    {
        Key(KEY_TOGGLE);
        int32_t at = -1;
        for (int32_t i = 0; i < choice_count; ++i)
            if (choice_values[i] == value)
                at = i;
        std::string offered;
        for (int32_t i = 0; i < choice_count; ++i)
            offered += " " + std::to_string(choice_values[i]);
        ASSERT_GE(at, 0) << "the list does not offer " << value << "; it offers" << offered << " (point "
                         << cur_dim[DK_CALPT] << ", line token " << int(pv::cal_formula_line(C - 1, 0)[0])
                         << ", field " << current_location << " ordinal " << screen_fields[current_location].ordinal
                         << " cell " << screen_fields[current_location].bnum << " p " << screen_fields[current_location].pnum
                         << ", other's units " << int(pv::cal_formula_units(OTHER - 1)) << ")";
        for (int32_t guard = 0; choice_index != at && guard < CHOICE_MAX; ++guard)
            Key(choice_index < at ? KEY_DOWN : KEY_UP);
        ASSERT_EQ(choice_index, at);
    }
};

TEST_F(FormulaKeys, APointLineTakesThePickedPointAndRefusesADeletedOne)
{
    constexpr int32_t THIRD = 8;
    pv::cal_formula_units(THIRD - 1) = UNITS_DIGITAL;
    Db_puts("Door switch", cal_formula_desc, OTHER);
    To_formula();
    Focus_line1_point();
    // The list offers the other calculated points, never the point itself.
    Pick(-OTHER);
    for (int32_t i = 0; i < choice_count; ++i)
        EXPECT_NE(choice_values[i], -C);
    Key(KEY_ENTER);
    EXPECT_EQ(Line1_point(), -OTHER);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_TRUE(Screen_shows("Door switch"));

    // A point deleted while the list is open: Enter stores nothing and the line keeps its point.
    Pick(-THIRD);
    pv::cal_formula_units(THIRD - 1) = 0;
    Key(KEY_ENTER);
    EXPECT_EQ(Line1_point(), -OTHER);
    EXPECT_TRUE(Screen_shows("Door switch"));
}

}  // namespace
