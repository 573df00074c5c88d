// The controller's printer and modem port tasks: answers to the alarm outputs' requests, texts on
// the console, codes given back unanswered, link traffic and the front end's messages forwarded
// to the linked program.
#include <cstring>
#include <string>
#include <vector>

#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/kernel.h"
#include "kernel/kvars.h"
#include "kernel/router.h"
#include "tests/support/db_fixture.h"
#include "tests/support/tasks.h"
#include "win/porttasks.h"

namespace {

struct REPLY {
    uint16_t code;
    uint16_t source;
    uint8_t result;
};
std::vector<REPLY> replies;

void Alarm_double(MSG_BUF* m)
{
    replies.push_back({m->code, m->source, m->command});
    Release_buffer(m, ALRM_ID);
}

constexpr const char* FORWARD_FAILED = "DdeClientTransaction SendViaDDE ERROR";

class PortTasks : public QzDbTest {
protected:
    void SetUp() override
    {
        QzDbTest::SetUp();
        Task_system_init();
        Install_task(ALRM_ID, Alarm_double);
        Install_task(MODM_ID, Modm_task);
        Install_task(R232_ID, R232_task);
        replies.clear();
    }
    void TearDown() override
    {
        Run_all_pending_tasks();
        EXPECT_EQ(os_buffers_out, 0);
        QzDbTest::TearDown();
    }
    static void Send(TASK_ID task, uint16_t code, const std::vector<uint8_t>& payload, int32_t unit = -1,
                     int port = 0, uint16_t kind = MSG_DATA)
    {
        MSG_BUF* m = nullptr;
        ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
        const int32_t u = unit < 0 ? this_unit_addr : unit;
        Fill_data_msg(m, static_cast<uint16_t>(u << 8 | task), payload.data(), static_cast<uint16_t>(payload.size()),
                      static_cast<uint16_t>(this_unit_addr << 8 | ALRM_ID), code, 0, 0, 0, 1);
        m->kind = kind;
        Msg_set_port_mode(m, port, 1);
        Send_task_msg(m);
        Run_all_pending_tasks();
    }
    static std::vector<uint8_t> Text(const char* t) { return std::vector<uint8_t>(t, t + std::strlen(t) + 1); }
};

TEST_F(PortTasks, TheModemDialsAndSendsLines)
{
    Send(MODM_ID, 840, {1});
    Send(MODM_ID, 842, Text("100% sure\r\n"));
    Send(MODM_ID, 841, {});
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].result, '@');
    EXPECT_EQ(replies[0].code, 840);
    EXPECT_EQ(replies[0].source, this_unit_addr << 8 | MODM_ID);
    EXPECT_EQ(replies[1].result, '0');
    EXPECT_EQ(Console(), "100% sure\n");
}

TEST_F(PortTasks, ThePrinterTestsAndPrints)
{
    // The clock task has not run: the clock reads midnight, on the 12- and the 24-hour clock.
    Send(R232_ID, 809, {6, 7});
    EXPECT_EQ(Console(), "\n*** Testing Printer 12:00:00AM ***");
    pv::syst_mmiunits_time() = 1;
    Send(R232_ID, 809, {6, 7});
    EXPECT_EQ(Console(), "\n*** Testing Printer 00:00:00 ***");
    Send(R232_ID, 842, Text("line one\r\n"));
    Send(R232_ID, 808, {});
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].result, 'R');
    EXPECT_EQ(replies[2].result, 'S');
    EXPECT_EQ(Console(), "line one\n");
}

TEST_F(PortTasks, ATextWithoutItsZeroIsPrintedUpToItsLength)
{
    std::vector<uint8_t> p = {'a', 'b', 'c'};
    Send(MODM_ID, 842, p);
    EXPECT_EQ(Console(), "abc");
    EXPECT_EQ(replies.size(), 1u);
}

TEST_F(PortTasks, OtherKindsAndLinkTrafficAreNotAnswered)
{
    Send(MODM_ID, 840, {1}, -1, 0, MSG_INITIALIZE);
    Send(R232_ID, 809, {6, 7}, -1, 0, MSG_TIMER);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(Console(), "");
    // Traffic for a front end on the serial and modem ports passes through these tasks: it goes on
    // to the linked program (none here), never answered as a request.
    Send(MODM_ID, 840, {1}, 100, 3);
    Send(R232_ID, 842, Text("not for the printer"), 100, 0);
    EXPECT_TRUE(replies.empty());
    const std::string out = Console();
    EXPECT_EQ(out.find("not for the printer"), std::string::npos);
    EXPECT_NE(out.find(FORWARD_FAILED), std::string::npos) << out;
    // On the front end every data message is forwarded.
    unit_type = UNIT_TYPE_FRONT_END;
    Send(MODM_ID, 840, {1});
    EXPECT_TRUE(replies.empty());
    EXPECT_NE(Console().find(FORWARD_FAILED), std::string::npos);
}

}  // namespace
