// The arrows on the set-up pages of the commissioned plant, by keys as a technician uses them
// with arrow navigation on: Down past a page's last row turns to the next page and lands on its
// first row, Up past the first row turns back and lands on the last row, each time in the row's
// first editable column, wherever on the row the arrow was pressed.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/condfn.h"
#include "Mmi/keycodes.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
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

}  // namespace
