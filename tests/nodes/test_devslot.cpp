// What the device slots serve the screens: parameter counts and names, drop lists in both copies,
// the humidity tags, and the names of calculated points; and the slots, lists and entries that
// name nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/dbdevslot.h"
#include "db/dbput.h"
#include "db_gen/parm_table.h"
#include "db_gen/pv.h"
#include "nodes/devslot.h"
#include "tests/support/db_fixture.h"

namespace {

using DevSlotTest = QzDbTest;

// Slot and list count from 1, entry from 0. The buffer starts uninitialised, so Dev_drop_text has
// to terminate it even when the numbers name nothing.
std::string Drop(int32_t slot, int32_t list, int32_t entry)
{
    char text[32];
    Dev_drop_text(text, sizeof text, slot, list, entry);
    return text;
}

TEST_F(DevSlotTest, DropListsAndTheirCopies)
{
    // Slot 3, list 70 in the calls below: both are stored one lower, while entry 2 is index 2 in
    // the text arrays.
    device_slot[2].enums[69].count = 3;
    std::memcpy(device_slot_names[2].drop_text[69][2], "Seventeen chars!!", 17);   // no terminator
    std::strcpy(device_slot_names[2].drop_text_base[69][2], "Base");
    EXPECT_EQ(Dev_drop_count(3, 70), 3);
    // This switch picks the copy that is served: 1 reads drop_text, 0 reads drop_text_base.
    pv::octl_gn_user_enable() = 1;
    EXPECT_EQ(Drop(3, 70, 2), "Seventeen chars!!") << "the user's texts, cut at 17";
    pv::octl_gn_user_enable() = 0;
    EXPECT_EQ(Drop(3, 70, 2), "Base");
    // Room for three characters and the terminator, so "Base" comes back as "Bas".
    char tiny[4];
    Dev_drop_text(tiny, sizeof tiny, 3, 70, 2);
    EXPECT_EQ(std::string(tiny), "Bas");
    // Slots outside 1-10, lists outside 1-70 and entries outside 0-100 name nothing.
    const struct {
        int32_t slot, list, entry;
    } outside[] = {{0, 70, 2}, {11, 70, 2}, {3, 0, 2}, {3, 71, 2}, {3, 70, -1}, {3, 70, 101}};
    for (const auto& o : outside) {
        EXPECT_EQ(Drop(o.slot, o.list, o.entry), "") << o.slot << "," << o.list << "," << o.entry;
        // The count takes no entry number, so the two cases with a bad entry still find the 3 set
        // above.
        EXPECT_EQ(Dev_drop_count(o.slot, o.list), o.slot == 3 && o.list == 70 ? 3 : 0);
    }
}

TEST_F(DevSlotTest, ParameterCountsNamesAndHumidityTags)
{
    device_slot[0].parm_count = 450;
    device_slot[0].humidity_inside = 12;
    device_slot[0].humidity_outside = 13;
    std::strcpy(device_slot_names[0].parm_name_base[4], "Setpoint");
    EXPECT_EQ(Dev_parm_count(1), 300) << "at most 300 parameters";
    EXPECT_EQ(Dev_parm_count(11), 0);
    // The second argument selects the tag: 1 for inside, 2 for outside, and another number gives
    // 0.
    EXPECT_EQ(Dev_humidity_parm(1, 1), 12);
    EXPECT_EQ(Dev_humidity_parm(1, 2), 13);
    EXPECT_EQ(Dev_humidity_parm(1, 3), 0);
    // "Setpoint" has 8 characters, so one is lost to the terminator. Parameter 5 is index 4 of the
    // name array.
    char name[8];
    Dev_parm_name_text(name, sizeof name, 1, 5);
    EXPECT_EQ(std::string(name), "Setpoin");
    // The buffer still holds "Setpoin" here; a parameter past 300 must empty it, not leave the old
    // name standing.
    Dev_parm_name_text(name, sizeof name, 1, 301);
    EXPECT_EQ(std::string(name), "");
}

}  // namespace

namespace {

TEST_F(DevSlotTest, StagedHvacMakesByModelKey)
{
    // The end of the key counts: DT000016_000x is staged, the same key without its x is not.
    const struct {
        const char* key;
        uint8_t staged;
    } cases[] = {{"DT000016_000x", 1}, {"DT000016_003x", 1}, {"DT000015_003x", 1}, {"DT001216_001x", 1},
                 {"DT001215_001x", 1}, {"DT0012XX_003x", 1}, {"MUN168_010x", 1},   {"CARRIER_010x", 1},
                 {"LENNOX_010x", 0},   {"QZD102_010x", 0},   {"DT000016_000", 0},  {"", 0}};
    for (const auto& c : cases) {
        // Slot 4 is redefined on each pass, so the rows expecting 0 after CARRIER_010x also show
        // that the answer does not stick from the key before.
        Dev_slot_define(4, c.key, 0, 0);
        EXPECT_EQ(Dev_is_distech_munters_carrier(4), c.staged) << c.key;
    }
    EXPECT_EQ(Dev_is_distech_munters_carrier(0), 0);
    EXPECT_EQ(Dev_is_distech_munters_carrier(11), 0);
}

}  // namespace
