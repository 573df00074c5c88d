// The field editor's dispatch, store and numeric entries.
#include <string>

#include "Mmi/mmiid.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"

#include "tests/Mmi/edit_test.h"

namespace {
// Feeds keys to the field editor and checks the text, the value under edit and the side effects.
// Each case sets up the field first, then its value and limits, then sends keys; edits run in
// edit_value, and Enter hands the result to the field's put. Shared flags and counters such as
// beeps, bDbDirty and reget_audit_val show what a key caused. Beeps add up within a test, so later
// expectations include earlier ones.
constexpr MMI_ID PUT_MMI_FLD = 6071;
constexpr MMI_ID GET_MMI_FLD = 5480;
}  // namespace

TEST_F(FieldEditTest, IntegerEntryTable)
{
    struct CASE {
        const char* what;
        uint8_t type;
        uint8_t width;
        int32_t min, max, start;
        std::initializer_list<int32_t> keys;
        const char* text;
        int32_t value;
    };
    // In the ten-position case the sign takes one place and leaves nine digits, so the tenth 9
    // pushes the oldest out and the value stays -999999999. In the eleven-position case INT32_MIN
    // has no positive counterpart in 32 bits, so the toggle stops at INT32_MAX.
    const CASE cases[] = {
        {"digits fill the field", FT_IN, 3, 0, 200, 0, {'1', '2', '3'}, "123", 123},
        {"257 lies above 200: the oldest digit scrolls out", FT_IN, 3, 0, 200, 0, {'2', '5', '7'}, "57", 57},
        {"a stored 250 starts the edit at 200", FT_IN, 3, 0, 200, 250, {KEY_BACKSPACE}, "20", 20},
        {"one position takes no sign", FT_IN, 1, -50, 50, 0, {KEY_MINUS, '5'}, "5", 5},
        {"the sign alone shows -0", FT_IN, 3, -100, 100, 0, {KEY_MINUS}, "-0", 0},
        {"a sign then a digit", FT_IN, 3, -100, 100, 0, {KEY_MINUS, '5'}, "-5", -5},
        {"Backspace on one digit leaves 0", FT_IN, 3, 0, 999, 0, {'7', KEY_BACKSPACE}, "0", 0},
        {"Del makes the digits 0", FT_IN, 4, 0, 9999, 0, {'4', '2', KEY_DELETE}, "0", 0},
        {"ten positions bottom out", FT_IN, 10, FV_NO_MIN, FV_NO_MAX, 0,
         {KEY_MINUS, '9', '9', '9', '9', '9', '9', '9', '9', '9', '9'}, "-999999999", -999999999},
        {"eleven positions toggle the lowest to the highest", FT_IN, 11, FV_NO_MIN, FV_NO_MAX, INT32_MIN,
         {KEY_TOGGLE}, "2147483647", INT32_MAX},
        {"a masked field shows one star per character", FT_STAR, 6, 0, FV_NO_MAX, 0, {'9', '3', '5', '1', '6'},
         "*****", 93516},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        Field(c.type, c.width);
        Value_int(FV_INT, c.start, c.min, c.max);
        Keys(c.keys);
        EXPECT_EQ(edit_mode, EDIT_RUNNING);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(edit_value.mmi_fld_value.i, c.value);
    }
    // None of these keys may beep, not even the minus that the one-position field ignores.
    EXPECT_EQ(beeps, 0);
}

TEST_F(FieldEditTest, FixedPointEntries)
{
    // One decimal in the 16-bit range: 12.34 starts as 12.3.
    Field(FT_FL, 5);
    Value_float(FV_FLOAT, 12.34, -32768);
    Keys({KEY_PLUS});
    EXPECT_EQ(Text(), "12.3");
    EXPECT_DOUBLE_EQ(edit_value.mmi_fld_value.d, 12.3);
    // Seven digits do not fit the 16-bit range of a wide field; on screen 7323 they do.
    Field(FT_FL, 9);
    Value_float(FV_FLOAT, 0.0);
    Type("1234567");
    // The limit is 32767 tenths. 12345 fits; the 6 makes 123456, cut to 23456; the 7 makes 234567,
    // and since 34567 is still too high, two digits go and 4567 remains, shown as 456.7.
    EXPECT_EQ(Text(), "456.7");
    current_screen_moi = SCREEN_EMON_METER_SETUP_2;
    Field(FT_FL, 9);
    Value_float(FV_FLOAT, 0.0);
    Type("1234567");
    EXPECT_EQ(Text(), "123456.7");
    EXPECT_DOUBLE_EQ(edit_value.mmi_fld_value.d, 123456.7);
    // Back to no screen, so the wider range does not reach the cases below.
    current_screen_moi = 0;
    // Two decimals: 5 hundredths either way.
    const struct {
        double start;
        const char* text;
    } two[] = {{0.05, "0.05"}, {-0.05, "-0.05"}};
    for (const auto& c : two) {
        Field(FT_FL, 8);
        Value_float(0x202, c.start, -32768);
        // Two toggles must give back the starting value exactly; a sign lost on a value whose
        // whole part is 0 would show up here.
        Keys({KEY_TOGGLE, KEY_TOGGLE});
        EXPECT_EQ(Text(), c.text);
        EXPECT_DOUBLE_EQ(edit_value.mmi_fld_value.d, c.start);
    }
}

TEST_F(FieldEditTest, RefusedKeysChangeNothingAndBeepOnce)
{
    Field(FT_IN, 4);
    Value_int(FV_INT, 12);
    // The snapshot lets the whole edit value be compared, not just the number, after the refused
    // keys.
    const FIELD_VALUE before = edit_value;
    // No sign without a negative minimum, no letters; moves are the dispatch's and never beep.
    Keys({KEY_MINUS});
    EXPECT_EQ(beeps, 1);
    Keys({'x', KEY_DOWN, KEY_PGDN});
    // Only the 'x' adds a beep; the two movement keys pass silently.
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(std::memcmp(&before, &edit_value, sizeof before), 0);
    // During an edit a refused key leaves the edit open.
    Keys({'5', 'q'});
    EXPECT_EQ(edit_mode, EDIT_RUNNING);
    EXPECT_EQ(Text(), "5");
    EXPECT_EQ(beeps, 3);
}

TEST_F(FieldEditTest, EnterStoresThroughThePutAndMarksTheDatabaseChanged)
{
    SCREEN_FIELD& f = Field(FT_IN, 6);
    f.pnum = syst_display_idle_timeout;
    f.get_id = GET_MMI_FLD;
    f.put_id = PUT_MMI_FLD;
    Value_int(FV_INT, 1200);
    // The first digit starts a new number instead of extending 1200, so 450 is what gets stored.
    Type("450");
    Keys({KEY_ENTER});
    EXPECT_EQ(edit_mode, EDIT_NONE);
    EXPECT_EQ(Db_getval(syst_display_idle_timeout), 450);
    EXPECT_EQ(bDbDirty, 1);
    EXPECT_EQ(arrow_keys, 1);
    // The system time's put leaves the flag alone.
    bDbDirty = 0;
    // The flag was cleared just before, because the first Enter had set it; only then does a 0
    // after this store prove anything.
    f.put_id = PUT_SET_SYSTEM_TIME;
    Value_int(FV_INT, 1200);
    Type("5");
    Keys({KEY_ENTER});
    EXPECT_EQ(bDbDirty, 0);
}

TEST_F(FieldEditTest, EnterWithoutAnEditRunsOnlyTheRunAlwaysPuts)
{
    // The put dispatch raises reget_audit_val whenever it calls a put function.
    const int32_t stored = Db_getval(syst_display_idle_timeout);
    for (MMI_ID put : {PUT_RUN_ALWAYS_HIST_SNAPSHOT, PUT_RUN_ALWAYS_SCROLL_AUDIT, PUT_RUN_ALWAYS_SET_CALPT, PUT_MMI_FLD}) {
        SCOPED_TRACE(put);
        SCREEN_FIELD& f = Field(FT_IN, 6);
        f.put_id = put;
        f.pnum = syst_display_idle_timeout;
        Value_int(FV_INT, 1200);
        // Cleared for each put, so a 1 left by the previous one cannot count for the next.
        reget_audit_val = 0;
        Keys({KEY_ENTER});
        EXPECT_EQ(reget_audit_val, put == PUT_MMI_FLD ? 0 : 1);
        EXPECT_EQ(edit_mode, EDIT_NONE);
        EXPECT_EQ(bDbDirty, 0);
    }
    // The field held 1200, so an unwanted store by the ordinary put would have changed this
    // parameter.
    EXPECT_EQ(Db_getval(syst_display_idle_timeout), stored);
}

TEST_F(FieldEditTest, WidthLimits)
{
    // A sign costs one position, so the low limit has one digit less than the high one: 9
    // positions give -99999999 to 999999999. One position has no room for a sign, so its low limit
    // is 0. Ten digits could exceed INT32_MAX, so the field's own limit holds there.
    const struct {
        int32_t positions;
        int32_t low, high;
    } cases[] = {{0, 0, 0}, {1, 0, 9}, {2, -9, 99}, {9, -99999999, 999999999},
                 {10, -999999999, INT32_MAX}, {11, INT32_MIN, INT32_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(Edit_width_min(c.positions, INT32_MIN), c.low) << c.positions;
        EXPECT_EQ(Edit_width_max(c.positions, INT32_MAX), c.high) << c.positions;
    }
    // The narrower limit wins: six positions could show -99999, but the field allows only -32768.
    EXPECT_EQ(Edit_width_min(6, -32768), -32768);
    EXPECT_EQ(Edit_width_max(6, 32767), 32767);
}

TEST_F(FieldEditTest, TheListEntriesTakeNoKeyYet)
{
    for (uint8_t type : {FT_LI, FT_DY, FT_BD, FT_ON}) {
        Field(type, 8);
        Value_int(FV_INT, 1);
        Keys({'1', KEY_TOGGLE});
        EXPECT_EQ(edit_mode, EDIT_NONE) << int(type);
    }
    // Four field types with two refused keys each give 8 beeps.
    EXPECT_EQ(beeps, 8);
}
