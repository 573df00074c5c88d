// The texts of pages as a technician reads them: a time shows its unit, a label stands only with
// its value, and the pages of one set-up have their heading on the same row.
#include <gtest/gtest.h>

#include <string>

#include "db/dbget.h"
#include "db/dbput.h"
#include "tests/screens/screens_test.h"

namespace {

class PageTexts : public ScreensTest {
protected:
    static void Shown(MMI_ID screen)
    {
        Screen_goto(screen);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, screen);
    }
    // The row that holds `text` on the shown screen, -1 when none.
    static int32_t Row_of(const std::string& text)
    {
        for (int32_t r = 0; r < 24; ++r)
            if (Row(r).find(text) != std::string::npos)
                return r;
        return -1;
    }
    static bool Ends_with_word(const std::string& row, const std::string& after, const std::string& word)
    {
        const size_t at = row.find(after);
        return at != std::string::npos && row.find(" " + word, at + after.size()) != std::string::npos;
    }
};

}  // namespace

// The circuit defrost service names the minimum defrost time's unit beside its value.
TEST_F(PageTexts, MinimumDefrostTimeShowsItsUnit)
{
    constexpr int32_t MINUTES = 30;
    ASSERT_EQ(Db_putval(MINUTES, rfct_min_defr_time, 1, 1), DB_AOK);
    Shown(SCN_01_0226);
    const int32_t r = Row_of("Minimum defrost time");
    ASSERT_GE(r, 0);
    EXPECT_TRUE(Ends_with_word(Row(r), std::to_string(MINUTES), "min")) << Row(r);
}

// A zone's photocell page shows "Trip level" only with a photocell, as it shows the levels.
TEST_F(PageTexts, TripLevelStandsOnlyWithAPhotocell)
{
    constexpr int32_t ZONE = 1, NONE = 0, PHOTOCELL = 1;
    cur_dim[DK_LZ] = ZONE;
    const struct {
        int32_t type;
        bool shown;
    } cases[] = {{NONE, false}, {PHOTOCELL, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "photocell type " << c.type);
        ASSERT_EQ(Db_putval(c.type, lite_photo_type, ZONE), DB_AOK);
        Shown(SCN_03_0303);
        EXPECT_EQ(Row_of("Trip level") >= 0, c.shown);
    }
}

// A suction group's compressor page has its heading on the row of the group's other pages'.
TEST_F(PageTexts, CompressorPageHeadingStandsWithTheOthers)
{
    cur_dim[DK_SG] = 1;
    cur_dim[DK_CP] = 1;
    Shown(SCN_01_0921);
    const int32_t group_heading = Row_of("Suction Group");
    ASSERT_GE(group_heading, 0);
    Shown(SCN_01_0922);
    EXPECT_EQ(Row_of("Compressor 1"), group_heading) << Row(1) << "\n" << Row(2);
}
