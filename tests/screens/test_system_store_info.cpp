// The store information ring by keys: Store Info -> Store Details opens the first page, Next and
// Prev step the whole ring and come round, every page draws its title and no "?", and what a
// technician types on the pages is stored: the store's name, the counts of leak detectors and
// overrides (which allocate and free their points), daylight saving; a count beyond its limit is
// refused and the stored one drawn again.
#include <gtest/gtest.h>

#include <string>

#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/mmiid.h"
#include "tests/screens/panel_test.h"

namespace {

class StoreInfo : public PanelTest {
protected:
    // Main menu -> Store Info -> Store Details.
    static void To_store_details()
    {
        Open(SCN_06_0001);
        Open(SCN_06_0101);
    }
    static int32_t Shown_rows(uint16_t pnum)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            if (screen_fields[i].pnum == pnum && Condition_true(i))
                ++n;
        return n;
    }
    static std::string Text_of(uint16_t pnum, int32_t index = 0)
    {
        char text[64] = {};
        if (index)
            Db_gets(text, pnum, index);
        else
            Db_gets(text, pnum);
        std::string s(text);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
};

TEST_F(StoreInfo, NextAndPrevStepTheWholeRingAndComeRound)
{
    static const struct {
        MMI_ID screen;
        const char* title;
    } RING[] = {
        {SCN_06_0101, "Store Information"}, {SCN_06_0201, "Contacts"},         {SCN_06_0301, "Building Hours"},
        {SCN_06_0801, "Leak Detection"},    {SCN_06_0701, "Leak Detectors"},   {SCN_06_0501, "Overrides"},
        {SCN_06_0601, "Daylight Saving"},   {SCN_06_0602, "Time Zone"},
    };
    constexpr size_t N = sizeof RING / sizeof RING[0];
    To_store_details();
    for (size_t i = 0; i <= N; ++i) {
        const auto& at = RING[i % N];
        ASSERT_EQ(current_screen_moi, at.screen) << "step " << i;
        EXPECT_TRUE(Screen_shows(at.title)) << at.title;
        for (int32_t r = 0; r < LCD_ROWS; ++r)
            EXPECT_EQ(Row(r).find('?'), std::string::npos) << at.title << " row " << r << ": " << Row(r);
        Key(KEY_NEXT);
    }
    // One step further than the ring: back at the second page.  Prev runs the ring backwards.
    ASSERT_EQ(current_screen_moi, RING[1].screen);
    for (size_t i = 0; i <= N; ++i) {
        ASSERT_EQ(current_screen_moi, RING[(N + 1 - i) % N].screen) << "back step " << i;
        Key(KEY_PREVIOUS);
    }
}

TEST_F(StoreInfo, TypedNamesAreStoredAndShown)
{
    To_store_details();
    // Digits type themselves into a text field (letters come from the picker).
    Focus_parameter(syst_store_name);
    Type("4711");
    Key(KEY_ENTER);
    EXPECT_EQ(Text_of(syst_store_name), "4711");
    EXPECT_TRUE(Screen_shows("4711"));
    Focus_parameter(syst_store_id1);
    Type("0815");
    Key(KEY_ENTER);
    EXPECT_EQ(Text_of(syst_store_id1), "0815");

    // Contacts: the second contact's phone is the fifth field (name, phone, address per contact).
    Key(KEY_NEXT);
    ASSERT_EQ(current_screen_moi, SCN_06_0201);
    for (int32_t i = 0; i < 4; ++i)
        Key(KEY_DOWN);
    ASSERT_EQ(screen_fields[current_location].pnum, comm_contact_phone);
    Type("5550199");
    Key(KEY_ENTER);
    EXPECT_EQ(Text_of(comm_contact_phone, 2), "5550199");
    EXPECT_EQ(Text_of(comm_contact_phone, 1), "");
}

TEST_F(StoreInfo, CountsAllocateTheirPointsAndRefuseTooMany)
{
    To_store_details();
    for (int32_t i = 0; i < 3; ++i)
        Key(KEY_NEXT);
    ASSERT_EQ(current_screen_moi, SCN_06_0801);
    Focus_parameter(glob_leak_number_of_detectors);
    Type("3");
    Key(KEY_ENTER);
    ASSERT_EQ(pv::glob_leak_number_of_detectors(), 3);
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_NE(Db_getval(glob_leak_detect, i), 0) << "detector " << i << " has no point";
    EXPECT_EQ(Db_getval(glob_leak_detect, 4), 0);

    // Beyond the limit (50): refused, nothing stored, the stored count drawn again.
    Type("99");
    Key(KEY_ENTER);
    EXPECT_EQ(pv::glob_leak_number_of_detectors(), 3);
    EXPECT_EQ(Row(5).substr(28, 4), "   3");

    Type("2");
    Key(KEY_ENTER);
    ASSERT_EQ(pv::glob_leak_number_of_detectors(), 2);
    EXPECT_EQ(Db_getval(glob_leak_detect, 3), 0) << "the third detector's point stays allocated";

    // The detectors' list behind the count shows the two.
    Open(SCN_06_0701);
    EXPECT_TRUE(Screen_shows("Leak 1"));
    EXPECT_TRUE(Screen_shows("Leak 2"));
    EXPECT_FALSE(Screen_shows("Leak 3"));

    // Manager overrides: the count shows that many rows on the override settings.
    Key(KEY_ESC);
    ASSERT_EQ(current_screen_moi, SCN_06_0801);
    Key(KEY_NEXT);
    Key(KEY_NEXT);
    ASSERT_EQ(current_screen_moi, SCN_06_0501);
    Focus_parameter(movr_number_of_overrides);
    Type("2");
    Key(KEY_ENTER);
    ASSERT_EQ(pv::movr_number_of_overrides(), 2);
    Open(SCN_06_0503);
    EXPECT_EQ(Shown_rows(movr_name), 2);
}

TEST_F(StoreInfo, DaylightSavingAndTimeZoneAreSetByKeys)
{
    To_store_details();
    Key(KEY_PREVIOUS);
    Key(KEY_PREVIOUS);
    ASSERT_EQ(current_screen_moi, SCN_06_0601);
    const int32_t enabled = pv::syst_dst_enable();
    Focus_parameter(syst_dst_enable);
    Keys({KEY_TOGGLE, KEY_DOWN, KEY_ENTER});
    EXPECT_NE(pv::syst_dst_enable(), enabled);
    Focus_parameter(syst_dst_fb_week);
    Type("1");
    Key(KEY_ENTER);
    EXPECT_EQ(pv::syst_dst_fb_week(), 1);
    // A week beyond the month's five is refused and leaves the stored week.
    Type("6");
    Key(KEY_ENTER);
    EXPECT_EQ(pv::syst_dst_fb_week(), 1);

    Key(KEY_NEXT);
    ASSERT_EQ(current_screen_moi, SCN_06_0602);
    // The offset is signed: + makes the typed offset east of UTC.
    Focus_parameter(syst_utc_time_zone_offset);
    Type("100");
    Key(KEY_PLUS);
    Key(KEY_ENTER);
    EXPECT_EQ(pv::syst_utc_time_zone_offset(), 100);
    Type("600");
    Key(KEY_MINUS);
    Key(KEY_ENTER);
    EXPECT_EQ(pv::syst_utc_time_zone_offset(), -600);
}

}  // namespace
