// The broadcast receiver R485, SMGS and the rows without work: broadcasts from other units reach
// the addressed task of this unit, everything else goes back to its pool.
#include <vector>

#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "tests/support/db_fixture.h"
#include "win/bcasttask.h"

namespace {
std::vector<uint16_t> delivered;

void Clock_double(MSG_BUF* m)
{
    delivered.push_back(m->destination);
    Release_buffer(m, RTIM_ID);
}

class BcastTasks : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Bcast_tasks_install();
        task_table[RTIM_ID - 199].entry = Clock_double;
        delivered.clear();
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        EXPECT_EQ(os_buffers_out, 0);
        QzDbTest::TearDown();
    }
    static MSG_BUF* Message(uint16_t destination, uint8_t source_unit, uint16_t kind = MSG_DATA)
    {
        MSG_BUF* m = nullptr;
        EXPECT_EQ(Get_buffer(POOL_TASK, &m), 1);
        if (!m)
            return nullptr;
        Fill_data_msg(m, destination, nullptr, 0, static_cast<uint16_t>(source_unit << 8 | RTIM_ID), 790, 0, 0, 0, 1);
        m->kind = kind;
        return m;
    }
};

TEST_F(BcastTasks, BroadcastsFromOtherUnitsReachTheLocalTask)
{
    this_unit_addr = 0;
    const struct {
        uint8_t source_unit;
        uint8_t task;
        uint16_t kind;
        bool delivered;
    } cases[] = {
        {3, RTIM_ID, MSG_DATA, true},    // re-addressed to unit 0, task 207
        {0, RTIM_ID, MSG_DATA, false},   // this unit's own broadcast comes back
        {3, R485_ID, MSG_DATA, false},   // for R485 itself
        {3, RTIM_ID, MSG_TIMER, false},  // not a data message
    };
    for (const auto& c : cases) {
        delivered.clear();
        MSG_BUF* m = Message(static_cast<uint16_t>(UNIT_ALL << 8 | c.task), c.source_unit, c.kind);
        ASSERT_NE(m, nullptr);
        R485_task(m);
        Run_all_pending_tasks();
        ASSERT_EQ(delivered.size(), c.delivered ? 1u : 0u) << int(c.source_unit) << " " << int(c.task);
        if (c.delivered) {
            EXPECT_EQ(delivered[0], RTIM_ID);
        }
        EXPECT_EQ(os_buffers_out, 0);
    }
}

TEST_F(BcastTasks, TheRouterHandsUnit200ToR485)
{
    this_unit_addr = 0;
    rs485_or_eth485 = 1;   // the unit network runs over RS-485
    MSG_BUF* m = Message(static_cast<uint16_t>(UNIT_ALL << 8 | RTIM_ID), 3);
    ASSERT_NE(m, nullptr);
    Send_task_msg(m);
    Run_all_pending_tasks();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], RTIM_ID);
    // Over Ethernet the empty ETHL row takes it: given back, not lost.
    rs485_or_eth485 = 0;
    Send_task_msg(Message(static_cast<uint16_t>(UNIT_ALL << 8 | RTIM_ID), 3));
    Run_all_pending_tasks();
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(BcastTasks, EveryMessageToSmgsAndTheEmptyRowsGoesBack)
{
    std::vector<TASK_ID> rows(empty_task_ids, empty_task_ids + EMPTY_TASK_ROWS);
    rows.push_back(SMGS_ID);
    for (TASK_ID id : rows) {
        ASSERT_NE(task_table[id - 199].entry, nullptr) << id;
        for (int i = 0; i < 1000; ++i) {
            MSG_BUF* m = Message(static_cast<uint16_t>(this_unit_addr << 8 | id), 0);
            ASSERT_NE(m, nullptr) << id << " " << i;
            task_table[id - 199].entry(m);
        }
        EXPECT_EQ(os_buffers_out, 0) << id;
    }
}
}
