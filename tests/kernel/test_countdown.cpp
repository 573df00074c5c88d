// Software countdowns and the schedule-window test.
#include "kernel/countdown.h"
#include "kernel/datetime.h"
#include "tests/support/fixture.h"

#include <vector>

namespace {
// Parameter numbers of a test schedule set.
constexpr int32_t P_COUNT = 1, P_START = 2, P_END = 3, P_DAYS = 4, P_HDAYS = 5;

struct SCHED {
    int32_t start, end, days, hdays;
};
std::vector<SCHED> scheds;
int32_t count_value = 0;
int32_t sched_entry = 0;   // the selection vector's schedule entry
int reads = 0;

int32_t Read(int32_t pnum, int32_t sched, SCHED_READ_AS as)
{
    ++reads;
    // Start and end are read as times, the count and the masks as plain values.
    EXPECT_EQ(as, pnum == P_START || pnum == P_END ? SCHED_READ_TIME : SCHED_READ_VALUE) << pnum;
    if (pnum == P_COUNT)
        return count_value;
    sched_entry = sched;
    const SCHED& s = scheds.at(static_cast<size_t>(sched - 1) % scheds.size());
    switch (pnum) {
    case P_START: return s.start;
    case P_END: return s.end;
    case P_DAYS: return s.days;
    case P_HDAYS: return s.hdays;
    default: return 0;
    }
}

constexpr int32_t MONDAY = 1 << 1, SUNDAY = 1 << 0, ALL_DAYS = 0x7F;

class Countdown : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        scheds.clear();
        count_value = 0;
        sched_entry = 77;
        reads = 0;
        sched_read = Read;
        *tp.syst_current_bit_day = MONDAY;
    }
    void TearDown() override
    {
        sched_read = nullptr;
        QzTest::TearDown();
    }
    static uint8_t Active(bool with_holidays = false)
    {
        count_value = static_cast<int32_t>(scheds.size());
        return Schedule_window_active(P_COUNT, P_START, P_END, P_DAYS, with_holidays ? P_HDAYS : 0);
    }
    static void At(int hhmm) { *tp.syst_current_time = static_cast<uint16_t>(hhmm); }
};
}

TEST_F(Countdown, Timer16)
{
    SW_TIMER16 t = 3;
    Timer16_decrement(&t, 5);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(Timer16_running(&t), 0);
    Timer16_stop(&t);
    Timer16_decrement(&t, 1);
    EXPECT_EQ(t, 0xFFFF);
    EXPECT_EQ(Timer16_running(&t), 0);
    Timer16_set(&t, 10);
    Timer16_decrement(&t, 4);
    EXPECT_EQ(t, 6);
    EXPECT_EQ(Timer16_running(&t), 1);
    Timer16_decrement(&t, 6);
    EXPECT_EQ(t, 0);
    Timer16_set(&t, 0xFFFE);
    EXPECT_EQ(Timer16_running(&t), 1);
}

TEST_F(Countdown, Timer16StartExpiredIdiom)
{
    SW_TIMER16 t = SW_TIMER16_STOPPED;
    EXPECT_EQ(Timer16_start_expired(&t, 0), 1);   // a zero delay reports at once

    Timer16_stop(&t);
    int passes = 0;
    while (!Timer16_start_expired(&t, 3)) {   // one call a pass, then the owner's decrement
        Timer16_decrement(&t, 1);
        ++passes;
        ASSERT_LT(passes, 10);
    }
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(Timer16_start_expired(&t, 3), 1);   // stays expired until stopped
    Timer16_stop(&t);
    EXPECT_EQ(Timer16_start_expired(&t, 3), 0);
    EXPECT_EQ(t, 3);
}

TEST_F(Countdown, Timer32)
{
    SW_TIMER32 t = 0;
    EXPECT_EQ(Timer32_running(&t), 1);
    Timer32_stop(&t);
    EXPECT_EQ(t, -1);
    EXPECT_EQ(Timer32_running(&t), 0);
    Timer32_set(&t, -2);
    EXPECT_EQ(Timer32_running(&t), 1);
}

TEST_F(Countdown, WindowsAcrossMidnightAndAllDay)
{
    struct CASE {
        int32_t start, end, now;
        uint8_t open;
    } cases[] = {
        {2200, 600, 2300, 1}, {2200, 600, 559, 1},   {2200, 600, 600, 0},
        {2200, 600, 2159, 0}, {2200, 600, 2200, 1},  {2200, 600, 0, 1},
        {800, 1700, 759, 0},  {800, 1700, 800, 1},   {800, 1700, 1659, 1},
        {800, 1700, 1700, 0}, {1200, 1200, 0, 1},    {1200, 1200, 1159, 1},
        {1200, 1200, 2359, 1}, {0, 0, 1234, 1},
    };
    for (const auto& c : cases) {
        scheds = {{c.start, c.end, ALL_DAYS, 0}};
        At(c.now);
        EXPECT_EQ(Active(), c.open) << c.start << "-" << c.end << " at " << c.now;
    }
}

TEST_F(Countdown, FirstOpenScheduleOfTodayWins)
{
    scheds = {
        {0, 0, SUNDAY, 0},          // open all day, but on Sundays
        {900, 1000, MONDAY, 0},     // closed at 12:00
        {1100, 1300, MONDAY, 0},    // open
        {1200, 1400, MONDAY, 0},    // open too, later in the list
    };
    At(1200);
    EXPECT_EQ(Active(), 3);
    EXPECT_EQ(sched_entry, 3);   // left at the schedule returned
    At(1330);
    EXPECT_EQ(Active(), 4);
    At(1500);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(sched_entry, 4);   // left at the count when none was open
    *tp.syst_current_bit_day = SUNDAY;
    EXPECT_EQ(Active(), 1);
}

TEST_F(Countdown, Holidays)
{
    // Holiday 3 today: the weekday byte is 0, the holiday bit is bit 2 of the high byte.
    *tp.syst_current_bit_day = static_cast<uint16_t>((1 << 2) << 8);
    scheds = {
        {0, 0, ALL_DAYS, 1 << 0},   // holiday 1 only
        {0, 0, ALL_DAYS, 1 << 2},   // holiday 3
    };
    At(1000);
    EXPECT_EQ(Active(true), 2);
    EXPECT_EQ(Active(false), 0);   // without a holiday-mask parameter no schedule applies
}

TEST_F(Countdown, CountZeroAndLargeCounts)
{
    At(1000);
    scheds = {{0, 0, ALL_DAYS, 0}};
    count_value = 0;
    EXPECT_EQ(Schedule_window_active(P_COUNT, P_START, P_END, P_DAYS, 0), 0);
    EXPECT_EQ(sched_entry, 77);   // untouched
    EXPECT_EQ(reads, 1);

    // A count beyond the 8-bit schedule numbers stops at 255 instead of wrapping forever.
    scheds = {{900, 930, ALL_DAYS, 0}};
    count_value = 1000;
    EXPECT_EQ(Schedule_window_active(P_COUNT, P_START, P_END, P_DAYS, 0), 0);
    EXPECT_EQ(sched_entry, 255);

    sched_read = nullptr;   // nothing bound: nothing configured
    EXPECT_EQ(Schedule_window_active(P_COUNT, P_START, P_END, P_DAYS, 0), 0);
}
