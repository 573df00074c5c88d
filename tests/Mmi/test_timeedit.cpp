// The time, date and duration entries.
#include <string>

#include "Mmi/timeedit.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "kernel/datetime.h"

#include "tests/Mmi/edit_test.h"

namespace {
// Stored in syst_mmiunits_time before a field is set up. The 12-hour form makes a time field 8
// wide, as in "12:30 AM", against 5 for "23:59".
constexpr int32_t UNITS_12_HOUR = 0, UNITS_24_HOUR = 1;
constexpr int32_t DATE_MONTH_FIRST = 0;
}  // namespace

// Each row sets the units, opens a time field on a start value, types the keys and compares text,
// value and beeps. The value is hour times 100 plus minute on the 24-hour clock whatever the units
// show: 1345 typed in 12-hour units reads "01:45 PM" and is still 1345, while "12:30 AM" is 30.
TEST_F(FieldEditTest, TimeOfDayEntryTable)
{
    struct CASE {
        const char* what;
        int32_t units;
        uint8_t width;
        int32_t start;
        const char* keys;
        const char* text;
        int32_t value;
        // Refused keys beep and change nothing, and typing goes on after them: in "0970" the 7
        // beeps once and the last 0 is taken, which leaves 09:00.
        int32_t beeps;
    };
    const CASE cases[] = {
        {"24-hour: 23:59 is taken", UNITS_24_HOUR, 5, 0, "2359", "23:59", 2359, 0},
        {"24-hour: after 2 in the hour tens, 4 is refused", UNITS_24_HOUR, 5, 0, "24", "20:00", 2000, 1},
        {"12-hour: 12:30 A is half past midnight", UNITS_12_HOUR, 8, 0, "1230A", "12:30 AM", 30, 0},
        {"12-hour: 12:30 P is half past noon", UNITS_12_HOUR, 8, 0, "1230P", "12:30 PM", 1230, 0},
        {"12-hour: a minute tens digit above 5 is refused", UNITS_12_HOUR, 8, 900, "0970", "09:00 AM", 900, 1},
        {"12-hour: 2200 typed is 10:00 PM", UNITS_12_HOUR, 8, 0, "2200", "10:00 PM", 2200, 0},
        {"12-hour: 1345 typed is 01:45 PM", UNITS_12_HOUR, 8, 900, "1345", "01:45 PM", 1345, 0},
        {"12-hour: 0015 typed is 12:15 AM", UNITS_12_HOUR, 8, 1300, "0015", "12:15 AM", 15, 0},
        {"12-hour: 0930 typed on a PM time stays PM", UNITS_12_HOUR, 8, 1300, "0930", "09:30 PM", 2130, 0},
        {"12-hour: after 2 in the hour tens, 4 is refused", UNITS_12_HOUR, 8, 0, "24", "22:00 AM", 2200, 1},
        {"outside an edit 5 starts nothing", UNITS_24_HOUR, 5, 905, "5", "09:05", 905, 1},
        {"outside an edit 1 starts one at the first position", UNITS_24_HOUR, 5, 905, "1", "19:05", 1905, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Db_putval(c.units, syst_mmiunits_time), DB_AOK);
        // The counter is shared by the whole loop, so it starts from 0 for each row.
        beeps = 0;
        Field(FT_TI, c.width);
        Value_int(FV_INT, c.start);
        Type(c.keys);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(edit_value.mmi_fld_value.i, c.value);
        EXPECT_EQ(beeps, c.beeps);
    }
}

// In "15:30" positions 0 and 1 are the hour, 2 is the colon, and 3 and 4 are the minute, so two
// moves right from 0 end at 3. Up lowers the digit at the cursor and Down raises it.
TEST_F(FieldEditTest, TimeEntryCursorUpDownAndEnd)
{
    ASSERT_EQ(Db_putval(UNITS_24_HOUR, syst_mmiunits_time), DB_AOK);
    Field(FT_TI, 5);
    Value_int(FV_INT, 1530);
    Keys({KEY_TOGGLE});   // starts without changing anything
    EXPECT_EQ(edit_mode, EDIT_RUNNING);
    EXPECT_EQ(arrow_keys, 0);
    Keys({KEY_RIGHT, KEY_RIGHT});   // the separator is jumped over
    EXPECT_EQ(edit_cursor.cursor, 3);
    Keys({KEY_UP});                 // minute tens wrap from 0... here 3 down to 2
    EXPECT_EQ(Text(), "15:20");
    Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN});   // 2, 3, 4, 5, then back to 0
    EXPECT_EQ(Text(), "15:00");
    EXPECT_EQ(edit_value.mmi_fld_value.i, 1500);
    Keys({KEY_TOGGLE});             // +/- again changes the part at the cursor, as Down does
    EXPECT_EQ(Text(), "15:10");
    EXPECT_EQ(edit_mode, EDIT_RUNNING);
    EXPECT_EQ(edit_value.mmi_fld_value.i, 1510);
}

// + and - on a time being typed change the part at the cursor and keep the digits typed; on the
// AM/PM part they flip it.
TEST_F(FieldEditTest, PlusAndMinusChangeThePartAtTheCursor)
{
    ASSERT_EQ(Db_putval(UNITS_12_HOUR, syst_mmiunits_time), DB_AOK);
    Field(FT_TI, 8);
    Value_int(FV_INT, 0);
    Type("0930");
    // Position 5 is the blank before AM/PM, so the fourth digit, at 4, carries the cursor on to 6.
    EXPECT_EQ(edit_cursor.cursor, 6);   // on AM/PM
    Keys({KEY_PLUS});
    EXPECT_EQ(Text(), "09:30 PM");
    EXPECT_EQ(edit_value.mmi_fld_value.i, 2130);
    Keys({KEY_MINUS});
    EXPECT_EQ(Text(), "09:30 AM");
    // Left from 6 skips the blank and lands on the minute units at 4, where + makes 30 into 31.
    Keys({KEY_LEFT, KEY_PLUS});
    EXPECT_EQ(Text(), "09:31 AM");
    // The units go 1, 0, 9 without a borrow from the tens, hence 39 and not 29.
    Keys({KEY_MINUS, KEY_MINUS});
    EXPECT_EQ(Text(), "09:39 AM");   // the minute units wrap
    EXPECT_EQ(edit_mode, EDIT_RUNNING);
    EXPECT_EQ(edit_value.mmi_fld_value.i, 939);
}

// Covers the position counts of the date layouts, then typed dates that do and do not exist, then
// the limit on the first month digit.
TEST_F(FieldEditTest, DateEntry)
{
    ASSERT_EQ(Db_putval(UNITS_24_HOUR, syst_mmiunits_time), DB_AOK);
    ASSERT_EQ(Db_putval(DATE_MONTH_FIRST, syst_mmiunits_date), DB_AOK);
    uint8_t classes[EDIT_POSITIONS];
    // AM/PM counts as a single position. "03/15/24 10:00" has 14, seconds add 3, and the 12-hour
    // form adds 2 for the blank and AM/PM, which gives 16 and 19.
    ASSERT_EQ(Time_layout_classes(17, classes, EDIT_POSITIONS), 14);   // no seconds
    ASSERT_EQ(Time_layout_classes(20, classes, EDIT_POSITIONS), 17);   // with seconds
    ASSERT_EQ(Db_putval(UNITS_12_HOUR, syst_mmiunits_time), DB_AOK);
    EXPECT_EQ(Time_layout_classes(20, classes, EDIT_POSITIONS), 19);
    EXPECT_EQ(classes[18], TC_AM_PM);
    EXPECT_EQ(Time_layout_classes(17, classes, EDIT_POSITIONS), 16);
    EXPECT_EQ(classes[15], TC_AM_PM);

    // Back to 24 hours, as the checks above left the 12-hour layout in force.
    ASSERT_EQ(Db_putval(UNITS_24_HOUR, syst_mmiunits_time), DB_AOK);
    DATE_TIME dt{0, 0, 10, 15, 3, 24, 0, 20};
    const int32_t start = static_cast<int32_t>(Time_to_seconds(&dt));
    Field(FT_TI, 17);
    Value_int(FV_INT, start);
    ASSERT_EQ(Text().substr(0, 14), "03/15/24 10:00");
    // 02/28/24 is a date; 02/30/24 is not and gives the time at which the edit began.
    Type("022824");
    DATE_TIME feb28{0, 0, 10, 28, 2, 24, 0, 20};
    EXPECT_EQ(edit_value.mmi_fld_value.i, static_cast<int32_t>(Time_to_seconds(&feb28)));
    Field_edit_end();
    Field(FT_TI, 17);
    Value_int(FV_INT, start);
    Type("023024");
    EXPECT_EQ(Text().substr(0, 8), "02/30/24");
    // The text keeps the impossible date although the value does not. The comparison needs the
    // clock to read the same here as when the edit began.
    EXPECT_EQ(edit_value.mmi_fld_value.i, static_cast<int32_t>(Time_to_seconds()));
    // The month tens take 0 or 1 only.
    Field_edit_end();
    Field(FT_TI, 17);
    Value_int(FV_INT, start);
    beeps = 0;
    Type("12");
    // After "12" the cursor stands past the slash at 3, so Left returns to the month units, where
    // 2 is valid. Two more moves left reach the tens, where 2 is refused and the cursor stays.
    Keys({KEY_LEFT});
    Type("2");
    EXPECT_EQ(Text().substr(0, 2), "12");
    EXPECT_EQ(beeps, 0);
    Keys({KEY_LEFT, KEY_LEFT, '2'});
    EXPECT_EQ(edit_cursor.cursor, 0);
    EXPECT_EQ(beeps, 1);
}

// A duration is a signed hour times 100 plus minute, so -130 is "-01:30". Digits enter from the
// right and push the others left: 1, 3, 0, 5 gives 13:05, and 7 then gives 30:57.
TEST_F(FieldEditTest, DurationEntryTable)
{
    struct CASE {
        const char* what;
        int32_t start;
        // Key codes instead of a string, because the rows mix digits with named keys.
        std::initializer_list<int32_t> keys;
        const char* text;
        int32_t value;
    };
    const CASE cases[] = {
        {"-, 1, 3, 0", 0, {KEY_MINUS, '1', '3', '0'}, "-01:30", -130},
        {"a fifth digit drops the first", 0, {'1', '3', '0', '5', '7'}, "+30:57", 3057},
        {"Backspace first keeps the digits less the last", 130, {KEY_BACKSPACE}, "+00:13", 13},
        {"Backspace down to nothing leaves 0", 5, {KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE, KEY_BACKSPACE},
         "+00:00", 0},
        {"Del, then digits", -845, {KEY_DELETE, '2'}, "-00:02", -2},
        {"+/- toggles the sign of the value shown", 130, {KEY_TOGGLE}, "-01:30", -130},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        Field(FT_DU, 6);
        // The limits span four digits with either sign, so the range does not cut off an entry.
        Value_int(FV_INT, c.start, -9999, 9999);
        Keys(c.keys);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(edit_value.mmi_fld_value.i, c.value);
    }
}
