// The second page of a module alarm's details, by keys: PgDn on Alarm Detail QZ2.  With two alarms
// in the log that differ in trip time and clearing, the second page shows the entry the first page
// shows (its trip time, its value, cleared or not) and nothing of the other; PgUp goes back.  The
// entry's trip line (its date and time, the value it tripped at and the value now) is wider than a
// row: the alarm log and the second page show it whole on two rows.
#include <gtest/gtest.h>

#include <string>

#include "alarm/alarmtext.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "Mmi/mmiid.h"
#include "Mmi/scrstack.h"
#include "tests/screens/panel_test.h"

namespace {

constexpr int32_t ENTRIES = 2;
constexpr int32_t FIRST_TRIPPED_ROW = 9;                         // Alarm Detail QZ2
constexpr int32_t TRIPPED_ROW = 7, VALUE_ROW = 10, CLEARED_ROW = 12;   // its second page
constexpr int32_t DAY = 86400;
constexpr int32_t TRIPPED[ENTRIES] = {1000 * DAY + 3600, 1003 * DAY + 7 * 3600};
constexpr int32_t CLEARED_AT = 1004 * DAY;   // entry 1 only

class ModuleAlarmDetail : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        for (int32_t e = 0; e < ENTRIES; ++e) {
            pv::raw::alog_lookup(e) = ALARM_DEF_HI_CASE_TEMP;
            pv::raw::alog_arg1(e) = 1;
            pv::raw::alog_arg2(e) = 1;
            pv::raw::alog_arg3(e) = static_cast<uint8_t>(e + 1);
            pv::raw::alog_status(e) = 1;
            pv::raw::alog_secs_tripped(e) = TRIPPED[e];
        }
        pv::raw::alog_secs_cleared(1) = CLEARED_AT;
        pv::alog_count() = ENTRIES;
        pv::alog_cursor() = ENTRIES;
    }
    static std::string Trimmed(std::string s)
    {
        s.erase(0, s.find_first_not_of(' '));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    // The details of entry e as the module log's Enter leaves them, then PgDn.
    static std::string Second_page_of(int32_t e, std::string* first_tripped)
    {
        Key(KEY_HOME);
        EXPECT_EQ(Gl_putval(e, alog_alarm_detail), DB_AOK);
        Screen_goto(SCN_04_1004);
        Mmi_refresh_screen();
        *first_tripped = Trimmed(Row(FIRST_TRIPPED_ROW));
        Key(KEY_PGDN);
        Mmi_refresh_screen();
        EXPECT_EQ(current_screen_moi, SCN_04_1005);
        return Row(TRIPPED_ROW);
    }
};

TEST_F(ModuleAlarmDetail, SecondPageShowsTheEntryOfTheFirstPageAndNoOther)
{
    std::string tripped[ENTRIES], second[ENTRIES];
    std::string cleared[ENTRIES], value[ENTRIES];
    for (int32_t e = 0; e < ENTRIES; ++e) {
        SCOPED_TRACE(e);
        second[e] = Second_page_of(e, &tripped[e]);
        ASSERT_FALSE(tripped[e].empty());
        value[e] = Trimmed(Row(VALUE_ROW));
        cleared[e] = Trimmed(Row(CLEARED_ROW));
        // The trip time with the value: the first page's trip time starts it.
        EXPECT_EQ(Trimmed(second[e]).rfind(tripped[e], 0), 0u) << second[e] << " / " << tripped[e];
        EXPECT_FALSE(value[e].empty());
        Key(KEY_PGUP);
        Mmi_refresh_screen();
        EXPECT_EQ(current_screen_moi, SCN_04_1004);
    }
    EXPECT_NE(tripped[0], tripped[1]);
    EXPECT_EQ(second[0].find(tripped[1]), std::string::npos);
    EXPECT_EQ(second[1].find(tripped[0]), std::string::npos);
    EXPECT_TRUE(cleared[0].empty()) << cleared[0];
    EXPECT_FALSE(cleared[1].empty()) << "entry 1 has cleared";
}

TEST_F(ModuleAlarmDetail, TheTripLineShowsWholeOnTwoRows)
{
    constexpr int32_t TRIP_LINE = 2;   // the entry's trip date, time and values
    struct Case {
        MMI_ID screen;
        int32_t first_row, second_row;
    };
    const Case cases[] = {
        {SCN_04_1000, 4, 5},                            // the alarm log's newest entry
        {SCN_04_1005, TRIPPED_ROW, TRIPPED_ROW + 1},   // the module alarm's second page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const int32_t e = ENTRIES - 1;   // the newest entry
        char whole[256] = {};
        Alarm_log_field_text(whole, sizeof whole, 0, TRIP_LINE, e, 0, nullptr, nullptr, 0);
        ASSERT_GT(Trimmed(whole).size(), 38u) << whole;
        EXPECT_EQ(Gl_putval(e, alog_alarm_detail), DB_AOK);
        Screen_stack_reset();
        Screen_goto(c.screen);
        Mmi_refresh_screen();
        ASSERT_EQ(current_screen_moi, c.screen);
        // The first row starts the line, the second ends it, and only blanks lie between.
        const std::string line = Trimmed(whole), first = Trimmed(Row(c.first_row)), second = Trimmed(Row(c.second_row));
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(line.rfind(first, 0), 0u) << first << "|" << line;
        ASSERT_GE(line.size(), first.size() + second.size());
        EXPECT_EQ(line.compare(line.size() - second.size(), second.size(), second), 0) << second << "|" << line;
        EXPECT_EQ(Trimmed(line.substr(first.size(), line.size() - first.size() - second.size())), "") << line;
    }
}

}  // namespace
