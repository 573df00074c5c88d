// The I/O assignment of the alarm relays and of their enable inputs by keys: Alarms -> Alarm
// Configuration -> Alarm Relays or On/Off Inputs.  On a unit whose alarm outputs use three relays,
// two of them with an enable input, each list shows those points by name on the relay's own row,
// and an address typed there is stored with that one point.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "tests/screens/panel_test.h"
#include "tests/support/circuit_plant.h"

namespace {

constexpr int32_t RELAYS = 10;
constexpr int32_t USED[] = {1, 2, 4};          // the relays an alarm output uses
constexpr int32_t WITH_ENABLE[] = {2, 4};      // those of them that need an enable input
constexpr int32_t FIRST_LIST_ROW = 5;
constexpr int32_t ADDRESS_COL = 18;

// A board address: 200 + 100 x point + board.
constexpr int32_t Board_address(int32_t board, int32_t point) { return 200 + 100 * point + board; }

class AlarmRelayIo : public PanelTest {
protected:
    int32_t relay[RELAYS + 1] = {}, enable[RELAYS + 1] = {};

    void SetUp() override
    {
        PanelTest::SetUp();
        int32_t next = 1;
        for (int32_t k : USED) {
            relay[k] = Plant_point_at(Board_address(1, next++), glob_alarm_relay, k);
            ASSERT_GT(relay[k], 0) << k;
            Name(relay[k], "Relay " + std::to_string(k));
        }
        for (int32_t k : WITH_ENABLE) {
            Plant_store(glob_oab_enable_oi_needed, 1, k);
            enable[k] = Plant_point_at(Board_address(2, k), glob_oab_enable_oi, k);
            ASSERT_GT(enable[k], 0) << k;
            Name(enable[k], "Enable " + std::to_string(k));
        }
    }
    static void Name(int32_t point, const std::string& name)
    {
        ASSERT_EQ(Db_puts(name.c_str(), digi_name, DB_IDX_POINT, point), DB_AOK);
    }
    // Alarms -> Alarm Configuration -> the list that `screen` is.
    static void To_list(MMI_ID screen)
    {
        Key(KEY_HOME);
        Open(SCN_04_0001);
        Open(SCN_04_0002);
        Open(screen);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, screen);
    }
    // Down from the focus until the focused name is that of list row `row`.
    static void Down_to(int32_t row)
    {
        for (int32_t i = 0; i < RELAYS && screen_fields[current_location].ordinal < row; ++i)
            Key(KEY_DOWN);
        ASSERT_EQ(screen_fields[current_location].ordinal, row);
    }
    static int32_t Ro_address(int32_t point) { return pv::dbsy_digi_ro_bdpt_num(point - 1); }
    static int32_t Oi_address(int32_t point) { return pv::dbsy_digi_oi_bdpt_num(point - 1); }
};

// Each list shows its points on their relay's row and nothing on the other rows; the address
// typed on relay 4's row is stored with that relay's point (or its enable input's), the other
// points keep theirs.
TEST_F(AlarmRelayIo, EachListShowsItsPointsAndStoresAnAddressForTheOneChosen)
{
    const struct {
        MMI_ID screen;
        const char* word;
        const int32_t* used;
        size_t used_count;
    } cases[] = {
        {SCN_04_0425, "Relay ", USED, std::size(USED)},
        {SCN_04_0426, "Enable ", WITH_ENABLE, std::size(WITH_ENABLE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen);
        const bool relays = c.screen == SCN_04_0425;
        To_list(c.screen);
        for (int32_t k = 1; k <= RELAYS; ++k) {
            const std::string row = Row(FIRST_LIST_ROW + k - 1);
            bool listed = false;
            for (size_t i = 0; i < c.used_count; ++i)
                listed = listed || c.used[i] == k;
            if (listed) {
                EXPECT_EQ(row.find(" " + std::string(c.word) + std::to_string(k)), 0u) << row;
            } else {
                EXPECT_EQ(row.find_first_not_of(' '), std::string::npos) << "row " << k << ": " << row;
            }
        }
        // Every relay's and every input's address before the edit.
        int32_t ro_before[RELAYS + 1] = {}, oi_before[RELAYS + 1] = {};
        for (int32_t k = 1; k <= RELAYS; ++k) {
            ro_before[k] = relay[k] ? Ro_address(relay[k]) : 0;
            oi_before[k] = enable[k] ? Oi_address(enable[k]) : 0;
        }
        Down_to(4);
        Key(KEY_RIGHT);
        ASSERT_EQ(screen_fields[current_location].col, ADDRESS_COL);
        Type("097");
        Key(KEY_ENTER);
        Mmi_refresh_screen();
        for (int32_t k = 1; k <= RELAYS; ++k) {
            if (relay[k]) {
                EXPECT_EQ(Ro_address(relay[k]), relays && k == 4 ? Board_address(9, 7) : ro_before[k]) << "relay " << k;
            }
            if (enable[k]) {
                EXPECT_EQ(Oi_address(enable[k]), !relays && k == 4 ? Board_address(9, 7) : oi_before[k]) << "input " << k;
            }
        }
    }
}

// The configuration menu offers the relay list only while an alarm output uses a relay, and
// the input list only while a relay needs an enable input.
TEST_F(AlarmRelayIo, MenuOffersTheListsOnlyWhileTheyHaveRows)
{
    const auto Offered = [](MMI_ID target) {
        for (int32_t i = 0; i < cur_screen_def.field_count; ++i)
            if (screen_fields[i].target_id == target && Condition_true(i))
                return true;
        return false;
    };
    Key(KEY_HOME);
    Open(SCN_04_0001);
    Open(SCN_04_0002);
    EXPECT_TRUE(Offered(SCN_04_0425));
    EXPECT_TRUE(Offered(SCN_04_0426));
    for (int32_t k : WITH_ENABLE)
        Plant_store(glob_oab_enable_oi_needed, 0, k);
    Mmi_refresh_screen();
    EXPECT_TRUE(Offered(SCN_04_0425));
    EXPECT_FALSE(Offered(SCN_04_0426));
    for (int32_t k : USED)
        Plant_store(glob_alarm_relay, 0, k);
    Mmi_refresh_screen();
    EXPECT_FALSE(Offered(SCN_04_0425));
}

}  // namespace
