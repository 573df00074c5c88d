// Router: which task a destination word reaches, by product mode, port and network state.
#include "kernel/kernel.h"
#include "kernel/router.h"
#include "tests/support/fixture.h"
#include "tests/support/tasks.h"

#include <cstring>
#include <vector>

namespace {
std::vector<TASK_ID> delivered;
std::vector<int> ports;

template <TASK_ID ID>
void Receiver(MSG_BUF* m)
{
    delivered.push_back(ID);
    ports.push_back(Msg_port(m));
    Release_buffer(m, ID);
}

class Router : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        delivered.clear();
        ports.clear();
        Install_task(DBIF_ID, Receiver<DBIF_ID>);
        Install_task(REFR_ID, Receiver<REFR_ID>);
        Install_task(TEST_ID, Receiver<TEST_ID>);
        Install_task(R232_ID, Receiver<R232_ID>);
        Install_task(R485_ID, Receiver<R485_ID>);
        Install_task(MODM_ID, Receiver<MODM_ID>);
        Install_task(IOID_ID, Receiver<IOID_ID>);
        Install_task(ETHR_ID, Receiver<ETHR_ID>);
        Install_task(ETHL_ID, Receiver<ETHL_ID>);
        Task_system_init();
        ok_to_access_db = 1;
        *kp.syst_bufstats_enable_pc = 1;
    }
    void TearDown() override
    {
        QzTest::TearDown();
        EXPECT_EQ(os_buffers_out, 0);
    }
    // Route one message; returns the task that got it, 0 when it was dropped.
    static TASK_ID Route(uint16_t dest, int port = 0, uint16_t source = 0, uint16_t code = 0)
    {
        delivered.clear();
        MSG_BUF* m = nullptr;
        EXPECT_EQ(Get_buffer(POOL_TASK, &m), 1);
        m->destination = dest;
        m->source = source;
        m->code = code;
        Msg_set_port_mode(m, port, 2);
        Send_task_msg(m);
        return delivered.empty() ? 0 : delivered.back();
    }
};
}

TEST_F(Router, ControllerDestinations)
{
    struct Case {
        uint16_t dest;
        int port;
        TASK_ID want;
    } cases[] = {
        {0x00CD, 0, REFR_ID},    // a local task
        {0x00D5, 0, IOID_ID},    // the I/O network task
        {0x0005, 0, IOID_ID},    // field node 5 of this unit
        {0x00D9, 0, ETHL_ID},    // task 217 is not routed locally: unit network (ETHL while 0)
        {0x03CD, 0, ETHL_ID},    // a task of controller 3
        {0xC900, 0, DBIF_ID},
        {0xCA00, 0, R232_ID},
        {0xCA00, 1, ETHR_ID},
        {0xCA00, 3, MODM_ID},
        {0xCB00, 0, ETHR_ID},
        {0x64CD, 3, MODM_ID},    // front end 100 of this controller, modem port
        {0x78CD, 0, ETHR_ID},    // front ends 120 and above are on Ethernet
        {0x65CD, 0, ETHL_ID},    // front end 101 belongs to controller 1
        {0xC8CD, 0, ETHL_ID},    // all controllers
        {0x00CA, 0, 0},          // KEYB: counted and dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(Route(c.dest, c.port), c.want) << std::hex << c.dest << " port " << c.port;
    rs485_or_eth485 = 1;
    EXPECT_EQ(Route(0x00D9), R485_ID);
    EXPECT_EQ(Route(0x00D3), R485_ID);
    EXPECT_EQ(*kp.info_msg_trashed_by_router, 0);
}

TEST_F(Router, NodeMessagesNeedTheNetwork)
{
    for (uint16_t status : {255, 253})
    {
        *kp.syst_io_network_status = status;
        EXPECT_EQ(Route(0x0005), IOID_ID);
    }
    *kp.syst_io_network_status = 0;
    EXPECT_EQ(Route(0x0005), 0);
    EXPECT_EQ(kp.info_task_task_buffers[(IOID_ID - 200) * 5 + TSK_RECEIVED], 3);
}

TEST_F(Router, UnknownUnitIsTrashed)
{
    EXPECT_EQ(Route(0x3200), 0);
    EXPECT_EQ(*kp.info_msg_trashed_by_router, 1);
    *kp.syst_bufstats_enable_pc = 0;
    EXPECT_EQ(Route(0x3200), 0);
    EXPECT_EQ(*kp.info_msg_trashed_by_router, 1);   // counted only with the statistics on
}

TEST_F(Router, FrontEndDestinations)
{
    unit_type = UNIT_TYPE_FRONT_END;
    this_unit_addr = 101;
    EXPECT_EQ(Route(0x00CD, 0), R232_ID);           // REFR of unit 0 is not local here
    EXPECT_EQ(Route(0x00CD, 2), ETHR_ID);
    EXPECT_EQ(Route(0x00CD, 3), MODM_ID);
    EXPECT_EQ(Route(0xC8CD, 1), 0);                  // all controllers: not from a front end
    EXPECT_EQ(Route(0x65C8, 0), DBIF_ID);           // its own DBIF
    EXPECT_EQ(Route(0x65CD, 0), 0);                  // its own REFR: not a front-end task
    EXPECT_EQ(Route(0x65D9, 0), 0);                  // its own task 217: dropped
    EXPECT_EQ(*kp.info_msg_trashed_by_router, 0);
}

TEST_F(Router, LearnedRoutesForOldUnits)
{
    // Unit 3 reports version 1500 on port 3: messages it relays to front end 100 then take port 3.
    MSG_BUF* v = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &v), 1);
    v->code = 828;
    v->source = 0x03D0;
    v->length = 16;
    const uint16_t w2 = 1001;
    const uint32_t version = 2 * 100000 + 1500;
    std::memcpy(v->payload + 2, &w2, 2);
    std::memcpy(v->payload + 12, &version, 4);
    Msg_set_port_mode(v, 3, 2);
    Learn_unit_route(v);
    EXPECT_EQ(kp.syst_81_version_info[3 * 3 + 0], 1500);
    EXPECT_EQ(kp.syst_81_version_info[3 * 3 + 2], 3);
    Release_buffer(v, 0);

    EXPECT_EQ(Route(0x64CD, 2, 0x03D0), MODM_ID);   // port 2 learned as 3
    EXPECT_EQ(ports.back(), 3);
    EXPECT_EQ(Route(0x64CD, 3, 0x0000, 900), MODM_ID);   // from this controller: untouched
    // A unit of version 2000 or more keeps the message's own port.
    kp.syst_81_version_info[4 * 3 + 0] = 2500;
    EXPECT_EQ(Route(0x64CD, 1, 0x04D0), ETHR_ID);
    // Code 815 is never rerouted.
    EXPECT_EQ(Route(0x64CD, 0, 0x03D0, 815), R232_ID);
}
