// Message buffers: pools, statistics in both copies, failure limits, odd releases, builders.
#include "kernel/kernel.h"
#include "kernel/nodereq.h"
#include "kernel/router.h"
#include "tests/support/fixture.h"
#include "tests/support/tasks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Starts each test with zeroed statistics and gives short access to the counters. The statistics
// exist twice, in the parameters (kp) and in msg_stats_plain, and the tests check which copy a
// call changes. Both are flat arrays: four fields per pool, five per task with task 200 first, so
// Task(207, f) reads element 35 + f.
class Buffers : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        Task_system_init();
        // Cleared after the task system has started, so that nothing counted during the start
        // shows up in a test.
        Clear_msg_stats();
        dbg_buff_get_buffer_ok = dbg_buff_get_buffer_bad = 0;
        dbg_buff_ajbfre_new_ok = dbg_buff_ajbfre_new_bad = 0;
    }
    static int32_t Pool(int pool, int field) { return kp.info_pool_buffers[pool * 4 + field]; }
    static int32_t Task(TASK_ID id, int field) { return kp.info_task_task_buffers[(id - 200) * 5 + field]; }
    static int32_t Plain_pool(int pool, int field) { return msg_stats_plain.pool[pool * 4 + field]; }
};
}

TEST_F(Buffers, TakeAndGiveBackBeforeTheDatabaseUsePlainCopies)
{
    // ok_to_access_db is not set in this test, so the counts must land in msg_stats_plain.
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TIMER, &m), 1);
    // Fresh buffers are zero-filled.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(m);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(MSG_BUF), [](uint8_t b) { return b == 0; }));
    // Release_buffer is told no pool and a fresh buffer is all zeros, so the kind is what marks
    // this as a timer message.
    m->kind = MSG_TIMER;
    Count_timer_msg(m, REFR_ID);
    EXPECT_EQ(Release_buffer(m, REFR_ID), 0);
    EXPECT_EQ(Plain_pool(POOL_TIMER, POOL_GETS), 1);
    EXPECT_EQ(Plain_pool(POOL_TIMER, POOL_FREES), 1);
    EXPECT_EQ(msg_stats_plain.timer[(REFR_ID - 200) * 3 + TMR_RECEIVED], 1);
    EXPECT_EQ(msg_stats_plain.timer[(REFR_ID - 200) * 3 + TMR_GIVEN_BACK], 1);
    EXPECT_EQ(msg_stats_plain.timer[(REFR_ID - 200) * 3 + TMR_OUTSTANDING], 0);
    EXPECT_EQ(Pool(POOL_TIMER, POOL_GETS), 0);   // the parameters are untouched
    EXPECT_EQ(dbg_buff_get_buffer_ok, 1);
    EXPECT_EQ(dbg_buff_ajbfre_new_ok, 1);
}

TEST_F(Buffers, BadPoolCountsOnlyTheFailedTake)
{
    // Starts as a non-null value to prove that a failed take itself sets the pointer to null.
    MSG_BUF* m = reinterpret_cast<MSG_BUF*>(0x1);
    EXPECT_EQ(Get_buffer(5, &m), 0);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(Get_buffer(-1, &m), 0);
    EXPECT_EQ(dbg_buff_get_buffer_bad, 2);
    // A bad pool number has no row of its own, so none of the 5 x 4 counters may move.
    for (int p = 0; p < 5; ++p)
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(Plain_pool(p, f), 0);
}

TEST_F(Buffers, SwitchOffWithDatabaseChangesOnlyPlainCounters)
{
    ok_to_access_db = 1;
    *kp.syst_bufstats_enable_pc = 0;
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    Count_task_msg(m, REFR_ID);
    EXPECT_EQ(Release_buffer(m, REFR_ID), 0);
    // With the database open but the switch at 0, neither copy of the statistics moves; only the
    // two dbg_buff counters still count.
    EXPECT_EQ(Pool(POOL_TASK, POOL_GETS), 0);
    EXPECT_EQ(Pool(POOL_TASK, POOL_FREES), 0);
    EXPECT_EQ(Task(REFR_ID, TSK_RECEIVED), 0);
    EXPECT_EQ(Plain_pool(POOL_TASK, POOL_GETS), 0);
    EXPECT_EQ(dbg_buff_get_buffer_ok, 1);
    EXPECT_EQ(dbg_buff_ajbfre_new_ok, 1);
}

TEST_F(Buffers, KeyboardBuffersKeepNoPoolStatistics)
{
    *kp.syst_bufstats_enable_pc = 1;
    ok_to_access_db = 1;
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_KEYB, &m), 1);
    m->kind = MSG_KEYBOARD;
    EXPECT_EQ(Release_buffer(m, MMIT_ID), 0);
    // The switch is on here, so the zeros come from the pool being left out of the statistics and
    // not from the switch.
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(Pool(POOL_KEYB, f), 0);
    EXPECT_EQ(dbg_buff_get_buffer_ok, 1);
}

TEST_F(Buffers, NoReceiverRecordsSourceAndRunningCount)
{
    ok_to_access_db = 1;
    *kp.syst_bufstats_enable_pc = 1;
    // The recorded value is the source times 1000 plus a running count: 0x00C8 is 200, so the
    // first message gives 200001 and the second 200002.
    for (int expect : {200001, 200002}) {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->command = CMD_NO_RECEIVER;
        m->source = 0x00C8;
        m->code = 77;
        Count_task_msg(m, RTIM_ID);
        EXPECT_EQ(kp.erro_no_receiver[RTIM_ID - 200], expect);
        Release_buffer(m, RTIM_ID);
    }
    EXPECT_EQ(Task(RTIM_ID, TSK_RECEIVED), 2);
    EXPECT_EQ(Task(RTIM_ID, TSK_GIVEN_BACK), 2);
    EXPECT_EQ(Task(RTIM_ID, TSK_OUTSTANDING), 0);
    // Source and code hold the values of a message, unlike the counters beside them, which add up
    // over both.
    EXPECT_EQ(Task(RTIM_ID, TSK_SOURCE), 0xC8);
    EXPECT_EQ(Task(RTIM_ID, TSK_CODE), 77);
}

TEST_F(Buffers, FailuresOverTheLimitRaiseOneAlarmPerLimit)
{
    ok_to_access_db = 1;
    *kp.syst_bufstats_enable_pc = 1;
    *kp.syst_max_buff_fail_task = 3;
    // With a limit of 0 every take fails, whichever pool it asks for.
    os_buffer_limit = 0;   // memory exhausted
    MSG_BUF* m = nullptr;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Get_buffer(POOL_TASK, &m), 0);
    // Failures 1-4: the 4th exceeds 3 -> alarm, reset to 0; 5-8: the 8th exceeds again.
    EXPECT_EQ(Console(), "ERROR: 4 Get_buffer(0) failures!\nERROR: 4 Get_buffer(0) failures!\n");
    EXPECT_EQ(Pool(POOL_TASK, POOL_FAIL_ALARMS), 2);
    EXPECT_EQ(Pool(POOL_TASK, POOL_FAILURES), 0);
    EXPECT_EQ(*kp.rese_last_reset_cause, 6);
    // The alarm pool raises alarms but names no reset cause.
    *kp.syst_max_buff_fail_alarm = 0;
    *kp.rese_last_reset_cause = 0;
    // The limit for this pool is 0, so the very first failure already exceeds it.
    EXPECT_EQ(Get_buffer(POOL_ALARM, &m), 0);
    EXPECT_EQ(Pool(POOL_ALARM, POOL_FAIL_ALARMS), 1);
    EXPECT_EQ(*kp.rese_last_reset_cause, 0);
    // The eight failed task takes plus this one; resetting the failure count of a pool does not
    // touch this counter.
    EXPECT_EQ(dbg_buff_get_buffer_bad, 9);
}

TEST_F(Buffers, OddReleasesAreRecordedNotFatal)
{
    ok_to_access_db = 1;
    *kp.syst_bufstats_enable_pc = 1;
    // Element 2 counts the null releases and element 3 keeps the id of the task that made the
    // call.
    EXPECT_EQ(Release_buffer(nullptr, 207), KERR_NO_BUFFER);
    EXPECT_EQ(kp.info_trashed_message[2], 1);
    EXPECT_EQ(kp.info_trashed_message[3], 207);

    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    // A kind that Release_buffer does not know. The buffer is still given back and the result is
    // 0, but the event is counted in element 4, with the task in element 5.
    m->kind = 9;
    m->code = 0x1234;
    EXPECT_EQ(Release_buffer(m, 205), 0);
    EXPECT_EQ(kp.info_trashed_message[4], 1);
    EXPECT_EQ(kp.info_trashed_message[5], 205);
    EXPECT_EQ(kp.info_trashed_message[100], 9);      // the first 28 bytes of the buffer
    // The copy holds one byte per element from 100 on. The code starts at byte 4 and its low byte
    // is stored first, so 0x1234 shows 0x34 here.
    EXPECT_EQ(kp.info_trashed_message[104], 0x34);

    // Giving the same buffer back twice is refused and counted, not a corrupted pool.
    EXPECT_EQ(Release_buffer(m, 205), OS_BUFFER_BAD_FREE);
    EXPECT_EQ(*kp.info_buffer_free_error, 1);
    // The refused second release must not lower the count of buffers in use below zero.
    EXPECT_EQ(os_buffers_out, 0);
}

TEST_F(Buffers, ReusedBufferAndActivations)
{
    ok_to_access_db = 1;
    *kp.syst_bufstats_enable_pc = 1;
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    Count_task_msg(m, HIST_ID);
    // Books a buffer that is kept for reuse as one given back and one newly taken, without
    // releasing it: gets go from 1 to 2 and frees from 0 to 1. The real release must therefore
    // still follow.
    Count_msg_done(HIST_ID);
    EXPECT_EQ(Task(HIST_ID, TSK_OUTSTANDING), 0);
    EXPECT_EQ(Task(HIST_ID, TSK_GIVEN_BACK), 1);
    EXPECT_EQ(Pool(POOL_TASK, POOL_GETS), 2);
    EXPECT_EQ(Pool(POOL_TASK, POOL_FREES), 1);
    Release_buffer(m, 0);   // given back by nobody in particular

    Note_task_run(HIST_ID);
    Note_task_run(HIST_ID);
    // The fixture's clock stands at the 1st of the month, 12:00:00.
    EXPECT_EQ(kp.info_task_execute_time[(HIST_ID - 200) * 2 + EXE_RUNS], 2);
    // The stamp is the day times 1000000 plus the time as hhmmss: 1 x 1000000 + 120000.
    EXPECT_EQ(kp.info_task_execute_time[(HIST_ID - 200) * 2 + EXE_STAMP], 1120000);
}

TEST_F(Buffers, AccumulateAddsThePlainCopiesOnce)
{
    MSG_BUF* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    m->source = 0x00CF;
    m->code = 900;
    // Up to here the database is closed, so the take, the message and the run below are counted in
    // the plain copies only.
    Count_task_msg(m, ALRM_ID);   // outstanding 1
    Note_task_run(ALRM_ID);
    ok_to_access_db = 1;
    *kp.syst_bufstats_enable_pc = 1;
    // A starting value of 10 shows that the plain count is added and does not overwrite: 10 + 1 =
    // 11.
    kp.info_pool_buffers[POOL_TASK * 4 + POOL_GETS] = 10;
    Accumulate_msg_stats();
    Accumulate_msg_stats();   // nothing left to add the second time
    EXPECT_EQ(Pool(POOL_TASK, POOL_GETS), 11);
    EXPECT_EQ(Task(ALRM_ID, TSK_RECEIVED), 1);
    // Outstanding is copied, not added: the first call stores 1, the second stores the 0 of the
    // cleared copy. Source and code keep their values through that second call.
    EXPECT_EQ(Task(ALRM_ID, TSK_OUTSTANDING), 0);   // copied, and the copy was cleared
    EXPECT_EQ(Task(ALRM_ID, TSK_SOURCE), 0xCF);
    EXPECT_EQ(Task(ALRM_ID, TSK_CODE), 900);
    EXPECT_EQ(kp.info_task_execute_time[(ALRM_ID - 200) * 2 + EXE_RUNS], 1);
    Release_buffer(m, ALRM_ID);
}

TEST_F(Buffers, DataMessageBuildersFillTheHeader)
{
    // Static, so that the lambda can reach it without a capture. The message is copied because its
    // buffer is given back before the checks run.
    static MSG_BUF seen;
    Install_task(REFR_ID, [](MSG_BUF* m) {
        seen = *m;
        Release_buffer(m, REFR_ID);
    });
    this_81_connport = 2;
    const uint8_t data[3] = {1, 2, 3};
    // The task has run by the time the call returns, so seen can be checked at once.
    EXPECT_EQ(Send_data_msg(0x00CD, data, 3, 0x00D0, 860, 13, 0), 1);
    EXPECT_EQ(seen.code, 860);
    EXPECT_EQ(seen.source, 0x00D0);
    EXPECT_EQ(seen.destination, 0x00CD);
    EXPECT_EQ(seen.tag, 13);
    // The connection port sits in the top two bits and the mode in the low two: 2 x 64 + 2 = 130.
    EXPECT_EQ(seen.flags, (2 << 6) | 2);
    EXPECT_EQ(seen.length, 3);
    EXPECT_EQ(seen.payload[2], 3);

    // No data is passed as a null pointer with length 0. The caller gives no tag here; the builder
    // fills in 23 itself.
    EXPECT_EQ(Send_data_msg_ch2(0x00CD, nullptr, 0, 0x00D0, 5), 1);
    EXPECT_EQ(seen.command, CMD_UNIT);
    EXPECT_EQ(seen.sub_address, 255);
    EXPECT_EQ(seen.tag, 23);

    EXPECT_EQ(Send_data_msg_ch20(0x00CD, data, 1, 0x00D0, 6, 4), 1);
    EXPECT_EQ(seen.command, CMD_LONG_NODE);
    EXPECT_EQ(Send_data_msg_mode(0x00CD, data, 1, 0x00D0, 6, 4, 0, 1), 1);
    EXPECT_EQ(seen.flags & 3, 1);

    // Without a buffer the builder reports 0 instead of 1.
    os_buffer_limit = 0;
    EXPECT_EQ(Send_data_msg(0x00CD, data, 3, 0x00D0, 860, 13, 0), 0);
}

TEST_F(Buffers, KeyMessagesReachTheMmi)
{
    static int key = 0;
    Install_task(MMIT_ID, [](MSG_BUF* m) {
        // -1 would show that a message of another kind arrived.
        key = m->kind == MSG_KEYBOARD ? m->aux : -1;
        Release_buffer(m, MMIT_ID);
    });
    Send_key_msg('7');
    EXPECT_EQ(key, '7');
    os_buffer_limit = 0;
    // Cleared so that the '7' from before cannot hide what happens to the second key.
    key = 0;
    Send_key_msg('8');   // no buffer: the key is lost
    EXPECT_EQ(key, 0);
}

TEST_F(Buffers, SequenceNumbersRunOneToFifteenAndNeverZero)
{
    std::vector<int> seen;
    // 31 calls make two full rounds of 15 and one more, so the 1st, 16th and 31st numbers must be
    // 1.
    for (int i = 0; i < 31; ++i)
        seen.push_back(Next_msg_seq_num());
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[14], 15);
    EXPECT_EQ(seen[15], 1);
    EXPECT_EQ(seen[30], 1);
    msg_seq_num = 200;   // any value outside 1 to 14 starts again at 1
    EXPECT_EQ(Next_msg_seq_num(), 1);
    EXPECT_EQ(node_req.timeout_phrase, PHRASE_OPERATION_FAILED);
    EXPECT_EQ(node_req.success_phrase, PHRASE_OPERATION_SUCCESSFUL);
    EXPECT_EQ(octl_init_seq_flag, OCTL_SEQ_IDLE);
    // The reset has to bring the timeout to 35.
    Node_req_timeout_reset();
    EXPECT_EQ(node_req.timeout, 35);
}
