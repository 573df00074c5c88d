// The day's holiday and the energy meters' history statistics.
#include "control/common/calendar.h"
#include "control/energy/emonhist.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"

namespace {

class Calendar : public QzDbTest {};

TEST_F(Calendar, TheHolidayOfTheDay)
{
    pv::syst_current_bit_day() = 0x0004;   // a weekday, no holiday
    EXPECT_EQ(Current_holiday_number(), 0);
    pv::syst_current_bit_day() = 0x2004;   // holiday 6
    EXPECT_EQ(Current_holiday_number(), 6);
    pv::syst_current_bit_day() = 0x8104;   // holidays 1 and 8: neither
    EXPECT_EQ(Current_holiday_number(), 0);
}

TEST_F(Calendar, MeterStatisticsOfTheLastSelection)
{
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_TOTAL), 0);
    Emon_hist_stat_set(EMON_STAT_TOTAL, 1234);
    Emon_hist_stat_set(EMON_STAT_CODES, 5);   // no such code: nothing
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_TOTAL), 1234);
    EXPECT_EQ(Emon_hist_stat(-1), 0);
    EXPECT_EQ(Emon_hist_stat(EMON_STAT_CODES), 0);
}

}  // namespace
