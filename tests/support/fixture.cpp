#include "tests/support/fixture.h"

#include "host/host_pump.h"
#include "kernel/kernel.h"

void Qz_reset_world()
{
    // The host's part, then the after-dispatch hook the program installs.
    Qz_reset_host();
    Host_set_after_dispatch(Run_all_pending_tasks);
}

void QzTest::SetUp() { Qz_reset_world(); }

void QzTest::TearDown()
{
    // Every test must leave no message buffer behind.
    EXPECT_EQ(task_queue_len, 0) << "messages still queued";
}
