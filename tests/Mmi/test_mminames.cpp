// MMI id names: every range complete, symbols round-trip, and the refusals of the name lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Mmi/mminames.h"
#include "tests/Mmi/mmi_test.h"

// Checks the MMI id names in both directions: the packed name lists are unpacked and counted,
// every id is turned into its symbol and back, and sample ids pin the exact symbol and display
// text. The cases share the id numbering, in which the ranges follow one another and the screens
// take their names from their records instead of a list. An id of 0 means none, so the lookup also
// uses it as its refusal.
TEST_F(MmiTest, EveryRangeHasEveryNameOnce)
{
    const struct {
        const char* list;
        int index;
        int count;
    } ranges[] = {
        {mmi_phrase_names, 0, 3910}, {mmi_message_names, 1, 320}, {mmi_cond_names, 2, 1250},
        {mmi_get_names, 3, 591},     {mmi_put_names, 4, 459},     {mmi_icon_names, 5, 102},
        {mmi_list_names, 6, 328},    {mmi_set_names, 7, 151},     {mmi_init_names, 8, 323},
        {mmi_key_names, 9, 49},      {mmi_button_names, 10, 24},
    };
    for (const auto& r : ranges) {
        // Room for the largest range plus the extra slot asked for below: 3910 + 1 = 3911 of 4000.
        static const char* slots[4000];
        EXPECT_EQ(Build_name_table(slots, r.count, r.list, mmi_name_list_size[r.index]), r.count);
        // The list holds exactly that many names.
        EXPECT_EQ(Build_name_table(slots, r.count + 1, r.list, mmi_name_list_size[r.index]), r.count);
        std::set<std::string> seen;
        for (int i = 0; i < r.count; ++i) {
            EXPECT_TRUE(seen.insert(slots[i]).second) << slots[i];
            EXPECT_LE(std::strlen(slots[i]), 35u);
        }
    }
    // Screens: 743, named by group and number.
    std::set<std::string> screens;
    for (uint32_t id = MMI_SCREEN_FIRST; id <= MMI_SCREEN_LAST; ++id)
        screens.insert(mo_id[id]);
    EXPECT_EQ(screens.size(), 743u);
}

TEST_F(MmiTest, EverySymbolRoundTrips)
{
    char symbol[MMI_SYMBOL_SIZE];
    for (uint32_t id = 1; id <= MMI_ID_LAST; ++id) {
        Mmi_id_symbol(symbol, id);
        ASSERT_EQ(Mmi_id_from_symbol(symbol), id) << symbol;
    }
}

TEST_F(MmiTest, SymbolsAndDisplayNames)
{
    char buf[MMI_SYMBOL_SIZE];
    EXPECT_STREQ(Mmi_id_symbol(buf, 6071), "PUF_Put_mmi_fld");
    EXPECT_EQ(Mmi_id_from_symbol("PUF_Put_mmi_fld"), 6071);
    EXPECT_STREQ(Mmi_id_symbol(buf, 0), "");
    // The counts in the table above plus the 743 screens add up to 8250, so the last id is 8249
    // and this is the first one past the end.
    EXPECT_STREQ(Mmi_id_symbol(buf, 8250), "?");
    EXPECT_STREQ(Mmi_id_symbol(buf, 4230), "VIF_yes_func");
    EXPECT_STREQ(Mmi_id_symbol(buf, 5480), "GEF_Get_mmi_fld");
    EXPECT_STREQ(Mmi_id_symbol(buf, 7346), "SCN_99_0000");
    EXPECT_STREQ(Mmi_id_symbol(buf, 2639), "FPH_Operation_Successful");
    EXPECT_STREQ(Mmi_id_symbol(buf, 3911), "MPH_Access_Denied_Improper_auth");
    EXPECT_STREQ(Mmi_id_symbol(buf, 6537), "ICO_AUTHORIZATION");
    EXPECT_STREQ(Mmi_id_symbol(buf, 7375), "LIS_CLOSED_OPEN");

    // A screen of group 3: its symbol comes from its record.
    const int32_t first_of_group_3 = -1 - Find_screen(30000);
    ASSERT_GT(first_of_group_3, 0);
    const SCREEN_DEF* s = Screen_record(static_cast<MMI_ID>(first_of_group_3));
    char want[MMI_SYMBOL_SIZE];
    std::snprintf(want, sizeof want, "SCN_%02d_%04d", s->group, s->number);
    EXPECT_STREQ(Mmi_id_symbol(buf, first_of_group_3), want);
    EXPECT_EQ(Mmi_id_from_symbol(want), first_of_group_3);

    EXPECT_STREQ(Mmi_id_display_name(buf, 0), "(none)");
    EXPECT_STREQ(Mmi_id_display_name(buf, 4230), "yes_func");
    EXPECT_STREQ(Mmi_id_display_name(buf, 7346), "99_0000");
    // Phrases show their underscores as spaces, while function names and screen numbers keep
    // theirs.
    EXPECT_STREQ(Mmi_id_display_name(buf, 2639), "Operation Successful");
    EXPECT_STREQ(Mmi_id_display_name(buf, 9000), "?");
    // A long phrase is cut to the buffer.
    Mmi_id_display_name(buf, 4102);
    EXPECT_EQ(std::strlen(buf), static_cast<size_t>(MMI_SYMBOL_SIZE - 1));

    // In order: a name not in the list, a prefix in the wrong case, a wrong separator, a name from
    // another range (yes_func belongs to VIF), no name, an unknown prefix, no text, and less than
    // a prefix.
    const char* refused[] = {"FPH_?", "puf_Put_mmi_fld", "PUFXPut_mmi_fld", "GEF_yes_func",
                             "PUF_", "XYZ_yes_func", "", "PU"};
    for (const char* name : refused)
        EXPECT_EQ(Mmi_id_from_symbol(name), 0) << name;
}
