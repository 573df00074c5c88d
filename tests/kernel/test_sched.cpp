// Scheduler: priority order, nesting inside sends, ajsenw, refusals, delays, mailboxes, dumps.
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "kernel/sched_sane.h"
#include "tests/support/fixture.h"
#include "tests/support/tasks.h"
#include "host/host_assert.h"
#include "host/host_clock.h"
#include "host/host_pump.h"

#include <string>
#include <utility>
#include <vector>

namespace {
std::vector<std::string> trace;

// Task bodies that log "<name>:<code>" and give their buffer back.
template <TASK_ID ID>
void Logging_task(MSG_BUF* m)
{
    trace.push_back(std::string(Task_entry(ID).name, 4) + ":" + std::to_string(m->code));
    Release_buffer(m, ID);
}

MSG_BUF* Msg(uint16_t code)
{
    MSG_BUF* m = nullptr;
    EXPECT_EQ(Get_buffer(POOL_TASK, &m), 1);
    m->code = code;
    return m;
}

class Sched : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        trace.clear();
        Task_system_init();   // SMON has no body here: its INITIALIZE is given back
        Console();
    }
    void TearDown() override
    {
        QzTest::TearDown();
        EXPECT_EQ(os_buffers_out, 0) << "buffers leaked";
    }
};
}

TEST_F(Sched, MasterLevelReportsMmiAndStackHoldsMaster)
{
    EXPECT_EQ(Current_task_id(), MMIT_ID);
    EXPECT_EQ(task_stack_len, 1);
    EXPECT_EQ(task_stack[0].row, 0);
}

TEST_F(Sched, InitializeGoesToSmon)
{
    Kernel_reset();
    Clear_msg_stats();
    static int initialised = 0;
    initialised = 0;
    Install_task(SMON_ID, [](MSG_BUF* m) {
        initialised += m->kind == MSG_INITIALIZE;
        EXPECT_EQ(Current_task_id(), SMON_ID);
        Release_buffer(m, SMON_ID);
    });
    Task_system_init();
    EXPECT_EQ(initialised, 1);   // ran inside the init: SMON is more urgent than the master level
    EXPECT_EQ(msg_stats_plain.task[(SMON_ID - 200) * 5 + TSK_RECEIVED], 1);
}

TEST_F(Sched, QueueOrderIsPriorityThenFirstCome)
{
    // A low-priority task queues three messages; they run by priority once it returns.
    Install_task(HIST_ID, [](MSG_BUF* m) {   // priority 58
        Release_buffer(m, HIST_ID);
        MSG_BUF* a = Msg(1);
        MSG_BUF* b = Msg(2);
        MSG_BUF* c = Msg(3);
        MSG_BUF* d = Msg(4);
        ajsend(OFFL_ID, 3, &a);   // 59: after HIST
        ajsend(OFFL_ID, 3, &b);   // 59, queued second
        ajsend(REFR_ID, 3, &c);   // 39: more urgent than HIST, runs at once
        ajsend(DBIF_ID, 3, &d);   // 7: runs at once
        trace.push_back("HIST:end");
    });
    Install_task(OFFL_ID, Logging_task<OFFL_ID>);
    Install_task(REFR_ID, Logging_task<REFR_ID>);
    Install_task(DBIF_ID, Logging_task<DBIF_ID>);
    MSG_BUF* m = Msg(0);
    EXPECT_EQ(ajsend(HIST_ID, 3, &m), 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"REFR:3", "DBIF:4", "HIST:end", "OFFL:1", "OFFL:2"}));
}

TEST_F(Sched, SendToEqualPriorityWaitsForSender)
{
    Install_task(HVAC_ID, [](MSG_BUF* m) {   // priority 40
        Release_buffer(m, HVAC_ID);
        MSG_BUF* n = Msg(7);
        EXPECT_EQ(ajsend(HVAC_ID, 3, &n), 0);   // itself: same priority, queued
        trace.push_back("sent");
    });
    static int depth = 0;
    depth = 0;
    MSG_BUF* m = Msg(1);
    // From a task of priority 50, the HVAC task is more urgent and runs inside the send; its
    // own message waits until it has returned.
    Install_task(TEST_ID, [](MSG_BUF* t) {
        Release_buffer(t, TEST_ID);
        Install_task(HVAC_ID, [](MSG_BUF* x) {
            trace.push_back("HVAC:" + std::to_string(x->code) + "@" + std::to_string(++depth));
            if (x->code == 1) {
                MSG_BUF* n = Msg(7);
                ajsend(HVAC_ID, 3, &n);
            }
            --depth;
            Release_buffer(x, HVAC_ID);
        });
        MSG_BUF* h = Msg(1);
        ajsend(HVAC_ID, 3, &h);
    });
    ajsend(TEST_ID, 3, &m);
    EXPECT_EQ(trace, (std::vector<std::string>{"HVAC:1@1", "HVAC:7@1"}));
}

TEST_F(Sched, SendFromMasterRunsEveryUrgentTask)
{
    Install_task(LITE_ID, Logging_task<LITE_ID>);
    MSG_BUF* m = Msg(5);
    EXPECT_EQ(ajsend(LITE_ID, 0, &m), 0);
    EXPECT_EQ(trace, std::vector<std::string>{"LITE:5"});
    EXPECT_EQ(task_queue_len, 0);
}

TEST_F(Sched, AjsenwRunsQueueUntilItsOwnMessage)
{
    // From BOOL (48): a queued OFFL (59) message ahead of the ajsenw target runs only when it is
    // ahead in the queue; ajsenw returns once its own message was handled.
    Install_task(BOOL_ID, [](MSG_BUF* m) {
        Release_buffer(m, BOOL_ID);
        MSG_BUF* a = Msg(1);
        ajsend(TEST_ID, 3, &a);   // 50: queued
        MSG_BUF* b = Msg(2);
        EXPECT_EQ(ajsenw(HIST_ID, 3, &b), 0);   // 58: TEST runs first, then HIST
        trace.push_back("BOOL:back");
    });
    Install_task(TEST_ID, Logging_task<TEST_ID>);
    Install_task(HIST_ID, Logging_task<HIST_ID>);
    MSG_BUF* m = Msg(0);
    ajsend(BOOL_ID, 3, &m);
    EXPECT_EQ(trace, (std::vector<std::string>{"TEST:1", "HIST:2", "BOOL:back"}));
}

TEST_F(Sched, SequenceNumbersSkipZeroWhenTheCounterWraps)
{
    // 0 means "refused" to every caller, so the number after 0xFFFFFFFF is 1.
    Install_task(LITE_ID, Logging_task<LITE_ID>);
    using SEND = int32_t (*)(TASK_ID, int32_t, MSG_BUF**);
    const struct {
        const char* what;
        SEND send;
    } sends[] = {{"ajsend", ajsend}, {"ajsenw", ajsenw}};
    for (const auto& c : sends) {
        SCOPED_TRACE(c.what);
        trace.clear();
        next_queue_id = 0xFFFFFFFFu;
        MSG_BUF* a = Msg(1);
        MSG_BUF* b = Msg(2);
        EXPECT_EQ(c.send(LITE_ID, 3, &a), 0);
        EXPECT_EQ(c.send(LITE_ID, 3, &b), 0);
        EXPECT_EQ(trace, (std::vector<std::string>{"LITE:1", "LITE:2"}));
        EXPECT_EQ(next_queue_id, 2u);
        EXPECT_EQ(task_queue_len, 0);
    }

    // The queue itself: the entries carry 0xFFFFFFFF and 1, and run in that order.
    next_queue_id = 0xFFFFFFFFu;
    EXPECT_EQ(Queue_task(LITE_ID - 199, Msg(3)), 0xFFFFFFFFu);
    EXPECT_EQ(Queue_task(LITE_ID - 199, Msg(4)), 1u);
    EXPECT_EQ(Run_pending_task(), 0xFFFFFFFFu);
    EXPECT_EQ(Run_pending_task(), 1u);
}

TEST_F(Sched, AjsenwToRunningOrPreemptedTaskIsRefused)
{
    static int32_t self_result = 0, preempted_result = 0;
    Install_task(HIST_ID, [](MSG_BUF* m) {   // 58, pre-empted by REFR
        Release_buffer(m, HIST_ID);
        MSG_BUF* r = Msg(0);
        ajsend(REFR_ID, 3, &r);
    });
    Install_task(REFR_ID, [](MSG_BUF* m) {
        Release_buffer(m, REFR_ID);
        MSG_BUF* a = Msg(0);
        self_result = ajsenw(REFR_ID, 3, &a);
        MSG_BUF* b = Msg(0);
        preempted_result = ajsenw(HIST_ID, 3, &b);
    });
    MSG_BUF* m = Msg(0);
    ajsend(HIST_ID, 3, &m);
    EXPECT_EQ(self_result, -1);
    EXPECT_EQ(preempted_result, -1);
    std::string out = Console();
    EXPECT_NE(out.find("ERROR: ajsenw(205) ignored (task is already running)\n"), std::string::npos);
    EXPECT_NE(out.find("ERROR: ajsenw(206) ignored (task is already running)\n"), std::string::npos);
}

TEST_F(Sched, InvalidIdsAreRefusedAndBuffersGivenBack)
{
    ok_to_access_db = 1;
    for (TASK_ID id : {0, 199, 238, 262, 70000, -5}) {
        MSG_BUF* m = Msg(0);
        EXPECT_EQ(ajsend(id, 3, &m), -1) << id;
        MSG_BUF* n = Msg(0);
        EXPECT_EQ(ajsenw(id, 3, &n), -1) << id;
    }
    EXPECT_EQ(*kp.info_msg_trashed_by_router, 12);
    EXPECT_NE(Console().find("ERROR: ajsend(238) ignored (invalid task id)\n"), std::string::npos);
    // No message at all is refused too, and recorded as a release of nothing.
    EXPECT_EQ(ajsend(REFR_ID, 3, nullptr), KERR_NO_BUFFER);
}

TEST_F(Sched, RowsWithoutBodyOrNotOnFrontEndSwallowSilently)
{
    MSG_BUF* m = Msg(0);
    EXPECT_EQ(ajsend(DEML_ID, 3, &m), 0);   // no body
    unit_type = UNIT_TYPE_FRONT_END;
    Install_task(REFR_ID, Logging_task<REFR_ID>);
    Install_task(DBIF_ID, Logging_task<DBIF_ID>);
    MSG_BUF* r = Msg(0);
    EXPECT_EQ(ajsend(REFR_ID, 3, &r), 0);   // not a front-end task
    MSG_BUF* d = Msg(9);
    EXPECT_EQ(ajsenw(DBIF_ID, 3, &d), 0);   // a front-end task runs
    EXPECT_EQ(trace, std::vector<std::string>{"DBIF:9"});
    EXPECT_EQ(Console(), "");
}

TEST_F(Sched, FullQueueRefusesThe256thMessage)
{
    ok_to_access_db = 1;
    Install_task(OFFL_ID, Logging_task<OFFL_ID>);
    Install_task(HIST_ID, [](MSG_BUF* m) {
        Release_buffer(m, HIST_ID);
        for (int i = 0; i < 255; ++i) {
            MSG_BUF* q = Msg(static_cast<uint16_t>(i));
            ASSERT_EQ(ajsend(OFFL_ID, 3, &q), 0);
        }
        EXPECT_EQ(task_queue_len, 255);
        int before = os_buffers_out;
        MSG_BUF* extra = Msg(999);
        EXPECT_EQ(ajsend(OFFL_ID, 3, &extra), KERR_QUEUE_FULL);
        EXPECT_EQ(os_buffers_out, before);   // the refused buffer went back
    });
    MSG_BUF* m = Msg(0);
    ajsend(HIST_ID, 3, &m);
    EXPECT_NE(Console().find("ERROR: Queue_task(15) ignored (task queue is full)\n"), std::string::npos);
    EXPECT_EQ(*kp.info_msg_trashed_by_router, 1);
    Run_all_pending_tasks();
    ASSERT_EQ(trace.size(), 255u);
    EXPECT_EQ(trace.front(), "OFFL:0");
    EXPECT_EQ(trace.back(), "OFFL:254");
}

TEST_F(Sched, RunPendingTaskRefusals)
{
    EXPECT_EQ(Run_pending_task(), 0u);
    EXPECT_EQ(Console(), "ERROR: Run_pending_task() ignored (no task pending)\n");
    Kernel_reset();   // no master level yet
    Install_task(OFFL_ID, Logging_task<OFFL_ID>);
    MSG_BUF* m = Msg(0);
    EXPECT_EQ(ajsend(OFFL_ID, 3, &m), KERR_TASK_RUN);
    EXPECT_EQ(Console(), "ERROR: Run_pending_task() ignored (no MASTER TASK)\n");
    EXPECT_EQ(task_queue_len, 1);
    Task_system_init();   // starting the kernel clears the queue and gives the message back
    EXPECT_EQ(task_queue_len, 0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(Sched, TimeAccountingChargesRunAndWait)
{
    Install_task(OFFL_ID, [](MSG_BUF* m) {
        Host_clock_advance(30);   // runs 30 ms
        Release_buffer(m, OFFL_ID);
    });
    Install_task(HIST_ID, [](MSG_BUF* m) {
        Release_buffer(m, HIST_ID);
        MSG_BUF* q = Msg(0);
        ajsend(OFFL_ID, 3, &q);   // queued behind HIST
        Host_clock_advance(20);
    });
    MSG_BUF* m = Msg(0);
    ajsend(HIST_ID, 3, &m);
    Run_all_pending_tasks();
    EXPECT_EQ(Task_entry(HIST_ID).run_time, 20u);
    EXPECT_EQ(Task_entry(OFFL_ID).run_time, 30u);
    EXPECT_EQ(Task_entry(OFFL_ID).wait_time, 20u);   // queued while HIST ran
    EXPECT_EQ(Task_entry(MAST_ID).wait_time, 50u);        // the master level waited throughout
}

TEST_F(Sched, TaskDelayPumpsTimersUnderVirtualTime)
{
    static int fired = 0;
    fired = 0;
    int32_t id = 0;
    ASSERT_EQ(Timer_create(&id, 5, [](int32_t) { ++fired; }), 0);
    ASSERT_EQ(Timer_start(id, 5), 0);
    uint32_t before = Host_tick_ms();
    EXPECT_EQ(Task_delay(0, 0, 20), 4);   // two seconds
    EXPECT_EQ(Host_tick_ms() - before, 2000u);
    EXPECT_EQ(fired, 4);
    Timer_delete(id);
}

TEST_F(Sched, CriticalSectionCountsUnbalancedLeave)
{
    ok_to_access_db = 1;
    Enter_critical();
    Enter_critical();
    Leave_critical();
    Leave_critical();
    EXPECT_EQ(kp.erro_enable_interrupts[1], 0);
    Leave_critical();
    EXPECT_EQ(kp.erro_enable_interrupts[1], 1);
    EXPECT_EQ(disabled_interrupt_level, -1);
}

TEST_F(Sched, SemaphoresSucceedAtOnce)
{
    int32_t h = 0;
    EXPECT_EQ(Sem_create(&h, "DB"), 0);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(Sem_take(h), 0);
    EXPECT_EQ(Sem_give(h), 0);
}

TEST_F(Sched, MailboxRingAndValidation)
{
    static MAILBOX mb;
    MSG_BUF* a = reinterpret_cast<MSG_BUF*>(0x1000);
    MSG_BUF* b = reinterpret_cast<MSG_BUF*>(0x2000);
    MSG_BUF* c = reinterpret_cast<MSG_BUF*>(0x3000);
    MSG_BUF* out = nullptr;

    ASSERT_EQ(Mailbox_init(&mb, 4, 1), 0);
    EXPECT_EQ(Mailbox_put(&mb, a), 0);
    EXPECT_EQ(Mailbox_put(&mb, b), -1);
    EXPECT_EQ(Mailbox_get(&mb, &out), 0);
    EXPECT_EQ(out, a);
    EXPECT_EQ(Mailbox_get(&mb, &out), -1);

    ASSERT_EQ(Mailbox_init(&mb, 4, 3), 0);
    EXPECT_EQ(Mailbox_put(&mb, a), 0);
    EXPECT_EQ(Mailbox_put(&mb, b), 0);
    EXPECT_EQ(Mailbox_put_front(&mb, c), 0);   // read next
    EXPECT_EQ(Mailbox_put(&mb, a), -1);        // full
    for (MSG_BUF* want : {c, a, b}) {
        ASSERT_EQ(Mailbox_get(&mb, &out), 0);
        EXPECT_EQ(out, want);
    }
    EXPECT_EQ(mb.head, -1);

    // Wrong kind, capacity or damaged indexes are refused rather than used.
    EXPECT_EQ(Mailbox_init(&mb, 3, 5), -1);
    EXPECT_EQ(Mailbox_init(&mb, 4, 0), -1);
    EXPECT_EQ(Mailbox_init(&mb, 4, 501), -1);
    ASSERT_EQ(Mailbox_init(&mb, 4, 2), 0);
    mb.tail = 7;
    mb.head = 0;
    EXPECT_EQ(Mailbox_put(&mb, a), -1);
    EXPECT_EQ(Mailbox_get(&mb, &out), -1);
    EXPECT_EQ(Mailbox_put(nullptr, a), -1);
}

TEST_F(Sched, TaskDumps)
{
    Install_task(OFFL_ID, Logging_task<OFFL_ID>);
    static char stack_text[2048];
    static char table_text[4096];
    stack_text[0] = table_text[0] = '\0';
    Install_task(HIST_ID, [](MSG_BUF* m) {
        Release_buffer(m, HIST_ID);
        MSG_BUF* q = Msg(812);
        q->length = 16;
        ajsend(OFFL_ID, 3, &q);
        MSG_BUF* k = nullptr;
        Get_buffer(POOL_KEYB, &k);
        k->kind = MSG_KEYBOARD;
        k->aux = 'A';
        Queue_task(ETHR_ID - 199, k);   // ETHR has no body: the kernel gives this one back
        Show_task_stack(stack_text, sizeof stack_text, 0, 0, 10);
        Show_task_table(table_text, sizeof table_text, 6, 3);
    });
    MSG_BUF* m = Msg(0);
    ajsend(HIST_ID, 3, &m);
    Run_all_pending_tasks();
    std::string s = stack_text;
    EXPECT_NE(s.find("S001: HIST"), std::string::npos) << s;
    EXPECT_NE(s.find("S002: MAST"), std::string::npos) << s;
    EXPECT_NE(s.find("MASTER_TASK"), std::string::npos) << s;
    EXPECT_NE(s.find("Q001: ETHR"), std::string::npos) << s;
    EXPECT_NE(s.find("KEYBOARD(A)"), std::string::npos) << s;
    EXPECT_NE(s.find("Q002: OFFL"), std::string::npos) << s;
    EXPECT_NE(s.find("TSK00812,L016"), std::string::npos) << s;
    std::string t = table_text;
    EXPECT_EQ(t, "  07: REFR      0.000    0.000 No  39 39\n"
                 "E 08: HIST      0.000    0.000 No  58 58\n"
                 "  09: RTIM      0.000    0.000 Yes 22 22\n");
}

// The queues' invariant holds while tasks are queued and run; a pending queue out of run order
// (a more urgent task behind a less urgent one) is caught at the next transition.
TEST_F(Sched, QueueOutOfRunOrderIsCaughtAtTheNextTransition)
{
    Queue_task(HIST_ID - 199, Msg(1));   // priority 58
    Queue_task(REFR_ID - 199, Msg(2));   // priority 39: runs first
    ASSERT_EQ(task_queue_len, 2);
    EXPECT_EQ(pending_task_queue[0].row, REFR_ID - 199);
    EXPECT_TRUE(Sched_sane());
    std::swap(pending_task_queue[0], pending_task_queue[1]);
    EXPECT_FALSE(Sched_sane());
#if QZ_ASSERTS_ACTIVE
    EXPECT_DEATH(Queue_task(OFFL_ID - 199, nullptr), "QZ_ASSERT failed: Sched_sane\\(\\)");
#endif
    std::swap(pending_task_queue[0], pending_task_queue[1]);
    // A row outside the task table, and a stack that lost its master at the bottom.
    pending_task_queue[1].row = TASK_ROWS;
    EXPECT_FALSE(Sched_sane());
    pending_task_queue[1].row = HIST_ID - 199;
    task_stack[0].row = HIST_ID - 199;
    EXPECT_FALSE(Sched_sane());
    task_stack[0].row = 0;
    EXPECT_TRUE(Sched_sane());
    Run_all_pending_tasks();   // neither has a body here: both buffers are given back
    EXPECT_TRUE(Sched_sane());
}
