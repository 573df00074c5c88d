// Firmware start-up by SMON: wake order on both products, control-task requests, its tick.
#include "Mmi/mmiboot.h"
#include "db/startup/dbstartup.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "system/smon.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"
#include "host/win_timer.h"

#include <vector>

namespace {
std::vector<TASK_ID> woken;      // INITIALIZE receivers in order
std::vector<MSG_BUF> received;   // data messages that reached a recording task

void Recorder(MSG_BUF* m)
{
    const TASK_ID me = Current_task_id();
    if (m->kind == MSG_INITIALIZE) {
        woken.push_back(me);
        EXPECT_EQ(m->length, 1);
        EXPECT_EQ(m->payload[0], this_unit_addr);
        EXPECT_EQ(m->tag, 13);
        if (me == MMIT_ID)
            mmi_init_counter = 1;   // the MMI is ready after its first start
    } else
        received.push_back(*m);
    Release_buffer(m, me);
}

class Smon : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        woken.clear();
        received.clear();
        // Every task the system has a body for records what it gets; DEML has none.
        for (TASK_ID id = TASK_ID_FIRST; id <= TASK_ID_LAST_SENDABLE; ++id)
            if (id != DEML_ID && id != KEYB_ID)
                Install_task(id, Recorder);
        Install_task(SMON_ID, Smon_task);
    }
    void TearDown() override
    {
        if (smon_timer)
            Timer_delete(smon_timer);
        QzDbTest::TearDown();
    }
    static void Send_to_smon(uint16_t code, uint8_t byte0, uint16_t dest = SMON_ID)
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->code = code;
        m->destination = dest;
        m->length = 1;
        m->payload[0] = byte0;
        ajsend(SMON_ID, 3, &m);
    }
};
}

TEST_F(Smon, ControllerStartUpWakesInOrder)
{
    ok_to_access_db = 0;
    Task_system_init();
    EXPECT_EQ(woken, (std::vector<TASK_ID>{ALRM_ID, MMIT_ID, IOID_ID, RTIM_ID, DBIF_ID, MODM_ID,
                                           ALRM_ID, R232_ID, HIST_ID, OFFL_ID, MMIT_ID, R485_ID,
                                           IOID_ID, RTIM_ID}));
    EXPECT_EQ(db_is_initialized, 1);
    EXPECT_EQ(ok_to_access_db, 1);
    EXPECT_EQ(db_semaphore_handle, 1);
    EXPECT_EQ(system_bootup, 0);
    EXPECT_EQ(sysmon_stroking_wdog, 1);
    EXPECT_EQ(rs485_or_eth485, 1);
    EXPECT_EQ(pv::acfg_test_time_unit(), 1);
    EXPECT_EQ(pv::dbsy_upgrade_counter(), 5);
    EXPECT_STREQ(prof_name[37], "SMON");
    EXPECT_STREQ(prof_name[59], "HSTQ");
    EXPECT_STREQ(prof_name[0], "PRCT");
    EXPECT_EQ(Timer_read(smon_timer), 10);
    EXPECT_EQ(os_buffers_out, 0);
}

TEST_F(Smon, FrontEndStartsOnlyMmiDatabaseAndLink)
{
    unit_type = UNIT_TYPE_FRONT_END;
    this_unit_addr = 101;
    this_81_addr = 3;
    Task_system_init();
    EXPECT_EQ(woken, (std::vector<TASK_ID>{MMIT_ID, DBIF_ID}));
    ASSERT_EQ(received.size(), 1u);   // the gateway message to the controller's DBIF
    EXPECT_EQ(received[0].code, 821);
    EXPECT_EQ(received[0].destination, 3 << 8 | DBIF_ID);
    EXPECT_EQ(smon_timer, 0);
}

TEST_F(Smon, StartAndReinitialiseTheControlTasks)
{
    Task_system_init();
    woken.clear();
    Send_to_smon(SMON_START_CONTROL, 0);
    Send_to_smon(SMON_START_CONTROL, 0);   // once only
    EXPECT_EQ(woken, (std::vector<TASK_ID>{REFR_ID, HVAC_ID, LITE_ID}));

    woken.clear();
    *kp.syst_io_network_status = 255;
    Send_to_smon(SMON_REINIT_CONTROL, 1);
    EXPECT_EQ(woken, (std::vector<TASK_ID>{REFR_ID, HVAC_ID, LITE_ID}));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].code, SMON_REINIT_DONE);
    EXPECT_EQ(received[0].destination, IOID_ID);
    EXPECT_EQ(received[0].tag, 78);
    EXPECT_EQ(received[0].command, CMD_UNIT);
    EXPECT_EQ(received[0].flags & 3, 3);
    Send_to_smon(SMON_START_CONTROL, 0);   // started again after the re-initialisation
    EXPECT_EQ(woken.size(), 6u);

    received.clear();
    woken.clear();
    Send_to_smon(SMON_REINIT_CONTROL, 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].code, SMON_REINIT_NONE);
    EXPECT_TRUE(woken.empty());

    received.clear();
    *kp.syst_io_network_status = 0;
    Send_to_smon(SMON_REINIT_CONTROL, 1);   // not while the node network is down
    Send_to_smon(SMON_START_CONTROL, 0, 0x03D0);   // a message for another unit's SMON
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(woken.empty());
    EXPECT_EQ(os_buffers_out, 0);
}

TEST_F(Smon, TickRestartsItsTimer)
{
    Task_system_init();
    Advance(4000);
    EXPECT_EQ(smon_tick_counter, 4);
    Advance(1000);
    EXPECT_EQ(smon_tick_counter, 0);   // the fifth tick ran the daylight-saving check
    pv::ethe_ntp() = 1;
    Advance(6000);
    EXPECT_EQ(smon_tick_counter, 6);   // with network time the check never runs
    EXPECT_EQ(os_buffers_out, 0);
}
