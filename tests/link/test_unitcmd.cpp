// Commands between units: who gets them, with which header and payload, the freeing of a
// disconnected peer's connection, error texts bounded to the payload, and the wait for a buffer.
#include "db/dbphrase.h"
#include "db/startup/dbbind.h"
#include "db/dbmem.h"
#include "db/dbput.h"
#include "db/startup/dbreset.h"
#include "db_gen/pv.h"
#include "kernel/kernel.h"
#include "kernel/ktimer.h"
#include "link/unitcmd.h"
#include "link/globalput.h"
#include "tests/support/fixture.h"
#include "tests/support/tasks.h"
#include "host/host_clock.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
// Each task body is replaced by Record, which keeps a copy of every data message together with the
// task that got it, so the list received shows what a sender posted and in which order. The tests
// set the unit's role and the connection table directly, call one of the senders and check header
// and payload. The list is shared and grows with each call, so a test clears it before the next
// case it wants to count. After each test the number of buffers out must be back at 0.
struct RECEIVED {
    TASK_ID task;
    MSG_BUF msg;
};
std::vector<RECEIVED> received;

void Record(MSG_BUF* m)
{
    const TASK_ID id = Current_task_id();
    if (m->kind == MSG_DATA)   // not the start-up's INITIALIZE
        received.push_back({id, *m});
    // The start-up messages are released too, though they are not recorded; each message holds a
    // buffer that TearDown counts.
    Release_buffer(m, id);
}

class UnitCmd : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        // Gives every parameter its plain default before a test runs, since the tests rely on
        // known values, such as a temperature range that 5 really changes.
        for (int32_t i = 0; i < PARM_DEF_COUNT; ++i)
            Db_set_row_default(i, DB_RESET_PLAIN);
        Db_bind_kernel_vars();
        received.clear();
        gp_buf_len = 0;
        Global_put_install();
        // The recording bodies go in before the task system starts, so no message can reach
        // another body.
        Install_every_task(Record);
        Task_system_init();
    }
    void TearDown() override
    {
        QzTest::TearDown();
        EXPECT_EQ(os_buffers_out, 0);
    }
    // The messages that left for other units (everything but the own DBIF's global puts).
    static std::vector<MSG_BUF> Sent(uint16_t code)
    {
        std::vector<MSG_BUF> out;
        for (const RECEIVED& r : received)
            if (r.msg.code == code)
                out.push_back(r.msg);
        return out;
    }
    // Fills the four connections with peer codes, UCONN_NONE for an empty one. A connection with a
    // peer gets level 2, an empty one no authority. The count of units is set to 3 however many
    // peers are given, so a test that depends on it sets its own.
    static void Controller_with_peers(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4)
    {
        const uint8_t peers[4] = {c1, c2, c3, c4};
        for (int c = 0; c < 4; ++c) {
            pv::syst_uconn_info(c) = peers[c];
            pv::syst_auth_level(c) = peers[c] == UCONN_NONE ? AUTH_LEVEL_NONE : 2;
        }
        pv::syst_num_of_connected_units() = 3;
    }
    // Turns the unit into front end 103, whose controller has address 0 and is reached through
    // port 1.
    static void Front_end()
    {
        unit_type = UNIT_TYPE_FRONT_END;
        this_unit_addr = 103;
        this_81_addr = 0;
        this_81_connport = 1;
    }
    // Reads up to the terminator, so the payload must contain one; error messages are read from 1,
    // behind the error number.
    static std::string Text(const MSG_BUF& m, int from)
    {
        return std::string(reinterpret_cast<const char*>(m.payload + from));
    }
};
}  // namespace

TEST_F(UnitCmd, BroadcastNeedsTwoUnitsAndTheController)
{
    // Two peers are present, so the empty results below come from the unit count and then from the
    // role, not from a lack of receivers.
    Controller_with_peers(UCONN_NONE, 42, 43, UCONN_NONE);
    pv::syst_num_of_connected_units() = 1;
    Broadcast_to_units(UMSG_PEER_CONNECTED, nullptr, UNIT_ALL, DBIF_ID, DBIF_ID);
    EXPECT_TRUE(received.empty());

    // Restore the count first, so that the second broadcast can fail only because of the role.
    pv::syst_num_of_connected_units() = 3;
    Front_end();
    Broadcast_to_units(UMSG_PEER_CONNECTED, nullptr, UNIT_ALL, DBIF_ID, DBIF_ID);
    EXPECT_TRUE(received.empty());
}

TEST_F(UnitCmd, BroadcastDisconnectFreesEachConnection)
{
    // Connection 1 is never addressed; connection 4 has no peer.
    Controller_with_peers(45, 42, 81, UCONN_NONE);
    Broadcast_to_units(UMSG_PEER_DISCONNECTED, nullptr, UNIT_ALL, MMIT_ID, DBIF_ID);
    const std::vector<MSG_BUF> sent = Sent(UMSG_PEER_DISCONNECTED);
    ASSERT_EQ(sent.size(), 2u);
    // 42: unit 102 on Ethernet port 2; 81: unit 101 on port 4 & 3 = 0.
    EXPECT_EQ(sent[0].destination, 102 << 8 | DBIF_ID);
    EXPECT_EQ(Msg_port(&sent[0]), 2);
    EXPECT_EQ(sent[1].destination, 101 << 8 | DBIF_ID);
    EXPECT_EQ(Msg_port(&sent[1]), 0);
    for (const MSG_BUF& m : sent) {
        EXPECT_EQ(m.source, MMIT_ID);
        EXPECT_EQ(m.kind, MSG_DATA);
        EXPECT_EQ(m.command, CMD_UNIT);
        EXPECT_EQ(Msg_mode(&m), 0);
        EXPECT_EQ(m.length, 0);
        EXPECT_EQ(m.tag, 0);
        EXPECT_EQ(m.sub_address, 0);
    }
    // Connection 1 had a peer but was not addressed, so its code must survive; the two connections
    // that were told are emptied and lose their authority.
    EXPECT_EQ(pv::syst_uconn_info(0), 45);
    for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(pv::syst_uconn_info(c), UCONN_NONE);
        EXPECT_EQ(pv::syst_auth_level(c), AUTH_LEVEL_NONE);
    }
    // The table keeps the count of connected units: after the first peer left, the change went
    // to the other units at once; after the last one, no unit is left to send it to.
    EXPECT_EQ(pv::syst_num_of_connected_units(), 1);
    EXPECT_EQ(Sent(829).size(), 1u);
    EXPECT_EQ(gp_buf_len, 0);
}

TEST_F(UnitCmd, BroadcastSelectsOneConnectionAndCarriesItsPayload)
{
    Controller_with_peers(UCONN_NONE, 41, 42, 43);
    const uint8_t when[UNIT_SET_TIME_LEN] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The selector counts connections from 0, so 2 picks the one holding 42, which is unit 102.
    Broadcast_to_units(UMSG_SET_TIME, when, 2, RTIM_ID, RTIM_ID);   // connection 3 only
    std::vector<MSG_BUF> sent = Sent(UMSG_SET_TIME);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].destination, 102 << 8 | RTIM_ID);
    EXPECT_EQ(Msg_mode(&sent[0]), 0);
    ASSERT_EQ(sent[0].length, UNIT_SET_TIME_LEN);
    EXPECT_EQ(std::memcmp(sent[0].payload, when, sizeof when), 0);

    // Without its record a set-time is not sent at all.
    received.clear();
    Broadcast_to_units(UMSG_SET_TIME, nullptr, UNIT_ALL, RTIM_ID, RTIM_ID);
    EXPECT_TRUE(received.empty());

    // Other codes: one data byte when given, mode 1.
    const uint8_t b = 9;
    // The first call reaches the three peers with one data byte each, the second only connection 4
    // without data. That makes four messages, and sent[3] is the one from the second call, to unit
    // 103.
    Broadcast_to_units(839, &b, UNIT_ALL, DBIF_ID, DBIF_ID);
    Broadcast_to_units(839, nullptr, 3, DBIF_ID, DBIF_ID);
    sent = Sent(839);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].length, 1);
    EXPECT_EQ(sent[0].payload[0], 9);
    EXPECT_EQ(Msg_mode(&sent[0]), 1);
    EXPECT_EQ(sent[3].length, 0);
    EXPECT_EQ(sent[3].destination, 103 << 8 | DBIF_ID);
}

TEST_F(UnitCmd, UnitCommandsByCode)
{
    // The reset and clear commands leave under a different notice code with mode 0, while the
    // other three keep their code and use mode 1. The code also fixes how many data bytes are
    // taken, one for a reset and two for a changed parameter, since only a pointer is passed.
    struct Case {
        uint16_t code;
        std::vector<uint8_t> data;   // empty: none
        uint16_t want_code;
        int want_mode;
        std::vector<uint8_t> want_payload;
    } cases[] = {
        {UMSG_CMD_RESET, {60}, UMSG_RESET_NOTICE, 0, {60}},
        {UMSG_CMD_DB_CLEAR, {60}, UMSG_DB_CLEAR_NOTICE, 0, {60}},
        {UMSG_CMD_PARM_CHANGED, {0x34, 0x12}, UMSG_CMD_PARM_CHANGED, 1, {0x34, 0x12}},
        {UMSG_CMD_8005, {}, UMSG_CMD_8005, 1, {}},
        {UMSG_CMD_8008, {7}, UMSG_CMD_8008, 1, {7}},
    };
    for (const Case& c : cases) {
        received.clear();
        Send_unit_cmd(c.code, c.data.empty() ? nullptr : c.data.data(), 102, 33, 3, DBIF_ID,
                      DBIF_ID);
        ASSERT_EQ(received.size(), 1u) << c.code;
        const MSG_BUF& m = received[0].msg;
        EXPECT_EQ(m.code, c.want_code);
        EXPECT_EQ(Msg_mode(&m), c.want_mode) << c.code;
        EXPECT_EQ(Msg_port(&m), 3);
        EXPECT_EQ(m.tag, 33);
        EXPECT_EQ(m.command, CMD_UNIT);
        EXPECT_EQ(m.destination, 102 << 8 | DBIF_ID);
        EXPECT_EQ(std::vector<uint8_t>(m.payload, m.payload + m.length), c.want_payload) << c.code;
    }
}

TEST_F(UnitCmd, ResetFlushesPendingGlobalPutsFirst)
{
    Controller_with_peers(UCONN_NONE, 42, UCONN_NONE, UCONN_NONE);
    // The value differs from the default, so the put leaves an item pending, which the next line
    // confirms.
    EXPECT_EQ(Gl_putval(5, rfsg_temp_range, 1), DB_AOK);
    ASSERT_GT(gp_buf_len, 0);
    const uint8_t b = 60;
    Send_unit_cmd(UMSG_CMD_DB_CLEAR, &b, 102, 0, 1, DBIF_ID, DBIF_ID);
    // The pending changes must be handed over before the clear notice; in the other order they
    // would follow a notice that the peer may already be acting on.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].msg.code, 829);
    EXPECT_EQ(received[1].msg.code, UMSG_DB_CLEAR_NOTICE);
    EXPECT_EQ(gp_buf_len, 0);
}

TEST_F(UnitCmd, ErrorRepliesCarryTheirPhrase)
{
    // A number with its own phrase sends that text; 150 and 0 have none and fall back to the text
    // with the number. The length counts the error number, the text and the terminator: "Error
    // number 0" has 14 characters, so its message has 16 bytes.
    struct Case {
        uint8_t error;
        std::string text;
    } cases[] = {
        {UERR_NO_AVAILABLE_CONNECTIONS, "No available connections"},
        {UERR_LOST_CONNECTION_TO_46, "Lost connection to front end"},
        {150, "Error number 150"},
        {0, "Error number 0"},
    };
    for (const Case& c : cases) {
        received.clear();
        Send_unit_cmd(UMSG_CMD_ERROR, &c.error, 101, 4, 0, DBIF_ID, DBIF_ID);
        ASSERT_EQ(received.size(), 1u);
        const MSG_BUF& m = received[0].msg;
        EXPECT_EQ(m.code, UMSG_CMD_ERROR);
        EXPECT_EQ(Msg_mode(&m), 0);
        EXPECT_EQ(m.payload[0], c.error);
        EXPECT_EQ(Text(m, 1), c.text);
        EXPECT_EQ(m.length, c.text.size() + 2);
    }
}

TEST_F(UnitCmd, ErrorTextsComeFromThePhraseTableAndFitThePayload)
{
    // Static because the lambdas below capture nothing, as they must to become plain function
    // pointers.
    static std::string long_text;
    long_text.assign(700, 'x');
    // Two phrases of the MMI's table: 1 "ERR_INCOMPATIBLE_VERSION" (German only), 2 "ERR_BY_NUMBER".
    static const DB_TEXT_SERVICES texts{
        [](uint32_t phrase, int32_t lang) -> const char* {
            // The table answers "?" for a phrase it lacks in the language asked for, and the
            // lookup by name further down answers 0 for a name it does not know.
            if (phrase == 1)
                return lang == 3 ? "Inkompatible Version" : "?";
            return phrase == 2 ? long_text.c_str() : "?";
        },
        [](uint32_t, int32_t) -> uint32_t { return 0; },
        [](const char* name) -> uint32_t {
            if (std::strcmp(name, "ERR_INCOMPATIBLE_VERSION") == 0)
                return 1;
            return std::strcmp(name, "ERR_BY_NUMBER") == 0 ? 2 : 0;
        },
    };
    Db_set_text_services(&texts);
    mmi_lang = 3;
    uint8_t e = UERR_INCOMPATIBLE_VERSION;
    Send_unit_cmd(UMSG_CMD_ERROR, &e, 101, 0, 0, DBIF_ID, DBIF_ID);
    // 222 has no phrase of its own, so it takes the general phrase, here 700 characters long, with
    // the number appended.
    e = 222;
    Send_unit_cmd(UMSG_CMD_ERROR, &e, 101, 0, 0, DBIF_ID, DBIF_ID);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(Text(received[0].msg, 1), "Inkompatible Version");
    // A phrase too long for the payload gives way to the number; the terminator still fits.
    const MSG_BUF& m = received[1].msg;
    EXPECT_EQ(m.length, MSG_PAYLOAD_MAX);
    EXPECT_EQ(m.payload[MSG_PAYLOAD_MAX - 1], 0);
    const std::string t(reinterpret_cast<const char*>(m.payload + 1));
    // One byte goes to the error number and one to the terminator, which leaves MSG_PAYLOAD_MAX -
    // 2 for text. The last three are the digits, so the phrase is cut to make room for them.
    EXPECT_EQ(t.size(), MSG_PAYLOAD_MAX - 2);
    EXPECT_EQ(t.substr(t.size() - 4), "x222");
}

TEST_F(UnitCmd, GatewayMessagesGoToTheControllerOfTheFrontEnd)
{
    Send_gateway_msg(UMSG_PEER_CONNECTED, nullptr, DBIF_ID, DBIF_ID);   // on the controller
    EXPECT_TRUE(received.empty());

    Front_end();
    // A connect request takes no data from the caller: it carries this version, low byte first, as
    // 4, 3, 2, 1.
    sram.version = 0x01020304;
    // A next-block message carries three bytes when the first is 1, but only the first byte for
    // another block, such as 5.
    const uint8_t ack_block1[3] = {1, 0x22, 0x33};
    const uint8_t ack_other[3] = {5, 0x22, 0x33};
    const uint8_t when[UNIT_SET_TIME_LEN] = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    // Data is ignored where the code has no use for it: the disconnect case passes ack_other and
    // still sends an empty payload. Code 838 takes one byte if a pointer is given and none
    // otherwise.
    struct Case {
        uint16_t code;
        const uint8_t* data;
        int want_mode;
        std::vector<uint8_t> want;
    } cases[] = {
        {UMSG_SET_TIME, when, 0, std::vector<uint8_t>(when, when + 12)},
        {UMSG_PEER_DISCONNECTED, ack_other, 0, {}},
        {UMSG_RESET, nullptr, 0, {}},
        {UMSG_DB_CLEAR, nullptr, 0, {}},
        {UMSG_CONNECT_REQUEST, nullptr, 1, {4, 3, 2, 1}},
        {UMSG_NEXT_BLOCK, ack_block1, 1, {1, 0x22, 0x33}},
        {UMSG_NEXT_BLOCK, ack_other, 1, {5}},
        {838, nullptr, 1, {}},
        {838, ack_other, 1, {5}},
    };
    for (const Case& c : cases) {
        received.clear();
        Send_gateway_msg(c.code, c.data, SMON_ID, DBIF_ID);
        ASSERT_EQ(received.size(), 1u) << c.code;
        const MSG_BUF& m = received[0].msg;
        EXPECT_EQ(received[0].task, ETHR_ID);   // this_81_connport 1
        EXPECT_EQ(m.code, c.code);
        // The caller names only the task; the sender adds the front end's own unit, 103, as the
        // high byte.
        EXPECT_EQ(m.source, 103 << 8 | SMON_ID);
        EXPECT_EQ(m.destination, DBIF_ID);
        EXPECT_EQ(Msg_port(&m), 1);
        EXPECT_EQ(Msg_mode(&m), c.want_mode) << c.code;
        EXPECT_EQ(m.command, CMD_UNIT);
        EXPECT_EQ(std::vector<uint8_t>(m.payload, m.payload + m.length), c.want) << c.code;
    }
    received.clear();
    // A set-time without its record is dropped, as in the broadcast.
    Send_gateway_msg(UMSG_SET_TIME, nullptr, RTIM_ID, RTIM_ID);
    EXPECT_TRUE(received.empty());
}

TEST_F(UnitCmd, RequestToTheControllerDoesNotWait)
{
    this_81_connport = 2;
    const uint8_t list[5] = {1, 2, 3, 4, 5};
    // The source is passed complete with its unit byte, 0x64 for unit 100, and must arrive
    // unchanged. The result is 1 when the message was sent.
    EXPECT_EQ(Send_unit_request_831(0x0000 | DBIF_ID, list, 5, 0x6400 | MMIT_ID, 17), 1);
    ASSERT_EQ(received.size(), 1u);
    const MSG_BUF& m = received[0].msg;
    EXPECT_EQ(m.code, UMSG_REQUEST_81);
    EXPECT_EQ(m.source, 0x6400 | MMIT_ID);
    EXPECT_EQ(m.tag, 17);
    EXPECT_EQ(Msg_port(&m), 2);
    EXPECT_EQ(Msg_mode(&m), 1);
    EXPECT_EQ(m.command, CMD_UNIT);
    EXPECT_EQ(std::vector<uint8_t>(m.payload, m.payload + m.length),
              std::vector<uint8_t>(list, list + 5));

    received.clear();
    // With the limit at the number already out, no further buffer can be had. The request must
    // then return 0 at once, which the unmoved clock proves.
    os_buffer_limit = os_buffers_out;
    const uint32_t before = Host_tick_ms();
    EXPECT_EQ(Send_unit_request_831(DBIF_ID, list, 5, MMIT_ID, 1), 0);
    EXPECT_EQ(Host_tick_ms(), before);
    EXPECT_TRUE(received.empty());
}

TEST_F(UnitCmd, CommandsWaitInTaskDelaysForABuffer)
{
    // Every buffer is out; a timer gives one back after 300 ms.
    static MSG_BUF* held = nullptr;
    // Take one buffer, then set the limit to the number out: the sender can only go on once this
    // one comes back.
    ASSERT_EQ(Get_buffer(POOL_TASK, &held), 1);
    os_buffer_limit = os_buffers_out;
    int32_t timer = 0;
    ASSERT_EQ(Timer_create(&timer, 0, [](int32_t) {
        Release_buffer(held, MMIT_ID);
        held = nullptr;
    }), 0);
    // 3 ticks of 100 ms give the 300 ms.
    ASSERT_EQ(Timer_start(timer, 3), 0);
    const uint32_t before = Host_tick_ms();
    const uint8_t e = UERR_UNCONNECTED_46;
    Send_unit_cmd(UMSG_CMD_ERROR, &e, 101, 0, 0, DBIF_ID, DBIF_ID);
    // The callback has cleared held, so the timer ran while the sender was waiting, not before or
    // after.
    EXPECT_EQ(held, nullptr);
    EXPECT_GE(Host_tick_ms() - before, 300u);
    // The wait is made of whole task delays of 100 ms, so the time passed is a multiple of 100.
    EXPECT_EQ((Host_tick_ms() - before) % 100, 0u);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].msg.payload[0], UERR_UNCONNECTED_46);
    Timer_delete(timer);
}

TEST_F(UnitCmd, FirstLinkedPort)
{
    // A connection counts if it has a peer (not 255) and a level other than 7; level 0 counts too.
    // The result is the lowest such connection, counted from 1, or 0 if there is none: in the
    // third case connections 1 and 2 both qualify and 1 is returned.
    struct Case {
        uint8_t peer[4];
        uint8_t level[4];
        int want;
    } cases[] = {
        {{255, 255, 255, 255}, {7, 7, 7, 7}, 0},
        {{255, 42, 43, 255}, {7, 7, 1, 7}, 3},   // connection 2 has a peer but no authority
        {{40, 42, 255, 255}, {0, 1, 7, 7}, 1},
        {{255, 255, 255, 44}, {2, 2, 2, 2}, 4},   // authority without a peer does not count
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            pv::syst_uconn_info(i) = c.peer[i];
            pv::syst_auth_level(i) = c.level[i];
        }
        EXPECT_EQ(First_linked_port(), c.want);
    }
    // No test step has set the role so far, so the unit still counts as the controller.
    EXPECT_EQ(Unit_is_81(), 1);
    unit_type = UNIT_TYPE_FRONT_END;
    EXPECT_EQ(Unit_is_81(), 0);
}
