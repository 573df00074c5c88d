#include "kernel/kernel.h"
#include "tests/support/fixture.h"

using Sched = QzTest;

TEST_F(Sched, MasterLevelReportsMmi)
{
    Task_system_init();
    EXPECT_EQ(Current_task_id(), MMIT_ID);
}
