// The arrows on the set-up pages of the commissioned plant, by keys as a technician uses them
// with arrow navigation on: Down past a page's last row turns to the next page and lands on its
// first row, Up past the first row turns back and lands on the last row, each time in the row's
// first editable column, wherever on the row the arrow was pressed; and Up from an alarm's limit
// on the evaporator alarm set-up goes to the limit above, where a typed limit is taken.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/condfn.h"
#include "Mmi/keycodes.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "tests/screens/commissioned_test.h"

namespace {

class SetupArrows : public Commissioned {
protected:
    void SetUp() override
    {
        Commissioned::SetUp();
        ASSERT_EQ(Db_putval(1, syst_arrow_nav), DB_AOK);
    }
    // The field the focus should take on the shown page's first (or last) row that has a field
    // taking the focus: the leftmost editable one, else the leftmost.
    static int32_t Arrival_field(bool first_row)
    {
        int32_t best = -1;
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[i];
            if (!f.selectable || !Condition_true(i))
                continue;
            if (best < 0) {
                best = i;
                continue;
            }
            const SCREEN_FIELD& b = screen_fields[best];
            if (f.row != b.row) {
                if (first_row ? f.row < b.row : f.row > b.row)
                    best = i;
                continue;
            }
            const bool fe = f.editable == 1, be = b.editable == 1;
            if ((fe && !be) || (fe == be && f.col < b.col))
                best = i;
        }
        return best;
    }
    // Right as far as the focus goes on its row: the arrow is then pressed away from the row's
    // first column.
    static void To_row_end()
    {
        for (int32_t n = 0; n < SCREEN_FIELDS_MAX; ++n) {
            const uint8_t at = current_location;
            const int32_t row = screen_fields[at].row;
            Press(KEY_RIGHT);
            if (current_location == at || screen_fields[current_location].row != row) {
                if (screen_fields[current_location].row != row)
                    Press(KEY_LEFT);
                return;
            }
        }
    }
    // The arrow pressed until the page turns; false when it never does.
    static bool Arrow_until_page_turns(int32_t key)
    {
        const int32_t page = page_num;
        for (int32_t n = 0; n < SCREEN_FIELDS_MAX; ++n) {
            const uint8_t at = current_location;
            Press(key);
            if (page_num != page)
                return true;
            if (current_location == at)
                return false;
        }
        return false;
    }
    static std::string Where()
    {
        const SCREEN_FIELD& f = screen_fields[current_location];
        return "screen " + std::to_string(current_screen_moi) + " page " + std::to_string(page_num) + " field " +
               std::to_string(current_location) + " at row " + std::to_string(f.row) + " col " +
               std::to_string(f.col) + "\n" + Lcd();
    }
};

TEST_F(SetupArrows, APageTurnByArrowLandsOnTheFirstEditableFieldOfTheRowItEnters)
{
    const char* setups[] = {
        "Configuration|Refrigeration|Rack A|Suction AA",
        "Alarms|Alarm Configuration|Evaporators|Dairy AA1",
        "Alarms|Alarm Configuration|System",
    };
    for (const char* path : setups) {
        SCOPED_TRACE(path);
        Go(path);
        ASSERT_EQ(cur_screen_def.access, SCREEN_ACCESS_CONFIG) << Lcd();
        ASSERT_NE(cur_screen_def.next_page, 0) << Lcd();
        // Down to the first page's last row, then Down from the row's last field.
        ASSERT_TRUE(Arrow_until_page_turns(KEY_DOWN)) << Where();
        ASSERT_EQ(page_num, 2);
        Press(KEY_UP);
        ASSERT_EQ(page_num, 1) << Where();
        To_row_end();
        ASSERT_TRUE(Arrow_until_page_turns(KEY_DOWN)) << Where();
        ASSERT_EQ(page_num, 2);
        EXPECT_EQ(current_location, Arrival_field(true)) << Where();
        // Up from the first row's last field: back on the first page's last row.
        To_row_end();
        ASSERT_TRUE(Arrow_until_page_turns(KEY_UP)) << Where();
        ASSERT_EQ(page_num, 1);
        EXPECT_EQ(current_location, Arrival_field(false)) << Where();
    }
}

// The evaporator's alarm set-up shows each alarm as a block of two rows: its action and limit,
// then its delay and the delay's unit.  Up from an alarm's limit went to the delay unit of the
// alarm above, a list that refuses digits; it goes to that alarm's limit, and Down back.
TEST_F(SetupArrows, UpFromAnEvaporatorAlarmsLimitGoesToTheLimitAboveWhereATypedLimitIsTaken)
{
    Go("Alarms|Alarm Configuration|Evaporators|Dairy AA1");
    ASSERT_EQ(current_screen_moi, SCN_04_1105) << Lcd();
    // The limits of the page's first alarms (rows 3, 8, 13 and 18 from column 18).
    constexpr int32_t LIMIT_COL = 18, FIRST_LIMIT_ROW = 3, BLOCK_ROWS = 5, SHOWN = 4;
    const auto limit_of = [&](int32_t block) {
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            if (screen_fields[i].row == FIRST_LIMIT_ROW + block * BLOCK_ROWS && screen_fields[i].col == LIMIT_COL)
                return i;
        return -1;
    };
    int32_t limits = 0;
    while (limits < SHOWN && limit_of(limits) >= 0 && screen_fields[limit_of(limits)].selectable &&
           screen_fields[limit_of(limits)].type == FT_FL)
        ++limits;
    ASSERT_GE(limits, 2) << Lcd();
    // To the second alarm's limit by keys: Down along the first column, Right onto the limit.
    for (int32_t n = 0; n < SCREEN_FIELDS_MAX && screen_fields[current_location].row < FIRST_LIMIT_ROW + BLOCK_ROWS;
         ++n)
        Press(KEY_DOWN);
    Press(KEY_RIGHT);
    ASSERT_EQ(current_location, limit_of(1)) << Where();

    float before[SHOWN];
    for (int32_t b = 0; b < limits; ++b)
        before[b] = Db_getfval(list_setpoint, b + 1);
    Press(KEY_UP);
    ASSERT_EQ(current_location, limit_of(0)) << Where();
    Press(KEY_DOWN);
    EXPECT_EQ(current_location, limit_of(1)) << Where();
    Press(KEY_UP);
    ASSERT_EQ(current_location, limit_of(0)) << Where();
    // The limit typed as a technician types it: 2 5 Enter is 2.5.
    constexpr float TYPED = 2.5f;
    ASSERT_NE(before[0], TYPED);
    Press('2');
    Press('5');
    Press(KEY_ENTER);

    // Read back after the list is built again from the alarms stored.
    Press(KEY_ESC);
    Go("Alarms|Alarm Configuration|Evaporators|Dairy AA1");
    EXPECT_FLOAT_EQ(Db_getfval(list_setpoint, 1), TYPED) << Lcd();
    for (int32_t b = 1; b < limits; ++b)
        EXPECT_FLOAT_EQ(Db_getfval(list_setpoint, b + 1), before[b]) << b;
}

}  // namespace
