// The BOOL task's least form: started and stopped by its INITIALIZE messages, a tick a second and
// an algorithm pass every syst_bool_algo_interval ticks, which runs the periodic alarm checks.
#include "alarm/alarmlog.h"
#include "control/sched/bool_task.h"
#include "control/common/task_states.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"

namespace {

class BoolTask : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Run_all_pending_tasks();
        Install_task(BOOL_ID, Bool_task);
        Install_task(ALRM_ID, Alarm_task);
        pv::alms_db_cleared() = 2;   // the database-cleared alarm is enabled
    }
    static void Initialize()
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->kind = MSG_INITIALIZE;
        m->destination = BOOL_ID;
        ajsend(BOOL_ID, 3, &m);
        Run_all_pending_tasks();
    }
    // Whether a pass ran: the checks take the database-cleared flag and reset it.
    static bool Pass_ran()
    {
        const bool ran = pv::alms_db_cleared_flag() == 0;
        pv::alms_db_cleared_flag() = 2;
        return ran;
    }
};

TEST_F(BoolTask, StartTickPassesAndStop)
{
    pv::syst_bool_algo_interval() = 3;
    pv::alms_db_cleared_flag() = 2;
    Advance(10000);
    EXPECT_FALSE(Pass_ran());   // not started at boot
    Initialize();
    EXPECT_EQ(bool_init_message_count, CTL_RUNNING);
    Advance(2000);
    EXPECT_FALSE(Pass_ran());
    Advance(1000);
    EXPECT_EQ(bool_tick_count, 3u);
    EXPECT_TRUE(Pass_ran());
    Advance(3000);
    EXPECT_TRUE(Pass_ran());
    Initialize();   // stop
    EXPECT_EQ(bool_init_message_count, CTL_STOPPED);
    Advance(10000);
    EXPECT_FALSE(Pass_ran());
    Initialize();   // again: the count starts over
    EXPECT_EQ(bool_init_message_count, CTL_RUNNING);
    EXPECT_EQ(bool_tick_count, 0u);
    Advance(3000);
    EXPECT_TRUE(Pass_ran());
}

}  // namespace
