// The arrows on the set-up pages of the commissioned plant, by keys as a technician uses them
// with arrow navigation on: Down past a page's last row turns to the next page and lands on its
// first row, Up past the first row turns back and lands on the last row, each time in the column
// the arrow was pressed in (on a row without a field there, the row's first editable column); on
// the rack's relay list the next address typed after a page turn goes to the address of the row
// the turn landed on, never into its name; and Up from an alarm's limit on the evaporator alarm
// set-up goes to the limit above, where a typed limit is taken.
#include <gtest/gtest.h>

#include <string>

#include "Mmi/condfn.h"
#include "Mmi/keycodes.h"
#include "Mmi/refresh.h"
#include "Mmi/scrstack.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "db/dbpoint.h"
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
    // taking the focus: the one in the column `col` the arrow was pressed in, else the leftmost
    // editable one, else the leftmost.
    static int32_t Arrival_field(bool first_row, int32_t col)
    {
        int32_t edge_row = -1;
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[i];
            if (f.selectable && Condition_true(i) && (edge_row < 0 || (first_row ? f.row < edge_row : f.row > edge_row)))
                edge_row = f.row;
        }
        int32_t in_column = -1, editable = -1, any = -1;
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i) {
            const SCREEN_FIELD& f = screen_fields[i];
            if (!f.selectable || !Condition_true(i) || f.row != edge_row)
                continue;
            const auto left_of = [&](int32_t other) { return other < 0 || f.col < screen_fields[other].col; };
            const bool starts_there = f.col == col, over_it = f.col < col && col < f.col + f.width;
            if (starts_there || (over_it && (in_column < 0 || (screen_fields[in_column].col != col && left_of(in_column)))))
                in_column = i;
            if (f.editable == 1 && left_of(editable))
                editable = i;
            if (left_of(any))
                any = i;
        }
        return in_column >= 0 ? in_column : editable >= 0 ? editable : any;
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
    // An address typed as a technician types it: its digits and Enter, then the moment Enter
    // takes to hand the focus to the next row.
    static void Type_address(const std::string& digits)
    {
        constexpr int32_t ENTER_MOVE_MS = 1000;
        for (char d : digits)
            Press(d);
        Press(KEY_ENTER);
        Advance(ENTER_MOVE_MS);
    }
    // A point's name as stored (16 characters at most).
    static std::string Name_of(int32_t relay)
    {
        constexpr size_t NAME_BUF = 32;
        char name[NAME_BUF] = {};
        Db_gets(name, digi_name, DB_IDX_POINT, relay);
        return name;
    }
    static std::string Where()
    {
        const SCREEN_FIELD& f = screen_fields[current_location];
        return "screen " + std::to_string(current_screen_moi) + " page " + std::to_string(page_num) + " field " +
               std::to_string(current_location) + " at row " + std::to_string(f.row) + " col " +
               std::to_string(f.col) + "\n" + Lcd();
    }
};

TEST_F(SetupArrows, APageTurnByArrowLandsInTheColumnItLeftOnTheRowItEnters)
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
        int32_t left_col = screen_fields[current_location].col;
        ASSERT_TRUE(Arrow_until_page_turns(KEY_DOWN)) << Where();
        ASSERT_EQ(page_num, 2);
        EXPECT_EQ(current_location, Arrival_field(true, left_col)) << Where();
        // Up from the first row's last field: back on the first page's last row.
        To_row_end();
        left_col = screen_fields[current_location].col;
        ASSERT_TRUE(Arrow_until_page_turns(KEY_UP)) << Where();
        ASSERT_EQ(page_num, 1);
        EXPECT_EQ(current_location, Arrival_field(false, left_col)) << Where();
    }
}

// The rack's I/O assignment lists show a name and an address a row, eight rows a page.  A
// technician types the addresses down the first page (each Enter hands the focus to the next row),
// and Down turns the page: the focus is on the next page's first address, so the next address
// goes to that relay and its name stays; Up turns back onto the first page's last address.  The
// other lists of the rack keep the column the same way, from either column.
TEST_F(SetupArrows, ThePageTurnOfAnAssignmentListKeepsTheColumnSoTheNextAddressGoesToTheAddress)
{
    // More relays than a page holds: six compressors, and circuits with their defrost relays.
    ASSERT_EQ(Db_putval(6, rfcp_num_of_comp, GROUP), DB_AOK);
    ASSERT_EQ(Db_putval(4, rfct_num_of_circuits, GROUP), DB_AOK);
    constexpr int32_t NAME_COL = 1, ADDRESS_COL = 18, ROWS = 8, FIRST_ROW = 5, NAME_WIDTH = 16;
    Go("Configuration|Refrigeration|Rack A|Relay Outputs");
    ASSERT_EQ(current_screen_moi, SCN_01_0915) << Lcd();
    ASSERT_NE(Count(Lcd(), "PG DN"), 0u) << "one page only:\n" << Lcd();
    Press(KEY_RIGHT);
    ASSERT_EQ(screen_fields[current_location].col, ADDRESS_COL) << Where();
    // 0111 to 0118 down the first page, Enter on each.
    for (int32_t r = 1; r <= ROWS; ++r) {
        ASSERT_EQ(page_num, 1) << Where();
        ASSERT_EQ(screen_fields[current_location].ordinal, r) << Where();
        Type_address("011" + std::to_string(r));
    }
    // The focus stays on the last address, or the Enter's move down turned the page.
    if (page_num == 1)
        Press(KEY_DOWN);
    ASSERT_EQ(page_num, 2) << Where();
    EXPECT_EQ(screen_fields[current_location].col, ADDRESS_COL) << Where();
    EXPECT_EQ(screen_fields[current_location].ordinal, 1) << Where();

    // The relay on the second page's first row, found by the name it shows.
    const std::string shown = Row(FIRST_ROW).substr(NAME_COL, NAME_WIDTH);
    const std::string name = shown.substr(0, shown.find_last_not_of(' ') + 1);
    int32_t relay = 0;
    for (int32_t p = 1; p <= dim_kind[DK_DIGI].count && !relay; ++p)
        if (Name_of(p) == name)
            relay = p;
    ASSERT_NE(relay, 0) << name << "\n" << Lcd();
    const int32_t before = pv::dbsy_digi_ro_bdpt_num(relay - 1);
    Type_address("0121");
    EXPECT_EQ(Name_of(relay), name) << Lcd();
    const int32_t after = pv::dbsy_digi_ro_bdpt_num(relay - 1);
    EXPECT_NE(after, before) << Lcd();
    BDPT_REC rec{};
    Bdpt_decode_addr(&rec, BDPT_KIND_RO, after);
    Bdpt_to_text(&rec);
    EXPECT_STREQ(rec.text, "01-2.1") << Lcd();

    // Up from the second page's first address: the first page's last address.
    Press(KEY_UP);
    if (screen_fields[current_location].ordinal != 1)
        Press(KEY_UP);
    ASSERT_EQ(screen_fields[current_location].ordinal, 1) << Where();
    Press(KEY_UP);
    ASSERT_EQ(page_num, 1) << Where();
    EXPECT_EQ(screen_fields[current_location].col, ADDRESS_COL) << Where();
    EXPECT_EQ(screen_fields[current_location].ordinal, ROWS) << Where();
    // And from the name column the name column, both ways.
    Press(KEY_LEFT);
    ASSERT_EQ(screen_fields[current_location].col, NAME_COL) << Where();
    Press(KEY_DOWN);
    ASSERT_EQ(page_num, 2) << Where();
    EXPECT_EQ(screen_fields[current_location].col, NAME_COL) << Where();
    Press(KEY_UP);
    ASSERT_EQ(page_num, 1) << Where();
    EXPECT_EQ(screen_fields[current_location].col, NAME_COL) << Where();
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
