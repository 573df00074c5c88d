// The generic get and put of editable fields: index forms, paging and display units.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mmi/mminames.h"
#include "db/dbget.h"
#include "db/dbinfo.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "tests/Mmi/mmi_test.h"

namespace {

// Round-trips values between parameters and the shared field_value through the generic field get
// and put. Each of these tests copies the template field, gives it a type and parameter number,
// and points global_v_fld at the copy before any call, since get and put receive no field
// argument. A get fills field_value with a kind and a value; the test then changes the value and a
// put stores it, checked by reading the parameter directly. Paging globals and unit parameters
// steer the same calls, so they are set first.
constexpr MMI_ID GET_MMI_FLD = 5480;
constexpr MMI_ID PUT_MMI_FLD = 6071;

// The first parameter of an element type with one dimension of at least n elements.
int32_t Find_parm(int32_t elem_type, int32_t n, int32_t dims = 1)
{
    // Ids with a negative index are skipped before their info is asked for. The result 0 means
    // nothing matched, which is why callers assert on it.
    for (int32_t p = 1; p < 6000; ++p) {
        if (Db_parm_index(p) < 0 || Db_parm_info(DBI_ELEM_TYPE, p) != elem_type ||
            Db_parm_info(DBI_NUM_DIMS, p) != dims)
            continue;
        // A scalar has no first dimension to measure, so n is ignored when dims is 0.
        if (dims == 0 || Db_parm_info(DBI_DIM_COUNT, p, 1) >= n)
            return p;
    }
    return 0;
}

}  // namespace

TEST_F(MmiTest, PageIndexAndRowEntry)
{
    SCREEN_FIELD f = screen_field_template;
    f.ordinal = 2;
    page_num = 3;
    flds_per_page = 8;
    // The page index counts from zero: page 3 gives 2.
    EXPECT_EQ(Mmi_page_index(), 2);
    // Two full pages of 8 come before this one, so ordinal 2 is entry 2 * 8 + 2 = 18.
    EXPECT_EQ(Field_row_entry(&f), 18);
    flds_per_page = 0;
    EXPECT_EQ(Field_row_entry(&f), 2);
    f.ordinal = 0;
    flds_per_page = 5;
    // Ordinal 0 marks a field outside the list: it stays 0 although page 3 of 5 would otherwise
    // add 10.
    EXPECT_EQ(Field_row_entry(&f), 0);
    page_num = 1;
    page_offset = 4;
    EXPECT_EQ(Mmi_page_index(), 0);
    // Asking for the index on page 1 also clears the leftover offset of 4.
    EXPECT_EQ(page_offset, 0);
}

TEST_F(MmiTest, IntegerFieldRoundTripsThroughGetAndPut)
{
    const int32_t p = syst_mmiunits_date;
    ASSERT_EQ(Db_parm_info(DBI_NUM_DIMS, p), 0);
    SCREEN_FIELD f = screen_field_template;
    f.type = FT_IN;
    f.pnum = static_cast<uint16_t>(p);
    global_v_fld = &f;
    Call_get_fn(GET_MMI_FLD);
    EXPECT_EQ(field_value.mmi_fld_kind, FV_INT);
    EXPECT_EQ(field_value.mmi_fld_value.i, Db_getval(p));
    // Picks whichever of 1 and 2 differs from the current setting, so a put that stored nothing
    // would be noticed.
    field_value.mmi_fld_value.i = Db_getval(p) == 1 ? 2 : 1;
    const int32_t stored = field_value.mmi_fld_value.i;
    EXPECT_EQ(Call_put_fn(PUT_MMI_FLD), 1);
    EXPECT_EQ(Db_getval(p), stored);
    EXPECT_EQ(Put_mmi_fld(), DB_AOK);
}

TEST_F(MmiTest, RowEntryChoosesTheElementOfAListField)
{
    // At least 20 elements are requested so that element 18, used below, exists.
    const int32_t p = Find_parm(DB_INT, 20);
    ASSERT_NE(p, 0);
    ASSERT_EQ(Db_putval(123, p, 18), DB_AOK);
    SCREEN_FIELD f = screen_field_template;
    f.type = FT_IN;
    f.pnum = static_cast<uint16_t>(p);
    f.ordinal = 2;
    global_v_fld = &f;
    // With ordinal 2, page 3 of 8 fields selects element 18, the one seeded with 123.
    page_num = 3;
    flds_per_page = 8;
    Call_get_fn(GET_MMI_FLD);
    EXPECT_EQ(field_value.mmi_fld_value.i, 123);
    field_value.mmi_fld_value.i = 77;
    Call_put_fn(PUT_MMI_FLD);
    EXPECT_EQ(Db_getval(p, 18), 77);
}

TEST_F(MmiTest, FloatFieldsShowAndTakeDisplayUnits)
{
    // A temperature and a pressure of one dimension, addressed through the field's first index.
    int32_t temp = 0, pres = 0;
    // The scan ends as soon as both are found; the first match of each is kept.
    for (int32_t p = 1; p < 6000 && (!temp || !pres); ++p) {
        if (Db_parm_index(p) < 0 || Db_parm_info(DBI_ELEM_TYPE, p) != DB_FLOAT ||
            Db_parm_info(DBI_NUM_DIMS, p) != 1)
            continue;
        const int32_t row = Db_parm_info(DBI_TYPE_ROW, p);
        if (row == 18 && !temp && Db_parm_info(DBI_MIN, p) >= 0 && Db_parm_info(DBI_MIN, p) < 320 &&
            Db_parm_info(DBI_MAX, p) > 700)
            temp = p;
        if (row == 17 && !pres)
            pres = p;
    }
    ASSERT_NE(temp, 0);
    ASSERT_NE(pres, 0);
    SCREEN_FIELD f = screen_field_template;
    f.type = FT_FL;
    // The first index comes from the field itself here, so get and put address element 1.
    f.bnum = 1;
    global_v_fld = &f;

    ASSERT_EQ(Db_putval(3, syst_mmiunits_temp), DB_AOK);
    ASSERT_EQ(Db_putval(1, syst_mmiunits_pres), DB_AOK);
    f.pnum = static_cast<uint16_t>(temp);
    ASSERT_EQ(Gl_putfval(50.0, temp, 1), DB_AOK);
    Call_get_fn(GET_MMI_FLD);
    EXPECT_EQ(field_value.mmi_fld_kind, FV_FLOAT);
    EXPECT_DOUBLE_EQ(field_value.mmi_fld_value.d, 50.0);
    EXPECT_EQ(field_value.mmi_fld_flag, 0);   // no sign in degrees F

    // Only the display unit changes; the stored 50.0 stays, and the next get shows (50 - 32) / 1.8
    // = 10.
    ASSERT_EQ(Db_putval(4, syst_mmiunits_temp), DB_AOK);
    ASSERT_EQ(Db_putval(2, syst_mmiunits_pres), DB_AOK);
    Call_get_fn(GET_MMI_FLD);
    EXPECT_NEAR(field_value.mmi_fld_value.d, 10.0, 1e-4);
    EXPECT_EQ(field_value.mmi_fld_flag, -32768);   // a sign in degrees C
    field_value.mmi_fld_value.d = 20.0;
    Call_put_fn(PUT_MMI_FLD);
    // The put converts back before storing: 20 * 1.8 + 32 = 68.
    EXPECT_NEAR(Db_getfval(temp, 1), 68.0, 1e-3);

    f.pnum = static_cast<uint16_t>(pres);
    ASSERT_EQ(Gl_putfval(14.5, pres, 1), DB_AOK);
    Call_get_fn(GET_MMI_FLD);
    EXPECT_NEAR(field_value.mmi_fld_value.d, 1.0, 1e-3);
    field_value.mmi_fld_value.d = 2.0;
    EXPECT_EQ(Put_mmi_fld(), DB_AOK);
    // At about 14.504 stored units per displayed one, 2.0 becomes roughly 29.008, hence the looser
    // tolerance.
    EXPECT_NEAR(Db_getfval(pres, 1), 29.0, 1e-2);
}

TEST_F(MmiTest, TextFieldsAreCutToTheFieldValue)
{
    const int32_t p = Find_parm(DB_STRING, 0, 0);
    ASSERT_NE(p, 0);
    SCREEN_FIELD f = screen_field_template;
    f.type = FT_ST;
    f.pnum = static_cast<uint16_t>(p);
    global_v_fld = &f;
    std::strcpy(field_value.mmi_fld_text, "Rack A");
    // The kind is set by hand because no get has run yet and the put goes by it.
    field_value.mmi_fld_kind = FV_TEXT;
    EXPECT_EQ(Put_mmi_fld(), DB_AOK);
    Call_get_fn(GET_MMI_FLD);
    EXPECT_EQ(field_value.mmi_fld_kind, FV_TEXT);
    EXPECT_STREQ(field_value.mmi_fld_text, "Rack A");
    // A text parameter longer than the field value's text is cut to it, not copied past it.
    int32_t wide = 0;
    for (int32_t q = 1; q < 6000 && !wide; ++q) {
        if (Db_parm_index(q) >= 0 && Db_parm_info(DBI_ELEM_TYPE, q) == DB_STRING &&
            Db_parm_info(DBI_NUM_DIMS, q) == 0 && Db_parm_info(DBI_ELEM_SIZE, q) > FV_TEXT_SIZE)
            wide = q;
    }
    ASSERT_NE(wide, 0);
    // One character less than the element size leaves room for the terminator.
    const std::string long_text(Db_parm_info(DBI_ELEM_SIZE, wide) - 1, 'W');
    ASSERT_EQ(Gl_puts(long_text.c_str(), wide), DB_AOK);
    f.pnum = static_cast<uint16_t>(wide);
    // Non-zero filler makes sure a terminator found afterwards was written by the get, not left
    // over from earlier contents.
    std::memset(field_value.mmi_fld_text, 0x55, sizeof field_value.mmi_fld_text);
    Get_mmi_fld();
    EXPECT_EQ(std::string(field_value.mmi_fld_text), long_text.substr(0, FV_TEXT_SIZE - 1));
    // Kinds other than text, integer and float store nothing.
    field_value.mmi_fld_kind = FV_FORMATTED;
    EXPECT_EQ(Put_mmi_fld(), DB_TYPE);
}
