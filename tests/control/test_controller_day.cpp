// The whole-controller day of the benchmarks (bench/controller_day.h), its first two hours: the
// refrigeration day and the day of every control task each end on the checksums recorded for
// them.  bench_controller_day checks the whole days' figures only when `make bench` runs; a
// change that moves the day (a default of the database, the work of a control task) fails here
// on every `make test`, with the row of its new figures to record beside the reason.
#include <gtest/gtest.h>

#include "bench/bench_world.h"
#include "bench/controller_day.h"
#include "tests/support/fixture.h"

namespace {
using namespace controller_day;

class ControllerDay : public QzTest {
protected:
    void TearDown() override
    {
        End();
        bench_world::Remove_scratch_folder();
        QzTest::TearDown();
    }
};

TEST_F(ControllerDay, TheShortDaysEndOnTheirRecordedFigures)
{
    for (const DAY_KIND kind : {DAY_REFRIGERATION, DAY_ALL}) {
        SCOPED_TRACE(Name(kind));
        if (kind == DAY_ALL) {
            Set_up_day_all(HVAC_UNITS);
            Run_day_all(SHORT_DAY);
        } else {
            Set_up_day();
            Run_day(SHORT_DAY);
        }
        const DAY_SUMS got = Checksums();
        const DAY_COUNTS counts = Counts();
        End();
        // The two hours were the plant at work: the 01:00 defrosts ran and the compressors cycled.
        EXPECT_GT(counts.defrosts, 0);
        EXPECT_GT(counts.comp_starts, 0);
        const DAY_FIGURES* want = Recorded(kind, SHORT_DAY);
        ASSERT_NE(want, nullptr);
        char why[200];
        char row[80];
        Figures_row(kind, SHORT_DAY, got, row, sizeof row);
        EXPECT_FALSE(Differs(got, *want, true, why, sizeof why))
            << why << "\n  the row of these figures (bench/controller_day.cpp, RECORDED_DAYS): " << row;
    }
}

}  // namespace
